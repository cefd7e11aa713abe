#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "mpeglib/base/kernel_set.h"
#include "mpeglib/codec/dsp/decimated_search_kernels.h"
#include "mpeglib/codec/dsp/macroblock_kernels.h"
#include "mpeglib/codec/dsp/motion_cost.h"

namespace {

using Samples = std::vector<int16_t>;

Samples Filled(int n, int value) { return Samples(n, static_cast<int16_t>(value)); }

Samples Random(int n, int low, int high, std::mt19937& rng) {
  std::uniform_int_distribution<int> d(low, high);
  Samples s(n);
  for (auto& v : s) v = static_cast<int16_t>(d(rng));
  return s;
}

const MacroblockKernels& Plain() { return MacroblockKernelsOf(KernelSet::kPlain); }
// The packed arithmetic of the vector sets.
const MacroblockKernels& Packed() { return MacroblockKernelsOf(KernelSet::kSse2); }

class MacroblockKernelsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(AcquireSquaresTable(), 1); }
  void TearDown() override { ReleaseSquaresTable(); }
};

// Each block half 0 and half 255: s = 8160, q = 2080800 per block.
Samples HalfBlocks() {
  Samples mb(384);
  for (int i = 0; i < 384; ++i) mb[i] = (i % 64) < 32 ? 0 : 255;
  return mb;
}

TEST_F(MacroblockKernelsTest, TextureMeasuresOfEachForm) {
  struct Case {
    const char* what;
    Samples mb;
    int32_t plainActivity, packedActivity, plainEnergy, packedEnergy;
  } cases[] = {
      // The packed form rounds the whole sum once (+128 >> 6), so a flat
      // macroblock, whose block terms are all 0, measures 2 there.
      {"flat 100", Filled(384, 100), 0, 2, 60000, 60002},
      {"half 0 / 255", HalfBlocks(), 97536, 97539, 6 * ((2080800 + 32) >> 6),
       (6 * 2080800 + 128) >> 6},
      {"zero", Filled(384, 0), 0, 2, 0, 2},
      {"residual -255", Filled(384, -255), 0, 2, 6 * ((64 * 65025 + 32) >> 6),
       (6 * 64 * 65025 + 128) >> 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Plain().activity(c.mb.data()), c.plainActivity) << c.what;
    EXPECT_EQ(Packed().activity(c.mb.data()), c.packedActivity) << c.what;
    EXPECT_EQ(Plain().energy(c.mb.data()), c.plainEnergy) << c.what;
    EXPECT_EQ(Packed().energy(c.mb.data()), c.packedEnergy) << c.what;
  }
}

TEST_F(MacroblockKernelsTest, PackedTextureMeasuresStayNearThePlainOnes) {
  std::mt19937 rng(5);
  for (int trial = 0; trial < 200; ++trial) {
    const Samples a = Random(384, 0, 255, rng), b = Random(384, 0, 255, rng);
    Samples residual(384);
    Plain().subtract(a.data(), b.data(), residual.data(), 384);
    // Activity and energy stay within the rounding the two forms differ by.
    EXPECT_NEAR(Plain().activity(a.data()), Packed().activity(a.data()), 6);
    EXPECT_NEAR(Plain().energy(residual.data()), Packed().energy(residual.data()), 6);
  }
}

TEST_F(MacroblockKernelsTest, EdgeValues) {
  struct Case {
    const char* what;
    int a, b, plainAverage, packedAverage, plainSum, packedSum;
  } cases[] = {
      {"3 and 4 round up", 3, 4, 4, 4, 7, 7},
      {"-3 and -4", -3, -4, -3, -3, -7, -7},
      {"255 and 255", 255, 255, 255, 255, 510, 510},
      {"sums saturate in the packed form", 32767, 1, 16384, 16383, -32768, 32767},
      {"negative saturation", -32768, -1, -16384, -16384, 32767, -32768},
  };
  for (const Case& c : cases) {
    const Samples a = Filled(8, c.a), b = Filled(8, c.b);
    Samples out(8);
    Plain().average(a.data(), b.data(), out.data(), 8);
    EXPECT_EQ(out[0], c.plainAverage) << c.what;
    Packed().average(a.data(), b.data(), out.data(), 8);
    EXPECT_EQ(out[0], c.packedAverage) << c.what;
    Plain().add(a.data(), b.data(), out.data(), 8);
    EXPECT_EQ(out[0], c.plainSum) << c.what;
    Packed().add(a.data(), b.data(), out.data(), 8);
    EXPECT_EQ(out[0], c.packedSum) << c.what;
  }
  const Samples black = Filled(256, 0), white = Filled(256, 255);
  EXPECT_EQ(Plain().sad(black.data(), white.data(), 256), 65280u);
  EXPECT_EQ(Packed().sad(black.data(), white.data(), 256), 65280u);
  EXPECT_EQ(Packed().sad(white.data(), white.data(), 256), 0u);
}

