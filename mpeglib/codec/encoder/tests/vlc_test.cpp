/*
 * Checks that the encoder's VLC writers put out the expected codes, and that the counters
 * predicting their length agree with them. Writers run inside CaptureBits, whose result is
 * compared as a string of 0s and 1s or by its size. Hand-picked symbols pin exact codes, seeded
 * random macroblocks compare lengths over many combinations, and a sweep checks the packed
 * coefficient table itself. The tests share encode tables that are built once before them and
 * freed afterwards.
 */
#include "mpeglib/codec/encoder/vlc_writers.h"

#include <gtest/gtest.h>

#include <random>

#include "mpeglib/codec/encoder/tests/bit_capture.h"
#include "mpeglib/codec/encoder/vlc_tables.h"

namespace {

class VlcTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(InitVlcEncodeTables(), 1); }
  static void TearDownTestSuite() { FreeVlcEncodeTables(); }
};

// Drops the spaces that only group the fields of an expected code for reading.
std::string Strip(std::string s) {
  std::string out;
  for (char c : s) {
    if (c != ' ') out += c;
  }
  return out;
}

struct BitsCase {
  const char* what;
  std::function<void()> write;
  const char* bits;
};

TEST_F(VlcTest, SymbolsWriteTheirCodes) {
  using P = BlockRunLevelList::Pair;
  // An increment above 33 becomes escapes worth 33 each plus a last code of 1 to 33: 67 is two
  // escapes and 1. A DC difference is a size code and that many bits, a negative one stored as
  // difference + 2^size - 1, so -255 (size 8) becomes eight zeros. A non-zero motion component is
  // wrapped into the f_code's range, then written as code, sign and f_code - 1 residual bits: with
  // f_code 2, 4 gives code 2 and residual (4 - 1) & 1 = 1.
  const BitsCase cases[] = {
      {"increment 1", [] { WriteMacroblockAddressIncrement(1); }, "1"},
      {"increment 33", [] { WriteMacroblockAddressIncrement(33); }, "0000 0011 000"},
      {"increment 34", [] { WriteMacroblockAddressIncrement(34); }, "0000 0001 000 1"},
      {"increment 66", [] { WriteMacroblockAddressIncrement(66); }, "0000 0001 000 0000 0011 000"},
      {"increment 67", [] { WriteMacroblockAddressIncrement(67); },
       "0000 0001 000 0000 0001 000 1"},
      {"dc 0 luma", [] { WriteDcSize(0, 1); }, "100"},
      {"dc 0 chroma", [] { WriteDcSize(0, 0); }, "00"},
      {"dc +1 luma", [] { WriteDcSize(1, 1); }, "00 1"},
      {"dc -1 luma", [] { WriteDcSize(-1, 1); }, "00 0"},
      {"dc -255 luma", [] { WriteDcSize(-255, 1); }, "1111 110 0000 0000"},
      {"dc 1024 luma", [] { WriteDcSize(1024, 1); }, "1111 1111 1 100 0000 0000"},
      {"dc -2047 chroma", [] { WriteDcSize(-2047, 0); }, "1111 1111 11 000 0000 0000"},
      {"mpeg2 (0,64) escape",
       [] {
         WriteCoefficientMpeg2(P{0, 64});
       },
       "000001 000000 0000 0100 0000"},
      {"mpeg2 level -3000 clamps",
       [] {
         // The level is limited to -2047, which is 1000 0000 0001 in twelve-bit two's complement.
         WriteCoefficientMpeg2(P{0, -3000});
       },
       "000001 000000 1000 0000 0001"},
      {"mpeg2 (40,1) escape",
       [] {
         WriteCoefficientMpeg2(P{40, 1});
       },
       "000001 101000 0000 0000 0001"},
      {"mpeg2 (1,1)",
       [] {
         WriteCoefficientMpeg2(P{1, 1});
       },
       "011 0"},
      {"mpeg2 (0,-1) not first",
       [] {
         WriteCoefficientMpeg2(P{0, -1});
       },
       "11 1"},
      {"mpeg1 (0,-128)",
       [] {
         // One byte holds levels from -127 to 127. Beyond that a marker byte comes first, 1000
         // 0000 for negative and 0000 0000 for positive, then the level's low byte: here 256 - 128
         // = 128.
         WriteCoefficientMpeg1(P{0, -128});
       },
       "000001 000000 1000 0000 1000 0000"},
      {"mpeg1 level -300",
       [] {
         // Limited to -255 first, so the last byte is 256 - 255 = 1.
         WriteCoefficientMpeg1(P{0, -300});
       },
       "000001 000000 1000 0000 0000 0001"},
      {"mpeg1 level 300",
       [] {
         WriteCoefficientMpeg1(P{3, 300});
       },
       "000001 000011 0000 0000 1111 1111"},
      {"mpeg1 level 127",
       [] {
         WriteCoefficientMpeg1(P{0, 127});
       },
       "000001 000000 0111 1111"},
      {"mpeg1 level -127",
       [] {
         WriteCoefficientMpeg1(P{0, -127});
       },
       "000001 000000 1000 0001"},
      {"first -1", [] { WriteFirstCoefficientMpeg2(-1); }, "11"},
      {"first +1", [] { WriteFirstCoefficientMpeg1(1); }, "10"},
      {"first 41 mpeg2 escape", [] { WriteFirstCoefficientMpeg2(41); },
       "000001 000000 0000 0010 1001"},
      {"motion 0", [] { WriteMotionComponent(0, 1); }, "1"},
      {"motion 16 f1", [] { WriteMotionComponent(16, 1); }, "0000 0011 00 0"},
      {"motion -17 f1 wraps to 15", [] { WriteMotionComponent(-17, 1); }, "0000 0011 01 0"},
      {"motion 3 f2", [] { WriteMotionComponent(3, 2); }, "001 0 0"},
      {"motion -3 f2", [] { WriteMotionComponent(-3, 2); }, "001 1 0"},
      {"motion 4 f2", [] { WriteMotionComponent(4, 2); }, "001 0 1"},
  };
  for (const BitsCase& c : cases) EXPECT_EQ(CaptureBits(c.write), Strip(c.bits)) << c.what;
}

