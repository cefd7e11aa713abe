// Video stream handles: open, format, information, close.
#include "mpeglib/streams/handles/video_stream.h"

#include <cstring>

#include "mpeglib/access/format_readers.h"
#include "mpeglib/access/index/stream_index.h"
#include "mpeglib/base/block_lock.h"
#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/access/stream_handles.h"
#include "mpeglib/streams/handles/handle_failure.h"
#include "mpeglib/streams/display/video_display.h"

namespace {

constexpr uint32_t kIndexHint = 64;

}  // namespace

// The block stores the descriptor handle itself, not a copy of the data behind it. It stays locked
// while the format is read and the index is created, and is unlocked here once both have
// succeeded.
HGLOBAL VideoStreamOpen(HGLOBAL descriptor, uint8_t n) {
  BlockLock<StreamSourceDescriptor> d(descriptor);
  if (!d) return FailOpen(0, kErrorInvalid);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(VideoStreamBlock));
  if (!h) return FailOpen(0, kErrorAllocation);
  auto* block = static_cast<VideoStreamBlock*>(GlobalLock(h));
  if (!block) {
    GlobalFree(h);
    return FailOpen(0, kErrorLock);
  }
  block->descriptor = descriptor;
  block->streamNumber = n;
  if (!ReadVideoStreamFormat(block)) return FailOpen(h, kErrorFormatUnreadable);
  block->dataLength = kNotMeasured64;
  // VideoGetInfo compares pictureCount with this mark to decide whether the stream still has to be
  // measured.
  block->pictureCount = block->durationMs = kNotMeasured;
  block->index = CStreamIndex::CreateHandle(h, kIndexVideo, n, IndexDirectory(), kIndexHint);
  if (!block->index) return FailOpen(h, kErrorAllocation);
  GlobalUnlock(h);
  LibraryLastError = 0;
  return h;
}

int VideoGetFormat(HGLOBAL stream, void* out) {
  BlockLock<VideoStreamBlock> block(stream);
  if (!block) return FailWith(kErrorLock);
  if (!out) return FailWith(kErrorInvalid);
  std::memcpy(out, &block->format, sizeof(VideoFormatRecord));
  LibraryLastError = 0;
  return 1;
}

// Once pictureCount no longer holds its mark, quick has no effect and the stored values are
// returned. The first lock ends before the measuring, and the block is locked again to read the
// results.
int VideoGetInfo(HGLOBAL stream, uint32_t* out, uint8_t quick) {
  HINDEX index;
  bool measured;
  {
    BlockLock<VideoStreamBlock> block(stream);
    if (!block) return FailWith(kErrorLock);
    index = block->index;
    measured = block->pictureCount != kNotMeasured;
  }
  if (!measured) {
    CStreamIndex* object = CStreamIndex::FromHandle(index);
    if (!object || !(quick ? object->GetInfo() : object->CreateFullIndexInfo())) {
      // The index's own code says why; 1030 when it left none.
      const uint16_t code = object ? object->GetError() : uint16_t(kErrorNone);
      // Without a code from the index, one already in LibraryLastError is kept; the general code
      // is the last resort.
      if (code != kErrorNone)
        LibraryLastError = code;
      else if (LibraryLastError == kErrorNone)
        LibraryLastError = kErrorNotMeasurable;
      return 0;
    }
  }
  const uint32_t dvdCheck = VobCheck(stream);
  BlockLock<VideoStreamBlock> block(stream);
  if (!block) return FailWith(kErrorLock);
  block->dvdCheck = dvdCheck;
  // The 16 bytes run past dataLength into the fields after it, so their order in VideoStreamBlock
  // is part of the result.
  if (out) std::memcpy(out, &block->dataLength, 16);
  LibraryLastError = 0;
  return 1;
}

// If the decoder cannot be closed, index and block are left alone. The inner scope ends the lock
// before GlobalFree releases the block.
int VideoStreamClose(HGLOBAL stream) {
  if (!VideoDecoderClose(stream)) return 0;
  {
    BlockLock<VideoStreamBlock> block(stream);
    if (!block) return FailWith(kErrorLock);
    CStreamIndex::DeleteHandle(block->index);
    block->index = 0;
  }
  GlobalFree(stream);
  LibraryLastError = 0;
  return 1;
}
