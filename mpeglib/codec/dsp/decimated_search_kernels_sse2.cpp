// Packed forms of the decimated-search kernels.
#include <emmintrin.h>

#include <algorithm>

#include "mpeglib/codec/dsp/decimated_search_kernels.h"

namespace {

inline __m128i LoadU(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Rows j and j + 1 of four sums each, as eight 16-bit lanes.
inline __m128i TwoRows(DecimatedRows s, int j) {
  // Reads just the four sums of each row, since the row pointers need not be adjacent.
  return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s[j])),
                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s[j + 1])));
}

// Grid rows are contiguous, so one load takes rows j and j + 1 in the lane order of TwoRows.
inline __m128i Grid(const uint16_t grid[16], int j) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(grid + 4 * j));
}

// |g - s| per unsigned 16-bit lane.
inline __m128i AbsDiff(__m128i g, __m128i s) {
  // One of the two saturating differences is zero, so OR yields the other: 5 and 9 give 0 | 4 = 4.
  return _mm_or_si128(_mm_subs_epu16(g, s), _mm_subs_epu16(s, g));
}

// Saturating sum of the differences: a saturating sum of non-negative terms
// is their plain sum capped at 65535, whatever the order.
inline uint32_t CappedSum(__m128i d0, __m128i d1) {
  // Widened to 32 bits, sixteen differences reach at most 16 * 65535 = 1048560, so a single cap at
  // the end is enough.
  const __m128i zero = _mm_setzero_si128();
  __m128i wide =
      _mm_add_epi32(_mm_add_epi32(_mm_unpacklo_epi16(d0, zero), _mm_unpackhi_epi16(d0, zero)),
                    _mm_add_epi32(_mm_unpacklo_epi16(d1, zero), _mm_unpackhi_epi16(d1, zero)));
  // These two steps fold the four partial sums into lane 0.
  wide = _mm_add_epi32(wide, _mm_shuffle_epi32(wide, _MM_SHUFFLE(1, 0, 3, 2)));
  wide = _mm_add_epi32(wide, _mm_shuffle_epi32(wide, _MM_SHUFFLE(2, 3, 0, 1)));
  return std::min<uint32_t>(static_cast<uint32_t>(_mm_cvtsi128_si32(wide)), 0xFFFF);
}

template <class Sums>
uint32_t Cost(const uint16_t grid[16], Sums sums) {
  // The sums callback is asked for rows 0 and 2 and must return two rows each time.
  return CappedSum(AbsDiff(Grid(grid, 0), sums(0)), AbsDiff(Grid(grid, 2), sums(2)));
}

void DecimateBlockSse2(const uint8_t* block, uint16_t grid[16]) {
  // Even squares (bytes 0-3 and 8-11) and odd ones (4-7 and 12-15) of a row.
  const __m128i even = _mm_set_epi32(0, -1, 0, -1), odd = _mm_set_epi32(-1, 0, -1, 0);
  const __m128i zero = _mm_setzero_si128();
  for (int j = 0; j < 4; ++j) {
    __m128i e = zero, o = zero;
    for (int r = 0; r < 4; ++r) {
      const __m128i row = LoadU(block + 16 * (4 * j + r));
      // The sum of absolute differences against zero adds up the bytes of each 8-byte half. The
      // mask leaves one square's four bytes per half, so e collects squares 0 and 2, and o squares
      // 1 and 3.
      e = _mm_add_epi64(e, _mm_sad_epu8(_mm_and_si128(row, even), zero));
      o = _mm_add_epi64(o, _mm_sad_epu8(_mm_and_si128(row, odd), zero));
    }
    grid[4 * j + 0] = static_cast<uint16_t>(_mm_cvtsi128_si32(e));
    grid[4 * j + 1] = static_cast<uint16_t>(_mm_cvtsi128_si32(o));
    // The upper half's total starts at 16-bit lane 4 and, at no more than 4080, fits that lane.
    grid[4 * j + 2] = static_cast<uint16_t>(_mm_extract_epi16(e, 4));
    grid[4 * j + 3] = static_cast<uint16_t>(_mm_extract_epi16(o, 4));
  }
}

uint32_t SadBlockSse2(const uint16_t grid[16], DecimatedRows s) {
  return Cost(grid, [&](int j) { return TwoRows(s, j); });
}

// Adding and shifting rounds down as the plain form does, 3 and 4 giving 3; a packed average would
// round up to 4.
uint32_t SadHalfPel2Sse2(const uint16_t grid[16], DecimatedRows a, DecimatedRows b) {
  return Cost(
      grid, [&](int j) { return _mm_srli_epi16(_mm_adds_epu16(TwoRows(a, j), TwoRows(b, j)), 1); });
}

uint32_t SadHalfPel4Sse2(const uint16_t grid[16], DecimatedRows a, DecimatedRows b, DecimatedRows c,
                         DecimatedRows d) {
  const __m128i two = _mm_set1_epi16(2);
  return Cost(grid, [&](int j) {
    // Each addition saturates as in the plain form: four sums of 20000 reach 65535 and give 16383.
    // The shift must be logical, as lanes above 32767 would count as negative in an arithmetic
    // one.
    const __m128i abc = _mm_adds_epu16(_mm_adds_epu16(TwoRows(a, j), TwoRows(b, j)), TwoRows(c, j));
    return _mm_srli_epi16(_mm_adds_epu16(abc, _mm_adds_epu16(TwoRows(d, j), two)), 2);
  });
}

}  // namespace

// All four entries are replaced, so nothing of the incoming table remains in the result.
DecimatedSearchKernels DecimatedSearchSse2Forms(DecimatedSearchKernels k) {
  k.decimateBlock = DecimateBlockSse2;
  k.sadBlock = SadBlockSse2;
  k.sadHalfPel2 = SadHalfPel2Sse2;
  k.sadHalfPel4 = SadHalfPel4Sse2;
  return k;
}
