// Cost kernels of the motion search: the sum of absolute differences between
// the 16x16 current block (bytes, 16 per row) and a candidate of the reference.
//
// Each half of 8 rows is summed on its own; a half whose sum exceeds the limit
// (compared as unsigned) counts as kCostCut, so a result below kCostCut is an
// exact cost. The plain form stops a half after the column where its running
// sum passes the limit; the packed form sums whole halves. Both give the same
// results, since the running sums never decrease.
#pragma once

#include <cstdint>

#include "mpeglib/base/kernel_set.h"

constexpr uint32_t kCostInvalid = 0xFFFFFFFF;  // candidate outside the picture
constexpr uint32_t kCostCut = 0xFFFFFF;        // evaluation cut short by the limit
constexpr uint32_t kNoLimit = 0xFFFFFFFF;

struct MotionCostKernels {
  // ref: the candidate's top-left sample.
  uint32_t (*fullPel)(const uint8_t* ref, int stride, const uint8_t* cur, uint32_t limit);
  // Halfway candidates: ref at (left, top); horizontal terms |2s - (a + b)|,
  // vertical |2s - (a + c)|, diagonal |4s - (a + b + c + d)|; the halves are
  // compared with the plain limit and the sum is shifted down by 1 (or 2).
  uint32_t (*halfPel)(const uint8_t* ref, int stride, const uint8_t* cur, int hx, int hy,
                      uint32_t limit);

  // Lower bounds of the full-sample costs of the 16 candidates x .. x + 15 of
  // one row, from sums of the reference over squares of the block: with the
  // block cut into side x side squares of n = 16 / side samples, sums holds at
  // x the sum of the n x n square whose top-left sample is there (rows
  // `stride` apart) and parts the current block's sums of its squares; the
  // bound of x + i is the sum over the squares (r, c) of
  // |parts[side r + c] - sums[n (r stride + c) + i]|. Returns the mask of the
  // candidates (bit i for x + i) whose bound is below limit. side: 1, 2 or 4.
  uint32_t (*boundMask)(const uint16_t* sums, int stride, int side, const uint16_t* parts,
                        uint32_t limit);
  // The side-1 masks of `count` candidates from sums[0] (count a multiple
  // of 16; bits past the picture's row are to be cleared by the caller):
  // masks[j] for the candidates 16 j .. 16 j + 15.
  void (*wholeMasks)(const uint16_t* sums, int count, uint16_t whole, uint32_t limit,
                     uint16_t* masks);
};

// The table of a set the processor runs.
const MotionCostKernels& MotionCostKernelsOf(KernelSet set);
// The SSE2 and AVX2 forms written over a narrower set's table.
MotionCostKernels MotionCostSse2Forms(MotionCostKernels k);
MotionCostKernels MotionCostAvx2Forms(MotionCostKernels k);
