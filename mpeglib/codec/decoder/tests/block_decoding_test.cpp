// Inverse quantisation of single coefficients against the standards'
// formulas: escape-coded and table-coded levels, intra and non-intra, MPEG-1
// (oddification) and MPEG-2, both signs, saturation at -2048 and 2047, and
// values that round to 0.
#include "mpeglib/codec/decoder/block_decoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// MSB-first bytes of a string of '0' and '1' (other characters skipped),
// zero-padded to whole bytes.
std::vector<uint8_t> Bits(const std::string& code) {
  std::vector<uint8_t> out;
  int n = 0;
  for (char c : code) {
    if (c != '0' && c != '1') continue;
    if (n % 8 == 0) out.push_back(0);
    if (c == '1') out.back() |= uint8_t(0x80 >> (n % 8));
    ++n;
  }
  return out;
}

std::string Binary(int value, int bits) {
  std::string s;
  for (int i = bits - 1; i >= 0; --i) s += ((value >> i) & 1) ? '1' : '0';
  return s;
}

// Escape with run 0: a 12-bit level (MPEG-2) or the 8/16-bit form (MPEG-1).
std::string Escape(bool mpeg1, int level) {
  std::string s = "000001" + Binary(0, 6);
  if (!mpeg1) return s + Binary(level, 12);
  if (level >= -127 && level <= 127) return s + Binary(level, 8);
  return s + (level > 0 ? "00000000" : "10000000") + Binary(level, 8);
}

// The reconstruction the standards give: (2 * level + k) * W * scale / 32
// (MPEG-2, scale = 2 * code) or / 16 (MPEG-1, scale = code), k = 0 intra and
// sign(level) otherwise, toward zero; MPEG-1 moves even values one toward
// zero; saturated to -2048..2047.
int Reference(bool mpeg1, bool intra, int level, int weight, int code) {
  const int sign = (level > 0) - (level < 0);
  const int k = intra ? 0 : sign;
  int v = mpeg1 ? (2 * level + k) * weight * code / 16 : (2 * level + k) * weight * 2 * code / 32;
  if (mpeg1 && (v & 1) == 0) v -= (v > 0) - (v < 0);
  return std::clamp(v, -2048, 2047);
}

// A decoder whose matrices are 16 but for `weight` at raster 0 (non-intra)
// or 1 (intra).
BlockDecoder WeightedDecoder(bool mpeg1, bool intra, int weight, int intraVlc = 0) {
  VideoFormatRecord format{};
  PictureCodingRecord picture{};
  picture.intraDcPrecision = 8;
  picture.intraVlcFormat = uint8_t(intraVlc);
  uint8_t matrix[64];
  std::fill(std::begin(matrix), std::end(matrix), uint8_t(16));
  matrix[intra ? 1 : 0] = uint8_t(weight);
  if (mpeg1) {
    format.loadIntraQuantiserMatrix = format.loadNonIntraQuantiserMatrix = 1;
    std::copy(std::begin(matrix), std::end(matrix), format.intraQuantiserMatrix);
    std::copy(std::begin(matrix), std::end(matrix), format.nonIntraQuantiserMatrix);
  } else {
    format.matrices.loadIntra = format.matrices.loadNonIntra = 1;
    std::copy(std::begin(matrix), std::end(matrix), format.matrices.intra);
    std::copy(std::begin(matrix), std::end(matrix), format.matrices.nonIntra);
  }
  return BlockDecoder(picture, format, mpeg1);
}

// One coefficient (after a DC of size 0 when intra) and end of block (of
// table `eob`); the coefficient the decoder gives, or -9999 when the block
// is not as coded.
int DecodeOne(BlockDecoder& decoder, bool intra, const std::string& code, int eob = 0) {
  const std::vector<uint8_t> bytes = Bits((intra ? "100" : "") + code + (eob == 0 ? "10" : "0110"));
  CVideoBitReader reader(uint32_t(bytes.size()) + 10);
  if (!reader.LoadBytes(bytes.data(), uint32_t(bytes.size()))) return -9999;
  int16_t f[64];
  const int last = intra ? decoder.DecodeIntraCoefficients(reader, 0, f)
                         : decoder.DecodeNonIntraCoefficients(reader, f);
  return last == (intra ? 1 : 0) ? f[intra ? 1 : 0] : -9999;
}

// Run-0 codes of both tables up to their largest levels, with weights and
// quantisers on both sides of saturation (the decoder leaves out the
// saturation of table-coded levels where no table level can reach it).
TEST(Dequantisation, TableLevelsFollowTheStandardsFormulas) {
  struct Code {
    int table;
    const char* bits;  // without the sign bit
    int level;
  };
  const Code codes[] = {{0, "0100", 2},
                        {0, "0010 1", 3},
                        {0, "0000 110", 4},
                        {0, "0000 0010 10", 7},
                        {1, "110", 2},
                        {1, "1110 1", 5},
                        {1, "1111 1110", 14},
                        {1, "1111 1111", 15},
                        {0, "0000 0000 0111 11", 16},
                        {0, "0000 0000 0010 000", 40},
                        {1, "0000 0000 0010 000", 40}};
  const int weights[] = {1, 16, 40, 255};
  const int quantisers[] = {1, 2, 8, 31};
  for (bool mpeg1 : {false, true}) {
    for (bool intra : {false, true}) {
      for (int weight : weights) {
        for (int table : {0, 1}) {
          if (table == 1 && (mpeg1 || !intra)) continue;  // the second table codes MPEG-2 intra
          BlockDecoder decoder = WeightedDecoder(mpeg1, intra, weight, table);
          for (int quantiser : quantisers) {
            decoder.SetQuantiser(quantiser);
            for (const Code& c : codes) {
              if (c.table != table) continue;
              for (int sign : {1, -1}) {
                const std::string what =
                    std::string(mpeg1 ? "MPEG-1" : "MPEG-2") + (intra ? " intra" : " non-intra") +
                    " code " + c.bits + " sign " + std::to_string(sign) + " weight " +
                    std::to_string(weight) + " quantiser " + std::to_string(quantiser);
                EXPECT_EQ(
                    DecodeOne(decoder, intra, c.bits + std::string(sign > 0 ? "0" : "1"), table),
                    Reference(mpeg1, intra, sign * c.level, weight, quantiser))
                    << what;
              }
            }
          }
        }
      }
    }
  }
}

TEST(Dequantisation, EscapedLevelsFollowTheStandardsFormulas) {
  const int levels[] = {1, -1, 2, -2, 3, -8, 100, -101, 255, -255, 2047, -2047};
  const int weights[] = {1, 3, 16, 255};
  const int codes[] = {1, 2, 31};
  for (bool mpeg1 : {false, true}) {
    for (bool intra : {false, true}) {
      for (int weight : weights) {
        // Non-intra: the coefficient at scan 0 (raster 0); intra: at scan 1
        // (raster 1), after a DC of size 0.
        BlockDecoder decoder = WeightedDecoder(mpeg1, intra, weight);
        for (int code : codes) {
          decoder.SetQuantiser(code);
          for (int level : levels) {
            if (mpeg1 && (level > 255 || level < -255)) continue;
            const std::string what = std::string(mpeg1 ? "MPEG-1" : "MPEG-2") +
                                     (intra ? " intra" : " non-intra") + " level " +
                                     std::to_string(level) + " weight " + std::to_string(weight) +
                                     " code " + std::to_string(code);
            EXPECT_EQ(DecodeOne(decoder, intra, Escape(mpeg1, level)),
                      Reference(mpeg1, intra, level, weight, code))
                << what;
          }
        }
      }
    }
  }
}

}  // namespace
