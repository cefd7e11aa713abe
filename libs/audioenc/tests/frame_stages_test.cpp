// The stages between filter bank and packer: PCM input, scale factors and SCFSI,
// intensity stereo, bit allocation, quantisation, CRC.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "libs/audioenc/bit_allocation.h"
#include "libs/audioenc/frame_packing.h"
#include "libs/audioenc/pcm_input.h"
#include "libs/audioenc/scale_factors.h"

using namespace selvane;

namespace {

struct Work {
  float rows[kMaxChannels][kMaxFrameSamples] = {};
};

InputFormat Format(int inCh, int inRate, int outCh, int outRate, int bitrate, int layer = 2) {
  InputFormat f;
  f.inChannels = inCh;
  f.inRate = inRate;
  f.outChannels = outCh;
  f.outRate = outRate;
  f.perChannelBitrate = bitrate;
  f.layer = layer;
  return f;
}

}  // namespace

TEST(PcmInput, ConversionAndChannels) {
  auto in = std::make_unique<InputStage>();
  auto w = std::make_unique<Work>();
  std::vector<int16_t> pcm(2304);
  pcm[0] = -32768;
  pcm[1] = 32767;
  pcm[2] = 1000;
  pcm[3] = 3000;
  in->Reset();
  in->Read(pcm.data(), Format(2, 48, 2, 48, 96), w->rows);
  EXPECT_EQ(w->rows[0][0], -1.0f);
  EXPECT_FLOAT_EQ(w->rows[1][0], 0.999969482f);
  // Two channels in, one out: the average.
  in->Reset();
  in->Read(pcm.data(), Format(2, 48, 1, 48, 96), w->rows);
  EXPECT_FLOAT_EQ(w->rows[0][0], (-1.0f + 32767.0f / 32768) * 0.5f);
  EXPECT_FLOAT_EQ(w->rows[0][1], 2000.0f / 32768);
  // One channel in, two out: the same samples.
  in->Reset();
  in->Read(pcm.data(), Format(1, 48, 2, 48, 96, 1), w->rows);
  for (int i = 0; i < 384; ++i) EXPECT_EQ(w->rows[0][i], w->rows[1][i]);
  EXPECT_EQ(w->rows[0][3], 3000.0f / 32768);
}

TEST(PcmInput, DecimationKeepsTheFirstSampleOfEachGroup) {
  auto in = std::make_unique<InputStage>();
  auto w = std::make_unique<Work>();
  const double b0[2] = {0.0449930206 * 0.240097776 * 0.535011172 * 0.757697046 * 0.865174174,
                        0.0207974613 * 0.16561681 * 0.455913752 * 0.705106676 * 0.829922795};
  for (int ratio : {2, 3}) {
    SCOPED_TRACE(ratio);
    std::vector<int16_t> pcm(1152 * ratio, 0);
    // An impulse on the first sample reaches output sample 0 through every section's b0.
    pcm[0] = 16384;
    in->Reset();
    in->Read(pcm.data(), Format(1, 16 * ratio, 1, 16, 64), w->rows);
    EXPECT_NEAR(w->rows[0][0], 0.5 * b0[ratio - 2], 1e-7);
    // An impulse on the second sample is not seen by output sample 0 (filtered sample 0).
    pcm[0] = 0;
    pcm[1] = 16384;
    in->Reset();
    in->Read(pcm.data(), Format(1, 16 * ratio, 1, 16, 64), w->rows);
    EXPECT_EQ(w->rows[0][0], 0.0f);
    EXPECT_NE(w->rows[0][1], 0.0f);
  }
}

TEST(PcmInput, LowPassOnlyAtLowRatesAndBitratesAndClamped) {
  auto in = std::make_unique<InputStage>();
  auto w = std::make_unique<Work>();
  std::vector<int16_t> square(1152);
  for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 8) % 2 ? -32768 : 32767;
  // 24 kHz at 32 kbit/s per channel: unchanged.
  in->Reset();
  in->Read(square.data(), Format(1, 24, 1, 24, 32), w->rows);
  for (int i = 0; i < 1152; ++i) ASSERT_EQ(w->rows[0][i], square[i] / 32768.0f);
  // 24 kHz at 16 kbit/s: filtered and clamped to [-1, 0.99997].
  for (int frame = 0; frame < 3; ++frame) {
    in->Read(square.data(), Format(1, 24, 1, 24, 16), w->rows);
    float lo = 0, hi = 0;
    bool changed = false;
    for (int i = 0; i < 1152; ++i) {
      lo = std::min(lo, w->rows[0][i]);
      hi = std::max(hi, w->rows[0][i]);
      changed = changed || w->rows[0][i] != square[i] / 32768.0f;
    }
    EXPECT_TRUE(changed);
    EXPECT_GE(lo, -1.0f);
    EXPECT_LE(hi, 0.99997f);
    EXPECT_EQ(hi, 0.99997f);
  }
}

