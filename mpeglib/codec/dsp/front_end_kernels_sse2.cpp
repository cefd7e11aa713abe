// SSE2 forms of the spike filter's passes and the sum, 16 samples at a time.
#include "mpeglib/codec/dsp/front_end_kernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>

namespace {

__m128i Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void Store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// (x + y) >> 1: the rounded-up mean less the odd bit.
__m128i Mean(__m128i x, __m128i y) {
  const __m128i odd = _mm_and_si128(_mm_xor_si128(x, y), _mm_set1_epi8(1));
  return _mm_sub_epi8(_mm_avg_epu8(x, y), odd);
}

// LevelledSample on 16 samples: v less its excess over the higher mean, or
// plus its shortfall under the lower one, where that is at most 8.
__m128i Levelled16(__m128i v, __m128i a, __m128i b) {
  const __m128i zero = _mm_setzero_si128(), eight = _mm_set1_epi8(8);
  const __m128i up = _mm_subs_epu8(v, _mm_max_epu8(a, b));
  const __m128i down = _mm_subs_epu8(_mm_min_epu8(a, b), v);
  const __m128i upNear = _mm_and_si128(_mm_cmpeq_epi8(_mm_subs_epu8(up, eight), zero), up);
  const __m128i downNear = _mm_and_si128(_mm_cmpeq_epi8(_mm_subs_epu8(down, eight), zero), down);
  return _mm_add_epi8(_mm_sub_epi8(v, upNear), downNear);
}

}  // namespace

void LevelRowSse2(const uint8_t* before, uint8_t* out, int count) {
  if (count < 3) return;
  out[1] = LevelledSample(before[1], before[0], (before[1] + before[2]) >> 1);
  int j = 2;
  for (; j + 16 <= count - 1; j += 16) {
    const __m128i v = Load(before + j);
    Store(out + j, Levelled16(v, Mean(Load(before + j - 2), Load(before + j - 1)),
                              Mean(v, Load(before + j + 1))));
  }
  for (; j < count - 1; ++j)
    out[j] = LevelledSample(before[j], (before[j - 2] + before[j - 1]) >> 1,
                            (before[j] + before[j + 1]) >> 1);
}

void LevelDownSse2(const uint8_t* up2, const uint8_t* up1, uint8_t* row, const uint8_t* next,
                   uint8_t* keep, int width) {
  int c = 0;
  for (; c + 16 <= width; c += 16) {
    const __m128i v = Load(row + c);
    Store(keep + c, v);
    Store(row + c, Levelled16(v, Mean(Load(up2 + c), Load(up1 + c)), Mean(v, Load(next + c))));
  }
  LevelDownPlain(up2 + c, up1 + c, row + c, next + c, keep + c, width - c);
}

uint64_t SumSamplesSse2(const uint8_t* samples, size_t count) {
  __m128i sums = _mm_setzero_si128();
  size_t i = 0;
  for (; i + 16 <= count; i += 16)
    sums = _mm_add_epi64(sums, _mm_sad_epu8(Load(samples + i), _mm_setzero_si128()));
  return (uint64_t)_mm_cvtsi128_si64(sums) +
         (uint64_t)_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)) +
         SumSamplesPlain(samples + i, count - i);
}

#else
uint64_t SumSamplesSse2(const uint8_t* samples, size_t count) {
  return SumSamplesPlain(samples, count);
}
void LevelRowSse2(const uint8_t* before, uint8_t* out, int count) {
  LevelRowPlain(before, out, count);
}
void LevelDownSse2(const uint8_t* up2, const uint8_t* up1, uint8_t* row, const uint8_t* next,
                   uint8_t* keep, int width) {
  LevelDownPlain(up2, up1, row, next, keep, width);
}
#endif
