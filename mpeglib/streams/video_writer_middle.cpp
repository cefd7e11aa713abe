// The copied middle of a range: coded pictures read from the source in
// coding order, their picture headers patched (temporal_reference,
// vbv_delay), sequence and GOP headers written where the output needs them,
// and an output index record for each.
#include <cstring>

#include "mpeglib/access/decoding_buffer.h"
#include "mpeglib/access/format_api.h"
#include "mpeglib/access/index_api.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/pump_messages.h"
#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/access/stream_index.h"
#include "mpeglib/codec/decoder/picture_decode.h"
#include "mpeglib/streams/video_writer.h"
#include "mpeglib/streams/video_writer_segments.h"

namespace {

// Larger than the reading buffers of the display: one sequential pass.
constexpr uint32_t kSourceWindow = 1u << 18;
constexpr uint32_t kTemporalReferenceModulo = 1024;
constexpr uint32_t kPictureHeaderBytes = 8;

int Fail(MPEGErrorCode code) {
  LibraryLastError = code;
  return 0;
}

bool SameCodePosition(const PictIndexRecord& a, const PictIndexRecord& b) {
  return RecordPosition(a) == RecordPosition(b) && a.packetOffset == b.packetOffset;
}

// Rewrites temporal_reference and vbv_delay of the picture header at p.
bool PatchPictureHeader(uint8_t* p, uint32_t temporalReference, uint16_t vbvDelay) {
  if (p[0] != 0 || p[1] != 0 || p[2] != 1 || p[3] != kStartCodePicture) return false;
  const uint32_t tr = temporalReference % kTemporalReferenceModulo;
  p[4] = uint8_t(tr >> 2);
  p[5] = uint8_t((tr & 3) << 6 | (p[5] & 0x38) | (vbvDelay >> 13));
  p[6] = uint8_t(vbvDelay >> 5);
  p[7] = uint8_t((vbvDelay & 0x1F) << 3 | (p[7] & 7));
  return true;
}

class MiddleCopy {
 public:
  explicit MiddleCopy(RangeWrite* w)
      : w_(w),
        index_(IndexFromHandle(w->source->index)),
        reader_(w->source->descriptor, kSourceWindow) {}

  int Run();

 private:
  bool NextCoded(PictIndexRecord* next);
  int NewSequenceHeader(const PictIndexRecord& at, bool* written);
  int GopHeaderBefore(const PictIndexRecord& current, bool haveNext, const PictIndexRecord& next,
                      bool seqWritten);
  int CopyPicture(const PictIndexRecord& r);

