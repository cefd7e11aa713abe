#include "mpeglib/codec/decoder/picture_decoding.h"

#include <algorithm>
#include <cstring>

#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/codec/decoder/block_decoding.h"
#include "mpeglib/codec/decoder/macroblock_prediction.h"
#include "mpeglib/codec/decoder/picture_header.h"
#include "mpeglib/codec/decoder/vlc_tables.h"
#include "mpeglib/codec/dsp/codec_records.h"
#include "mpeglib/codec/dsp/dsp_kernels.h"
#include "mpeglib/codec/dsp/prediction.h"

uint32_t MacroblockColumns(const VideoFormatRecord& f) { return (f.horizontalSize + 15) / 16; }

uint32_t MacroblockRows(const VideoFormatRecord& f) {
  if (f.mpeg2 && !f.progressiveSequence) return 2 * ((f.verticalSize + 31) / 32);
  return (f.verticalSize + 15) / 16;
}

namespace {

// Vertical sizes above this carry slice_vertical_position_extension.
constexpr uint32_t kSliceExtensionHeight = 2800;

// One picture (or field) being decoded.
class PictureDecoder {
 public:
  PictureDecoder(const PictureCodingRecord& picture, const VideoFormatRecord& format,
                 CVideoBitReader& reader, CPictureBuffer* current, CPictureBuffer* forward,
                 CPictureBuffer* backward, int fieldIndex, bool mpeg1)
      : m_r(reader),
        m_k(DspKernelsOf(ActiveKernelSet())),
        m_pic(picture),
        m_mpeg1(mpeg1),
        m_current(current),
        m_blocks(picture, format, mpeg1) {
    m_prediction.current = current;
    m_prediction.forward = forward;
    m_prediction.backward = backward;
    m_prediction.fieldIndex = fieldIndex;
    m_prediction.picture = &m_pic;
    m_prediction.Prepare();
    m_mbWidth = int(MacroblockColumns(format));
    const int rows = int(MacroblockRows(format));
    m_mbRows = m_pic.pictureStructure == kFramePicture ? rows : rows / 2;
    m_mbCount = m_mbWidth * m_mbRows;
    m_sliceExtension = format.verticalSize > kSliceExtensionHeight && !mpeg1;
  }

  // Decodes every slice up to the next non-slice start code; returns that code.
  uint32_t DecodeSlices() {
    for (;;) {
      const uint32_t code = m_r.NextStartCode();
      if (IsSliceStartCode(code)) {
        DecodeSlice(int(code));
      } else if (code != kStartCodeUserData && code != kStartCodeExtension) {
        return code;
      }
    }
  }

  int decodedSlices() const { return m_decodedSlices; }
  uint64_t quantiserSum() const { return m_quantiserSum; }
  uint32_t macroblocks() const { return m_macroblocks; }

 private:
  bool IsField() const { return m_pic.pictureStructure != kFramePicture; }
  int Parity() const { return m_pic.pictureStructure == kBottomField ? 1 : 0; }

