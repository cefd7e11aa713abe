/*
 * Copies ranges of coded audio frames, MPEG audio or AC-3, to the end of an output file without
 * decoding them. A copy finds its first frame through the source's index, then walks on by itself,
 * taking each frame's length from that frame's header. Every frame passes through one buffer owned
 * by the output block: the copy loop fills it and WriteAudioFrame empties it into the descriptor's
 * file. Bytes are counted at each write, but frames and duration only after a complete range, so
 * after a failure or cancel the byte count can be ahead.
 */
#include "mpeglib/streams/writers/audio_writer.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "mpeglib/access/audio_syntax.h"
#include "mpeglib/access/bitstream_buffer.h"
#include "mpeglib/access/reading_buffer/decoding_buffer.h"
#include "mpeglib/access/index/stream_index.h"
#include "mpeglib/base/block_lock.h"
#include "mpeglib/access/index/index_records.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/access/stream_handles.h"
#include "mpeglib/streams/handles/audio_stream.h"
#include "mpeglib/base/progress.h"
#include "platform/win32/handles.h"

namespace {

constexpr uint32_t kFrameBufferSize = 65536;
constexpr uint32_t kSourceWindow = 10000;
constexpr uint32_t kOutputIndexHint = 10000;
constexpr uint32_t kHeaderBytes = 6;  // enough for an MPEG audio or AC-3 frame's length

// The frame waiting to be written: the valid bytes of a byte buffer.
class OutputFrameBuffer : public CBitstreamBuffer {
 public:
  OutputFrameBuffer() : CBitstreamBuffer(kFrameBufferSize) {}
  // Zero means nothing is waiting; n has to stay within kFrameBufferSize, which CopyOneFrame
  // checks before it fills the buffer.
  void SetWaiting(uint32_t n) { m_validBytes = n; }
};

// The block stores a handle instead of a pointer. The cast holds because CreateAudioOutput
// registers an OutputFrameBuffer under this kind.
OutputFrameBuffer* FrameBufferOf(const AudioStreamBlock& block) {
  return static_cast<OutputFrameBuffer*>(LookupObjectHandle(block.zero84, kHandleFrameBuffer));
}

bool IsAc3(const AudioFormatRecord& f) { return f.audioKind == kAudioKindAc3; }

// Length in bytes of the frame whose header opens the bytes; 0 when the
// header is not valid or uses the free format.
uint32_t FrameBytesAt(bool ac3, std::span<const uint8_t> header) {
  const audio::Result r =
      audio::ParseFrameAt(ac3 ? audio::FrameKind::kAc3 : audio::FrameKind::kMpegAudio, header, 0);
  return r.ok() ? r.length : 0;
}

StreamCodePosition PositionOf(const SoundIndexRecord& r) {
  return {(uint64_t(r.positionHigh) << 32) | r.position, r.packetOffset};
}

int32_t Ac3MsToFrames(int32_t ms, uint32_t rate) {
  // For example, 160 ms at 48000 Hz is 160 * 48000 / 1536000 = frame 5. Times between frames go to
  // the nearest one: 100 ms at 44100 Hz gives 2.87, so frame 3. The product is formed in double
  // because it would soon overflow 32 bits.
  return int32_t(std::lround(double(ms) * rate / (audio::kAc3SamplesPerFrame * 1000.0)));
}

int32_t MsToFrames(const AudioFormatRecord& f, int32_t ms) {
  if (IsAc3(f)) return f.samplingRate ? Ac3MsToFrames(ms, f.samplingRate) : 0;
  return MPEGAudioConvertMsToFrame(&f, ms);
}

enum class CopyResult { kFailed, kDone, kCancelled };

// Copies one frame at *at into the frame buffer and writes it; *at moves
// behind it.
bool CopyOneFrame(DecodingBuffer* reader, bool ac3, StreamCodePosition* at,
                  OutputFrameBuffer* frame, HGLOBAL output) {
  uint8_t header[kHeaderBytes];
  // The header is read first just to learn the length; *at has not moved, so the second read
  // fetches the frame from its first byte again.
  if (!reader->CopyStreamData(*at, kHeaderBytes, header)) return false;
  const uint32_t length = FrameBytesAt(ac3, header);
  // An unreadable header has length 0 and fails here too, together with frames too long for the
  // buffer.
  if (length < kHeaderBytes || length > frame->Size()) return FailWith(kErrorFormatUnreadable);
  if (!reader->CopyStreamData(*at, length, frame->GetData())) return false;
  *at = reader->RememberedCodePosition();
  frame->SetWaiting(length);
  return WriteAudioFrame(output) != 0;
}

// Frames first..last (checked by the caller) of the source to the output.
CopyResult CopyFrameRange(const AudioStreamBlock& source, HGLOBAL output, OutputFrameBuffer* frame,
                          int32_t first, int32_t last, HWND window, UINT message) {
  DecodingBuffer reader(source.descriptor, kSourceWindow);
  CStreamIndex* index = CStreamIndex::FromHandle(source.index);
  SoundIndexRecord record;
  // The index is consulted for the first frame only; later positions come from the reader as it
  // moves past each frame.
  if (!reader.IsFilled() || !index || !index->GetSoundIndex(uint32_t(first), &record))
    return CopyResult::kFailed;
  StreamCodePosition at = PositionOf(record);
  const bool ac3 = IsAc3(source.format);
  Progress progress(window, message, last - first + 1);
  for (int32_t current = first; current <= last; ++current) {
    if (!CopyOneFrame(&reader, ac3, &at, frame, output)) return CopyResult::kFailed;
    // Reports follow a whole written frame, so a cancel never cuts one. The last frame sends none:
    // five frames report 1 to 4, a single frame reports nothing, and a finished copy cannot turn
    // into a cancelled one.
    if (current < last && progress.Send(current + 1 - first)) return CopyResult::kCancelled;
  }
  return CopyResult::kDone;
}

// Copies frames first..last, limited to the source's frame count, and
// counts them in the output block.
int CopyFrames(HGLOBAL sourceHandle, HGLOBAL outputHandle, int32_t first, int32_t last,
               uint32_t level, HWND window, UINT message, int32_t* firstMs, int32_t* lastMs) {
  BlockLock<AudioStreamBlock> source(sourceHandle);
  BlockLock<AudioStreamBlock> output(outputHandle);
  if (!source || !output) return FailWith(kErrorInvalid);
  if (source->frameCount == kNotMeasured || source->frameCount == 0) return FailWith(kErrorRange);
  // Matters for ranges given in time, which may run past the end: with 100 frames, last 120
  // becomes 99. A first of 100 then lies behind last and is refused below.
  if (last >= int32_t(source->frameCount)) last = int32_t(source->frameCount) - 1;
  if (first < 0 || last < first) return FailWith(kErrorRange);
  if (!AudioFormatComp(&source->format, &output->format, level)) return 0;
  OutputFrameBuffer* frame = FrameBufferOf(*output.get());
  if (!frame || !frame->IsValid()) return 0;
  const CopyResult result =
      CopyFrameRange(*source.get(), outputHandle, frame, first, last, window, message);
  if (result == CopyResult::kFailed) return 0;
  if (result == CopyResult::kDone) {
    // Has to be taken before frameCount grows, as it is the time at which the new range starts in
    // the output. The duration is converted from the total count, so rounding does not add up over
    // many ranges.
    const int32_t firstOut = AudioConvertFrameToMs(int32_t(output->frameCount), output.get());
    output->frameCount += uint32_t(last - first + 1);
    output->durationMs = uint32_t(AudioConvertFrameToMs(int32_t(output->frameCount), output.get()));
    if (firstMs) *firstMs = firstOut;
    if (lastMs) *lastMs = int32_t(output->durationMs);
  }
  // A cancelled copy also arrives here, with *firstMs and *lastMs left as the caller set them.
  LibraryLastError = kErrorNone;
  return 1;
}

// Takes a locked block, which may be only partly built, and leaves both the handle and b invalid.
// The descriptor and its file stay with the caller.
void ReleaseAudioOutput(HGLOBAL block, AudioStreamBlock* b) {
  if (b->index) CStreamIndex::DeleteHandle(b->index);
  if (OutputFrameBuffer* frame = FrameBufferOf(*b)) {
    ReleaseObjectHandle(b->zero84);
    delete frame;
  }
  GlobalUnlock(block);
  GlobalFree(block);
}

// Takes the next audio stream number of the output descriptor.
bool TakeStreamNumber(HGLOBAL descriptor, uint8_t* number) {
  BlockLock<StreamSourceDescriptor> d(descriptor);
  if (!d) return FailWith(kErrorInvalid);
  if (d->format.audioBound >= kMaxAudioStreams) return FailWith(kErrorOutputFull);
  *number = d->format.audioBound++;
  return true;
}

}  // namespace

