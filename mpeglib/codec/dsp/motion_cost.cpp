/*
 * Computes the block-matching costs in scalar code and serves the table for a kernel set, with the
 * SSE2 and AVX2 forms layered over these. The full-sample and halfway costs share one summing loop
 * that takes the term as a lambda and cuts each half of eight rows separately. The bound masks
 * work from precomputed square sums instead of samples.
 */
#include "mpeglib/codec/dsp/motion_cost.h"

#include <cstdlib>

namespace {

// One half (8 rows from `row0`), column by column, cut at the limit.
template <class Term>
uint32_t HalfColumns(int row0, uint32_t limit, Term term) {
  uint32_t sum = 0;
  for (int c = 0; c < 16; ++c) {
    for (int r = row0; r < row0 + 8; ++r) sum += term(r, c);
    if (sum > limit) return kCostCut;
  }
  return sum;
}

uint32_t FullPelPlain(const uint8_t* ref, int stride, const uint8_t* cur, uint32_t limit) {
  auto term = [&](int r, int c) {
    return static_cast<uint32_t>(std::abs(cur[16 * r + c] - ref[r * stride + c]));
  };
  return HalfColumns(0, limit, term) + HalfColumns(8, limit, term);
}

uint32_t HalfPelPlain(const uint8_t* ref, int stride, const uint8_t* cur, int hx, int hy,
                      uint32_t limit) {
  const int dx = hx ? 1 : 0, dy = hy ? stride : 0;
  if (hx && hy) {
    auto term = [&](int r, int c) {
      const uint8_t* p = ref + r * stride + c;
      return static_cast<uint32_t>(
          std::abs(4 * cur[16 * r + c] - (p[0] + p[1] + p[stride] + p[stride + 1])));
    };
    return (HalfColumns(0, limit, term) + HalfColumns(8, limit, term)) >> 2;
  }
  auto term = [&](int r, int c) {
    const uint8_t* p = ref + r * stride + c;
    // Only one direction is set once the diagonal case has returned, so dx + dy is either 1 or
    // stride.
    return static_cast<uint32_t>(std::abs(2 * cur[16 * r + c] - (p[0] + p[dx + dy])));
  };
  return (HalfColumns(0, limit, term) + HalfColumns(8, limit, term)) >> 1;
}

uint32_t BoundMaskPlain(const uint16_t* sums, int stride, int side, const uint16_t* parts,
                        uint32_t limit) {
  // With side = 2 the squares are 8 samples wide, and parts[3] is compared with sums[8 * stride +
  // 8 + i].
  const int n = 16 / side;
  uint32_t mask = 0;
  for (int i = 0; i < 16; ++i) {
    uint32_t bound = 0;
    for (int r = 0; r < side; ++r)
      for (int c = 0; c < side; ++c)
        bound += std::abs(parts[side * r + c] - sums[n * (r * stride + c) + i]);
    // The difference of two sums never exceeds the sum of the differences, so a candidate whose
    // bit stays clear cannot cost less than limit.
    if (bound < limit) mask |= 1u << i;
  }
  return mask;
}

void WholeMasksPlain(const uint16_t* sums, int count, uint16_t whole, uint32_t limit,
                     uint16_t* masks) {
  // A single square uses only row 0, so the stride of 0 has no effect.
  for (int j = 0; j < count / 16; ++j)
    masks[j] = static_cast<uint16_t>(BoundMaskPlain(sums + 16 * j, 0, 1, &whole, limit));
}

const MotionCostKernels kPlain = {FullPelPlain, HalfPelPlain, BoundMaskPlain, WholeMasksPlain};

}  // namespace

const MotionCostKernels& MotionCostKernelsOf(KernelSet set) {
  static const KernelFamily<MotionCostKernels> family(kPlain, MotionCostSse2Forms,
                                                      MotionCostAvx2Forms);
  return family.Of(set);
}