  void DecodeSlice(int code);
  // The next macroblock_address_increment with its escapes; -1 for an invalid code.
  int AddressIncrement();
  bool DecodeMacroblock(int increment, bool first);
  bool ParseModes(MacroblockState& mb);
  bool DecodeVectors(MacroblockState& mb, int s);
  bool DecodeVectorsMpeg1(MacroblockState& mb, int s);
  bool Reconstruct(const MacroblockState& mb, int address);
  bool DecodeSkipped(int firstAddress, int count);
  void Position(int address, int* x, int* y) const {
    *x = (address % m_mbWidth) * 16;
    *y = (address / m_mbWidth) * (IsField() ? 32 : 16);
  }
  // Where the blocks of the macroblock at (x, y) go in the current picture.
  BlockDecoder::Targets Targets(int x, int y, bool fieldDct) const {
    BlockDecoder::Targets t;
    const int w = int(m_current->width), cw = w / 2;
    const int p = IsField() ? Parity() : 0;
    for (int b = 0; b < 4; ++b) {
      const int row =
          IsField() ? y + p + 16 * (b >> 1) : (fieldDct ? y + (b >> 1) : y + 8 * (b >> 1));
      t.at[b] = m_current->y + row * w + x + 8 * (b & 1);
      t.stride[b] = IsField() || fieldDct ? 2 * w : w;
    }
    const int chromaRow = y / 2 + p;
    t.at[4] = m_current->cb + chromaRow * cw + x / 2;
    t.at[5] = m_current->cr + chromaRow * cw + x / 2;
    t.stride[4] = t.stride[5] = IsField() ? 2 * cw : cw;
    return t;
  }
  void CountQuantiser(uint32_t n) {
    m_quantiserSum += uint64_t(n) * m_blocks.QuantiserCode();
    m_macroblocks += n;
  }

