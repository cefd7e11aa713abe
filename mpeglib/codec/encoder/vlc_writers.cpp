/*
 * Turns macroblock headers, motion vectors and run/level lists into bits in the process-wide bit
 * writer, and counts the bits the same data would take without writing any. Writers and counters
 * share the helpers that pick DC sizes, split vectors and choose macroblock types, so a change to
 * the syntax must be made on both sides. Intra blocks are coded against DC predictors that the
 * caller owns and that both sides update. Coefficients go through the built code table when there
 * is one, and otherwise through the direct table. The counters price an escape at its 24-bit
 * MPEG-2 length.
 */
#include "mpeglib/codec/encoder/vlc_writers.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "mpeglib/codec/encoder/bit_writer.h"
#include "mpeglib/codec/encoder/vlc_tables.h"

namespace {

constexpr int kMpeg2EscapeBits = 24;

// The number of bits in the magnitude: 0 gives 0, and both 5 and -5 give 3.
int DcSize(int differential) {
  return std::bit_width(static_cast<unsigned>(std::abs(differential)));
}

// The size must be at most 11, the last table index, so the differential has to stay within
// -2047..2047.
uint32_t DcSizeCode(int size, int luminance) {
  return luminance ? kDcSizeLumaVlc[size] : kDcSizeChromaVlc[size];
}

// Bits to append: the low `length` bits of value.
struct Bits {
  uint32_t value;
  int length;
};

// dct_dc_size and the differential's bits.
Bits DcBits(int differential, int luminance) {
  const int size = DcSize(differential);
  const uint32_t sizeCode = DcSizeCode(size, luminance);
  const int length = VlcLength(sizeCode);
  uint32_t bits = sizeCode >> (32 - length);
  if (size > 0) {
    // A negative differential is sent as itself plus 2^size - 1, whose top bit is 0 where a
    // positive one has 1; that bit tells the decoder the sign. For luminance, 5 gives size code
    // 101 and value 101, while -5 gives 101 and then -5 + 8 - 1 = 2, or 010.
    const uint32_t value = differential > 0 ? static_cast<uint32_t>(differential)
                                            : static_cast<uint32_t>(differential + (1 << size) - 1);
    bits = (bits << size) | value;
  }
  return {bits, length + size};
}

Bits EscapeMpeg2(int run, int level) {
  // Without the clamp, a level outside 12 bits would be cut by the mask to a different value,
  // perhaps of the other sign. Run 3, level -100 gives 0x043F9C.
  level = std::clamp(level, -kMaxLevelMpeg2, kMaxLevelMpeg2);
  return {(kEscapeCode << 18) | (static_cast<uint32_t>(run) << 12) |
              (static_cast<uint32_t>(level) & 0xFFF),
          kMpeg2EscapeBits};
}

// The escape, the run and an 8- or 16-bit level.
Bits EscapeMpeg1(int run, int level) {
  level = std::clamp(level, -kMaxLevelMpeg1, kMaxLevelMpeg1);
  // Escape and run take 12 bits, to which 8 or 16 bits of level are added, for 20 or 28 in total.
  const uint32_t head = (kEscapeCode << 6) | static_cast<uint32_t>(run);
  // The long form for negative levels is a byte 0x80 and then level + 256: -200 gives 0x80 0x38.
  // The sum has to stay within one byte, which rests on the clamp above.
  if (level <= -128) return {head << 16 | 0x8000u | static_cast<uint32_t>(level + 256), 28};
  // The long form for positive levels has a zero byte in front: 200 gives 0x00 0xC8. A decoder
  // knows the long form by a first byte of 0x00 or 0x80. The short form yields neither, as -128 is
  // handled above and zero levels are not coded.
  if (level >= 128) return {head << 16 | static_cast<uint32_t>(level), 28};
  return {head << 8 | (static_cast<uint32_t>(level) & 0xFF), 20};
}

// The table code of (run, level) with its sign, or 0 when it has none.
uint32_t SignedTableCode(int run, int level) {
  // Stands in for the built table when InitVlcEncodeTables has not run. Run 0, level -2 turns
  // "0100" into 01001.
  const uint32_t direct = CoefficientVlc(run, std::abs(level));
  if (direct == 0) return 0;
  const int length = VlcLength(direct);
  return PackVlc((direct >> (32 - length)) << 1 | (level < 0 ? 1u : 0u), length + 1);
}

// Codes of (run, level) from the built table: the table code with its sign,
// or 0 when the pair needs an escape.
class CoefficientCodes {
 public:
  // Takes the table pointer once, so an object must not be kept across FreeVlcEncodeTables.
  CoefficientCodes() : m_table(CoefficientCodeTable()) {}
  uint32_t Of(int run, int level) const {
    // One unsigned comparison covers both ends: -64 wraps to a huge number and 64 gives 127. Such
    // levels need an escape anyway, since no table level is above 40. The run is not checked and
    // must be 0..63.
    if (static_cast<unsigned>(level + 63) > 126u) return 0;
    if (!m_table) return SignedTableCode(run, level);
    const uint32_t code = m_table[(level + 63) * 64 + run];
    // The table holds escapes in MPEG-2 form, which MPEG-1 can't use, so they are reported as 0
    // and built by PutEscape for the right standard. Length 24 identifies them, as signed table
    // codes end at 17 bits.
    return VlcLength(code) == kMpeg2EscapeBits ? 0 : code;
  }

