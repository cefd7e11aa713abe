/*
 * Converts a pair of BGR rows into two luma rows and one chroma row in which each sample covers a
 * 2x2 block of pixels. BgrPictureKernelsOf selects among this plain form and the SSE2 and AVX2
 * ones by kernel set.
 */
#include "mpeglib/codec/dsp/bgr_picture_kernels.h"

#include <algorithm>

namespace {

// Both sums cover four pixels, so the shift by 6 joins a division by 4 with the factor 9/16. A
// difference of 400 gives 3632 >> 6 = 56, hence 184.
uint8_t ChromaB(int sumB, int sumY) {
  return uint8_t(std::clamp((((sumB - sumY) * 9 + 32) >> 6) + 128, 0, 255));
}

uint8_t ChromaR(int sumR, int sumY) {
  return uint8_t(std::clamp((((sumR - sumY) * 23 + 64) >> 7) + 128, 0, 255));
}

const BgrPictureKernels kPlain = {BgrRowPairToPicturePlain};

}  // namespace

void BgrRowPairToPicturePlain(const uint8_t* upper, const uint8_t* lower, uint32_t width,
                              uint8_t* yUpper, uint8_t* yLower, uint8_t* cb, uint8_t* cr) {
  const uint32_t pairs = width / 2;
  for (uint32_t i = 0; i < pairs; ++i) {
    const uint8_t* a = upper + 6 * i;
    const uint8_t* b = lower + 6 * i;
    const uint8_t y0 = BgrLuma(a[2], a[1], a[0]), y1 = BgrLuma(a[5], a[4], a[3]);
    const uint8_t y2 = BgrLuma(b[2], b[1], b[0]), y3 = BgrLuma(b[5], b[4], b[3]);
    yUpper[2 * i] = y0;
    yUpper[2 * i + 1] = y1;
    yLower[2 * i] = y2;
    yLower[2 * i + 1] = y3;
    const int sumY = y0 + y1 + y2 + y3;
    cb[i] = ChromaB(a[0] + a[3] + b[0] + b[3], sumY);
    cr[i] = ChromaR(a[2] + a[5] + b[2] + b[5], sumY);
  }
  if (width % 2 == 0) return;
  const uint8_t* a = upper + 3 * (width - 1);
  const uint8_t* b = lower + 3 * (width - 1);
  const uint8_t y0 = BgrLuma(a[2], a[1], a[0]), y2 = BgrLuma(b[2], b[1], b[0]);
  yUpper[width - 1] = y0;
  yLower[width - 1] = y2;
  // The last column of an odd width has only two pixels; doubling them keeps the four-pixel scale.
  const int sumY = 2 * (y0 + y2);
  cb[pairs] = ChromaB(2 * (a[0] + b[0]), sumY);
  cr[pairs] = ChromaR(2 * (a[2] + b[2]), sumY);
}

const BgrPictureKernels& BgrPictureKernelsOf(KernelSet set) {
  static const KernelFamily<BgrPictureKernels> family(kPlain, BgrPictureSse2Forms,
                                                      BgrPictureAvx2Forms);
  return family.Of(set);
}
