/*
 * Quantises transform blocks stored in transposed order and turns the levels into run/level pairs
 * in scan order. A reciprocal table is built first for a weight matrix and quantiser scale, so
 * that quantising multiplies instead of dividing. The quantisers, in plain and SSE2 form, finish
 * the scaling the transform left open and return a mask of the non-zero levels. The scan functions
 * move that mask to scan positions and visit only its set bits, so levels and mask must come from
 * the same block. PackedCodingKernelsOf hands out a transform together with its quantisers.
 */
#include "mpeglib/codec/encoder/packed_quant.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>

#include "mpeglib/codec/dsp/forward_dct.h"
#include "mpeglib/codec/encoder/quantise.h"
#include "mpeglib/codec/encoder/vlc_writers.h"
#include "mpeglib/access/video_syntax.h"

namespace {

// Swaps row and column: raster 10 (row 1, column 2) becomes 17.
constexpr int Transposed(int raster) { return (raster % 8) * 8 + raster / 8; }

// Weight of each transposed index, from a matrix in zigzag order.
void TransposedWeights(const uint8_t zigzagWeights[64], int weights[64]) {
  for (int k = 0; k < 64; ++k) weights[Transposed(video::kZigzagScan[k])] = zigzagWeights[k];
}

// Rounds towards minus infinity, so even a tiny negative product becomes -1. The quantisers
// correct for this in their own ways.
inline int64_t FloorShift16(int64_t v) { return v >> 16; }

}  // namespace

// Gives, for each scan position, the index at which its level is stored in a transposed block.
const uint8_t kTransposedZigzag[64] = {
#define T(k) static_cast<uint8_t>(Transposed(video::kZigzagScan[k]))
    T(0),  T(1),  T(2),  T(3),  T(4),  T(5),  T(6),  T(7),  T(8),  T(9),  T(10), T(11), T(12),
    T(13), T(14), T(15), T(16), T(17), T(18), T(19), T(20), T(21), T(22), T(23), T(24), T(25),
    T(26), T(27), T(28), T(29), T(30), T(31), T(32), T(33), T(34), T(35), T(36), T(37), T(38),
    T(39), T(40), T(41), T(42), T(43), T(44), T(45), T(46), T(47), T(48), T(49), T(50), T(51),
    T(52), T(53), T(54), T(55), T(56), T(57), T(58), T(59), T(60), T(61), T(62), T(63)
#undef T
};

void BuildReciprocalIntra(ReciprocalTable table, const uint8_t zigzagWeights[64],
                          int quantiserScale, int dcPrecision) {
  int w[64];
  TransposedWeights(zigzagWeights, w);
  for (int i = 1; i < 64; ++i) {
    // Twice the numerator of the non-intra table, so the intra product carries one extra bit for
    // rounding. Weight 16 at scale 8 gives 262140 / 128, cut to 2047. A zero weight counts as 1 to
    // avoid dividing by zero; quantiserScale itself must not be 0.
    table[i] = static_cast<int32_t>(262140.0 / (std::max(w[i], 1) * quantiserScale));
  }
  // The DC ignores weight and quantiser scale: precision 0 gives 8, and each further step doubles
  // it.
  table[0] = 1 << (dcPrecision + 3);
}

void BuildReciprocalNonIntra(ReciprocalTable table, const uint8_t zigzagWeights[64],
                             int quantiserScale) {
  int w[64];
  TransposedWeights(zigzagWeights, w);
  for (int i = 0; i < 64; ++i) {
    table[i] = static_cast<int32_t>(131070.0 / (std::max(w[i], 1) * quantiserScale));
  }
}

namespace {

inline int64_t Scaled(int32_t c, int i, int32_t r) {
  // The doubling comes after the first shift, so t is even. ScaledSse2 keeps the same order;
  // changing it in one place only could make the levels differ between the two forms.
  const int64_t t = FloorShift16(static_cast<int64_t>(c) * kFdctPostScale[i]) * 2;
  return FloorShift16(t * r);
}

}  // namespace

