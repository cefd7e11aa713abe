/*
 * Turns code lists written as bit strings into direct lookup tables at program start, then decodes
 * by indexing them with the next bits of the stream. A code shorter than the index fills every
 * slot that begins with it, so one lookup gives both the value and the number of bits to consume;
 * a slot without a code has length 0. The macroblock routines and the DC sizes use one small table
 * for each code list, while each coefficient list becomes a pair of tables, split by whether the
 * first 7 bits are zero, which other code reads through kCoefficientTables.
 */
#include "mpeglib/codec/decoder/vlc_tables.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

// A code written as '0'/'1' characters (spaces ignored) and its value.
struct Code {
  const char* bits;
  int value;
};

int CodeLength(const char* bits) {
  int n = 0;
  for (const char* p = bits; *p; ++p) n += (*p == '0' || *p == '1');
  return n;
}
// The code as a right-aligned number. Leading zeros vanish in it, so it means nothing without
// CodeLength: "0011 1" is 7 with length 5.
uint32_t CodeValue(const char* bits) {
  uint32_t v = 0;
  for (const char* p = bits; *p; ++p)
    if (*p == '0' || *p == '1') v = (v << 1) | uint32_t(*p - '0');
  return v;
}

// A lookup table indexed by the next `kBits` bits: {value, length}.
template <int kBits>
struct Table {
  int16_t value[1 << kBits];
  uint8_t length[1 << kBits];
  Table(std::initializer_list<Code> codes) {
    for (auto& v : value) v = int16_t(kInvalidCode);
    std::memset(length, 0, sizeof length);
    for (const Code& c : codes) {
      const int n = CodeLength(c.bits);
      // Needs n <= kBits. In kTypeB the code "010" has n = 3 and value 2, so first = 2 << 3 = 16
      // and slots 16 to 23 are filled: the 6-bit patterns that begin with 010. As no code is the
      // start of another, no slot is written for two codes.
      const uint32_t first = CodeValue(c.bits) << (kBits - n);
      for (uint32_t i = 0; i < (1u << (kBits - n)); ++i) {
        value[first + i] = int16_t(c.value);
        length[first + i] = uint8_t(n);
      }
    }
  }
  // The entry of the code at the top of a 32-bit window.
  static uint32_t IndexOf(uint32_t bits32) { return bits32 >> (32 - kBits); }
  template <class Reader>
  int Decode(Reader& r) const {
    const uint32_t i = r.Peek(kBits);
    // A missing code consumes nothing: the cursor stays in front of it, so a caller that retries
    // gets the same answer.
    if (length[i] == 0) return kInvalidCode;
    r.Skip(length[i]);
    return value[i];
  }
};

// The last two rows are not increments, and the caller has to read on after them: an escape
// followed by "011" stands for 33 + 2 = 35.
const Table<11> kAddressIncrement = {
    {"1", 1},
    {"011", 2},
    {"010", 3},
    {"0011", 4},
    {"0010", 5},
    {"0001 1", 6},
    {"0001 0", 7},
    {"0000 111", 8},
    {"0000 110", 9},
    {"0000 1011", 10},
    {"0000 1010", 11},
    {"0000 1001", 12},
    {"0000 1000", 13},
    {"0000 0111", 14},
    {"0000 0110", 15},
    {"0000 0101 11", 16},
    {"0000 0101 10", 17},
    {"0000 0101 01", 18},
    {"0000 0101 00", 19},
    {"0000 0100 11", 20},
    {"0000 0100 10", 21},
    {"0000 0100 011", 22},
    {"0000 0100 010", 23},
    {"0000 0100 001", 24},
    {"0000 0100 000", 25},
    {"0000 0011 111", 26},
    {"0000 0011 110", 27},
    {"0000 0011 101", 28},
    {"0000 0011 100", 29},
    {"0000 0011 011", 30},
    {"0000 0011 010", 31},
    {"0000 0011 001", 32},
    {"0000 0011 000", 33},
    {"0000 0001 000", kAddressEscape},
    {"0000 0001 111", kAddressStuffing},
};

// The flags are separate bits, so a row's value is their union: "1" in kTypeP gives F | C = 2 + 8
// = 10.
constexpr int Q = kTypeQuant, F = kTypeForward, B = kTypeBackward, C = kTypePattern, I = kTypeIntra;
const Table<6> kTypeI = {{"1", I}, {"01", Q | I}};
const Table<6> kTypeP = {{"1", F | C},          {"01", C},         {"001", F},        {"0001 1", I},
                         {"0001 0", Q | F | C}, {"0000 1", Q | C}, {"0000 01", Q | I}};