TEST_F(VlcTest, NonIntraBlocksStartWithTheFirstCoefficientForm) {
  // Pattern 0x21 names blocks 0 and 5. The opening (0,-1) takes the short form, 1 plus sign, where
  // a later one would be 111. Run 2 has no short form and keeps 0101 plus sign. Each block ends
  // with 10.
  BlockRunLevelList lists[6] = {};
  lists[0].count = 1;
  lists[0].pairs[0] = {0, -1};
  lists[5].count = 1;
  lists[5].pairs[0] = {2, 1};
  EXPECT_EQ(CaptureBits([&] { WriteCodedBlocksMpeg2(lists, 0x21); }), Strip("11 10 0101 0 10"));
}

// Every counter equals the bits its writer writes, over random symbols that
// reach every table entry and both escapes.
TEST_F(VlcTest, CountersMatchWriters) {
  std::mt19937 rng(7);
  for (int mpeg2 = 0; mpeg2 < 2; ++mpeg2) {
    for (int trial = 0; trial < 2000; ++trial) {
      BlockRunLevelList lists[6];
      for (auto& l : lists) {
        // At least one pair, because the intra writers take pair 0 as the DC level.
        l.count = 1 + static_cast<int>(rng() % 8);
        l.pairs[0] = {0, static_cast<int>(rng() % 256)};
        for (int i = 1; i < l.count; ++i) {
          int level = static_cast<int>(rng() % 60) + 1;
          // About a quarter of the levels are redrawn from 1 to 300, which brings in the long
          // MPEG-1 escape and levels above its limit of 255.
          if (rng() % 4 == 0) level = static_cast<int>(rng() % 300) + 1;
          l.pairs[i] = {static_cast<int>(rng() % 40), rng() % 2 ? level : -level};
        }
      }
      // Writer and counter each advance the DC predictors they are given, so each gets its own set
      // with the same start.
      int32_t dc1[3] = {128, 128, 128}, dc2[3] = {128, 128, 128};
      const std::string bits = CaptureBits([&] {
        if (mpeg2) {
          WriteIntraBlocksMpeg2(lists, dc1);
        } else {
          WriteIntraBlocksMpeg1(lists, dc1);
        }
      });
      const int counted = CountIntraMacroblockBits(lists, dc2);
      // The counter takes every escape as 24 bits; MPEG-1 writes 20 or 28.
      int escapeCorrection = 0;
      if (!mpeg2) {
        for (const auto& l : lists) {
          for (int i = 1; i < l.count; ++i) {
            if (CoefficientVlc(l.pairs[i].run, std::abs(l.pairs[i].level)) == 0) {
              // A level of 127 corrects by 20 - 24 = -4, one of 128 by 28 - 24 = +4.
              escapeCorrection += (std::abs(l.pairs[i].level) < 128 ? 20 : 28) - 24;
            }
          }
        }
      }
      ASSERT_EQ(static_cast<int>(bits.size()), counted + escapeCorrection);
      EXPECT_EQ(dc1[0], dc2[0]);
      // The same lists now act as non-intra blocks, with pair 0 coded as a coefficient. No list is
      // empty, so any pattern from 0 to 63 may be drawn.
      const int cbp = static_cast<int>(rng() % 64);
      const std::string coded = CaptureBits([&] { WriteCodedBlocksMpeg2(lists, cbp); });
      ASSERT_EQ(static_cast<int>(coded.size()), SumCodedBlockBits(lists, cbp));
    }
  }
}

