// SSE2 form of the 24-bit conversion: four pixels to a register, one to each
// 32-bit lane, the sums and products of the plain form in those lanes.
#include <emmintrin.h>

#include "mpeglib/codec/dsp/bgr_picture_kernels.h"

namespace {

// Pixels 0..3 of p as B, G, R, 0 in 32-bit lanes (reads 16 bytes).
__m128i FourPixels(const uint8_t* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i lane0 = _mm_set_epi32(0, 0, 0, 0xFFFFFF), lane1 = _mm_slli_si128(lane0, 4);
  const __m128i lane2 = _mm_slli_si128(lane0, 8), lane3 = _mm_slli_si128(lane0, 12);
  return _mm_or_si128(
      _mm_or_si128(_mm_and_si128(v, lane0), _mm_and_si128(_mm_slli_si128(v, 1), lane1)),
      _mm_or_si128(_mm_and_si128(_mm_slli_si128(v, 2), lane2),
                   _mm_and_si128(_mm_slli_si128(v, 3), lane3)));
}

// Four pixels' blue, red and luma, each below 2^16 in its 32-bit lane.
struct Four {
  __m128i b, r, y;
};

Four Split(const uint8_t* p) {
  const __m128i px = FourPixels(p), low = _mm_set1_epi32(0xFF);
  const __m128i b = _mm_and_si128(px, low), g = _mm_and_si128(_mm_srli_epi32(px, 8), low);
  const __m128i r = _mm_srli_epi32(px, 16);
  // 76 r + 150 g + 29 b + 128 stays below 2^16: 16-bit products and sums.
  const __m128i sum =
      _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(r, _mm_set1_epi32(76)),
                                  _mm_mullo_epi16(g, _mm_set1_epi32(150))),
                    _mm_add_epi16(_mm_mullo_epi16(b, _mm_set1_epi32(29)), _mm_set1_epi32(128)));
  return {b, r, _mm_srli_epi32(sum, 8)};
}

// Sums of lanes 0 + 1 and 2 + 3 into lanes 0 and 2.
__m128i PairSums(__m128i v) { return _mm_add_epi32(v, _mm_srli_epi64(v, 32)); }

// The chroma of two 2x2 squares (lanes 0 and 2): ((d * 9 + 32) >> 6) + 128
// and ((d * 23 + 64) >> 7) + 128 of the blue and red differences from luma.
void Chroma(const Four& u, const Four& l, __m128i* cb, __m128i* cr) {
  const __m128i sumY = PairSums(_mm_add_epi32(u.y, l.y));
  const __m128i dB = _mm_sub_epi32(PairSums(_mm_add_epi32(u.b, l.b)), sumY);
  const __m128i dR = _mm_sub_epi32(PairSums(_mm_add_epi32(u.r, l.r)), sumY);
  const __m128i c128 = _mm_set1_epi32(128);
  const __m128i b9 = _mm_add_epi32(_mm_slli_epi32(dB, 3), dB);
  const __m128i r23 =
      _mm_sub_epi32(_mm_add_epi32(_mm_slli_epi32(dR, 4), _mm_slli_epi32(dR, 3)), dR);
  *cb = _mm_add_epi32(_mm_srai_epi32(_mm_add_epi32(b9, _mm_set1_epi32(32)), 6), c128);
  *cr = _mm_add_epi32(_mm_srai_epi32(_mm_add_epi32(r23, _mm_set1_epi32(64)), 7), c128);
}

// Lanes 0 and 2 of a and b, in that order.
__m128i EvenLanes(__m128i a, __m128i b) {
  return _mm_unpacklo_epi64(_mm_shuffle_epi32(a, _MM_SHUFFLE(3, 1, 2, 0)),
                            _mm_shuffle_epi32(b, _MM_SHUFFLE(3, 1, 2, 0)));
}

void Store16(__m128i a, __m128i b, __m128i c, __m128i d, uint8_t* out) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                   _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d)));
}

void BgrRowPairToPictureSse2(const uint8_t* upper, const uint8_t* lower, uint32_t width,
                             uint8_t* yUpper, uint8_t* yLower, uint8_t* cb, uint8_t* cr) {
  uint32_t x = 0;
  for (; x + kBgrPictureTail <= width; x += 16) {
    Four u[4], l[4];
    __m128i b[4], r[4];
    for (int k = 0; k < 4; ++k) {
      u[k] = Split(upper + 3 * (x + 4 * k));
      l[k] = Split(lower + 3 * (x + 4 * k));
      Chroma(u[k], l[k], &b[k], &r[k]);
    }
    Store16(u[0].y, u[1].y, u[2].y, u[3].y, yUpper + x);
    Store16(l[0].y, l[1].y, l[2].y, l[3].y, yLower + x);
    const __m128i bytes =
        _mm_packus_epi16(_mm_packs_epi32(EvenLanes(b[0], b[1]), EvenLanes(b[2], b[3])),
                         _mm_packs_epi32(EvenLanes(r[0], r[1]), EvenLanes(r[2], r[3])));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(cb + x / 2), bytes);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(cr + x / 2), _mm_srli_si128(bytes, 8));
  }
  BgrRowPairTailPlain(x, upper, lower, width, yUpper, yLower, cb, cr);
}

}  // namespace

BgrPictureKernels BgrPictureSse2Forms(BgrPictureKernels k) {
  k.rowPairToPicture = BgrRowPairToPictureSse2;
  return k;
}