const Table<6> kTypeB = {{"10", F | B},
                         {"11", F | B | C},
                         {"010", B},
                         {"011", B | C},
                         {"0010", F},
                         {"0011", F | C},
                         {"0001 1", I},
                         {"0001 0", Q | F | B | C},
                         {"0000 11", Q | F | C},
                         {"0000 10", Q | B | C},
                         {"0000 01", Q | I}};

// One bit for each block of a 4:2:0 macroblock, the first block highest: 60 is 111100 in binary,
// the four luma blocks without chroma. Nine zero bits are the one index without a code.
const Table<9> kCodedBlockPattern = {
    {"111", 60},         {"1101", 4},         {"1100", 8},         {"1011", 16},
    {"1010", 32},        {"1001 1", 12},      {"1001 0", 48},      {"1000 1", 20},
    {"1000 0", 40},      {"0111 1", 28},      {"0111 0", 44},      {"0110 1", 52},
    {"0110 0", 56},      {"0101 1", 1},       {"0101 0", 61},      {"0100 1", 2},
    {"0100 0", 62},      {"0011 11", 24},     {"0011 10", 36},     {"0011 01", 3},
    {"0011 00", 63},     {"0010 111", 5},     {"0010 110", 9},     {"0010 101", 17},
    {"0010 100", 33},    {"0010 011", 6},     {"0010 010", 10},    {"0010 001", 18},
    {"0010 000", 34},    {"0001 1111", 7},    {"0001 1110", 11},   {"0001 1101", 19},
    {"0001 1100", 35},   {"0001 1011", 13},   {"0001 1010", 49},   {"0001 1001", 21},
    {"0001 1000", 41},   {"0001 0111", 14},   {"0001 0110", 50},   {"0001 0101", 22},
    {"0001 0100", 42},   {"0001 0011", 15},   {"0001 0010", 51},   {"0001 0001", 23},
    {"0001 0000", 43},   {"0000 1111", 25},   {"0000 1110", 37},   {"0000 1101", 26},
    {"0000 1100", 38},   {"0000 1011", 29},   {"0000 1010", 45},   {"0000 1001", 53},
    {"0000 1000", 57},   {"0000 0111", 30},   {"0000 0110", 46},   {"0000 0101", 54},
    {"0000 0100", 58},   {"0000 0011 1", 31}, {"0000 0011 0", 47}, {"0000 0010 1", 55},
    {"0000 0010 0", 59}, {"0000 0001 1", 27}, {"0000 0001 0", 39}, {"0000 0000 1", 0},
};

// Magnitudes; the sign bit follows every non-zero code.
const Table<10> kMotionCode = {
    {"1", 0},
    {"01", 1},
    {"001", 2},
    {"0001", 3},
    {"0000 11", 4},
    {"0000 101", 5},
    {"0000 100", 6},
    {"0000 011", 7},
    {"0000 0101 1", 8},
    {"0000 0101 0", 9},
    {"0000 0100 1", 10},
    {"0000 0100 01", 11},
    {"0000 0100 00", 12},
    {"0000 0011 11", 13},
    {"0000 0011 10", 14},
    {"0000 0011 01", 15},
    {"0000 0011 00", 16},
};

// The codes fill all 512 slots, so any 9 bits give a size.
const Table<9> kDcSizeLuma = {
    {"100", 0},      {"00", 1},        {"01", 2},           {"101", 3},
    {"110", 4},      {"1110", 5},      {"1111 0", 6},       {"1111 10", 7},
    {"1111 110", 8}, {"1111 1110", 9}, {"1111 1111 0", 10}, {"1111 1111 1", 11},
};
const Table<10> kDcSizeChroma = {
    {"00", 0},
    {"01", 1},
    {"10", 2},
    {"110", 3},
    {"1110", 4},
    {"1111 0", 5},
    {"1111 10", 6},
    {"1111 110", 7},
    {"1111 1110", 8},
    {"1111 1111 0", 9},
    {"1111 1111 10", 10},
    {"1111 1111 11", 11},
};

// DCT coefficient codes: {code, run, level}.
struct CoefficientEntry {
  const char* bits;
  // A run of 64 or more is a marker and its level is unused. Otherwise level is the magnitude
  // alone; the sign is added when the table is built.
  uint8_t run, level;
};

