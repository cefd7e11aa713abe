#include "mpeglib/codec/dsp/prediction_kernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstring>

namespace {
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
  const __m128i zero = _mm_setzero_si128();
  if (!hx && !hy) {
    for (int r = 0; r < rows; ++r, src += srcStride, dst += dstStride)
      Store16(dst, _mm_unpacklo_epi8(Load8(src), zero));
  } else if (!hy || !hx) {
    const int other = hx ? 1 : srcStride;
    for (int r = 0; r < rows; ++r, src += srcStride, dst += dstStride)
      Store16(dst, _mm_unpacklo_epi8(_mm_avg_epu8(Load8(src), Load8(src + other)), zero));
  } else {
    const __m128i two = _mm_set1_epi16(2);
    __m128i top =
        _mm_add_epi16(_mm_unpacklo_epi8(Load8(src), zero), _mm_unpacklo_epi8(Load8(src + 1), zero));
    for (int r = 0; r < rows; ++r, dst += dstStride) {
      src += srcStride;
      const __m128i next = _mm_add_epi16(_mm_unpacklo_epi8(Load8(src), zero),
                                         _mm_unpacklo_epi8(Load8(src + 1), zero));
      Store16(dst, _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(top, next), two), 2));
      top = next;
    }
  }
}

void AverageSse2(int16_t* dst, const int16_t* other, int n) {
  // Values are samples (0..255), so the unsigned average is exact.
  for (int i = 0; i < n; i += 8)
    Store16(dst + i, _mm_avg_epu16(Load16(dst + i), Load16(other + i)));
}

void AddResidualSse2(int16_t* dst, const int16_t* residual, int n) {
  for (int i = 0; i < n; i += 8)
    Store16(dst + i, _mm_add_epi16(Load16(dst + i), Load16(residual + i)));
}

void StoreBlock8Sse2(const int16_t* src, int srcStride, uint8_t* dst, int dstStride, int rows) {
  for (int r = 0; r < rows; ++r, src += srcStride, dst += dstStride) {
    const __m128i v = _mm_packus_epi16(Load16(src), Load16(src));
    const int64_t bytes = _mm_cvtsi128_si64(v);
    std::memcpy(dst, &bytes, 8);
  }
}

#else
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
