// AVX2 forms of the front end's kernels: the conversion 32 pixels at a time
// (B, G, R bytes parted by byte shuffles), the filter's passes on 32 samples.
#include "mpeglib/codec/dsp/front_end_kernels.h"

#include <immintrin.h>

#include <cstring>

namespace {

TESBA_TARGET_AVX2_INLINE __m256i Load(const uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
TESBA_TARGET_AVX2_INLINE __m256i Load2(const uint8_t* low, const uint8_t* high) {
  return _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}
TESBA_TARGET_AVX2_INLINE void Store(uint8_t* p, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// Byte 3i + colour of a lane's 48 pixel bytes goes to byte i of the lane;
// chunk c holds pixel bytes 16c .. 16c + 15. -1 (high bit set) gives 0.
struct PartingTable {
  alignas(32) int8_t m[3][3][32];  // [chunk][colour]
  constexpr PartingTable() : m() {
    for (int c = 0; c < 3; ++c)
      for (int colour = 0; colour < 3; ++colour)
        for (int i = 0; i < 32; ++i) {
          const int o = 3 * (i % 16) + colour - 16 * c;
          m[c][colour][i] = (o >= 0 && o < 16) ? int8_t(o) : int8_t(-1);
        }
  }
};
constexpr PartingTable kParting;

// One colour of 16 pixels per lane, the lanes' pixels at low and high.
struct Colours {
  __m256i b, g, r;
};
TESBA_TARGET_AVX2_INLINE Colours Part(const uint8_t* low, const uint8_t* high) {
  const __m256i chunk[3] = {Load2(low, high), Load2(low + 16, high + 16),
                            Load2(low + 32, high + 32)};
  __m256i colour[3];
  for (int k = 0; k < 3; ++k) {
    __m256i v = _mm256_setzero_si256();
    for (int c = 0; c < 3; ++c)
      v = _mm256_or_si256(
          v, _mm256_shuffle_epi8(
                 chunk[c], _mm256_load_si256(reinterpret_cast<const __m256i*>(kParting.m[c][k]))));
    colour[k] = v;
  }
  return {colour[0], colour[1], colour[2]};
}

// (76 R + 150 G + 29 B + 128) >> 8 of 16-bit samples (the sum stays below 2^16).
TESBA_TARGET_AVX2_INLINE __m256i Luma16(__m256i r, __m256i g, __m256i b) {
  const __m256i s =
      _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(r, _mm256_set1_epi16(76)),
                                        _mm256_mullo_epi16(g, _mm256_set1_epi16(150))),
                       _mm256_mullo_epi16(b, _mm256_set1_epi16(29)));
  return _mm256_srli_epi16(_mm256_add_epi16(s, _mm256_set1_epi16(128)), 8);
}

// The luma of 32 pixels, in their order.
TESBA_TARGET_AVX2_INLINE __m256i Luma(const Colours& p) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i lo = Luma16(_mm256_unpacklo_epi8(p.r, zero), _mm256_unpacklo_epi8(p.g, zero),
                            _mm256_unpacklo_epi8(p.b, zero));
  const __m256i hi = Luma16(_mm256_unpackhi_epi8(p.r, zero), _mm256_unpackhi_epi8(p.g, zero),
                            _mm256_unpackhi_epi8(p.b, zero));
  return _mm256_packus_epi16(lo, hi);
}

// Sums of the 2x2 blocks of one colour: 8 per lane, 16-bit.
TESBA_TARGET_AVX2_INLINE __m256i BlockSums(__m256i upper, __m256i lower) {
  const __m256i ones = _mm256_set1_epi8(1);
  return _mm256_add_epi16(_mm256_maddubs_epi16(upper, ones), _mm256_maddubs_epi16(lower, ones));
}

// (256 (s - g + 1028) - f (t - g)) >> 11 of 8 sums per lane, 16-bit.
TESBA_TARGET_AVX2_INLINE __m256i Chroma(__m256i s, __m256i t, __m256i g, int f) {
  const __m256i x = _mm256_add_epi16(_mm256_sub_epi16(s, g), _mm256_set1_epi16(1028));
  const __m256i d = _mm256_sub_epi16(t, g);
  const __m256i factors = _mm256_set1_epi32((int)(((uint32_t)(uint16_t)-f << 16) | 256u));
  const __m256i lo = _mm256_srai_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(x, d), factors), 11);
  const __m256i hi = _mm256_srai_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(x, d), factors), 11);
  return _mm256_packs_epi32(lo, hi);
}

