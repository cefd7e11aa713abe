// SSE2 form of the inverse DCT: the same exact integer sums as the plain form,
// four 16x16-bit products at a time (pmaddwd), eight lines per pass.
#include "mpeglib/codec/dsp/idct.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace {
using idct_detail::kCos;

void Transpose(__m128i v[8]) {
  const __m128i a0 = _mm_unpacklo_epi16(v[0], v[1]), a1 = _mm_unpackhi_epi16(v[0], v[1]);
  const __m128i a2 = _mm_unpacklo_epi16(v[2], v[3]), a3 = _mm_unpackhi_epi16(v[2], v[3]);
  const __m128i a4 = _mm_unpacklo_epi16(v[4], v[5]), a5 = _mm_unpackhi_epi16(v[4], v[5]);
  const __m128i a6 = _mm_unpacklo_epi16(v[6], v[7]), a7 = _mm_unpackhi_epi16(v[6], v[7]);
  const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
  const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
  const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
  const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
  v[0] = _mm_unpacklo_epi64(b0, b4);
  v[1] = _mm_unpackhi_epi64(b0, b4);
  v[2] = _mm_unpacklo_epi64(b1, b5);
  v[3] = _mm_unpackhi_epi64(b1, b5);
  v[4] = _mm_unpacklo_epi64(b2, b6);
  v[5] = _mm_unpackhi_epi64(b2, b6);
  v[6] = _mm_unpacklo_epi64(b3, b7);
  v[7] = _mm_unpackhi_epi64(b3, b7);
}

__m128i Pair(int16_t a, int16_t b) { return _mm_set_epi16(b, a, b, a, b, a, b, a); }

struct PairConstants {
  __m128i c02[4], c46[4], c13[4], c57[4];
  PairConstants() {
    for (int k = 0; k < 4; ++k) {
      c02[k] = Pair(kCos[k][0], kCos[k][2]);
      c46[k] = Pair(kCos[k][4], kCos[k][6]);
      c13[k] = Pair(kCos[k][1], kCos[k][3]);
      c57[k] = Pair(kCos[k][5], kCos[k][7]);
    }
  }
};
const PairConstants kPairs;

// Lane i of out[k] = sum over u of kCos(k, u) * in[u] lane i, rounded by
// kShift. kLowHalf: in[4..7] are zero, so their products are left out (the
// sums are the same).
template <int kShift, bool kLowHalf>
void Pass(const __m128i in[8], __m128i out[8]) {
  const __m128i round = _mm_set1_epi32(1 << (kShift - 1));
  __m128i lo[8], hi[8];
  for (int half = 0; half < 2; ++half) {
    auto mix = [half](__m128i a, __m128i b) {
      return half == 0 ? _mm_unpacklo_epi16(a, b) : _mm_unpackhi_epi16(a, b);
    };
    const __m128i p02 = mix(in[0], in[2]), p13 = mix(in[1], in[3]);
    __m128i p46 = p02, p57 = p13;
    if (!kLowHalf) {
      p46 = mix(in[4], in[6]);
      p57 = mix(in[5], in[7]);
    }
    __m128i* dst = half == 0 ? lo : hi;
    for (int k = 0; k < 4; ++k) {
      __m128i even = _mm_add_epi32(_mm_madd_epi16(p02, kPairs.c02[k]), round);
      __m128i odd = _mm_madd_epi16(p13, kPairs.c13[k]);
      if (!kLowHalf) {
        even = _mm_add_epi32(even, _mm_madd_epi16(p46, kPairs.c46[k]));
        odd = _mm_add_epi32(odd, _mm_madd_epi16(p57, kPairs.c57[k]));
      }
      dst[k] = _mm_srai_epi32(_mm_add_epi32(even, odd), kShift);
      dst[7 - k] = _mm_srai_epi32(_mm_sub_epi32(even, odd), kShift);
    }
  }
  for (int k = 0; k < 8; ++k) out[k] = _mm_packs_epi32(lo[k], hi[k]);
}

// Whether v[4..7] are all zero.
bool UpperHalfZero(const __m128i v[8]) {
  const __m128i any = _mm_or_si128(_mm_or_si128(v[4], v[5]), _mm_or_si128(v[6], v[7]));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xFFFF;
}

template <int kShift>
void PassOf(__m128i v[8]) {
  if (UpperHalfZero(v))
    Pass<kShift, true>(v, v);
  else
    Pass<kShift, false>(v, v);
}

}  // namespace

void InverseDctSse2(const int16_t* in, int16_t* out) {
  __m128i v[8];
  for (int r = 0; r < 8; ++r) v[r] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8 * r));
  // Zero rows 4..7 give zero row results there.
  const bool lowerRowsZero = UpperHalfZero(v);
  Transpose(v);                       // v[u] = column u
  PassOf<idct_detail::kRowShift>(v);  // v[x] = row results at column x
  Transpose(v);                       // v[r] = row r of the row results
  if (lowerRowsZero)
    Pass<idct_detail::kColumnShift, true>(v, v);
  else
    Pass<idct_detail::kColumnShift, false>(v, v);
  const __m128i low = _mm_set1_epi16(-256), high = _mm_set1_epi16(255);
  for (int r = 0; r < 8; ++r)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * r),
                     _mm_min_epi16(_mm_max_epi16(v[r], low), high));
}

#else
void InverseDctSse2(const int16_t* in, int16_t* out) { InverseDctPlain(in, out); }
#endif
