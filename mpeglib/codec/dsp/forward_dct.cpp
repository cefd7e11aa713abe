/*
 * Computes forward 8x8 transforms by running an eight-point transform over one direction of the
 * block and then the other. ForwardDct multiplies by table lookup and puts its output back in
 * raster order through two transposing passes. The packed forms use shifts and additions,
 * transpose once between two column passes and leave the result transposed; the SSE2 form repeats
 * the plain arithmetic on four columns at a time. kFdctPostScale holds the factors that level the
 * packed outputs.
 */
#include "mpeglib/codec/dsp/forward_dct.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

namespace {

// Product tables: entry x of table k is x c_k rounded half away from zero, for
// x in -8192..8191 (indices outside are clamped).
constexpr double kProductConstants[7] = {0.2758976669043457, 0.5411887903041109, 0.7856910749479679,
                                         1.3870402568855627, 1.3065576742867542, 0.7071099877357483,
                                         1.1758708363422534};
// The largest product, 8192 x 1.387, rounds to 11363, so every entry fits in 16 bits.
constexpr int kProductRange = 8192;

struct ProductTables {
  int16_t t[7][2 * kProductRange];
  ProductTables() {
    for (int k = 0; k < 7; ++k) {
      for (int x = -kProductRange; x < kProductRange; ++x) {
        // Rounding the magnitude and restoring the sign keeps the table symmetric: in table 1, 3
        // gives 2 and -3 gives -2.
        const double v = std::floor(std::abs(x) * kProductConstants[k] + 0.5);
        t[k][x + kProductRange] = static_cast<int16_t>(x < 0 ? -v : v);
      }
    }
  }
};

const ProductTables& Products() {
  static const ProductTables tables;
  return tables;
}

// An index outside the table saturates instead of reading past it. With samples within -255..255 a
// row's DC reaches 2040, and v in the second pass then reaches at most 4 x 2040 = 8160, just
// inside the range.
inline int P(const ProductTables& pt, int k, int x) {
  x = std::clamp(x, -kProductRange, kProductRange - 1);
  return pt.t[k][x + kProductRange];
}

// One pass over eight inputs with stride `in`, writing eight outputs with
// stride `out` (transposing when the strides differ).
template <class In, class Out>
void ForwardPass(const ProductTables& pt, const In* x, int in, Out* y, int out) {
  const int x0 = x[0], x1 = x[in], x2 = x[2 * in], x3 = x[3 * in];
  const int x4 = x[4 * in], x5 = x[5 * in], x6 = x[6 * in], x7 = x[7 * in];
  const int s07 = x0 + x7, s16 = x1 + x6, s25 = x2 + x5, s34 = x3 + x4;
  const int d07 = x0 - x7, d16 = x1 - x6, d25 = x2 - x5, d34 = x3 - x4;
  const int u = s07 + s34, v = s07 - s34, w = s16 + s25, z = s16 - s25;
  y[0] = static_cast<Out>(u + w);
  y[4 * out] = static_cast<Out>(u - w);
  y[2 * out] = static_cast<Out>(P(pt, 4, v) + P(pt, 1, z));
  y[6 * out] = static_cast<Out>(P(pt, 1, v) - P(pt, 4, z));
  // Turning the two middle differences by 0.7071 first lets two factors serve for four: in y[1],
  // d16 gets 0.7071 x (0.2759 + 1.3870) = 1.176 and d25 gets 0.7071 x (1.3870 - 0.2759) = 0.786.
  // Lookups round at both stages, so folding the factors together would change results.
  const int r = P(pt, 5, d16 + d25), o = P(pt, 5, d16 - d25);
  y[1 * out] = static_cast<Out>(P(pt, 0, o + d34) + P(pt, 3, r + d07));
  y[7 * out] = static_cast<Out>(P(pt, 0, r + d07) - P(pt, 3, o + d34));
  y[5 * out] = static_cast<Out>(P(pt, 2, d07 - r) + P(pt, 6, d34 - o));
  y[3 * out] = static_cast<Out>(P(pt, 6, d07 - r) - P(pt, 2, d34 - o));
}

}  // namespace

void ForwardDct(const int16_t* input, int16_t* output) {
  const ProductTables& pt = Products();
  int32_t temp[64];
  // Rows first, each written as a column of temp; then the rows of temp (the
  // columns of the block) written as columns again, back in raster order.
  for (int r = 0; r < 8; ++r) ForwardPass(pt, input + 8 * r, 1, temp + r, 8);
  // For a flat block of 1, row 0 of temp is now all 8 and the rest is 0, so result[0] becomes 64.
  // The 16-bit DC holds flat values up to 511 (32704).
  int16_t result[64];
  for (int r = 0; r < 8; ++r) ForwardPass(pt, temp + 8 * r, 1, result + r, 8);
  std::copy(result, result + 64, output);
}