TEST(ScaleFactors, Index) {
  EXPECT_EQ(ScaleFactorIndex(1.0), 3);
  EXPECT_EQ(ScaleFactorIndex(1.0001), 2);
  EXPECT_EQ(ScaleFactorIndex(2.0), 0);
  EXPECT_EQ(ScaleFactorIndex(3.5), 0);
  EXPECT_EQ(ScaleFactorIndex(0.0), 62);
  EXPECT_EQ(ScaleFactorIndex(1.2e-6), 62);
  for (int i = 0; i < 62; ++i) {
    // A peak just at scale factor i gets index i; the index never lets a sample clip.
    const double sf = std::pow(2.0, 1.0 - i / 3.0);
    const int idx = ScaleFactorIndex(sf * 0.99999);
    EXPECT_GE(idx, i);
    EXPECT_LE(sf * 0.99999 * ReciprocalScaleFactor(idx), 1.0);
  }
}

TEST(ScaleFactors, TransmissionPatterns) {
  auto f = std::make_unique<FrameData>();
  f->limit = 1;
  // The two patterns named for the encoder: 122 (SCFSI 3) and 444 (SCFSI 2).
  int* s = f->scf[0][0];
  s[0] = 10, s[1] = 14, s[2] = 15;  // classes 1 and 2
  ComputeScfsi(*f, 1);
  EXPECT_EQ(f->scfsi[0][0], 3);
  EXPECT_EQ(s[0], 10);
  EXPECT_EQ(s[1], 14);
  EXPECT_EQ(s[2], 14);
  s[0] = 12, s[1] = 13, s[2] = 11;  // classes 2 and 4
  ComputeScfsi(*f, 1);
  EXPECT_EQ(f->scfsi[0][0], 2);
  EXPECT_EQ(s[0], 11);
  EXPECT_EQ(s[1], 11);
  EXPECT_EQ(s[2], 11);
  s[0] = s[1] = s[2] = 20;
  ComputeScfsi(*f, 1);
  EXPECT_EQ(f->scfsi[0][0], 2);
  // Every pattern keeps each part's scale factor at least as large as its own and
  // matches what its SCFSI transmits.
  for (int a = 20; a <= 32; ++a)
    for (int b = 20; b <= 32; ++b)
      for (int c = 20; c <= 32; ++c) {
        s[0] = a, s[1] = b, s[2] = c;
        ComputeScfsi(*f, 1);
        const int orig[3] = {a, b, c};
        for (int p = 0; p < 3; ++p) ASSERT_LE(s[p], orig[p]) << a << " " << b << " " << c;
        switch (f->scfsi[0][0]) {
          case 1:
            ASSERT_EQ(s[0], s[1]);
            break;
          case 2:
            ASSERT_TRUE(s[0] == s[1] && s[1] == s[2]);
            break;
          case 3:
            ASSERT_EQ(s[1], s[2]);
            break;
          default:
            ASSERT_EQ(f->scfsi[0][0], 0);
        }
      }
}

TEST(ScaleFactors, AntiCorrelatedIntensityBandsDoNotCancel) {
  auto f = std::make_unique<FrameData>();
  f->limit = 27;
  f->bound = 8;
  for (int sb = 0; sb < 32; ++sb)
    for (int t = 0; t < 36; ++t) {
      f->sub[0][sb][t] = 0.5f * std::sin(0.3f * t + sb);
      f->sub[1][sb][t] = -0.25f * std::sin(0.3f * t + sb);
    }
  JointStereoAnalysis(*f, 36);
  CombineIntensityBands(*f, 36);
  for (int sb = 8; sb < 27; ++sb) {
    EXPECT_EQ(f->sub[0][sb][5], f->sub[1][sb][5]);
    EXPECT_NEAR(f->sub[0][sb][5], (0.5f + 0.25f) * std::sin(1.5f + sb) * 0.70710677f, 1e-6);
    // The louder left channel gets the positive ratio.
    EXPECT_GT(f->ratio[0][sb], 0.0);
    EXPECT_LT(f->ratio[1][sb], 0.0);
  }
  EXPECT_EQ(f->sub[0][3][5], 0.5f * std::sin(1.5f + 3));  // below the bound: untouched
  ComputeScaleFactors(*f, 2, 2);
  ComputeScfsi(*f, 2);
  ScaleSubbands(*f, 2, 2);
  AdjustIntensityScaleFactors(*f, 2);
  for (int sb = 8; sb < 27; ++sb) EXPECT_LT(f->scf[0][sb][0], f->scf[1][sb][0]);
}

