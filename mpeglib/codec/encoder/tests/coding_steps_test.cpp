// Steps of the encoder between the transform and the picture: analysis
// decisions, quantiser steering, inverse quantisation, motion search.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>

#include "mpeglib/base/kernel_set.h"
#include "mpeglib/codec/dsp/mmx_present.h"
#include "mpeglib/codec/dsp/motion_cost.h"
#include "mpeglib/codec/encoder/local_reconstruction.h"
#include "mpeglib/codec/encoder/motion_search.h"
#include "mpeglib/codec/encoder/picture_analysis.h"
#include "mpeglib/codec/encoder/quantiser_steering.h"
#include "mpeglib/access/video_syntax.h"

namespace {

TEST(Analysis, PreferInterCodingThresholds) {
  struct Case {
    int32_t activity;
    uint32_t sad;
    bool inter;
  } cases[] = {{100, 999, true},     {100, 1000, false},   {10, 349, true},    {10, 350, false},
               {11, 313, true},      {500, 1749, true},    {500, 1750, false}, {10000, 5999, true},
               {10000, 6000, false}, {20000, 6400, false}, {0, 1, false},      {5000, 4499, true},
               {5000, 4500, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(PreferInterCoding(c.activity, c.sad), c.inter) << c.activity << " " << c.sad;
  }
}

TEST(Analysis, SamplesNearlyEqual) {
  int16_t a[384], b[384];
  std::fill(a, a + 384, 100);
  std::fill(b, b + 384, 100);
  EXPECT_TRUE(SamplesNearlyEqual(a, b, 384, 1));
  EXPECT_FALSE(SamplesNearlyEqual(a, b, 0, 1));
  b[7] = 105;
  EXPECT_TRUE(SamplesNearlyEqual(a, b, 384, 1));
  b[7] = 106;
  EXPECT_FALSE(SamplesNearlyEqual(a, b, 384, 1));
  EXPECT_TRUE(SamplesNearlyEqual(a, b, 384, 6));  // tolerance 8
  // Sums: every sample 2 above gives a sum of 2n, which fails.
  std::fill(b, b + 384, 102);
  EXPECT_FALSE(SamplesNearlyEqual(a, b, 384, 1));
  for (int i = 0; i < 384; i += 2) b[i] = 101;  // sum 1.5 n, |d| sum 1.5 n
  EXPECT_TRUE(SamplesNearlyEqual(a, b, 384, 1));
  for (int i = 0; i < 384; ++i) b[i] = static_cast<int16_t>(i % 2 ? 105 : 95);  // |d| sum 5n
  EXPECT_FALSE(SamplesNearlyEqual(a, b, 384, 1));
}

TEST(Analysis, SearchRangesFromFCodes) {
  PictureCodingRecord r{};
  r.mpeg2 = 1;
  r.fCode[0][0] = 1;
  r.fCode[0][1] = 2;
  r.fCode[1][0] = 3;
  r.fCode[1][1] = 0;
  EXPECT_EQ(SearchRangeOf(r, 0).rx, 7);
  EXPECT_EQ(SearchRangeOf(r, 0).ry, 15);
  // The backward search has its own range.
  EXPECT_EQ(SearchRangeOf(r, 1).rx, 31);
  EXPECT_EQ(SearchRangeOf(r, 1).ry, 0);
  r.mpeg2 = 0;
  r.mpeg1Vectors = static_cast<uint8_t>((2 << 2) | (1 << 5));
  EXPECT_EQ(SearchRangeOf(r, 0).rx, 15);
  EXPECT_EQ(SearchRangeOf(r, 1).ry, 7);
}

TEST(Steering, StepQuantiser) {
  EXPECT_EQ(StepQuantiser(0, 0, 1000, 1000, 10, 12), 12);
  EXPECT_EQ(StepQuantiser(1, 0, 1000, 0, 10, 12), 13);
  EXPECT_EQ(StepQuantiser(1, 0, -1000, 0, 10, 12), 11);
  EXPECT_EQ(StepQuantiser(1, 0, -100000, 0, 5, 1), 1);
  EXPECT_EQ(StepQuantiser(1, 0, -100000, 0, 10, 1), 2);  // band q0 - 8
  EXPECT_EQ(StepQuantiser(1, 0, 100000, 0, 20, 31), 31);
  EXPECT_EQ(StepQuantiser(1, 0, 5, 0, 10, 30), 26);  // band q0 + 16
  EXPECT_EQ(StepQuantiser(1, 0, -5, 0, 12, 2), 4);   // band q0 - 8
  EXPECT_EQ(StepQuantiser(1e30f, 1e30f, 2000000000, 2000000000, 10, 10), 11);
}

TEST(Steering, PlanBitBudget) {
  const int n = 100;
  std::vector<int32_t> budget(n + 1);
  auto estimate = [&](int32_t perMacroblock) {
    for (int i = 0; i <= n; ++i) budget[i] = i * perMacroblock;
  };
  float slope = 0;
  int32_t counter = -1, q = 10;
  estimate(100);
  ASSERT_EQ(PlanBitBudget(budget.data(), n, 10000, &slope, &counter, &q), 1);
  EXPECT_EQ(q, 10);
  EXPECT_EQ(counter, 0);
  EXPECT_EQ(budget[0], budget[1]);
  EXPECT_NEAR(budget[n], 10000, 1);
  EXPECT_GT(slope, 0.f);
  estimate(200);
  q = 10;
  ASSERT_EQ(PlanBitBudget(budget.data(), n, 10000, &slope, &counter, &q), 1);
  EXPECT_EQ(q, 15);
  estimate(2000);
  q = 10;
  PlanBitBudget(budget.data(), n, 10000, &slope, &counter, &q);
  EXPECT_EQ(q, 18);  // at most 8 up
  estimate(1);
  q = 10;
  PlanBitBudget(budget.data(), n, 10000, &slope, &counter, &q);
  EXPECT_EQ(q, 6);  // at most 4 down
  // Nothing to plan with: no change, the caller codes at its quantiser.
  estimate(100);
  q = 10;
  EXPECT_EQ(PlanBitBudget(budget.data(), n, 0, &slope, &counter, &q), 0);
  EXPECT_EQ(PlanBitBudget(budget.data(), n, -500, &slope, &counter, &q), 0);
  estimate(0);
  EXPECT_EQ(PlanBitBudget(budget.data(), n, 10000, &slope, &counter, &q), 0);
  EXPECT_EQ(PlanBitBudget(budget.data(), 0, 10000, &slope, &counter, &q), 0);
  EXPECT_EQ(q, 10);
}

TEST(Reconstruction, InverseQuantisationByTheStreamsRules) {
  QuantTable flat32, flat33;
  std::fill(flat32, flat32 + 64, 32);
  std::fill(flat33, flat33 + 64, 33);
  BlockRunLevelList lists[6] = {};
  for (auto& l : lists) l.count = 0;
  int16_t out[384];
  // Intra DC 128 at precision 8 is 1024.
  for (auto& l : lists) {
    l.count = 1;
    l.pairs[0] = {0, 128};
  }
  DequantizeMacroblock(out, 8, lists, flat32, true);
  EXPECT_EQ(out[0], 1024);
  EXPECT_EQ(out[63], 1);  // mismatch control: the sum 1024 is even
  DequantizeMacroblock(out, 8, lists, flat32, false);
  EXPECT_EQ(out[63], 0);
  // Non-intra (run 0, level -1) at weight 33: -99 / 32 truncates to -3.
  for (auto& l : lists) {
    l.count = 1;
    l.pairs[0] = {0, -1};
  }
  DequantizeMacroblock(out, 0, lists, flat33, true);
  EXPECT_EQ(out[0], -3);
  EXPECT_EQ(out[63], 0);  // odd sum: no change
  // MPEG-1: even values are made odd toward zero; MPEG-2 keeps them.
  for (auto& l : lists) {
    l.count = 2;
    l.pairs[0] = {0, 64};
    l.pairs[1] = {0, 2};  // scan position 1
  }
  DequantizeMacroblock(out, 8, lists, flat32, false);
  EXPECT_EQ(out[1], 3);  // 32 x 2 x 2 / 32 = 4, odd 3
  DequantizeMacroblock(out, 8, lists, flat32, true);
  EXPECT_EQ(out[1], 4);
  // Saturation at 2047.
  for (auto& l : lists) {
    l.count = 1;
    l.pairs[0] = {5, 2047};
  }
  DequantizeMacroblock(out, 0, lists, flat32, true);
  EXPECT_EQ(out[video::kZigzagScan[5]], 2047);
  DequantizeMacroblock(out, 0, lists, flat32, false);
  EXPECT_EQ(out[video::kZigzagScan[5]], 2047);
}

// A picture with a bright square whose copy lies displaced in the reference.
struct SearchScene {
  std::unique_ptr<CPictureBuffer> ref{new CPictureBuffer(kPictureFormat420, 96, 96)};
  int16_t raster[256];
  explicit SearchScene(int dx, int dy, unsigned seed = 1) {
    std::mt19937 rng(seed);
    for (int i = 0; i < 96 * 96; ++i) ref->y[i] = static_cast<uint8_t>(rng() % 256);
    // The current macroblock at (32, 32) is the reference at (32 + dx, 32 + dy).
    for (int r = 0; r < 16; ++r) {
      for (int c = 0; c < 16; ++c) raster[16 * r + c] = ref->y[(32 + dy + r) * 96 + 32 + dx + c];
    }
  }
};

TEST(MotionSearch, FindsDisplacements) {
  for (int mode : {0, 1, 2}) {
    SearchScene still(0, 0);
    MotionVector v{9, 9};
    EXPECT_EQ(MotionSearch(*still.ref, {32, 32}, still.raster, {15, 15}, &v, mode, nullptr), 0u);
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 0);
  }
  SearchScene moved(5, -3);
  MotionVector v;
  EXPECT_EQ(MotionSearch(*moved.ref, {32, 32}, moved.raster, {15, 15}, &v, 1, nullptr), 0u);
  EXPECT_EQ(v.x, 10);
  EXPECT_EQ(v.y, -6);
  // No range: no search.
  EXPECT_GT(MotionSearch(*moved.ref, {32, 32}, moved.raster, {0, 0}, &v, 0, nullptr), 0u);
  EXPECT_EQ(v.x, 0);
  EXPECT_EQ(v.y, 0);
  // In the top-left corner no candidate outside the picture is chosen.
  SearchScene corner(0, 0);
  for (int r = 0; r < 16; ++r) {
    for (int c = 0; c < 16; ++c) corner.raster[16 * r + c] = corner.ref->y[r * 96 + c];
  }
  for (int mode : {0, 1, 2}) {
    MotionSearch(*corner.ref, {0, 0}, corner.raster, {15, 15}, &v, mode, nullptr);
    EXPECT_GE(v.x, 0);
    EXPECT_GE(v.y, 0);
  }
  EXPECT_EQ(FullPelCost(*corner.ref, {-1, 0}, corner.ref->y, kNoLimit), kCostInvalid);
  EXPECT_EQ(HalfPelCost(*corner.ref, {80, 0}, 1, 0, corner.ref->y, kNoLimit), kCostInvalid);
}

// The exhaustive search with the reference's sums skips only candidates that
// cannot be taken: on noise, on smooth pictures with many equal costs, with
// matches good enough to end the search early, and at the picture's edges,
// each kernel set finds the vector and cost of the visit of every position.
TEST(MotionSearch, ExhaustiveWithSumsFindsTheSameVector) {
  constexpr int W = 160, H = 128;
  const struct {
    const char* name;
    std::function<int(int x, int y, std::mt19937&)> sample;
    int noise;  // added to the current block
  } scenes[] = {
      {"noise", [](int, int, std::mt19937& rng) { return (int)(rng() % 256); }, 0},
      {"smooth", [](int x, int y, std::mt19937&) { return (x / 9 + y / 7) % 200 + 20; }, 0},
      {"smooth, current noisy", [](int x, int y, std::mt19937&) { return x + y / 2; }, 6},
      {"flat with steps", [](int x, int y, std::mt19937&) { return x < 70 ? 40 : 41 + y / 40; }, 1},
  };
  const KernelSet saved = ActiveKernelSet();
  for (const auto& scene : scenes) {
    SCOPED_TRACE(scene.name);
    std::mt19937 rng(3);
    CPictureBuffer ref(kPictureFormat420, W, H);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        ref.y[y * W + x] = (uint8_t)std::clamp(scene.sample(x, y, rng), 0, 255);
    SearchSums sums;
    BuildSearchSums(ref, &sums);
    for (int trial = 0; trial < 60; ++trial) {
      const SearchPosition p{(int)(rng() % (W - 15)), (int)(rng() % (H - 15))};
      const SearchPosition from{(int)(rng() % (W - 15)), (int)(rng() % (H - 15))};
      const SearchRange range{(int)(rng() % 64), (int)(rng() % 64)};
      int16_t raster[256];
      for (int i = 0; i < 256; ++i) {
        const int noise = scene.noise ? (int)(rng() % (2 * scene.noise + 1)) - scene.noise : 0;
        raster[i] =
            (int16_t)std::clamp(ref.y[(from.y + i / 16) * W + from.x + i % 16] + noise, 0, 255);
      }
      for (KernelSet set : kAllKernelSets) {
        if (!KernelSetAvailable(set)) continue;
        SetActiveKernelSet(set);
        MotionVector every{}, bounded{};
        const uint32_t all = MotionSearch(ref, p, raster, range, &every, 1, nullptr);
        EXPECT_EQ(MotionSearch(ref, p, raster, range, &bounded, 1, nullptr, &sums), all)
            << KernelSetName(set) << " trial " << trial;
        EXPECT_EQ(bounded.x, every.x) << KernelSetName(set) << " trial " << trial;
        EXPECT_EQ(bounded.y, every.y) << KernelSetName(set) << " trial " << trial;
      }
    }
  }
  SetActiveKernelSet(saved);
}

TEST(MotionSearch, DecimatedSearchWithPackedKernels) {
  SearchScene moved(4, 2);
  DecimatedPicture decimated;
  BuildDecimatedPicture(*moved.ref, &decimated);
  EXPECT_EQ(decimated.phaseLength, 24);
  uint32_t sum = 0;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) sum += moved.ref->y[(5 + r) * 96 + 6 + c];
  }
  EXPECT_EQ(decimated.At(6, 5), sum);
  const uint32_t saved = MmxPresent;
  MmxPresent = 1;
  MotionVector v;
  EXPECT_EQ(MotionSearch(*moved.ref, {32, 32}, moved.raster, {8, 8}, &v, 0, &decimated), 0u);
  EXPECT_EQ(v.x, 8);
  EXPECT_EQ(v.y, 4);
  MmxPresent = saved;
}

}  // namespace
