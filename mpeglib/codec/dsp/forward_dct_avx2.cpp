// AVX2 form of the packed forward transform: the column pass on all eight
// columns in one register per row, an 8x8 transpose, and the pass again; the
// same 32-bit sums as the plain form.
#include "mpeglib/codec/dsp/forward_dct.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include "mpeglib/base/kernel_set.h"

namespace {

TESBA_TARGET_AVX2_INLINE __m256i Add(__m256i a, __m256i b) { return _mm256_add_epi32(a, b); }
TESBA_TARGET_AVX2_INLINE __m256i Sub(__m256i a, __m256i b) { return _mm256_sub_epi32(a, b); }
// z + z/2 - z/16, with the plain form's floor shifts.
TESBA_TARGET_AVX2_INLINE __m256i Mv(__m256i z) {
  return Sub(Add(z, _mm256_srai_epi32(z, 1)), _mm256_srai_epi32(z, 4));
}
TESBA_TARGET_AVX2_INLINE __m256i Times3(__m256i z) { return Add(Add(z, z), z); }
TESBA_TARGET_AVX2_INLINE __m256i Times5(__m256i z) { return Add(_mm256_slli_epi32(z, 2), z); }

// The column transform on eight columns: x[k] holds row k.
TESBA_TARGET_AVX2_INLINE void PackedColumns(__m256i x[8]) {
  const __m256i a0 = Add(x[0], x[7]), a1 = Add(x[1], x[6]);
  const __m256i a2 = Add(x[2], x[5]), a3 = Add(x[3], x[4]);
  const __m256i b0 = Add(a0, a3), b1 = Sub(a0, a3), b2 = Add(a1, a2), b3 = Sub(a1, a2);
  const __m256i c0 = Sub(x[0], x[7]), c1 = Sub(x[1], x[6]);
  const __m256i c2 = Sub(x[2], x[5]), c3 = Sub(x[3], x[4]);
  const __m256i t1 = Add(Times5(c0), c3);
  const __m256i t2 = Sub(Times3(c0), _mm256_slli_epi32(c3, 1));
  const __m256i t3 = Add(Times5(c2), c1);
  const __m256i t4 = Add(Times3(c1), _mm256_slli_epi32(c2, 1));
  const __m256i t5 = Sub(t3, t4), t6 = Sub(t1, t2);
  x[0] = Add(b0, b2);
  x[4] = Sub(b0, b2);
  x[2] = Add(Add(Mv(b1), b1), b3);
  x[6] = Sub(b1, Add(b3, Mv(b3)));
  x[1] = Add(Mv(t4), t1);
  x[3] = Sub(Mv(t2), t3);
  x[7] = Sub(Add(t2, Mv(t5)), t6);
  x[5] = Sub(Add(t5, Mv(t6)), t4);
}

// Interleaves the 32-bit lanes of a pair (lo) or the 64-bit lanes (lo64).
TESBA_TARGET_AVX2_INLINE void Unpack32(__m256i& a, __m256i& b) {
  const __m256i lo = _mm256_unpacklo_epi32(a, b);
  b = _mm256_unpackhi_epi32(a, b);
  a = lo;
}
TESBA_TARGET_AVX2_INLINE void Unpack64(__m256i& a, __m256i& b) {
  const __m256i lo = _mm256_unpacklo_epi64(a, b);
  b = _mm256_unpackhi_epi64(a, b);
  a = lo;
}
TESBA_TARGET_AVX2_INLINE void SwapHalves(__m256i& a, __m256i& b) {
  const __m256i lo = _mm256_permute2x128_si256(a, b, 0x20);
  b = _mm256_permute2x128_si256(a, b, 0x31);
  a = lo;
}

// Written out so that the rows stay in registers.
TESBA_TARGET_AVX2_INLINE void Transpose8(__m256i r[8]) {
  Unpack32(r[0], r[1]);  // r0: rows 0,1 of columns 0,1 | 4,5; r1: columns 2,3 | 6,7
  Unpack32(r[2], r[3]);
  Unpack32(r[4], r[5]);
  Unpack32(r[6], r[7]);
  Unpack64(r[0], r[2]);  // r0: rows 0..3 of column 0 | 4; r2: column 1 | 5
  Unpack64(r[1], r[3]);  // r1: column 2 | 6; r3: column 3 | 7
  Unpack64(r[4], r[6]);
  Unpack64(r[5], r[7]);
  SwapHalves(r[0], r[4]);  // r0: column 0; r4: column 4
  SwapHalves(r[2], r[6]);  // r2: column 1; r6: column 5
  SwapHalves(r[1], r[5]);  // r1: column 2; r5: column 6
  SwapHalves(r[3], r[7]);  // r3: column 3; r7: column 7
  const __m256i c1 = r[2], c2 = r[1], c5 = r[6], c6 = r[5];
  r[1] = c1;
  r[2] = c2;
  r[5] = c5;
  r[6] = c6;
}

TESBA_TARGET_AVX2_INLINE __m256i Row(const int16_t* input, int k) {
  return _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(input + 8 * k)));
}

TESBA_TARGET_AVX2_INLINE void Store(int32_t* output, int k, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(output + 8 * k), v);
}

}  // namespace

TESBA_TARGET_AVX2 void ForwardDctPackedAvx2(const int16_t* input, int32_t* output) {
  const int16_t* in = input;
  __m256i x[8] = {Row(in, 0), Row(in, 1), Row(in, 2), Row(in, 3),
                  Row(in, 4), Row(in, 5), Row(in, 6), Row(in, 7)};
  PackedColumns(x);
  Transpose8(x);
  PackedColumns(x);
  Store(output, 0, x[0]);
  Store(output, 1, x[1]);
  Store(output, 2, x[2]);
  Store(output, 3, x[3]);
  Store(output, 4, x[4]);
  Store(output, 5, x[5]);
  Store(output, 6, x[6]);
  Store(output, 7, x[7]);
}

#else
void ForwardDctPackedAvx2(const int16_t* input, int32_t* output) {
  ForwardDctPackedSse2(input, output);
}
#endif