namespace {

// A frame with SMRs and scale factors for allocation checks.
std::unique_ptr<FrameData> AllocationFrame(const FrameSettings& s, int seed) {
  auto f = std::make_unique<FrameData>();
  SelectAllocTable(*f, s, s.mode == 1 ? 8 : 32);
  uint32_t r = static_cast<uint32_t>(seed);
  for (int ch = 0; ch < 2; ++ch)
    for (int sb = 0; sb < 32; ++sb) {
      r = r * 1103515245u + 12345u;
      f->smr[ch][sb] = static_cast<int>(r >> 16) % 60 - 10;
      for (int p = 0; p < 3; ++p) f->scf[ch][sb][p] = 10 + static_cast<int>((r >> (4 + p)) % 3);
      f->scfsi[ch][sb] = static_cast<int>(r >> 8) % 4;
    }
  return f;
}

int UsedBits(const FrameData& f, const FrameSettings& s) {
  static const int kScf[4] = {18, 12, 6, 12};
  int bits = 0;
  for (int sb = 0; sb < f.limit; ++sb)
    for (int ch = 0; ch < s.channels; ++ch) {
      const int a = f.alloc[ch][sb];
      if (!a) continue;
      if (s.layer == 2) {
        bits += 2 + kScf[f.scfsi[ch][sb]];
        if (ch == 0 || sb < f.bound) bits += ClassSampleBits(f.cls[ch][sb]);
      } else {
        bits += 6;
        if (ch == 0 || sb < f.bound) bits += 12 * (a + 1);
      }
    }
  return bits;
}

}  // namespace

TEST(BitAllocation, StaysWithinTheBudgetAndFillsIt) {
  struct Case {
    int layer, rate, bitrate, channels, mode, protection;
  };
  const Case cases[] = {{2, 48, 96, 2, 0, 1}, {2, 44, 64, 2, 1, 0}, {2, 44, 112, 1, 3, 1},
                        {2, 32, 48, 2, 2, 0}, {2, 24, 48, 2, 1, 1}, {1, 48, 128, 2, 0, 0},
                        {1, 44, 96, 2, 1, 1}, {1, 16, 64, 1, 3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "layer " << c.layer << " " << c.rate << " kHz "
                                      << c.bitrate << " mode " << c.mode);
    FrameSettings s;
    s.layer = c.layer;
    s.rate = c.rate;
    s.bitrate = c.bitrate;
    s.channels = c.channels;
    s.mode = c.mode;
    s.protection = c.protection;
    s.firstFrame = true;
    ContinuityState cs;
    for (int seed = 1; seed <= 20; ++seed) {
      auto f = AllocationFrame(s, seed);
      const int budget = FrameBitsAvailable(*f, s);
      AllocateBits(*f, s, cs);
      const int used = UsedBits(*f, s);
      ASSERT_LE(used, budget);
      // The pass ends only when no further step fits or every entry is at its top.
      for (int ch = 0; ch < c.channels; ++ch)
        for (int sb = 0; sb < (ch == 0 ? f->limit : f->bound); ++sb) {
          const int a = f->alloc[ch][sb];
          int cost;
          bool top;
          if (c.layer == 2) {
            const AllocRow& row = AllocRowOf(f->table, sb);
            top = a + 2 >= (1 << row.nbal);
            cost = a == 0 ? ClassSampleBits(row.classes[1]) + 8
                          : ClassSampleBits(row.classes[a + 1]) - ClassSampleBits(row.classes[a]);
          } else {
            top = a >= 12;
            cost = a == 0 ? 30 : 12;
          }
          if (!top) {
            ASSERT_GT(used + cost, budget) << "ch " << ch << " sb " << sb;
          }
        }
      if (c.mode == 1) {
        for (int sb = f->bound; sb < f->limit; ++sb) ASSERT_EQ(f->alloc[1][sb], f->alloc[0][sb]);
      }
    }
  }
}

