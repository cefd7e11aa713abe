/*
 * Codes one picture from its checks to its finished bits. The three public picture calls share one
 * routine, which copies the caller's record, finds work buffers, has the macroblocks analysed into
 * them, writes the picture header and then the macroblocks, and may rebuild the picture into its
 * source buffer for later pictures to refer to. The tables behind these steps belong to the
 * process and are counted by user, so InitVideoEncoder should succeed before a picture is coded
 * and be matched by one ExitVideoEncoder.
 */
#include "mpeglib/codec/encoder/video_encoder.h"

#include <cstring>

#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/codec/dsp/clip_table.h"
#include "mpeglib/codec/dsp/mmx_present.h"
#include "mpeglib/codec/dsp/macroblock_kernels.h"
#include "mpeglib/codec/encoder/bit_writer.h"
#include "mpeglib/codec/encoder/header_writers.h"
#include "mpeglib/codec/encoder/local_reconstruction.h"
#include "mpeglib/codec/encoder/macroblock_coding.h"
#include "mpeglib/codec/encoder/picture_analysis.h"
#include "mpeglib/codec/encoder/vlc_tables.h"

namespace {

constexpr uint8_t kUnusedFCode = 15;
// Successful InitVideoEncoder calls not yet undone by ExitVideoEncoder. It is a plain int without
// a lock, so start-up and shut-down calls must not overlap.
int g_encoderUsers = 0;

// The driver's copy of the caller's record: the header says how the picture
// is coded (frame picture, Table B.14, zigzag, no concealment vectors).
PictureCodingRecord DriverRecord(const PictureCodingRecord& r, const VideoFormatRecord& f,
                                 uint32_t type) {
  PictureCodingRecord copy = r;
  copy.pictureCodingType = type;
  copy.intraVlcFormat = 0;
  copy.alternateScan = 0;
  copy.concealmentMotionVectors = 0;
  if (f.mpeg2) {
    if (type == kPictureI) memset(copy.fCode[0], kUnusedFCode, 2);
    if (type != kPictureB) memset(copy.fCode[1], kUnusedFCode, 2);
  } else {
    // MPEG-1 has no field for this; its intra DC has 8 bits.
    copy.intraDcPrecision = 8;
  }
  return copy;
}

// A multiple of 16 from the size up to the size plus 15 can only be the size rounded up to whole
// macroblocks. For 1080 lines the buffer must have 1088: 1072 is too small and 1104 is above 1095.
bool PictureFits(const CPictureBuffer& p, const VideoFormatRecord& f) {
  if (!p.y || p.width % 16 || p.height % 16) return false;
  if (p.width < f.horizontalSize || p.height < f.verticalSize) return false;
  if (p.width > f.horizontalSize + 15 || p.height > f.verticalSize + 15) return false;
  // MPEG-1 slices cannot address rows below 2800 lines.
  return f.mpeg2 || f.verticalSize <= kTallPictureLines;
}

// Owns the work buffers the driver had to make.
struct BufferLease {
  EncoderWorkBuffers own;
  EncoderWorkBuffers* use = nullptr;
  BufferLease(EncoderWorkBuffers* given, const CPictureBuffer& p) {
    // The caller's buffers serve when they are ready and hold enough macroblocks for this picture.
    // Otherwise a private set is made, and use stays null when that fails too, which the driver
    // tests.
    if (given && given->Ready() && given->macroblocks >= WorkBufferMacroblocks(p.width, p.height)) {
      use = given;
    } else if (AllocateEncoderWorkBuffers(p.width, p.height, &own)) {
      use = &own;
    }
  }
  ~BufferLease() {
    // Buffers lent by the caller outlive the lease untouched.
    if (use == &own) FreeEncoderWorkBuffers(&own);
  }
};

enum class Kind { kI, kP, kB };

int EncodePicture(Kind kind, CPictureBuffer* source, const CPictureBuffer* forward,
                  const CPictureBuffer* backward, const VideoFormatRecord& format,
                  const PictureCodingRecord& record, const void* enable, int q, int32_t target,
                  EncoderWorkBuffers* given, int32_t* firstFieldSize,
                  const PictureEncodeOptions& options) {
  // Cleared ahead of the checks so that it is 0 on failure too; frame pictures have no first field
  // to report.
  if (firstFieldSize) *firstFieldSize = 0;
  if (!source || !enable) return 0;
  if (kind != Kind::kI && !forward) return 0;
  if (kind == Kind::kB && !backward) return 0;
  if (!PictureFits(*source, format)) return 0;
  const uint32_t type = kind == Kind::kI ? kPictureI : kind == Kind::kP ? kPictureP : kPictureB;
  PictureCodingRecord copy = DriverRecord(record, format, type);
  BufferLease lease(given, *source);
  if (!lease.use) return 0;
  const EncoderWorkBuffers& b = *lease.use;
  // A picture with a byte target is quantised by the plain quantiser, so it
  // is transformed by the plain transform too.
  const bool packed = MmxPresent != 0 && target < 1;
  int analysed = 0;
  if (kind == Kind::kI) {
    analysed = AnalysePictureI(format, copy, *source, b, packed);
  } else if (options.analyse) {
    analysed = options.analyse(copy, b, packed);
  } else if (kind == Kind::kP) {
    analysed = AnalysePictureP(format, copy, *source, *forward, b, packed);
  } else {
    analysed = AnalysePictureB(format, copy, *source, *forward, *backward, b, packed);
  }
  if (!analysed) return 0;
  EncoderBitWriter& writer = ProcessBitWriter();
  const int64_t start = writer.BitstreamBytes();
  // The header waits for the analysis, because options.analyse may still change the record and
  // because a failed analysis must leave nothing written.
  WritePictureHeader(enable, copy);
  MacroblockCodingOptions coding;
  // The coefficient form follows the same flag that the analysis was given for its transform; the
  // two must agree.
  coding.form = packed ? CoefficientForm::kPacked : CoefficientForm::kPlain;
  coding.keepBPictures = options.rebuildB;
  coding.rebuild = options.rebuild;
  int coded;
  if (kind == Kind::kI) {
    coded = EncodeMacroblocksI(format, copy, b, enable, q, target, coding);
  } else if (kind == Kind::kP) {
    coded = EncodeMacroblocksP(format, copy, b, enable, q, target, coding);
  } else {
    coded = EncodeMacroblocksB(format, copy, b, enable, q, target, coding);
  }
  const int64_t end = writer.BitstreamBytes();
  // Takes back all bytes since start, header included, so that a failed picture leaves no partial
  // data in the stream.
  if (coded < 0 || writer.Overflowed()) {
    writer.Truncate(static_cast<uint32_t>(end - start));
    return 0;
  }
  // Comes last because it overwrites the source buffer; a picture that failed above has not been
  // rebuilt.
  if (kind == Kind::kB ? options.rebuildB : options.rebuild) {
    ReconstructPicture(copy, *source, forward, backward, b);
  }
  return static_cast<int>(end - start);
}

}  // namespace