 private:
  const uint32_t* m_table;
};

// Kept out of line so that the inlined PutCoefficient adds little to the block loops.
[[gnu::noinline]] void PutEscape(EncoderBitWriter::Sink& sink, const BlockRunLevelList::Pair& pair,
                                 bool mpeg2) {
  const Bits e = mpeg2 ? EscapeMpeg2(pair.run, pair.level) : EscapeMpeg1(pair.run, pair.level);
  sink.Put(e.value, e.length);
}

// Inlined into the block loops, which keep the sink in registers.
[[gnu::always_inline]] inline void PutCoefficient(EncoderBitWriter::Sink& sink,
                                                  const CoefficientCodes& codes,
                                                  const BlockRunLevelList::Pair& pair, bool mpeg2) {
  const uint32_t code = codes.Of(pair.run, pair.level);
  if (code) {
    sink.PutVlc(code);
  } else {
    PutEscape(sink, pair, mpeg2);
  }
}

void WriteIntraBlocks(const BlockRunLevelList lists[6], int32_t dc[3], bool mpeg2) {
  EncoderBitWriter::Sink sink(ProcessBitWriter());
  const CoefficientCodes codes;
  for (int b = 0; b < 6; ++b) {
    // Blocks 0 to 3 are luminance and share predictor 0; blocks 4 and 5 use predictors 1 and 2.
    const int component = b < 4 ? 0 : b - 3;
    const BlockRunLevelList& list = lists[b];
    // Pair 0 of an intra list is the DC level, read whatever the count says, so it must be filled
    // in even for a flat block. Its run is ignored.
    const int level = list.pairs[0].level;
    const Bits d = DcBits(level - dc[component], component == 0);
    sink.Put(d.value, d.length);
    // The next block of the component is coded against this one. With predictor 96 and luminance
    // levels 100 and 104, both differentials are 4.
    dc[component] = level;
    for (int i = 1; i < list.count; ++i) PutCoefficient(sink, codes, list.pairs[i], mpeg2);
    sink.PutVlc(kEndOfBlock);
  }
}

// First coefficient of a non-intra block: +-1 is 1s, other levels as usual.
[[gnu::always_inline]] inline void PutFirstCoefficient(EncoderBitWriter::Sink& sink,
                                                       const CoefficientCodes& codes, int level,
                                                       bool mpeg2) {
  // At the start of a non-intra block, run 0 with level 1 or -1 shrinks from "11" plus sign to "1"
  // plus sign: 10 for +1 and 11 for -1. Elsewhere 10 is end_of_block, so a block marked as coded
  // must hold at least one pair, or its end code would be read as a coefficient.
  if (level == 1 || level == -1) {
    sink.Put(level < 0 ? 3u : 2u, 2);
  } else {
    PutCoefficient(sink, codes, {0, level}, mpeg2);
  }
}

void WriteCodedBlocks(const BlockRunLevelList lists[6], int cbp, bool mpeg2) {
  EncoderBitWriter::Sink sink(ProcessBitWriter());
  const CoefficientCodes codes;
  for (int b = 0; b < 6; ++b) {
    // Block 0 is bit 5 of the pattern: 33 selects blocks 0 and 5.
    if (!(cbp & (32 >> b))) continue;
    const BlockRunLevelList& list = lists[b];
    int i = 0;
    // The short form belongs to run 0 alone. A list that starts with a longer run is written
    // wholly with the ordinary codes.
    if (list.count > 0 && list.pairs[0].run == 0) {
      PutFirstCoefficient(sink, codes, list.pairs[0].level, mpeg2);
      i = 1;
    }
    for (; i < list.count; ++i) PutCoefficient(sink, codes, list.pairs[i], mpeg2);
    sink.PutVlc(kEndOfBlock);
  }
}

// Wraps d into the range of the f_code and splits it into code and residual.
struct MotionCode {
  int code;
  int residual;
  int rSize;
};

MotionCode SplitMotion(int d, int fCode) {
  if (fCode < 1) fCode = 1;
  const int rSize = fCode - 1;
  const int f = 1 << rSize;
  const int high = 16 * f;
  // Brings d into -high..high by whole turns of 2 * high, which keeps the motion code within the
  // 17 entries of its table. With fCode 2, high is 32: 40 becomes (72 % 64) - 32 = -24, and -40
  // becomes 24.
  if (d < -high) d = high - ((high - d) % (2 * high));
  if (d > high) d = ((d + high) % (2 * high)) - high;
  MotionCode m{0, 0, rSize};
  if (d > 0) {
    // Division rounded away from zero. With f = 2, both 5 and 6 give code 3, told apart by
    // residuals 0 and 1; -5 gives code -3 with residual 0.
    m.code = (d + f - 1) / f;
  } else {
    m.code = (d - f + 1) / f;
  }
  m.residual = (std::abs(d) - 1) % f;
  // For d = 0 the line above yields -1 when f is above 1.
  if (d == 0) m.residual = 0;
  return m;
}

int MacroblockTypeP(const MacroblockState& s, uint32_t* code) {
  static const uint32_t kIntra = PackVlc(0x03, 5), kIntraQuant = PackVlc(0x01, 6);
  static const uint32_t kForwardOnly = PackVlc(0x1, 3), kForwardPattern = PackVlc(0x1, 1),
                        kPatternOnly = PackVlc(0x1, 2), kForwardPatternQuant = PackVlc(0x2, 5),
                        kPatternQuant = PackVlc(0x1, 5);
  // Returns the code's length, which the counters use directly. A non-intra macroblock with a new
  // quantiser must also have a pattern, since the codes for it announce one and the flag is not
  // tested here. One without a pattern must have a forward vector, because its code promises one.
  if (s.macroblockIntra) {
    *code = s.macroblockQuant ? kIntraQuant : kIntra;
  } else if (s.macroblockQuant) {
    *code = s.motionForward ? kForwardPatternQuant : kPatternQuant;
  } else if (!s.macroblockPattern) {
    *code = kForwardOnly;
  } else {
    *code = s.motionForward ? kForwardPattern : kPatternOnly;
  }
  return VlcLength(*code);
}

int MacroblockTypeB(const MacroblockState& s, uint32_t* code) {
  static const uint32_t kIntra = PackVlc(0x03, 5), kIntraQuant = PackVlc(0x01, 6);
  if (s.macroblockIntra) {
    *code = s.macroblockQuant ? kIntraQuant : kIntra;
    return VlcLength(*code);
  }
  // At least one direction must be set: with neither, the choice falls through to the backward
  // codes.
  const bool f = s.motionForward, b = s.motionBackward;
  if (s.macroblockQuant) {
    if (f && b) {
      *code = PackVlc(0x2, 5);
    } else if (f) {
      *code = PackVlc(0x3, 6);
    } else {
      *code = PackVlc(0x2, 6);
    }
  } else {
    // The lowest bit of these codes says whether a pattern follows. Forward prediction is 0011
    // with one and 0010 without, backward 011 and 010, both directions 11 and 10.
    const uint32_t coded = s.macroblockPattern ? 1 : 0;
    if (f && b) {
      *code = PackVlc(0x2 | coded, 2);
    } else if (f) {
      *code = PackVlc(0x2 | coded, 4);
    } else {
      *code = PackVlc(0x2 | coded, 3);
    }
  }
  return VlcLength(*code);
}

// Horizontal component first, then vertical. No predictor is subtracted here, so the vector passed
// in must already hold differences.
void WriteVector(const int32_t v[2], const uint8_t fCode[2]) {
  WriteMotionComponent(v[0], fCode[0]);
  WriteMotionComponent(v[1], fCode[1]);
}

int CountVector(const int32_t v[2], const uint8_t fCode[2]) {
  return CountMotionComponentBits(v[0], fCode[0]) + CountMotionComponentBits(v[1], fCode[1]);
}

int CountCoefficientBits(int run, int level) {
  // The added bit is the sign.
  const uint32_t direct = CoefficientVlc(run, std::abs(level));
  return direct ? VlcLength(direct) + 1 : kMpeg2EscapeBits;
}

}  // namespace

