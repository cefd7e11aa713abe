/*
 * Holds the variable-length code tables of the encoder and answers what code a (run, level) pair
 * has. The fixed tables are spelled as bit strings and packed from them. The Table B.14 list is
 * spread at compile time into a direct array, which CoefficientVlc reads without any set-up.
 * InitVlcEncodeTables goes further and builds a heap table of finished codes, with sign bits and
 * MPEG-2 escapes included, so that writing a coefficient becomes one lookup. Until it is built,
 * and after it is freed, CoefficientCode works the same codes out on each call.
 */
#include "mpeglib/codec/encoder/vlc_tables.h"

#include <cstdlib>
#include <cstring>

namespace {

// Builds a packed code from a string of '0' and '1' (spaces ignored).
constexpr uint32_t Bits(const char* s) {
  // The digits shift in from the right, then PackVlc moves them to the top. "0100" gives code 4
  // and length 4, packed as 0x40000004. A string needs at least one digit, since length 0 would
  // shift by 32, and at most 24, so that the code stays clear of the length byte.
  uint32_t code = 0;
  int length = 0;
  for (; *s; ++s) {
    if (*s == ' ') continue;
    code = (code << 1) | static_cast<uint32_t>(*s - '0');
    ++length;
  }
  return PackVlc(code, length);
}

// One row of the list below. The pair is a run of zeros and the magnitude of the level that ends
// it.
struct CoefficientEntry {
  uint8_t run;
  uint8_t level;
  uint32_t packed;  // without the sign bit
};

// Table B.14, table zero, every (run, level) except the first-coefficient form.
constexpr CoefficientEntry kTableB14[] = {
    {0, 1, Bits("11")},
    {1, 1, Bits("011")},
    {0, 2, Bits("0100")},
    {2, 1, Bits("0101")},
    {0, 3, Bits("00101")},
    {3, 1, Bits("00111")},
    {4, 1, Bits("00110")},
    {1, 2, Bits("000110")},
    {5, 1, Bits("000111")},
    {6, 1, Bits("000101")},
    {7, 1, Bits("000100")},
    {0, 4, Bits("0000110")},
    {2, 2, Bits("0000100")},
    {8, 1, Bits("0000111")},
    {9, 1, Bits("0000101")},
    {0, 5, Bits("0010 0110")},
    {0, 6, Bits("0010 0001")},
    {1, 3, Bits("0010 0101")},
    {3, 2, Bits("0010 0100")},
    {10, 1, Bits("0010 0111")},
    {11, 1, Bits("0010 0011")},
    {12, 1, Bits("0010 0010")},
    {13, 1, Bits("0010 0000")},
    {0, 7, Bits("0000 0010 10")},
    {1, 4, Bits("0000 0011 00")},
    {2, 3, Bits("0000 0010 11")},
    {4, 2, Bits("0000 0011 11")},
    {5, 2, Bits("0000 0010 01")},
    {14, 1, Bits("0000 0011 10")},
    {15, 1, Bits("0000 0011 01")},
    {16, 1, Bits("0000 0010 00")},
    {0, 8, Bits("0000 0001 1101")},
    {0, 9, Bits("0000 0001 1000")},
    {0, 10, Bits("0000 0001 0011")},
    {0, 11, Bits("0000 0001 0000")},
    {1, 5, Bits("0000 0001 1011")},
    {2, 4, Bits("0000 0001 0100")},
    {3, 3, Bits("0000 0001 1100")},
    {4, 3, Bits("0000 0001 0010")},
    {6, 2, Bits("0000 0001 1110")},
    {7, 2, Bits("0000 0001 0101")},
    {8, 2, Bits("0000 0001 0001")},
    {17, 1, Bits("0000 0001 1111")},
    {18, 1, Bits("0000 0001 1010")},
    {19, 1, Bits("0000 0001 1001")},
    {20, 1, Bits("0000 0001 0111")},
    {21, 1, Bits("0000 0001 0110")},
    {0, 12, Bits("0000 0000 1101 0")},
    {0, 13, Bits("0000 0000 1100 1")},
    {0, 14, Bits("0000 0000 1100 0")},
    {0, 15, Bits("0000 0000 1011 1")},
    {1, 6, Bits("0000 0000 1011 0")},
    {1, 7, Bits("0000 0000 1010 1")},
    {2, 5, Bits("0000 0000 1010 0")},
    {3, 4, Bits("0000 0000 1001 1")},
    {5, 3, Bits("0000 0000 1001 0")},
    {9, 2, Bits("0000 0000 1000 1")},
    {10, 2, Bits("0000 0000 1000 0")},
    {22, 1, Bits("0000 0000 1111 1")},
    {23, 1, Bits("0000 0000 1111 0")},
    {24, 1, Bits("0000 0000 1110 1")},
    {25, 1, Bits("0000 0000 1110 0")},
    {26, 1, Bits("0000 0000 1101 1")},
    {0, 16, Bits("0000 0000 0111 11")},
    {0, 17, Bits("0000 0000 0111 10")},
    {0, 18, Bits("0000 0000 0111 01")},
    {0, 19, Bits("0000 0000 0111 00")},
    {0, 20, Bits("0000 0000 0110 11")},
    {0, 21, Bits("0000 0000 0110 10")},
    {0, 22, Bits("0000 0000 0110 01")},
    {0, 23, Bits("0000 0000 0110 00")},
    {0, 24, Bits("0000 0000 0101 11")},
    {0, 25, Bits("0000 0000 0101 10")},
    {0, 26, Bits("0000 0000 0101 01")},
    {0, 27, Bits("0000 0000 0101 00")},
    {0, 28, Bits("0000 0000 0100 11")},
    {0, 29, Bits("0000 0000 0100 10")},
    {0, 30, Bits("0000 0000 0100 01")},
    {0, 31, Bits("0000 0000 0100 00")},
    {0, 32, Bits("0000 0000 0011 000")},
    {0, 33, Bits("0000 0000 0010 111")},
    {0, 34, Bits("0000 0000 0010 110")},
    {0, 35, Bits("0000 0000 0010 101")},
    {0, 36, Bits("0000 0000 0010 100")},
    {0, 37, Bits("0000 0000 0010 011")},
    {0, 38, Bits("0000 0000 0010 010")},
    {0, 39, Bits("0000 0000 0010 001")},
    {0, 40, Bits("0000 0000 0010 000")},
    {1, 8, Bits("0000 0000 0011 111")},
    {1, 9, Bits("0000 0000 0011 110")},
    {1, 10, Bits("0000 0000 0011 101")},
    {1, 11, Bits("0000 0000 0011 100")},
    {1, 12, Bits("0000 0000 0011 011")},
    {1, 13, Bits("0000 0000 0011 010")},
    {1, 14, Bits("0000 0000 0011 001")},
    {1, 15, Bits("0000 0000 0001 0011")},
    {1, 16, Bits("0000 0000 0001 0010")},
    {1, 17, Bits("0000 0000 0001 0001")},
    {1, 18, Bits("0000 0000 0001 0000")},
    {6, 3, Bits("0000 0000 0001 0100")},
    {11, 2, Bits("0000 0000 0001 1010")},
    {12, 2, Bits("0000 0000 0001 1001")},
    {13, 2, Bits("0000 0000 0001 1000")},
    {14, 2, Bits("0000 0000 0001 0111")},
    {15, 2, Bits("0000 0000 0001 0110")},
    {16, 2, Bits("0000 0000 0001 0101")},
    {27, 1, Bits("0000 0000 0001 1111")},
    {28, 1, Bits("0000 0000 0001 1110")},
    {29, 1, Bits("0000 0000 0001 1101")},
    {30, 1, Bits("0000 0000 0001 1100")},
    {31, 1, Bits("0000 0000 0001 1011")},
};

// (run, level) -> code without sign, level 1..40, run 0..31.
struct DirectTable {
  // Pairs that the list does not name stay 0. That can't be mistaken for a code, because a packed
  // code has a length of at least 1. Column 0 stays empty, as no level is 0.
  uint32_t code[32][41] = {};
  constexpr DirectTable() {
    for (const CoefficientEntry& e : kTableB14) code[e.run][e.level] = e.packed;
  }
};
// Being constexpr, it is complete before any code runs and needs no InitVlcEncodeTables.
constexpr DirectTable kDirect;

// Null means not built. Owned here: made by InitVlcEncodeTables and released by
// FreeVlcEncodeTables.
uint32_t* g_coefficientCodes = nullptr;  // [(level + 63) * 64 + run]

}  // namespace

