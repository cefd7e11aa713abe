#include "apps/encoder/video_front_end.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/video_format.h"
#include "mpeglib/access/video_syntax.h"
#include "mpeglib/codec/dsp/front_end_kernels.h"
#include "mpeglib/codec/encoder/bit_writer.h"
#include "mpeglib/codec/encoder/header_writers.h"
#include "mpeglib/codec/encoder/video_encoder.h"

namespace {

// Pictures per second of a frame_rate_code as the headers give it.
double ExactRate(int code) { return video::ExactPictureRate((uint32_t)code).Value(); }

// Within MPEG-1's constrained parameters (ISO/IEC 11172-2 2.4.3.2).
bool Constrained(int width, int height, double rate, uint32_t bitRateValue) {
  // Partial macroblocks count as whole ones. 352 x 288 gives 22 * 18 = 396, which at 25 pictures a
  // second meets the 9900 limit exactly; at 30 a second 330 macroblocks are the most that pass.
  const int macroblocks = ((width + 15) / 16) * ((height + 15) / 16);
  return width <= 768 && height <= 576 && macroblocks <= 396 && macroblocks * rate <= 9900 &&
         rate <= 30 && bitRateValue <= 4640;
}

// The f_code that reaches range pixels.
int FCodeOf(int range) {
  // Code c reaches 4 << c pixels: a range of 16 gives 2, 17 gives 3, and ranges past 1024 stay at
  // 8. A range of 0 or less gives 0.
  if (range <= 0) return 0;
  int code = 1;
  while (code < 8 && range > (4 << code)) ++code;
  return code;
}

// Kinds index the GOP table and the fixed quantisers, while the rate control has its own type; a
// value that is neither intra nor predicted counts as B.
PictureType BudgetType(int kind) {
  return kind == CVideoEncoder::kIntra       ? PictureType::kI
         : kind == CVideoEncoder::kPredicted ? PictureType::kP
                                             : PictureType::kB;
}

}  // namespace

// A bitmap larger than the picture is cropped to its top left corner, a smaller one is refused.
// Rows are taken in pairs because each chroma row covers two luma rows, so the picture height must
// be even; Create's multiples of 16 ensure that.
BOOL ConvertDibToYuv(const BITMAPINFOHEADER& bitmap, const void* bits, CPictureBuffer& picture) {
  if (bitmap.biBitCount != 24 || bits == nullptr || picture.y == nullptr) return FALSE;
  const int w = bitmap.biWidth, h = std::abs(bitmap.biHeight);
  const int pw = (int)picture.width, ph = (int)picture.height;
  if (w < pw || h < ph) return FALSE;
  // Rows are padded to 4 bytes: a width of 5 has 15 bytes of samples and a stride of 16.
  const size_t stride = ((size_t)w * 3 + 3) & ~(size_t)3;
  const bool bottomUp = bitmap.biHeight > 0;
  // Row 0 is the top line of the image, which a bottom-up bitmap stores last.
  auto row = [&](int r) {
    return static_cast<const uint8_t*>(bits) + (bottomUp ? h - 1 - r : r) * stride;
  };
  const FrontEndKernels& kernels = FrontEndKernelsOf(ActiveKernelSet());
  for (int y = 0; y < ph; y += 2)
    kernels.bgrRowPairToYuv(row(y), row(y + 1), pw, picture.y + y * pw, picture.y + (y + 1) * pw,
                            picture.cb + (y / 2) * (pw / 2), picture.cr + (y / 2) * (pw / 2));
  return TRUE;
}

void RemoveSpikes(uint8_t* line, int count, int stride) {
  if (count < 3) return;
  // Both means come from the samples before the pass, so a changed sample cannot influence the
  // next one. For 10, 10, 14, 10 the sample 14 is held against 10 on its left and (14 + 10) / 2 =
  // 12 on its right. The two end samples stay as they are.
  std::vector<uint8_t> before((size_t)count);
  for (int j = 0; j < count; ++j) before[j] = line[j * stride];
  // P[j-1] of sample j is the first sample itself for j = 1.
  for (int j = 1; j < count - 1; ++j) {
    const int a = j == 1 ? before[0] : (before[j - 2] + before[j - 1]) >> 1;
    line[j * stride] = LevelledSample(before[j], a, (before[j] + before[j + 1]) >> 1);
  }
}

