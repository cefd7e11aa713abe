// AVX2 forms of the prediction into samples: two rows in one register (16
// wide rows in a 256-bit one, 8 wide rows in a 128-bit one), and the
// four-sample interpolation exact on bytes: with ab = avg(a, b), cd = avg(c,
// d), (a + b + c + d + 2) >> 2 = avg(ab, cd) - (((a ^ b) | (c ^ d)) & (ab ^ cd) & 1).
#include "mpeglib/codec/dsp/prediction_kernels.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include <cstring>

#include "mpeglib/base/kernel_set.h"

namespace {

// Rows p and p + stride of `kWidth` samples.
template <int kWidth>
struct Rows;

// The first row sits in the low 128-bit lane and the second in the high one. The arithmetic below
// works byte by byte, so the rows do not mix.
template <>
struct Rows<16> {
  using Vector = __m256i;
  // Unaligned loads, as the start column can be any sample. The insert fills the upper half, which
  // the cast leaves undefined.
  static TESBA_TARGET_AVX2_INLINE Vector Load(const uint8_t* p, int stride) {
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + stride)), 1);
  }
  static TESBA_TARGET_AVX2_INLINE void Store(uint8_t* p, int stride, Vector v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + stride), _mm256_extracti128_si256(v, 1));
  }
  static TESBA_TARGET_AVX2_INLINE Vector Avg(Vector a, Vector b) { return _mm256_avg_epu8(a, b); }
  // Averages that round up twice can end one too high. For 0, 1, 0, 0: ab = 1, cd = 0 and their
  // average is 1, while (1 + 2) >> 2 is 0; odd is (1 | 0) & 1 & 1 = 1 and corrects it. For 1, 1,
  // 2, 2 the first averages are exact, odd is 0 and the result stays 2.
  static TESBA_TARGET_AVX2_INLINE Vector Four(Vector a, Vector b, Vector c, Vector d) {
    const Vector ab = _mm256_avg_epu8(a, b), cd = _mm256_avg_epu8(c, d);
    const Vector odd = _mm256_and_si256(
        _mm256_and_si256(_mm256_or_si256(_mm256_xor_si256(a, b), _mm256_xor_si256(c, d)),
                         _mm256_xor_si256(ab, cd)),
        _mm256_set1_epi8(1));
    // This cannot wrap below 0: odd is 1 only when ab and cd differ, and then their rounded-up
    // average is at least 1.
    return _mm256_sub_epi8(_mm256_avg_epu8(ab, cd), odd);
  }
};

template <>
struct Rows<8> {
  using Vector = __m128i;
  // Loads exactly 8 bytes per row, so samples to the right are not touched; the second row goes to
  // the upper half.
  static TESBA_TARGET_AVX2_INLINE Vector Load(const uint8_t* p, int stride) {
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride)));
  }
  static TESBA_TARGET_AVX2_INLINE void Store(uint8_t* p, int stride, Vector v) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
    // The store writes the low half of a register, so the second row is moved down first.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p + stride), _mm_unpackhi_epi64(v, v));
  }
  static TESBA_TARGET_AVX2_INLINE Vector Avg(Vector a, Vector b) { return _mm_avg_epu8(a, b); }
  // The same correction as in the 16-wide form, on one 128-bit register.
  static TESBA_TARGET_AVX2_INLINE Vector Four(Vector a, Vector b, Vector c, Vector d) {
    const Vector ab = _mm_avg_epu8(a, b), cd = _mm_avg_epu8(c, d);
    const Vector odd =
        _mm_and_si128(_mm_and_si128(_mm_or_si128(_mm_xor_si128(a, b), _mm_xor_si128(c, d)),
                                    _mm_xor_si128(ab, cd)),
                      _mm_set1_epi8(1));
    return _mm_sub_epi8(_mm_avg_epu8(ab, cd), odd);
  }
};

// Two rows of the prediction from src (rows srcStride apart) with the half
// flags kHx, kHy.
template <int kWidth, int kHx, int kHy>
TESBA_TARGET_AVX2_INLINE typename Rows<kWidth>::Vector Interpolated(const uint8_t* src,
                                                                    int srcStride) {
  using R = Rows<kWidth>;
  // The flags are template arguments, and a neighbour is loaded only when its flag is set. Without
  // kHy the row after the pair is not read, which matters on the last lines of a plane.
  const auto a = R::Load(src, srcStride);
  if (!kHx && !kHy) return a;
  if (!kHy) return R::Avg(a, R::Load(src + 1, srcStride));
  // One row down for both rows at once: a holds rows 0 and 1, c holds rows 1 and 2.
  const auto c = R::Load(src + srcStride, srcStride);
  if (!kHx) return R::Avg(a, c);
  return R::Four(a, R::Load(src + 1, srcStride), c, R::Load(src + srcStride + 1, srcStride));
}