TEST(MacroblockFetch, ClippedFetchKeepsWhatLiesOutside) {
  CPictureBuffer picture(kPictureFormat420, 32, 32);
  for (int i = 0; i < 32 * 32; ++i) picture.y[i] = static_cast<uint8_t>(i % 32);
  for (int i = 0; i < 16 * 16; ++i) {
    picture.cb[i] = static_cast<uint8_t>(100 + i % 16);
    picture.cr[i] = 200;
  }
  int16_t out[384];
  std::fill(out, out + 384, -1);
  EXPECT_NE(FetchMacroblockClipped(&picture, 24, 0, out), 0);
  EXPECT_EQ(out[0], 24);  // block 0 column 0 at x 24
  EXPECT_EQ(out[7], 31);
  EXPECT_EQ(out[64], -1);    // block 1 lies outside
  EXPECT_EQ(out[256], 112);  // Cb at chroma x 12
  EXPECT_EQ(out[256 + 3], 115);
  EXPECT_EQ(out[256 + 4], -1);
  EXPECT_EQ(FetchMacroblockClipped(&picture, 32, 0, out), 0);
  EXPECT_EQ(FetchMacroblockClipped(nullptr, 0, 0, out), 0);
  std::fill(out, out + 384, -1);
  EXPECT_NE(FetchMacroblockClipped(&picture, 31, 0, out), 0);  // one column inside
  EXPECT_EQ(out[0], 31);
  EXPECT_EQ(out[1], -1);
  // The plain fetch of a macroblock at an odd position takes chroma from
  // ((x + 1) / 2, (y + 1) / 2).
  FetchMacroblock(picture, 1, 1, out);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[256], 101);
}

TEST(MotionCost, CutsAndExactCosts) {
  uint8_t ref[16 * 17 + 1], cur[256];
  std::fill(ref, ref + sizeof ref, 10);
  std::fill(cur, cur + 256, 12);
  for (KernelSet set : kAllKernelSets) {
    if (!KernelSetAvailable(set)) continue;
    SCOPED_TRACE(KernelSetName(set));
    const MotionCostKernels* k = &MotionCostKernelsOf(set);
    EXPECT_EQ(k->fullPel(ref, 16, cur, kNoLimit), 512u);
    EXPECT_EQ(k->fullPel(ref, 16, cur, 256), 512u);             // each half 256
    EXPECT_EQ(k->fullPel(ref, 16, cur, 255), 2 * kCostCut);     // both halves cut
    EXPECT_EQ(k->halfPel(ref, 16, cur, 1, 0, kNoLimit), 512u);  // |24 - 20| / 2 per sample
    EXPECT_EQ(k->halfPel(ref, 16, cur, 1, 1, kNoLimit), 512u);  // |48 - 40| / 4
    EXPECT_EQ(k->halfPel(ref, 16, cur, 0, 1, 511), kCostCut);   // doubled sums pass the limit
  }
}