void WriteMacroblockAddressIncrement(int n) {
  // Each escape stands for 33. For n = 70 two escapes leave 4, coded 0011, so 26 bits in all. Zero
  // or less writes nothing.
  while (n > 33) {
    PutVlc(kMacroblockEscape);
    n -= 33;
  }
  if (n > 0) PutVlc(kAddressIncrementVlc[n]);
}

void WriteDcSize(int differential, int luminance) {
  // Writes the differential's own bits along with the size code.
  const Bits b = DcBits(differential, luminance);
  PutBits(b.value, b.length);
}

void WriteFirstCoefficientMpeg2(int level) {
  EncoderBitWriter::Sink sink(ProcessBitWriter());
  PutFirstCoefficient(sink, CoefficientCodes(), level, true);
}

void WriteFirstCoefficientMpeg1(int level) {
  EncoderBitWriter::Sink sink(ProcessBitWriter());
  PutFirstCoefficient(sink, CoefficientCodes(), level, false);
}

void WriteCoefficientMpeg2(const BlockRunLevelList::Pair& pair) {
  EncoderBitWriter::Sink sink(ProcessBitWriter());
  PutCoefficient(sink, CoefficientCodes(), pair, true);
}

void WriteCoefficientMpeg1(const BlockRunLevelList::Pair& pair) {
  EncoderBitWriter::Sink sink(ProcessBitWriter());
  PutCoefficient(sink, CoefficientCodes(), pair, false);
}