TEST(BitAllocation, ContinuityKeepsSilentSubbandsOut) {
  // A sub-band without allocation in the previous frame stays out while its level does not
  // rise, at 56..96 kbit/s per channel from 32 kHz up; at 112 kbit/s the rule is off.
  for (int bitrate : {64, 112}) {
    SCOPED_TRACE(bitrate);
    FrameSettings s;
    s.rate = 44;
    s.bitrate = bitrate;
    s.channels = 2;
    s.firstFrame = true;
    ContinuityState cs;
    auto f = AllocationFrame(s, 7);
    f->smr[0][5] = f->smr[1][5] = -1000;
    AllocateBits(*f, s, cs);
    ASSERT_EQ(f->alloc[0][5], 0);
    ASSERT_EQ(f->alloc[1][5], 0);
    s.firstFrame = false;
    f = AllocationFrame(s, 7);
    f->smr[0][5] = 200;
    AllocateBits(*f, s, cs);
    EXPECT_EQ(f->alloc[0][5] > 0, bitrate == 112);
  }
}

TEST(BitAllocation, FrameBudget) {
  FrameSettings s;
  s.layer = 2;
  s.rate = 48;
  s.bitrate = 96;
  s.channels = 2;
  s.protection = 1;
  FrameData f;
  SelectAllocTable(f, s, 32);
  EXPECT_EQ(f.table, 1);
  EXPECT_EQ(f.limit, 27);
  // 1152 x 192 / 48 bits less header and two channels of allocation fields (88 bits each).
  EXPECT_EQ(FrameBitsAvailable(f, s), 4608 - 32 - 176);
  s.protection = 0;
  EXPECT_EQ(FrameBitsAvailable(f, s), 4608 - 32 - 176 - 16);
  s.rate = 44;
  s.bitrate = 64;
  SelectAllocTable(f, s, 32);
  EXPECT_EQ(f.table, 1);
  s.bitrate = 112;
  SelectAllocTable(f, s, 32);
  EXPECT_EQ(f.table, 2);
  EXPECT_EQ(f.limit, 30);
  s.bitrate = 48;
  SelectAllocTable(f, s, 32);
  EXPECT_EQ(f.limit, 8);
  s.rate = 32;
  SelectAllocTable(f, s, 32);
  EXPECT_EQ(f.limit, 12);
  s.rate = 16;
  SelectAllocTable(f, s, 32);
  EXPECT_EQ(f.table, 4);
  EXPECT_EQ(f.limit, 30);
  // Joint stereo keeps its bound below the limit; other modes code up to the limit.
  s.mode = 1;
  SelectAllocTable(f, s, 12);
  EXPECT_EQ(f.bound, 12);
  s.mode = 0;
  SelectAllocTable(f, s, 12);
  EXPECT_EQ(f.bound, 30);
}

TEST(Quantisation, FullScaleAndGroups) {
  FrameSettings s;
  s.layer = 2;
  s.channels = 1;
  auto f = std::make_unique<FrameData>();
  f->limit = 2;
  f->alloc[0][0] = 1;
  f->cls[0][0] = 1;  // 3 steps, grouped
  f->alloc[0][1] = 5;
  f->cls[0][1] = 7;  // 63 steps
  for (int t = 0; t < 36; ++t) f->sub[0][0][t] = f->sub[0][1][t] = 0;
  f->sub[0][0][0] = 1.0f;
  f->sub[0][0][1] = -1.0f;
  f->sub[0][0][2] = 0.0f;
  f->sub[0][1][0] = 1.0f;
  f->sub[0][1][1] = -1.0f;
  QuantizeSubbands(*f, s);
  EXPECT_EQ(f->codes[0][0][0], 2u + 3u * 0u + 9u * 1u);
  EXPECT_EQ(f->codes[0][1][0], 62u);
  EXPECT_EQ(f->codes[0][1][1], 0u);
  EXPECT_EQ(f->codes[0][1][2], 31u);
  s.layer = 1;
  f->alloc[0][1] = 3;  // 15 steps
  QuantizeSubbands(*f, s);
  EXPECT_EQ(f->codes[0][1][0], 14u);
}

TEST(FramePacking, CrcAndBitWriter) {
  const uint8_t text[] = "123456789";
  EXPECT_EQ(FrameCrc16(text, 0, 72), 0xAEE7);  // CRC-16, generator 0x8005, preset 0xFFFF
  uint8_t buf[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  BitWriter w(buf, 3);
  w.Put(0x5, 3);
  w.Put(0x0, 5);
  w.Put(0xABCD, 16);
  w.Put(0xFF, 8);  // past the end: dropped
  EXPECT_EQ(buf[0], 0xA0);
  EXPECT_EQ(buf[1], 0xAB);
  EXPECT_EQ(buf[2], 0xCD);
  EXPECT_EQ(buf[3], 0xFF);
}
