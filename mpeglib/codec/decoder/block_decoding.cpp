#include "mpeglib/codec/decoder/block_decoding.h"

#include <algorithm>
#include <bit>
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
  const uint8_t *intra = video::kDefaultIntraMatrix, *nonIntra = nullptr;
  if (mpeg1) {
    if (f.loadIntraQuantiserMatrix) intra = f.intraQuantiserMatrix;
    if (f.loadNonIntraQuantiserMatrix) nonIntra = f.nonIntraQuantiserMatrix;
  } else {
    if (f.matrices.loadIntra) intra = f.matrices.intra;
    if (f.matrices.loadNonIntra) nonIntra = f.matrices.nonIntra;
  }
  uint8_t intraRaster[64], nonIntraRaster[64];
  ToRaster(intra, intraRaster);
  if (nonIntra)
    ToRaster(nonIntra, nonIntraRaster);
  else
    std::memset(nonIntraRaster, 16, 64);
  const uint8_t* scan = video::kScans[mpeg1 ? 0 : (p.alternateScan & 1)];
  for (int i = 0; i < 64; ++i) {
    m_intraSteps[i].at = m_nonIntraSteps[i].at = scan[i];
    m_intraMatrix[i] = intraRaster[scan[i]];
    m_nonIntraMatrix[i] = nonIntraRaster[scan[i]];
  }
  ResetDcPredictors();
}

void BlockDecoder::SetQuantiser(int code) {
  if (code == m_code) return;
  m_code = code;
  const int scale = video::QuantiserScale(code, m_qScaleType);
  int32_t intraMax = 0, nonIntraMax = 0;
  for (int i = 0; i < 64; ++i) {
    m_intraSteps[i].weight = m_intraMatrix[i] * scale;
    m_nonIntraSteps[i].weight = m_nonIntraMatrix[i] * scale;
    intraMax = std::max(intraMax, m_intraSteps[i].weight);
    nonIntraMax = std::max(nonIntraMax, m_nonIntraSteps[i].weight);
  }
  // Whether a level the tables give can reach 2047 with these weights.
  const int intraLevel = CoefficientTables(m_intraVlc).maxLevel;
  const int nonIntraLevel = CoefficientTables(0).maxLevel;
  m_intraSaturates = ((intraLevel * intraMax) >> 4) >= 2047;
  m_nonIntraSaturates = (((2 * nonIntraLevel + 1) * nonIntraMax) >> 5) >= 2047;
}

void BlockDecoder::ResetDcPredictors() {
  m_dcPredictor[0] = m_dcPredictor[1] = m_dcPredictor[2] = m_dcReset;
}

namespace {

// The entry of the code at the window's start, a long one included (the
// window is refilled for a short code first: that needs fewer refills).
inline CoefficientCode NextCode(CBitWindow& w, const CoefficientTable& table) {
  w.Ensure(11);
  const CoefficientCode e = table.shortCodes[w.Index(11)];
  if (e.Run() != kRunLong) [[likely]]
    return e;
  w.Ensure(17);
  return table.longCodes[w.Index(17) & 1023];
}

// An escape's run and level from the 32 bits at its start (length: all its
// bits), or an invalid code (run kRunInvalid).
template <bool kMpeg1>
inline CoefficientCode EscapeCode(uint32_t bits) {
  const uint8_t run = uint8_t((bits >> 20) & 63);
  if (kMpeg1) {
    // 8-bit level; 0 and 128 announce 8 more bits (11172-2 escape).
    const int first = int((bits >> 12) & 255), second = int((bits >> 4) & 255);
    if (first == 0 || first == 128) {
      const int level = first == 0 ? second : second - 256;
      return CoefficientCode::Of(level, level ? run : kRunInvalid, 28);
    }
    return CoefficientCode::Of(int8_t(first), run, 20);
  }
  const int v = int((bits >> 8) & 0xFFF);
  if (v == 0 || v == 2048) return CoefficientCode::Of(0, kRunInvalid, 0);
  return CoefficientCode::Of(v >= 2048 ? v - 4096 : v, run, 24);
}

// Clears a block with whole-register stores (a string store starts slowly).
inline void ClearBlock(int16_t* f) {
  constexpr int16_t kZeros[8] = {};
#pragma GCC unroll 8
  for (int i = 0; i < 64; i += 8) std::memcpy(f + i, kZeros, sizeof kZeros);
}

// The coefficient of a code's level: intra level * wq / 16, non-intra
// (2 * level + sign) * wq / 32, both toward zero; MPEG-1 moves even values
// one toward zero; both saturate to -2048..2047 (kSaturate false: the caller
// knows the coefficient stays inside). Worked on the magnitude without
// branches (a coefficient's parity is no pattern a branch can learn).
template <bool kMpeg1, bool kIntra, bool kSaturate = true>
inline int32_t Dequantise(CoefficientCode c, int32_t wq) {
  constexpr int kShift = kIntra ? 4 : 5;
  const int32_t sign = c.SignMask();
  int32_t m = ((kIntra ? c.Magnitude() : c.OddMagnitude()) * wq) >> kShift;
  if (kMpeg1) m = std::max((m - 1) | 1, 0);
  if (kSaturate) m = std::min(m, 2047 - sign);
  return (m ^ sign) - sign;
}

// Decodes the coefficients after scan index i, the first of them e, up to
// the end of block into f and XORs their values into *parity. Returns the
// last scan index written (i when none), or kDamagedBlock for an invalid
// code or a run past the block. kSaturate false: no level the tables give
// can reach the limits with these weights, so they skip the saturation.
template <bool kMpeg1, bool kIntra, bool kSaturate, class Step>
inline int DecodeRuns(CBitWindow& w, const CoefficientTable& table, const Step* steps,
                      CoefficientCode e, int i, int16_t* f, int32_t* parity) {
  int32_t odd = 0;
  for (;;) {
    int next = i + e.Run() + 1;
    int32_t v;
    if (next > 63) [[unlikely]] {
      if (e.Run() == kRunEndOfBlock) {
        w.Skip(e.Length());
        break;
      }
      if (e.Run() != kRunEscape) return BlockDecoder::kDamagedBlock;
      w.Ensure();
      const CoefficientCode c = EscapeCode<kMpeg1>(w.Peek(32));
      w.Skip(c.Length());
      next = i + c.Run() + 1;
      if (next > 63) return BlockDecoder::kDamagedBlock;  // invalid, or a run past the block
      i = next;
      v = Dequantise<kMpeg1, kIntra>(c, steps[i].weight);
    } else {
      w.Skip(e.Length());
      i = next;
      v = Dequantise<kMpeg1, kIntra, kSaturate>(e, steps[i].weight);
    }
    f[steps[i].at] = int16_t(v);
    odd ^= v;
    e = NextCode(w, table);
  }
  *parity ^= odd;
  return i;
}

}  // namespace

