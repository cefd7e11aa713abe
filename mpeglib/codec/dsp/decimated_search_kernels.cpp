/*
 * Reduces a 16x16 block to 16 sums and measures how far they lie from a candidate's sums, in plain
 * C++. The three cost functions differ only in the lambda that supplies each reference value;
 * GridCost does the comparing and capping for them. DecimatedSearchKernelsOf hands out these
 * functions or packed ones through a table.
 */
#include "mpeglib/codec/dsp/decimated_search_kernels.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The sum of two 16-bit values can't wrap in 32 bits, so the cap sees the true sum.
uint32_t AddSaturate(uint32_t a, uint32_t b) { return std::min<uint32_t>(a + b, 0xFFFF); }

void DecimateBlockPlain(const uint8_t* block, uint16_t grid[16]) {
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) {
      uint32_t sum = 0;
      for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) sum += block[16 * (4 * j + r) + 4 * i + c];
      }
      // At most 16 * 255 = 4080, so the cast loses nothing.
      grid[4 * j + i] = static_cast<uint16_t>(sum);
    }
  }
}

// Saturating sum of |grid - sample(j, i)| over the grid.
template <class Sample>
uint32_t GridCost(const uint16_t grid[16], Sample sample) {
  uint32_t cost = 0;
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) {
      const int d = std::abs(static_cast<int>(grid[4 * j + i]) - static_cast<int>(sample(j, i)));
      cost = AddSaturate(cost, static_cast<uint32_t>(d));
    }
  }
  return cost;
}

uint32_t SadBlockPlain(const uint16_t grid[16], DecimatedRows s) {
  return GridCost(grid, [&](int j, int i) -> uint32_t { return s[j][i]; });
}

// The cap comes before the halving: 40000 and 30000 give 65535 >> 1 = 32767, not 35000.
uint32_t SadHalfPel2Plain(const uint16_t grid[16], DecimatedRows a, DecimatedRows b) {
  return GridCost(grid,
                  [&](int j, int i) -> uint32_t { return AddSaturate(a[j][i], b[j][i]) >> 1; });
}

uint32_t SadHalfPel4Plain(const uint16_t grid[16], DecimatedRows a, DecimatedRows b,
                          DecimatedRows c, DecimatedRows d) {
  return GridCost(grid, [&](int j, int i) -> uint32_t {
    const uint32_t ab = AddSaturate(a[j][i], b[j][i]);
    return AddSaturate(AddSaturate(ab, c[j][i]), AddSaturate(d[j][i], 2)) >> 2;
  });
}

const DecimatedSearchKernels kPlain = {DecimateBlockPlain, SadBlockPlain, SadHalfPel2Plain,
                                       SadHalfPel4Plain};

}  // namespace

const DecimatedSearchKernels& DecimatedSearchKernelsOf(KernelSet set) {
  // Built once, at the first call.
  static const KernelFamily<DecimatedSearchKernels> family(kPlain, DecimatedSearchSse2Forms);
  return family.Of(set);
}