// Codes common to both tables from 10 bits on that start with 0000 0000.
#define TESBA_LONG_COEFFICIENT_CODES                                                               \
  {"0000 0000 1011 0", 1, 6}, {"0000 0000 1010 1", 1, 7}, {"0000 0000 1010 0", 2, 5},              \
      {"0000 0000 1001 1", 3, 4}, {"0000 0000 1001 0", 5, 3}, {"0000 0000 1000 1", 9, 2},          \
      {"0000 0000 1000 0", 10, 2}, {"0000 0000 1111 1", 22, 1}, {"0000 0000 1111 0", 23, 1},       \
      {"0000 0000 1110 1", 24, 1}, {"0000 0000 1110 0", 25, 1}, {"0000 0000 1101 1", 26, 1},       \
      {"0000 0000 0111 11", 0, 16}, {"0000 0000 0111 10", 0, 17}, {"0000 0000 0111 01", 0, 18},    \
      {"0000 0000 0111 00", 0, 19}, {"0000 0000 0110 11", 0, 20}, {"0000 0000 0110 10", 0, 21},    \
      {"0000 0000 0110 01", 0, 22}, {"0000 0000 0110 00", 0, 23}, {"0000 0000 0101 11", 0, 24},    \
      {"0000 0000 0101 10", 0, 25}, {"0000 0000 0101 01", 0, 26}, {"0000 0000 0101 00", 0, 27},    \
      {"0000 0000 0100 11", 0, 28}, {"0000 0000 0100 10", 0, 29}, {"0000 0000 0100 01", 0, 30},    \
      {"0000 0000 0100 00", 0, 31}, {"0000 0000 0011 000", 0, 32}, {"0000 0000 0010 111", 0, 33},  \
      {"0000 0000 0010 110", 0, 34}, {"0000 0000 0010 101", 0, 35}, {"0000 0000 0010 100", 0, 36}, \
      {"0000 0000 0010 011", 0, 37}, {"0000 0000 0010 010", 0, 38}, {"0000 0000 0010 001", 0, 39}, \
      {"0000 0000 0010 000", 0, 40}, {"0000 0000 0011 111", 1, 8}, {"0000 0000 0011 110", 1, 9},   \
      {"0000 0000 0011 101", 1, 10}, {"0000 0000 0011 100", 1, 11}, {"0000 0000 0011 011", 1, 12}, \
      {"0000 0000 0011 010", 1, 13}, {"0000 0000 0011 001", 1, 14},                                \
      {"0000 0000 0001 0011", 1, 15}, {"0000 0000 0001 0010", 1, 16},                              \
      {"0000 0000 0001 0001", 1, 17}, {"0000 0000 0001 0000", 1, 18},                              \
      {"0000 0000 0001 0100", 6, 3}, {"0000 0000 0001 1010", 11, 2},                               \
      {"0000 0000 0001 1001", 12, 2}, {"0000 0000 0001 1000", 13, 2},                              \
      {"0000 0000 0001 0111", 14, 2}, {"0000 0000 0001 0110", 15, 2},                              \
      {"0000 0000 0001 0101", 16, 2}, {"0000 0000 0001 1111", 27, 1},                              \
      {"0000 0000 0001 1110", 28, 1}, {"0000 0000 0001 1101", 29, 1},                              \
      {"0000 0000 0001 1100", 30, 1}, {"0000 0000 0001 1011", 31, 1}, {"0000 0001 1111", 17, 1},   \
      {"0000 0001 1010", 18, 1}, {"0000 0001 1001", 19, 1}, {"0000 0001 0111", 20, 1},             \
      {"0000 0001 0110", 21, 1}, {"0000 0001 1100", 3, 3}, {"0000 0001 0010", 4, 3},               \
      {"0000 0001 1110", 6, 2}, {"0000 0001 0101", 7, 2}, {                                        \
    "0000 0001 0001", 8, 2                                                                         \
  }

