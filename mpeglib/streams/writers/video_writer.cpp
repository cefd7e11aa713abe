/*
 * Builds an output from ranges of source pictures. Creation claims a stream number, a byte area
 * and an index. Both range calls end in CopyPictures, which plans the range, writes its headers,
 * then runs head, middle and tail in that order on one shared RangeWrite, so each stage sees the
 * plan and GOP start left by the one before. The output's bytesWritten gives the file position for
 * index entries, while picturesWritten stays at the range's starting number until the whole range
 * is done. Finishing adds the end code and passes the length to the descriptor.
 */
#include "mpeglib/streams/writers/video_writer.h"

#include <algorithm>
#include <cmath>

#include "mpeglib/access/format_api.h"
#include "mpeglib/base/block_lock.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/access/index/stream_index.h"
#include "mpeglib/codec/decoder/picture_decode.h"
#include "mpeglib/codec/encoder/header_writers.h"
#include "mpeglib/streams/reencode/reencode_cut.h"
#include "mpeglib/streams/display/video_display.h"
#include "mpeglib/streams/writers/video_writer_segments.h"
#include "platform/win32/handles.h"
#include "mpeglib/access/video_syntax.h"

namespace {

constexpr uint32_t kOutputIndexHint = 64;
// The byte area holds 1.5 VBV buffers (vbv_buffer_size_value counts 2 KB).
constexpr uint32_t kVbvUnitBytes = 2048;
constexpr uint32_t kBytesPerMacroblock = 1400;
constexpr uint32_t kAreaReserve = 4096;

// vbv_buffer_size_value by level class: the largest VBV buffer of Main
// profile at the level whose luminance sample rate the format fits
// (Low 352x288x30, Main 720x576x30, High-1440 1440x1152x60, else High).
uint16_t LevelVbvBufferSize(const VideoFormatRecord& f) {
  const double s =
      double(f.horizontalSize) * double(f.verticalSize) * video::StoredPictureRate(f.frameRateCode);
  // Each limit is one above the level's exact product, so a format right at the level still fits:
  // 352x288x30 is 3041280. A 720x576 picture at 25 a second gives 10368000 and gets 112 units, or
  // 229376 bytes.
  if (s < 3041281.0) return f.mpeg2 ? 29 : 23;
  if (s < 12441601.0) return 112;
  if (s < 99532801.0) return 448;
  return 597;
}

uint32_t VbvBufferSize(const VideoFormatRecord& f) {
  // The extension holds the bits above the 10-bit value: extension 1 with value 0 is 1024 units.
  return uint32_t(f.vbvBufferSizeExtension) << 10 | f.vbvBufferSizeValue;
}

// 1.5 VBV buffers of the caller's format, and never less than the largest
// picture the encoder may code into it: 1400 bytes a macroblock and 4096.
uint32_t OutputAreaBytes(const VideoFormatRecord& caller, const VideoFormatRecord& output) {
  const uint32_t units = VbvBufferSize(caller) ? VbvBufferSize(caller) : VbvBufferSize(output);
  const uint64_t vbv = uint64_t(units) * kVbvUnitBytes * 3 / 2;
  // Height is rounded up to pairs of macroblock rows, so each field has whole rows. For 720x576
  // that is 45 * 36 = 1620 macroblocks, or 2272096 bytes with the reserve, which outweighs the
  // 344064 bytes of a 112-unit VBV buffer.
  const uint64_t macroblocks =
      uint64_t((output.horizontalSize + 15) / 16) * ((output.verticalSize + 31) / 32 * 2);
  const uint64_t coded = macroblocks * kBytesPerMacroblock + kAreaReserve;
  return uint32_t(std::min<uint64_t>(std::max(vbv, coded), kMaxCodedPictureBytes));
}

void ClearLoadFlags(VideoFormatRecord* f) {
  f->loadIntraQuantiserMatrix = f->loadNonIntraQuantiserMatrix = 0;
  // The flags exist both in the record and in its matrices, and both copies must agree. A source's
  // flags can still arrive later, when StartRange takes over its format.
  f->matrices.loadIntra = f->matrices.loadNonIntra = 0;
  f->matrices.loadChromaIntra = f->matrices.loadChromaNonIntra = 0;
}

// Takes the next video stream number of the output descriptor; 0 with the
// code when there is none.
int TakeStreamNumber(HGLOBAL descriptor, uint8_t* number) {
  BlockLock<StreamSourceDescriptor> d(descriptor);
  if (!d) return FailWith(kErrorInvalid);
  // videoBound is both the number of streams and the next free number: at 0, the output gets
  // number 0 and the bound becomes 1.
  if (d->format.videoBound >= kMaxVideoStreams) return FailWith(kErrorOutputFull);
  *number = d->format.videoBound++;
  return 1;
}

void ReturnStreamNumber(HGLOBAL descriptor) {
  BlockLock<StreamSourceDescriptor> d(descriptor);
  // Lowering the bound gives back the highest number, so this suits only the number taken last.
  if (d && d->format.videoBound > 0) --d->format.videoBound;
}

// Expects the block locked once by the caller, and leaves it unlocked and freed. It also serves
// half-built blocks, where index or byteArea is still 0. The writer is looked up before its handle
// is released, because the handle is the way to find it.
void ReleaseVideoOutput(HGLOBAL block, VideoOutputBlock* b) {
  if (b->index) CStreamIndex::DeleteHandle(b->index);
  if (CBitWriter* writer = OutputWriterOf(*b)) {
    ReleaseObjectHandle(b->byteArea);
    DeleteOutputWriter(writer);
  }
  GlobalUnlock(block);
  GlobalFree(block);
}

HGLOBAL FailCreate(HGLOBAL block, VideoOutputBlock* b, MPEGErrorCode code) {
  ReleaseVideoOutput(block, b);
  // kErrorNone means the failing call has already set its code, which is then left alone.
  if (code != kErrorNone) LibraryLastError = code;
  return 0;
}

// The source's format at P0 must fit the output; the range then starts with
// the output's sequence header.
int StartRange(RangeWrite* w) {
  VideoStreamBlock* s = w->source;
  VideoOutputBlock* out = w->output;
  const VideoFormatRecord before = s->format;
  // This lookup overwrites the source's format. The entry it returns is kept so that the middle
  // copy can tell when another sequence header comes into force.
  w->seqEntry =
      FindSeqHeaderEntryOfPicture(s->descriptor, s->index, &s->format, uint32_t(w->firstPicture));
  const int fit = VideoFormatCompatible(&out->format, &s->format);
  if (fit != 1 && fit != 2) {
    s->format = before;  // a refused range leaves the source's format as it was
    return FailWith(kErrorFormatIncompatible);
  }
  if (fit == 1) {
    // New matrices: the output takes the source's (keeping its VBV size).
    VideoFormatRecord taken = s->format;
    taken.vbvBufferSizeValue = out->format.vbvBufferSizeValue;
    taken.vbvBufferSizeExtension = out->format.vbvBufferSizeExtension;
    out->format = taken;
  }
  // Runs after the format may have been replaced, because the rule depends on the output's format,
  // and before any picture needs a vbv_delay.
  DecideVbvRule(out, *s);
  if (!WriteOutputSequenceHeader(out)) return 0;
  w->gopDistance = GopDistanceInPictures(w->gopDistance, s->format.frameRateCode);
  // Temporal references count from gopStart, so the range's first picture gets 0.
  w->gopStart = w->firstPicture;
  // The range's first GOP starts with the I picture of the head or the
  // middle, whose leading B pictures are not copied: closed.
  return WriteOutputGopHeader(out, out->picturesWritten,
                              video::StoredPictureRate(s->format.frameRateCode), true);
}

// Pictures first..last of the source, both checked against its count.
int CopyPictures(HGLOBAL sourceHandle, HGLOBAL outputHandle, int32_t first, int32_t last,
                 int32_t gopDistance, HWND window, UINT message) {
  if (!VideoDecoderOpen(sourceHandle, 1)) return FailWith(kErrorInvalid);
  // The decoder is closed on every way out, keeping the call's error code.
  struct DecoderCloser {
    HGLOBAL source;
    ~DecoderCloser() {
      const MPEGErrorCode code = LibraryLastError;
      VideoDecoderClose(source);
      LibraryLastError = code;
    }
  } closer{sourceHandle};
  // Declared after the closer, so this lock and the output's are released before the decoder
  // closes.
  BlockLock<VideoStreamBlock> source(sourceHandle);
  if (!source) return FailWith(kErrorInvalid);
  const uint32_t count = source->pictureCount;
  if (count == kNotMeasured || count == 0 || first < 0 || first > last || uint32_t(first) >= count)
    return FailWith(kErrorRange);
  // Matters for CopyPictureRange, whose end time may lie past the stream: with 100 pictures, a
  // last of 120 becomes 99. WritePictureRange refuses such a range beforehand.
  if (uint32_t(last) >= count) last = int32_t(count) - 1;
  BlockLock<VideoOutputBlock> output(outputHandle);
  if (!output) return FailWith(kErrorInvalid);
  if (!OutputWriterOf(*output.get())) return FailWith(kErrorInvalid);
  Progress progress(window, message, last - first + 1);
  // The values are matched by position, so their order must follow the fields of RangeWrite.
  RangeWrite w{sourceHandle, source.get(), output.get(), count,     {}, -1,
               -1,           gopDistance,  -1,           &progress, 0};
  w.plan = PlanPictureRange(sourceHandle, count, first, last);
  w.firstPicture = w.plan.FirstPicture();
  if (w.firstPicture < 0) return 0;
  if (!StartRange(&w)) return 0;
  // A cancel takes precedence over a failure: once abort is set the call returns 1, whatever the
  // stage returned.
  if (w.plan.HasHead() &&
      (!ReencodeHead(sourceHandle, outputHandle, &w.plan, &progress, &w.abort) || w.abort))
    return w.abort ? 1 : 0;
  if (w.plan.HasMiddle() && (!CopyMiddle(&w) || w.abort)) return w.abort ? 1 : 0;
  if (w.plan.HasTail() &&
      (!ReencodeTail(sourceHandle, outputHandle, w.plan, w.gopStart, &progress, &w.abort) ||
       w.abort))
    return w.abort ? 1 : 0;
  // Added only now, because the stages use the old count as the number of the range's first
  // picture, and the middle copy tests it for 0 to find the output's first picture.
  output->picturesWritten += uint32_t(last - first + 1);
  // Computed from the total rather than summed per range, so rounding errors do not build up: 100
  // pictures at 29.97 a second give 3337 ms.
  output->durationMs = uint32_t(std::trunc(
      output->picturesWritten * 1000.0 / video::StoredPictureRate(source->format.frameRateCode) +
      0.5));
  LibraryLastError = kErrorNone;
  return 1;
}

}  // namespace

