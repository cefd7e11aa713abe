// The sample kernels of motion-compensated prediction and reconstruction, in
// their plain, SSE2 and AVX2 forms (see DspKernels for the contracts).
#pragma once

#include <cstdint>

// Widens 8 samples per row to 16 bits, interpolating where hx or hy is 1. hx needs one more source
// column and hy one more source row than the block has; dstStride counts int16_t values.
void FetchBlock8Plain(const uint8_t* src, int srcStride, int hx, int hy, int rows, int16_t* dst,
                      int dstStride);
void AveragePlain(int16_t* dst, const int16_t* other, int n);
void AddResidualPlain(int16_t* dst, const int16_t* residual, int n);
void StoreBlock8Plain(const int16_t* src, int srcStride, uint8_t* dst, int dstStride, int rows);

void PutPredictionPlain(const uint8_t* src, int srcStride, int hx, int hy, int width, int rows,
                        uint8_t* dst, int dstStride);
// dst is an input too and must already hold the prediction to average with.
void AveragePredictionPlain(const uint8_t* src, int srcStride, int hx, int hy, int width, int rows,
                            uint8_t* dst, int dstStride);
void AddBlock8Plain(const int16_t* residual, uint8_t* dst, int dstStride);

// width is 8 or 16: the SIMD code tests for 16 and handles other values as 8.
void PutPredictionSse2(const uint8_t* src, int srcStride, int hx, int hy, int width, int rows,
                       uint8_t* dst, int dstStride);
void AveragePredictionSse2(const uint8_t* src, int srcStride, int hx, int hy, int width, int rows,
                           uint8_t* dst, int dstStride);
void AddBlock8Sse2(const int16_t* residual, uint8_t* dst, int dstStride);

// Outside x86-64 these two forward to the SSE2 forms.
void PutPredictionAvx2(const uint8_t* src, int srcStride, int hx, int hy, int width, int rows,
                       uint8_t* dst, int dstStride);
void AveragePredictionAvx2(const uint8_t* src, int srcStride, int hx, int hy, int width, int rows,
                           uint8_t* dst, int dstStride);

void FetchBlock8Sse2(const uint8_t* src, int srcStride, int hx, int hy, int rows, int16_t* dst,
                     int dstStride);
// n must be a multiple of 8 here and in AddResidualSse2, as values are processed eight at a time.
void AverageSse2(int16_t* dst, const int16_t* other, int n);
void AddResidualSse2(int16_t* dst, const int16_t* residual, int n);
void StoreBlock8Sse2(const int16_t* src, int srcStride, uint8_t* dst, int dstStride, int rows);