// One vertical pass over a plane, all columns at once: row j from rows j - 2
// to j + 1 as they were before the pass.
static void RemoveSpikesDown(const FrontEndKernels& kernels, uint8_t* plane, int width,
                             int height) {
  if (height < 3) return;
  // The buffer is kept between calls to spare an allocation per plane and pass. The row pointers
  // are taken after the resize, which may move it.
  thread_local std::vector<uint8_t> saved;
  saved.resize((size_t)width * 3);
  uint8_t* rows[3] = {saved.data(), saved.data() + width, saved.data() + 2 * width};
  std::memcpy(rows[1], plane, (size_t)width);  // row j - 1 before the pass
  for (int j = 1; j < height - 1; ++j) {
    uint8_t* row = plane + (size_t)j * width;
    // Row 1 has no row two above it, so row 0 is passed twice and its mean is row 0 itself. The
    // kernel must leave the unfiltered current row in rows[2], as the swaps below rely on it.
    kernels.levelDown(j == 1 ? rows[1] : rows[0], rows[1], row, row + width, rows[2], width);
    // After both swaps rows[0] and rows[1] hold the unfiltered rows j - 1 and j, which are j - 2
    // and j - 1 of the next round, and rows[2] is free again.
    std::swap(rows[0], rows[1]);
    std::swap(rows[1], rows[2]);
  }
}

static void FilterPlane(uint8_t* plane, int width, int height, bool byField) {
  // Seen as half as many rows of double width, each row holds one line of either field, so the row
  // above or below a sample belongs to the same field.
  if (byField) width *= 2, height /= 2;
  const FrontEndKernels& kernels = FrontEndKernelsOf(ActiveKernelSet());
  for (int r = 0; r < height; ++r) kernels.levelRow(plane + (size_t)r * width, width);
  for (int pass = 0; pass < 2; ++pass) RemoveSpikesDown(kernels, plane, width, height);
}

void PrefilterPicture(CPictureBuffer& picture) {
  if (picture.format != kPictureFormat420 || picture.y == nullptr) return;
  const int w = (int)picture.width, h = (int)picture.height;
  // The luma height decides for all three planes: at 480 luma rows the chroma planes have 240 rows
  // but are still filtered by field.
  const bool byField = h >= 480;
  FilterPlane(picture.y, w, h, byField);
  FilterPlane(picture.cb, w / 2, h / 2, byField);
  FilterPlane(picture.cr, w / 2, h / 2, byField);
}

// ---- the encoder ---------------------------------------------------------------

std::unique_ptr<CVideoEncoder> CVideoEncoder::Create(int width, int height, int frameRateCode,
                                                     int32_t rate, bool mpeg2,
                                                     bool repeatSequenceHeaders) {
  // The core works on whole macroblocks, so the caller must pad or crop to multiples of 16
  // beforehand.
  if (width <= 0 || height <= 0 || width % 16 || height % 16) return nullptr;
  if (!InitVideoEncoder()) return nullptr;
  std::unique_ptr<CVideoEncoder> encoder(new CVideoEncoder);
  encoder->m_repeatHeaders = repeatSequenceHeaders;
  // If Init fails, the encoder's destructor runs here and undoes InitVideoEncoder, so the two
  // calls stay paired.
  if (!encoder->Init(width, height, frameRateCode, rate, mpeg2)) return nullptr;
  return encoder;
}

// Init can fail before the work buffers exist, hence the flag.
CVideoEncoder::~CVideoEncoder() {
  if (m_haveBuffers) FreeEncoderWorkBuffers(&m_buffers);
  ExitVideoEncoder();
}