// 32 pixel pairs: 32 luma samples of each row, 16 of each chroma.
TESBA_TARGET_AVX2_INLINE void Convert32(const uint8_t* upper, const uint8_t* lower, uint8_t* yUpper,
                                        uint8_t* yLower, uint8_t* cb, uint8_t* cr) {
  const Colours u = Part(upper, upper + 48), l = Part(lower, lower + 48);
  Store(yUpper, Luma(u));
  Store(yLower, Luma(l));
  const __m256i sb = BlockSums(u.b, l.b), sg = BlockSums(u.g, l.g), sr = BlockSums(u.r, l.r);
  // Per lane 8 cb, then 8 cr; then cb 0..15 in the low lane, cr in the high.
  const __m256i c = _mm256_permute4x64_epi64(
      _mm256_packus_epi16(Chroma(sb, sr, sg, 87), Chroma(sr, sb, sg, 41)), 0xD8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(cb), _mm256_castsi256_si128(c));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(cr), _mm256_extracti128_si256(c, 1));
}

// (x + y) >> 1: the rounded-up mean less the odd bit.
TESBA_TARGET_AVX2_INLINE __m256i Mean(__m256i x, __m256i y) {
  const __m256i odd = _mm256_and_si256(_mm256_xor_si256(x, y), _mm256_set1_epi8(1));
  return _mm256_sub_epi8(_mm256_avg_epu8(x, y), odd);
}

// LevelledSample on 32 samples (as the SSE2 form does it).
TESBA_TARGET_AVX2_INLINE __m256i Levelled32(__m256i v, __m256i a, __m256i b) {
  const __m256i zero = _mm256_setzero_si256(), eight = _mm256_set1_epi8(8);
  const __m256i up = _mm256_subs_epu8(v, _mm256_max_epu8(a, b));
  const __m256i down = _mm256_subs_epu8(_mm256_min_epu8(a, b), v);
  const __m256i upNear = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_subs_epu8(up, eight), zero), up);
  const __m256i downNear =
      _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_subs_epu8(down, eight), zero), down);
  return _mm256_add_epi8(_mm256_sub_epi8(v, upNear), downNear);
}

}  // namespace

// Each output depends on the input alone, so a last step ending at the row's
// end may overlap the one before it.
TESBA_TARGET_AVX2 void BgrRowPairToYuvAvx2(const uint8_t* upper, const uint8_t* lower, int width,
                                           uint8_t* yUpper, uint8_t* yLower, uint8_t* cb,
                                           uint8_t* cr) {
  if (width < 32) return BgrRowPairToYuvPlain(upper, lower, width, yUpper, yLower, cb, cr);
  for (int x = 0;; x += 32) {
    x = std::min(x, width - 32);
    Convert32(upper + 3 * x, lower + 3 * x, yUpper + x, yLower + x, cb + x / 2, cr + x / 2);
    if (x == width - 32) break;
  }
}

// As the SSE2 form, 32 samples a step.
TESBA_TARGET_AVX2 void LevelRowAvx2(uint8_t* row, int count) {
  if (count < 35) return LevelRowSse2(row, count);
  uint8_t end[35];  // the last 35 samples as they were
  std::memcpy(end, row + count - 35, sizeof end);
  const int first = row[0], second = row[1];
  row[1] = LevelledSample(second, first, (second + row[2]) >> 1);
  // Bytes 30 and 31: the two samples before j as they were.
  __m256i past = _mm256_insert_epi16(_mm256_setzero_si256(), first | (second << 8), 15);
  int j = 2;
  for (; j + 32 <= count - 1; j += 32) {
    const __m256i v = Load(row + j);
    const __m256i joined = _mm256_permute2x128_si256(past, v, 0x21);
    const __m256i a = _mm256_alignr_epi8(v, joined, 14), b = _mm256_alignr_epi8(v, joined, 15);
    Store(row + j, Levelled32(v, Mean(a, b), Mean(v, Load(row + j + 1))));
    past = v;
  }
  if (j < count - 1) {
    const __m256i v = Load(end + 2);
    Store(row + count - 33, Levelled32(v, Mean(Load(end), Load(end + 1)), Mean(v, Load(end + 3))));
  }
}

TESBA_TARGET_AVX2 void LevelDownAvx2(const uint8_t* up2, const uint8_t* up1, uint8_t* row,
                                     const uint8_t* next, uint8_t* keep, int width) {
  int c = 0;
  for (; c + 32 <= width; c += 32) {
    const __m256i v = Load(row + c);
    Store(keep + c, v);
    Store(row + c, Levelled32(v, Mean(Load(up2 + c), Load(up1 + c)), Mean(v, Load(next + c))));
  }
  LevelDownSse2(up2 + c, up1 + c, row + c, next + c, keep + c, width - c);
}

TESBA_TARGET_AVX2 uint64_t SumSamplesAvx2(const uint8_t* samples, size_t count) {
  __m256i sums = _mm256_setzero_si256();
  size_t i = 0;
  for (; i + 32 <= count; i += 32)
    sums = _mm256_add_epi64(sums, _mm256_sad_epu8(Load(samples + i), _mm256_setzero_si256()));
  const __m128i half =
      _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
  return (uint64_t)_mm_cvtsi128_si64(half) + (uint64_t)_mm_extract_epi64(half, 1) +
         SumSamplesSse2(samples + i, count - i);
}