void WriteIntraBlocksMpeg1(const BlockRunLevelList lists[6], int32_t dc[3]) {
  WriteIntraBlocks(lists, dc, false);
}
void WriteIntraBlocksMpeg2(const BlockRunLevelList lists[6], int32_t dc[3]) {
  WriteIntraBlocks(lists, dc, true);
}
void WriteCodedBlocksMpeg1(const BlockRunLevelList lists[6], int cbp) {
  WriteCodedBlocks(lists, cbp, false);
}
void WriteCodedBlocksMpeg2(const BlockRunLevelList lists[6], int cbp) {
  WriteCodedBlocks(lists, cbp, true);
}

void WriteMotionComponent(int d, int fCode) {
  const MotionCode m = SplitMotion(d, fCode);
  const uint32_t vlc = kMotionCodeVlc[std::abs(m.code)];
  const int length = VlcLength(vlc);
  uint32_t bits = vlc >> (32 - length);
  int total = length;
  // A zero code is complete as it is; others are followed by the sign and, when fCode is above 1,
  // the residual. For d = -5 with fCode 2 this gives 0001, sign 1 and residual 0: 000110, 6 bits.
  if (m.code != 0) {
    bits = (bits << 1) | (m.code < 0 ? 1u : 0u);
    ++total;
    if (m.rSize > 0) {
      bits = (bits << m.rSize) | static_cast<uint32_t>(m.residual);
      total += m.rSize;
    }
  }
  PutBits(bits, total);
}

// The order of the fields is fixed by the bitstream syntax, and each optional field must match
// what the type code announced. Intra macroblocks carry neither vector nor pattern, even if those
// flags are set.
void WriteMacroblockHeaderP(const PictureCodingRecord& record, const MacroblockState& s) {
  WriteMacroblockAddressIncrement(s.addressIncrement);
  uint32_t type;
  MacroblockTypeP(s, &type);
  PutVlc(type);
  if (s.macroblockQuant) PutBits(s.quantiserScaleCode, 5);
  if (s.motionForward && !s.macroblockIntra) WriteVector(s.pmv[0][0], record.fCode[0]);
  if (s.macroblockPattern && !s.macroblockIntra) PutVlc(kCodedBlockPatternVlc[s.codedBlockPattern]);
}