BOOL CVideoEncoder::Init(int width, int height, int frameRateCode, int32_t rate, bool mpeg2) {
  m_rate = ExactRate(frameRateCode);
  VideoFormatRecord& f = m_format;
  f.horizontalSize = (uint32_t)width;
  f.verticalSize = (uint32_t)height;
  f.aspectRatioInformation = 2;
  f.frameRateCode = (uint8_t)frameRateCode;
  // The header counts in units of 400 bit/s, rounded up: 1150000 gives 2875 and 1150001 gives
  // 2876.
  f.bitRateValue = rate > 0 ? (uint32_t)(((int64_t)rate + 399) / 400) : kVariableBitRate;
  // vbv_buffer_size and level by the class of the luma sample rate.
  const double luma = m_rate * width * height;
  int level = 8;
  // 352 x 288 at 25 pictures a second is 2534400 samples a second and falls in this class; 720 x
  // 576 at 25 is 10368000 and falls in the next.
  if (luma < 3041281) {
    f.vbvBufferSizeValue = mpeg2                                                ? 29
                           : Constrained(width, height, m_rate, f.bitRateValue) ? 20
                                                                                : 23;
  } else if (luma < 12441601) {
    f.vbvBufferSizeValue = 112;
  } else if (luma < 99532801) {
    f.vbvBufferSizeValue = 448, level = 6;
  } else {
    f.vbvBufferSizeValue = 597, level = 4;
  }
  f.mpeg2 = mpeg2 ? 1 : 0;
  f.profileAndLevelIndication = (uint8_t)(0x40 | level);
  f.progressiveSequence = 1;
  f.chromaFormat = 1;

  PictureCodingRecord& r = m_record;
  r.pictureCodingType = kPictureI;
  r.vbvDelay = 0xFFFF;
  r.mpeg1Vectors = 0xFC;
  r.mpeg2 = f.mpeg2;
  // MPEG-2 starts with code 2 and a search range of 16 pixels, MPEG-1 with code 7 and 512.
  // SetSearchRange replaces both codes and ranges.
  std::fill(&r.fCode[0][0], &r.fCode[0][0] + 4, mpeg2 ? 2 : 7);
  r.intraDcPrecision = 8;
  r.pictureStructure = kFramePicture;
  r.framePredFrameDct = 1;
  r.progressiveFrame = 1;
  r.chroma420Type = r.progressiveFrame;
  for (int i = 0; i < 4; ++i) m_searchRange[i] = 4 << r.fCode[i / 2][i % 2];

  if (rate > 0) {
    m_bitRate = rate;
  } else {
    // The rate is widened before it is negated, so the lowest 32-bit value does not overflow. A
    // rate of -0x060810 gives quantisers 6, 8 and 16 for I, P and B. m_bitRate stays 0, which
    // leaves the rate control off.
    const uint32_t q = (uint32_t) - (int64_t)rate;
    for (int t = 0; t < 3; ++t) {
      const int v = (int)((q >> (16 - 8 * t)) & 0xFF);
      m_fixedQ[t] = v == 0 ? 6 : std::min(v, 31);
    }
  }
  // The output area holds the largest picture the core can code.
  const size_t macroblocks = (size_t)(width / 16) * (height / 16);
  m_area.resize(std::max<size_t>(1400 * macroblocks + 4096, (size_t)width * height * 2) + 4096);
  if (!AllocateEncoderWorkBuffers((uint32_t)width, (uint32_t)height, &m_buffers)) return FALSE;
  m_haveBuffers = true;
  m_current = NewPicture();
  m_backup = NewPicture();
  m_motion = std::make_unique<CMotionLayer>(width, height);
  m_motion->SetSearchRanges(m_searchRange);
  if (!m_current || !m_backup) return FALSE;
  // This comes last because SetGop also starts the rate control, which reads the format, the
  // picture rate and the bit rate set above.
  return SetGop(13, 2);
}

// A buffer whose planes could not be allocated is reported as nullptr, so callers need to test
// only the pointer.
std::unique_ptr<CPictureBuffer> CVideoEncoder::NewPicture() const {
  auto p = std::make_unique<CPictureBuffer>(kPictureFormat420, m_format.horizontalSize,
                                            m_format.verticalSize);
  return p->y != nullptr ? std::move(p) : nullptr;
}

