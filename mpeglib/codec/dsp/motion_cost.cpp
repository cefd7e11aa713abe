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
    return static_cast<uint32_t>(std::abs(2 * cur[16 * r + c] - (p[0] + p[dx + dy])));
  };
  return (HalfColumns(0, limit, term) + HalfColumns(8, limit, term)) >> 1;
}

const MotionCostKernels kPlain = {FullPelPlain, HalfPelPlain};

}  // namespace

const MotionCostKernels& MotionCostKernelsOf(KernelSet set) {
  static const KernelFamily<MotionCostKernels> family(kPlain, MotionCostSse2Forms);
  return family.Of(set);
}
