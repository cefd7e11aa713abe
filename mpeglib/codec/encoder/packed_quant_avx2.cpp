// AVX2 forms of the packed quantisers: eight coefficients a step, each 64-bit
// product made by _mm256_mul_epi32 on the even and the odd lanes, so the
// results are the SSE2 forms' bit for bit.
#include "mpeglib/codec/encoder/packed_quant.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include "mpeglib/codec/dsp/forward_dct.h"

namespace {

// Bits 16..47 of a x b per 32-bit lane (b >= 0).
TESBA_TARGET_AVX2_INLINE __m256i MulShift16(__m256i a, __m256i b) {
  const __m256i even = _mm256_srli_epi64(_mm256_mul_epi32(a, b), 16);
  const __m256i odd =
      _mm256_slli_epi64(_mm256_mul_epi32(_mm256_srli_epi64(a, 32), _mm256_srli_epi64(b, 32)), 16);
  return _mm256_blend_epi32(even, odd, 0xAA);
}

TESBA_TARGET_AVX2_INLINE __m256i Scaled(const int32_t* in, const int32_t* table, int i) {
  const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
  const __m256i s =
      _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(kFdctPostScale + i)));
  const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(table + i));
  return MulShift16(_mm256_slli_epi32(MulShift16(c, s), 1), r);
}

// Stores eight levels; bit k set for each non-zero one (lane k).
TESBA_TARGET_AVX2_INLINE uint64_t Store(int32_t* out, int i, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), v);
  const int zero =
      _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(v, _mm256_setzero_si256())));
  return static_cast<uint64_t>(~zero & 0xFF);
}

}  // namespace

TESBA_TARGET_AVX2 uint64_t QuantizeIntraPackedAvx2(const int32_t* in, int32_t* out,
                                                   const ReciprocalTable table, int maxLevel) {
  const __m256i high = _mm256_set1_epi32(maxLevel), low = _mm256_set1_epi32(-maxLevel);
  const __m256i one = _mm256_set1_epi32(1);
  uint64_t nonZero = 0;
  for (int i = 0; i < 64; i += 8) {
    const __m256i t = _mm256_srai_epi32(_mm256_add_epi32(Scaled(in, table, i), one), 1);
    __m256i limited = _mm256_min_epi32(_mm256_max_epi32(t, low), high);
    if (i == 0) limited = _mm256_blend_epi32(limited, t, 0x01);  // the DC keeps its own range
    nonZero |= Store(out, i, limited) << i;
  }
  return nonZero;
}

TESBA_TARGET_AVX2 uint64_t QuantizeNonIntraPackedAvx2(const int32_t* in, int32_t* out,
                                                      const ReciprocalTable table, int maxLevel) {
  const __m256i high = _mm256_set1_epi32(maxLevel), low = _mm256_set1_epi32(-maxLevel);
  uint64_t nonZero = 0;
  for (int i = 0; i < 64; i += 8) {
    __m256i t = Scaled(in, table, i);
    t = _mm256_sub_epi32(t, _mm256_srai_epi32(t, 31));  // +1 where negative
    nonZero |= Store(out, i, _mm256_min_epi32(_mm256_max_epi32(t, low), high)) << i;
  }
  return nonZero;
}

#else
uint64_t QuantizeIntraPackedAvx2(const int32_t* in, int32_t* out, const ReciprocalTable table,
                                 int maxLevel) {
  return QuantizeIntraPackedSse2(in, out, table, maxLevel);
}
uint64_t QuantizeNonIntraPackedAvx2(const int32_t* in, int32_t* out, const ReciprocalTable table,
                                    int maxLevel) {
  return QuantizeNonIntraPackedSse2(in, out, table, maxLevel);
}
#endif