// Fills the table that maps a position in coding order to a kind and a display offset. N 13 and M
// 2 give the offsets 0, 3, 1, 2, 6, 4, 5, 9, 7, 8, 12, 10, 11: each P comes before the B pictures
// shown ahead of it. The last offset, N - 1, is a P picture unless all are intra, so no B picture
// needs a reference from the next GOP.
BOOL CVideoEncoder::SetGop(int n, int m) {
  n = std::clamp(n, 4, 128);
  m = std::min(m, n - 2);
  if (m < -1) return FALSE;
  m_n = n, m_m = m;
  if (m == -1) {
    for (int i = 0; i < n; ++i) m_gopKind[i] = kIntra, m_gopOffset[i] = i;
  } else {
    const int period = std::min(m + 1, n - 1);
    m_gopKind[0] = kIntra, m_gopOffset[0] = 0;
    for (int i = 1; i < n; ++i) {
      const int d = i - 1;
      if (d % period != 0)
        m_gopKind[i] = kBidirectional, m_gopOffset[i] = d;
      else
        m_gopKind[i] = kPredicted, m_gopOffset[i] = std::min(d + period, n - 1);
    }
  }
  StartRateControl();
  return TRUE;
}

// Builds the budget and, where it applies, the buffer model afresh, dropping whatever they had
// gathered from earlier pictures. With fixed quantisers neither exists, and EncodePicture tests
// the pointers.
void CVideoEncoder::StartRateControl() {
  if (m_bitRate <= 0) return;
  const int macroblocks = (int)(m_format.horizontalSize / 16 * (m_format.verticalSize / 16));
  // Mean bytes per picture, rounded: 1150000 bit/s at 25 pictures a second gives 5750.
  const int64_t mean = (int64_t)(m_bitRate / 8.0 / m_rate + 0.5);
  // All-intra GOPs are budgeted picture by picture.
  m_budget = m_m == -1 ? std::make_unique<PictureBudget>(mean, 1, 0, macroblocks, m_rate)
                       : std::make_unique<PictureBudget>(mean, m_n, m_m, macroblocks, m_rate);
  m_model.reset();
  if (CBufferModel::Applies(m_format.vbvBufferSizeValue, m_format.bitRateValue, m_rate, m_m))
    m_model =
        std::make_unique<CBufferModel>(m_format.vbvBufferSizeValue, m_format.bitRateValue, m_rate);
}

// A range of 0 or more is taken as given, -1 means 8 pixels, and anything lower keeps the present
// range. The f_codes are derived again in each case, so headers and motion search agree.
void CVideoEncoder::SetSearchRange(int forwardH, int forwardV, int backwardH, int backwardV) {
  const int wanted[4] = {forwardH, forwardV, backwardH, backwardV};
  for (int i = 0; i < 4; ++i) {
    if (wanted[i] >= 0)
      m_searchRange[i] = wanted[i];
    else if (wanted[i] == -1)
      m_searchRange[i] = 8;
    m_record.fCode[i / 2][i % 2] = (uint8_t)FCodeOf(m_searchRange[i]);
  }
  m_motion->SetSearchRanges(m_searchRange);
  if (m_format.mpeg2)
    m_record.mpeg1Vectors |= 0xFC;
  else
    m_record.mpeg1Vectors = (uint8_t)((m_record.mpeg1Vectors & 3) | (m_record.fCode[0][0] << 2) |
                                      (m_record.fCode[1][0] << 5));
}

// The two values are joined by OR, so each must already sit in its own bits. The result replaces
// the level that Init chose.
void CVideoEncoder::SetProfileLevel(int profile, int level) {
  m_format.profileAndLevelIndication = (uint8_t)(profile | level);
}

void CVideoEncoder::SetPictureStructure(int interlaced, int topFieldFirst, int structure,
                                        int repeat) {
  // MPEG-1 has no syntax for fields, so the other arguments are ignored.
  if (!m_format.mpeg2) {
    m_format.progressiveSequence = 1;
    return;
  }
  m_format.progressiveSequence = interlaced ? 0 : 1;
  m_record.pictureStructure = (uint8_t)structure;
  // Set before the branches below, which derive progressiveFrame from it for field structures.
  m_record.repeatFirstField = (uint8_t)(interlaced ? repeat : 0);
  if (structure == kFramePicture) {
    m_record.framePredFrameDct = 1, m_record.progressiveFrame = 1;
  } else {
    m_record.progressiveFrame = m_record.repeatFirstField, m_record.framePredFrameDct = 0;
  }
  // A progressive frame shown once has no first field to name.
  m_record.topFieldFirst = (uint8_t)(interlaced || m_record.repeatFirstField ? topFieldFirst : 0);
}