TEST_F(VlcTest, HeaderCountersMatchWriters) {
  PictureCodingRecord record{};
  // The four f_codes differ, so mixing up direction or component can show as a wrong length.
  record.fCode[0][0] = 2;
  record.fCode[0][1] = 1;
  record.fCode[1][0] = 3;
  record.fCode[1][1] = 5;
  std::mt19937 rng(11);
  for (int trial = 0; trial < 3000; ++trial) {
    MacroblockState s{};
    // Increments reach 80, which takes two escapes (33 + 33 + 14).
    s.addressIncrement = 1 + static_cast<int>(rng() % 80);
    s.macroblockIntra = rng() % 5 == 0;
    s.macroblockQuant = rng() % 3 == 0;
    s.quantiserScaleCode = static_cast<uint8_t>(1 + rng() % 31);
    s.motionForward = rng() % 2;
    s.motionBackward = rng() % 2;
    // A non-intra B macroblock has no type code without a prediction direction.
    if (!s.motionForward && !s.motionBackward) s.motionForward = 1;
    // No non-intra type carries a quantiser change without a coded pattern, so the change forces
    // the pattern on.
    s.macroblockPattern = s.macroblockQuant ? 1 : rng() % 2;
    s.codedBlockPattern = static_cast<uint8_t>(1 + rng() % 63);
    for (int v = 0; v < 2; ++v) {
      for (int t = 0; t < 2; ++t) s.pmv[0][v][t] = static_cast<int>(rng() % 200) - 100;
    }
    const std::string p = CaptureBits([&] { WriteMacroblockHeaderP(record, s); });
    ASSERT_EQ(static_cast<int>(p.size()), CountMacroblockHeaderBitsP(record, s));
    const std::string b = CaptureBits([&] { WriteMacroblockHeaderB(record, s); });
    ASSERT_EQ(static_cast<int>(b.size()), CountMacroblockHeaderBitsB(record, s));
  }
}

TEST_F(VlcTest, CoefficientTableHoldsCodesAndEscapes) {
  // Every table entry gets its code and a sign bit; other pairs the 24-bit escape.
  int direct = 0;
  for (int run = 0; run < 64; ++run) {
    for (int level = 1; level <= 63; ++level) {
      const uint32_t code = CoefficientVlc(run, level);
      const uint32_t positive = CoefficientCode(run, level);
      const uint32_t negative = CoefficientCode(run, -level);
      if (code) {
        ++direct;
        EXPECT_EQ(VlcLength(positive), VlcLength(code) + 1);
        // An entry holds its code left-aligned in the upper 24 bits and its length in the low 8. A
        // positive sign bit is 0, so those 24 bits must equal the bare code's.
        EXPECT_EQ(positive >> 8, (code >> 8) & ~(0xFFFFFFu >> VlcLength(code)));
        // The sign is the last bit of the code: for (0,1), 11 plus sign has length 3, so it sits
        // at bit 29.
        EXPECT_EQ(negative, positive | (1u << (32 - VlcLength(positive))));
      } else {
        EXPECT_EQ(VlcLength(positive), 24) << run << "," << level;
        // The top six bits are the escape prefix 000001.
        EXPECT_EQ(positive >> 26, 1u);
      }
    }
  }
  // The total catches a lost table entry, which the loop alone would accept as an escape.
  EXPECT_EQ(direct, 111);
}

}  // namespace
