/*
 * Derives the default level, coded size and frame rate code from a source's measurements, by
 * thresholds and fixed tables without any state.
 */
#include "apps/encoder/encode_params.h"

#include <cmath>

#include "mpeglib/access/video_syntax.h"

LevelRates LevelForLumaRate(uint64_t luma) {
  if (luma <= 800000) return {5, 800, 150, 1200};
  if (luma <= 1100000) return {4, 1300, 300, 2000};
  if (luma <= 2600000) return {3, 2600, 600, 5000};
  if (luma <= 5200000) return {2, 6000, 1500, 10000};
  return {1, 9000, 3000, 15000};
}

void CodedSize(uint32_t width, uint32_t height, int32_t& codedWidth, int32_t& codedHeight) {
  // 720 and 576 are multiples of 16 themselves, so the cap keeps the alignment; a side below 16
  // becomes 0.
  uint32_t w = width & ~15u, h = height & ~15u;
  codedWidth = (int32_t)(w > 720 ? 720 : w);
  codedHeight = (int32_t)(h > 576 ? 576 : h);
}

int32_t FrameRateCodeFor(int32_t w, int32_t h, float framesPerSecond) {
  int32_t code = 3;
  if ((h == 480 && (w == 352 || w == 704 || w == 720)) || (h == 240 && w == 352)) code = 4;
  const double tenths = std::trunc((double)framesPerSecond * 10);
  // Truncated tenths absorb small deviations: 23.976 gives 239 and 29.97 gives 299. The range test
  // keeps NaN and huge rates out of the cast to int.
  switch (tenths >= 0 && tenths < 1e6 ? (int)tenths : -1) {
    case 239:
      return 1;
    case 240:
      return 2;
    case 250:
      return 3;
    case 299:
      return 4;
    case 300:
      return 5;
    case 500:
      return 6;
    case 599:
      return 7;
    default:
      return code;
  }
}

double FrameRateOfCode(int32_t code) {
  // Forbidden and reserved codes read as code 0's rate.
  return video::StoredPictureRate(code >= 1 && code <= 8 ? (uint32_t)code : 0);
}
