#include "mpeglib/codec/decoder/picture_decoding.h"

#include <algorithm>
#include <cstring>

#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/codec/decoder/block_decoding.h"
#include "mpeglib/codec/decoder/macroblock_prediction.h"
#include "mpeglib/codec/decoder/picture_header.h"
#include "mpeglib/codec/decoder/vlc_tables.h"
#include "mpeglib/codec/dsp/codec_records.h"
#include "mpeglib/codec/dsp/kernel_set.h"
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
      : r_(reader),
        k_(ActiveKernels()),
        pic_(picture),
        mpeg1_(mpeg1),
        current_(current),
        blocks_(picture, format, mpeg1) {
    prediction_.current = current;
    prediction_.forward = forward;
    prediction_.backward = backward;
    prediction_.fieldIndex = fieldIndex;
    prediction_.picture = &pic_;
    mbWidth_ = int(MacroblockColumns(format));
    const int rows = int(MacroblockRows(format));
    mbRows_ = pic_.pictureStructure == kFramePicture ? rows : rows / 2;
    mbCount_ = mbWidth_ * mbRows_;
    sliceExtension_ = format.verticalSize > kSliceExtensionHeight && !mpeg1;
  }

  // Decodes every slice up to the next non-slice start code; returns that code.
  uint32_t DecodeSlices() {
    for (;;) {
      const uint32_t code = r_.NextStartCode();
      if (IsSliceStartCode(code)) {
        DecodeSlice(int(code));
      } else if (code != kStartCodeUserData && code != kStartCodeExtension) {
        return code;
      }
    }
  }

  int decodedSlices() const { return decodedSlices_; }
  uint64_t quantiserSum() const { return quantiserSum_; }
  uint32_t macroblocks() const { return macroblocks_; }

 private:
  bool IsField() const { return pic_.pictureStructure != kFramePicture; }
  int Parity() const { return pic_.pictureStructure == kBottomField ? 1 : 0; }

  void DecodeSlice(int code);
  bool DecodeMacroblock(int increment, bool first);
  bool ParseModes(MacroblockState& mb);
  bool DecodeVectors(MacroblockState& mb, int s);
  bool DecodeVectorsMpeg1(MacroblockState& mb, int s);
  bool Reconstruct(const MacroblockState& mb, int address);
  bool DecodeSkipped(int firstAddress, int count);
  void Position(int address, int* x, int* y) const {
    *x = (address % mbWidth_) * 16;
    *y = (address / mbWidth_) * (IsField() ? 32 : 16);
  }
  // Where the blocks of the macroblock at (x, y) go in the current picture.
  BlockDecoder::Targets Targets(int x, int y, bool fieldDct) const {
    BlockDecoder::Targets t;
    const int w = int(current_->width), cw = w / 2;
    const int p = IsField() ? Parity() : 0;
    for (int b = 0; b < 4; ++b) {
      const int row =
          IsField() ? y + p + 16 * (b >> 1) : (fieldDct ? y + (b >> 1) : y + 8 * (b >> 1));
      t.at[b] = current_->y + row * w + x + 8 * (b & 1);
      t.stride[b] = IsField() || fieldDct ? 2 * w : w;
    }
    const int chromaRow = y / 2 + p;
    t.at[4] = current_->cb + chromaRow * cw + x / 2;
    t.at[5] = current_->cr + chromaRow * cw + x / 2;
    t.stride[4] = t.stride[5] = IsField() ? 2 * cw : cw;
    return t;
  }
  void CountQuantiser(uint32_t n) {
    quantiserSum_ += uint64_t(n) * blocks_.quantiserCode();
    macroblocks_ += n;
  }

  CVideoBitReader& r_;
  const DspKernels& k_;
  PictureCodingRecord pic_;
  bool mpeg1_;
  CPictureBuffer* current_;
  BlockDecoder blocks_;
  MacroblockPrediction prediction_;
  int mbWidth_ = 0, mbRows_ = 0, mbCount_ = 0;
  bool sliceExtension_ = false;
  int address_ = 0;
  MacroblockState mb_{};
  int decodedSlices_ = 0;
  uint64_t quantiserSum_ = 0;
  uint32_t macroblocks_ = 0;
};