  RangeWrite* w_;
  CStreamIndex* index_;
  DecodingBuffer reader_;
  bool firstGop_ = true;
};

// The next coded picture after the index's current record that is displayed
// at or after the middle's start.
bool MiddleCopy::NextCoded(PictIndexRecord* next) {
  for (;;) {
    const uint8_t* p = index_->GetNextIndex();
    if (!p) return false;
    *next = *reinterpret_cast<const PictIndexRecord*>(p);
    if (int32_t(next->pictureNumber) >= w_->plan.middleStart) return true;
  }
}

// A sequence header of the source in force from picture `at` on: the output
// takes it (with its own VBV size) and writes it when the mode asks for one
// before every GOP or the format changed.
int MiddleCopy::NewSequenceHeader(const PictIndexRecord& at, bool* written) {
  *written = false;
  if (IsSeqHeaderEntryOfPicture(w_->source->index, w_->seqEntry, &at)) return 1;
  VideoFormatRecord h = w_->source->format;
  const int32_t entry = FindSeqHeaderEntry(w_->source->descriptor, w_->source->index, &h, &at);
  if (entry < 0) return 1;
  w_->seqEntry = entry;
  w_->source->format = h;
  VideoOutputBlock* out = w_->output;
  const int same = MPEG2VFormatCompatible(&h, &out->format);
  if (out->sequenceHeaderMode != 1 && same == 2) return 1;
  h.vbvBufferSizeValue = out->format.vbvBufferSizeValue;
  h.vbvBufferSizeExtension = out->format.vbvBufferSizeExtension;
  out->format = h;
  if (!WriteOutputSequenceHeader(out)) return Fail(kErrorFileWrite);
  *written = true;
  return 1;
}

int MiddleCopy::GopHeaderBefore(const PictIndexRecord& current, bool haveNext,
                                const PictIndexRecord& next, bool seqWritten) {
  const int32_t n = int32_t(current.pictureNumber);
  if (current.pictureType != kPictureI || (!firstGop_ && n - w_->gopStart < w_->gopDistance))
    return 1;
  // Leading B pictures displayed before this I picture open its GOP.
  w_->gopStart = n;
  if (haveNext && next.pictureType == kPictureB && int32_t(next.pictureNumber) < n &&
      (!w_->plan.HasHead() || int32_t(next.pictureNumber) >= w_->plan.headStart))
    w_->gopStart = int32_t(next.pictureNumber);
  VideoOutputBlock* out = w_->output;
  if (out->sequenceHeaderMode == 1 && !seqWritten && !WriteOutputSequenceHeader(out))
    return Fail(kErrorFileWrite);
  if (!WriteOutputGopHeader(out, w_->OutputNumber(w_->gopStart),
                            PictureRateTable[w_->source->format.frameRateCode & 15],
                            w_->gopStart == n))
    return Fail(kErrorFileWrite);
  firstGop_ = false;
  return 1;
}

int MiddleCopy::CopyPicture(const PictIndexRecord& r) {
  VideoOutputBlock* out = w_->output;
  CBitWriter* writer = OutputWriterOf(*out);
  // A picture larger than the area makes it grow, up to the decoder's limit.
  if (r.size > kMaxCodedPictureBytes) return Fail(kErrorFormatUnreadable);
  if (!writer || !EnsureOutputWriterRoom(writer, r.size)) return Fail(kErrorAllocation);
  const int32_t n = int32_t(r.pictureNumber);
  uint8_t* area = FlushOutputWriter(writer);
  if (r.size < kPictureHeaderBytes || !reader_.CopyStreamData(RecordCodePosition(r), r.size, area))
    return Fail(kErrorFileRead);
  const bool measured = out->picturesWritten == 0 && !w_->plan.HasHead() &&
                        n == w_->plan.middleStart && r.pictureType == kPictureI;
  const uint16_t vbvDelay = OutputVbvDelay(*out, w_->source->format.vbvBufferSizeValue, measured);
  const uint32_t tr = uint32_t(n - w_->gopStart);
  if (!PatchPictureHeader(area, tr, vbvDelay)) return Fail(kErrorPictureDecode);
  const uint32_t second = r.secondFieldOffset;
  if (second > 0 && second + kPictureHeaderBytes <= r.size)
    PatchPictureHeader(area + second, tr, vbvDelay);
  if (!SaveOutputPicture(out, w_->OutputNumber(n), out->bytesWritten, r.size, second,
                         r.pictureType))
    return 0;
  const int ok = WriteVideoOutputData(out, r.size, area);
  RestartOutputWriter(writer);
  return ok ? 1 : Fail(kErrorFileWrite);
}

int MiddleCopy::Run() {
  const RangePlan& plan = w_->plan;
  const int32_t c0 = NextAnchorOf(w_->sourceHandle, w_->count, plan.middleStart);
  int32_t cn = plan.middleEnd;
  PictIndexRecord current, last;
  if (c0 < 0 || !LastInCodingOrder(w_->sourceHandle, w_->count, &cn) ||
      !SourcePicture(index_, w_->count, cn, &last) ||
      !SourcePicture(index_, w_->count, c0, &current) || current.pictureType == kPictureB ||
      !reader_.IsFilled())
    return 0;
  int32_t done = plan.HasHead() ? plan.middleStart - plan.headStart : 0;
  bool seqWritten = false;
  if (plan.HasHead() && !NewSequenceHeader(current, &seqWritten)) return 0;
  if (current.pictureType == kPictureI) {
    if (plan.HasHead()) {
      w_->gopStart = c0;
      VideoOutputBlock* out = w_->output;
      if (out->sequenceHeaderMode == 1 && !seqWritten && !WriteOutputSequenceHeader(out))
        return Fail(kErrorFileWrite);
      if (!WriteOutputGopHeader(out, w_->OutputNumber(c0),
                                PictureRateTable[w_->source->format.frameRateCode & 15], true))
        return Fail(kErrorFileWrite);
    }
    firstGop_ = false;
  }
  // The index's walk starts at C0's record.
  if (!SourcePicture(index_, w_->count, c0, &current)) return 0;
  const bool onePicture = plan.middleEnd == plan.middleStart;
  bool isLast = onePicture || SameCodePosition(current, last);
  for (;;) {
    PumpMessages();
    PictIndexRecord next{};
    const bool haveNext = !isLast && NextCoded(&next);
    seqWritten = false;
    if (current.pictureNumber != uint32_t(c0) && !NewSequenceHeader(current, &seqWritten)) return 0;
    if (!GopHeaderBefore(current, haveNext, next, seqWritten) || !CopyPicture(current)) return 0;
    if (isLast || !haveNext) break;
    current = next;
    ++done;
    if (w_->progress->Report(done, &w_->abort)) return 1;
    isLast = SameCodePosition(current, last) ||
             CodePositionLess(RecordCodePosition(last), RecordCodePosition(current));
  }
  // A walk that ended elsewhere than at CN moves the tail with it.
  const int32_t shift = int32_t(current.pictureNumber) - cn;
  if (!onePicture && shift != 0 && w_->plan.HasTail()) {
    w_->plan.tailStart += shift;
    w_->plan.tailEnd += shift;
  }
  return 1;
}

}  // namespace

int CopyMiddle(RangeWrite* w) { return MiddleCopy(w).Run(); }
