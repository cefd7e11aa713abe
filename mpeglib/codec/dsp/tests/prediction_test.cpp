// Prediction and store on picture buffers, and the plain and vector sample
// kernels against each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "mpeglib/codec/dsp/idct.h"
#include "tests/support/scoped_kernel_set.h"
#include "mpeglib/codec/dsp/prediction.h"
#include "mpeglib/codec/dsp/prediction_kernels.h"

namespace {

// A 4:2:0 picture whose samples come from f(plane, x, y).
template <typename F>
std::unique_ptr<CPictureBuffer> MakePicture(int w, int h, F f) {
  auto picture = std::make_unique<CPictureBuffer>(kPictureFormat420, w, h);
  CPictureBuffer& p = *picture;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.y[y * w + x] = uint8_t(f(0, x, y));
  for (int y = 0; y < h / 2; ++y)
    for (int x = 0; x < w / 2; ++x) {
      p.cb[y * w / 2 + x] = uint8_t(f(1, x, y));
      p.cr[y * w / 2 + x] = uint8_t(f(2, x, y));
    }
  return picture;
}

class BothForms : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    const KernelSet set = GetParam() == 1 ? KernelSet::kSse2 : KernelSet::kPlain;
    if (!KernelSetAvailable(set)) GTEST_SKIP() << "no " << KernelSetName(set) << " form";
    m_set.emplace(set);
  }
  void TearDown() override { m_set.reset(); }
  std::optional<ScopedKernelSet> m_set;
};

TEST_P(BothForms, HalfSampleInterpolationRoundsAsTheStandard) {
  struct Case {
    int a, b, expected;
  } cases[] = {{3, 4, 4}, {3, 5, 4}, {3, 3, 3}, {255, 255, 255}, {0, 1, 1}, {254, 255, 255}};
  for (const Case& c : cases) {
    // Columns alternate a, b: a horizontal half-sample vector averages them.
    auto pHolder = MakePicture(32, 32, [&](int, int x, int) { return (x & 1) ? c.b : c.a; });
    CPictureBuffer& p = *pHolder;
    MacroblockBuffer mb;
    ASSERT_EQ(PredictFrame16x16(p, 1, 0, 0, 0, &mb), 1);
    EXPECT_EQ(mb.v[0], c.expected) << c.a << "," << c.b;
    // The same pair vertically.
    auto qHolder = MakePicture(32, 32, [&](int, int, int y) { return (y & 1) ? c.b : c.a; });
    CPictureBuffer& q = *qHolder;
    ASSERT_EQ(PredictFrame16x16(q, 0, 1, 0, 0, &mb), 1);
    EXPECT_EQ(mb.v[0], c.expected) << c.a << "," << c.b;
  }
  // Four samples: (a + b + c + d + 2) >> 2.
  auto pHolder = MakePicture(32, 32, [](int, int x, int y) { return x * 3 + y * 5; });
  CPictureBuffer& p = *pHolder;
  MacroblockBuffer mb;
  PredictFrame16x16(p, 1, 1, 0, 0, &mb);
  EXPECT_EQ(mb.v[0], (0 + 3 + 5 + 8 + 2) >> 2);
}

TEST_P(BothForms, ChromaVectorIsLumaVectorHalvedTowardZero) {
  // Chroma sample value = 10 x column + row, so a fetch shows its position.
  auto pHolder =
      MakePicture(64, 64, [](int plane, int x, int y) { return plane == 0 ? 0 : 10 * x + y; });
  CPictureBuffer& p = *pHolder;
  struct Case {
    int vx, vy;
    int expected;  // chroma sample at (0, 0) of the macroblock at (16, 16)
  } cases[] = {
      {0, 0, 10 * 8 + 8},
      {4, 0, 10 * 9 + 8},                      // 2 luma samples = 1 chroma sample
      {3, 0, (10 * 8 + 10 * 9 + 1) / 2 + 8},   // 1.5 luma: chroma 3/2 = 1 half-sample
      {-3, 0, (10 * 7 + 10 * 8 + 1) / 2 + 8},  // -1.5 luma: chroma -1 half-sample
      {-2, 0, (10 * 7 + 10 * 8 + 1) / 2 + 8},  // -1 luma: chroma -1 half-sample
      {0, 5, 10 * 8 + 9},                      // 2.5 lines: chroma 2/2 = 1 whole line
      {0, -5, 10 * 8 + 7},
  };
  for (const Case& c : cases) {
    MacroblockBuffer mb;
    ASSERT_EQ(PredictFrame16x16(p, c.vx, c.vy, 16, 16, &mb), 1);
    EXPECT_EQ(mb.Block(4)[0], c.expected) << c.vx << "," << c.vy;
    EXPECT_EQ(mb.Block(5)[0], c.expected) << c.vx << "," << c.vy;
  }
}

