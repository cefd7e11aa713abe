// Pieces shared by the vector forms of the inverse DCT (idct_sse2.cpp,
// idct_avx2.cpp): the 8x8 transpose of 16-bit values and the cosine pairs
// that pmaddwd multiplies with, and the test for zero inputs whose products
// a pass may leave out.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "mpeglib/codec/dsp/idct.h"

namespace idct_vector {

inline void Transpose(__m128i v[8]) {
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

// Two 16-bit cosines as one 32-bit word (a low, b high) for pmaddwd.
constexpr int32_t PairWord(int16_t a, int16_t b) {
  return int32_t(uint32_t(uint16_t(a)) | (uint32_t(uint16_t(b)) << 16));
}

// The pairs of inputs (0, 2), (4, 6), (1, 3), (5, 7) for output k (0..3).
struct PairWords {
  int32_t c02[4] = {}, c46[4] = {}, c13[4] = {}, c57[4] = {};
  constexpr PairWords() {
    using idct_detail::kCos;
    for (int k = 0; k < 4; ++k) {
      c02[k] = PairWord(kCos[k][0], kCos[k][2]);
      c46[k] = PairWord(kCos[k][4], kCos[k][6]);
      c13[k] = PairWord(kCos[k][1], kCos[k][3]);
      c57[k] = PairWord(kCos[k][5], kCos[k][7]);
    }
  }
};

inline bool AllZero(__m128i a, __m128i b) {
  return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(a, b), _mm_setzero_si128())) == 0xFFFF;
}

// Which of the input pairs (4, 6) and (5, 7) are all zero: bit 0 and bit 1.
inline int ZeroPairs(const __m128i v[8]) {
  return (AllZero(v[4], v[6]) ? 1 : 0) | (AllZero(v[5], v[7]) ? 2 : 0);
}

}  // namespace idct_vector