// The index is the increment itself. Entry 0 has length 0 and stands for no code. Increments above
// 33 are split by the writer: 34 becomes one macroblock escape followed by entry 1.
const uint32_t kAddressIncrementVlc[34] = {
    0,
    Bits("1"),
    Bits("011"),
    Bits("010"),
    Bits("0011"),
    Bits("0010"),
    Bits("0001 1"),
    Bits("0001 0"),
    Bits("0000 111"),
    Bits("0000 110"),
    Bits("0000 1011"),
    Bits("0000 1010"),
    Bits("0000 1001"),
    Bits("0000 1000"),
    Bits("0000 0111"),
    Bits("0000 0110"),
    Bits("0000 0101 11"),
    Bits("0000 0101 10"),
    Bits("0000 0101 01"),
    Bits("0000 0101 00"),
    Bits("0000 0100 11"),
    Bits("0000 0100 10"),
    Bits("0000 0100 011"),
    Bits("0000 0100 010"),
    Bits("0000 0100 001"),
    Bits("0000 0100 000"),
    Bits("0000 0011 111"),
    Bits("0000 0011 110"),
    Bits("0000 0011 101"),
    Bits("0000 0011 100"),
    Bits("0000 0011 011"),
    Bits("0000 0011 010"),
    Bits("0000 0011 001"),
    Bits("0000 0011 000"),
};