void PictureDecoder::DecodeSlice(int code) {
  int row = code - 1;
  if (sliceExtension_) row += int(r_.Read(3)) << 7;
  if (row >= mbRows_) return;
  blocks_.SetQuantiser(int(r_.Read(5)));
  if (!mpeg1_ && r_.Peek(1)) r_.Skip(9);  // intra_slice_flag, intra_slice, reserved bits
  while (r_.ReadBit()) r_.Skip(8);        // extra_information_slice
  blocks_.ResetDcPredictors();
  std::memset(&mb_, 0, sizeof mb_);
  address_ = row * mbWidth_ - 1;
  bool first = true, any = false;
  for (;;) {
    int increment = 0;
    for (;;) {
      const int v = DecodeMacroblockAddressIncrement(r_);
      if (v == kAddressEscape) {
        increment += 33;
      } else if (v != kAddressStuffing) {
        if (v == kInvalidCode) return;
        increment += v;
        break;
      }
    }
    if (!DecodeMacroblock(increment, first)) break;
    any = true;
    first = false;
    if (address_ >= mbCount_ - 1 || r_.NextIsStartCode()) break;
  }
  if (any) ++decodedSlices_;
}

bool PictureDecoder::DecodeMacroblock(int increment, bool first) {
  if (address_ + increment >= mbCount_) return false;
  if (!first && increment > 1) {
    if (pic_.pictureCodingType == kPictureI || !DecodeSkipped(address_ + 1, increment - 1))
      return false;
    blocks_.ResetDcPredictors();
  }
  address_ += increment;
  MacroblockState& mb = mb_;
  if (!ParseModes(mb)) return false;
  if (mb.macroblockQuant) blocks_.SetQuantiser(int(r_.Read(5)));
  if (mpeg1_) {
    if (mb.macroblockIntra) std::memset(mb.pmv, 0, sizeof mb.pmv);
    if (mb.motionForward && !DecodeVectorsMpeg1(mb, 0)) return false;
    if (mb.motionBackward && !DecodeVectorsMpeg1(mb, 1)) return false;
  } else {
    const bool concealment = mb.macroblockIntra && pic_.concealmentMotionVectors;
    if ((mb.motionForward || concealment) && !DecodeVectors(mb, 0)) return false;
    if (mb.motionBackward && !DecodeVectors(mb, 1)) return false;
    if (concealment) r_.Skip(1);  // marker bit
  }
  if (mb.macroblockPattern) {
    const int cbp = DecodeCodedBlockPattern(r_);
    if (cbp == kInvalidCode) return false;
    mb.codedBlockPattern = uint8_t(cbp);
  } else {
    mb.codedBlockPattern = mb.macroblockIntra ? 63 : 0;
  }
  CountQuantiser(1);
  return Reconstruct(mb, address_);
}

