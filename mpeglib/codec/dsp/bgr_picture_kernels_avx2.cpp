// AVX2 form of the 24-bit conversion: the SSE2 form's lanes, eight pixels to
// a register, the B, G, R bytes spread by a byte shuffle.
#include <immintrin.h>

#include "mpeglib/codec/dsp/bgr_picture_kernels.h"

namespace {

// Pixels 0..7 of p as B, G, R, 0 in 32-bit lanes (reads 28 bytes).
TESBA_TARGET_AVX2_INLINE __m256i EightPixels(const uint8_t* p) {
  // The loads start at pixels 0 and 4 (bytes 0 and 12), so each 128-bit lane holds four whole
  // pixels in its first 12 bytes. The byte shuffle below can't move bytes across lanes and depends
  // on this.
  const __m256i v = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)), 1);
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0,
                                          1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  return _mm256_shuffle_epi8(v, spread);
}

// Blue, red and luma of eight pixels; green has no place here because the chroma needs only these
// three.
struct Eight {
  __m256i b, r, y;
};

TESBA_TARGET_AVX2_INLINE Eight Split(const uint8_t* p) {
  const __m256i px = EightPixels(p), low = _mm256_set1_epi32(0xFF);
  const __m256i b = _mm256_and_si256(px, low), g = _mm256_and_si256(_mm256_srli_epi32(px, 8), low);
  // No mask is needed, as the shuffle left the byte above red zero.
  const __m256i r = _mm256_srli_epi32(px, 16);
  // White gives 255 * 255 + 128 = 65153, which still fits 16 bits, and the upper half of each lane
  // stays zero, so the 32-bit shift yields 254.
  const __m256i sum = _mm256_add_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(r, _mm256_set1_epi32(76)),
                       _mm256_mullo_epi16(g, _mm256_set1_epi32(150))),
      _mm256_add_epi16(_mm256_mullo_epi16(b, _mm256_set1_epi32(29)), _mm256_set1_epi32(128)));
  return {b, r, _mm256_srli_epi32(sum, 8)};
}

// Lanes 0, 2, 4 and 6 get the sum with their right neighbour; the odd lanes keep their own value,
// which EvenLanes later drops.
TESBA_TARGET_AVX2_INLINE __m256i PairSums(__m256i v) {
  return _mm256_add_epi32(v, _mm256_srli_epi64(v, 32));
}

// Four pure blue pixels have luma 29 each: dB = 1020 - 116 = 904 and cb = ((8136 + 32) >> 6) + 128
// = 255. Differences can be negative, hence the arithmetic shifts. Four pure red pixels give cr
// 257, which the caller's saturating pack brings down to 255.
TESBA_TARGET_AVX2_INLINE void Chroma(const Eight& u, const Eight& l, __m256i* cb, __m256i* cr) {
  const __m256i sumY = PairSums(_mm256_add_epi32(u.y, l.y));
  const __m256i dB = _mm256_sub_epi32(PairSums(_mm256_add_epi32(u.b, l.b)), sumY);
  const __m256i dR = _mm256_sub_epi32(PairSums(_mm256_add_epi32(u.r, l.r)), sumY);
  const __m256i c128 = _mm256_set1_epi32(128);
  const __m256i b9 = _mm256_add_epi32(_mm256_slli_epi32(dB, 3), dB);
  // 16 d + 8 d - d = 23 d.
  const __m256i r23 =
      _mm256_sub_epi32(_mm256_add_epi32(_mm256_slli_epi32(dR, 4), _mm256_slli_epi32(dR, 3)), dR);
  *cb = _mm256_add_epi32(_mm256_srai_epi32(_mm256_add_epi32(b9, _mm256_set1_epi32(32)), 6), c128);
  *cr = _mm256_add_epi32(_mm256_srai_epi32(_mm256_add_epi32(r23, _mm256_set1_epi32(64)), 7), c128);
}

// Lanes 0, 2, 4 and 6 of v.
TESBA_TARGET_AVX2_INLINE __m128i EvenLanes(__m256i v) {
  // The shuffle works within each 128-bit lane, so the 64-bit permute must then join the two
  // halves.
  const __m256i paired = _mm256_shuffle_epi32(v, _MM_SHUFFLE(3, 1, 2, 0));
  return _mm256_castsi256_si128(_mm256_permute4x64_epi64(paired, _MM_SHUFFLE(3, 1, 2, 0)));
}

// Sixteen 32-bit values (a then b) as bytes.
TESBA_TARGET_AVX2_INLINE __m128i Bytes16(__m256i a, __m256i b) {
  // The pack works per lane and gives a0-3, b0-3, a4-7, b4-7; the permute restores pixel order.
  const __m256i words = _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), _MM_SHUFFLE(3, 1, 2, 0));
  return _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
}

TESBA_TARGET_AVX2 void BgrRowPairToPictureAvx2(const uint8_t* upper, const uint8_t* lower,
                                               uint32_t width, uint8_t* yUpper, uint8_t* yLower,
                                               uint8_t* cb, uint8_t* cr) {
  uint32_t x = 0;
  // The last Split of a pass reads up to byte 52 of the group, past the 48 bytes of its 16 pixels,
  // so 18 pixels must remain. A width of 32 takes one pass and leaves 16 pixels to the plain form.
  for (; x + kBgrPictureTail <= width; x += 16) {
    const Eight u0 = Split(upper + 3 * x), u1 = Split(upper + 3 * (x + 8));
    const Eight l0 = Split(lower + 3 * x), l1 = Split(lower + 3 * (x + 8));
    __m256i b0, r0, b1, r1;
    Chroma(u0, l0, &b0, &r0);
    Chroma(u1, l1, &b1, &r1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(yUpper + x), Bytes16(u0.y, u1.y));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(yLower + x), Bytes16(l0.y, l1.y));
    // Eight cb bytes land in the low half and eight cr bytes in the high half.
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(EvenLanes(b0), EvenLanes(b1)),
                                           _mm_packs_epi32(EvenLanes(r0), EvenLanes(r1)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(cb + x / 2), bytes);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(cr + x / 2), _mm_srli_si128(bytes, 8));
  }
  BgrRowPairTailPlain(x, upper, lower, width, yUpper, yLower, cb, cr);
}

}  // namespace

BgrPictureKernels BgrPictureAvx2Forms(BgrPictureKernels k) {
  k.rowPairToPicture = BgrRowPairToPictureAvx2;
  return k;
}