void WriteMacroblockHeaderB(const PictureCodingRecord& record, const MacroblockState& s) {
  WriteMacroblockAddressIncrement(s.addressIncrement);
  uint32_t type;
  MacroblockTypeB(s, &type);
  PutVlc(type);
  if (s.macroblockQuant) PutBits(s.quantiserScaleCode, 5);
  if (!s.macroblockIntra) {
    // The forward vector goes ahead of the backward one, each with the f_codes of its own
    // direction.
    if (s.motionForward) WriteVector(s.pmv[0][0], record.fCode[0]);
    if (s.motionBackward) WriteVector(s.pmv[0][1], record.fCode[1]);
    if (s.macroblockPattern) PutVlc(kCodedBlockPatternVlc[s.codedBlockPattern]);
  }
}

int CountDcSizeBits(int differential, int luminance) {
  const int size = DcSize(differential);
  return VlcLength(DcSizeCode(size, luminance)) + size;
}

int CountBlockBits(const BlockRunLevelList& list, int intra) {
  int bits = 2;  // end_of_block
  int i = 0;
  if (intra) {
    // The DC in pair 0 is left out; CountIntraMacroblockBits adds it through CountDcSizeBits.
    i = 1;
  } else if (list.count > 0 && list.pairs[0].run == 0) {
    const int level = list.pairs[0].level;
    if (level == 1 || level == -1) {
      // The two-bit first-coefficient form, as written by PutFirstCoefficient.
      bits += 2;
    } else {
      bits += CountCoefficientBits(0, level);
    }
    i = 1;
  }
  for (; i < list.count; ++i) bits += CountCoefficientBits(list.pairs[i].run, list.pairs[i].level);
  return bits;
}

int CountIntraMacroblockBits(const BlockRunLevelList lists[6], int32_t dc[3]) {
  int bits = 0;
  for (int b = 0; b < 6; ++b) {
    const int component = b < 4 ? 0 : b - 3;
    const int level = lists[b].pairs[0].level;
    bits += CountDcSizeBits(level - dc[component], component == 0);
    // The caller's predictors move on just as in writing. To count a macroblock and then write it,
    // pass a copy here, or the differentials would be taken against its own DC levels.
    dc[component] = level;
    bits += CountBlockBits(lists[b], 1);
  }
  return bits;
}

int SumCodedBlockBits(const BlockRunLevelList lists[6], int cbp) {
  int bits = 0;
  for (int b = 0; b < 6; ++b) {
    if (cbp & (32 >> b)) bits += CountBlockBits(lists[b], 0);
  }
  return bits;
}

int CountAddressIncrementBits(int n) {
  int bits = 0;
  while (n > 33) {
    // 11 bits for each 33 skipped, mirroring WriteMacroblockAddressIncrement.
    bits += VlcLength(kMacroblockEscape);
    n -= 33;
  }
  if (n > 0) bits += VlcLength(kAddressIncrementVlc[n]);
  return bits;
}

int CountMotionComponentBits(int d, int fCode) {
  const MotionCode m = SplitMotion(d, fCode);
  int bits = VlcLength(kMotionCodeVlc[std::abs(m.code)]);
  // Sign plus residual: d = -5 with fCode 2 counts 4 + 1 + 1 = 6 bits, as written.
  if (m.code != 0) bits += 1 + m.rSize;
  return bits;
}

int CountMacroblockHeaderBitsP(const PictureCodingRecord& record, const MacroblockState& s) {
  uint32_t type;
  // The type code itself is dropped; its length is the return value.
  int bits = CountAddressIncrementBits(s.addressIncrement) + MacroblockTypeP(s, &type);
  if (s.macroblockQuant) bits += 5;
  if (s.motionForward && !s.macroblockIntra) bits += CountVector(s.pmv[0][0], record.fCode[0]);
  if (s.macroblockPattern && !s.macroblockIntra) {
    bits += VlcLength(kCodedBlockPatternVlc[s.codedBlockPattern]);
  }
  return bits;
}

int CountMacroblockHeaderBitsB(const PictureCodingRecord& record, const MacroblockState& s) {
  uint32_t type;
  int bits = CountAddressIncrementBits(s.addressIncrement) + MacroblockTypeB(s, &type);
  if (s.macroblockQuant) bits += 5;
  // The conditions must stay the same as in WriteMacroblockHeaderB, or the count would drift from
  // the bits written.
  if (!s.macroblockIntra) {
    if (s.motionForward) bits += CountVector(s.pmv[0][0], record.fCode[0]);
    if (s.motionBackward) bits += CountVector(s.pmv[0][1], record.fCode[1]);
    if (s.macroblockPattern) bits += VlcLength(kCodedBlockPatternVlc[s.codedBlockPattern]);
  }
  return bits;
}
