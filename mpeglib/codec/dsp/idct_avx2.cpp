// AVX2 form of the inverse DCT: the plain form's exact sums (in another order,
// which 32-bit wrapping sums allow), the row pass on the rows where they lie
// and the column pass on both halves of the eight lanes in one register.
#include "mpeglib/codec/dsp/idct.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include <cstring>

#include "mpeglib/base/kernel_set.h"
#include "mpeglib/codec/dsp/idct_vector.h"

namespace {
constexpr idct_vector::PairWords kWords;

TESBA_TARGET_AVX2_INLINE __m256i Products(__m256i pairs, int32_t word) {
  return _mm256_madd_epi16(pairs, _mm256_set1_epi32(word));
}

// The words of output pairs 0..3 in both halves.
TESBA_TARGET_AVX2_INLINE __m256i Words(const int32_t* w) {
  return _mm256_setr_epi32(w[0], w[1], w[2], w[3], w[0], w[1], w[2], w[3]);
}

// Each row's pass where the row lies, two rows per register: pmaddwd of the
// row's even and odd input pairs with the cosines of outputs 0..3. Leaves a
// row as y0 y1 y2 y3 y7 y6 y5 y4.
TESBA_TARGET_AVX2_INLINE __m256i RowPass(__m256i rows) {
  constexpr int kShift = idct_detail::kRowShift;
  const __m256i evenOdd = _mm256_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15,  //
                                           0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15);
  const __m256i x = _mm256_shuffle_epi8(rows, evenOdd);  // x0 x2 x4 x6 x1 x3 x5 x7
  const __m256i even = _mm256_add_epi32(
      _mm256_add_epi32(_mm256_madd_epi16(_mm256_shuffle_epi32(x, 0x00), Words(kWords.c02)),
                       _mm256_madd_epi16(_mm256_shuffle_epi32(x, 0x55), Words(kWords.c46))),
      _mm256_set1_epi32(1 << (kShift - 1)));
  const __m256i odd =
      _mm256_add_epi32(_mm256_madd_epi16(_mm256_shuffle_epi32(x, 0xAA), Words(kWords.c13)),
                       _mm256_madd_epi16(_mm256_shuffle_epi32(x, 0xFF), Words(kWords.c57)));
  return _mm256_packs_epi32(_mm256_srai_epi32(_mm256_add_epi32(even, odd), kShift),
                            _mm256_srai_epi32(_mm256_sub_epi32(even, odd), kShift));
}

// Two rows as RowPass leaves them (a low, b high) interleaved for pmaddwd:
// columns 0..3 of a and b in the low half, columns 4..7 in the high half.
TESBA_TARGET_AVX2_INLINE __m256i Mix(__m256i ab) {
  const __m256i order = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15,  //
                                         6, 7, 14, 15, 4, 5, 12, 13, 2, 3, 10, 11, 0, 1, 8, 9);
  return _mm256_shuffle_epi8(_mm256_permute4x64_epi64(ab, 0xD8), order);
}

// The column pass: output row k's column i = sum over rows u of kCos(k, u) *
// row u's column i, rounded; rows(k, [row k | row 7 - k]) for k = 0..3.
// (Streams' coded blocks are mostly dense: leaving out zero inputs as the
// SSE2 form does costs more here than it saves.)
template <class Rows>
TESBA_TARGET_AVX2_INLINE void ColumnPass(__m256i r02, __m256i r13, __m256i r46, __m256i r57,
                                         Rows rows) {
  constexpr int kShift = idct_detail::kColumnShift;
  const __m256i round = _mm256_set1_epi32(1 << (kShift - 1));
  const __m256i p02 = Mix(r02), p13 = Mix(r13), p46 = Mix(r46), p57 = Mix(r57);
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
    rows(k, _mm256_permute4x64_epi64(_mm256_packs_epi32(first, last), 0xD8));
  }
}

// Input rows a (low half) and b (high half).
TESBA_TARGET_AVX2_INLINE __m256i LoadRows(const int16_t* in, int a, int b) {
  return _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8 * a))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8 * b)), 1);
}

// The transform's rows, before the limit to -256..255, as ColumnPass gives them.
template <class Rows>
TESBA_TARGET_AVX2_INLINE void Transform(const int16_t* in, Rows rows) {
  ColumnPass(RowPass(LoadRows(in, 0, 2)), RowPass(LoadRows(in, 1, 3)), RowPass(LoadRows(in, 4, 6)),
             RowPass(LoadRows(in, 5, 7)), rows);
}

// Sample rows a (low half) and b (high half) as 16-bit values.
TESBA_TARGET_AVX2_INLINE __m256i LoadSamples(const uint8_t* a, const uint8_t* b) {
  int64_t x, y;
  std::memcpy(&x, a, 8);
  std::memcpy(&y, b, 8);
  return _mm256_cvtepu8_epi16(_mm_set_epi64x(y, x));
}

// Values of rows a (low half) and b (high half) as samples, clamped.
TESBA_TARGET_AVX2_INLINE void StoreSamples(uint8_t* a, uint8_t* b, __m256i v) {
  const __m256i bytes = _mm256_packus_epi16(v, v);
  const int64_t x = _mm256_extract_epi64(bytes, 0), y = _mm256_extract_epi64(bytes, 2);
  std::memcpy(a, &x, 8);
  std::memcpy(b, &y, 8);
}

}  // namespace

TESBA_TARGET_AVX2 void InverseDctAvx2(const int16_t* in, int16_t* out) {
  struct Rows {
    int16_t* out;
    TESBA_TARGET_AVX2_INLINE void operator()(int k, __m256i v) const {
      v = _mm256_min_epi16(_mm256_max_epi16(v, _mm256_set1_epi16(-256)), _mm256_set1_epi16(255));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * k), _mm256_castsi256_si128(v));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * (7 - k)),
                       _mm256_extracti128_si256(v, 1));
    }
  };
  Transform(in, Rows{out});
}

// Limiting the residual to -256..255 first changes no sample: the sums
// saturate and the stores clamp to 0..255.
TESBA_TARGET_AVX2 void InverseDctAddAvx2(const int16_t* in, uint8_t* dst, int dstStride) {
  struct Rows {
    uint8_t* dst;
    int stride;
    TESBA_TARGET_AVX2_INLINE void operator()(int k, __m256i v) const {
      uint8_t *a = dst + k * stride, *b = dst + (7 - k) * stride;
      StoreSamples(a, b, _mm256_adds_epi16(LoadSamples(a, b), v));
    }
  };
  Transform(in, Rows{dst, dstStride});
}

TESBA_TARGET_AVX2 void InverseDctPutAvx2(const int16_t* in, uint8_t* dst, int dstStride) {
  struct Rows {
    uint8_t* dst;
    int stride;
    TESBA_TARGET_AVX2_INLINE void operator()(int k, __m256i v) const {
      StoreSamples(dst + k * stride, dst + (7 - k) * stride, v);
    }
  };
  Transform(in, Rows{dst, dstStride});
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