// The index is the pattern with block 0 in bit 5 (value 32) and block 5 in bit 0. Pattern 60 is
// binary 111100, the four luminance blocks without chrominance, and has the shortest code, 3 bits.
const uint32_t kCodedBlockPatternVlc[64] = {
    Bits("0000 0000 1"),  // 0 (MPEG-2 only)
    Bits("0101 1"),       // 1
    Bits("0100 1"),       // 2
    Bits("0011 01"),      // 3
    Bits("1101"),         // 4
    Bits("0010 111"),     // 5
    Bits("0010 011"),     // 6
    Bits("0001 1111"),    // 7
    Bits("1100"),         // 8
    Bits("0010 110"),     // 9
    Bits("0010 010"),     // 10
    Bits("0001 1110"),    // 11
    Bits("1001 1"),       // 12
    Bits("0001 1011"),    // 13
    Bits("0001 0111"),    // 14
    Bits("0001 0011"),    // 15
    Bits("1011"),         // 16
    Bits("0010 101"),     // 17
    Bits("0010 001"),     // 18
    Bits("0001 1101"),    // 19
    Bits("1000 1"),       // 20
    Bits("0001 1001"),    // 21
    Bits("0001 0101"),    // 22
    Bits("0001 0001"),    // 23
    Bits("0011 11"),      // 24
    Bits("0000 1111"),    // 25
    Bits("0000 1101"),    // 26
    Bits("0000 0001 1"),  // 27
    Bits("0111 1"),       // 28
    Bits("0000 1011"),    // 29
    Bits("0000 0111"),    // 30
    Bits("0000 0011 1"),  // 31
    Bits("1010"),         // 32
    Bits("0010 100"),     // 33
    Bits("0010 000"),     // 34
    Bits("0001 1100"),    // 35
    Bits("0011 10"),      // 36
    Bits("0000 1110"),    // 37
    Bits("0000 1100"),    // 38
    Bits("0000 0001 0"),  // 39
    Bits("1000 0"),       // 40
    Bits("0001 1000"),    // 41
    Bits("0001 0100"),    // 42
    Bits("0001 0000"),    // 43
    Bits("0111 0"),       // 44
    Bits("0000 1010"),    // 45
    Bits("0000 0110"),    // 46
    Bits("0000 0011 0"),  // 47
    Bits("1001 0"),       // 48
    Bits("0001 1010"),    // 49
    Bits("0001 0110"),    // 50
    Bits("0001 0010"),    // 51
    Bits("0110 1"),       // 52
    Bits("0000 1001"),    // 53
    Bits("0000 0101"),    // 54
    Bits("0000 0010 1"),  // 55
    Bits("0110 0"),       // 56
    Bits("0000 1000"),    // 57
    Bits("0000 0100"),    // 58
    Bits("0000 0010 0"),  // 59
    Bits("111"),          // 60
    Bits("0101 0"),       // 61
    Bits("0100 0"),       // 62
    Bits("0011 00"),      // 63
};

// A sign bit follows the code for every magnitude except 0. Motion code -1 is thus "01" and then
// 1, while 0 is the single bit "1".
const uint32_t kMotionCodeVlc[17] = {
    Bits("1"),
    Bits("01"),
    Bits("001"),
    Bits("0001"),
    Bits("0000 11"),
    Bits("0000 101"),
    Bits("0000 100"),
    Bits("0000 011"),
    Bits("0000 0101 1"),
    Bits("0000 0101 0"),
    Bits("0000 0100 1"),
    Bits("0000 0100 01"),
    Bits("0000 0100 00"),
    Bits("0000 0011 11"),
    Bits("0000 0011 10"),
    Bits("0000 0011 01"),
    Bits("0000 0011 00"),
};