uint64_t QuantizeIntraPackedPlain(const int32_t* in, int32_t* out, const ReciprocalTable table,
                                  int maxLevel) {
  uint64_t nonZero = 0;
  for (int i = 0; i < 64; ++i) {
    // The scaled value counts half levels, and this rounds to the nearest level with ties upwards:
    // 5 becomes 3 and -5 becomes -2.
    int64_t t = (Scaled(in[i], i, table[i]) + 1) >> 1;
    // The DC at index 0 is left out of the level limit.
    if (i != 0) t = std::clamp<int64_t>(t, -maxLevel, maxLevel);
    out[i] = static_cast<int32_t>(t);
    if (out[i]) nonZero |= uint64_t{1} << i;
  }
  return nonZero;
}

uint64_t QuantizeNonIntraPackedPlain(const int32_t* in, int32_t* out, const ReciprocalTable table,
                                     int maxLevel) {
  uint64_t nonZero = 0;
  for (int i = 0; i < 64; ++i) {
    int64_t t = Scaled(in[i], i, table[i]);
    // Undoes the floor for negative values so that small ones vanish: -0.4 floors to -1 and
    // becomes 0, -2.3 floors to -3 and becomes -2. A product of exactly -3 also moves to -2.
    if (t < 0) t += 1;
    out[i] = static_cast<int32_t>(std::clamp<int64_t>(t, -maxLevel, maxLevel));
    if (out[i]) nonZero |= uint64_t{1} << i;
  }
  return nonZero;
}

namespace {

// (a x b) >> 16 per 32-bit lane, a signed, b in 0..2^31 - 1; exact whenever the
// result fits in 32 bits.
inline __m128i MulShift16(__m128i a, __m128i b) {
  const __m128i negative = _mm_srai_epi32(a, 31);
  // Even lanes.
  __m128i even = _mm_mul_epu32(a, b);
  // SSE2 multiplies these lanes as unsigned, which reads a negative a as a + 2^32 and makes the
  // product too large by b x 2^32. That excess is subtracted here; b itself gets no such
  // correction and so must not be negative.
  const __m128i corrEven = _mm_slli_epi64(_mm_and_si128(negative, b), 32);
  // A logical shift is enough although the result may be negative, since only the low 32 bits are
  // kept.
  even = _mm_srli_epi64(_mm_sub_epi64(even, corrEven), 16);
  // Odd lanes.
  const __m128i aOdd = _mm_srli_epi64(a, 32), bOdd = _mm_srli_epi64(b, 32);
  const __m128i negOdd = _mm_srli_epi64(negative, 32);
  // The multiply reads only the even lanes, so the odd ones were shifted down into their places
  // first.
  __m128i odd = _mm_mul_epu32(aOdd, bOdd);
  const __m128i corrOdd = _mm_slli_epi64(_mm_and_si128(negOdd, bOdd), 32);
  odd = _mm_srli_epi64(_mm_sub_epi64(odd, corrOdd), 16);
  // Low 32 bits of each 64-bit result back into their lanes.
  const __m128i evenLow = _mm_shuffle_epi32(even, _MM_SHUFFLE(3, 3, 2, 0));
  const __m128i oddLow = _mm_shuffle_epi32(odd, _MM_SHUFFLE(3, 3, 2, 0));
  // Interleaves lanes 0 and 2 with lanes 1 and 3, restoring the order 0, 1, 2, 3.
  return _mm_unpacklo_epi32(evenLow, oddLow);
}

// Built from compares and masks because SSE2 has no signed 32-bit minimum or maximum.
inline __m128i Clamp(__m128i v, __m128i low, __m128i high) {
  const __m128i above = _mm_cmpgt_epi32(v, high);
  v = _mm_or_si128(_mm_and_si128(above, high), _mm_andnot_si128(above, v));
  const __m128i below = _mm_cmpgt_epi32(low, v);
  return _mm_or_si128(_mm_and_si128(below, low), _mm_andnot_si128(below, v));
}

inline __m128i ScaledSse2(const int32_t* in, const int32_t* table, int i) {
  const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
  const __m128i s = _mm_setr_epi32(kFdctPostScale[i], kFdctPostScale[i + 1], kFdctPostScale[i + 2],
                                   kFdctPostScale[i + 3]);
  const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(table + i));
  // The doubled value has to fit in 32 bits here, where the plain form has 64.
  const __m128i t = _mm_slli_epi32(MulShift16(c, s), 1);
  return MulShift16(t, r);
}

}  // namespace

