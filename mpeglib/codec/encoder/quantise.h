// Plain quantisation of the encoder: weighted quantiser tables (one divisor per
// scan position) and the quantiser that turns the six transformed blocks of a
// macroblock into run/level lists. The same tables serve the inverse
// quantisation of the local reconstruction.
#pragma once

#include <cstdint>

#include "mpeglib/access/video_format.h"
#include "mpeglib/codec/encoder/vlc_writers.h"

using QuantTable = int32_t[64];

// Entry k := matrix[k] (zigzag order) x quantiser_scale. Only the zigzag scan
// is supported: the encoder writes alternate_scan 0.
void FillQuantTable(QuantTable table, const uint8_t matrix[64], int quantiserScale);
void BuildQuantTable(const VideoFormatRecord& format, QuantTable table, int code, int qScaleType);
void BuildNonIntraQuantTable(const VideoFormatRecord& format, QuantTable table, int code,
                             int qScaleType);
void BuildQuantTablesSameScale(const VideoFormatRecord& format, QuantTable intra,
                               QuantTable nonIntra, int code, int qScaleType);
void BuildQuantTablesTwoScales(const VideoFormatRecord& format, QuantTable intra,
                               QuantTable nonIntra, int intraCode, int nonIntraCode,
                               int qScaleType);
// The weights the tables use: the loaded matrices or the defaults.
const uint8_t* IntraWeights(const VideoFormatRecord& format);
const uint8_t* NonIntraWeights(const VideoFormatRecord& format);

// Quantises coefficients (six raster-order 8x8 blocks) into six lists.
// dcPrecision 8..11 for an intra macroblock, 0 for a non-intra one; levels are
// limited to +-maxLevel (2047 MPEG-2, 255 MPEG-1). Result: the
// coded_block_pattern (63 for intra).
int QuantizeScanMacroblock(const int16_t* coefficients, int dcPrecision, BlockRunLevelList lists[6],
                           const QuantTable table, int maxLevel);
