// The copied middle of a range: coded pictures read from the source in
// coding order, their picture headers patched (temporal_reference,
// vbv_delay), sequence and GOP headers written where the output needs them,
// and an output index record for each.
#include <algorithm>
#include <cstring>

#include "mpeglib/access/reading_buffer/decoding_buffer.h"
#include "mpeglib/access/format_api.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/base/pump_messages.h"
#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/access/index/stream_index.h"
#include "mpeglib/codec/decoder/picture_decode.h"
#include "mpeglib/streams/writers/video_writer.h"
#include "mpeglib/streams/writers/video_writer_segments.h"
#include "mpeglib/access/video_syntax.h"

namespace {

// Larger than the reading buffers of the display: one sequential pass.
constexpr uint32_t kSourceWindow = 1u << 18;

bool SameCodePosition(const PictIndexRecord& a, const PictIndexRecord& b) {
  return RecordPosition(a) == RecordPosition(b) && a.packetOffset == b.packetOffset;
}

// Rewrites temporal_reference (modulo 1024) and vbv_delay of the picture
// header that opens the bytes.
bool PatchPictureHeader(std::span<uint8_t> header, uint32_t temporalReference, uint16_t vbvDelay) {
  return video::PatchTemporalReference(header, temporalReference) &&
         video::PatchVbvDelay(header, vbvDelay);
}

class MiddleCopy {
 public:
  explicit MiddleCopy(RangeWrite* w)
      : m_w(w),
        m_index(CStreamIndex::FromHandle(w->source->index)),
        m_reader(w->source->descriptor, kSourceWindow) {}

  int Run();

 private:
  bool NextCoded(PictIndexRecord* next);
  int NewSequenceHeader(const PictIndexRecord& at, bool* written);
  int GopHeaderBefore(const PictIndexRecord& current, bool haveNext, const PictIndexRecord& next,
                      bool seqWritten);
  int CopyPicture(const PictIndexRecord& r);

