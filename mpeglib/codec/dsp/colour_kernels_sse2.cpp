#include "mpeglib/codec/dsp/colour_kernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstring>

namespace {
// Four 4-byte pixels (B, G, R, 0) packed into their first 12 bytes.
__m128i PackPixels(__m128i p) {
  const __m128i low3 = _mm_set1_epi64x(0x0000000000FFFFFFll);
  const __m128i next3 = _mm_set1_epi64x(0x0000FFFFFF000000ll);
  const __m128i pairs =
      _mm_or_si128(_mm_and_si128(p, low3), _mm_and_si128(_mm_srli_epi64(p, 8), next3));
  const __m128i firstPair = _mm_set_epi32(0, 0, 0x0000FFFF, -1);
  return _mm_or_si128(_mm_and_si128(pairs, firstPair),
                      _mm_andnot_si128(firstPair, _mm_srli_si128(pairs, 2)));
}
}  // namespace

void ConvertRowToBgrSse2(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int width,
                         uint8_t* out) {
  const __m128i zero = _mm_setzero_si128(), c128 = _mm_set1_epi16(128);
  const __m128i c29 = _mm_set1_epi16(29), c64 = _mm_set1_epi16(64), c9 = _mm_set1_epi16(9);
  const __m128i c11 = _mm_set1_epi16(11), c16 = _mm_set1_epi16(16), c13 = _mm_set1_epi16(13);
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    int64_t luma;
    int32_t blue, red;
    std::memcpy(&luma, y + x, 8);
    std::memcpy(&blue, cb + x / 2, 4);
    std::memcpy(&red, cr + x / 2, 4);
    const __m128i l = _mm_unpacklo_epi8(_mm_cvtsi64_si128(luma), zero);
    __m128i b = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(blue), zero), c128);
    __m128i r = _mm_sub_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(red), zero), c128);
    b = _mm_unpacklo_epi16(b, b);  // each chroma sample serves two pixels
    r = _mm_unpacklo_epi16(r, r);
    const __m128i dB = _mm_sub_epi16(
        _mm_add_epi16(b, b), _mm_srai_epi16(_mm_add_epi16(_mm_mullo_epi16(b, c29), c64), 7));
    const __m128i dG = _mm_sub_epi16(
        _mm_srai_epi16(
            _mm_add_epi16(_mm_sub_epi16(_mm_mullo_epi16(r, c9), _mm_mullo_epi16(b, c11)), c16), 5),
        r);
    const __m128i dR =
        _mm_add_epi16(r, _mm_srai_epi16(_mm_add_epi16(_mm_mullo_epi16(r, c13), c16), 5));
    const __m128i B = _mm_packus_epi16(_mm_add_epi16(l, dB), zero);
    const __m128i G = _mm_packus_epi16(_mm_add_epi16(l, dG), zero);
    const __m128i R = _mm_packus_epi16(_mm_add_epi16(l, dR), zero);
    const __m128i bg = _mm_unpacklo_epi8(B, G);
    const __m128i r0 = _mm_unpacklo_epi8(R, zero);
    const __m128i first = PackPixels(_mm_unpacklo_epi16(bg, r0));
    const __m128i second = PackPixels(_mm_unpackhi_epi16(bg, r0));
    uint8_t* at = out + 3 * x;  // 24 bytes
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at),
                     _mm_or_si128(first, _mm_slli_si128(second, 12)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at + 16), _mm_srli_si128(second, 4));
  }
  ConvertRowToBgrPlain(y + x, cb + x / 2, cr + x / 2, width - x, out + 3 * x);
}

#else
void ConvertRowToBgrSse2(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int width,
                         uint8_t* out) {
  ConvertRowToBgrPlain(y, cb, cr, width, out);
}
#endif