TEST_P(BothForms, FieldChromaVectorHasNoSpecialCase) {
  // Chroma line value = its frame line; field select 1 reads the odd lines.
  auto pHolder = MakePicture(32, 64, [](int plane, int, int y) { return plane ? y * 4 : 0; });
  CPictureBuffer& p = *pHolder;
  struct Case {
    int select, vyField, expected;
  } cases[] = {
      {0, 0, 0},                 // top field, line 0
      {1, 0, 4},                 // bottom field: chroma frame line 1
      {1, 2, (4 + 12 + 1) / 2},  // one field line down: chroma half a field line
      {0, 4, 8},                 // two field lines: one chroma field line (frame line 2)
      {1, -2, 8},                // above the first line: the fetch moves inside with its half flag
  };
  for (const Case& c : cases) {
    MacroblockBuffer mb;
    ASSERT_EQ(PredictFieldLines(p, c.select, 0, c.vyField, 0, 0, 16, &mb, 0, 1), 1);
    EXPECT_EQ(mb.Block(4)[0], c.expected) << c.select << "," << c.vyField;
  }
}

TEST_P(BothForms, VectorsOutsideThePictureMoveOnlyTheFetch) {
  std::mt19937 rng(3);
  auto pHolder = MakePicture(48, 32, [&](int, int, int) { return int(rng() & 255); });
  CPictureBuffer& p = *pHolder;
  MacroblockBuffer inside, outside;
  // Left of column 0 and below the last row: the fetch is placed at the edge.
  PredictFrame16x16(p, 0, 0, 0, 16, &inside);
  ASSERT_EQ(PredictFrame16x16(p, -40, 200, 0, 16, &outside), 1);
  EXPECT_TRUE(std::equal(inside.v, inside.v + 384, outside.v));
  // Huge vectors and positions never read outside (checked by the sanitizers).
  for (int v : {-100000, -33, 31, 100000}) {
    PredictFrame16x16(p, v, v, 32, 16, &outside);
    PredictFieldLines(p, 1, v, v, 32, 8, 8, &outside, 1, 2);
  }
}

TEST_P(BothForms, StoreClampsAndClipsToThePicture) {
  CPictureBuffer p(kPictureFormat420, 24, 24);  // a macroblock at x 16 is half outside
  MacroblockBuffer mb;
  for (int i = 0; i < 384; ++i) mb.v[i] = int16_t(i % 3 == 0 ? -5 : (i % 3 == 1 ? 300 : 77));
  EXPECT_EQ(StoreMacroblockFrame(p, 16, 16, mb), 1);
  EXPECT_EQ(p.y[16 * 24 + 16], 0);
  EXPECT_EQ(p.y[16 * 24 + 17], 255);
  EXPECT_EQ(p.y[16 * 24 + 18], 77);
  EXPECT_EQ(StoreMacroblockFrame(p, 32, 0, mb), 0);  // wholly outside
  EXPECT_EQ(StoreMacroblock(p, 0, 0, mb, 0), 0);
}

TEST_P(BothForms, FieldStoreWritesEverySecondLine) {
  CPictureBuffer p(kPictureFormat420, 16, 64);
  MacroblockBuffer mb;
  for (int i = 0; i < 384; ++i) mb.v[i] = int16_t(200);
  ASSERT_EQ(StoreMacroblock(p, 0, 32, mb, kBottomField), 1);
  for (int line = 0; line < 64; ++line)
    EXPECT_EQ(p.y[line * 16], (line >= 32 && (line & 1)) ? 200 : 16) << line;
  for (int line = 0; line < 32; ++line)
    EXPECT_EQ(p.cb[line * 8], (line >= 16 && (line & 1)) ? 200 : 128) << line;
}

INSTANTIATE_TEST_SUITE_P(Kernels, BothForms, ::testing::Values(0, 1));

TEST(PlaceFieldBlock, FieldBlocksFillAlternateRows) {
  MacroblockBuffer mb{};
  int16_t block[64];
  for (int k = 0; k < 4; ++k) {
    for (int i = 0; i < 64; ++i) block[i] = int16_t(100 * k + i);
    ASSERT_EQ(PlaceFieldBlock(&mb, block, k), 1);
  }
  EXPECT_EQ(PlaceFieldBlock(&mb, block, 4), 0);
  // Macroblock row 1 comes from row 0 of field block 2; row 2 from row 1 of block 0.
  EXPECT_EQ(mb.Block(0)[8 * 1 + 0], 200);
  EXPECT_EQ(mb.Block(0)[8 * 2 + 3], 11);
  EXPECT_EQ(mb.Block(1)[8 * 1 + 0], 300);
  EXPECT_EQ(mb.Block(3)[8 * 7 + 7], 363);  // row 15 = row 7 of block 3
}

}  // namespace
