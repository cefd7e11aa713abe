// The full scan of an MPEG audio stream: one sound record per frame, walked
// frame by frame from the first valid header on, until a header differs
// from that first one.
#include <algorithm>

#include "mpeglib/access/audio_format.h"
#include "mpeglib/access/audio_syntax.h"
#include "mpeglib/base/block_lock.h"
#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/access/stream_handles.h"
#include "mpeglib/access/index/stream_index.h"

namespace {

constexpr uint32_t kBufferSize = 10000;

// The next MPEG audio sync of the stream, with the buffer on it.
bool NextSync(DecodingBuffer& b, StreamCodePosition* at) {
  if (b.NextStreamCode() != kMpegAudioSyncByte) return false;
  *at = b.RememberedCodePosition();
  return b.SeekTo(at->position, at->offset) != 0;
}

}  // namespace

int CStreamIndex::BuildFullAudioIndex(AudioStreamBlock* block, IndexRangeNode* node, uint32_t* last,
                                      uint32_t level) {
  m_count = 0;
  if (block->format.audioKind == kAudioKindAc3) return SetError(kErrorInvalid);
  DecodingBuffer b(block->descriptor, kBufferSize);
  if (!b.IsFilled()) return SetError(kErrorNullBuffer);
  if (IsPackBasedKind(b.Kind())) {
    uint32_t audioBound = 1;
    {
      BlockLock<StreamSourceDescriptor> d(block->descriptor);
      if (d) audioBound = d->format.audioBound;
    }
    if (!b.FindFirstPacket(AudioBlockStreamId(*block), std::clamp(audioBound, 1u, 32u)))
      return SetError(kErrorInvalid);
  }
  // The first sync with a valid header and a frame length gives the format.
  AudioFormatRecord reference{};
  uint16_t n = 0;
  StreamCodePosition at;
  for (;;) {
    if (!NextSync(b, &at)) return SetError(kErrorNoFirstFrame);
    if (ReadMPEGAFormat(&b, &reference, 1) && MPEGACalculateNvalue(&reference, &n)) break;
    if (!b.SkipBits(8)) return SetError(kErrorNoFirstFrame);
  }
  block->frameLength = n;
  AudioFormatRecord f = reference;
  for (bool equal = true;;) {
    if (equal) {
      const SoundIndexRecord r{uint32_t(at.position), at.offset, uint8_t(at.position >> 32),
                               uint8_t(f.paddingLength != 0)};
      if (!AppendRecord(&r)) return SetError(kErrorAllocation);
      if (!b.SkipBits((uint32_t(n) + f.paddingLength) * 8)) break;
    }
    if (!NextSync(b, &at)) break;
    const bool valid = ReadMPEGAFormat(&b, &f, 1);
    equal = valid && MPEGAFormatComp(&f, &reference, 0);
    if (equal) continue;
    // A differing header is passed over by the nominal frame length, and
    // ends the scan when it is not valid or differs at the caller's level.
    if (!b.SkipBits(uint32_t(n) * 8 - 8) || !valid || !MPEGAFormatComp(&f, &reference, level))
      break;
  }
  block->frameCount = m_count;
  block->durationMs = uint32_t(double(m_count) * audio::SamplesPerFrame(reference.layer) * 1000.0 /
                                   reference.samplingRate +
                               0.5);
  block->dataLength = kNotMeasured64;
  *node = IndexRangeNode{0, m_count - 1, 0};
  *last = m_count - 1;
  SetError(0);
  return 1;
}