// The bounds of 16 candidates from sums of squares: each set marks the
// candidates whose bound is below the limit, as the plain form does; the
// bound equals the limit on the edge, and a limit past 16 bits lets all pass.
TEST(MotionCost, BoundMasksAgreeAcrossSets) {
  constexpr int kStride = 80;
  std::vector<uint16_t> sums(kStride * 20 + 64);
  std::mt19937 rng(7);
  const MotionCostKernels& plain = MotionCostKernelsOf(KernelSet::kPlain);
  for (int trial = 0; trial < 200; ++trial) {
    // Sums of 4x4, 8x8 and 16x16 squares of 8-bit samples: up to 4080,
    // 16320 and 65280.
    const int side = 1 << (trial % 3), most = 65280 / (side * side);
    for (uint16_t& v : sums) v = static_cast<uint16_t>(rng() % (most + 1));
    uint16_t parts[16];
    for (uint16_t& v : parts) v = static_cast<uint16_t>(rng() % (most + 1));
    const uint32_t limits[] = {0, 1, static_cast<uint32_t>(rng() % 65536), 65535, 65536, kNoLimit};
    for (uint32_t limit : limits) {
      const uint32_t expected = plain.boundMask(sums.data(), kStride, side, parts, limit);
      uint16_t wholeExpected[2];
      plain.wholeMasks(sums.data(), 32, parts[0], limit, wholeExpected);
      for (KernelSet set : kAllKernelSets) {
        if (!KernelSetAvailable(set)) continue;
        const MotionCostKernels& k = MotionCostKernelsOf(set);
        EXPECT_EQ(k.boundMask(sums.data(), kStride, side, parts, limit), expected)
            << KernelSetName(set) << " side " << side << " limit " << limit;
        uint16_t whole[2];
        k.wholeMasks(sums.data(), 32, parts[0], limit, whole);
        EXPECT_EQ(whole[0], wholeExpected[0]) << KernelSetName(set);
        EXPECT_EQ(whole[1], wholeExpected[1]) << KernelSetName(set);
      }
    }
  }
  // The 16x16 bound of candidate 3 is |1000 - 1200| = 200: below 201, not below 200.
  std::fill(sums.begin(), sums.end(), 1000);
  sums[3] = 1200;
  const uint16_t whole = 1000;
  for (KernelSet set : kAllKernelSets) {
    if (!KernelSetAvailable(set)) continue;
    const MotionCostKernels& k = MotionCostKernelsOf(set);
    EXPECT_EQ(k.boundMask(sums.data(), kStride, 1, &whole, 201), 0xFFFFu);
    EXPECT_EQ(k.boundMask(sums.data(), kStride, 1, &whole, 200), 0xFFF7u);
    EXPECT_EQ(k.boundMask(sums.data(), kStride, 1, &whole, 0), 0u);
  }
}

// Alike macroblocks: each difference within the limit, the sum of differences
// strictly inside +-2n, the sum of their sizes at most 4n.
TEST(NearlyEqual, FormsAgreeOnTheEdgesOfEachRule) {
  struct Case {
    const char* what;
    int n, limit;
    std::function<int(int)> difference;  // a[i] - b[i] for b[i] = 100
    bool alike;
  } cases[] = {
      {"identical", 384, 5, [](int) { return 0; }, true},
      {"one sample at the limit", 384, 5, [](int i) { return i == 200 ? 5 : 0; }, true},
      {"one sample past it", 384, 5, [](int i) { return i == 200 ? 6 : 0; }, false},
      {"past it in the tail", 13, 5, [](int i) { return i == 12 ? -6 : 0; }, false},
      {"limit 8 lets 8 through", 384, 8, [](int i) { return i == 3 ? -8 : 0; }, true},
      {"sum just below 2n", 384, 5, [](int i) { return i == 0 ? 1 : 2; }, true},
      {"sum reaching 2n", 384, 5, [](int) { return 2; }, false},
      {"sum reaching -2n", 384, 5, [](int) { return -2; }, false},
      {"sizes 4n with a zero sum", 384, 5, [](int i) { return i % 2 ? 4 : -4; }, true},
      {"sizes above 4n", 384, 5, [](int i) { return i % 2 ? 5 : -5; }, false},
      {"sizes above 4n in a short array", 11, 5, [](int i) { return i % 2 ? 5 : -5; }, false},
      {"nothing to compare", 0, 5, [](int) { return 0; }, false},
  };
  for (const Case& c : cases) {
    Samples a(std::max(c.n, 1)), b(std::max(c.n, 1), 100);
    for (int i = 0; i < c.n; ++i) a[i] = static_cast<int16_t>(100 + c.difference(i));
    EXPECT_EQ(Plain().nearlyEqual(a.data(), b.data(), c.n, c.limit), c.alike) << c.what;
    EXPECT_EQ(Packed().nearlyEqual(a.data(), b.data(), c.n, c.limit), c.alike) << c.what;
  }
  // Differences beyond 16 bits are far from alike in both forms.
  const Samples low = Filled(16, -32768), high = Filled(16, 32767);
  EXPECT_FALSE(Plain().nearlyEqual(low.data(), high.data(), 16, 8));
  EXPECT_FALSE(Packed().nearlyEqual(low.data(), high.data(), 16, 8));
  EXPECT_FALSE(Packed().nearlyEqual(high.data(), low.data(), 16, 8));
}

