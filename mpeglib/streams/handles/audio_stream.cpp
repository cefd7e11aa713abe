// Audio stream handles.
#include "mpeglib/streams/handles/audio_stream.h"

#include <cstring>

#include "mpeglib/access/format_readers.h"
#include "mpeglib/access/index/stream_index.h"
#include "mpeglib/base/block_lock.h"
#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/access/stream_handles.h"
#include "mpeglib/streams/handles/handle_failure.h"

namespace {

constexpr uint32_t kIndexHint = 64;

// Gate for the handle functions below: a block whose format is neither MPEG audio nor AC-3 is
// refused with kErrorKindNotReadable.
bool KnownKind(uint8_t kind) { return IsMpegAudioFormatKind(kind) || kind == kAudioKindAc3; }

// Builds the stream's block step by step: descriptor and number, then the format, then the index,
// which is created on the block's handle. Failures before the block is locked pass 0 to FailOpen;
// later ones pass h, still locked.
HGLOBAL OpenAudio(HGLOBAL descriptor, uint32_t n, bool ac3) {
  BlockLock<StreamSourceDescriptor> d(descriptor);
  if (!d) return FailOpen(0, kErrorInvalid);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(AudioStreamBlock));
  if (!h) return FailOpen(0, kErrorAllocation);
  auto* block = static_cast<AudioStreamBlock*>(GlobalLock(h));
  if (!block) {
    GlobalFree(h);
    return FailOpen(0, kErrorLock);
  }
  block->descriptor = descriptor;
  block->streamNumber = uint8_t(n);
  // Marks the totals as not yet measured; AudioGetInfo tests frameCount for this value and
  // measures on first demand.
  block->dataLength = kNotMeasured64;
  block->frameCount = block->durationMs = kNotMeasured;
  if (ac3) {
    if (!ReadAC3StreamFormat(block)) return FailOpen(h, kErrorKindNotReadable);
  } else {
    // A 24000 Hz stream may read without error and still end in kErrorFormatUnreadable; 32000 Hz
    // is the lowest rate accepted. The computed frame length must be at least 8.
    uint16_t frameLength = 0;
    // Low sampling rates are read but are not a valid format here.
    if (!ReadMPEGAudioStreamFormat(block) || block->format.samplingRate < 32000 ||
        !MPEGACalculateNvalue(&block->format, &frameLength) || frameLength <= 7)
      return FailOpen(h, kErrorFormatUnreadable);
    block->frameLength = frameLength;
  }
  block->index = CStreamIndex::CreateHandle(h, ac3 ? kIndexAc3 : kIndexMpegAudio, n,
                                            IndexDirectory(), kIndexHint);
  if (!block->index) return FailOpen(h, kErrorAllocation);
  GlobalUnlock(h);
  LibraryLastError = 0;
  return h;
}

}  // namespace

HGLOBAL AudioStreamOpen(HGLOBAL descriptor, uint32_t n, uint8_t ac3) {
  // Values other than 0 and 1 are refused without touching LibraryLastError.
  if (ac3 > 1) return 0;
  return OpenAudio(descriptor, n, ac3 == 1);
}

// Deletes the index, then frees the block once its lock has ended with the inner scope. A block of
// unknown kind is refused and stays allocated. The descriptor is not closed here; that remains
// with the caller.
int AudioStreamClose(HGLOBAL stream) {
  {
    BlockLock<AudioStreamBlock> block(stream);
    if (!block) return FailWith(kErrorLock);
    if (!KnownKind(block->format.audioKind)) return FailWith(kErrorKindNotReadable);
    CStreamIndex::DeleteHandle(block->index);
    block->index = 0;
  }
  GlobalFree(stream);
  LibraryLastError = 0;
  return 1;
}

int AudioGetFormat(HGLOBAL stream, void* out) {
  BlockLock<AudioStreamBlock> block(stream);
  if (!block) return FailWith(kErrorLock);
  if (!KnownKind(block->format.audioKind)) return FailWith(kErrorKindNotReadable);
  // out must have room for a whole AudioFormatRecord. The handle and its kind are checked first,
  // so their errors win over a null out.
  if (!out) return FailWith(kErrorInvalid);
  std::memcpy(out, &block->format, sizeof(AudioFormatRecord));
  LibraryLastError = 0;
  return 1;
}

