/*
 * Holds the plain forms of the colour conversion, the spike filter and the sample sum, and builds
 * the table that selects among the kernel sets. The filter works in place yet judges samples by
 * their original neighbours, so both passes save values before overwriting them.
 */
#include "mpeglib/codec/dsp/front_end_kernels.h"

#include "mpeglib/codec/dsp/bgr_picture_kernels.h"

void BgrRowPairToYuvPlain(const uint8_t* upper, const uint8_t* lower, int width, uint8_t* yUpper,
                          uint8_t* yLower, uint8_t* cb, uint8_t* cr) {
  const uint8_t* rows[2] = {upper, lower};
  uint8_t* luma[2] = {yUpper, yLower};
  for (int x = 0; x < width; x += 2) {
    int sb = 0, sg = 0, sr = 0;
    for (int k = 0; k < 2; ++k)
      for (int i = 0; i < 2; ++i) {
        const uint8_t* p = rows[k] + (x + i) * 3;
        luma[k][x + i] = BgrLuma(p[2], p[1], p[0]);
        sb += p[0], sg += p[1], sr += p[2];
      }
    // The sums cover four pixels. 1028 carries the offset and the rounding half, as 1028 x 256 /
    // 2048 = 128.5, so grey gives 128. A pure blue block (sb = 1020) reaches 256, which is why the
    // clamp is needed.
    cb[x / 2] = (uint8_t)std::clamp((256 * (sb - sg + 1028) - 87 * (sr - sg)) >> 11, 0, 255);
    cr[x / 2] = (uint8_t)std::clamp((256 * (sr - sg + 1028) - 41 * (sb - sg)) >> 11, 0, 255);
  }
}

void LevelRowPlain(uint8_t* row, int count) {
  if (count < 3) return;
  int before2 = row[0], before1 = row[1];  // samples j - 2 and j - 1 as they were
  row[1] = LevelledSample(before1, before2, (before1 + row[2]) >> 1);
  for (int j = 2; j < count - 1; ++j) {
    const int v = row[j];
    // With 10, 10 before, v = 15 and 11 after, the means are 10 and 13, so 15 becomes 13.
    row[j] = LevelledSample(v, (before2 + before1) >> 1, (v + row[j + 1]) >> 1);
    // Carries v, not the filtered sample, to the next step.
    before2 = before1, before1 = v;
  }
}

void LevelDownPlain(const uint8_t* up2, const uint8_t* up1, uint8_t* row, const uint8_t* next,
                    uint8_t* keep, int width) {
  for (int c = 0; c < width; ++c) {
    const int v = row[c];
    // Saved before the write below, so the caller can use it as up1 for the following row.
    keep[c] = (uint8_t)v;
    row[c] = LevelledSample(v, (up2[c] + up1[c]) >> 1, (v + next[c]) >> 1);
  }
}

uint64_t SumSamplesPlain(const uint8_t* samples, size_t count) {
  uint64_t sum = 0;
  for (size_t i = 0; i < count; ++i) sum += samples[i];
  return sum;
}

namespace {

// bgrRowPairToYuv has no form in this set and stays as passed in.
FrontEndKernels Sse2Forms(FrontEndKernels k) {
  k.levelRow = LevelRowSse2;
  k.levelDown = LevelDownSse2;
  k.sumSamples = SumSamplesSse2;
  return k;
}

FrontEndKernels Avx2Forms(FrontEndKernels k) {
  k.bgrRowPairToYuv = BgrRowPairToYuvAvx2;
  k.levelRow = LevelRowAvx2;
  k.levelDown = LevelDownAvx2;
  k.sumSamples = SumSamplesAvx2;
  return k;
}

}  // namespace

const FrontEndKernels& FrontEndKernelsOf(KernelSet set) {
  static const KernelFamily<FrontEndKernels> family(
      {BgrRowPairToYuvPlain, LevelRowPlain, LevelDownPlain, SumSamplesPlain}, Sse2Forms, Avx2Forms);
  return family.Of(set);
}