HGLOBAL CreateAudioOutput(HGLOBAL descriptor, const AudioFormatRecord* format) {
  if (!format) return FailWith<HGLOBAL>(kErrorInvalid);
  // The zero fill is needed: the counts start from it, and ReleaseAudioOutput tells by it which
  // parts exist.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(AudioStreamBlock));
  if (!h) return FailWith<HGLOBAL>(kErrorAllocation);
  auto* b = static_cast<AudioStreamBlock*>(GlobalLock(h));
  if (!b) {
    GlobalFree(h);
    return FailWith<HGLOBAL>(kErrorLock);
  }
  b->descriptor = descriptor;
  auto* frame = new OutputFrameBuffer();
  b->zero84 = frame->IsValid() ? RegisterObjectHandle(frame, kHandleFrameBuffer) : 0;
  if (!b->zero84) {
    // Deleted here because ReleaseAudioOutput reaches the buffer only through its handle, and
    // there is none yet.
    delete frame;
    ReleaseAudioOutput(h, b);
    return FailWith<HGLOBAL>(kErrorAllocation);
  }
  b->format = *format;
  uint16_t n = 0;
  if (!AudioCalculateNvalue(format, &n)) {
    ReleaseAudioOutput(h, b);
    return FailWith<HGLOBAL>(kErrorOutputFull);
  }
  b->frameLength = n;
  b->index = CStreamIndex::CreateHandle(h, IsAc3(*format) ? kIndexAc3 : kIndexMpegAudio, 0,
                                        IndexDirectory(), kOutputIndexHint);
  if (!b->index) {
    ReleaseAudioOutput(h, b);
    return FailWith<HGLOBAL>(kErrorOutputFull);
  }
  // Comes last, so that a failure in an earlier step uses up no stream number.
  if (!TakeStreamNumber(descriptor, &b->streamNumber)) {
    ReleaseAudioOutput(h, b);
    return 0;
  }
  GlobalUnlock(h);
  LibraryLastError = kErrorNone;
  return h;
}