  CVideoBitReader& m_r;
  const DspKernels& m_k;
  PictureCodingRecord m_pic;
  bool m_mpeg1;
  CPictureBuffer* m_current;
  BlockDecoder m_blocks;
  MacroblockPrediction m_prediction;
  int m_mbWidth = 0, m_mbRows = 0, m_mbCount = 0;
  bool m_sliceExtension = false;
  int m_address = 0;
  MacroblockState m_mb{};
  int m_decodedSlices = 0;
  uint64_t m_quantiserSum = 0;
  uint32_t m_macroblocks = 0;
};

void PictureDecoder::DecodeSlice(int code) {
  int row = code - 1;
  if (m_sliceExtension) row += int(m_r.Read(3)) << 7;
  if (row >= m_mbRows) return;
  m_blocks.SetQuantiser(int(m_r.Read(5)));
  if (!m_mpeg1 && m_r.Peek(1)) m_r.Skip(9);  // intra_slice_flag, intra_slice, reserved bits
  while (m_r.ReadBit()) m_r.Skip(8);         // extra_information_slice
  m_blocks.ResetDcPredictors();
  std::memset(&m_mb, 0, sizeof m_mb);
  m_address = row * m_mbWidth - 1;
  bool first = true, any = false;
  for (;;) {
    // A damaged slice keeps the macroblocks decoded before the damage.
    const int increment = AddressIncrement();
    if (increment < 0 || !DecodeMacroblock(increment, first)) break;
    any = true;
    first = false;
    if (m_address >= m_mbCount - 1 || m_r.NextIsStartCode()) break;
  }
  if (any) ++m_decodedSlices;
}

int PictureDecoder::AddressIncrement() {
  int increment = 0;
  for (;;) {
    const int v = DecodeMacroblockAddressIncrement(m_r);
    if (v == kAddressEscape) {
      increment += 33;
    } else if (v == kInvalidCode) {
      return -1;
    } else if (v != kAddressStuffing) {
      return increment + v;
    }
  }
}

bool PictureDecoder::DecodeMacroblock(int increment, bool first) {
  if (m_address + increment >= m_mbCount) return false;
  if (!first && increment > 1) {
    if (m_pic.pictureCodingType == kPictureI || !DecodeSkipped(m_address + 1, increment - 1))
      return false;
    m_blocks.ResetDcPredictors();
  }
  m_address += increment;
  MacroblockState& mb = m_mb;
  if (!ParseModes(mb)) return false;
  if (mb.macroblockQuant) m_blocks.SetQuantiser(int(m_r.Read(5)));
  if (m_mpeg1) {
    if (mb.macroblockIntra) std::memset(mb.pmv, 0, sizeof mb.pmv);
    if (mb.motionForward && !DecodeVectorsMpeg1(mb, 0)) return false;
    if (mb.motionBackward && !DecodeVectorsMpeg1(mb, 1)) return false;
  } else {
    const bool concealment = mb.macroblockIntra && m_pic.concealmentMotionVectors;
    if ((mb.motionForward || concealment) && !DecodeVectors(mb, 0)) return false;
    if (mb.motionBackward && !DecodeVectors(mb, 1)) return false;
    if (concealment) m_r.Skip(1);  // marker bit
  }
  if (mb.macroblockPattern) {
    const int cbp = DecodeCodedBlockPattern(m_r);
    if (cbp == kInvalidCode) return false;
    mb.codedBlockPattern = uint8_t(cbp);
  } else {
    mb.codedBlockPattern = mb.macroblockIntra ? 63 : 0;
  }
  CountQuantiser(1);
  return Reconstruct(mb, m_address);
}

bool PictureDecoder::ParseModes(MacroblockState& mb) {
  const int type = DecodeMacroblockType(m_r, m_pic.pictureCodingType);
  if (type == kInvalidCode) return false;
  mb.addressIncrement = 0;
  mb.macroblockQuant = (type & kTypeQuant) != 0;
  mb.motionForward = (type & kTypeForward) != 0;
  mb.motionBackward = (type & kTypeBackward) != 0;
  mb.macroblockPattern = (type & kTypePattern) != 0;
  mb.macroblockIntra = (type & kTypeIntra) != 0;
  const bool p = m_pic.pictureCodingType == kPictureP;
  // Predictors reset: P macroblocks without forward motion, intra macroblocks
  // without concealment vectors.
  if ((p && !mb.macroblockIntra && !mb.motionForward) ||
      (mb.macroblockIntra && !m_pic.concealmentMotionVectors))
    std::memset(mb.pmv, 0, sizeof mb.pmv);
  if (m_mpeg1) {
    mb.motionType = kMotionFrame;
    mb.dctType = 0;
  } else if (mb.motionForward || mb.motionBackward) {
    if (IsField())
      mb.motionType = uint8_t(m_r.Read(2));
    else
      mb.motionType = m_pic.framePredFrameDct ? kMotionFrame : uint8_t(m_r.Read(2));
    if (mb.motionType == 0) return false;
  } else {
    // Intra with concealment vectors, or a P macroblock without motion
    // compensation: one vector of the picture's own kind.
    mb.motionType = IsField() ? kMotionField : kMotionFrame;
  }
  if (!m_mpeg1) {
    mb.dctType = 0;
    if (IsField())
      mb.dctType = 1;
    else if (!m_pic.framePredFrameDct && (mb.macroblockIntra || mb.macroblockPattern))
      mb.dctType = uint8_t(m_r.ReadBit());
  }
  mb.frameVectors = !IsField() && mb.motionType == kMotionFrame;
  mb.dualPrime = mb.motionType == kMotionDualPrime;
  mb.vectorCount = uint8_t((IsField() ? mb.motionType == kMotionFrame  // 16x8
                                      : mb.motionType == kMotionField)
                               ? 2
                               : 1);
  if (!mb.motionForward && !mb.motionBackward && !mb.macroblockIntra) {
    // No motion compensation: the same-parity field of the forward reference.
    mb.fieldSelect[0][0] = uint8_t(Parity());
    mb.vectorCount = 1;
  }
  return true;
}

// One motion vector component (ISO/IEC 13818-2 7.6.3.1).
int DecodeVectorComponent(CVideoBitReader& r, int predictor, int fCode) {
  const int code = DecodeMotionCode(r);
  const int rSize = fCode - 1;
  if (code == 0) return predictor;
  const int residual = rSize > 0 ? int(r.Read(rSize)) : 0;
  const int magnitude = ((std::abs(code) - 1) << rSize) + residual + 1;
  int v = predictor + (code < 0 ? -magnitude : magnitude);
  const int f = 1 << rSize;
  if (v < -16 * f)
    v += 32 * f;
  else if (v > 16 * f - 1)
    v -= 32 * f;
  return v;
}

bool PictureDecoder::DecodeVectors(MacroblockState& mb, int s) {
  const int fx = m_pic.fCode[s][0], fy = m_pic.fCode[s][1];
  if (fx < 1 || fx > 9 || fy < 1 || fy > 9) return false;
  const bool fieldVectors = !mb.frameVectors;
  auto vector = [&](int r) {
    mb.pmv[r][s][0] = DecodeVectorComponent(m_r, mb.pmv[r][s][0], fx);
    if (mb.dualPrime) mb.dmvector[0] = DecodeDmVector(m_r);
    if (fieldVectors)
      mb.pmv[r][s][1] = 2 * DecodeVectorComponent(m_r, mb.pmv[r][s][1] >> 1, fy);
    else
      mb.pmv[r][s][1] = DecodeVectorComponent(m_r, mb.pmv[r][s][1], fy);
    if (mb.dualPrime) mb.dmvector[1] = DecodeDmVector(m_r);
  };
  if (mb.vectorCount == 2) {
    for (int r = 0; r < 2; ++r) {
      mb.fieldSelect[r][s] = uint8_t(m_r.ReadBit());
      vector(r);
    }
  } else {
    if (!mb.frameVectors && !mb.dualPrime) mb.fieldSelect[0][s] = uint8_t(m_r.ReadBit());
    vector(0);
    mb.pmv[1][s][0] = mb.pmv[0][s][0];
    mb.pmv[1][s][1] = mb.pmv[0][s][1];
  }
  return true;
}

bool PictureDecoder::DecodeVectorsMpeg1(MacroblockState& mb, int s) {
  const int fCode = (m_pic.mpeg1Vectors >> (s ? 5 : 2)) & 7;
  if (fCode < 1) return false;
  mb.pmv[0][s][0] = DecodeVectorComponent(m_r, mb.pmv[0][s][0], fCode);
  mb.pmv[0][s][1] = DecodeVectorComponent(m_r, mb.pmv[0][s][1], fCode);
  return true;
}

bool PictureDecoder::Reconstruct(const MacroblockState& mb, int address) {
  int x, y;
  Position(address, &x, &y);
  const BlockDecoder::Targets targets = Targets(x, y, mb.dctType && !IsField());
  if (mb.macroblockIntra) return m_blocks.DecodeIntraBlocks(m_r, targets);
  m_blocks.ResetDcPredictors();
  const MacroblockState effective = m_mpeg1 ? FullPelToHalfPel(mb, m_pic.mpeg1Vectors) : mb;
  if (!m_prediction.Form(effective, x, y)) return false;
  return mb.codedBlockPattern == 0 ||
         m_blocks.DecodeNonIntraBlocks(m_r, mb.codedBlockPattern, targets);
}

bool PictureDecoder::DecodeSkipped(int firstAddress, int count) {
  MacroblockState skip = m_mb;  // the previous macroblock's modes and vectors
  if (m_pic.pictureCodingType == kPictureP) {
    std::memset(skip.pmv, 0, sizeof skip.pmv);
    skip.motionForward = 1;
    skip.motionBackward = 0;
    std::memset(m_mb.pmv, 0, sizeof m_mb.pmv);
  } else if (skip.macroblockIntra || (!skip.motionForward && !skip.motionBackward)) {
    return false;  // a skip after an intra macroblock has no prediction
  }
  skip.macroblockIntra = 0;
  skip.vectorCount = 1;
  skip.dualPrime = 0;
  if (IsField()) {
    // A skipped field macroblock: field prediction of the whole macroblock
    // from the fields of its own parity, with the first vectors.
    skip.motionType = kMotionField;
    skip.fieldSelect[0][0] = skip.fieldSelect[0][1] = uint8_t(Parity());
  } else {
    // In a frame picture frame prediction with the first vectors, also after
    // a field-predicted macroblock (ISO/IEC 13818-2 7.6.6).
    skip.motionType = kMotionFrame;
    skip.frameVectors = 1;
  }
  const MacroblockState effective = m_mpeg1 ? FullPelToHalfPel(skip, m_pic.mpeg1Vectors) : skip;
  for (int i = 0; i < count; ++i) {
    int x, y;
    Position(firstAddress + i, &x, &y);
    if (!m_prediction.Form(effective, x, y)) return false;
  }
  CountQuantiser(uint32_t(count));
  return true;
}

// Decodes the slices of one picture (or field) and adds up the statistics.
struct FrameStatistics {
  int slices = 0;
  uint64_t quantiserSum = 0;
  uint32_t macroblocks = 0;
};

uint32_t DecodeOnePicture(const PictureCodingRecord& picture, const VideoFormatRecord& format,
                          CVideoBitReader& reader, VideoDecoderContext* c, int fieldIndex,
                          bool mpeg1, FrameStatistics* stats) {
  CPictureBuffer *forward = nullptr, *backward = nullptr;
  if (picture.pictureCodingType == kPictureP) {
    forward = c->firstReference;
  } else if (picture.pictureCodingType == kPictureB) {
    forward = c->secondReference;
    backward = c->firstReference;
  }
  PictureDecoder decoder(picture, format, reader, c->current, forward, backward, fieldIndex, mpeg1);
  const uint32_t end = decoder.DecodeSlices();
  stats->slices += decoder.decodedSlices();
  stats->quantiserSum += decoder.quantiserSum();
  stats->macroblocks += decoder.macroblocks();
  return end;
}

// Defaults of the fields an MPEG-1 picture header does not carry.
void SetMpeg1Defaults(PictureCodingRecord* p) {
  p->intraDcPrecision = 8;
  p->pictureStructure = kFramePicture;
  p->framePredFrameDct = 1;
  p->concealmentMotionVectors = 0;
  p->qScaleType = 0;
  p->intraVlcFormat = 0;
  p->alternateScan = 0;
  p->progressiveFrame = 1;
}

int DecodeFrame(VideoDecoderContext* c, VideoFormatRecord* format, CVideoBitReader& reader,
                bool mpeg1) {
  if (c == nullptr || c->current == nullptr || c->current->y == nullptr) return 0;
  if (c->current->width < 16 * MacroblockColumns(*format) ||
      c->current->height < 16 * MacroblockRows(*format))
    return 0;
  PictureCodingRecord picture{};
  if (!ParsePictureHeader(reader, &picture, format)) return 0;
  if (mpeg1 || !picture.mpeg2) SetMpeg1Defaults(&picture);
  FrameStatistics stats;
  uint32_t end = DecodeOnePicture(picture, *format, reader, c, 0, mpeg1, &stats);
  if (picture.pictureStructure != kFramePicture) {
    // The second field follows in the same coded frame.
    const uint8_t firstStructure = picture.pictureStructure;
    if (end != kStartCodePicture) return 0;
    reader.UngetBits(32);
    if (!ParsePictureHeader(reader, &picture, format)) return 0;
    if (picture.pictureStructure == kFramePicture || picture.pictureStructure == firstStructure)
      return 0;
    end = DecodeOnePicture(picture, *format, reader, c, 1, mpeg1, &stats);
  }
  if (stats.slices == 0) return 0;
  const uint32_t n = std::max<uint32_t>(stats.macroblocks, 1);
  c->meanQuantiser[kSlotCurrent] = uint8_t((stats.quantiserSum + n / 2) / n);
  return 1;
}

}  // namespace

int DecodePictureMpeg2(VideoDecoderContext* context, VideoFormatRecord* format,
                       CVideoBitReader& reader, uint32_t) {
  return DecodeFrame(context, format, reader, false);
}

int DecodePictureMpeg1(VideoDecoderContext* context, VideoFormatRecord* format,
                       CVideoBitReader& reader, uint32_t) {
  return DecodeFrame(context, format, reader, true);
}
