// AVX2 forms of the motion-search cost kernels: two rows of the block in one
// register for the full-sample cost, 16 candidates at once for the bounds.
#include "mpeglib/codec/dsp/motion_cost.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace {

TESBA_TARGET_AVX2_INLINE __m256i Load(const void* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// Puts the row at p in the lower half and the one below it in the upper half. The current block
// needs no such step, because its rows are 16 bytes apart and one 32-byte load takes two.
TESBA_TARGET_AVX2_INLINE __m256i LoadRows(const uint8_t* p, int stride) {
  return _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + stride)), 1);
}

TESBA_TARGET_AVX2 uint32_t FullPelAvx2(const uint8_t* ref, int stride, const uint8_t* cur,
                                       uint32_t limit) {
  uint32_t total = 0;
  for (int h = 0; h < 2; ++h) {
    __m256i acc = _mm256_setzero_si256();
    for (int r = 8 * h; r < 8 * h + 8; r += 2)
      acc = _mm256_add_epi64(
          acc, _mm256_sad_epu8(Load(cur + 16 * r), LoadRows(ref + r * stride, stride)));
    // The accumulator holds four 64-bit sums, one for each group of eight bytes. A half has 128
    // samples and totals at most 128 * 255 = 32640, so the low 32 bits are enough.
    const __m128i sum =
        _mm_add_epi64(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1));
    const uint32_t half =
        static_cast<uint32_t>(_mm_cvtsi128_si32(sum) + _mm_cvtsi128_si32(_mm_srli_si128(sum, 8)));
    // The cut is applied to each half before adding, as in the plain form, so both give the same
    // total.
    total += half > limit ? kCostCut : half;
  }
  return total;
}

// Bit i set for each lane i below limit.
TESBA_TARGET_AVX2_INLINE uint32_t BelowMask(__m256i v, uint32_t limit) {
  // No 16-bit lane can reach such a limit, so every candidate passes. The early return also keeps
  // the cast below from dropping high bits.
  if (limit > 0xFFFF) return 0xFFFF;
  // A saturating limit - v is zero exactly when v is at or above limit. With limit 100, v = 99
  // leaves 1 and counts as below, v = 100 leaves 0 and does not.
  const __m256i notBelow = _mm256_cmpeq_epi16(
      _mm256_subs_epu16(_mm256_set1_epi16(static_cast<int16_t>(limit)), v), _mm256_setzero_si256());
  // Packing the two 128-bit halves explicitly keeps the lanes in candidate order; the 256-bit pack
  // works within each half and would interleave them.
  const __m128i bytes =
      _mm_packs_epi16(_mm256_castsi256_si128(notBelow), _mm256_extracti128_si256(notBelow, 1));
  return ~static_cast<uint32_t>(_mm_movemask_epi8(bytes)) & 0xFFFF;
}

TESBA_TARGET_AVX2_INLINE __m256i AbsDiff16(__m256i a, __m256i b) {
  return _mm256_sub_epi16(_mm256_max_epu16(a, b), _mm256_min_epu16(a, b));
}

template <int kSide>
TESBA_TARGET_AVX2_INLINE uint32_t BoundMaskOf(const uint16_t* sums, int stride,
                                              const uint16_t* parts, uint32_t limit) {
  // Taking the side as a template argument gives both loops a fixed length.
  constexpr int n = 16 / kSide;
  __m256i acc = _mm256_setzero_si256();
  for (int r = 0; r < kSide; ++r) {
    // Each load covers one square for 16 neighbouring candidates, so lane i belongs to candidate i
    // throughout. With side 4 the last load of a row reaches sums 12 to 27.
    const uint16_t* row = sums + n * r * stride;
    for (int c = 0; c < kSide; ++c)
      acc = _mm256_adds_epu16(
          acc, AbsDiff16(Load(row + n * c),
                         _mm256_set1_epi16(static_cast<int16_t>(parts[kSide * r + c]))));
  }
  return BelowMask(acc, limit);
}

TESBA_TARGET_AVX2 uint32_t BoundMaskAvx2(const uint16_t* sums, int stride, int side,
                                         const uint16_t* parts, uint32_t limit) {
  // Any side other than 1 or 2 is handled as 4.
  switch (side) {
    case 1:
      return BoundMaskOf<1>(sums, stride, parts, limit);
    case 2:
      return BoundMaskOf<2>(sums, stride, parts, limit);
    default:
      return BoundMaskOf<4>(sums, stride, parts, limit);
  }
}

TESBA_TARGET_AVX2 void WholeMasksAvx2(const uint16_t* sums, int count, uint16_t whole,
                                      uint32_t limit, uint16_t* masks) {
  for (int j = 0; j < count / 16; ++j)
    masks[j] = static_cast<uint16_t>(BoundMaskOf<1>(sums + 16 * j, 0, &whole, limit));
}

}  // namespace

// The halfPel entry is left alone, so the narrower set's form stays in use for halfway candidates.
MotionCostKernels MotionCostAvx2Forms(MotionCostKernels k) {
  k.fullPel = FullPelAvx2;
  k.boundMask = BoundMaskAvx2;
  k.wholeMasks = WholeMasksAvx2;
  return k;
}
#else
// On other targets the table passes through unchanged, which lets MotionCostKernelsOf name this
// function on every platform.
MotionCostKernels MotionCostAvx2Forms(MotionCostKernels k) { return k; }
#endif