// Here "10" is end of block in every position. The standard codes run 0, level 1 as a 1 and a sign
// bit when it is the first coefficient of a non-intra block, so a caller has to handle that case
// before it looks here.
const CoefficientEntry kTableZero[] = {
    {"10", kRunEndOfBlock, 0},
    {"11", 0, 1},
    {"011", 1, 1},
    {"0100", 0, 2},
    {"0101", 2, 1},
    {"0010 1", 0, 3},
    {"0011 1", 3, 1},
    {"0011 0", 4, 1},
    {"0001 10", 1, 2},
    {"0001 11", 5, 1},
    {"0001 01", 6, 1},
    {"0001 00", 7, 1},
    {"0000 110", 0, 4},
    {"0000 100", 2, 2},
    {"0000 111", 8, 1},
    {"0000 101", 9, 1},
    {"0000 01", kRunEscape, 0},
    {"0010 0110", 0, 5},
    {"0010 0001", 0, 6},
    {"0010 0101", 1, 3},
    {"0010 0100", 3, 2},
    {"0010 0111", 10, 1},
    {"0010 0011", 11, 1},
    {"0010 0010", 12, 1},
    {"0010 0000", 13, 1},
    {"0000 0010 10", 0, 7},
    {"0000 0011 00", 1, 4},
    {"0000 0010 11", 2, 3},
    {"0000 0011 11", 4, 2},
    {"0000 0010 01", 5, 2},
    {"0000 0011 10", 14, 1},
    {"0000 0011 01", 15, 1},
    {"0000 0010 00", 16, 1},
    {"0000 0001 1101", 0, 8},
    {"0000 0001 1000", 0, 9},
    {"0000 0001 0011", 0, 10},
    {"0000 0001 0000", 0, 11},
    {"0000 0001 1011", 1, 5},
    {"0000 0001 0100", 2, 4},
    {"0000 0000 1101 0", 0, 12},
    {"0000 0000 1100 1", 0, 13},
    {"0000 0000 1100 0", 0, 14},
    {"0000 0000 1011 1", 0, 15},
    TESBA_LONG_COEFFICIENT_CODES,
};

// End of block is "0110" here and "10" is run 0, level 1, so a block read with the wrong table
// goes astray at its first short codes. The codes from the macro are the same in both.
const CoefficientEntry kTableOne[] = {
    {"0110", kRunEndOfBlock, 0},
    {"10", 0, 1},
    {"010", 1, 1},
    {"110", 0, 2},
    {"0010 1", 2, 1},
    {"0111", 0, 3},
    {"0011 1", 3, 1},
    {"0001 10", 4, 1},
    {"0011 0", 1, 2},
    {"0001 11", 5, 1},
    {"0000 110", 6, 1},
    {"0000 100", 7, 1},
    {"1110 0", 0, 4},
    {"0000 111", 2, 2},
    {"0000 101", 8, 1},
    {"1111 000", 9, 1},
    {"0000 01", kRunEscape, 0},
    {"1110 1", 0, 5},
    {"0001 01", 0, 6},
    {"1111 001", 1, 3},
    {"0010 0110", 3, 2},
    {"1111 010", 10, 1},
    {"0010 0001", 11, 1},
    {"0010 0101", 12, 1},
    {"0010 0100", 13, 1},
    {"0001 00", 0, 7},
    {"0010 0111", 1, 4},
    {"1111 1100", 2, 3},
    {"1111 1101", 4, 2},
    {"0000 0010 0", 5, 2},
    {"0000 0010 1", 14, 1},
    {"0000 0011 1", 15, 1},
    {"0000 0011 01", 16, 1},
    {"1111 011", 0, 8},
    {"1111 100", 0, 9},
    {"0010 0011", 0, 10},
    {"0010 0010", 0, 11},
    {"0010 0000", 1, 5},
    {"0000 0011 00", 2, 4},
    {"1111 1010", 0, 12},
    {"1111 1011", 0, 13},
    {"1111 1110", 0, 14},
    {"1111 1111", 0, 15},
    TESBA_LONG_COEFFICIENT_CODES,
};
#undef TESBA_LONG_COEFFICIENT_CODES

// Fills `count` entries from `first`.
void Fill(CoefficientCode* first, uint32_t count, CoefficientCode code) {
  for (uint32_t i = 0; i < count; ++i) first[i] = code;
}