namespace {

// Bit i set for each non-zero lane i.
inline uint64_t NonZeroLanes(__m128i v) {
  // The compare marks zero lanes, so the bits are inverted: lanes 5, 0, 0, -2 give 0110 and then
  // 1001.
  const int zero = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(v, _mm_setzero_si128())));
  return static_cast<uint64_t>(~zero & 0xF);
}

}  // namespace

uint64_t QuantizeIntraPackedSse2(const int32_t* in, int32_t* out, const ReciprocalTable table,
                                 int maxLevel) {
  const __m128i high = _mm_set1_epi32(maxLevel), low = _mm_set1_epi32(-maxLevel);
  const __m128i one = _mm_set1_epi32(1);
  uint64_t nonZero = 0;
  for (int i = 0; i < 64; i += 4) {
    const __m128i t = _mm_srai_epi32(_mm_add_epi32(ScaledSse2(in, table, i), one), 1);
    __m128i limited = Clamp(t, low, high);
    if (i == 0) {
      // The DC keeps its own range.
      const __m128i dcLane = _mm_setr_epi32(-1, 0, 0, 0);
      limited = _mm_or_si128(_mm_and_si128(dcLane, t), _mm_andnot_si128(dcLane, limited));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), limited);
    // Taken after the limit and the DC exception, so the mask describes exactly what was stored.
    nonZero |= NonZeroLanes(limited) << i;
  }
  return nonZero;
}

uint64_t QuantizeNonIntraPackedSse2(const int32_t* in, int32_t* out, const ReciprocalTable table,
                                    int maxLevel) {
  const __m128i high = _mm_set1_epi32(maxLevel), low = _mm_set1_epi32(-maxLevel);
  uint64_t nonZero = 0;
  for (int i = 0; i < 64; i += 4) {
    __m128i t = ScaledSse2(in, table, i);
    t = _mm_sub_epi32(t, _mm_srai_epi32(t, 31));  // +1 where negative
    const __m128i limited = Clamp(t, low, high);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), limited);
    nonZero |= NonZeroLanes(limited) << i;
  }
  return nonZero;
}

namespace {

const PackedCodingKernels kPlain = {ForwardDctPackedPlain, QuantizeIntraPackedPlain,
                                    QuantizeNonIntraPackedPlain};

// Replaces the transform and both quantisers together, as the quantisers apply the post-scale to
// that transform's output.
PackedCodingKernels Sse2Forms(PackedCodingKernels k) {
  k.forwardDct = ForwardDctPackedSse2;
  k.quantizeIntra = QuantizeIntraPackedSse2;
  k.quantizeNonIntra = QuantizeNonIntraPackedSse2;
  return k;
}

PackedCodingKernels Avx2Forms(PackedCodingKernels k) {
  k.forwardDct = ForwardDctPackedAvx2;
  k.quantizeIntra = QuantizeIntraPackedAvx2;
  k.quantizeNonIntra = QuantizeNonIntraPackedAvx2;
  return k;
}

}  // namespace

const PackedCodingKernels& PackedCodingKernelsOf(KernelSet set) {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid.
  static const KernelFamily<PackedCodingKernels> family(kPlain, Sse2Forms, Avx2Forms);
  return family.Of(set);
}