// ---- packed transform ----

namespace {

// About 1.4375 z. Each shift floors on its own, so the result is not symmetric: 2 gives 3 but -2
// gives -2. Merging the shifts would break equality with the vector forms.
inline int32_t M(int32_t z) { return (z + (z >> 1)) - (z >> 4); }

// The one-dimensional transform of the packed form on one column.
void PackedColumn(int32_t* c) {  // c: 8 values with stride 8
  const int32_t x0 = c[0], x1 = c[8], x2 = c[16], x3 = c[24];
  const int32_t x4 = c[32], x5 = c[40], x6 = c[48], x7 = c[56];
  const int32_t a0 = x0 + x7, a1 = x1 + x6, a2 = x2 + x5, a3 = x3 + x4;
  const int32_t b0 = a0 + a3, b1 = a0 - a3, b2 = a1 + a2, b3 = a1 - a2;
  // Apart from the rounding in M, each odd output weighs c0..c3 by 5, 4.3125, 2.875 and 1 in some
  // order and sign. For c[8], t1 supplies 5 c0 + c3 and M(t4) supplies 4.3125 c1 + 2.875 c2.
  const int32_t c0 = x0 - x7, c1 = x1 - x6, c2 = x2 - x5, c3 = x3 - x4;
  const int32_t t1 = 5 * c0 + c3, t2 = 3 * c0 - 2 * c3, t3 = 5 * c2 + c1, t4 = 3 * c1 + 2 * c2;
  const int32_t t5 = t3 - t4, t6 = t1 - t2;
  c[0] = b0 + b2;
  c[32] = b0 - b2;
  c[16] = (M(b1) + b1) + b3;
  c[48] = b1 - (b3 + M(b3));
  c[8] = M(t4) + t1;
  c[24] = M(t2) - t3;
  c[56] = (t2 + M(t5)) - t6;
  c[40] = (t5 + M(t6)) - t4;
}

void Transpose(int32_t* b) {
  // Starting j above i swaps each pair once; a full range would swap everything back.
  for (int i = 0; i < 8; ++i) {
    for (int j = i + 1; j < 8; ++j) std::swap(b[8 * i + j], b[8 * j + i]);
  }
}

}  // namespace

void ForwardDctPackedPlain(const int16_t* input, int32_t* output) {
  // Widening comes first because the passes work in place. Each can grow a value about 26.4 times,
  // so two passes over 16-bit input stay near 23 million.
  for (int i = 0; i < 64; ++i) output[i] = input[i];
  for (int col = 0; col < 8; ++col) PackedColumn(output + col);
  Transpose(output);
  for (int col = 0; col < 8; ++col) PackedColumn(output + col);
}

