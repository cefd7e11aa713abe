// Analysis window values, the filter bank's impulse response, the fast matrixing and
// reconstruction through the standard's synthesis filter.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "libs/audioenc/analysis_filter_bank.h"

using namespace selvane;

namespace {

struct FilterBankTest : ::testing::Test {
  void SetUp() override { InitFilterBankTables(); }
  float work[kMaxChannels][kMaxFrameSamples] = {};
  float sub[kMaxChannels][kSubbands][kMaxSlots] = {};
};

}  // namespace

TEST_F(FilterBankTest, WindowMatchesPublishedCoefficients) {
  // Values of ISO/IEC 11172-3 Table C.1.
  const struct {
    int i;
    double c;
  } known[] = {
      {0, 0.000000000},    {1, -0.000000477},   {16, -0.000002384}, {31, -0.000012398},
      {32, -0.000013828},  {63, -0.000099182},  {64, 0.000101566},  {96, -0.000218868},
      {128, 0.000971317},  {160, -0.002457142}, {192, 0.003134727}, {224, -0.017876148},
      {255, -0.035758972}, {256, 0.035780907},  {257, 0.035758972}, {320, 0.003134727},
      {384, 0.000971317},  {448, 0.000101566},  {480, 0.000013828}, {511, 0.000000477},
  };
  const float* c = AnalysisWindow();
  for (const auto& k : known) EXPECT_NEAR(c[k.i], k.c, 6e-10) << "C[" << k.i << "]";
}

TEST_F(FilterBankTest, FastMatrixingEqualsTheCosineMatrix) {
  float y[64], s[32];
  for (int i = 0; i < 64; ++i) y[i] = static_cast<float>(std::sin(1.3 * i + 0.2) + 0.01 * i);
  Matrix64To32(y, s);
  for (int k = 0; k < 32; ++k) {
    double direct = 0;
    for (int i = 0; i < 64; ++i) direct += std::cos((2 * k + 1) * (i - 16) * M_PI / 64) * y[i];
    EXPECT_NEAR(s[k], direct, 2e-5) << "k " << k;
  }
}

TEST_F(FilterBankTest, ImpulseResponse) {
  // An impulse as the first sample: in slot t it sits at X[32t + 31], so sub-band k
  // carries C[32t + 31] cos((2k + 1)(i - 16) pi / 64) with i = (32t + 31) mod 64.
  FilterBank bank;
  ASSERT_TRUE(bank.Create(1));
  work[0][0] = 1.0f;
  ASSERT_TRUE(bank.Analyze(work, 1, 36, sub));
  const float* c = AnalysisWindow();
  for (int t = 0; t < 36; ++t)
    for (int k = 0; k < 32; ++k) {
      const int i = 32 * t + 31;
      const double expect =
          i < 512 ? c[i] * std::cos((2 * k + 1) * ((i % 64) - 16) * M_PI / 64) : 0.0;
      EXPECT_NEAR(sub[0][k][t], expect, 1e-8) << "slot " << t << " band " << k;
    }
}

TEST_F(FilterBankTest, SilenceGivesZeroAndLayerOneFillsTwelveSlots) {
  FilterBank bank;
  ASSERT_TRUE(bank.Create(2));
  for (auto& ch : sub)
    for (auto& band : ch)
      for (float& v : band) v = 7.0f;
  ASSERT_TRUE(bank.Analyze(work, 2, 12, sub));
  for (int ch = 0; ch < 2; ++ch)
    for (int k = 0; k < 32; ++k) {
      for (int t = 0; t < 12; ++t) EXPECT_EQ(sub[ch][k][t], 0.0f);
      for (int t = 12; t < 36; ++t) EXPECT_EQ(sub[ch][k][t], 7.0f);
    }
}

TEST_F(FilterBankTest, SynthesisReconstructsTheInputAfter481Samples) {
  // The standard's synthesis filter (ISO/IEC 11172-3 2.4.3.4 with D = 32 C) applied to
  // our sub-band samples gives the input back, 481 samples late.
  FilterBank bank;
  ASSERT_TRUE(bank.Create(1));
  const int frames = 5, n = frames * 1152;
  std::vector<double> x(n), y(n);
  for (int i = 0; i < n; ++i)
    x[i] = 0.3 * std::sin(0.05 * i) + 0.2 * std::sin(1.7 * i) + 0.1 * std::sin(2.9 * i);
  const float* c = AnalysisWindow();
  std::vector<double> v(1024, 0.0);
  for (int f = 0; f < frames; ++f) {
    for (int i = 0; i < 1152; ++i) work[0][i] = static_cast<float>(x[f * 1152 + i]);
    ASSERT_TRUE(bank.Analyze(work, 1, 36, sub));
    for (int t = 0; t < 36; ++t) {
      for (int i = 1023; i >= 64; --i) v[i] = v[i - 64];
      for (int i = 0; i < 64; ++i) {
        double acc = 0;
        for (int k = 0; k < 32; ++k)
          acc += std::cos((16 + i) * (2 * k + 1) * M_PI / 64) * sub[0][k][t];
        v[i] = acc;
      }
      double u[512];
      for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 32; ++j) {
          u[64 * i + j] = v[128 * i + j];
          u[64 * i + 32 + j] = v[128 * i + 96 + j];
        }
      for (int j = 0; j < 32; ++j) {
        double acc = 0;
        for (int i = 0; i < 16; ++i) acc += u[j + 32 * i] * 32.0 * c[j + 32 * i];
        y[f * 1152 + t * 32 + j] = acc;
      }
    }
  }
  auto snr = [&](int delay) {
    double s = 0, e = 0;
    for (int i = 600; i + delay < n; ++i) {
      s += x[i] * x[i];
      e += (y[i + delay] - x[i]) * (y[i + delay] - x[i]);
    }
    return 10 * std::log10(s / e);
  };
  EXPECT_GT(snr(481), 75.0);
  EXPECT_LT(snr(480), 20.0);
  EXPECT_LT(snr(482), 20.0);
}
