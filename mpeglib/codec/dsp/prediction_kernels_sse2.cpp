/*
 * Computes prediction, averaging, residual addition and clamped stores 8 or 16 samples at a time.
 * Some kernels work on the 16-bit blocks of a macroblock; the others write straight into samples,
 * where Predict picks the width, PredictRows the interpolation, and Emit averages if asked and
 * stores. With one neighbour a byte average is enough, while four-sample interpolation uses 16-bit
 * sums carried from row to row. Without SSE2 the same functions forward to the plain forms.
 */
#include "mpeglib/codec/dsp/prediction_kernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstring>

namespace {
// The copy reads exactly 8 bytes at any alignment, and the upper half of the register becomes
// zero.
__m128i Load8(const uint8_t* p) {
  int64_t v;
  std::memcpy(&v, p, 8);
  return _mm_cvtsi64_si128(v);
}
void Store16(int16_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
__m128i Load16(const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
}  // namespace

void FetchBlock8Sse2(const uint8_t* src, int srcStride, int hx, int hy, int rows, int16_t* dst,
                     int dstStride) {
  // Interleaving with zero widens unsigned bytes to 16-bit values.
  const __m128i zero = _mm_setzero_si128();
  if (!hx && !hy) {
    for (int r = 0; r < rows; ++r, src += srcStride, dst += dstStride)
      Store16(dst, _mm_unpacklo_epi8(Load8(src), zero));
  } else if (!hy || !hx) {
    // The neighbour to the right or below is just an offset. The byte average computes (a + b + 1)
    // >> 1 without overflow, so widening can wait until after it.
    const int other = hx ? 1 : srcStride;
    for (int r = 0; r < rows; ++r, src += srcStride, dst += dstStride)
      Store16(dst, _mm_unpacklo_epi8(_mm_avg_epu8(Load8(src), Load8(src + other)), zero));
  } else {
    const __m128i two = _mm_set1_epi16(2);
    // Pair sums of the first row. Each pass adds the sums of the row below and hands them on as
    // top, so a row is summed once and rows + 1 rows are read.
    __m128i top =
        _mm_add_epi16(_mm_unpacklo_epi8(Load8(src), zero), _mm_unpacklo_epi8(Load8(src + 1), zero));
    for (int r = 0; r < rows; ++r, dst += dstStride) {
      src += srcStride;
      const __m128i next = _mm_add_epi16(_mm_unpacklo_epi8(Load8(src), zero),
                                         _mm_unpacklo_epi8(Load8(src + 1), zero));
      // The sum is at most 4 * 255 + 2 = 1022, well inside 16 bits.
      Store16(dst, _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(top, next), two), 2));
      top = next;
    }
  }
}

// Steps by 8, so n must be a multiple of 8; otherwise values past n would change as well.
void AverageSse2(int16_t* dst, const int16_t* other, int n) {
  // Values are samples (0..255), so the unsigned average is exact.
  for (int i = 0; i < n; i += 8)
    Store16(dst + i, _mm_avg_epu16(Load16(dst + i), Load16(other + i)));
}

// Overflow wraps as in AddResidualPlain, and n must again be a multiple of 8.
void AddResidualSse2(int16_t* dst, const int16_t* residual, int n) {
  for (int i = 0; i < n; i += 8)
    Store16(dst + i, _mm_add_epi16(Load16(dst + i), Load16(residual + i)));
}

void StoreBlock8Sse2(const int16_t* src, int srcStride, uint8_t* dst, int dstStride, int rows) {
  for (int r = 0; r < rows; ++r, src += srcStride, dst += dstStride) {
    // Packing saturates signed values to 0..255: -5 becomes 0 and 300 becomes 255. Only the low 8
    // bytes are stored, so the second operand is just filler.
    const __m128i v = _mm_packus_epi16(Load16(src), Load16(src));
    const int64_t bytes = _mm_cvtsi128_si64(v);
    std::memcpy(dst, &bytes, 8);
  }
}

namespace {

__m128i Load(const uint8_t* p, int width) {
  return width == 16 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)) : Load8(p);
}
void Store(uint8_t* p, __m128i v, int width) {
  if (width == 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
  } else {
    const int64_t bytes = _mm_cvtsi128_si64(v);
    std::memcpy(p, &bytes, 8);
  }
}

template <bool kAverage, int kWidth>
inline void Emit(uint8_t* dst, __m128i p) {
  // dst must be read before Store replaces it. For width 8 the upper half of p is unused, because
  // Store writes 8 bytes.
  if (kAverage) p = _mm_avg_epu8(p, Load(dst, kWidth));
  Store(dst, p, kWidth);
}

// Sums of horizontal neighbours (a + b) of one row in two 16-bit halves.
struct RowSums {
  __m128i lo, hi;
};
// Reads width + 1 samples. A sum can reach 255 + 255 = 510, hence the 16-bit lanes; for width 8,
// hi is zero because Load8 clears the upper half.
inline RowSums Pairs(const uint8_t* p, int width) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i a = Load(p, width), b = Load(p + 1, width);
  return {_mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero)),
          _mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero))};
}

