// Variable-length codes of one macroblock (address increment, macroblock type,
// quantiser, motion vectors, coded_block_pattern, intra DC and run/level
// coefficients with the MPEG-1 and MPEG-2 escapes), written through the
// process-wide bit writer, and counters that give the bits the same symbols
// would take without writing them.
#pragma once

#include <cstdint>

#include "mpeglib/codec/dsp/codec_records.h"

// The quantised form of one 8x8 block. Intra: pair 0 holds the DC level (its
// run unused) and count >= 1. Non-intra: pair 0 is the first non-zero
// coefficient; count 0 means no coefficients.
struct BlockRunLevelList {
  int32_t count;
  struct Pair {
    int32_t run;
    int32_t level;
  } pairs[64];
};

// Appends to a list the non-zero levels of scan positions from..63, where
// level(k) is the level at scan position k; each run counts the zero levels
// since the previous appended one (or since `from`).
template <class Level>
void AppendRunLevels(BlockRunLevelList& list, int from, Level level) {
  int count = list.count, run = 0;
  for (int k = from; k < 64; ++k) {
    const int32_t v = level(k);
    if (v) {
      list.pairs[count++] = {run, v};
      run = 0;
    } else {
      ++run;
    }
  }
  list.count = count;
}

// Largest level the MPEG-2 escape carries; MPEG-1 streams stop at 255.
constexpr int kMaxLevelMpeg2 = 2047;
constexpr int kMaxLevelMpeg1 = 255;

void WriteMacroblockAddressIncrement(int n);
void WriteDcSize(int differential, int luminance);
void WriteFirstCoefficientMpeg2(int level);
void WriteCoefficientMpeg2(const BlockRunLevelList::Pair& pair);
void WriteFirstCoefficientMpeg1(int level);
void WriteCoefficientMpeg1(const BlockRunLevelList::Pair& pair);
// dcPredictors: Y, Cb, Cr, updated.
void WriteIntraBlocksMpeg1(const BlockRunLevelList lists[6], int32_t dcPredictors[3]);
void WriteIntraBlocksMpeg2(const BlockRunLevelList lists[6], int32_t dcPredictors[3]);
void WriteCodedBlocksMpeg1(const BlockRunLevelList lists[6], int codedBlockPattern);
void WriteCodedBlocksMpeg2(const BlockRunLevelList lists[6], int codedBlockPattern);
// One motion vector component (difference d in half samples) with its f_code.
void WriteMotionComponent(int d, int fCode);
// Header up to and including coded_block_pattern; the state's first field
// holds the address increment and its vectors the differences to write.
void WriteMacroblockHeaderP(const PictureCodingRecord& record, const MacroblockState& state);
void WriteMacroblockHeaderB(const PictureCodingRecord& record, const MacroblockState& state);

int CountDcSizeBits(int differential, int luminance);
int CountBlockBits(const BlockRunLevelList& list, int intra);
int CountIntraMacroblockBits(const BlockRunLevelList lists[6], int32_t dcPredictors[3]);
int SumCodedBlockBits(const BlockRunLevelList lists[6], int codedBlockPattern);
int CountAddressIncrementBits(int n);
int CountMotionComponentBits(int d, int fCode);
int CountMacroblockHeaderBitsP(const PictureCodingRecord& record, const MacroblockState& state);
int CountMacroblockHeaderBitsB(const PictureCodingRecord& record, const MacroblockState& state);