  RangeWrite* m_w;
  CStreamIndex* m_index;
  DecodingBuffer m_reader;
  bool m_firstGop = true;
};

// The next coded picture after the index's current record that is displayed
// at or after the middle's start.
bool MiddleCopy::NextCoded(PictIndexRecord* next) {
  for (;;) {
    const uint8_t* p = m_index->GetNextIndex();
    if (!p) return false;
    *next = *reinterpret_cast<const PictIndexRecord*>(p);
    if (int32_t(next->pictureNumber) >= m_w->plan.middleStart) return true;
  }
}

// A sequence header of the source in force from picture `at` on: the output
// takes it (with its own VBV size) and writes it when the mode asks for one
// before every GOP or the format changed.
int MiddleCopy::NewSequenceHeader(const PictIndexRecord& at, bool* written) {
  *written = false;
  if (IsSeqHeaderEntryOfPicture(m_w->source->index, m_w->seqEntry, &at)) return 1;
  VideoFormatRecord h = m_w->source->format;
  const int32_t entry = FindSeqHeaderEntry(m_w->source->descriptor, m_w->source->index, &h, &at);
  if (entry < 0) return 1;
  m_w->seqEntry = entry;
  m_w->source->format = h;
  VideoOutputBlock* out = m_w->output;
  const int same = MPEG2VFormatCompatible(&h, &out->format);
  // MPEG-1 puts a GOP header behind every sequence header, and a GOP opens
  // with an I picture: an unchanged header before another picture is left out.
  const bool gopCannotFollow = !out->format.mpeg2 && at.pictureType != kPictureI;
  if (same == 2 && (out->sequenceHeaderMode != 1 || gopCannotFollow)) return 1;
  h.vbvBufferSizeValue = out->format.vbvBufferSizeValue;
  h.vbvBufferSizeExtension = out->format.vbvBufferSizeExtension;
  out->format = h;
  if (!WriteOutputSequenceHeader(out)) return FailWith(kErrorFileWrite);
  *written = true;
  return 1;
}

int MiddleCopy::GopHeaderBefore(const PictIndexRecord& current, bool haveNext,
                                const PictIndexRecord& next, bool seqWritten) {
  const int32_t n = int32_t(current.pictureNumber);
  VideoOutputBlock* out = m_w->output;
  const bool afterSequenceHeader = seqWritten && !out->format.mpeg2;
  if (current.pictureType != kPictureI ||
      (!m_firstGop && !afterSequenceHeader && n - m_w->gopStart < m_w->gopDistance))
    return 1;
  // Leading B pictures displayed before this I picture open its GOP.
  m_w->gopStart = n;
  if (haveNext && next.pictureType == kPictureB && int32_t(next.pictureNumber) < n &&
      (!m_w->plan.HasHead() || int32_t(next.pictureNumber) >= m_w->plan.headStart))
    m_w->gopStart = int32_t(next.pictureNumber);
  if (out->sequenceHeaderMode == 1 && !seqWritten && !WriteOutputSequenceHeader(out))
    return FailWith(kErrorFileWrite);
  if (!WriteOutputGopHeader(out, m_w->OutputNumber(m_w->gopStart),
                            video::StoredPictureRate(m_w->source->format.frameRateCode),
                            m_w->gopStart == n))
    return FailWith(kErrorFileWrite);
  m_firstGop = false;
  return 1;
}

int MiddleCopy::CopyPicture(const PictIndexRecord& r) {
  VideoOutputBlock* out = m_w->output;
  CBitWriter* writer = OutputWriterOf(*out);
  // A picture larger than the area makes it grow, up to the decoder's limit.
  if (r.size > kMaxCodedPictureBytes) return FailWith(kErrorFormatUnreadable);
  if (!writer || !EnsureOutputWriterRoom(writer, r.size)) return FailWith(kErrorAllocation);
  const int32_t n = int32_t(r.pictureNumber);
  uint8_t* area = FlushOutputWriter(writer);
  if (r.size < video::kPictureHeaderMinSize ||
      !m_reader.CopyStreamData(RecordCodePosition(r), r.size, area))
    return FailWith(kErrorFileRead);
  const bool measured = out->picturesWritten == 0 && !m_w->plan.HasHead() &&
                        n == m_w->plan.middleStart && r.pictureType == kPictureI;
  const uint16_t vbvDelay = OutputVbvDelay(*out, m_w->source->format.vbvBufferSizeValue, measured);
  const uint32_t tr = uint32_t(n - m_w->gopStart);
  const std::span<uint8_t> picture(area, r.size);
  if (!PatchPictureHeader(picture, tr, vbvDelay)) return FailWith(kErrorPictureDecode);
  const uint32_t second = r.secondFieldOffset;
  if (second > 0 && second + video::kPictureHeaderMinSize <= r.size)
    PatchPictureHeader(picture.subspan(second), tr, vbvDelay);
  if (!SaveOutputPicture(out, m_w->OutputNumber(n), out->bytesWritten, r.size, second,
                         r.pictureType))
    return 0;
  const int ok = WriteVideoOutputData(out, r.size, area);
  RestartOutputWriter(writer);
  return ok ? 1 : FailWith(kErrorFileWrite);
}

int MiddleCopy::Run() {
  const RangePlan& plan = m_w->plan;
  const int32_t c0 = NextAnchorOf(m_w->sourceHandle, m_w->count, plan.middleStart);
  int32_t cn = plan.middleEnd;
  PictIndexRecord current, last;
  if (c0 < 0 || !LastInCodingOrder(m_w->sourceHandle, m_w->count, &cn) ||
      !SourcePicture(m_index, m_w->count, cn, &last) ||
      !SourcePicture(m_index, m_w->count, c0, &current) || current.pictureType == kPictureB ||
      !m_reader.IsFilled())
    return 0;
  int32_t done = plan.HasHead() ? plan.middleStart - plan.headStart : 0;
  bool seqWritten = false;
  if (plan.HasHead() && !NewSequenceHeader(current, &seqWritten)) return 0;
  if (current.pictureType == kPictureI) {
    if (plan.HasHead()) {
      // Copied B pictures displayed before C0 open its GOP.
      m_w->gopStart = std::min(c0, plan.middleStart);
      VideoOutputBlock* out = m_w->output;
      if (out->sequenceHeaderMode == 1 && !seqWritten && !WriteOutputSequenceHeader(out))
        return FailWith(kErrorFileWrite);
      if (!WriteOutputGopHeader(out, m_w->OutputNumber(m_w->gopStart),
                                video::StoredPictureRate(m_w->source->format.frameRateCode),
                                m_w->gopStart == c0))
        return FailWith(kErrorFileWrite);
    }
    m_firstGop = false;
  }
  // The index's walk starts at C0's record.
  if (!SourcePicture(m_index, m_w->count, c0, &current)) return 0;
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
    if (m_w->progress->Step(done)) {
      m_w->abort = 1;
      return 1;
    }
    isLast = SameCodePosition(current, last) ||
             CodePositionLess(RecordCodePosition(last), RecordCodePosition(current));
  }
  // A walk that ended elsewhere than at CN moves the tail with it.
  const int32_t shift = int32_t(current.pictureNumber) - cn;
  if (!onePicture && shift != 0 && m_w->plan.HasTail()) {
    m_w->plan.tailStart += shift;
    m_w->plan.tailEnd += shift;
  }
  return 1;
}

}  // namespace

int CopyMiddle(RangeWrite* w) { return MiddleCopy(w).Run(); }
