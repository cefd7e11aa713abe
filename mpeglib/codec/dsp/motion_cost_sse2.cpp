// Packed forms of the motion-search cost kernels.
#include <emmintrin.h>

#include "mpeglib/codec/dsp/motion_cost.h"

namespace {

inline __m128i LoadU(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The comparison is strict, so a half equal to limit keeps its exact value, and kNoLimit never
// cuts.
inline uint32_t Cut(uint32_t half, uint32_t limit) { return half > limit ? kCostCut : half; }

uint32_t FullPelSse2(const uint8_t* ref, int stride, const uint8_t* cur, uint32_t limit) {
  uint32_t halves[2];
  for (int h = 0; h < 2; ++h) {
    __m128i acc = _mm_setzero_si128();
    for (int r = 8 * h; r < 8 * h + 8; ++r) {
      // Each row adds two 64-bit sums, one for its left eight bytes and one for its right eight.
      acc = _mm_add_epi64(acc, _mm_sad_epu8(LoadU(cur + 16 * r), LoadU(ref + r * stride)));
    }
    // Each of the two sums covers 64 samples and is at most 16320, so adding their low 32 bits
    // loses nothing.
    halves[h] =
        static_cast<uint32_t>(_mm_cvtsi128_si32(acc) + _mm_cvtsi128_si32(_mm_srli_si128(acc, 8)));
  }
  return Cut(halves[0], limit) + Cut(halves[1], limit);
}

inline __m128i Widen(__m128i bytes, bool high) {
  const __m128i zero = _mm_setzero_si128();
  return high ? _mm_unpackhi_epi8(bytes, zero) : _mm_unpacklo_epi8(bytes, zero);
}

// Sum of |k s - p| over one row, with p the sum of the interpolation samples.
inline __m128i RowTerms(const uint8_t* cur, const uint8_t* ref, int stride, int hx, int hy,
                        int shift) {
  __m128i total = _mm_setzero_si128();
  // Sixteen bytes widened to 16 bits fill two registers, so the row is handled as a left and a
  // right half whose terms share the same eight lanes.
  for (int part = 0; part < 2; ++part) {
    const bool high = part == 1;
    __m128i p = Widen(LoadU(ref), high);
    if (hx) p = _mm_add_epi16(p, Widen(LoadU(ref + 1), high));
    if (hy) p = _mm_add_epi16(p, Widen(LoadU(ref + stride), high));
    if (hx && hy) p = _mm_add_epi16(p, Widen(LoadU(ref + stride + 1), high));
    // The shift has to match the number of samples in p, two for shift 1 and four for shift 2. On
    // the diagonal, s = 10 against 9 + 10 + 10 + 12 = 41 gives |40 - 41| = 1.
    const __m128i s = _mm_slli_epi16(Widen(LoadU(cur), high), shift);
    const __m128i d = _mm_sub_epi16(s, p);
    // The sign is 0 or -1, and XOR followed by subtraction negates only the negative lanes: -5
    // becomes 4, then 4 + 1 = 5.
    const __m128i sign = _mm_srai_epi16(d, 15);
    total = _mm_add_epi16(total, _mm_sub_epi16(_mm_xor_si128(d, sign), sign));
  }
  return total;
}

uint32_t HalfPelSse2(const uint8_t* ref, int stride, const uint8_t* cur, int hx, int hy,
                     uint32_t limit) {
  const int shift = (hx && hy) ? 2 : 1;
  uint32_t halves[2];
  const __m128i zero = _mm_setzero_si128();
  for (int h = 0; h < 2; ++h) {
    __m128i acc = _mm_setzero_si128();  // 16-bit lanes: at most 16 terms of 1020
    for (int r = 8 * h; r < 8 * h + 8; ++r) {
      acc = _mm_add_epi16(acc, RowTerms(cur + 16 * r, ref + r * stride, stride, hx, hy, shift));
    }
    // Eight lanes of up to 16320 can total 130560, so they are widened to 32 bits before being
    // added together.
    __m128i wide = _mm_add_epi32(_mm_unpacklo_epi16(acc, zero), _mm_unpackhi_epi16(acc, zero));
    wide = _mm_add_epi32(wide, _mm_shuffle_epi32(wide, _MM_SHUFFLE(1, 0, 3, 2)));
    wide = _mm_add_epi32(wide, _mm_shuffle_epi32(wide, _MM_SHUFFLE(2, 3, 0, 1)));
    halves[h] = static_cast<uint32_t>(_mm_cvtsi128_si32(wide));
  }
  return (Cut(halves[0], limit) + Cut(halves[1], limit)) >> shift;
}

// SSE2 has no unsigned 16-bit minimum or maximum, so this joins two saturating differences, one of
// which is zero.
inline __m128i AbsDiff16(__m128i a, __m128i b) {
  return _mm_or_si128(_mm_subs_epu16(a, b), _mm_subs_epu16(b, a));
}

// Bit i set for each lane i of lo (0-7) and hi (8-15) below limit.
inline uint32_t BelowMask(__m128i lo, __m128i hi, uint32_t limit) {
  // Lanes hold at most 65535, so a larger limit accepts all 16 candidates; below this point limit
  // fits a lane exactly.
  if (limit > 0xFFFF) return 0xFFFF;
  const __m128i l = _mm_set1_epi16(static_cast<int16_t>(limit)), zero = _mm_setzero_si128();
  // Lanes at or above limit become all ones. Packing shrinks each to one byte with lo first, so
  // bit i of the byte mask is candidate i, and the inversion then marks those below.
  const __m128i notBelow = _mm_packs_epi16(_mm_cmpeq_epi16(_mm_subs_epu16(l, lo), zero),
                                           _mm_cmpeq_epi16(_mm_subs_epu16(l, hi), zero));
  return ~static_cast<uint32_t>(_mm_movemask_epi8(notBelow)) & 0xFFFF;
}

inline __m128i Load16(const uint16_t* p) { return LoadU(reinterpret_cast<const uint8_t*>(p)); }

uint32_t BoundMaskSse2(const uint16_t* sums, int stride, int side, const uint16_t* parts,
                       uint32_t limit) {
  const int n = 16 / side;
  // Candidates 0 to 7 gather in lo and 8 to 15 in hi.
  __m128i lo = _mm_setzero_si128(), hi = _mm_setzero_si128();
  for (int r = 0; r < side; ++r) {
    // The stride counts sums, not bytes, and successive rows of squares lie n sample rows apart.
    const uint16_t* row = sums + n * r * stride;
    for (int c = 0; c < side; ++c) {
      const __m128i g = _mm_set1_epi16(static_cast<int16_t>(parts[side * r + c]));
      // Saturation matters here: a wrapped bound of 65540 would read as 4 and pass a limit it
      // exceeds.
      lo = _mm_adds_epu16(lo, AbsDiff16(Load16(row + n * c), g));
      hi = _mm_adds_epu16(hi, AbsDiff16(Load16(row + n * c + 8), g));
    }
  }
  return BelowMask(lo, hi, limit);
}

void WholeMasksSse2(const uint16_t* sums, int count, uint16_t whole, uint32_t limit,
                    uint16_t* masks) {
  for (int j = 0; j < count / 16; ++j)
    masks[j] = static_cast<uint16_t>(BoundMaskSse2(sums + 16 * j, 0, 1, &whole, limit));
}

}  // namespace

// Replaces all four entries, including halfPel, which MotionCostAvx2Forms does not touch.
MotionCostKernels MotionCostSse2Forms(MotionCostKernels k) {
  k.fullPel = FullPelSse2;
  k.halfPel = HalfPelSse2;
  k.boundMask = BoundMaskSse2;
  k.wholeMasks = WholeMasksSse2;
  return k;
}