template <bool kMpeg1>
int BlockDecoder::IntraCoefficients(CVideoBitReader& r, int component, int16_t* f) {
  ClearBlock(f);
  CBitWindow w(r);
  int& predictor = m_dcPredictor[component];
  const DcDifferential dc = DecodeDcDifferential(w.Peek(32), component == 0);
  w.Skip(dc.length);
  predictor += dc.value;
  f[0] = int16_t(predictor << m_dcShift);
  int32_t parity = f[0];
  const CoefficientTable& table = CoefficientTables(m_intraVlc);
  const CoefficientCode e = NextCode(w, table);
  const int last = m_intraSaturates
                       ? DecodeRuns<kMpeg1, true, true>(w, table, m_intraSteps, e, 0, f, &parity)
                       : DecodeRuns<kMpeg1, true, false>(w, table, m_intraSteps, e, 0, f, &parity);
  w.Commit(r);
  if (!kMpeg1) f[63] ^= int16_t(~parity & 1);  // mismatch control
  return last;
}

template <bool kMpeg1>
int BlockDecoder::NonIntraCoefficients(CVideoBitReader& r, int16_t* f) {
  ClearBlock(f);
  int32_t parity = 0;
  CBitWindow w(r);
  const CoefficientTable& table = CoefficientTables(0);
  CoefficientCode e = NextCode(w, table);
  // The first code 1s is run 0, level 1 (sign s), where later ones read 1 as
  // the start of end of block or of 11s.
  const uint32_t one = CoefficientCode::Of(w.Index(2) & 1 ? -1 : 1, 0, 2).word;
  const uint32_t first = 0u - uint32_t(w.Index(1));  // a mask: which bits pass no branch can learn
  e.word = (one & first) | (e.word & ~first);
  const int last =
      m_nonIntraSaturates
          ? DecodeRuns<kMpeg1, false, true>(w, table, m_nonIntraSteps, e, -1, f, &parity)
          : DecodeRuns<kMpeg1, false, false>(w, table, m_nonIntraSteps, e, -1, f, &parity);
  w.Commit(r);
  if (!kMpeg1) f[63] ^= int16_t(~parity & 1);
  return last;
}

int BlockDecoder::DecodeIntraCoefficients(CVideoBitReader& r, int component, int16_t* f) {
  return m_mpeg1 ? IntraCoefficients<true>(r, component, f)
                 : IntraCoefficients<false>(r, component, f);
}

int BlockDecoder::DecodeNonIntraCoefficients(CVideoBitReader& r, int16_t* f) {
  return m_mpeg1 ? NonIntraCoefficients<true>(r, f) : NonIntraCoefficients<false>(r, f);
}

// A block whose last coded coefficient is the first in scan order (or that
// has none) holds only the DC and what mismatch control put in the last one.
bool BlockDecoder::DecodeIntraBlocks(CVideoBitReader& r, const Targets& t) {
  alignas(16) int16_t f[64];
  for (int b = 0; b < 6; ++b) {
    const int last = DecodeIntraCoefficients(r, b < 4 ? 0 : b - 3, f);
    if (last == kDamagedBlock) return false;
    if (last <= 0)
      m_k.inverseDctDcPut(f[0], f[63], t.at[b], t.stride[b]);
    else
      m_k.inverseDctPut(f, t.at[b], t.stride[b]);
  }
  return true;
}

bool BlockDecoder::DecodeNonIntraBlocks(CVideoBitReader& r, int cbp, const Targets& t) {
  alignas(16) int16_t f[64];
  // Only the coded blocks, block 0 in bit 5: no branch per block left out.
  for (unsigned coded = unsigned(cbp) & 63; coded != 0;) {
    const int b = std::countl_zero(coded) - 26;
    coded ^= 32u >> b;
    const int last = DecodeNonIntraCoefficients(r, f);
    if (last == kDamagedBlock) return false;
    if (last <= 0)
      m_k.inverseDctDcAdd(f[0], f[63], t.at[b], t.stride[b]);
    else
      m_k.inverseDctAdd(f, t.at[b], t.stride[b]);
  }
  return true;
}