int WriteOutputSequenceHeader(VideoOutputBlock* output) {
  // Taken before coding, so the index entry points at the header's first byte. This needs an area
  // with nothing left to emit. The position is split into its bits above 32 and its low 32 bits.
  const uint64_t at = output->bytesWritten;
  if (CStreamIndex* index = CStreamIndex::FromHandle(output->index))
    index->InsertSeqHeader(uint8_t(at >> 32), uint32_t(at), 0);
  const int enable = 1;
  WriteSequenceHeader(&enable, output->format);
  if (output->format.mpeg2) WriteSequenceExtension(output->format);
  return EmitOutput(output);
}

int WriteOutputGopHeader(VideoOutputBlock* output, uint32_t n, float pictureRate, bool closed) {
  const int enable = 1;
  WriteGopHeader(&enable, int32_t(n), pictureRate);
  if (closed) {
    CBitWriter* writer = OutputWriterOf(*output);
    // The closed flag is patched into the coded bytes, so pending bits must be stored first and
    // the patch made before the emit. The GOP header was coded last, so it is found by counting
    // back from the end.
    uint8_t* header = FlushOutputWriter(writer);
    const int32_t bytes = OutputWriterBytes(writer);
    if (header && bytes >= int32_t(video::kGopHeaderSize))
      video::PatchClosedGop({header + bytes - video::kGopHeaderSize, video::kGopHeaderSize}, true);
  }
  return EmitOutput(output);
}