// Starts with every slot invalid, marks the 16 short slots whose first 7 bits are zero as
// kRunLong, then enters each code in one of the two tables. The stored length counts the whole
// code, including the 7 zeros that the long index leaves out, so a caller skips once by it.
CoefficientTable BuildCoefficientTable(const CoefficientEntry* entries, size_t count) {
  CoefficientTable t;
  t.maxLevel = 0;
  for (auto& c : t.shortCodes) c = CoefficientCode::Of(0, kRunInvalid, 0);
  for (auto& c : t.longCodes) c = CoefficientCode::Of(0, kRunInvalid, 0);
  // First 7 bits zero: the long table's codes.
  for (uint32_t i = 0; i < 16; ++i) t.shortCodes[i] = CoefficientCode::Of(0, kRunLong, 0);
  for (size_t k = 0; k < count; ++k) {
    const CoefficientEntry& e = entries[k];
    const int n = CodeLength(e.bits);
    const uint32_t v = CodeValue(e.bits);
    // True when the first 7 bits are not all zero: "0000 0010 00" gives 8 and is short. The length
    // test must come first, since a longer code would make the shift count negative.
    const bool isShort = n <= 10 && (v << (10 - n)) >= 8;
    // The code's bits as they follow the 7 zeros of a long code, and how many.
    const int bits = isShort ? n : n - 7;
    const uint32_t value = isShort ? v : v & ((1u << bits) - 1);
    CoefficientCode* table = isShort ? t.shortCodes : t.longCodes;
    if (e.run < kRunEndOfBlock) t.maxLevel = std::max<int>(t.maxLevel, e.level);
    const int indexBits = isShort ? 11 : 10;
    if (e.run >= kRunEndOfBlock) {  // no sign bit
      // End of block "10" in table zero fills 2 << 9 = 1024 up to 1535, with length 2.
      Fill(table + (value << (indexBits - bits)), 1u << (indexBits - bits),
           CoefficientCode::Of(0, e.run, uint8_t(n)));
      continue;
    }
    for (uint32_t sign = 0; sign < 2; ++sign) {
      const CoefficientCode code =
          CoefficientCode::Of(sign ? -int(e.level) : int(e.level), e.run, uint8_t(n + 1));
      // The sign takes the index bit right after the code. For "0000 0001 1101" (level 8), value
      // is 29 with 5 bits, so +8 fills 16 long slots from 58 << 4 = 928 and -8 the 16 from 944,
      // each with length 13. A 16-bit code and its sign use up the index and fill one slot.
      Fill(table + (((value << 1) | sign) << (indexBits - bits - 1)), 1u << (indexBits - bits - 1),
           code);
    }
  }
  return t;
}

}  // namespace

// Built by code at start-up, so a static initialiser in another source file can't count on finding
// these tables filled.
const CoefficientTable kCoefficientTables[2] = {
    BuildCoefficientTable(kTableZero, sizeof kTableZero / sizeof kTableZero[0]),
    BuildCoefficientTable(kTableOne, sizeof kTableOne / sizeof kTableOne[0])};

int DecodeMacroblockAddressIncrement(CVideoBitReader& r) { return kAddressIncrement.Decode(r); }

int DecodeMacroblockType(CVideoBitReader& r, uint32_t pictureCodingType) {
  // Any other type, such as the D pictures (4) of MPEG-1, is refused without touching the reader.
  switch (pictureCodingType) {
    case 1:
      return kTypeI.Decode(r);
    case 2:
      return kTypeP.Decode(r);
    case 3:
      return kTypeB.Decode(r);
    default:
      return kInvalidCode;
  }
}

int DecodeCodedBlockPattern(CVideoBitReader& r) { return kCodedBlockPattern.Decode(r); }

int DecodeMotionCode(CVideoBitReader& r) {
  const int magnitude = kMotionCode.Decode(r);
  if (magnitude <= 0) return 0;  // 0, or a code the table lacks
  // The sign bit exists only after a non-zero magnitude: "0001" and then 1 gives -3 and takes 5
  // bits.
  return r.ReadBit() ? -magnitude : magnitude;
}

// "0" gives 0, "10" gives 1 and "11" gives -1, so one or two bits are consumed.
int DecodeDmVector(CVideoBitReader& r) {
  if (r.ReadBit() == 0) return 0;
  return r.ReadBit() ? -1 : 1;
}

DcDifferential DecodeDcDifferential(uint32_t bits, bool luma) {
  const uint32_t i = luma ? kDcSizeLuma.IndexOf(bits) : kDcSizeChroma.IndexOf(bits);
  const int n = luma ? kDcSizeLuma.length[i] : kDcSizeChroma.length[i];
  if (n == 0) return {0, 0};
  const int size = luma ? kDcSizeLuma.value[i] : kDcSizeChroma.value[i];
  // Returns before the shifts below, as a shift by 32 - 0 would be undefined.
  if (size == 0) return {0, n};
  const int v = int((bits << n) >> (32 - size));
  // A leading 1 means a positive value as it stands, a leading 0 a negative one. With size 3 (luma
  // "101"), the bits 110 give 6 and 010 gives 2 - 7 = -5, both with length 6. The longest case, 10
  // + 11 bits for chroma, fits the 32 given.
  return {(v >> (size - 1)) ? v : v - ((1 << size) - 1), n + size};
}
