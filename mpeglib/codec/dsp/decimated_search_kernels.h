// Kernels of the motion search on a decimated reference: the 4x4 grid of sums
// of a macroblock's 4x4 squares, and the cost of that grid against sums of the
// reference (whole-sample candidates, and half-sample ones that interpolate
// two or four sums). All sums and costs are unsigned 16-bit and saturate at
// 65535, as the search's packed arithmetic does; both forms give the same
// results.
#pragma once

#include <cstdint>

#include "mpeglib/base/kernel_set.h"

// The four rows of a candidate's sums: row j holds the sums at x, x + 4,
// x + 8 and x + 12 of line y + 4 j (four consecutive values of one phase).
using DecimatedRows = const uint16_t* const[4];

struct DecimatedSearchKernels {
  // grid[4 j + i] = sum of the 4x4 square at (4 i, 4 j) of a 16x16 block of
  // samples, 16 bytes per row.
  void (*decimateBlock)(const uint8_t* block, uint16_t grid[16]);
  // Sum over the 16 sums s of |grid - s|, saturating at 65535.
  uint32_t (*sadBlock)(const uint16_t grid[16], DecimatedRows s);
  // The same with s = (a + b) >> 1, a + b saturating (horizontal or vertical
  // half-sample candidates).
  uint32_t (*sadHalfPel2)(const uint16_t grid[16], DecimatedRows a, DecimatedRows b);
  // The same with s = (((a + b) + c) + (d + 2)) >> 2, each addition
  // saturating (diagonal half-sample candidates).
  uint32_t (*sadHalfPel4)(const uint16_t grid[16], DecimatedRows a, DecimatedRows b,
                          DecimatedRows c, DecimatedRows d);
};

// The table of a set the processor runs.
const DecimatedSearchKernels& DecimatedSearchKernelsOf(KernelSet set);
// The SSE2 forms written over a narrower set's table.
DecimatedSearchKernels DecimatedSearchSse2Forms(DecimatedSearchKernels k);
