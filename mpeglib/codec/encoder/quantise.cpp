/*
 * Turns transformed coefficients into run/level lists, dividing each by its weight times the
 * quantiser scale. A table is built first for the kind of macroblock, then handed to
 * QuantizeScanMacroblock, where dcPrecision selects intra or non-intra handling. Tables are
 * indexed by scan position while coefficients lie in raster order, so only the coefficient index
 * goes through the zigzag scan.
 */
#include "mpeglib/codec/encoder/quantise.h"
#include "mpeglib/access/video_syntax.h"

#include <algorithm>

namespace {

constexpr uint8_t kFlatWeights[64] = {
    16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16,
    16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16,
    16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};

}  // namespace

const uint8_t* IntraWeights(const VideoFormatRecord& f) {
  return f.loadIntraQuantiserMatrix ? f.intraQuantiserMatrix : video::kDefaultIntraMatrix;
}

const uint8_t* NonIntraWeights(const VideoFormatRecord& f) {
  return f.loadNonIntraQuantiserMatrix ? f.nonIntraQuantiserMatrix : kFlatWeights;
}

void FillQuantTable(QuantTable table, const uint8_t matrix[64], int quantiserScale) {
  for (int k = 0; k < 64; ++k) table[k] = matrix[k] * quantiserScale;
}

void BuildQuantTable(const VideoFormatRecord& f, QuantTable table, int code, int qScaleType) {
  FillQuantTable(table, IntraWeights(f), video::QuantiserScale(code, qScaleType));
}

void BuildNonIntraQuantTable(const VideoFormatRecord& f, QuantTable table, int code,
                             int qScaleType) {
  FillQuantTable(table, NonIntraWeights(f), video::QuantiserScale(code, qScaleType));
}

void BuildQuantTablesSameScale(const VideoFormatRecord& f, QuantTable intra, QuantTable nonIntra,
                               int code, int qScaleType) {
  BuildQuantTablesTwoScales(f, intra, nonIntra, code, code, qScaleType);
}

void BuildQuantTablesTwoScales(const VideoFormatRecord& f, QuantTable intra, QuantTable nonIntra,
                               int intraCode, int nonIntraCode, int qScaleType) {
  BuildQuantTable(f, intra, intraCode, qScaleType);
  BuildNonIntraQuantTable(f, nonIntra, nonIntraCode, qScaleType);
}

namespace {

void QuantizeIntraBlock(const int16_t* c, int dcPrecision, BlockRunLevelList& list,
                        const QuantTable table, int maxLevel) {
  const int dcShift = 14 - dcPrecision;
  // The DC ignores the table and maxLevel and is stored even when 0, so an intra list has at least
  // one pair. Precision 8 shifts by 6: a coefficient of 100 gives (100 + 32) >> 6 = 2.
  list.pairs[0] = {0, (c[0] + (1 << (dcShift - 1))) >> dcShift};
  list.count = 1;
  AppendRunLevels(list, 1, [&](int k) {
    const int d = 2 * c[video::kZigzagScan[k]];
    const int w = table[k], h = w >> 1;
    // Adding half the divisor rounds to nearest, except that a value of exactly h becomes 0. With
    // w = 38 and h = 19, d = 60 gives 79 / 38 = 2, and d = 19 gives 0.
    if (d > h) return std::min((d + h) / w, maxLevel);
    if (d < -h) return std::max((d - h) / w, -maxLevel);
    return 0;
  });
}

void QuantizeNonIntraBlock(const int16_t* c, BlockRunLevelList& list, const QuantTable table,
                           int maxLevel) {
  list.count = 0;
  AppendRunLevels(list, 0, [&](int k) {
    // Integer division drops the fraction toward zero, with no rounding term as in the intra case:
    // a coefficient of -30 over 32 gives -60 / 32 = -1.
    return std::clamp(2 * c[video::kZigzagScan[k]] / table[k], -maxLevel, maxLevel);
  });
}

}  // namespace

int QuantizeScanMacroblock(const int16_t* coefficients, int dcPrecision, BlockRunLevelList lists[6],
                           const QuantTable table, int maxLevel) {
  if (dcPrecision) {
    for (int b = 0; b < 6; ++b) {
      QuantizeIntraBlock(coefficients + 64 * b, dcPrecision, lists[b], table, maxLevel);
    }
    return 63;
  }
  int cbp = 0;
  for (int b = 0; b < 6; ++b) {
    QuantizeNonIntraBlock(coefficients + 64 * b, lists[b], table, maxLevel);
    // Block 0 owns the highest of six bits: levels in blocks 0 and 5 alone give 32 + 1 = 33.
    if (lists[b].count) cbp |= 32 >> b;
  }
  return cbp;
}