// Works in three steps: note the state under a lock, measure through the index with the lock
// released, then lock again and copy the totals, which the measuring may just have filled in.
int AudioGetInfo(HGLOBAL stream, uint32_t* out) {
  HINDEX index;
  bool measured, ac3;
  {
    BlockLock<AudioStreamBlock> block(stream);
    if (!block) return FailWith(kErrorLock);
    if (!KnownKind(block->format.audioKind)) return FailWith(kErrorKindNotReadable);
    index = block->index;
    measured = block->frameCount != kNotMeasured;
    ac3 = block->format.audioKind == kAudioKindAc3;
  }
  CStreamIndex* object = CStreamIndex::FromHandle(index);
  if (!measured && !(object && object->GetInfo())) {
    // AC-3 failures are reported as kErrorNotMeasurable whatever the cause; for MPEG audio an
    // error already set is kept and this code just fills in when there is none.
    if (ac3 || LibraryLastError == kErrorNone) LibraryLastError = kErrorNotMeasurable;
    return 0;
  }
  BlockLock<AudioStreamBlock> block(stream);
  if (!block) return FailWith(kErrorLock);
  // Copies 16 bytes starting at dataLength, so the order and size of the block's fields from there
  // on are part of what callers receive. out may be null to measure without reading.
  if (out) std::memcpy(out, &block->dataLength, 16);
  LibraryLastError = 0;
  return 1;
}

// Checks the handle and its kind and prepares nothing; on success LibraryLastError keeps its old
// value, unlike in AudioStreamRelease.
int AudioStreamPrepare(HGLOBAL stream, uint32_t) {
  BlockLock<AudioStreamBlock> block(stream);
  if (!block) return FailWith(kErrorLock);
  return KnownKind(block->format.audioKind) ? 1 : FailWith(kErrorKindNotReadable);
}

// Frees nothing: the stream remains open until AudioStreamClose.
int AudioStreamRelease(HGLOBAL stream) {
  BlockLock<AudioStreamBlock> block(stream);
  if (!block) return FailWith(kErrorLock);
  if (!KnownKind(block->format.audioKind)) return FailWith(kErrorKindNotReadable);
  LibraryLastError = 0;
  return 1;
}

// Picks the calculation by the record's kind; 0 for a null record or an unknown kind, with n
// untouched.
int AudioCalculateNvalue(const AudioFormatRecord* record, uint16_t* n) {
  if (!record) return 0;
  if (IsMpegAudioFormatKind(record->audioKind)) return MPEGACalculateNvalue(record, n);
  if (record->audioKind == kAudioKindAc3) return AC3ACalculateNvalue(record, n);
  return 0;
}

// The kind of a alone selects the comparison, and level matters just for MPEG audio. Results are
// reduced to 0 or 1.
int AudioFormatComp(const AudioFormatRecord* a, const AudioFormatRecord* b, uint32_t level) {
  if (!a || !b) return 0;
  if (IsMpegAudioFormatKind(a->audioKind)) return MPEGAFormatComp(a, b, level) ? 1 : 0;
  if (a->audioKind == kAudioKindAc3) return AC3FormatComp(a, b) ? 1 : 0;
  return 0;
}

// A null block or an unknown kind gives 0, which is also a possible time, so callers cannot tell
// the two apart.
int32_t AudioConvertFrameToMs(int32_t frames, const AudioStreamBlock* block) {
  if (!block) return 0;
  if (IsMpegAudioFormatKind(block->format.audioKind))
    return MPEGAudioConvertFrameToMs(frames, block);
  if (block->format.audioKind == kAudioKindAc3) return AC3AudioConvertFrameToMs(frames, block);
  return 0;
}

char* SetIndexDirectory(const char* path) {
  char* d = IndexDirectory();
  // A null path just queries the directory. Passing back the pointer returned earlier is skipped,
  // since strncpy must not copy a buffer onto itself.
  if (path && path != d) {
    std::strncpy(d, path, kIndexDirectorySize - 1);
    // strncpy adds no terminator when the path fills the space; longer paths are cut to
    // kIndexDirectorySize - 1 characters.
    d[kIndexDirectorySize - 1] = 0;
  }
  return d;
}