int InitVideoEncoder() {
  SelectKernels();
  if (g_encoderUsers > 0) {
    ++g_encoderUsers;
    // Each user takes its own hold on the squares table, since ExitVideoEncoder releases one per
    // user.
    AcquireSquaresTable();
    return 1;
  }
  if (!AcquireSquaresTable()) return FailWith(kErrorAllocation, 0);
  BuildClipTable();
  if (!InitVlcEncodeTables()) {
    // Gives back the hold taken above, as this caller is not counted and will not be balanced by
    // an exit.
    ReleaseSquaresTable();
    return FailWith(kErrorAllocation, 0);
  }
  ++g_encoderUsers;
  return 1;
}

int ExitVideoEncoder() {
  // A surplus call succeeds without releasing anything.
  if (g_encoderUsers <= 0) return 1;
  ReleaseSquaresTable();
  if (--g_encoderUsers == 0) FreeVlcEncodeTables();
  return 1;
}

int EncodePictureI(CPictureBuffer* source, const VideoFormatRecord& format,
                   const PictureCodingRecord& record, const void* enable, int q, int32_t target,
                   EncoderWorkBuffers* buffers, int32_t* firstFieldSize,
                   const PictureEncodeOptions& options) {
  return EncodePicture(Kind::kI, source, nullptr, nullptr, format, record, enable, q, target,
                       buffers, firstFieldSize, options);
}

int EncodePictureP(CPictureBuffer* source, const CPictureBuffer* forward,
                   const VideoFormatRecord& format, const PictureCodingRecord& record,
                   const void* enable, int q, int32_t target, EncoderWorkBuffers* buffers,
                   int32_t* firstFieldSize, const PictureEncodeOptions& options) {
  return EncodePicture(Kind::kP, source, forward, nullptr, format, record, enable, q, target,
                       buffers, firstFieldSize, options);
}

int EncodePictureB(CPictureBuffer* source, const CPictureBuffer* forward,
                   const CPictureBuffer* backward, const VideoFormatRecord& format,
                   const PictureCodingRecord& record, const void* enable, int q, int32_t target,
                   EncoderWorkBuffers* buffers, int32_t* firstFieldSize,
                   const PictureEncodeOptions& options) {
  return EncodePicture(Kind::kB, source, forward, backward, format, record, enable, q, target,
                       buffers, firstFieldSize, options);
}
