#include "mpeglib/streams/reencode/reencode_cut.h"

#include <cstring>
#include <optional>

#include "mpeglib/access/index/stream_index.h"
#include "mpeglib/base/block_lock.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/base/pump_messages.h"
#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/codec/decoder/decoder_context.h"
#include "mpeglib/codec/decoder/picture_decode.h"
#include "mpeglib/codec/encoder/video_encoder.h"
#include "mpeglib/streams/reencode/reencode_coding.h"

namespace {

constexpr uint8_t kFCodeOfReencodedPictures = 5;
constexpr uint8_t kIntraDcPrecisionBits = 8;

// Offsets in the format record's copy of the last picture coding extension.
enum LastExtension {
  kLastPictureStructure = 1,
  kLastTopFieldFirst = 2,
  kLastRepeatFirstField = 8,
};

// A cut segment at work: the locked source, output and decoder context, the
// picture coding record, and the pictures it holds aside.
class CutSegment {
 public:
  CutSegment(HGLOBAL source, HGLOBAL output, Progress* progress, uint32_t* abort)
      : m_sourceHandle(source),
        m_source(source),
        m_output(output),
        m_progress(progress),
        m_abort(abort) {}
  ~CutSegment() {
    if (m_context != nullptr) GlobalUnlock(m_contextHandle);
  }

  // Locks what the segment works on; 0 with the code.
  int Open() {
    if (!m_source || !m_output) return FailWith(kErrorInvalid);
    m_contextHandle = m_source->decoderContext;
    m_context =
        m_contextHandle ? static_cast<VideoDecoderContext*>(GlobalLock(m_contextHandle)) : nullptr;
    if (m_context == nullptr) return FailWith(kErrorInvalid);
    m_writer = OutputWriterOf(*m_output.get());
    if (m_writer == nullptr) return FailWith(kErrorInvalid);
    m_held.emplace(m_source->format.horizontalSize, m_source->format.verticalSize);
    DecideVbvRule(m_output.get(), *m_source.get());
    InitPictureCodingRecord(&m_record, m_output->format.mpeg2);
    return 1;
  }

  // Brings picture n into the decoder's current buffer; 0 with the decoder's
  // code (kErrorPictureDecode, or kErrorChromaFormat for a chroma format it cannot decode).
  int Decode(int32_t n) {
    CStreamIndex* index = SourceIndex();
    uint32_t r;
    if (n < 0 || !index || !index->GetIndexPosition(uint32_t(n), &r))
      return FailWith(kErrorPictureDecode);
    if (!DecodePicture(m_sourceHandle, m_context, &m_source->format, m_source->pictureCount, r))
      return 0;
    PumpMessages();
    return 1;
  }
  // A copy of the decoded picture the encoder can take; null with kErrorAllocation.
  CPictureBuffer* HoldCurrent() { return HoldPicture(*m_context->current); }
  CPictureBuffer* HoldPicture(const CPictureBuffer& picture) {
    CPictureBuffer* held = m_held->Hold(picture);
    if (held == nullptr) FailWith(kErrorAllocation);
    return held;
  }
  // The decoder's buffer holding anchor n, or null.
  const CPictureBuffer* HeldByDecoder(int32_t n) const {
    for (int slot : {kSlotSecond, kSlotFirst, kSlotCurrent}) {
      const CPictureBuffer* b = ContextSlotBuffer(m_context, slot);
      if (b != nullptr && b->pictureNumber == n) return b;
    }
    return nullptr;
  }
  uint8_t MeanQuantiser() const { return m_context->meanQuantiser[kSlotCurrent]; }
  // The decoded picture copied into the segment's scratch buffer; null with kErrorAllocation.
  CPictureBuffer* CurrentInScratch() {
    if (m_scratch == nullptr && (m_scratch = m_held->Make()) == nullptr) FailWith(kErrorAllocation);
    if (m_scratch != nullptr) CopyPictureSamples(*m_context->current, m_scratch);
    return m_scratch;
  }
  // Coding type of picture n in the source, 0 when it cannot be looked up.
  uint32_t SourceType(int32_t n) const {
    CStreamIndex* index = SourceIndex();
    PictIndexRecord record{};
    if (n < 0 || !index || !index->GetPictureRecord(uint32_t(n), &record)) return 0;
    return record.pictureType;
  }