template <bool kAverage, int kWidth>
void PredictRows(const uint8_t* src, int srcStride, int hx, int hy, int rows, uint8_t* dst,
                 int dstStride) {
  if (!hx && !hy) {
    for (int r = 0; r < rows; ++r, src += srcStride, dst += dstStride)
      Emit<kAverage, kWidth>(dst, Load(src, kWidth));
  } else if (!hy || !hx) {
    // As in FetchBlock8Sse2, one offset covers both the horizontal and the vertical case.
    const int other = hx ? 1 : srcStride;
    for (int r = 0; r < rows; ++r, src += srcStride, dst += dstStride)
      Emit<kAverage, kWidth>(dst, _mm_avg_epu8(Load(src, kWidth), Load(src + other, kWidth)));
  } else {
    // (a + b + c + d + 2) >> 2 with each row's pair sums computed once.
    const __m128i two = _mm_set1_epi16(2);
    // The first row is summed ahead of the loop, and src moves on before each load, so 8 rows of
    // output read 9 rows of source.
    RowSums top = Pairs(src, kWidth);
    for (int r = 0; r < rows; ++r, dst += dstStride) {
      src += srcStride;
      const RowSums next = Pairs(src, kWidth);
      const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(top.lo, next.lo), two), 2);
      const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(top.hi, next.hi), two), 2);
      // lo holds samples 0..7 and hi 8..15, and packing keeps that order. The values are at most
      // 255 already, so saturation changes nothing.
      Emit<kAverage, kWidth>(dst, _mm_packus_epi16(lo, hi));
      top = next;
    }
  }
}

template <bool kAverage>
void Predict(const uint8_t* src, int srcStride, int hx, int hy, int width, int rows, uint8_t* dst,
             int dstStride) {
  // A width other than 16 is handled as 8.
  if (width == 16)
    PredictRows<kAverage, 16>(src, srcStride, hx, hy, rows, dst, dstStride);
  else
    PredictRows<kAverage, 8>(src, srcStride, hx, hy, rows, dst, dstStride);
}

}  // namespace

void PutPredictionSse2(const uint8_t* src, int srcStride, int hx, int hy, int width, int rows,
                       uint8_t* dst, int dstStride) {
  Predict<false>(src, srcStride, hx, hy, width, rows, dst, dstStride);
}

void AveragePredictionSse2(const uint8_t* src, int srcStride, int hx, int hy, int width, int rows,
                           uint8_t* dst, int dstStride) {
  Predict<true>(src, srcStride, hx, hy, width, rows, dst, dstStride);
}

void AddBlock8Sse2(const int16_t* residual, uint8_t* dst, int dstStride) {
  const __m128i zero = _mm_setzero_si128();
  for (int r = 0; r < 8; ++r, residual += 8, dst += dstStride) {
    // Exact for residuals up to 32512, since 32512 + 255 = 32767 still fits 16 bits. Packing then
    // clamps: 250 + 20 is stored as 255 and 10 - 30 as 0.
    const __m128i sum = _mm_add_epi16(_mm_unpacklo_epi8(Load8(dst), zero), Load16(residual));
    const int64_t bytes = _mm_cvtsi128_si64(_mm_packus_epi16(sum, sum));
    std::memcpy(dst, &bytes, 8);
  }
}

#else
// Builds without SSE2 keep these names, so callers need no condition of their own; each function
// hands its arguments unchanged to the plain form.
void PutPredictionSse2(const uint8_t* src, int srcStride, int hx, int hy, int width, int rows,
                       uint8_t* dst, int dstStride) {
  PutPredictionPlain(src, srcStride, hx, hy, width, rows, dst, dstStride);
}
void AveragePredictionSse2(const uint8_t* src, int srcStride, int hx, int hy, int width, int rows,
                           uint8_t* dst, int dstStride) {
  AveragePredictionPlain(src, srcStride, hx, hy, width, rows, dst, dstStride);
}
void AddBlock8Sse2(const int16_t* residual, uint8_t* dst, int dstStride) {
  AddBlock8Plain(residual, dst, dstStride);
}
void FetchBlock8Sse2(const uint8_t* src, int srcStride, int hx, int hy, int rows, int16_t* dst,
                     int dstStride) {
  FetchBlock8Plain(src, srcStride, hx, hy, rows, dst, dstStride);
}
void AverageSse2(int16_t* dst, const int16_t* other, int n) { AveragePlain(dst, other, n); }
void AddResidualSse2(int16_t* dst, const int16_t* residual, int n) {
  AddResidualPlain(dst, residual, n);
}
void StoreBlock8Sse2(const int16_t* src, int srcStride, uint8_t* dst, int dstStride, int rows) {
  StoreBlock8Plain(src, srcStride, dst, dstStride, rows);
}
#endif