// Changes nothing, so it can be called to learn which bitmap to load; EncodePicture calls it again
// and gets the same answer.
int CVideoEncoder::NextPicture(int* kind) const {
  if (m_n <= 0) return -1;
  if (m_frameCount >= 1 && m_coded >= m_frameCount) return -1;
  const int k = m_coded - m_gopStart;
  const int position = k % m_n;
  int type = m_gopKind[position];
  // m_gopStart moves on only inside EncodePicture, so at a GOP boundary k has already reached N.
  // With N 13 and 13 pictures coded, position is 0 and display is 0 + 13 + 0 = 13.
  int display = m_gopStart + m_n * (k / m_n) + m_gopOffset[position];
  if (m_frameCount >= 1 && display >= m_frameCount) {
    // A P picture that would lie past the end is drawn back to the last one. With 12 pictures, N
    // 13 and M 2, position 10 asks for 12 and gets 11, and position 11 is the B picture 10, so all
    // twelve are coded.
    display = m_frameCount - 1;
    if (type == kBidirectional) type = kPredicted;
  }
  if (kind != nullptr) *kind = type;
  return display;
}

bool CVideoEncoder::SceneChange(const CPictureBuffer& picture) {
  const size_t luma = (size_t)picture.width * picture.height, chroma = luma / 4;
  const FrontEndKernels& k = FrontEndKernelsOf(ActiveKernelSet());
  const int64_t sums[3] = {(int64_t)k.sumSamples(picture.y, luma),
                           (int64_t)k.sumSamples(picture.cb, chroma),
                           (int64_t)k.sumSamples(picture.cr, chroma)};
  int means[3];
  means[0] = (int)((sums[0] + (int64_t)luma / 2) / (int64_t)luma);
  for (int c = 1; c < 3; ++c) means[c] = (int)((sums[c] + (int64_t)chroma / 2) / (int64_t)chroma);
  const bool cut = std::abs(means[0] - m_means[0]) > 15 || std::abs(means[1] - m_means[1]) > 7 ||
                   std::abs(means[2] - m_means[2]) > 7;
  std::copy(means, means + 3, m_means);
  return cut;
}

bool CVideoEncoder::Rebuilds(int kind) const { return kind != kBidirectional && m_m != -1; }

// Returns the bytes coded, or 0 when a reference is missing, which EncodePicture treats as
// failure. P pictures predict from m_future, the latest reference; B pictures use m_past and
// m_future.
int CVideoEncoder::CodeOnce(CPictureBuffer& picture, int kind, int q) {
  constexpr int32_t target = 0;  // no byte target: the core codes at q
  int32_t firstField = 0;
  PictureEncodeOptions options;
  const int display = (int)picture.pictureNumber;
  switch (kind) {
    case kIntra:
      options.rebuild = Rebuilds(kIntra);
      return EncodePictureI(&picture, m_format, m_record, &m_format, q, target, &m_buffers,
                            &firstField, options);
    case kPredicted:
      if (!m_future) return 0;
      options.analyse = [&](PictureCodingRecord& record, const EncoderWorkBuffers& buffers,
                            bool packed) {
        if (m_repeat) return CMotionLayer::DecideRepeat(picture, buffers, false);
        return m_motion->DecideP(record, picture, *m_future, display - (int)m_future->pictureNumber,
                                 buffers, packed);
      };
      return EncodePictureP(&picture, m_future.get(), m_format, m_record, &m_format, q, target,
                            &m_buffers, &firstField, options);
    default:
      if (!m_past || !m_future) return 0;
      // Distances are signed: picture 1 between references 0 and 3 is at 1 from the past one and
      // -2 from the future one. A repeated picture skips the motion search.
      options.analyse = [&](PictureCodingRecord& record, const EncoderWorkBuffers& buffers,
                            bool packed) {
        if (m_repeat) return CMotionLayer::DecideRepeat(picture, buffers, true);
        return m_motion->DecideB(record, picture, *m_past, display - (int)m_past->pictureNumber,
                                 *m_future, display - (int)m_future->pictureNumber, buffers,
                                 packed);
      };
      return EncodePictureB(&picture, m_past.get(), m_future.get(), m_format, m_record, &m_format,
                            q, target, &m_buffers, &firstField, options);
  }
}

