// Psychoacoustic model: tables per rate, silence, tonal components and their decimation,
// levels out of the amplitude table's range.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "libs/audioenc/psycho_model.h"

using namespace selvane;

namespace {

struct Frame {
  float work[kMaxChannels][kMaxFrameSamples] = {};
  double ratio[kMaxChannels][kSubbands] = {};
  double mask[kMaxChannels][kSubbands] = {};
};

}  // namespace

TEST(PsychoModel, TablesPerRate) {
  auto m = std::make_unique<PsychoModel>();
  for (int rate : {48, 44, 32, 24, 22, 16}) {
    SCOPED_TRACE(rate);
    m->Init(rate);
    EXPECT_EQ(m->Entries(), rate == 48 ? 126 : 132);
    EXPECT_EQ(m->LineOf(m->Entries()), rate == 48 ? 432 : 480);
    EXPECT_EQ(m->LineOf(48), 48);
    EXPECT_EQ(m->LineOf(72), 96);
    EXPECT_EQ(m->LineOf(96), 192);
    EXPECT_EQ(m->EntryOfLine(0), 1);
    EXPECT_EQ(m->EntryOfLine(50), 49);   // between lines 50 (49) and 52 (50)
    EXPECT_EQ(m->EntryOfLine(51), 49);   // halfway: the lower entry
    EXPECT_EQ(m->EntryOfLine(98), 72);   // halfway between 96 and 100
    EXPECT_EQ(m->EntryOfLine(102), 73);  // halfway between 100 and 104
    // Bark values rise with the entry; 256 units per bark.
    for (int k = 2; k <= m->Entries(); ++k) EXPECT_GT(m->Bark(k), m->Bark(k - 1));
    const double f = 480.0 * rate / 1024.0;
    const double z = 13 * std::atan(0.76 * f) + 3.5 * std::atan((f / 7.5) * (f / 7.5));
    if (rate != 48) {
      EXPECT_EQ(m->Bark(132), std::lround(256 * z));
    }
    // One critical band per bark, starting at line 1.
    EXPECT_EQ(m->BandStart(0), 1);
    EXPECT_NEAR(m->Bands(), std::ceil(z), 1.0);
  }
}

TEST(PsychoModel, SilenceGivesTheThresholdInQuiet) {
  auto m = std::make_unique<PsychoModel>();
  auto f = std::make_unique<Frame>();
  for (int rate : {48, 44, 32, 16}) {
    SCOPED_TRACE(rate);
    m->Init(rate);
    m->Analyze(f->work, 2, 2, 32, 32, f->ratio, f->mask);
    const int e = m->Entries();
    for (int k = 1; k <= e; ++k) {
      EXPECT_LE(m->GlobalThreshold(0, k), m->Quiet(k));
      EXPECT_GE(m->GlobalThreshold(0, k), std::max(m->Quiet(k) - 1, 0));
    }
    const int first[31] = {1,   16,  32,  48,  56,  64,  72,  76,  80,  84,  88,
                           92,  96,  98,  100, 102, 104, 106, 108, 110, 112, 114,
                           116, 118, 120, 122, 124, 126, 128, 130, 132};
    for (int sb = 0; sb < 32; ++sb) {
      if (sb < 30 && first[sb] < e) {
        int low = 456;
        for (int k = first[sb]; k <= first[sb + 1]; ++k)
          low = std::min(low, m->GlobalThreshold(1, k));
        EXPECT_DOUBLE_EQ(f->mask[1][sb], 0.25 * low) << "sub-band " << sb;
      } else {
        EXPECT_EQ(f->mask[0][sb], 0.0) << "sub-band " << sb;
      }
    }
    EXPECT_EQ(f->mask[0][26] == 0.0, false);
    if (rate == 48) {
      EXPECT_EQ(f->mask[0][27], 0.0);
    }
  }
}

TEST(PsychoModel, CloseTonalPeaksLeaveTheStronger) {
  // Peaks at lines 100 (entry 73) and 106 (entry 74, by the halfway rule) lie within
  // half a bark at 44.1 kHz.
  auto m = std::make_unique<PsychoModel>();
  m->Init(44);
  ASSERT_EQ(m->EntryOfLine(106), 74);
  ASSERT_LE(m->Bark(74) - m->Bark(73), 128);
  struct Case {
    double first, second;
    int survivor;
  };
  for (const Case c : {Case{1e-3, 2e-3, 74}, Case{2e-3, 1e-3, 73}, Case{1e-3, 1e-3, 73}}) {
    double p[513], mask[kSubbands];
    for (double& v : p) v = 1e-12;
    p[100] = c.first;
    p[106] = c.second;
    m->ModelSpectrum(0, p, mask);
    ASSERT_EQ(m->TonalCount(0), 1);
    EXPECT_EQ(m->Tonal(0)[0].entry, c.survivor);
  }
}

TEST(PsychoModel, TonalLevelUsesTheSpectrumBeforeZeroing) {
  // The first peak's neighbourhood (lines 97..103 at distance 2) is zeroed; the second
  // peak's level still counts line 103 as it was.
  auto m = std::make_unique<PsychoModel>();
  m->Init(44);
  double p[513], mask[kSubbands];
  for (double& v : p) v = 1e-12;
  p[100] = 1e-3;
  p[103] = 0.15e-3;
  p[104] = 1e-3;
  m->ModelSpectrum(0, p, mask);
  ASSERT_EQ(m->TonalCount(0), 1);
  EXPECT_EQ(m->Tonal(0)[0].entry, 74);
  const int expected =
      static_cast<int>(4.0L * (114.0L + 10.0L * std::log10(0.15e-3L + 1e-3L + 1e-12L)));
  EXPECT_EQ(m->Tonal(0)[0].level, expected);
}

TEST(PsychoModel, ExtremeSpectraStayInRange) {
  // A peak at the lowest searched line (neighbours below line 0 are left out) and levels
  // beyond the amplitude table.
  auto m = std::make_unique<PsychoModel>();
  for (int rate : {16, 44}) {
    m->Init(rate);
    double p[513], mask[kSubbands];
    for (int i = 0; i <= 512; ++i) p[i] = 1e-9;
    p[3] = 1e6;
    p[200] = 1e8;
    m->ModelSpectrum(0, p, mask);
    EXPECT_GE(m->TonalCount(0), 1);
    EXPECT_EQ(m->Tonal(0)[0].entry, m->EntryOfLine(3));
    for (double v : mask) {
      EXPECT_TRUE(std::isfinite(v));
      EXPECT_GE(v, 0.0);
      EXPECT_LE(v, 114.0);
    }
  }
}
