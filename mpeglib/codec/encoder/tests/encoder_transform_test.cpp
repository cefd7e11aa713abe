/*
 * The forward transforms and quantisers are checked against slower or plainer forms of the same
 * step, on hand-made edge blocks and seeded random ones. ForwardDct is held to the cosine sum
 * within a tolerance, while the vector kernels must equal the plain packed kernels exactly. The
 * packed path as a whole need only come within one level of the plain path. Packed coefficients
 * are transposed, with horizontal frequency u and vertical v at 8 * u + v, where ForwardDct has 8
 * * v + u; the reciprocal tables and scans of the packed path follow that layout.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "mpeglib/base/kernel_set.h"
#include "mpeglib/codec/dsp/forward_dct.h"
#include "mpeglib/codec/encoder/packed_quant.h"
#include "mpeglib/codec/encoder/quantise.h"
#include "mpeglib/access/video_syntax.h"

namespace {

using Block = std::vector<int16_t>;

// Edge blocks: saturating sums, extreme samples and residuals.
std::vector<std::pair<std::string, Block>> EdgeBlocks() {
  std::vector<std::pair<std::string, Block>> blocks;
  // Calls f with row and column, in that order, for each of the 64 samples.
  auto add = [&](std::string name, auto f) {
    Block b(64);
    for (int i = 0; i < 64; ++i) b[i] = static_cast<int16_t>(f(i / 8, i % 8));
    blocks.emplace_back(std::move(name), std::move(b));
  };
  add("flat 128", [](int, int) { return 128; });
  add("flat 255", [](int, int) { return 255; });
  add("zero", [](int, int) { return 0; });
  // The two tests differ only in the top right and bottom left quadrants, which get 255.
  add("quadrants 0/255", [](int r, int c) { return ((r < 4) != (c < 4)) ? 255 : 0; });
  add("checkerboard 0/255", [](int r, int c) { return ((r + c) & 1) ? 255 : 0; });
  add("checkerboard +-255", [](int r, int c) { return ((r + c) & 1) ? 255 : -255; });
  add("columns +-255", [](int, int c) { return (c & 1) ? -255 : 255; });
  add("rows +-255", [](int r, int) { return (r & 1) ? -255 : 255; });
  add("ramp", [](int r, int c) { return 8 * r + 4 * c; });
  add("left half 255", [](int, int c) { return c < 4 ? 255 : 0; });
  return blocks;
}

// Both bounds are inclusive. A seed repeats its blocks from run to run, but another standard
// library may map the same generator output to other values.
std::vector<Block> RandomBlocks(int n, int low, int high, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> d(low, high);
  std::vector<Block> blocks(n, Block(64));
  for (auto& b : blocks) {
    for (auto& v : b) v = static_cast<int16_t>(d(rng));
  }
  return blocks;
}

// Gives 10 edge blocks, 300 blocks in the pixel range and 300 in the residual range.
std::vector<Block> AllBlocks() {
  std::vector<Block> all;
  for (auto& [name, b] : EdgeBlocks()) all.push_back(b);
  for (auto& b : RandomBlocks(300, 0, 255, 1)) all.push_back(b);
  for (auto& b : RandomBlocks(300, -255, 255, 2)) all.push_back(b);
  return all;
}

TEST(ForwardDct, IsEightTimesTheStandardTransform) {
  for (const Block& b : RandomBlocks(50, -255, 255, 3)) {
    int16_t out[64];
    ForwardDct(b.data(), out);
    for (int v = 0; v < 8; ++v) {
      for (int u = 0; u < 8; ++u) {
        double sum = 0;
        for (int y = 0; y < 8; ++y) {
          for (int x = 0; x < 8; ++x) {
            sum += b[8 * y + x] * std::cos((2 * x + 1) * u * M_PI / 16) *
                   std::cos((2 * y + 1) * v * M_PI / 16);
          }
        }
        const double cu = u ? 1 : M_SQRT1_2, cv = v ? 1 : M_SQRT1_2;
        // The standard transform has the factor 0.25 * cu * cv; the 8 in front is the extra scale
        // that ForwardDct leaves in its output.
        const double expected = 8 * 0.25 * cu * cv * sum;
        // The tolerance is in scaled units, so 6 is 0.75 of a unit of the standard transform.
        EXPECT_NEAR(out[8 * v + u], expected, 6.0) << u << "," << v;
      }
    }
  }
  const Block flat(64, 128);
  int16_t out[64];
  ForwardDct(flat.data(), out);
  // The 64 samples of 128 sum to 8192; 0.25 and the two factors of M_SQRT1_2 make it 1024, and the
  // scale of 8 brings it back to 8192.
  EXPECT_EQ(out[0], 8192);
  for (int i = 1; i < 64; ++i) EXPECT_EQ(out[i], 0);
}

TEST(ForwardDctPacked, Sse2EqualsScalarModel) {
  for (const Block& b : AllBlocks()) {
    int32_t scalar[64], sse2[64];
    ForwardDctPackedPlain(b.data(), scalar);
    ForwardDctPackedSse2(b.data(), sse2);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(scalar[i], sse2[i]) << i;
  }
  const Block flat(64, 128);
  int32_t out[64];
  ForwardDctPackedPlain(flat.data(), out);
  EXPECT_EQ(out[0], 8192);
  for (int i = 1; i < 64; ++i) EXPECT_EQ(out[i], 0);
}

TEST(ForwardDctPacked, WideSumsDoNotWrap) {
  // In 16 bits the quadrant block's (1,1) output wraps; in 32 bits it keeps
  // the gain-scaled value, whose post-scaled form is near the plain one.
  Block quadrants(64);
  for (int i = 0; i < 64; ++i) quadrants[i] = ((i / 8 < 4) != (i % 8 < 4)) ? 255 : 0;
  int32_t packed[64];
  int16_t plain[64];
  ForwardDctPackedPlain(quadrants.data(), packed);
  ForwardDct(quadrants.data(), plain);
  for (int u = 0; u < 8; ++u) {
    for (int v = 0; v < 8; ++v) {
      // The post scale is a fixed-point factor with 15 fraction bits. It removes the gain that the
      // packed transform leaves in each coefficient, and the swapped index on the plain side
      // undoes the transposition.
      const double scaled = packed[8 * u + v] * (kFdctPostScale[8 * u + v] / 32768.0);
      // The allowance is 3 percent plus 40, for example 340 where the plain value is 10000.
      EXPECT_NEAR(scaled, plain[8 * v + u], 0.03 * std::abs(plain[8 * v + u]) + 40)
          << u << "," << v;
    }
  }
}

TEST(PackedQuant, ReciprocalTables) {
  ReciprocalTable t;
  uint8_t flat[64];
  for (auto& w : flat) w = 16;
  BuildReciprocalIntra(t, video::kDefaultIntraMatrix, 2 * 1, 8);
  // The DC entry depends on the precision and not on the scale: 2048 at 8 bits and, further down,
  // eight times that at 11 bits.
  EXPECT_EQ(t[0], 2048);
  // The expected AC entries fit 262140 / (weight * scale), cut to an integer. The first AC weight
  // is 16, so scale 2 gives 262140 / 32 = 8191.
  EXPECT_EQ(t[kTransposedZigzag[1]], 8191);
  BuildReciprocalIntra(t, video::kDefaultIntraMatrix, 2 * 31, 8);
  EXPECT_EQ(t[63], 50);
  BuildReciprocalNonIntra(t, flat, 2 * 1);
  // The non-intra entries fit half that numerator: 131070 / (16 * 2) = 4095, and at scale 62
  // 131070 / 992 = 132.
  EXPECT_EQ(t[5], 4095);
  BuildReciprocalNonIntra(t, flat, 2 * 31);
  EXPECT_EQ(t[5], 132);
  // A small weight times scale gives reciprocals above 16 bits.
  uint8_t ones[64];
  for (auto& w : ones) w = 1;
  BuildReciprocalIntra(t, ones, 1, 11);
  EXPECT_EQ(t[0], 16384);
  EXPECT_EQ(t[1], 262140);
}

// Blocks at the ends of the 16-bit input range: the largest transform outputs.
std::vector<Block> ExtremeBlocks() {
  std::vector<Block> blocks = RandomBlocks(200, -32768, 32767, 4);
  std::mt19937 rng(5);
  for (int n = 0; n < 200; ++n) {
    Block b(64);
    // Each sample sits at one end of the range, with the sign chosen at random.
    for (auto& v : b) v = (rng() & 1) ? int16_t{32767} : int16_t{-32768};
    blocks.push_back(b);
  }
  return blocks;
}

TEST(PackedQuant, KernelSetsEqualThePlainForms) {
  uint8_t ones[64];
  for (auto& w : ones) w = 1;
  // The settings combine small and large divisors with both level limits. Weights of one at scale
  // 1 give the largest reciprocals, and the limit of 255 clamps far more levels than 2047.
  struct Setting {
    const uint8_t* weights;
    int scale, precision, maxLevel;
  } settings[] = {{video::kDefaultIntraMatrix, 16, 8, 2047},
                  {video::kDefaultIntraMatrix, 2, 8, 255},
                  {ones, 1, 11, 2047},
                  {video::kDefaultIntraMatrix, 112, 9, 2047},
                  {ones, 2, 10, 255}};
  std::vector<Block> blocks = AllBlocks();
  for (const Block& b : ExtremeBlocks()) blocks.push_back(b);
  const PackedCodingKernels& plain = PackedCodingKernelsOf(KernelSet::kPlain);
  for (KernelSet set : kAllKernelSets) {
    // A set that this machine cannot run is skipped, so one run proves only the sets available on
    // it.
    if (!KernelSetAvailable(set)) continue;
    const PackedCodingKernels& k = PackedCodingKernelsOf(set);
    SCOPED_TRACE(KernelSetName(set));
    for (const Setting& s : settings) {
      ReciprocalTable intra, nonIntra;
      BuildReciprocalIntra(intra, s.weights, s.scale, s.precision);
      BuildReciprocalNonIntra(nonIntra, s.weights, s.scale);
      for (const Block& b : blocks) {
        int32_t coeffs[64], vector[64], a[64], c[64];
        plain.forwardDct(b.data(), coeffs);
        k.forwardDct(b.data(), vector);
        for (int i = 0; i < 64; ++i) ASSERT_EQ(coeffs[i], vector[i]) << "transform " << i;
        // Rebuilds the mask a quantiser must return: bit i is set exactly when levels[i] is not
        // zero, in the order of the coefficient array and not of the scan.
        auto nonZero = [](const int32_t* levels) {
          uint64_t m = 0;
          for (int i = 0; i < 64; ++i) m |= levels[i] ? uint64_t{1} << i : 0;
          return m;
        };
        // Both quantisers read the plain transform's coefficients, so a difference here comes from
        // the quantiser alone.
        uint64_t maskA = plain.quantizeIntra(coeffs, a, intra, s.maxLevel);
        uint64_t maskC = k.quantizeIntra(coeffs, c, intra, s.maxLevel);
        ASSERT_EQ(maskA, nonZero(a));
        ASSERT_EQ(maskC, nonZero(c));
        for (int i = 0; i < 64; ++i) ASSERT_EQ(a[i], c[i]) << "intra " << i;
        maskA = plain.quantizeNonIntra(coeffs, a, nonIntra, s.maxLevel);
        maskC = k.quantizeNonIntra(coeffs, c, nonIntra, s.maxLevel);
        ASSERT_EQ(maskA, nonZero(a));
        ASSERT_EQ(maskC, nonZero(c));
        for (int i = 0; i < 64; ++i) ASSERT_EQ(a[i], c[i]) << "non-intra " << i;
        // By now a holds the non-intra levels. They equal those in c, so one check covers both
        // kernels.
        for (int i = 1; i < 64; ++i) ASSERT_LE(std::abs(a[i]), s.maxLevel);
      }
    }
  }
}

TEST(PackedQuant, LevelsMatchThePlainQuantiserClosely) {
  // Same matrices, scale and precision: the packed path's levels stay within
  // one of the plain path's on pixel blocks (the transforms differ slightly).
  QuantTable table;
  VideoFormatRecord f{};
  // The record is zeroed, so it loads no matrix of its own. The scale is given here as 4 and to
  // the reciprocal table as 2 * 4 = 8.
  BuildQuantTable(f, table, 4, 0);
  ReciprocalTable recip;
  BuildReciprocalIntra(recip, video::kDefaultIntraMatrix, 8, 8);
  for (const Block& b : RandomBlocks(200, 0, 255, 9)) {
    // Holds six blocks because the plain quantiser works on a whole macroblock; only the first is
    // filled and compared.
    int16_t plain[384] = {};
    ForwardDct(b.data(), plain);
    BlockRunLevelList lists[6];
    QuantizeScanMacroblock(plain, 8, lists, table, 2047);
    int levels[64] = {};
    int pos = 0;
    for (int i = 1; i < lists[0].count; ++i) {
      // Each run counts the zeros before its level, so the position moves by run + 1. Starting
      // from the DC at 0, a run of 62 lands on 63. Both lists are expanded by scan position, so
      // the transposed layout plays no part in the comparison.
      pos += lists[0].pairs[i].run + 1;
      levels[pos] = lists[0].pairs[i].level;
    }
    int32_t coeffs[64], q[64];
    ForwardDctPackedPlain(b.data(), coeffs);
    QuantizeIntraPackedPlain(coeffs, q, recip, 2047);
    BlockRunLevelList packed;
    RunLevelScanIntra(q, packed);
    EXPECT_NEAR(packed.pairs[0].level, lists[0].pairs[0].level, 1);
    int packedLevels[64] = {};
    pos = 0;
    for (int i = 1; i < packed.count; ++i) {
      pos += packed.pairs[i].run + 1;
      packedLevels[pos] = packed.pairs[i].level;
    }
    for (int k = 1; k < 64; ++k) EXPECT_NEAR(packedLevels[k], levels[k], 1) << k;
  }
}

TEST(PackedQuant, ScansVisitTheZigzagOrder) {
  int32_t q[64] = {};
  BlockRunLevelList list;
  RunLevelScanIntra(q, list);
  // The intra scan lists the DC even when it is zero, so an empty block still has one pair; the
  // non-intra scan lists nothing.
  EXPECT_EQ(list.count, 1);
  RunLevelScanNonIntra(q, list);
  EXPECT_EQ(list.count, 0);
  q[63] = -4;  // last in scan order in both layouts
  RunLevelScanIntra(q, list);
  ASSERT_EQ(list.count, 2);
  // Positions 1 to 62 are skipped after the DC pair. The non-intra scan starts at position 0 and
  // so skips 63.
  EXPECT_EQ(list.pairs[1].run, 62);
  RunLevelScanNonIntra(q, list);
  ASSERT_EQ(list.count, 1);
  EXPECT_EQ(list.pairs[0].run, 63);
  EXPECT_EQ(list.pairs[0].level, -4);
  int32_t t[64] = {};
  t[8] = 3;  // transposed index 8 is horizontal frequency 1: scan position 1
  RunLevelScanNonIntra(t, list);
  EXPECT_EQ(list.pairs[0].run, 1);
}

TEST(PackedQuant, ScansListEveryNonZeroLevel) {
  // Sparse and dense blocks with levels whose 16- or 8-bit forms would read
  // as zero or wrap.
  const int32_t wide[] = {1, -1, 255, -256, 65536, -65536, 1 << 24, INT32_MIN, INT32_MAX, 2047};
  std::mt19937 rng(6);
  for (int n = 0; n < 2000; ++n) {
    int32_t q[64] = {};
    // Runs from 1 to 64: each level is non-zero with a chance of density / 64, so at 64 the block
    // is full.
    const unsigned density = 1 + n % 64;
    for (int i = 0; i < 64; ++i) {
      if (rng() % 64 < density) q[i] = wide[rng() % std::size(wide)];
    }
    for (int intra = 0; intra < 2; ++intra) {
      BlockRunLevelList expected{}, list{};
      const int from = intra;
      // The DC pair goes in by hand with run 0, and the intra reference scan then starts at
      // position 1.
      if (intra) expected.pairs[expected.count++] = {0, q[0]};
      AppendRunLevels(expected, from, [&](int k) { return q[kTransposedZigzag[k]]; });
      if (intra) {
        RunLevelScanIntra(q, list);
      } else {
        RunLevelScanNonIntra(q, list);
      }
      ASSERT_EQ(list.count, expected.count);
      for (int i = 0; i < list.count; ++i) {
        ASSERT_EQ(list.pairs[i].run, expected.pairs[i].run) << n << " " << i;
        ASSERT_EQ(list.pairs[i].level, expected.pairs[i].level) << n << " " << i;
      }
    }
  }
}

}  // namespace