BOOL CVideoEncoder::EncodePicture(const BITMAPINFOHEADER& bitmap, const void* bits,
                                  const char* path) {
  int kind = 0;
  const int display = NextPicture(&kind);
  if (display < 0 || !m_current) return FALSE;
  if (!ConvertDibToYuv(bitmap, bits, *m_current)) return FALSE;
  m_current->pictureNumber = display;
  // B pictures follow a sequence with B pictures, and need low_delay 0.
  m_format.lowDelay = m_m <= 0 ? 1 : 0;
  // Each picture starts at the beginning of the area, so the byte counts below cover this picture
  // and its headers alone.
  InitBitWriter(m_area.data(), (uint32_t)m_area.size());
  const bool headers = m_coded == 0 || m_coded - m_gopStart >= m_n;
  // All pictures of the finished GOP are coded by now, so the next display index equals the count
  // of coded pictures.
  if (m_coded > 0 && headers) m_gopStart = m_coded;
  if (headers) {
    if (m_coded == 0 || m_repeatHeaders) {
      if (!WriteSequenceHeader(&m_format, m_format)) return FALSE;
      if (m_format.mpeg2 && !WriteSequenceExtension(m_format)) return FALSE;
    }
    WriteGopHeader(&m_format, m_gopStart, (float)m_rate);
  }
  // Pending bits must be flushed before the count, since re-coding cuts the stream back to this
  // point and keeps the headers.
  FlushBits();
  const int32_t headerBytes = GetBitstreamBytes();
  if (m_coded == 0) m_motion->Reset();
  if (m_model)
    m_record.vbvDelay =
        m_coded == 0 ? m_model->Start(headerBytes) : m_model->NextDelay(headerBytes);
  // The cut is judged on the unfiltered picture and before the type is fixed, so that budget,
  // quantiser and references all treat the picture as intra. Its display index does not change.
  if (m_m != -1 && kind != kBidirectional && SceneChange(*m_current)) kind = kIntra;
  PrefilterPicture(*m_current);
  m_record.temporalReference = (uint32_t)(display - m_gopStart) & 0x3FF;

  const PictureType type = BudgetType(kind);
  int q = m_fixedQ[kind - 1];
  int32_t target = 0;
  bool overBudget = false;
  // A picture the core leaves as it was needs no copy for a re-coding.
  const bool rebuilt = Rebuilds(kind);
  if (m_budget) {
    const PictureTarget t = m_budget->Next(type);
    q = t.q, target = std::max<int32_t>(t.bytes, 1);
    overBudget = t.overBudget;
    // The buffer model may replace the target, and the quantiser is then worked out again: a
    // complexity of 60000 with a target of 6000 gives 10.
    if (m_model && m_model->CheckTarget(headerBytes, &target) != CBufferModel::kFits)
      q = std::clamp((int)std::lround(m_budget->Complexity(type) / target), 1, 24);
    // Taken after the prefilter, because the core overwrites the picture with its rebuilt form and
    // a re-coding must start from the filtered source.
    if (rebuilt) m_backup->CopyFrom(*m_current);
  }
  // Under the buffer, a B picture the budget cannot pay for even at the
  // coarsest quantiser repeats its reference: no later picture depends on it.
  m_repeat = m_model && kind == kBidirectional && overBudget;
  int bytes = CodeOnce(*m_current, kind, q);
  // Drops the coded picture but not its headers, restores the source and codes again. It reads q
  // and m_repeat as they stand at the call, so both are set beforehand.
  auto recode = [&] {
    FlushBits();
    TruncateBitstream((uint32_t)(GetBitstreamBytes() - headerBytes));
    if (rebuilt) m_current->CopyFrom(*m_backup);
    bytes = CodeOnce(*m_current, kind, q);
  };
  if (m_budget && bytes > 0 && !m_repeat && PictureBudget::Requantise(bytes, target, &q)) recode();
  int64_t stuffing = 0;
  // The buffer's judgement, with a bound on re-codings for pictures that no
  // quantiser fits. A P or B picture still too large at the coarsest
  // quantiser repeats its reference instead.
  for (int round = 0; m_model && bytes > 0; ++round) {
    // Judge may change q; an unchanged q means that another coding would give the same result.
    const int before = q;
    const int verdict = m_model->Judge(headerBytes, bytes, &q, &target, type);
    if (verdict == CBufferModel::kFits) break;
    // Tried once per picture, as m_repeat is then set. An intra picture has no reference to
    // repeat.
    if (verdict == CBufferModel::kTooLarge && q == before && !m_repeat && kind != kIntra) {
      m_repeat = true;
      recode();
      continue;
    }
    if (q != before && round < kMostRecodings) recode();
    if (bytes <= 0) break;
    const bool last = q == before || round + 1 >= kMostRecodings;
    if (verdict == CBufferModel::kTooSmall && (q == 1 || last)) {
      // The shortfall is filled with zero bytes after the picture, which MPEG video allows before
      // a start code. A target of 5000 and 4200 coded bytes give 800.
      stuffing = std::max<int64_t>(0, target - bytes);
      break;
    }
    if ((verdict == CBufferModel::kTooLarge && q == 24) || last) break;
  }
  if (bytes <= 0) return FALSE;
  FlushBits();
  // A picture that outgrew the area is incomplete, so nothing of it reaches the file.
  if (ProcessBitWriter().Overflowed()) return FALSE;
  const int32_t written = GetBitstreamBytes();
  if (m_budget) {
    m_budget->Coded(type, written + stuffing, q, m_repeat);
    // Stuffing comes from one source only: with a buffer model the loop above has settled it,
    // otherwise the budget names it after it has been told the picture's size.
    if (m_model)
      m_model->Update((int32_t)(bytes + stuffing), headerBytes);
    else
      stuffing += m_budget->Stuffing();
  }
  if (!Append(path, stuffing)) return FALSE;
  if (kind == kPredicted) m_motion->FitModel();
  // The oldest reference becomes the next working buffer. Until two references exist there is none
  // to reuse and a new one is allocated. B pictures leave the references alone and their buffer is
  // simply overwritten.
  if (Rebuilds(kind)) {
    std::unique_ptr<CPictureBuffer> spare = std::move(m_past);
    m_past = std::move(m_future);
    m_future = std::move(m_current);
    m_current = spare ? std::move(spare) : NewPicture();
    if (!m_current) return FALSE;
  }
  ++m_coded;
  return TRUE;
}