HGLOBAL CreateVideoOutput(HGLOBAL descriptor, const VideoFormatRecord* format, uint32_t mode,
                          uint32_t dvd) {
  if (!format) return FailWith<HGLOBAL>(kErrorInvalid);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(VideoOutputBlock));
  if (!h) return FailWith<HGLOBAL>(kErrorAllocation);
  auto* b = static_cast<VideoOutputBlock*>(GlobalLock(h));
  if (!b) {
    GlobalFree(h);
    return FailWith<HGLOBAL>(kErrorLock);
  }
  b->descriptor = descriptor;
  b->sequenceHeaderMode = mode == 1 ? 1 : 0;
  b->format = *format;
  ClearLoadFlags(&b->format);
  // The source's own VBV size; the level class only fills a missing one.
  if (VbvBufferSize(b->format) == 0) b->format.vbvBufferSizeValue = LevelVbvBufferSize(b->format);
  if (!TakeStreamNumber(descriptor, &b->streamNumber)) return FailCreate(h, b, kErrorNone);
  CBitWriter* writer = CreateOutputWriter(OutputAreaBytes(*format, b->format));
  b->byteArea = writer ? RegisterObjectHandle(writer, kHandleByteArea) : 0;
  if (!b->byteArea) {
    // Without a handle the block does not know the writer, so FailCreate could not release it.
    DeleteOutputWriter(writer);
    ReturnStreamNumber(descriptor);
    return FailCreate(h, b, kErrorOutputFull);
  }
  b->index = CStreamIndex::CreateHandle(h, kIndexVideo, b->streamNumber, IndexDirectory(),
                                        kOutputIndexHint);
  if (!b->index) {
    ReturnStreamNumber(descriptor);
    return FailCreate(h, b, kErrorOutputFull);
  }
  // Asking for DVD with a format that does not comply is no error: dvdMode stays 0 and the
  // caller's header mode stands.
  if (dvd && IsVideoVobCompliant(&b->format)) {
    b->dvdMode = 1;
    b->sequenceHeaderMode = 1;
  }
  GlobalUnlock(h);
  LibraryLastError = kErrorNone;
  return h;
}