// The index is the number of differential bits that follow the code. A size of 0 means an
// unchanged DC: "100" and nothing behind it.
const uint32_t kDcSizeLumaVlc[12] = {
    Bits("100"),      Bits("00"),        Bits("01"),          Bits("101"),
    Bits("110"),      Bits("1110"),      Bits("1111 0"),      Bits("1111 10"),
    Bits("1111 110"), Bits("1111 1110"), Bits("1111 1111 0"), Bits("1111 1111 1"),
};

// Small sizes are cheaper here than for luminance at size 0, 2 bits against 3, and large ones
// dearer: size 11 takes 10 bits against 9.
const uint32_t kDcSizeChromaVlc[12] = {
    Bits("00"),        Bits("01"),          Bits("10"),           Bits("110"),
    Bits("1110"),      Bits("1111 0"),      Bits("1111 10"),      Bits("1111 110"),
    Bits("1111 1110"), Bits("1111 1111 0"), Bits("1111 1111 10"), Bits("1111 1111 11"),
};

// Just the runs 0 to 31 are listed; the rest of the array is zero, so runs 32 to 63 have no direct
// code. The values must agree with kTableB14, because CoefficientVlc trusts them as its bound, and
// 40 is also the last column of DirectTable.
const uint8_t kMaxLevelOfRun[64] = {40, 18, 5, 4, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2,
                                    2,  1,  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

uint32_t CoefficientVlc(int run, int absLevel) {
  // The run is checked before it is used as an index. Run 7 with level 2 passes, while run 7 with
  // level 3 is above the limit of 2 and returns 0, which sends the caller to an escape.
  if (run < 0 || run > 31 || absLevel < 1 || absLevel > kMaxLevelOfRun[run]) return 0;
  return kDirect.code[run][absLevel];
}

namespace {

// Gives the finished code of a signed level: the table code with its sign, or the MPEG-2 escape
// when the pair has none.
uint32_t BuildCoefficientCode(int run, int level) {
  const int absLevel = level < 0 ? -level : level;
  const uint32_t direct = CoefficientVlc(run, absLevel);
  if (direct != 0) {
    // Append the sign bit behind the code.
    const int length = VlcLength(direct);
    // The right shift drops the length byte and right-aligns the code, leaving room for the sign
    // below it. Run 0, level -2 has "0100", which becomes 01001 with length 5.
    const uint32_t code = (direct >> (32 - length)) << 1 | (level < 0 ? 1u : 0u);
    return PackVlc(code, length + 1);
  }
  // Six bits of escape, six of run and twelve of level in two's complement. Run 2, level -6 is
  // past the limit of 5 for that run and gives 0x042FFA. The longest signed table code has 17
  // bits, so a length of 24 marks an escape without doubt.
  const uint32_t escape = (kEscapeCode << 18) | (static_cast<uint32_t>(run) << 12) |
                          (static_cast<uint32_t>(level) & 0xFFF);
  return PackVlc(escape, 24);
}

}  // namespace

int InitVlcEncodeTables() {
  // A repeated call keeps the existing table and does not count users, so a single
  // FreeVlcEncodeTables ends it for all of them. The counting is done by the encoder's start-up
  // code.
  if (g_coefficientCodes) return 1;
  // 127 levels from -63 to 63, by 64 runs.
  auto* codes = static_cast<uint32_t*>(malloc(sizeof(uint32_t) * 127 * 64));
  if (!codes) return 0;
  for (int level = -63; level <= 63; ++level) {
    for (int run = 0; run < 64; ++run) {
      // Level -63 with run 0 lands at index 0 and level 63 with run 63 at 8127, the last entry.
      // The row for level 0 is filled with 0, because a zero coefficient is never coded as a pair.
      codes[(level + 63) * 64 + run] = level == 0 ? 0 : BuildCoefficientCode(run, level);
    }
  }
  // Stored after the loop, so that a non-null pointer stands for a filled table.
  g_coefficientCodes = codes;
  return 1;
}

void FreeVlcEncodeTables() {
  free(g_coefficientCodes);
  // Resetting the pointer lets a later InitVlcEncodeTables build anew and makes a second free
  // harmless. Pointers handed out by CoefficientCodeTable are dead from here on.
  g_coefficientCodes = nullptr;
}

const uint32_t* CoefficientCodeTable() { return g_coefficientCodes; }

uint32_t CoefficientCode(int run, int level) {
  // Without the table the same value is computed for any nonzero level. With it nothing is
  // range-checked, so level must lie in -63..63 and run in 0..63.
  if (!g_coefficientCodes) return BuildCoefficientCode(run, level);
  return g_coefficientCodes[(level + 63) * 64 + run];
}
