#include "mpeglib/access/format_readers.h"

#include <memory>

#include "mpeglib/access/reading_buffer/decoding_buffer.h"
#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/base/block_lock.h"
#include "mpeglib/access/stream_handles.h"

namespace {

uint32_t Clamp(uint32_t v, uint32_t lo, uint32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The descriptor's kind and stream counts.
bool DescriptorFacts(HGLOBAL descriptor, uint32_t* kind, uint32_t* audio, uint32_t* video) {
  BlockLock<StreamSourceDescriptor> d(descriptor);
  if (!d) return false;
  *kind = d->streamKind;
  *audio = d->format.audioBound;
  *video = d->format.videoBound;
  return true;
}

// A buffer over the descriptor, positioned at the first packet of stream id in
// pack-based files; null when that fails.
std::unique_ptr<DecodingBuffer> OpenStreamBuffer(HGLOBAL descriptor, uint16_t id, bool video,
                                                 bool* created) {
  uint32_t kind, audio, videoCount;
  *created = false;
  if (!DescriptorFacts(descriptor, &kind, &audio, &videoCount)) return nullptr;
  std::unique_ptr<DecodingBuffer> b = DecodingBuffer::Open(descriptor, 10000);
  if (b == nullptr) return nullptr;
  *created = true;
  if (IsPackBasedKind(kind)) {
    const uint32_t others =
        video ? Clamp(videoCount, 1, kMaxVideoStreams) : Clamp(audio, 1, kMaxAudioStreams);
    if (!b->FindFirstPacket(id, others)) return nullptr;
  }
  return b;
}

// A result that is no code byte ends a search: the end of the data, a failed
// search, or an AC-3 sync word, which the search leaves unconsumed.
bool SearchEnded(uint32_t code) { return code > 0xFF; }  // a search result, not a code

}  // namespace

int ReadVideoStreamFormat(VideoStreamBlock* block) {
  if (block == nullptr) return 0;
  bool created;
  std::unique_ptr<DecodingBuffer> b = OpenStreamBuffer(
      block->descriptor, VideoStreamId(block->streamNumber % kMaxVideoStreams), true, &created);
  if (b == nullptr) return 0;
  int result = 0;
  for (;;) {
    const uint32_t code = b->NextStreamCode();
    if (SearchEnded(code)) break;
    if (code == kStartCodeSequenceHeader) {
      result = ReadMPEG2VFormat(b.get(), &block->format) && IsVideoFormatValid(&block->format);
      break;
    }
  }
  return result;
}

int ReadMPEGAudioStreamFormat(AudioStreamBlock* block) {
  if (block == nullptr) return 0;
  bool created;
  std::unique_ptr<DecodingBuffer> b = OpenStreamBuffer(
      block->descriptor, AudioStreamId(block->streamNumber % kMaxAudioStreams), false, &created);
  if (b == nullptr) return 0;
  int result = 0;
  for (;;) {
    const uint32_t code = b->NextStreamCode();
    if (SearchEnded(code)) break;
    if (code == kMpegAudioSyncByte) {
      const StreamCodePosition at = b->RememberedCodePosition();
      result = b->SeekTo(at.position, at.offset) && ReadMPEGAFormat(b.get(), &block->format, 1);
      break;
    }
  }
  return result;
}

int ReadAC3StreamFormat(AudioStreamBlock* block) {
  if (block == nullptr) return 0;
  bool created;
  std::unique_ptr<DecodingBuffer> b = OpenStreamBuffer(
      block->descriptor, Ac3SubStreamId(block->streamNumber % kMaxAc3SubStreams), false, &created);
  if (b == nullptr) {
    if (!created) LibraryLastError = kErrorBufferRead;
    return 0;
  }
  int result = 0;
  for (;;) {
    const uint32_t code = b->NextStreamCode();
    if (code == kCodeEndOfData || code == kCodeSearchFailed) break;
    if (code == kAc3SyncWord || code == kAc3SyncWordSwapped) {
      // The elementary search stops on the sync word, the payload search behind it.
      const StreamCodePosition at = b->RememberedCodePosition();
      block->format.audioKind = kAudioKindAc3;
      block->format.layer = 0;
      result = b->SeekTo(at.position, at.offset) && ReadAC3Format(b.get(), &block->format, 1);
      break;
    }
  }
  if (result) LibraryLastError = 0;
  return result;
}