TEST(BlocksToRaster, FormsPlaceEachSampleAlike) {
  Samples mb(384);
  for (int i = 0; i < 384; ++i) mb[i] = static_cast<int16_t>(i);
  int16_t plain[256], packed[256];
  Plain().toRaster(mb.data(), plain);
  Packed().toRaster(mb.data(), packed);
  EXPECT_EQ(memcmp(plain, packed, sizeof plain), 0);
  EXPECT_EQ(plain[16 * 9 + 3], 64 * 2 + 8 * 1 + 3);  // block 2, row 1, column 3
  EXPECT_EQ(plain[16 * 15 + 15], 64 * 3 + 63);       // last of block 3
  EXPECT_EQ(plain[16 * 0 + 8], 64 * 1);              // first of block 1
  std::mt19937 rng(12);
  const Samples r = Random(384, -32768, 32767, rng);
  Plain().toRaster(r.data(), plain);
  Packed().toRaster(r.data(), packed);
  EXPECT_EQ(memcmp(plain, packed, sizeof plain), 0);
}

// Sums of a decimated reference: four rows of four values each.
struct SumRows {
  uint16_t values[4][4];
  const uint16_t* row[4];
  SumRows() {
    for (int j = 0; j < 4; ++j) row[j] = values[j];
  }
};

TEST(DecimatedSearchKernels, SaturatingEdges) {
  uint16_t zero[16] = {};
  SumRows top, none;
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) {
      top.values[j][i] = 65535;
      none.values[j][i] = 0;
    }
  }
  uint8_t white[256];
  std::fill(white, white + 256, 255);
  for (KernelSet set : {KernelSet::kPlain, KernelSet::kSse2}) {
    const DecimatedSearchKernels* k = &DecimatedSearchKernelsOf(set);
    uint16_t grid[16];
    k->decimateBlock(white, grid);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(grid[i], 4080) << KernelSetName(set);
    EXPECT_EQ(k->sadBlock(zero, none.row), 0u);
    EXPECT_EQ(k->sadBlock(zero, top.row), 65535u);  // 16 x 65535 saturates
    // (65535 + 65535) saturates before halving: 32767 per sum, 16 of them.
    EXPECT_EQ(k->sadHalfPel2(zero, top.row, top.row), 65535u);
    EXPECT_EQ(k->sadHalfPel2(zero, top.row, none.row), 65535u);
    // One sum of 65535 with zeros: (65535 + 0 + 0 + 2) saturates, >> 2.
    SumRows one = none;
    one.values[0][0] = 65535;
    for (int j = 0; j < 4; ++j) one.row[j] = one.values[j];
    EXPECT_EQ(k->sadHalfPel4(zero, one.row, none.row, none.row, none.row), 16383u);
    EXPECT_EQ(k->sadHalfPel4(zero, none.row, none.row, none.row, one.row), 16383u);
    // Rounding: the empty terms give (0 + 2) >> 2 = 0, the one of 2 gives 1.
    SumRows small = none;
    small.values[1][2] = 2;
    for (int j = 0; j < 4; ++j) small.row[j] = small.values[j];
    EXPECT_EQ(k->sadHalfPel4(zero, small.row, none.row, none.row, none.row), 1u);
    EXPECT_EQ(k->sadHalfPel2(zero, small.row, none.row), 1u);
  }
}

}  // namespace
