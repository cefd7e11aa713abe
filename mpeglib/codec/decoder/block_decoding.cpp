#include "mpeglib/codec/decoder/block_decoding.h"

#include <algorithm>
#include <cstring>

#include "mpeglib/access/video_format.h"
#include "mpeglib/codec/decoder/vlc_tables.h"
#include "mpeglib/access/video_syntax.h"

namespace {
// Matrices arrive in zigzag order; the tables are kept in raster order.
void ToRaster(const uint8_t* zigzag, uint8_t* raster) {
  for (int i = 0; i < 64; ++i) raster[video::kZigzagScan[i]] = zigzag[i];
}
}  // namespace

BlockDecoder::BlockDecoder(const PictureCodingRecord& p, const VideoFormatRecord& f, bool mpeg1)
    : m_k(DspKernelsOf(ActiveKernelSet())), m_mpeg1(mpeg1) {
  m_intraVlc = mpeg1 ? 0 : p.intraVlcFormat;
  const int precision = mpeg1 ? 0 : std::clamp(p.intraDcPrecision - 8, 0, 3);
  m_dcShift = 3 - precision;
  m_dcReset = 1 << (7 + precision);
  m_qScaleType = mpeg1 ? 0 : p.qScaleType;
  m_scan = video::kScans[mpeg1 ? 0 : (p.alternateScan & 1)];
  const uint8_t *intra = video::kDefaultIntraMatrix, *nonIntra = nullptr;
  if (mpeg1) {
    if (f.loadIntraQuantiserMatrix) intra = f.intraQuantiserMatrix;
    if (f.loadNonIntraQuantiserMatrix) nonIntra = f.nonIntraQuantiserMatrix;
  } else {
    if (f.matrices.loadIntra) intra = f.matrices.intra;
    if (f.matrices.loadNonIntra) nonIntra = f.matrices.nonIntra;
  }
  ToRaster(intra, m_intraMatrix);
  if (nonIntra)
    ToRaster(nonIntra, m_nonIntraMatrix);
  else
    std::memset(m_nonIntraMatrix, 16, 64);
  ResetDcPredictors();
}

void BlockDecoder::SetQuantiser(int code) {
  if (code == m_code) return;
  m_code = code;
  const int scale = video::QuantiserScale(code, m_qScaleType);
  for (int i = 0; i < 64; ++i) {
    m_intraWq[i] = m_intraMatrix[i] * scale;
    m_nonIntraWq[i] = m_nonIntraMatrix[i] * scale;
  }
}

void BlockDecoder::ResetDcPredictors() {
  m_dcPredictor[0] = m_dcPredictor[1] = m_dcPredictor[2] = m_dcReset;
}

namespace {

// One run and level: run kRunEndOfBlock ends the block; false for a code the
// table does not have or an invalid escape.
template <bool kMpeg1>
inline bool NextCoefficient(CBitWindow& w, const CoefficientTable& table, int* run, int* level) {
  w.Ensure();
  const uint32_t bits = w.Peek(32);
  const CoefficientCode& c = table.Lookup(bits);
  if (c.run < kRunEndOfBlock) {
    *run = c.run;
    *level = c.level;
    w.Skip(c.length);
    return true;
  }
  if (c.run == kRunEndOfBlock) {
    w.Skip(c.length);
    *run = kRunEndOfBlock;
    return true;
  }
  if (c.run != kRunEscape) return false;
  *run = int((bits >> 20) & 63);  // after the 6-bit escape code
  if (kMpeg1) {
    // 8-bit level; 0 and 128 announce 8 more bits (11172-2 escape).
    w.Skip(12);
    const int first = int(w.Read(8));
    if (first == 0)
      *level = int(w.Read(8));
    else if (first == 128)
      *level = int(w.Read(8)) - 256;
    else
      *level = int8_t(first);
    return *level != 0;
  }
  const int v = int((bits >> 8) & 0xFFF);
  if (v == 0 || v == 2048) return false;
  *level = v >= 2048 ? v - 4096 : v;
  w.Skip(24);
  return true;
}

// Clears a block with whole-register stores (a string store starts slowly).
inline void ClearBlock(int16_t* f) {
  constexpr int16_t kZeros[8] = {};
#pragma GCC unroll 8
  for (int i = 0; i < 64; i += 8) std::memcpy(f + i, kZeros, sizeof kZeros);
}

// MPEG-1: oddification toward zero; both: saturation to -2048..2047.
template <bool kMpeg1>
inline int16_t Finish(int32_t v) {
  if (kMpeg1 && (v & 1) == 0 && v != 0) v += v > 0 ? -1 : 1;
  return int16_t(v < -2048 ? -2048 : (v > 2047 ? 2047 : v));
}

}  // namespace

