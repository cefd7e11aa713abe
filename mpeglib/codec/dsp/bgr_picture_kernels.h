// Conversion of 24-bit B, G, R pixels into 4:2:0 samples: luma of each pixel,
// chroma of each 2x2 square from its luma and blue and red sums. Plain, SSE2
// and AVX2 forms give the same samples.
#pragma once

#include <cstdint>

#include "mpeglib/base/kernel_set.h"

// The luma of one pixel.
inline uint8_t BgrLuma(int r, int g, int b) {
  return uint8_t((76 * r + 150 * g + 29 * b + 128) >> 8);
}

struct BgrPictureKernels {
  // Two rows of `width` pixels (upper, lower; 3 bytes each) into two luma rows
  // and one row of each chroma; an odd last column repeats its pixel for the
  // chroma.
  void (*rowPairToPicture)(const uint8_t* upper, const uint8_t* lower, uint32_t width,
                           uint8_t* yUpper, uint8_t* yLower, uint8_t* cb, uint8_t* cr);
};

// The table of a set the processor runs.
const BgrPictureKernels& BgrPictureKernelsOf(KernelSet set);

void BgrRowPairToPicturePlain(const uint8_t* upper, const uint8_t* lower, uint32_t width,
                              uint8_t* yUpper, uint8_t* yLower, uint8_t* cb, uint8_t* cr);
// The pixels from x (even) to the row's end through the plain form.
inline void BgrRowPairTailPlain(uint32_t x, const uint8_t* upper, const uint8_t* lower,
                                uint32_t width, uint8_t* yUpper, uint8_t* yLower, uint8_t* cb,
                                uint8_t* cr) {
  if (x < width)
    BgrRowPairToPicturePlain(upper + 3 * x, lower + 3 * x, width - x, yUpper + x, yLower + x,
                             cb + x / 2, cr + x / 2);
}
// The vector forms written over a narrower set's table.
BgrPictureKernels BgrPictureSse2Forms(BgrPictureKernels k);
BgrPictureKernels BgrPictureAvx2Forms(BgrPictureKernels k);

// Pixels the vector forms leave to the plain form at the end of a row: they
// read 16 bytes from each group of 4 pixels.
constexpr uint32_t kBgrPictureTail = 18;
