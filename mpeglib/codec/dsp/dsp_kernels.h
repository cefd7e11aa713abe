// The sample kernels of the decoder and the encoder's reconstruction: inverse
// DCT, prediction, stores and the 24-bit conversion. Every set's forms give
// the plain forms' results bit for bit.
#pragma once

#include <cstdint>

#include "mpeglib/base/kernel_set.h"

struct DspKernels {
  // 8x8 inverse DCT (see idct.h); out may equal in.
  void (*inverseDct)(const int16_t* in, int16_t* out);
  // The inverse DCT added onto 8x8 samples, or stored as samples (clamped).
  void (*inverseDctAdd)(const int16_t* in, uint8_t* dst, int dstStride);
  void (*inverseDctPut)(const int16_t* in, uint8_t* dst, int dstStride);
  // The same for a block whose only non-zero coefficients are the DC and
  // the last one (raster 63), which is 0 or 1.
  void (*inverseDctDcAdd)(int dc, int last, uint8_t* dst, int dstStride);
  void (*inverseDctDcPut)(int dc, int last, uint8_t* dst, int dstStride);
  // Prediction of an 8-sample-wide block of `rows` rows from src (whose rows
  // are srcStride apart; the sample below is one srcStride down), with
  // half-sample flags hx, hy: reads (8 + hx) x (rows + hy) samples, writes
  // rows x 8 values dstStride apart.
  void (*fetchBlock8)(const uint8_t* src, int srcStride, int hx, int hy, int rows, int16_t* dst,
                      int dstStride);
  // dst = (dst + other + 1) >> 1 over n samples 0..255 (n a multiple of 8).
  void (*average)(int16_t* dst, const int16_t* other, int n);
  // dst = dst + residual over n values (n a multiple of 8), kept in 16 bits.
  void (*addResidual)(int16_t* dst, const int16_t* residual, int n);
  // Stores rows x 8 values, clamped to 0..255.
  void (*storeBlock8)(const int16_t* src, int srcStride, uint8_t* dst, int dstStride, int rows);
  // Prediction of a block `width` (8 or 16) x `rows` into samples: reads
  // (width + hx) x (rows + hy) samples of src as fetchBlock8 does.
  void (*putPrediction)(const uint8_t* src, int srcStride, int hx, int hy, int width, int rows,
                        uint8_t* dst, int dstStride);
  // The same prediction averaged into dst: (dst + p + 1) >> 1.
  void (*averagePrediction)(const uint8_t* src, int srcStride, int hx, int hy, int width, int rows,
                            uint8_t* dst, int dstStride);
  // 8x8 samples (dstStride apart) plus a residual block (raster), clamped to 0..255.
  void (*addBlock8)(const int16_t* residual, uint8_t* dst, int dstStride);
  // Two rows of 4:2:0 samples as 24-bit B, G, R pixels (colour_kernels.h).
  void (*convertRowPairToBgr)(const uint8_t* y0, const uint8_t* y1, const uint8_t* cb,
                              const uint8_t* cr, int width, uint8_t* out0, uint8_t* out1);
};

// The table of a set the processor runs.
const DspKernels& DspKernelsOf(KernelSet set);