bool PictureDecoder::ParseModes(MacroblockState& mb) {
  const int type = DecodeMacroblockType(r_, pic_.pictureCodingType);
  if (type == kInvalidCode) return false;
  mb.addressIncrement = 0;
  mb.macroblockQuant = (type & kTypeQuant) != 0;
  mb.motionForward = (type & kTypeForward) != 0;
  mb.motionBackward = (type & kTypeBackward) != 0;
  mb.macroblockPattern = (type & kTypePattern) != 0;
  mb.macroblockIntra = (type & kTypeIntra) != 0;
  const bool p = pic_.pictureCodingType == kPictureP;
  // Predictors reset: P macroblocks without forward motion, intra macroblocks
  // without concealment vectors.
  if ((p && !mb.macroblockIntra && !mb.motionForward) ||
      (mb.macroblockIntra && !pic_.concealmentMotionVectors))
    std::memset(mb.pmv, 0, sizeof mb.pmv);
  if (mpeg1_) {
    mb.motionType = kMotionFrame;
    mb.dctType = 0;
  } else if (mb.motionForward || mb.motionBackward) {
    if (IsField())
      mb.motionType = uint8_t(r_.Read(2));
    else
      mb.motionType = pic_.framePredFrameDct ? kMotionFrame : uint8_t(r_.Read(2));
    if (mb.motionType == 0) return false;
  } else {
    // Intra with concealment vectors, or a P macroblock without motion
    // compensation: one vector of the picture's own kind.
    mb.motionType = IsField() ? kMotionField : kMotionFrame;
  }
  if (!mpeg1_) {
    mb.dctType = 0;
    if (IsField())
      mb.dctType = 1;
    else if (!pic_.framePredFrameDct && (mb.macroblockIntra || mb.macroblockPattern))
      mb.dctType = uint8_t(r_.ReadBit());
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
  const int fx = pic_.fCode[s][0], fy = pic_.fCode[s][1];
  if (fx < 1 || fx > 9 || fy < 1 || fy > 9) return false;
  const bool fieldVectors = !mb.frameVectors;
  auto vector = [&](int r) {
    mb.pmv[r][s][0] = DecodeVectorComponent(r_, mb.pmv[r][s][0], fx);
    if (mb.dualPrime) mb.dmvector[0] = DecodeDmVector(r_);
    if (fieldVectors)
      mb.pmv[r][s][1] = 2 * DecodeVectorComponent(r_, mb.pmv[r][s][1] >> 1, fy);
    else
      mb.pmv[r][s][1] = DecodeVectorComponent(r_, mb.pmv[r][s][1], fy);
    if (mb.dualPrime) mb.dmvector[1] = DecodeDmVector(r_);
  };
  if (mb.vectorCount == 2) {
    for (int r = 0; r < 2; ++r) {
      mb.fieldSelect[r][s] = uint8_t(r_.ReadBit());
      vector(r);
    }
  } else {
    if (!mb.frameVectors && !mb.dualPrime) mb.fieldSelect[0][s] = uint8_t(r_.ReadBit());
    vector(0);
    mb.pmv[1][s][0] = mb.pmv[0][s][0];
    mb.pmv[1][s][1] = mb.pmv[0][s][1];
  }
  return true;
}

bool PictureDecoder::DecodeVectorsMpeg1(MacroblockState& mb, int s) {
  const int fCode = (pic_.mpeg1Vectors >> (s ? 5 : 2)) & 7;
  if (fCode < 1) return false;
  mb.pmv[0][s][0] = DecodeVectorComponent(r_, mb.pmv[0][s][0], fCode);
  mb.pmv[0][s][1] = DecodeVectorComponent(r_, mb.pmv[0][s][1], fCode);
  return true;
}

bool PictureDecoder::Reconstruct(const MacroblockState& mb, int address) {
  int x, y;
  Position(address, &x, &y);
  const BlockDecoder::Targets targets = Targets(x, y, mb.dctType && !IsField());
  if (mb.macroblockIntra) return blocks_.DecodeIntraBlocks(r_, targets);
  blocks_.ResetDcPredictors();
  const MacroblockState effective = mpeg1_ ? FullPelToHalfPel(mb, pic_.mpeg1Vectors) : mb;
  if (!prediction_.Form(effective, x, y)) return false;
  return mb.codedBlockPattern == 0 ||
         blocks_.DecodeNonIntraBlocks(r_, mb.codedBlockPattern, targets);
}

bool PictureDecoder::DecodeSkipped(int firstAddress, int count) {
  MacroblockState skip = mb_;  // the previous macroblock's modes and vectors
  if (pic_.pictureCodingType == kPictureP) {
    std::memset(skip.pmv, 0, sizeof skip.pmv);
    skip.motionForward = 1;
    skip.motionBackward = 0;
    std::memset(mb_.pmv, 0, sizeof mb_.pmv);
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
  const MacroblockState effective = mpeg1_ ? FullPelToHalfPel(skip, pic_.mpeg1Vectors) : skip;
  for (int i = 0; i < count; ++i) {
    int x, y;
    Position(firstAddress + i, &x, &y);
    if (!prediction_.Form(effective, x, y)) return false;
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
