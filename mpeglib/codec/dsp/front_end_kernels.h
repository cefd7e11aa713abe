// The encoder front end's sample kernels: 24-bit pixels into full-range
// 4:2:0 samples, and the passes of the spike filter. Plain, SSE2 and AVX2
// forms give the same bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "mpeglib/base/kernel_set.h"

// The spike filter's rule: a sample above both pair means (below both) by
// at most 8 takes the nearer mean.
inline uint8_t LevelledSample(int v, int a, int b) {
  const int hi = std::max(a, b), lo = std::min(a, b);
  const unsigned above = (unsigned)(v - hi - 1), below = (unsigned)(lo - v - 1);
  int r = above < 8 ? hi : v;
  r = below < 8 ? lo : r;
  return (uint8_t)r;
}

struct FrontEndKernels {
  // Two rows of `width` (even) B, G, R pixels into two luma rows and one
  // row of each chroma (width / 2 samples, the mean of each 2x2 block).
  void (*bgrRowPairToYuv)(const uint8_t* upper, const uint8_t* lower, int width, uint8_t* yUpper,
                          uint8_t* yLower, uint8_t* cb, uint8_t* cr);
  // The filter along a row, in place: sample j for 0 < j < count - 1 from
  // samples j - 2 to j + 1 as they were (sample 0 alone stands for the pair
  // left of j = 1).
  void (*levelRow)(uint8_t* row, int count);
  // The filter down one row of `width` samples, in place: up2 and up1 are
  // the two rows above as they were before the pass, next the row below;
  // keep receives the row as it was.
  void (*levelDown)(const uint8_t* up2, const uint8_t* up1, uint8_t* row, const uint8_t* next,
                    uint8_t* keep, int width);
  // The sum of count samples.
  uint64_t (*sumSamples)(const uint8_t* samples, size_t count);
};

// The table of a set the processor runs.
const FrontEndKernels& FrontEndKernelsOf(KernelSet set);

void BgrRowPairToYuvPlain(const uint8_t* upper, const uint8_t* lower, int width, uint8_t* yUpper,
                          uint8_t* yLower, uint8_t* cb, uint8_t* cr);
void BgrRowPairToYuvAvx2(const uint8_t* upper, const uint8_t* lower, int width, uint8_t* yUpper,
                         uint8_t* yLower, uint8_t* cb, uint8_t* cr);
void LevelRowPlain(uint8_t* row, int count);
void LevelRowSse2(uint8_t* row, int count);
void LevelRowAvx2(uint8_t* row, int count);
void LevelDownPlain(const uint8_t* up2, const uint8_t* up1, uint8_t* row, const uint8_t* next,
                    uint8_t* keep, int width);
void LevelDownSse2(const uint8_t* up2, const uint8_t* up1, uint8_t* row, const uint8_t* next,
                   uint8_t* keep, int width);
void LevelDownAvx2(const uint8_t* up2, const uint8_t* up1, uint8_t* row, const uint8_t* next,
                   uint8_t* keep, int width);
uint64_t SumSamplesPlain(const uint8_t* samples, size_t count);
uint64_t SumSamplesSse2(const uint8_t* samples, size_t count);
uint64_t SumSamplesAvx2(const uint8_t* samples, size_t count);
