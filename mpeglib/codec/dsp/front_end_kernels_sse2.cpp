// SSE2 forms of the spike filter's passes and the sum, 16 samples at a time.
#include "mpeglib/codec/dsp/front_end_kernels.h"

#include <emmintrin.h>

#include <cstring>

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

// Each step keeps the two samples before it as they were in a register; the
// last step, from the row's end as it was, may overlap the one before it.
void LevelRowSse2(uint8_t* row, int count) {
  if (count < 19) return LevelRowPlain(row, count);
  uint8_t end[19];  // the last 19 samples as they were
  std::memcpy(end, row + count - 19, sizeof end);
  const int first = row[0], second = row[1];
  row[1] = LevelledSample(second, first, (second + row[2]) >> 1);
  __m128i past = _mm_insert_epi16(_mm_setzero_si128(), first | (second << 8), 7);
  int j = 2;
  for (; j + 16 <= count - 1; j += 16) {
    const __m128i v = Load(row + j);
    const __m128i a = _mm_or_si128(_mm_srli_si128(past, 14), _mm_slli_si128(v, 2));
    const __m128i b = _mm_or_si128(_mm_srli_si128(past, 15), _mm_slli_si128(v, 1));
    Store(row + j, Levelled16(v, Mean(a, b), Mean(v, Load(row + j + 1))));
    past = v;
  }
  if (j < count - 1) {
    const __m128i v = Load(end + 2);
    Store(row + count - 17, Levelled16(v, Mean(Load(end), Load(end + 1)), Mean(v, Load(end + 3))));
  }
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