  // Codes picture as `type` predicted from forward/backward, writes it and its
  // index record (output number `number`); 0 with the code.
  int Encode(uint32_t type, CPictureBuffer* picture, const CPictureBuffer* forward,
             const CPictureBuffer* backward, uint32_t temporalReference, uint16_t vbvDelay,
             uint32_t number, uint8_t meanQuantiser) {
    m_record.temporalReference = temporalReference;
    m_record.vbvDelay = vbvDelay;
    TakePictureCodingExtension(&m_record, m_source->format);
    if (m_source->format.chromaFormat == 1) m_record.chroma420Type = m_record.progressiveFrame;
    const VideoFormatRecord format = EncodingFormat();
    const int q = CutQuantiser(meanQuantiser, type);
    const uint64_t start = m_output->bytesWritten + uint64_t(OutputWriterBytes(m_writer));
    int32_t firstField = 0;
    int coded = 0;
    if (type == kPictureI) {
      coded = EncodePictureI(picture, format, m_record, m_writer, q, 0, nullptr, &firstField);
    } else if (type == kPictureP) {
      coded =
          EncodePictureP(picture, forward, format, m_record, m_writer, q, 0, nullptr, &firstField);
    } else {
      coded = EncodePictureB(picture, forward, backward, format, m_record, m_writer, q, 0, nullptr,
                             &firstField);
    }
    if (coded <= 0) return FailWith(kErrorFileWrite);
    PumpMessages();
    const uint64_t size = m_output->bytesWritten + uint64_t(OutputWriterBytes(m_writer)) - start;
    if (!EmitOutput(m_output.get())) return FailWith(kErrorFileWrite);
    return SaveOutputPicture(m_output.get(), number, start, uint32_t(size), uint32_t(firstField),
                             type);
  }

  // Progress after a picture; true when the receiver cancelled.
  bool Cancelled(int32_t done) {
    if (m_progress == nullptr || !m_progress->Step(done)) return false;
    if (m_abort) *m_abort = 1;
    return true;
  }

  VideoStreamBlock& source() { return *m_source.get(); }
  VideoOutputBlock& output() { return *m_output.get(); }

 private:
  CStreamIndex* SourceIndex() const { return CStreamIndex::FromHandle(m_source->index); }
  // The source's coding parameters with the quantiser matrices of the
  // sequence header in force in the output.
  VideoFormatRecord EncodingFormat() const {
    VideoFormatRecord f = m_source->format;
    const VideoFormatRecord& o = m_output->format;
    f.loadIntraQuantiserMatrix = o.loadIntraQuantiserMatrix;
    f.loadNonIntraQuantiserMatrix = o.loadNonIntraQuantiserMatrix;
    std::memcpy(f.intraQuantiserMatrix, o.intraQuantiserMatrix, sizeof f.intraQuantiserMatrix);
    std::memcpy(f.nonIntraQuantiserMatrix, o.nonIntraQuantiserMatrix,
                sizeof f.nonIntraQuantiserMatrix);
    return f;
  }

  HGLOBAL m_sourceHandle;
  BlockLock<VideoStreamBlock> m_source;
  BlockLock<VideoOutputBlock> m_output;
  Progress* m_progress;
  uint32_t* m_abort;
  HGLOBAL m_contextHandle = 0;
  VideoDecoderContext* m_context = nullptr;
  CBitWriter* m_writer = nullptr;
  PictureCodingRecord m_record{};
  std::optional<HeldPictures> m_held;
  CPictureBuffer* m_scratch = nullptr;
};

}  // namespace

int ReencodeHead(HGLOBAL source, HGLOBAL output, RangePlan* plan, Progress* progress,
                 uint32_t* abort) {
  if (plan == nullptr || !plan->HasHead() || plan->headEnd < plan->headStart)
    return FailWith(kErrorInvalid);
  CutSegment s(source, output, progress, abort);
  if (!s.Open()) return 0;
  const int32_t f = plan->headStart, e = plan->headEnd;
  const uint32_t base = s.output().picturesWritten;
  // Between two anchors nothing needs a P and B structure: only F is coded
  // again (as I) and the copy goes on behind it.
  const bool shrink = e > f && s.SourceType(f) != kPictureB && s.SourceType(e) != kPictureB;
  if (!s.Decode(f)) return 0;
  const uint8_t meanF = s.MeanQuantiser();
  CPictureBuffer* first = s.HoldCurrent();
  if (first == nullptr) return 0;
  const uint16_t measured = OutputVbvDelay(s.output(), s.source().format.vbvBufferSizeValue, true);
  if (!s.Encode(kPictureI, first, nullptr, nullptr, 0, measured, base, meanF)) return 0;
  if (shrink) {
    plan->headEnd = f;
    plan->middleStart = f + 1;
  }
  if (s.Cancelled(1) || plan->headEnd == f) return 1;

  const uint16_t zero = OutputVbvDelay(s.output(), 0, false);
  if (!s.Decode(e)) return 0;
  CPictureBuffer* end = s.HoldCurrent();
  if (end == nullptr) return 0;
  if (!s.Encode(kPictureP, end, first, nullptr, uint32_t(e - f), zero, base + uint32_t(e - f),
                s.MeanQuantiser()))
    return 0;
  if (s.Cancelled(2)) return 1;
  for (int32_t k = f + 1; k < e; ++k) {
    if (!s.Decode(k)) return 0;
    const uint8_t mean = s.MeanQuantiser();
    CPictureBuffer* picture = s.CurrentInScratch();
    if (picture == nullptr) return 0;
    if (!s.Encode(kPictureB, picture, first, end, uint32_t(k - f), zero, base + uint32_t(k - f),
                  mean))
      return 0;
    if (s.Cancelled(k - f + 2)) return 1;
  }
  return 1;
}