int WritePictureRange(HGLOBAL source, HGLOBAL output, const int32_t* first, const int32_t* last,
                      int32_t gopDistance, HWND window, UINT message) {
  if (!first || !last) return FailWith(kErrorRange);
  {
    // The lock ends with this scope, before CopyPictures opens the decoder on the same handle.
    BlockLock<VideoStreamBlock> s(source);
    if (!s) return FailWith(kErrorInvalid);
    if (s->pictureCount == kNotMeasured || *first < 0 || *last < *first ||
        uint32_t(*last) >= s->pictureCount)
      return FailWith(kErrorRange);
  }
  // Given in pictures: exactly those pictures, with no round trip through time.
  return CopyPictures(source, output, *first, *last, gopDistance, window, message);
}

int CopyPictureRange(HGLOBAL source, HGLOBAL output, const int32_t* firstMs, const int32_t* lastMs,
                     int32_t gopDistance, HWND window, UINT message) {
  if (!firstMs || !lastMs || *lastMs < *firstMs || *firstMs < 0) return FailWith(kErrorRange);
  VideoFormatRecord format;
  {
    BlockLock<VideoStreamBlock> s(source);
    if (!s) return FailWith(kErrorInvalid);
    format = s->format;
  }
  const int32_t first = VideoMsToFrame(&format, *firstMs);
  // The end time is exclusive: if it maps to picture 25, the last one copied is 24. Two times
  // within the same picture give an empty range, which is refused.
  const int32_t last = VideoMsToFrame(&format, *lastMs) - 1;
  if (last < first) return FailWith(kErrorRange);
  return CopyPictures(source, output, first, last, gopDistance, window, message);
}

int FinishVideoOutput(HGLOBAL output) {
  BlockLock<VideoOutputBlock> b(output);
  if (!b) return FailWith(kErrorInvalid);
  if (!OutputWriterOf(*b.get())) return FailWith(kErrorInvalid);
  const int enable = 1;
  WriteSequenceEndCode(&enable);
  // Must come before the length is stored below, so that the end code is counted in it.
  if (!EmitOutput(b.get())) return 0;
  CStreamIndex* index = CStreamIndex::FromHandle(b->index);
  // An empty index is not saved and does not count as a failure; a failed save leaves the
  // descriptor's length unset.
  if (index && index->GetCount() > 0 && !index->WriteBufferIndexInStreamIndexFile()) return 0;
  BlockLock<StreamSourceDescriptor> d(b->descriptor);
  if (!d) return FailWith(kErrorLock);
  d->dataLength = b->bytesWritten;
  LibraryLastError = kErrorNone;
  return 1;
}

int CloseVideoOutput(HGLOBAL output) {
  // Locked by hand because ReleaseVideoOutput unlocks and frees the block itself. Closing writes
  // nothing, so FinishVideoOutput must have run for a complete stream.
  auto* b = static_cast<VideoOutputBlock*>(GlobalLock(output));
  if (!b) return FailWith(kErrorLock);
  if (b->decoderContext) {
    GlobalFree(b->decoderContext);
    b->decoderContext = 0;
  }
  ReleaseVideoOutput(output, b);
  LibraryLastError = kErrorNone;
  return 1;
}