namespace {

// For byte j of a mask over transposed indices, the same bits at their scan
// positions.
struct ScanMaskTables {
  uint64_t byte[8][256];
  ScanMaskTables() {
    int scanOf[64];
    // Inverts kTransposedZigzag: from transposed index back to scan position.
    for (int k = 0; k < 64; ++k) scanOf[kTransposedZigzag[k]] = k;
    for (int j = 0; j < 8; ++j) {
      for (int v = 0; v < 256; ++v) {
        uint64_t m = 0;
        for (int b = 0; b < 8; ++b) {
          if (v & (1 << b)) m |= uint64_t{1} << scanOf[8 * j + b];
        }
        byte[j][v] = m;
      }
    }
  }
};

const ScanMaskTables& ScanMasks() {
  static const ScanMaskTables tables;
  return tables;
}

// The non-zero levels of a block, bit i for transposed index i. Saturating
// packs keep every non-zero level non-zero.
uint64_t NonZeroLevels(const int32_t* q) {
  const __m128i zero = _mm_setzero_si128();
  auto load = [q](int i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + i)); };
  uint64_t transposed = 0;
  for (int i = 0; i < 64; i += 16) {
    // Signed saturation matters here: 256 cut to its low byte would be 0 and the level would be
    // lost, whereas saturating gives 127.
    const __m128i words0 = _mm_packs_epi32(load(i), load(i + 4));
    const __m128i words1 = _mm_packs_epi32(load(i + 8), load(i + 12));
    const __m128i bytes = _mm_packs_epi16(words0, words1);
    const auto zeros = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)));
    transposed |= static_cast<uint64_t>(~zeros & 0xFFFFu) << i;
  }
  return transposed;
}

// The same bits at their scan positions: bit k for scan position k.
uint64_t ScanOrder(uint64_t transposed) {
  const ScanMaskTables& t = ScanMasks();
  uint64_t mask = 0;
  // Each transposed bit has its own scan bit, so the eight partial masks never overlap and can
  // simply be combined.
  for (int j = 0; j < 8; ++j) mask |= t.byte[j][(transposed >> (8 * j)) & 0xFF];
  return mask;
}

// Appends the levels of the scan positions in mask (all at or after `from`).
void AppendMasked(const int32_t* q, uint64_t mask, int from, BlockRunLevelList& list) {
  int count = list.count, next = from;
  for (; mask; mask &= mask - 1) {
    const int k = std::countr_zero(mask);
    // The run is the number of zeros since the previous level: bits 0, 3 and 4 with from = 0 give
    // runs 0, 2 and 0. Zeros after the last level produce no pair.
    list.pairs[count++] = {k - next, q[kTransposedZigzag[k]]};
    next = k + 1;
  }
  list.count = count;
}

}  // namespace

void RunLevelScanIntra(const int32_t* q, uint64_t nonZero, BlockRunLevelList& list) {
  // The DC pair is written even when its level is 0. Its bit is then removed from the mask so it
  // is not listed twice, and runs count from position 1: a first AC level at position 3 gets run
  // 2.
  list.pairs[0] = {0, q[0]};
  list.count = 1;
  AppendMasked(q, ScanOrder(nonZero) & ~uint64_t{1}, 1, list);
}

void RunLevelScanNonIntra(const int32_t* q, uint64_t nonZero, BlockRunLevelList& list) {
  // A block without levels ends with an empty list, unlike an intra block, which has at least its
  // DC pair.
  list.count = 0;
  AppendMasked(q, ScanOrder(nonZero), 0, list);
}

// For callers that have the levels but no mask from the quantiser; the mask is worked out from the
// levels first.
void RunLevelScanIntra(const int32_t* q, BlockRunLevelList& list) {
  RunLevelScanIntra(q, NonZeroLevels(q), list);
}

void RunLevelScanNonIntra(const int32_t* q, BlockRunLevelList& list) {
  RunLevelScanNonIntra(q, NonZeroLevels(q), list);
}
