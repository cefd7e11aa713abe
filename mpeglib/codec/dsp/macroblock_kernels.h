// Macroblock kernels of the encoder: fetch of a macroblock's samples as
// signed 16-bit values, sums of absolute differences, the luma raster of the
// motion search, residual, sum and average of two macroblocks, and the two
// texture measures (activity and energy) that drive the macroblock decisions.
//
// The vector sets hold SSE2 forms. Most give the plain results bit for bit;
// add, average, activity and energy are the packed arithmetic (named Packed:
// activity and energy round differently, sums saturate), whose results are
// stated beside each kernel.
#pragma once

#include <cstdint>

#include "mpeglib/base/kernel_set.h"
#include "mpeglib/codec/dsp/picture_buffer.h"

// The fetch of the active set (MacroblockKernels::fetch).
void FetchMacroblock(const CPictureBuffer& picture, int x, int y, int16_t* out);
// The same restricted to the picture: samples outside keep out's values.
// 0 when the macroblock lies wholly outside.
int FetchMacroblockClipped(const CPictureBuffer* picture, int x, int y, int16_t* out);

// The process-wide table of n x n for n = -512..511 (reference counted).
// Acquire gives 0 when the table could not be made.
int AcquireSquaresTable();
void ReleaseSquaresTable();

// The luma raster of the active set (MacroblockKernels::toRaster).
void BlocksToRaster(const int16_t* macroblock, int16_t* raster);

struct MacroblockKernels {
  // Copies the macroblock at (x, y) (inside the picture) into out (384 values:
  // four luma blocks, Cb, Cr) with chroma from ((x + 1) / 2, (y + 1) / 2).
  void (*fetch)(const CPictureBuffer& picture, int x, int y, int16_t* out);
  // Sum of |a - b| over n values. Packed: |a - b| as the OR of the two unsigned
  // saturating differences, summed in eight 16-bit lanes that wrap; equal to
  // the plain sum for samples 0..255 and n up to 384.
  uint32_t (*sad)(const int16_t* a, const int16_t* b, int n);
  // out = a - b (16-bit wrapping); out may be b.
  void (*subtract)(const int16_t* a, const int16_t* b, int16_t* out, int n);
  // out = a + b; plain wraps, packed saturates.
  void (*add)(const int16_t* a, const int16_t* b, int16_t* out, int n);
  // out = (a + b + 1) >> 1; packed saturates the sum.
  void (*average)(const int16_t* a, const int16_t* b, int16_t* out, int n);
  // Six blocks: s = sum, q = sum of squares. Plain: sum of
  // (q - ((s s) >> 6) + 32) >> 6. Packed: s folded to 16 bits and squared,
  // (sum of (q - ((s s) >> 6)) + 128) >> 6.
  int32_t (*activity)(const int16_t* macroblock);
  // Plain: sum of (q + 32) >> 6; packed: (sum of q + 128) >> 6.
  int32_t (*energy)(const int16_t* macroblock);
  // True when no |a - b| exceeds limit, the sum of a - b lies strictly between
  // -2n and 2n and the sum of |a - b| is at most 4n (any n >= 0; n = 0 fails).
  bool (*nearlyEqual)(const int16_t* a, const int16_t* b, int n, int limit);
  // Raster row r, column c <- luma block 2 (r / 8) + c / 8, row r % 8, column c % 8.
  void (*toRaster)(const int16_t* macroblock, int16_t* raster);
};

// The table of a set the processor runs.
const MacroblockKernels& MacroblockKernelsOf(KernelSet set);
// The SSE2 forms written over a narrower set's table.
MacroblockKernels MacroblockSse2Forms(MacroblockKernels k);
