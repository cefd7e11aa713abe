#include "mpeglib/codec/decoder/block_decoding.h"

#include <algorithm>
#include <cstring>

#include "mpeglib/codec/decoder/vlc_tables.h"
#include "mpeglib/codec/encoder/quantise.h"
#include "mpeglib/codec/dsp/prediction.h"

namespace {
// Matrices arrive in zigzag order; the tables are kept in raster order.
void ToRaster(const uint8_t* zigzag, uint8_t* raster) {
  for (int i = 0; i < 64; ++i) raster[kScan[0][i]] = zigzag[i];
}
}  // namespace

BlockDecoder::BlockDecoder(const PictureCodingRecord& p, const VideoFormatRecord& f, bool mpeg1)
    : k_(ActiveKernels()), mpeg1_(mpeg1) {
  intraVlc_ = mpeg1 ? 0 : p.intraVlcFormat;
  const int precision = mpeg1 ? 0 : std::clamp(p.intraDcPrecision - 8, 0, 3);
  dcShift_ = 3 - precision;
  dcReset_ = 1 << (7 + precision);
  qScaleType_ = mpeg1 ? 0 : p.qScaleType;
  scan_ = kScan[mpeg1 ? 0 : (p.alternateScan & 1)];
  const uint8_t *intra = DefaultIntraMatrix, *nonIntra = nullptr;
  if (mpeg1) {
    if (f.loadIntraQuantiserMatrix) intra = f.intraQuantiserMatrix;
    if (f.loadNonIntraQuantiserMatrix) nonIntra = f.nonIntraQuantiserMatrix;
  } else {
    if (f.matrices.loadIntra) intra = f.matrices.intra;
    if (f.matrices.loadNonIntra) nonIntra = f.matrices.nonIntra;
  }
  ToRaster(intra, intraMatrix_);
  if (nonIntra)
    ToRaster(nonIntra, nonIntraMatrix_);
  else
    std::memset(nonIntraMatrix_, 16, 64);
  ResetDcPredictors();
}

void BlockDecoder::SetQuantiser(int code) {
  if (code == code_) return;
  code_ = code;
  const int scale = QuantiserScale(code, qScaleType_);
  for (int i = 0; i < 64; ++i) {
    intraWq_[i] = intraMatrix_[i] * scale;
    nonIntraWq_[i] = nonIntraMatrix_[i] * scale;
  }
}

void BlockDecoder::ResetDcPredictors() {
  dcPredictor_[0] = dcPredictor_[1] = dcPredictor_[2] = dcReset_;
}

bool BlockDecoder::ReadEscape(CVideoBitReader& r, int* run, int* level) const {
  *run = int(r.Read(6));
  if (mpeg1_) {
    const int first = int(r.Read(8));
    if (first == 0)
      *level = int(r.Read(8));
    else if (first == 128)
      *level = int(r.Read(8)) - 256;
    else
      *level = int8_t(first);
    return *level != 0;
  }
  const int v = int(r.Read(12));
  if (v == 0 || v == 2048) return false;
  *level = v >= 2048 ? v - 4096 : v;
  return true;
}

// MPEG-1: oddification; both: saturation to -2048..2047.
int16_t BlockDecoder::Finish(int32_t v) const {
  if (mpeg1_ && (v & 1) == 0 && v != 0) v += v > 0 ? -1 : 1;
  return int16_t(std::clamp(v, -2048, 2047));
}

bool BlockDecoder::DecodeIntraCoefficients(CVideoBitReader& r, int component, int16_t* f) {
  std::memset(f, 0, 64 * sizeof(int16_t));
  int& predictor = dcPredictor_[component];
  predictor += DecodeDcDifferential(r, component == 0);
  f[0] = int16_t(predictor << dcShift_);
  int32_t sum = f[0];
  for (int i = 0;;) {
    const CoefficientCode& c = LookupCoefficient(r.Peek(16), intraVlc_);
    int run, level;
    if (c.run == kRunEndOfBlock) {
      r.Skip(c.length);
      break;
    }
    if (c.length == 0) return false;
    r.Skip(c.length);
    if (c.run == kRunEscape) {
      if (!ReadEscape(r, &run, &level)) return false;
    } else {
      run = c.run;
      level = r.ReadBit() ? -c.level : c.level;
    }
    i += run + 1;
    if (i > 63) return false;
    const int pos = scan_[i];
    f[pos] = Finish(level * intraWq_[pos] / 16);
    sum += f[pos];
  }
  if (!mpeg1_ && (sum & 1) == 0) f[63] ^= 1;  // mismatch control
  return true;
}

bool BlockDecoder::DecodeNonIntraCoefficients(CVideoBitReader& r, int16_t* f) {
  std::memset(f, 0, 64 * sizeof(int16_t));
  int32_t sum = 0;
  int i = -1;
  if (r.Peek(1)) {  // first coefficient: 1s is run 0, level 1
    r.Skip(1);
    const int level = r.ReadBit() ? -1 : 1;
    i = 0;
    f[0] = Finish((2 * level + level) * nonIntraWq_[0] / 32);
    sum = f[0];
  }
  for (;;) {
    const CoefficientCode& c = LookupCoefficient(r.Peek(16), 0);
    int run, level;
    if (c.run == kRunEndOfBlock) {
      r.Skip(c.length);
      break;
    }
    if (c.length == 0) return false;
    r.Skip(c.length);
    if (c.run == kRunEscape) {
      if (!ReadEscape(r, &run, &level)) return false;
    } else {
      run = c.run;
      level = r.ReadBit() ? -c.level : c.level;
    }
    i += run + 1;
    if (i > 63) return false;
    const int pos = scan_[i];
    const int sign = level > 0 ? 1 : -1;
    f[pos] = Finish((2 * level + sign) * nonIntraWq_[pos] / 32);
    sum += f[pos];
  }
  if (!mpeg1_ && (sum & 1) == 0) f[63] ^= 1;
  return true;
}

bool BlockDecoder::DecodeIntraBlocks(CVideoBitReader& r, bool fieldDct, MacroblockBuffer* out) {
  alignas(16) int16_t coefficients[64];
  alignas(16) int16_t block[64];
  for (int b = 0; b < 6; ++b) {
    if (!DecodeIntraCoefficients(r, b < 4 ? 0 : b - 3, coefficients)) return false;
    if (fieldDct && b < 4) {
      k_.inverseDct(coefficients, block);
      PlaceFieldBlock(out, block, b);
    } else {
      k_.inverseDct(coefficients, out->Block(b));
    }
  }
  return true;
}

bool BlockDecoder::DecodeNonIntraBlocks(CVideoBitReader& r, int cbp, bool fieldDct,
                                        MacroblockBuffer* samples) {
  alignas(16) int16_t coefficients[64];
  alignas(16) int16_t block[64];
  if (fieldDct && (cbp & 0x3C)) {
    MacroblockBuffer luma;
    std::memset(luma.v, 0, 256 * sizeof(int16_t));
    for (int b = 0; b < 4; ++b) {
      if (!(cbp & (32 >> b))) continue;
      if (!DecodeNonIntraCoefficients(r, coefficients)) return false;
      k_.inverseDct(coefficients, block);
      PlaceFieldBlock(&luma, block, b);
    }
    k_.addResidual(samples->v, luma.v, 256);
  }
  for (int b = fieldDct ? 4 : 0; b < 6; ++b) {
    if (!(cbp & (32 >> b))) continue;
    if (!DecodeNonIntraCoefficients(r, coefficients)) return false;
    k_.inverseDct(coefficients, block);
    k_.addResidual(samples->Block(b), block, 64);
  }
  return true;
}