int ReencodeTail(HGLOBAL source, HGLOBAL output, const RangePlan& plan, int32_t gopStart,
                 Progress* progress, uint32_t* abort) {
  if (!plan.HasTail() || plan.tailEnd < plan.tailStart || plan.FirstPicture() < 0)
    return FailWith(kErrorInvalid);
  CutSegment s(source, output, progress, abort);
  if (!s.Open()) return 0;
  const int32_t t = plan.tailStart, l = plan.tailEnd, p0 = plan.FirstPicture();
  const uint32_t base = s.output().picturesWritten - uint32_t(p0);
  const uint16_t zero = OutputVbvDelay(s.output(), 0, false);
  if (!s.Decode(l)) return 0;
  // The last copied anchor, as the decoder rebuilt it for L.
  const CPictureBuffer* decoded = s.HeldByDecoder(t - 1);
  if (decoded == nullptr) return FailWith(kErrorPictureDecode);
  const uint8_t meanL = s.MeanQuantiser();
  CPictureBuffer* end = s.HoldCurrent();
  CPictureBuffer* anchor = end != nullptr ? s.HoldPicture(*decoded) : nullptr;
  if (anchor == nullptr) return 0;
  if (!s.Encode(kPictureP, end, anchor, nullptr, uint32_t(l - gopStart), zero, base + uint32_t(l),
                meanL))
    return 0;
  if (s.Cancelled(t - p0 + 1)) return 1;
  for (int32_t k = t; k < l; ++k) {
    if (!s.Decode(k)) return 0;
    const uint8_t mean = s.MeanQuantiser();
    CPictureBuffer* picture = s.CurrentInScratch();
    if (picture == nullptr) return 0;
    if (!s.Encode(kPictureB, picture, anchor, end, uint32_t(k - gopStart), zero, base + uint32_t(k),
                  mean))
      return 0;
    if (s.Cancelled(k - p0 + 2)) return 1;
  }
  return 1;
}

void InitPictureCodingRecord(PictureCodingRecord* record, uint32_t mpeg2) {
  *record = PictureCodingRecord{};
  record->pictureCodingType = kPictureI;
  record->mpeg2 = mpeg2;
  std::memset(record->fCode, kFCodeOfReencodedPictures, sizeof record->fCode);
  record->mpeg1Vectors =
      uint8_t((kFCodeOfReencodedPictures << 2) | (kFCodeOfReencodedPictures << 5));
  record->intraDcPrecision = kIntraDcPrecisionBits;
  record->pictureStructure = kFramePicture;
  record->framePredFrameDct = 1;
  record->progressiveFrame = 1;
}

void TakePictureCodingExtension(PictureCodingRecord* record, const VideoFormatRecord& source) {
  if (!source.mpeg2) return;
  const uint8_t* last = source.pictureCodingExtension;
  record->pictureStructure = kFramePicture;
  record->repeatFirstField = source.progressiveSequence ? last[kLastRepeatFirstField] : 0;
  record->framePredFrameDct = 1;
  record->progressiveFrame = 1;
  // The decoder keeps the extension of a frame's second field: a bottom
  // field last means the top field came first.
  switch (last[kLastPictureStructure]) {
    case kTopField:
      record->topFieldFirst = 0;
      break;
    case kBottomField:
      record->topFieldFirst = 1;
      break;
    default:
      record->topFieldFirst = last[kLastTopFieldFirst];
  }
}