template <bool kMpeg1>
bool BlockDecoder::IntraCoefficients(CVideoBitReader& r, int component, int16_t* f) {
  ClearBlock(f);
  int& predictor = m_dcPredictor[component];
  predictor += DecodeDcDifferential(r, component == 0);
  f[0] = int16_t(predictor << m_dcShift);
  int32_t sum = f[0];
  const CoefficientTable& table = CoefficientTables(m_intraVlc);
  CBitWindow w(r);
  bool ok = true;
  for (int i = 0;;) {
    int run, level;
    if (!NextCoefficient<kMpeg1>(w, table, &run, &level)) {
      ok = false;
      break;
    }
    if (run == kRunEndOfBlock) break;
    i += run + 1;
    if (i > 63) {
      ok = false;
      break;
    }
    const int pos = m_scan[i];
    f[pos] = Finish<kMpeg1>(level * m_intraWq[pos] / 16);
    sum += f[pos];
  }
  w.Commit(r);
  if (!kMpeg1 && (sum & 1) == 0) f[63] ^= 1;  // mismatch control
  return ok;
}

template <bool kMpeg1>
bool BlockDecoder::NonIntraCoefficients(CVideoBitReader& r, int16_t* f) {
  ClearBlock(f);
  int32_t sum = 0;
  int i = -1;
  CBitWindow w(r);
  if (w.Peek(1)) {  // first coefficient: 1s is run 0, level 1
    const int level = w.Read(2) & 1 ? -1 : 1;
    i = 0;
    f[0] = Finish<kMpeg1>(3 * level * m_nonIntraWq[0] / 32);
    sum = f[0];
  }
  const CoefficientTable& table = CoefficientTables(0);
  bool ok = true;
  for (;;) {
    int run, level;
    if (!NextCoefficient<kMpeg1>(w, table, &run, &level)) {
      ok = false;
      break;
    }
    if (run == kRunEndOfBlock) break;
    i += run + 1;
    if (i > 63) {
      ok = false;
      break;
    }
    const int pos = m_scan[i];
    f[pos] = Finish<kMpeg1>((2 * level + (level > 0 ? 1 : -1)) * m_nonIntraWq[pos] / 32);
    sum += f[pos];
  }
  w.Commit(r);
  if (!kMpeg1 && (sum & 1) == 0) f[63] ^= 1;
  return ok;
}

bool BlockDecoder::DecodeIntraCoefficients(CVideoBitReader& r, int component, int16_t* f) {
  return m_mpeg1 ? IntraCoefficients<true>(r, component, f)
                 : IntraCoefficients<false>(r, component, f);
}

bool BlockDecoder::DecodeNonIntraCoefficients(CVideoBitReader& r, int16_t* f) {
  return m_mpeg1 ? NonIntraCoefficients<true>(r, f) : NonIntraCoefficients<false>(r, f);
}

bool BlockDecoder::DecodeIntraBlocks(CVideoBitReader& r, const Targets& t) {
  alignas(16) int16_t coefficients[64];
  for (int b = 0; b < 6; ++b) {
    if (!DecodeIntraCoefficients(r, b < 4 ? 0 : b - 3, coefficients)) return false;
    m_k.inverseDctPut(coefficients, t.at[b], t.stride[b]);
  }
  return true;
}

bool BlockDecoder::DecodeNonIntraBlocks(CVideoBitReader& r, int cbp, const Targets& t) {
  alignas(16) int16_t coefficients[64];
  for (int b = 0; b < 6; ++b) {
    if (!(cbp & (32 >> b))) continue;
    if (!DecodeNonIntraCoefficients(r, coefficients)) return false;
    m_k.inverseDctAdd(coefficients, t.at[b], t.stride[b]);
  }
  return true;
}
