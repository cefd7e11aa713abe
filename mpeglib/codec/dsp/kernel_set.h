// The sample kernels of the decoder and the encoder, each in a plain form and
// an SSE2 form (some also in an AVX2 form) that give the same results. The
// library's kernel-set selector (mpeglib/access/kernel_set.h, which honours
// TESBA_NO_MMX=1) decides, through `MmxPresent`, which form every call uses:
// the plain set, or the widest vector set the processor runs.
#pragma once

#include <cstdint>

#include "mpeglib/base/kernel_set.h"

// Non-zero selects the vector kernels. Written only by the start-ups.
extern uint32_t MmxPresent;

// 1 when the process-wide kernel set is a vector set.
uint32_t DetectMmx();
// Sets MmxPresent from DetectMmx when it is still 0 (the start-ups call it).
void SelectKernels();

struct DspKernels {
  // 8x8 inverse DCT (see idct.h); out may equal in.
  void (*inverseDct)(const int16_t* in, int16_t* out);
  // The inverse DCT added onto 8x8 samples, or stored as samples (clamped).
  void (*inverseDctAdd)(const int16_t* in, uint8_t* dst, int dstStride);
  void (*inverseDctPut)(const int16_t* in, uint8_t* dst, int dstStride);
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

const DspKernels& PlainKernels();
// The SSE2 table, or nullptr where the build has no SSE2.
const DspKernels* Sse2Kernels();
// The table of a kernel set (AVX2: its own forms where they exist, else the
// SSE2 ones), or nullptr where the build or the processor lacks the set.
const DspKernels* KernelsOf(KernelSet set);
// The table MmxPresent selects.
const DspKernels& ActiveKernels();
