/*
 * Portable scalar forms of the sample kernels; the SSE2 functions forward to them in builds
 * without SSE2, and the AVX2 prediction uses them for an odd last row. They interpolate at
 * half-sample positions, average, add residuals and clamp to 0..255. Each stride counts elements
 * of the pointer it belongs to.
 */
#include "mpeglib/codec/dsp/prediction_kernels.h"

#include <algorithm>

void FetchBlock8Plain(const uint8_t* src, int srcStride, int hx, int hy, int rows, int16_t* dst,
                      int dstStride) {
  for (int r = 0; r < rows; ++r, src += srcStride, dst += dstStride) {
    const uint8_t* below = src + (hy ? srcStride : 0);
    for (int i = 0; i < 8; ++i) {
      // An unset flag makes the neighbour the sample itself, so with neither flag (a + a + 1) >> 1
      // gives a back and nothing beyond the block is read.
      const int a = src[i], b = src[i + hx], c = below[i], d = below[i + hx];
      if (hx && hy)
        dst[i] = int16_t((a + b + c + d + 2) >> 2);
      else
        dst[i] = int16_t((a + (hx ? b : c) + 1) >> 1);
    }
  }
}

void AveragePlain(int16_t* dst, const int16_t* other, int n) {
  for (int i = 0; i < n; ++i) dst[i] = int16_t((dst[i] + other[i] + 1) >> 1);
}

void AddResidualPlain(int16_t* dst, const int16_t* residual, int n) {
  // Wraps like the SSE2 addition instead of saturating: 32767 + 1 gives -32768.
  for (int i = 0; i < n; ++i) dst[i] = int16_t(uint16_t(dst[i]) + uint16_t(residual[i]));
}

void StoreBlock8Plain(const int16_t* src, int srcStride, uint8_t* dst, int dstStride, int rows) {
  for (int r = 0; r < rows; ++r, src += srcStride, dst += dstStride)
    for (int i = 0; i < 8; ++i) dst[i] = uint8_t(std::clamp<int>(src[i], 0, 255));
}

namespace {
// One interpolated sample.
inline int Interpolate(const uint8_t* src, int srcStride, int hx, int hy, int i) {
  const uint8_t* below = src + (hy ? srcStride : 0);
  const int a = src[i], b = src[i + hx], c = below[i], d = below[i + hx];
  if (hx && hy) return (a + b + c + d + 2) >> 2;
  return (a + (hx ? b : c) + 1) >> 1;
}
}  // namespace

void PutPredictionPlain(const uint8_t* src, int srcStride, int hx, int hy, int width, int rows,
                        uint8_t* dst, int dstStride) {
  for (int r = 0; r < rows; ++r, src += srcStride, dst += dstStride)
    for (int i = 0; i < width; ++i) dst[i] = uint8_t(Interpolate(src, srcStride, hx, hy, i));
}

// The interpolated value is rounded before it is averaged, and the average rounds up again: 10
// over a stored 13 gives (13 + 10 + 1) >> 1 = 12.
void AveragePredictionPlain(const uint8_t* src, int srcStride, int hx, int hy, int width, int rows,
                            uint8_t* dst, int dstStride) {
  for (int r = 0; r < rows; ++r, src += srcStride, dst += dstStride)
    for (int i = 0; i < width; ++i)
      dst[i] = uint8_t((dst[i] + Interpolate(src, srcStride, hx, hy, i) + 1) >> 1);
}

void AddBlock8Plain(const int16_t* residual, uint8_t* dst, int dstStride) {
  for (int r = 0; r < 8; ++r, residual += 8, dst += dstStride)
    for (int i = 0; i < 8; ++i) dst[i] = uint8_t(std::clamp(dst[i] + residual[i], 0, 255));
}
