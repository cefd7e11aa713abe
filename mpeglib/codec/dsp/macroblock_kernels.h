// Macroblock kernels of the encoder: fetch of a macroblock's samples as
// signed 16-bit values, sums of absolute differences, the luma raster of the
// motion search, residual, sum and average of two macroblocks, and the two
// texture measures (activity and energy) that drive the macroblock decisions.
//
// Each kernel has a plain form and a packed (SSE2) form. Where the two forms'
// arithmetic differs (activity and energy round differently; sums saturate in
// the packed form), each form's result is stated; the active kernel set picks
// the form at every call.
#pragma once

#include <cstdint>

#include "mpeglib/codec/dsp/picture_buffer.h"

// Copies the macroblock at (x, y) (inside the picture) into out (384 values:
// four luma blocks, Cb, Cr) with chroma from ((x + 1) / 2, (y + 1) / 2).
// Both forms give the same values.
void FetchMacroblock(const CPictureBuffer& picture, int x, int y, int16_t* out);
void FetchMacroblockPlain(const CPictureBuffer& picture, int x, int y, int16_t* out);
void FetchMacroblockSse2(const CPictureBuffer& picture, int x, int y, int16_t* out);
// The same restricted to the picture: samples outside keep out's values.
// 0 when the macroblock lies wholly outside.
int FetchMacroblockClipped(const CPictureBuffer* picture, int x, int y, int16_t* out);

// The process-wide table of n x n for n = -512..511 (reference counted).
// Acquire gives 0 when the table could not be made.
int AcquireSquaresTable();
void ReleaseSquaresTable();

// Raster row r, column c <- luma block 2 (r / 8) + c / 8, row r % 8, column c % 8
// (the active form).
void BlocksToRaster(const int16_t* macroblock, int16_t* raster);

struct MacroblockKernels {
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
  // The luma raster of BlocksToRaster.
  void (*toRaster)(const int16_t* macroblock, int16_t* raster);
};

const MacroblockKernels& PlainMacroblockKernels();
const MacroblockKernels& Sse2MacroblockKernels();
// The form of the active kernel set.
const MacroblockKernels& ActiveMacroblockKernels();
