// SSE2 form of the inverse DCT: the same exact integer sums as the plain form,
// four 16x16-bit products at a time (pmaddwd), eight lines per pass.
#include "mpeglib/codec/dsp/idct.h"

#include <cstring>

#include "mpeglib/codec/dsp/prediction_kernels.h"

#if defined(__SSE2__)
#include "mpeglib/codec/dsp/idct_vector.h"

namespace {
using idct_vector::ZeroPairs;

constexpr idct_vector::PairWords kWords;

// Lane i of out[k] = sum over u of kCos(k, u) * in[u] lane i, rounded by
// kShift. kZero bit 0: in[4] and in[6] are zero, bit 1: in[5] and in[7]; the
// products of zero inputs are left out (the sums are the same).
template <int kShift, int kZero>
void Pass(__m128i v[8]) {
  const __m128i round = _mm_set1_epi32(1 << (kShift - 1));
  __m128i lo[8], hi[8];
  // Unrolled, so that the eight lines stay in registers.
#pragma GCC unroll 2
  for (int half = 0; half < 2; ++half) {
    auto mix = [half](__m128i a, __m128i b) {
      return half == 0 ? _mm_unpacklo_epi16(a, b) : _mm_unpackhi_epi16(a, b);
    };
    const __m128i p02 = mix(v[0], v[2]), p13 = mix(v[1], v[3]);
    const __m128i p46 = mix(v[4], v[6]), p57 = mix(v[5], v[7]);
    __m128i* dst = half == 0 ? lo : hi;
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
      __m128i even = _mm_add_epi32(_mm_madd_epi16(p02, _mm_set1_epi32(kWords.c02[k])), round);
      __m128i odd = _mm_madd_epi16(p13, _mm_set1_epi32(kWords.c13[k]));
      if (!(kZero & 1))
        even = _mm_add_epi32(even, _mm_madd_epi16(p46, _mm_set1_epi32(kWords.c46[k])));
      if (!(kZero & 2))
        odd = _mm_add_epi32(odd, _mm_madd_epi16(p57, _mm_set1_epi32(kWords.c57[k])));
      dst[k] = _mm_srai_epi32(_mm_add_epi32(even, odd), kShift);
      dst[7 - k] = _mm_srai_epi32(_mm_sub_epi32(even, odd), kShift);
    }
  }
#pragma GCC unroll 8
  for (int k = 0; k < 8; ++k) v[k] = _mm_packs_epi32(lo[k], hi[k]);
}

template <int kShift>
void PassOf(__m128i v[8], int zero) {
  switch (zero) {
    case 0:
      return Pass<kShift, 0>(v);
    case 1:
      return Pass<kShift, 1>(v);
    case 2:
      return Pass<kShift, 2>(v);
    default:
      return Pass<kShift, 3>(v);
  }
}

}  // namespace

void InverseDctSse2(const int16_t* in, int16_t* out) {
  __m128i v[8];
  for (int r = 0; r < 8; ++r) v[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8 * r));
  // Zero input rows give zero rows of row results.
  const int zeroRows = ZeroPairs(v);
  idct_vector::Transpose(v);                        // v[u] = column u
  PassOf<idct_detail::kRowShift>(v, ZeroPairs(v));  // v[x] = row results at column x
  idct_vector::Transpose(v);                        // v[r] = row r of the row results
  PassOf<idct_detail::kColumnShift>(v, zeroRows);
  const __m128i low = _mm_set1_epi16(-256), high = _mm_set1_epi16(255);
  for (int r = 0; r < 8; ++r)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * r),
                     _mm_min_epi16(_mm_max_epi16(v[r], low), high));
}

#else
void InverseDctSse2(const int16_t* in, int16_t* out) { InverseDctPlain(in, out); }
#endif

// The transform, then the sample kernels.
void InverseDctAddSse2(const int16_t* in, uint8_t* dst, int dstStride) {
  alignas(16) int16_t residual[64];
  InverseDctSse2(in, residual);
  AddBlock8Sse2(residual, dst, dstStride);
}

void InverseDctPutSse2(const int16_t* in, uint8_t* dst, int dstStride) {
  alignas(16) int16_t samples[64];
  InverseDctSse2(in, samples);
  StoreBlock8Sse2(samples, 8, dst, dstStride, 8);
}

#if defined(__SSE2__)
namespace {

// Row r of a DC block's samples (not limited: the stores clamp the same way).
__m128i DcRow(__m128i term, const int32_t* corner, int r) {
  const __m128i* at = reinterpret_cast<const __m128i*>(corner + 8 * r);
  const __m128i lo = _mm_srai_epi32(_mm_add_epi32(term, _mm_loadu_si128(at)), 19);
  const __m128i hi = _mm_srai_epi32(_mm_add_epi32(term, _mm_loadu_si128(at + 1)), 19);
  return _mm_packs_epi32(lo, hi);
}

template <bool kAdd>
void DcBlock(int dc, int last, uint8_t* dst, int dstStride) {
  const int32_t term = InverseDctDcTerm(dc);
  const __m128i zero = _mm_setzero_si128();
  const __m128i flat = _mm_set1_epi16(int16_t(term >> idct_detail::kColumnShift));
  const __m128i vterm = _mm_set1_epi32(term);
  const int32_t* corner = InverseDctCornerTerms();
  for (int r = 0; r < 8; ++r, dst += dstStride) {
    __m128i v = last ? DcRow(vterm, corner, r) : flat;
    if (kAdd) {
      int64_t bytes;
      std::memcpy(&bytes, dst, 8);
      v = _mm_add_epi16(v, _mm_unpacklo_epi8(_mm_cvtsi64_si128(bytes), zero));
    }
    const int64_t out = _mm_cvtsi128_si64(_mm_packus_epi16(v, v));
    std::memcpy(dst, &out, 8);
  }
}

}  // namespace

void InverseDctDcAddSse2(int dc, int last, uint8_t* dst, int dstStride) {
  DcBlock<true>(dc, last, dst, dstStride);
}
void InverseDctDcPutSse2(int dc, int last, uint8_t* dst, int dstStride) {
  DcBlock<false>(dc, last, dst, dstStride);
}
#else
void InverseDctDcAddSse2(int dc, int last, uint8_t* dst, int dstStride) {
  InverseDctDcAddPlain(dc, last, dst, dstStride);
}
void InverseDctDcPutSse2(int dc, int last, uint8_t* dst, int dstStride) {
  InverseDctDcPutPlain(dc, last, dst, dstStride);
}
#endif