int WriteBlockFrames(HGLOBAL source, HGLOBAL output, int32_t first, int32_t last, uint32_t level,
                     HWND window, UINT message) {
  {
    BlockLock<AudioStreamBlock> s(source);
    if (!s) return FailWith(kErrorInvalid);
    // Stricter than CopyFrames, which would shorten the range: with 100 frames, a last of 100 is
    // an error here. The signs are tested before the cast to unsigned.
    if (s->frameCount == kNotMeasured || first < 0 || last < first ||
        uint32_t(last) >= s->frameCount)
      return FailWith(kErrorRange);
  }
  // Given in frames: exactly those frames, with no round trip through time.
  return CopyFrames(source, output, first, last, level, window, message, nullptr, nullptr);
}

int CopyAudioFrames(HGLOBAL source, HGLOBAL output, int32_t* first, int32_t* last, uint32_t level,
                    HWND window, UINT message) {
  if (!first || !last || *last < *first || *first < 0) return FailWith(kErrorRange);
  AudioFormatRecord format;
  {
    BlockLock<AudioStreamBlock> s(source);
    if (!s) return FailWith(kErrorInvalid);
    format = s->format;
  }
  // Both times are converted before the call, which then overwrites them through the same
  // pointers. The end is inclusive: 160 to 416 ms of 48 kHz AC-3 copies frames 5 to 13, nine in
  // all.
  return CopyFrames(source, output, MsToFrames(format, *first), MsToFrames(format, *last), level,
                    window, message, first, last);
}

int WriteAudioFrame(HGLOBAL output) {
  BlockLock<AudioStreamBlock> b(output);
  if (!b) return FailWith(kErrorInvalid);
  BlockLock<StreamSourceDescriptor> d(b->descriptor);
  if (!d) return FailWith(kErrorNoFile);
  OutputFrameBuffer* frame = FrameBufferOf(*b.get());
  if (!frame) return FailWith(kErrorInvalid);
  uint32_t done = 0;
  const uint32_t waiting = frame->ValidBytes();
  // Every waiting byte goes out, or the write fails.
  while (done < waiting) {
    DWORD written = 0;
    // WriteFile may take only part of the bytes, hence the loop; a success with 0 bytes counts as
    // a failure, or the loop would not end.
    if (!WriteFile(d->file, frame->GetData() + done, waiting - done, &written, nullptr) ||
        written == 0) {
      // The rest of the frame is dropped, so a later call does not send it, while the bytes of the
      // earlier successful writes are still counted.
      frame->SetWaiting(0);
      b->dataLength += done;
      return FailWith(kErrorFileWrite);
    }
    done += written;
  }
  frame->SetWaiting(0);
  b->dataLength += done;
  return 1;
}

// Hands the byte count to the descriptor and frees nothing; it has to run while both blocks still
// exist.
int FinishAudioOutput(HGLOBAL output) {
  BlockLock<AudioStreamBlock> b(output);
  if (!b) return FailWith(kErrorInvalid);
  BlockLock<StreamSourceDescriptor> d(b->descriptor);
  if (!d) return 0;
  d->dataLength = b->dataLength;
  LibraryLastError = kErrorNone;
  return 1;
}

int CloseAudioOutput(HGLOBAL output) {
  // Locked by hand, since ReleaseAudioOutput unlocks and frees the block itself and a scoped lock
  // would outlive it.
  auto* b = static_cast<AudioStreamBlock*>(GlobalLock(output));
  if (!b) return FailWith(kErrorLock);
  ReleaseAudioOutput(output, b);
  LibraryLastError = kErrorNone;
  return 1;
}
