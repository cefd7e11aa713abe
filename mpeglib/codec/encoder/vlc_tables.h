// Code tables of the video encoder (ISO/IEC 13818-2 Annex B, equal to the
// ISO/IEC 11172-2 tables for the codes used here) in packed form: the code
// left-aligned from bit 31 and its length in the low 8 bits.
#pragma once

#include <cstdint>

constexpr uint32_t PackVlc(uint32_t code, int length) {
  return (code << (32 - length)) | static_cast<uint32_t>(length);
}
constexpr int VlcLength(uint32_t packed) { return static_cast<int>(packed & 0xFF); }

// Table B.1: macroblock_address_increment 1..33 (index 0 unused).
extern const uint32_t kAddressIncrementVlc[34];
constexpr uint32_t kMacroblockEscape = PackVlc(0x008, 11);
// Table B.9: coded_block_pattern 0..63.
extern const uint32_t kCodedBlockPatternVlc[64];
// Table B.10: motion_code magnitude 0..16, without the sign bit.
extern const uint32_t kMotionCodeVlc[17];
// Tables B.12 and B.13: dct_dc_size 0..11.
extern const uint32_t kDcSizeLumaVlc[12];
extern const uint32_t kDcSizeChromaVlc[12];

// Table B.14 (table zero): the largest level coded directly for each run
// (0 when the run has no code), and the code of (run, |level|) without its sign.
extern const uint8_t kMaxLevelOfRun[64];
// 0 when (run, level) has no table code.
uint32_t CoefficientVlc(int run, int absLevel);
constexpr uint32_t kEndOfBlock = PackVlc(0x2, 2);
constexpr uint32_t kEscapeCode = 0x01;  // 000001
constexpr int kEscapeCodeLength = 6;

// The coefficient code table: for run 0..63 and level -63..63 (not 0), the
// table code with its sign bit, or the 24-bit MPEG-2 escape.
// Built by InitVlcEncodeTables; 0 when it could not be built.
int InitVlcEncodeTables();
void FreeVlcEncodeTables();
// Packed code of (run, level) for |level| <= 63 (the tables must be built).
uint32_t CoefficientCode(int run, int level);
// The built table, entry (level + 63) x 64 + run; null before
// InitVlcEncodeTables.
const uint32_t* CoefficientCodeTable();