namespace {

// The arithmetic shift floors negative lanes just as the plain >> does.
inline __m128i Mv(__m128i z) {
  return _mm_sub_epi32(_mm_add_epi32(z, _mm_srai_epi32(z, 1)), _mm_srai_epi32(z, 4));
}
// SSE2 has no low 32-bit multiply, hence the shifts and additions.
inline __m128i Times3(__m128i z) { return _mm_add_epi32(_mm_add_epi32(z, z), z); }
inline __m128i Times5(__m128i z) { return _mm_add_epi32(_mm_slli_epi32(z, 2), z); }

// The column transform on four columns: x[k] holds row k of those columns.
void PackedColumnsSse2(__m128i x[8]) {
  const __m128i a0 = _mm_add_epi32(x[0], x[7]), a1 = _mm_add_epi32(x[1], x[6]);
  const __m128i a2 = _mm_add_epi32(x[2], x[5]), a3 = _mm_add_epi32(x[3], x[4]);
  const __m128i b0 = _mm_add_epi32(a0, a3), b1 = _mm_sub_epi32(a0, a3);
  const __m128i b2 = _mm_add_epi32(a1, a2), b3 = _mm_sub_epi32(a1, a2);
  const __m128i c0 = _mm_sub_epi32(x[0], x[7]), c1 = _mm_sub_epi32(x[1], x[6]);
  const __m128i c2 = _mm_sub_epi32(x[2], x[5]), c3 = _mm_sub_epi32(x[3], x[4]);
  const __m128i t1 = _mm_add_epi32(Times5(c0), c3);
  const __m128i t2 = _mm_sub_epi32(Times3(c0), _mm_slli_epi32(c3, 1));
  const __m128i t3 = _mm_add_epi32(Times5(c2), c1);
  const __m128i t4 = _mm_add_epi32(Times3(c1), _mm_slli_epi32(c2, 1));
  const __m128i t5 = _mm_sub_epi32(t3, t4), t6 = _mm_sub_epi32(t1, t2);
  // The inputs have all been read by now, so x can be overwritten; x[k] takes the place of c[8 *
  // k] in PackedColumn.
  x[0] = _mm_add_epi32(b0, b2);
  x[4] = _mm_sub_epi32(b0, b2);
  x[2] = _mm_add_epi32(_mm_add_epi32(Mv(b1), b1), b3);
  x[6] = _mm_sub_epi32(b1, _mm_add_epi32(b3, Mv(b3)));
  x[1] = _mm_add_epi32(Mv(t4), t1);
  x[3] = _mm_sub_epi32(Mv(t2), t3);
  x[7] = _mm_sub_epi32(_mm_add_epi32(t2, Mv(t5)), t6);
  x[5] = _mm_sub_epi32(_mm_add_epi32(t5, Mv(t6)), t4);
}

inline void Transpose4(__m128i& r0, __m128i& r1, __m128i& r2, __m128i& r3) {
  // With rows a, b, c, d, t0 is a0 b0 a1 b1 and t1 is c0 d0 c1 d1; joining their low halves gives
  // column 0, a0 b0 c0 d0.
  const __m128i t0 = _mm_unpacklo_epi32(r0, r1), t1 = _mm_unpacklo_epi32(r2, r3);
  const __m128i t2 = _mm_unpackhi_epi32(r0, r1), t3 = _mm_unpackhi_epi32(r2, r3);
  r0 = _mm_unpacklo_epi64(t0, t1);
  r1 = _mm_unpackhi_epi64(t0, t1);
  r2 = _mm_unpacklo_epi64(t2, t3);
  r3 = _mm_unpackhi_epi64(t2, t3);
}

// lo[k] / hi[k]: columns 0-3 / 4-7 of row k. Transposes the 8x8 in place.
void Transpose8(__m128i lo[8], __m128i hi[8]) {
  Transpose4(lo[0], lo[1], lo[2], lo[3]);
  Transpose4(hi[0], hi[1], hi[2], hi[3]);
  Transpose4(lo[4], lo[5], lo[6], lo[7]);
  Transpose4(hi[4], hi[5], hi[6], hi[7]);
  // The quadrants are transposed in themselves; the top right and bottom left still have to change
  // places.
  for (int k = 0; k < 4; ++k) std::swap(hi[k], lo[k + 4]);
}

}  // namespace

void ForwardDctPackedSse2(const int16_t* input, int32_t* output) {
  __m128i lo[8], hi[8];
  const __m128i zero = _mm_setzero_si128();
  for (int k = 0; k < 8; ++k) {
    const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i*>(input + 8 * k));
    // The mask is all ones for negative words, so interleaving it as the high half sign-extends:
    // FFFD (-3) becomes FFFFFFFD.
    const __m128i sign = _mm_cmpgt_epi16(zero, row);
    lo[k] = _mm_unpacklo_epi16(row, sign);
    hi[k] = _mm_unpackhi_epi16(row, sign);
  }
  PackedColumnsSse2(lo);
  PackedColumnsSse2(hi);
  Transpose8(lo, hi);
  PackedColumnsSse2(lo);
  PackedColumnsSse2(hi);
  for (int k = 0; k < 8; ++k) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(output + 8 * k), lo[k]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(output + 8 * k + 4), hi[k]);
  }
}

namespace {

// Each entry is the product of one factor per direction, about 1, 0.2759, 0.5412, 0.2759, times
// 32768: 0.2759 x 0.5412 gives 4892. Frequencies 4 apart share a factor, hence the remainder. The
// first entry is 32767 because 32768 does not fit. The table is symmetric, so it suits transposed
// coefficients as they are.
constexpr int16_t PostScaleOf(int k1, int k2) {
  constexpr int16_t f[4][4] = {{32767, 9040, 17733, 9040},
                               {9040, 2494, 4892, 2494},
                               {17733, 4892, 9597, 4892},
                               {9040, 2494, 4892, 2494}};
  return f[k1 % 4][k2 % 4];
}

}  // namespace

const int16_t kFdctPostScale[64] = {
#define ROW(r)                                                                                   \
  PostScaleOf(r, 0), PostScaleOf(r, 1), PostScaleOf(r, 2), PostScaleOf(r, 3), PostScaleOf(r, 4), \
      PostScaleOf(r, 5), PostScaleOf(r, 6), PostScaleOf(r, 7)
    ROW(0), ROW(1), ROW(2), ROW(3), ROW(4),
    ROW(5), ROW(6), ROW(7)
#undef ROW
};