// Every byte, through short writes and interruptions.
static bool WriteAll(int fd, const uint8_t* bytes, size_t count) {
  while (count > 0) {
    const ssize_t n = write(fd, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as failure, as trying again could loop for ever.
    if (n <= 0) return false;
    bytes += n, count -= (size_t)n;
  }
  return true;
}

// While m_coded is 0 an existing file is emptied, later calls add to its end. EncodePicture must
// therefore raise the count after this call, not before.
BOOL CVideoEncoder::Append(const char* path, int64_t zeroBytes) {
  const int fd =
      open(path, O_WRONLY | O_CREAT | O_CLOEXEC | (m_coded == 0 ? O_TRUNC : O_APPEND), 0666);
  if (fd < 0) return FALSE;
  bool ok = WriteAll(fd, m_area.data(), (size_t)GetBitstreamBytes());
  static const uint8_t kZeros[4096] = {};
  // Zeros go out in blocks of 4096: 5000 bytes take one full block and one of 904.
  for (int64_t left = zeroBytes; ok && left > 0; left -= (int64_t)sizeof kZeros)
    ok = WriteAll(fd, kZeros, (size_t)std::min<int64_t>(left, (int64_t)sizeof kZeros));
  // close stands first so that the file is closed even after a failed write, and its own error
  // counts too.
  ok = close(fd) == 0 && ok;
  ResetBitstreamBuffer();
  return ok ? TRUE : FALSE;
}

// Call it after the last picture. The area can be reused because Append has already written that
// picture out.
BOOL CVideoEncoder::Finish(const char* path) {
  InitBitWriter(m_area.data(), (uint32_t)m_area.size());
  WriteSequenceEndCode(&m_format);
  FlushBits();
  return Append(path);
}
