// Variable-length codes of the macroblock and block layers of ISO/IEC 13818-2
// Annex B (MPEG-1 uses the same codes where it has them), as lookup tables
// built once from the standard's code lists, and the routines that read them.
#pragma once

#include <cstdint>

#include "mpeglib/codec/decoder/video_bit_reader.h"

// macroblock_address_increment results beyond 1..33.
constexpr int kAddressEscape = 34;    // macroblock_escape: add 33
constexpr int kAddressStuffing = 35;  // MPEG-1 macroblock_stuffing
constexpr int kInvalidCode = -1;

// Table B.1: 1..33, kAddressEscape, kAddressStuffing or kInvalidCode.
int DecodeMacroblockAddressIncrement(CVideoBitReader& r);

// macroblock_type flags (Tables B.2 to B.4).
enum MacroblockTypeFlag : uint8_t {
  kTypeQuant = 1,
  kTypeForward = 2,
  kTypeBackward = 4,
  kTypePattern = 8,
  kTypeIntra = 16,
};
// The flags for picture_coding_type 1, 2 or 3, or kInvalidCode.
int DecodeMacroblockType(CVideoBitReader& r, uint32_t pictureCodingType);

// Table B.9: 0..63 (the 9-bit code 0000 0000 1 gives 0), kInvalidCode.
int DecodeCodedBlockPattern(CVideoBitReader& r);
// Table B.10: -16..16 (sign included).
int DecodeMotionCode(CVideoBitReader& r);
// Table B.11: -1, 0, +1.
int DecodeDmVector(CVideoBitReader& r);
// dct_dc_size (Tables B.12, B.13) and dc_dct_differential from the 32 bits at
// their start: the differential and the bits it takes (0 and 0 for an invalid
// size code). A pure function, so that a caller's bit window can stay in
// registers.
struct DcDifferential {
  int value;
  int length;
};
DcDifferential DecodeDcDifferential(uint32_t bits, bool luma);

// One entry of a DCT coefficient table, the sign bit after the code included:
// one word with the length in its low bits (a shift by the word moves past
// the code), the sign and the run above, and on top 2 * |level| + 1, the
// factor of non-intra inverse quantisation (intra takes |level|, one bit less).
struct CoefficientCode {
  uint32_t word;
  static constexpr CoefficientCode Of(int level, uint8_t run, uint8_t length) {
    const uint32_t magnitude = uint32_t(level < 0 ? -level : level);
    return {uint32_t(length) | uint32_t(level < 0) << 7 | uint32_t(run) << 8 |
            (2 * magnitude + 1) << 16};
  }
  // Code length with its sign bit (none for end of block and escape); 0 = invalid.
  int Length() const { return int(word & 63); }
  int Run() const { return int((word >> 8) & 255); }  // or kRunEndOfBlock, kRunEscape, kRunInvalid
  int32_t SignMask() const { return int32_t(word << 24) >> 31; }  // 0 or -1
  int32_t Magnitude() const { return int32_t(word >> 17); }
  int32_t OddMagnitude() const { return int32_t(word >> 16); }  // 2 * |level| + 1
  int Level() const { return (Magnitude() ^ SignMask()) - SignMask(); }
};
constexpr uint8_t kRunEndOfBlock = 64;
constexpr uint8_t kRunEscape = 65;
constexpr uint8_t kRunInvalid = 66;  // a code the table does not have (length 0)
constexpr uint8_t kRunLong = 67;     // shortCodes only: the code is in longCodes

// A DCT coefficient table: codes whose first 7 bits are not all zero are found
// by their first 11 bits (up to 10 code bits and the sign), the others (up to
// 16 bits) by the 10 bits after those 7 zeros. Runs of 64 and above (end of
// block, escape, invalid, long) step past the block's last coefficient, so a
// decoding loop needs one test for all of them.
struct CoefficientTable {
  CoefficientCode shortCodes[1 << 11];
  CoefficientCode longCodes[1 << 10];
  int maxLevel;  // the largest level magnitude of both (escapes aside)
};
// Tables B.14 (table 0) and B.15 (table 1).
extern const CoefficientTable kCoefficientTables[2];
inline const CoefficientTable& CoefficientTables(int table) {
  return kCoefficientTables[table & 1];
}
