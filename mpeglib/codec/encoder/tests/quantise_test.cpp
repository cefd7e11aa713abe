/*
 * Checks the encoder's quantisation against hand-worked numbers: the divisor tables built from a
 * weight matrix and quantiser codes, and the scan that turns a macroblock's 384 coefficients into
 * six run/level lists. Flat tables isolate the rounding and limits of a single coefficient, while
 * built tables serve for DC, runs and the coded block pattern. The DC precision argument also
 * picks the mode: 0 means non-intra.
 */
#include "mpeglib/codec/encoder/quantise.h"
#include "mpeglib/access/video_syntax.h"

#include <gtest/gtest.h>

namespace {

VideoFormatRecord DefaultFormat() { return VideoFormatRecord{}; }

TEST(Quantise, Tables) {
  QuantTable intra, nonIntra;
  BuildQuantTable(DefaultFormat(), intra, 8, 0);
  // Each entry is weight times quantiser scale: code 8 gives scale 16, so the weights 8 and 83
  // become 128 and 1328.
  EXPECT_EQ(intra[0], 128);
  EXPECT_EQ(intra[63], 83 * 16);
  BuildQuantTablesTwoScales(DefaultFormat(), intra, nonIntra, 8, 5, 0);
  for (int k = 0; k < 64; ++k) EXPECT_EQ(nonIntra[k], 160);
  // With the second argument set the scale is non-linear: code 31 gives 112 instead of 62, and 9
  // gives 10 instead of 18.
  EXPECT_EQ(video::QuantiserScale(31, 1), 112);
  EXPECT_EQ(video::QuantiserScale(9, 1), 10);
}

struct QuantCase {
  const char* what;
  int raster;  // coefficient position
  int value;   // coefficient
  int table;   // divisor at that scan position
  int dcPrecision;
  int maxLevel;
  int expectLevel;  // 0: no pair
};

TEST(Quantise, Levels) {
  // The divisor applies to twice the coefficient. Intra rounds to nearest with ties towards zero,
  // so 2 x 16 over 64 gives 0; non-intra truncates, so 62 over 64 gives 0 and 64 over 64 gives 1.
  const QuantCase cases[] = {
      {"intra d == h gives 0", 1, 16, 64, 8, 2047, 0},
      {"intra d == h + 1 gives 1", 1, 17, 66, 8, 2047, 1},  // d 34, h 33
      {"intra rounds to nearest", 1, -100, 64, 8, 2047, -3},
      {"intra limited to 2047", 1, 30000, 2, 8, 2047, 2047},
      {"intra MPEG-1 limited to 255", 1, -30000, 2, 8, 255, -255},
      {"non-intra d == -w gives -1", 1, -32, 64, 0, 2047, -1},
      {"non-intra d == -w + 2 gives 0", 1, -31, 64, 0, 2047, 0},
      {"non-intra MPEG-1 limited", 1, 20000, 2, 0, 255, 255},
  };
  for (const QuantCase& c : cases) {
    int16_t coeffs[384] = {};
    coeffs[c.raster] = static_cast<int16_t>(c.value);
    QuantTable t;
    for (int& e : t) e = c.table;
    BlockRunLevelList lists[6];
    const int cbp = QuantizeScanMacroblock(coeffs, c.dcPrecision, lists, t, c.maxLevel);
    // Pair 0 of an intra block is its DC level, present even when zero, so the tested coefficient
    // lands in pair 1.
    const int first = c.dcPrecision ? 1 : 0;
    if (c.expectLevel == 0) {
      EXPECT_EQ(lists[0].count, first) << c.what;
    } else {
      ASSERT_EQ(lists[0].count, first + 1) << c.what;
      EXPECT_EQ(lists[0].pairs[first].level, c.expectLevel) << c.what;
    }
    if (c.dcPrecision) {
      EXPECT_EQ(cbp, 63) << c.what;
    }
  }
}

TEST(Quantise, IntraDcAndRuns) {
  int16_t coeffs[384] = {};
  coeffs[0] = 8160;                      // DC of a flat block of 127.5
  coeffs[video::kZigzagScan[5]] = 2000;  // scan position 5
  coeffs[64 * 5 + video::kZigzagScan[63]] = -900;
  QuantTable t;
  BuildQuantTable(DefaultFormat(), t, 1, 0);
  BlockRunLevelList lists[6];
  QuantizeScanMacroblock(coeffs, 8, lists, t, 2047);
  // At 8 bits the DC is (8160 + 32) >> 6.
  EXPECT_EQ(lists[0].pairs[0].level, 128);
  ASSERT_EQ(lists[0].count, 2);
  EXPECT_EQ(lists[0].pairs[1].run, 4);
  EXPECT_EQ(lists[1].count, 1);
  EXPECT_EQ(lists[1].pairs[0].level, 0);
  ASSERT_EQ(lists[5].count, 2);
  EXPECT_EQ(lists[5].pairs[1].run, 62);
  coeffs[0] = 8160;
  QuantizeScanMacroblock(coeffs, 11, lists, t, 2047);
  EXPECT_EQ(lists[0].pairs[0].level, 1020);  // (8160 + 4) >> 3

  // Non-intra: the pattern marks blocks with pairs; runs count from the start.
  int16_t residual[384] = {};
  residual[64 * 2 + video::kZigzagScan[3]] = 400;
  QuantTable n;
  BuildQuantTablesTwoScales(DefaultFormat(), t, n, 4, 4, 0);
  // Block b has bit 32 >> b, so block 2 gives 0x08.
  EXPECT_EQ(QuantizeScanMacroblock(residual, 0, lists, n, 2047), 0x08);
  EXPECT_EQ(lists[2].pairs[0].run, 3);
  EXPECT_EQ(lists[2].pairs[0].level, 6);  // 800 / 128
}

}  // namespace
