// AVX2 form of the inverse DCT: the SSE2 form's exact sums with both halves of
// the eight lanes in one 256-bit register (eight pmaddwd products per pass
// and output pair instead of sixteen).
#include "mpeglib/codec/dsp/idct.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include <cstring>

#include "mpeglib/base/kernel_set.h"
#include "mpeglib/codec/dsp/idct_vector.h"

namespace {
const idct_vector::PairWords kWords;

// Lanes 0..3 of a and b interleaved in the low half, lanes 4..7 in the high.
TESBA_TARGET_AVX2_INLINE __m256i Mix(__m128i a, __m128i b) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi16(a, b)),
                                 _mm_unpackhi_epi16(a, b), 1);
}

TESBA_TARGET_AVX2_INLINE __m256i Products(__m256i pairs, int32_t word) {
  return _mm256_madd_epi16(pairs, _mm256_set1_epi32(word));
}

// As the SSE2 pass: lane i of v[k] = sum over u of kCos(k, u) * v[u] lane i,
// rounded by kShift. (Streams' coded blocks are mostly dense: leaving out
// zero inputs as the SSE2 form does costs more here than it saves.)
template <int kShift>
TESBA_TARGET_AVX2_INLINE void Pass(__m128i v[8]) {
  const __m256i round = _mm256_set1_epi32(1 << (kShift - 1));
  const __m256i p02 = Mix(v[0], v[2]), p13 = Mix(v[1], v[3]);
  const __m256i p46 = Mix(v[4], v[6]), p57 = Mix(v[5], v[7]);
  // Unrolled, so that the eight lines stay in registers.
#pragma GCC unroll 4
  for (int k = 0; k < 4; ++k) {
    const __m256i even = _mm256_add_epi32(
        _mm256_add_epi32(Products(p02, kWords.c02[k]), Products(p46, kWords.c46[k])), round);
    const __m256i odd =
        _mm256_add_epi32(Products(p13, kWords.c13[k]), Products(p57, kWords.c57[k]));
    const __m256i first = _mm256_srai_epi32(_mm256_add_epi32(even, odd), kShift);
    const __m256i last = _mm256_srai_epi32(_mm256_sub_epi32(even, odd), kShift);
    // Low half: lanes 0..3 of k then of 7 - k; high half: lanes 4..7.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(first, last), 0xD8);
    v[k] = _mm256_castsi256_si128(packed);
    v[7 - k] = _mm256_extracti128_si256(packed, 1);
  }
}

// The transform's rows, before the limit to -256..255.
TESBA_TARGET_AVX2_INLINE void Transform(const int16_t* in, __m128i v[8]) {
  for (int r = 0; r < 8; ++r) v[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8 * r));
  idct_vector::Transpose(v);  // v[u] = column u
  Pass<idct_detail::kRowShift>(v);
  idct_vector::Transpose(v);  // v[r] = row r of the row results
  Pass<idct_detail::kColumnShift>(v);
}

TESBA_TARGET_AVX2_INLINE __m128i Load8(const uint8_t* p) {
  int64_t bytes;
  std::memcpy(&bytes, p, 8);
  return _mm_cvtepu8_epi16(_mm_cvtsi64_si128(bytes));
}

TESBA_TARGET_AVX2_INLINE void Store8(uint8_t* p, __m128i v) {
  const int64_t bytes = _mm_cvtsi128_si64(_mm_packus_epi16(v, v));
  std::memcpy(p, &bytes, 8);
}

}  // namespace

TESBA_TARGET_AVX2 void InverseDctAvx2(const int16_t* in, int16_t* out) {
  __m128i v[8];
  Transform(in, v);
  const __m128i low = _mm_set1_epi16(-256), high = _mm_set1_epi16(255);
  for (int r = 0; r < 8; ++r)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * r),
                     _mm_min_epi16(_mm_max_epi16(v[r], low), high));
}

// Limiting the residual to -256..255 first changes no sample: the sums
// saturate and the stores clamp to 0..255.
TESBA_TARGET_AVX2 void InverseDctAddAvx2(const int16_t* in, uint8_t* dst, int dstStride) {
  __m128i v[8];
  Transform(in, v);
  for (int r = 0; r < 8; ++r, dst += dstStride) Store8(dst, _mm_adds_epi16(Load8(dst), v[r]));
}

TESBA_TARGET_AVX2 void InverseDctPutAvx2(const int16_t* in, uint8_t* dst, int dstStride) {
  __m128i v[8];
  Transform(in, v);
  for (int r = 0; r < 8; ++r, dst += dstStride) Store8(dst, v[r]);
}

#else
void InverseDctAvx2(const int16_t* in, int16_t* out) { InverseDctSse2(in, out); }
void InverseDctAddAvx2(const int16_t* in, uint8_t* dst, int dstStride) {
  InverseDctAddSse2(in, dst, dstStride);
}
void InverseDctPutAvx2(const int16_t* in, uint8_t* dst, int dstStride) {
  InverseDctPutSse2(in, dst, dstStride);
}
#endif