template <bool kAverage, int kWidth, int kHx, int kHy>
TESBA_TARGET_AVX2_INLINE void PredictRows(const uint8_t* src, int srcStride, int rows, uint8_t* dst,
                                          int dstStride) {
  using R = Rows<kWidth>;
  int r = 0;
  for (; r + 2 <= rows; r += 2, src += 2 * srcStride, dst += 2 * dstStride) {
    auto p = Interpolated<kWidth, kHx, kHy>(src, srcStride);
    // Gives (p + dst + 1) >> 1, as the plain form does; dst has to be read before the store
    // replaces it.
    if (kAverage) p = R::Avg(p, R::Load(dst, dstStride));
    R::Store(dst, dstStride, p);
  }
  // The loop has advanced src and dst to the remaining row. Another two-row step would write a
  // line below the area.
  if (r < rows) {  // an odd last row: the plain form
    if (kAverage)
      AveragePredictionPlain(src, srcStride, kHx, kHy, kWidth, 1, dst, dstStride);
    else
      PutPredictionPlain(src, srcStride, kHx, kHy, kWidth, 1, dst, dstStride);
  }
}

// Turns the runtime flags into template arguments once per call, outside the row loop. Both must
// be 0 or 1, so that 1 means horizontal only, 2 vertical only and 3 both.
template <bool kAverage, int kWidth>
TESBA_TARGET_AVX2_INLINE void PredictWidth(const uint8_t* src, int srcStride, int hx, int hy,
                                           int rows, uint8_t* dst, int dstStride) {
  switch (2 * hy + hx) {
    case 0:
      return PredictRows<kAverage, kWidth, 0, 0>(src, srcStride, rows, dst, dstStride);
    case 1:
      return PredictRows<kAverage, kWidth, 1, 0>(src, srcStride, rows, dst, dstStride);
    case 2:
      return PredictRows<kAverage, kWidth, 0, 1>(src, srcStride, rows, dst, dstStride);
    default:
      return PredictRows<kAverage, kWidth, 1, 1>(src, srcStride, rows, dst, dstStride);
  }
}

template <bool kAverage>
TESBA_TARGET_AVX2_INLINE void Predict(const uint8_t* src, int srcStride, int hx, int hy, int width,
                                      int rows, uint8_t* dst, int dstStride) {
  // Only 16 is told apart; another width would run as 8.
  if (width == 16)
    PredictWidth<kAverage, 16>(src, srcStride, hx, hy, rows, dst, dstStride);
  else
    PredictWidth<kAverage, 8>(src, srcStride, hx, hy, rows, dst, dstStride);
}

}  // namespace

TESBA_TARGET_AVX2 void PutPredictionAvx2(const uint8_t* src, int srcStride, int hx, int hy,
                                         int width, int rows, uint8_t* dst, int dstStride) {
  Predict<false>(src, srcStride, hx, hy, width, rows, dst, dstStride);
}

TESBA_TARGET_AVX2 void AveragePredictionAvx2(const uint8_t* src, int srcStride, int hx, int hy,
                                             int width, int rows, uint8_t* dst, int dstStride) {
  Predict<true>(src, srcStride, hx, hy, width, rows, dst, dstStride);
}

#else
// Without x86-64 the AVX2 names still exist and pass the call to the SSE2 forms, which in turn use
// the plain ones when SSE2 is absent.
void PutPredictionAvx2(const uint8_t* src, int srcStride, int hx, int hy, int width, int rows,
                       uint8_t* dst, int dstStride) {
  PutPredictionSse2(src, srcStride, hx, hy, width, rows, dst, dstStride);
}
void AveragePredictionAvx2(const uint8_t* src, int srcStride, int hx, int hy, int width, int rows,
                           uint8_t* dst, int dstStride) {
  AveragePredictionSse2(src, srcStride, hx, hy, width, rows, dst, dstStride);
}
#endif
