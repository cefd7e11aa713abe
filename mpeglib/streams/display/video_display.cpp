/*
 * Answers picture requests by display number from a decoder context whose handle is kept in the
 * stream's block. A request first looks for the picture in the finished DIB or the three decoded
 * buffers and decodes when none holds it, creating the context on first use. The DIB form then
 * converts the buffer and remembers which picture the DIB shows. The conformance check works
 * without the context, reading the header of the first picture through the stream's index.
 */
#include "mpeglib/streams/display/video_display.h"

#include "mpeglib/access/index/stream_index.h"
#include "mpeglib/base/block_lock.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/access/stream_handles.h"
#include "mpeglib/codec/decoder/decoder_context.h"
#include "mpeglib/codec/decoder/dib_conversion.h"
#include "mpeglib/codec/decoder/picture_decode.h"
#include "mpeglib/codec/decoder/picture_header.h"
#include "mpeglib/codec/decoder/video_bit_reader.h"
#include "mpeglib/codec/dsp/clip_table.h"

namespace {

// Movable and zero-filled; VideoDecoderOpen relies on the zeros to see that a new context has no
// DIB yet.
constexpr UINT kZeroedBlock = GHND;

// Steps shared by the DIB and buffer forms: the buffer holding picture n
// (decoded when none holds it) and the context, or null.
CPictureBuffer* BufferOfPicture(HGLOBAL stream, int32_t n, VideoDecoderContext** contextOut,
                                HGLOBAL* contextHandle, uint8_t* meanQuantiser) {
  HGLOBAL contextBlock;
  uint32_t count;
  {
    // This lock is confined to its own scope, so it ends before VideoDecoderOpen below locks the
    // block itself.
    BlockLock<VideoStreamBlock> block(stream);
    if (!block) return FailWith(kErrorLock, nullptr);
    count = block->pictureCount;
    contextBlock = block->decoderContext;
  }
  if (n < 0 || uint32_t(n) >= count) return FailWith(kErrorPictureNumber, nullptr);
  if (contextBlock == 0) {
    // The open has reported its own error. On success it stored the new handle in the block, hence
    // the second read.
    if (!VideoDecoderOpen(stream, 1)) return nullptr;
    BlockLock<VideoStreamBlock> block(stream);
    if (!block) return FailWith(kErrorLock, nullptr);
    contextBlock = block->decoderContext;
  }
  // From here the context stays locked on return, even when a later step yields null. The caller
  // must unlock it through contextHandle, which is set as soon as the lock succeeds.
  auto* context = static_cast<VideoDecoderContext*>(GlobalLock(contextBlock));
  if (context == nullptr) return FailWith(kErrorLock, nullptr);
  *contextOut = context;
  *contextHandle = contextBlock;
  // A buffer that already holds picture n is returned without decoding, together with the mean
  // quantiser kept for its slot.
  const int slots[3] = {kSlotCurrent, kSlotSecond, kSlotFirst};
  for (int slot : slots) {
    CPictureBuffer* b = ContextSlotBuffer(context, slot);
    if (b != nullptr && b->pictureNumber == n) {
      *meanQuantiser = context->meanQuantiser[slot];
      return b;
    }
  }
  // Held across the decode, because DecodePicture works on the format inside this block.
  BlockLock<VideoStreamBlock> block(stream);
  if (!block) return FailWith(kErrorLock, nullptr);
  CStreamIndex* index = CStreamIndex::FromHandle(block->index);
  uint32_t record;
  if (!index || !index->GetIndexPosition(uint32_t(n), &record))
    return FailWith(kErrorIndexPosition, nullptr);
  if (!DecodePicture(stream, context, &block->format, block->pictureCount, record)) return nullptr;
  *meanQuantiser = context->meanQuantiser[kSlotCurrent];
  return context->current;
}

}  // namespace

int VideoDecoderOpen(HGLOBAL stream, uint32_t mode) {
  BlockLock<VideoStreamBlock> block(stream);
  if (!block) return FailWith(kErrorLock);
  CStreamIndex* index = CStreamIndex::FromHandle(block->index);
  // An unmeasured stream is measured through its index first; without a count no picture number
  // could be checked.
  if (block->pictureCount == kNotMeasured && !(index && index->GetInfo())) return 0;
  if (block->decoderContext == 0) {
    block->decoderContext = GlobalAlloc(kZeroedBlock, sizeof(VideoDecoderContext));
    if (block->decoderContext == 0) return FailWith(kErrorAllocation);
  }
  int ok;
  {
    BlockLock<VideoDecoderContext> context(block->decoderContext);
    if (!context) return FailWith(kErrorLock);
    // -1 matches no picture. Left at the zero of a new block, the field would claim that picture 0
    // is already shown, and VideoDecodePicture would return the empty DIB handle as a success.
    if (context->dib == 0) context->dibPictureNumber = -1;
    context->mode = mode;
    // In MPEG-2 a sequence not marked progressive rounds its height to 32 lines, since each field
    // needs whole macroblocks; other streams round to 16.
    const VideoFormatRecord& f = block->format;
    ok = InitDecoderContext(context.get(), f.horizontalSize, f.verticalSize,
                            f.mpeg2 && !f.progressiveSequence ? 32 : 16);
  }
  if (!ok) {
    // The context's lock has ended with the scope above. Clearing the handle lets a later request
    // start over with a new context.
    GlobalFree(block->decoderContext);
    block->decoderContext = 0;
    return FailWith(kErrorAllocation);
  }
  LibraryLastError = kErrorNone;
  return 1;
}

