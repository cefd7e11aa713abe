// AVX2 form of the 24-bit conversion: the SSE2 form's arithmetic on 32 pixels
// at a time, the B, G, R bytes interleaved by byte shuffles.
#include "mpeglib/codec/dsp/colour_kernels.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include "mpeglib/base/kernel_set.h"

namespace {

// The chroma offsets of 16 chroma samples for blue, green and red, 16-bit,
// samples 0..7 in the low lane and 8..15 in the high one.
struct Offsets {
  __m256i b, g, r;
};
TESBA_TARGET_AVX2_INLINE Offsets ChromaOffsets16(const uint8_t* cb, const uint8_t* cr) {
  const __m256i c128 = _mm256_set1_epi16(128);
  const __m256i b = _mm256_sub_epi16(
      _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cb))), c128);
  const __m256i r = _mm256_sub_epi16(
      _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cr))), c128);
  const __m256i dB = _mm256_sub_epi16(
      _mm256_add_epi16(b, b),
      _mm256_srai_epi16(
          _mm256_add_epi16(_mm256_mullo_epi16(b, _mm256_set1_epi16(29)), _mm256_set1_epi16(64)),
          7));
  const __m256i dG = _mm256_sub_epi16(
      _mm256_srai_epi16(
          _mm256_add_epi16(_mm256_sub_epi16(_mm256_mullo_epi16(r, _mm256_set1_epi16(9)),
                                            _mm256_mullo_epi16(b, _mm256_set1_epi16(11))),
                           _mm256_set1_epi16(16)),
          5),
      r);
  const __m256i dR = _mm256_add_epi16(
      r, _mm256_srai_epi16(
             _mm256_add_epi16(_mm256_mullo_epi16(r, _mm256_set1_epi16(13)), _mm256_set1_epi16(16)),
             5));
  return {dB, dG, dR};
}

// Each offset twice, in the order of a luma row's unpacked halves: pixels
// 0..7 and 16..23 (lo), 8..15 and 24..31 (hi).
struct PixelOffsets {
  __m256i lo[3], hi[3];  // blue, green, red
};
TESBA_TARGET_AVX2_INLINE PixelOffsets ChromaOffsets(const uint8_t* cb, const uint8_t* cr) {
  const Offsets o = ChromaOffsets16(cb, cr);
  const __m256i each[3] = {o.b, o.g, o.r};
  PixelOffsets p;
  for (int c = 0; c < 3; ++c) {
    p.lo[c] = _mm256_unpacklo_epi16(each[c], each[c]);
    p.hi[c] = _mm256_unpackhi_epi16(each[c], each[c]);
  }
  return p;
}

// Byte k of each 16-byte lane of B, G and R goes to byte 3k, 3k + 1, 3k + 2
// of the lane's 48 output bytes; chunk c holds output bytes 16c .. 16c + 15.
// -1 (high bit set) gives 0.
struct ShuffleTable {
  alignas(32) int8_t m[3][3][32];  // [chunk][colour]
  constexpr ShuffleTable() : m() {
    for (int c = 0; c < 3; ++c)
      for (int colour = 0; colour < 3; ++colour)
        for (int i = 0; i < 32; ++i) {
          const int o = 16 * c + i % 16;
          m[c][colour][i] = (o % 3 == colour) ? int8_t(o / 3) : int8_t(-1);
        }
  }
};
constexpr ShuffleTable kShuffles;

TESBA_TARGET_AVX2_INLINE __m256i Shuffle(__m256i v, int chunk, int colour) {
  return _mm256_shuffle_epi8(
      v, _mm256_load_si256(reinterpret_cast<const __m256i*>(kShuffles.m[chunk][colour])));
}

// 32 samples of each colour (lane order: pixels 0..15, 16..31), saturated.
TESBA_TARGET_AVX2_INLINE void Emit32(const uint8_t* y, const PixelOffsets& o, uint8_t* out) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(y));
  const __m256i lo = _mm256_unpacklo_epi8(l, zero), hi = _mm256_unpackhi_epi8(l, zero);
  __m256i colours[3];
  for (int c = 0; c < 3; ++c)
    colours[c] = _mm256_packus_epi16(_mm256_add_epi16(lo, o.lo[c]), _mm256_add_epi16(hi, o.hi[c]));
  __m256i chunk[3];
  for (int c = 0; c < 3; ++c)
    chunk[c] =
        _mm256_or_si256(_mm256_or_si256(Shuffle(colours[0], c, 0), Shuffle(colours[1], c, 1)),
                        Shuffle(colours[2], c, 2));
  // Low lanes hold output bytes 0..47, high lanes 48..95.
  auto* at = reinterpret_cast<__m256i*>(out);
  _mm256_storeu_si256(at, _mm256_permute2x128_si256(chunk[0], chunk[1], 0x20));
  _mm256_storeu_si256(at + 1, _mm256_permute2x128_si256(chunk[2], chunk[0], 0x30));
  _mm256_storeu_si256(at + 2, _mm256_permute2x128_si256(chunk[1], chunk[2], 0x31));
}

}  // namespace

TESBA_TARGET_AVX2 void ConvertRowPairToBgrAvx2(const uint8_t* y0, const uint8_t* y1,
                                               const uint8_t* cb, const uint8_t* cr, int width,
                                               uint8_t* out0, uint8_t* out1) {
  int x = 0;
  for (; x + 32 <= width; x += 32) {
    const PixelOffsets o = ChromaOffsets(cb + x / 2, cr + x / 2);
    Emit32(y0 + x, o, out0 + 3 * x);
    Emit32(y1 + x, o, out1 + 3 * x);
  }
  ConvertRowPairToBgrSse2(y0 + x, y1 + x, cb + x / 2, cr + x / 2, width - x, out0 + 3 * x,
                          out1 + 3 * x);
}

#else
void ConvertRowPairToBgrAvx2(const uint8_t* y0, const uint8_t* y1, const uint8_t* cb,
                             const uint8_t* cr, int width, uint8_t* out0, uint8_t* out1) {
  ConvertRowPairToBgrSse2(y0, y1, cb, cr, width, out0, out1);
}
#endif
