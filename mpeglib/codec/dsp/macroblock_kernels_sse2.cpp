// The packed forms of the macroblock kernels (n a positive multiple of 8).
#include <emmintrin.h>

#include <algorithm>
#include <cstdlib>

#include "mpeglib/codec/dsp/macroblock_kernels.h"

namespace {

// Unaligned access, so pointers such as a + i need no 16-byte alignment.
inline __m128i Load(const int16_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void Store(int16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

inline uint32_t SumLanes32(__m128i v) {
  // Adds the swapped 64-bit halves, then the swapped neighbours, so lane 0 ends up with the total:
  // 1, 2, 3, 4 becomes 4, 6, 4, 6 and then 10 in every lane.
  v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
  v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
  return static_cast<uint32_t>(_mm_cvtsi128_si32(v));
}

uint32_t SadSse2(const int16_t* a, const int16_t* b, int n) {
  __m128i lanes = _mm_setzero_si128();
  for (int i = 0; i < n; i += 8) {
    const __m128i x = Load(a + i), y = Load(b + i);
    // One of the two saturating differences is zero, so the OR is the absolute difference: 5 and 9
    // give 0 | 4. For n = 384 a lane collects 48 terms of at most 255, or 12240, which fits 16
    // bits.
    lanes = _mm_add_epi16(lanes, _mm_or_si128(_mm_subs_epu16(x, y), _mm_subs_epu16(y, x)));
  }
  // Widen the eight unsigned 16-bit lanes and add them in 32 bits.
  const __m128i zero = _mm_setzero_si128();
  return SumLanes32(
      _mm_add_epi32(_mm_unpacklo_epi16(lanes, zero), _mm_unpackhi_epi16(lanes, zero)));
}

void SubtractSse2(const int16_t* a, const int16_t* b, int16_t* out, int n) {
  for (int i = 0; i < n; i += 8) Store(out + i, _mm_sub_epi16(Load(a + i), Load(b + i)));
}

void AddPackedSse2(const int16_t* a, const int16_t* b, int16_t* out, int n) {
  for (int i = 0; i < n; i += 8) Store(out + i, _mm_adds_epi16(Load(a + i), Load(b + i)));
}

void AveragePackedSse2(const int16_t* a, const int16_t* b, int16_t* out, int n) {
  const __m128i one = _mm_set1_epi16(1);
  for (int i = 0; i < n; i += 8) {
    // Both additions saturate, so 20000 and 20000 stop at 32767 and average to 16383, where the
    // plain form gives 20000.
    const __m128i sum = _mm_adds_epi16(_mm_adds_epi16(Load(a + i), Load(b + i)), one);
    Store(out + i, _mm_srai_epi16(sum, 1));
  }
}

// Sum (folded to a signed 16-bit value) and sum of squares of one block.
inline void BlockSums(const int16_t* block, int32_t* s, uint32_t* q) {
  __m128i sum = _mm_setzero_si128(), squares = _mm_setzero_si128();
  for (int i = 0; i < 64; i += 8) {
    const __m128i v = Load(block + i);
    // The 16-bit sums stay exact while the block's sum fits a signed 16-bit value; samples of 0 to
    // 255 reach at most 64 * 255 = 16320.
    sum = _mm_add_epi16(sum, v);
    // Multiplies each value by itself and adds neighbours, leaving four 32-bit partial sums from
    // eight samples.
    squares = _mm_add_epi32(squares, _mm_madd_epi16(v, v));
  }
  // Three folds bring eight lanes to four, two and one. The last needs a 16-bit shuffle because
  // the two remaining parts share one 32-bit lane.
  sum = _mm_add_epi16(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
  sum = _mm_add_epi16(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
  sum = _mm_add_epi16(sum, _mm_shufflelo_epi16(sum, _MM_SHUFFLE(2, 3, 0, 1)));
  *s = static_cast<int16_t>(_mm_cvtsi128_si32(sum));
  *q = SumLanes32(squares);
}

int32_t ActivityPackedSse2(const int16_t* mb) {
  int32_t total = 0;
  for (int b = 0; b < 6; ++b) {
    int32_t s;
    uint32_t q;
    BlockSums(mb + 64 * b, &s, &q);
    total += static_cast<int32_t>(q) - ((s * s) >> 6);
  }
  // Rounding happens once, after all six blocks. Six blocks worth 32 each give (192 + 128) >> 6 =
  // 5, while the plain form rounds each one to 1 and returns 6.
  return (total + 128) >> 6;
}

int32_t EnergyPackedSse2(const int16_t* mb) {
  uint32_t total = 0;
  for (int b = 0; b < 6; ++b) {
    int32_t s;
    uint32_t q;
    BlockSums(mb + 64 * b, &s, &q);
    total += q;
  }
  return static_cast<int32_t>((total + 128) >> 6);
}

// Differences checked against the limit eight at a time (saturating, so a
// difference beyond 16 bits still exceeds it); once every one is within the
// limit their sums cannot overflow. A tail below eight values is done singly.
bool NearlyEqualSse2(const int16_t* a, const int16_t* b, int n, int limit) {
  const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi16(1);
  // The comparison below works on signed 16-bit lanes, so the bound has to fit one. Unclamped, a
  // limit of 40000 would turn negative and reject every block.
  const __m128i bound = _mm_set1_epi16(static_cast<int16_t>(std::clamp(limit, 0, 32767)));
  __m128i sums = zero, absSums = zero;
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m128i d = _mm_subs_epi16(Load(a + i), Load(b + i));
    // The negation must saturate: -32768 becomes 32767, where a wrapping negation would leave it
    // negative and let it pass the limit.
    const __m128i ad = _mm_max_epi16(d, _mm_subs_epi16(zero, d));
    if (_mm_movemask_epi8(_mm_cmpgt_epi16(ad, bound)) != 0) return false;
    // Multiplying by ones sign-extends the differences and adds them in pairs, which moves the
    // sums into 32-bit lanes.
    sums = _mm_add_epi32(sums, _mm_madd_epi16(d, ones));
    absSums = _mm_add_epi32(absSums, _mm_madd_epi16(ad, ones));
  }
  int sum = static_cast<int32_t>(SumLanes32(sums)),
      absSum = static_cast<int32_t>(SumLanes32(absSums));
  for (; i < n; ++i) {
    const int d = a[i] - b[i];
    if (std::abs(d) > limit) return false;
    sum += d;
    absSum += std::abs(d);
  }
  return sum < 2 * n && sum > -2 * n && absSum <= 4 * n;
}

void ToRasterSse2(const int16_t* mb, int16_t* raster) {
  for (int r = 0; r < 16; ++r) {
    // The right-hand block lies 64 values after the left one, and the lower pair 128 after the
    // upper. Row 9 reads from mb + 136 and mb + 200.
    const int16_t* left = mb + 128 * (r / 8) + 8 * (r % 8);
    Store(raster + 16 * r, Load(left));
    Store(raster + 16 * r + 8, Load(left + 64));
  }
}

// Eight rows of eight samples widened to 16 bits.
inline void FetchBlock(const uint8_t* src, int stride, int16_t* dst) {
  const __m128i zero = _mm_setzero_si128();
  for (int r = 0; r < 8; ++r) {
    // Loads exactly eight bytes, so the last row of a block at the picture's edge reads nothing
    // past it. Interleaving with zero widens without sign, keeping 200 as 200.
    const __m128i row = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + r * stride));
    Store(dst + 8 * r, _mm_unpacklo_epi8(row, zero));
  }
}

void FetchMacroblockSse2(const CPictureBuffer& p, int x, int y, int16_t* out) {
  const int w = static_cast<int>(p.width), cw = w / 2;
  for (int b = 0; b < 4; ++b)
    FetchBlock(p.y + (y + 8 * (b >> 1)) * w + x + 8 * (b & 1), w, out + 64 * b);
  const int cx = (x + 1) / 2, cy = (y + 1) / 2;
  FetchBlock(p.cb + cy * cw + cx, cw, out + 256);
  FetchBlock(p.cr + cy * cw + cx, cw, out + 320);
}

}  // namespace

// Works on its own copy of the table and replaces every entry, so nothing of the narrower set
// remains in the result.
MacroblockKernels MacroblockSse2Forms(MacroblockKernels k) {
  k.fetch = FetchMacroblockSse2;
  k.sad = SadSse2;
  k.subtract = SubtractSse2;
  k.add = AddPackedSse2;
  k.average = AveragePackedSse2;
  k.activity = ActivityPackedSse2;
  k.energy = EnergyPackedSse2;
  k.nearlyEqual = NearlyEqualSse2;
  k.toRaster = ToRasterSse2;
  return k;
}