const CPictureBuffer* VideoDecodePictureBuffer(HGLOBAL stream, int32_t n) {
  VideoDecoderContext* context = nullptr;
  HGLOBAL handle = 0;
  uint8_t quantiser = 0;
  CPictureBuffer* b = BufferOfPicture(stream, n, &context, &handle, &quantiser);
  // The handle is set exactly when the context was locked, so this balances the lock after
  // failures too.
  if (handle) GlobalUnlock(handle);
  if (b != nullptr) LibraryLastError = kErrorNone;
  return b;
}

HGLOBAL VideoDecodePicture(HGLOBAL stream, int32_t n, uint32_t) {
  HGLOBAL contextBlock;
  {
    BlockLock<VideoStreamBlock> block(stream);
    if (!block) return FailWith(kErrorLock);
    // Must precede the DIB test below: dibPictureNumber is -1 while no DIB is valid, and a request
    // for -1 would match it.
    if (n < 0 || uint32_t(n) >= block->pictureCount) return FailWith(kErrorPictureNumber);
    contextBlock = block->decoderContext;
  }
  if (contextBlock != 0) {
    bool shown;
    HGLOBAL dib;
    {
      BlockLock<VideoDecoderContext> context(contextBlock);
      if (!context) return FailWith(kErrorLock);
      shown = context->dibPictureNumber == n;
      dib = context->dib;
    }
    if (shown) {
      LibraryLastError = kErrorNone;
      return dib;
    }
  }
  VideoDecoderContext* context = nullptr;
  HGLOBAL handle = 0;
  uint8_t quantiser = 0;
  CPictureBuffer* b = BufferOfPicture(stream, n, &context, &handle, &quantiser);
  HGLOBAL dib = 0;
  if (b != nullptr) {
    // Runs while the context is still locked, as both the source buffer and the DIB are reached
    // through it.
    if (PictureToDib24(b, context->dib, ClipTable)) {
      context->dibMeanQuantiser = quantiser;
      context->dibPictureNumber = n;
      dib = context->dib;
      LibraryLastError = kErrorNone;
    } else {
      // After a failed conversion the DIB no longer counts as the picture it held before, so the
      // next request converts again.
      context->dibPictureNumber = -1;
      LibraryLastError = kErrorPictureDecode;
    }
  }
  if (handle) GlobalUnlock(handle);
  return dib;
}

// Without a context this succeeds at once, so closing twice is allowed. What the context owns is
// released before its own block, and the stream stays usable: the next request opens a new
// context.
int VideoDecoderClose(HGLOBAL stream) {
  BlockLock<VideoStreamBlock> block(stream);
  if (!block) return FailWith(kErrorLock);
  if (block->decoderContext != 0) {
    {
      BlockLock<VideoDecoderContext> context(block->decoderContext);
      if (!context) return FailWith(kErrorLock);
      FreeDecoderContext(context.get());
    }
    GlobalFree(block->decoderContext);
    block->decoderContext = 0;
  }
  LibraryLastError = kErrorNone;
  return 1;
}

uint32_t VobCheck(HGLOBAL stream) {
  BlockLock<VideoStreamBlock> block(stream);
  if (!block || !IsVideoVobCompliant(&block->format)) return 0;
  if (!block->format.mpeg2) return 1;
  CStreamIndex* index = CStreamIndex::FromHandle(block->index);
  uint32_t record;
  if (!index || !index->GetIndexPosition(0, &record)) return 0;
  const auto* p = reinterpret_cast<const PictIndexRecord*>(index->GetIndex(record));
  // The size comes from the index and sets the reader's buffer, so it is bounded before use.
  if (p == nullptr || p->size == 0 || p->size > kMaxCodedPictureBytes) return 0;
  CVideoBitReader reader(p->size + 10);
  // A copy, because the header parser takes a format it may modify and the stream's own must stay
  // as it is.
  VideoFormatRecord format = block->format;
  PictureCodingRecord picture{};
  const bool ok = reader.Size() != 0 &&
                  reader.Load(block->descriptor, p->positionHigh, p->position, p->packetOffset) &&
                  ParsePictureHeader(reader, &picture, &format);
  return ok && picture.vbvDelay == 0xFFFF ? 1 : 0;
}
