/*
 * Converts two rows in steps of 16 pixels: the offsets of 8 chroma samples are computed once, then
 * added to the luma of both rows, saturated, interleaved and packed into 48 bytes per row. Pixels
 * left over go to the plain form, which takes the whole row where SSE2 is not available. The AVX2
 * form ends its own rows through this one, so all three must round alike.
 */
#include "mpeglib/codec/dsp/colour_kernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include <cstring>

namespace {
// Four 4-byte pixels (B, G, R, 0) packed into their first 12 bytes.
__m128i PackPixels(__m128i p) {
  // Within each 64-bit half, the second pixel moves down one byte over the zero byte of the first,
  // leaving six colour bytes and two zeros.
  const __m128i low3 = _mm_set1_epi64x(0x0000000000FFFFFFll);
  const __m128i next3 = _mm_set1_epi64x(0x0000FFFFFF000000ll);
  const __m128i pairs =
      _mm_or_si128(_mm_and_si128(p, low3), _mm_and_si128(_mm_srli_epi64(p, 8), next3));
  // The mask covers the low six bytes; the upper pair moves from byte 8 to byte 6 to close the
  // gap. The top four bytes end up zero, which Emit16 needs when it joins results with OR.
  const __m128i firstPair = _mm_set_epi32(0, 0, 0x0000FFFF, -1);
  return _mm_or_si128(_mm_and_si128(pairs, firstPair),
                      _mm_andnot_si128(firstPair, _mm_srli_si128(pairs, 2)));
}
}  // namespace

namespace {

// The chroma offsets of 8 chroma samples for blue, green and red, 16-bit.
struct Offsets {
  __m128i b, g, r;
};
// Reads 8 bytes from each chroma row. With b and r in -128..127 every product and sum fits a
// signed 16-bit lane, so the results equal the plain form's int arithmetic; r = 127 gives dR = 127
// + (1667 >> 5) = 179.
Offsets ChromaOffsets(const uint8_t* cb, const uint8_t* cr) {
  const __m128i zero = _mm_setzero_si128(), c128 = _mm_set1_epi16(128);
  const __m128i b = _mm_sub_epi16(
      _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb)), zero), c128);
  const __m128i r = _mm_sub_epi16(
      _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr)), zero), c128);
  const __m128i dB = _mm_sub_epi16(
      _mm_add_epi16(b, b),
      _mm_srai_epi16(_mm_add_epi16(_mm_mullo_epi16(b, _mm_set1_epi16(29)), _mm_set1_epi16(64)), 7));
  const __m128i dG = _mm_sub_epi16(
      _mm_srai_epi16(_mm_add_epi16(_mm_sub_epi16(_mm_mullo_epi16(r, _mm_set1_epi16(9)),
                                                 _mm_mullo_epi16(b, _mm_set1_epi16(11))),
                                   _mm_set1_epi16(16)),
                     5),
      r);
  const __m128i dR = _mm_add_epi16(
      r,
      _mm_srai_epi16(_mm_add_epi16(_mm_mullo_epi16(r, _mm_set1_epi16(13)), _mm_set1_epi16(16)), 5));
  return {dB, dG, dR};
}

// 16 samples of one colour: luma plus each chroma offset twice, saturated.
__m128i Colour(__m128i lumaLo, __m128i lumaHi, __m128i offsets) {
  // Unpacking the offsets with themselves gives sample k to pixels 2k and 2k + 1. The unsigned
  // pack does the plain form's clamp: 255 + 225 becomes 255 and 0 - 227 becomes 0.
  return _mm_packus_epi16(_mm_add_epi16(lumaLo, _mm_unpacklo_epi16(offsets, offsets)),
                          _mm_add_epi16(lumaHi, _mm_unpackhi_epi16(offsets, offsets)));
}

// 16 pixels of one row into 48 bytes.
void Emit16(const uint8_t* y, const Offsets& o, uint8_t* out) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y));
  const __m128i lo = _mm_unpacklo_epi8(l, zero), hi = _mm_unpackhi_epi8(l, zero);
  const __m128i B = Colour(lo, hi, o.b), G = Colour(lo, hi, o.g), R = Colour(lo, hi, o.r);
  // Interleaving B with G and R with zero, then the 16-bit pairs, yields pixels B, G, R, 0 in
  // order, four to a register.
  const __m128i bgLo = _mm_unpacklo_epi8(B, G), bgHi = _mm_unpackhi_epi8(B, G);
  const __m128i rLo = _mm_unpacklo_epi8(R, zero), rHi = _mm_unpackhi_epi8(R, zero);
  const __m128i p0 = PackPixels(_mm_unpacklo_epi16(bgLo, rLo));
  const __m128i p1 = PackPixels(_mm_unpackhi_epi16(bgLo, rLo));
  const __m128i p2 = PackPixels(_mm_unpacklo_epi16(bgHi, rHi));
  const __m128i p3 = PackPixels(_mm_unpackhi_epi16(bgHi, rHi));
  auto* at = reinterpret_cast<__m128i*>(out);
  // Four 12-byte pieces fill three 16-byte stores: 12 + 4, 8 + 8 and 4 + 12 bytes.
  _mm_storeu_si128(at, _mm_or_si128(p0, _mm_slli_si128(p1, 12)));
  _mm_storeu_si128(at + 1, _mm_or_si128(_mm_srli_si128(p1, 4), _mm_slli_si128(p2, 8)));
  _mm_storeu_si128(at + 2, _mm_or_si128(_mm_srli_si128(p2, 8), _mm_slli_si128(p3, 4)));
}

}  // namespace

void ConvertRowPairToBgrSse2(const uint8_t* y0, const uint8_t* y1, const uint8_t* cb,
                             const uint8_t* cr, int width, uint8_t* out0, uint8_t* out1) {
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    const Offsets o = ChromaOffsets(cb + x / 2, cr + x / 2);
    Emit16(y0 + x, o, out0 + 3 * x);
    Emit16(y1 + x, o, out1 + 3 * x);
  }
  // x is a multiple of 16 here, so x / 2 is exact; a width of 40 leaves 8 pixels, and a width of
  // 32 leaves none and the plain loops do nothing.
  ConvertRowPairToBgrPlain(y0 + x, y1 + x, cb + x / 2, cr + x / 2, width - x, out0 + 3 * x,
                           out1 + 3 * x);
}

#else
void ConvertRowPairToBgrSse2(const uint8_t* y0, const uint8_t* y1, const uint8_t* cb,
                             const uint8_t* cr, int width, uint8_t* out0, uint8_t* out1) {
  ConvertRowPairToBgrPlain(y0, y1, cb, cr, width, out0, out1);
}
#endif
