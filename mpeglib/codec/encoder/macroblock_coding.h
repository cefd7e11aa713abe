// Macroblock coding: after the analysis, writes the slices of a picture (one
// per macroblock row) with every macroblock's header and blocks; quantises,
// takes the last skip decisions, sends quantiser changes, keeps the motion
// vector and DC predictors, and dequantises what it coded for the local
// reconstruction. A picture is coded in one pass at a fixed quantiser, or, with
// a byte target, planned at a trial quantiser and then coded while the
// quantiser is steered along the planned budget.
#pragma once

#include <cstdint>

#include "mpeglib/access/video_format.h"
#include "mpeglib/codec/dsp/codec_records.h"
#include "mpeglib/codec/encoder/work_buffers.h"

// How the analysis transformed the slots: the packed transform is quantised by
// the packed quantisers, the plain one by the plain quantiser.
enum class CoefficientForm { kPlain, kPacked };

struct MacroblockCodingOptions {
  CoefficientForm form = CoefficientForm::kPlain;
  // Dequantise B macroblocks and keep their full vectors (for rebuilding B
  // pictures like P pictures).
  bool keepBPictures = false;
  // Dequantise I and P macroblocks for their rebuild (false when the picture
  // is not rebuilt).
  bool rebuild = true;
};

// Bytes written (the pass ends with FlushBits); -1 when a work area is missing.
// target < 1: one pass at quantiser q; otherwise a pass steered to target bytes.
int EncodeMacroblocksI(const VideoFormatRecord& format, PictureCodingRecord& record,
                       const EncoderWorkBuffers& buffers, const void* enable, int q, int target,
                       const MacroblockCodingOptions& options = {});
int EncodeMacroblocksP(const VideoFormatRecord& format, PictureCodingRecord& record,
                       const EncoderWorkBuffers& buffers, const void* enable, int q, int target,
                       const MacroblockCodingOptions& options = {});
int EncodeMacroblocksB(const VideoFormatRecord& format, PictureCodingRecord& record,
                       const EncoderWorkBuffers& buffers, const void* enable, int q, int target,
                       const MacroblockCodingOptions& options = {});

// The non-intra quantiser_scale_code of a single pass at q.
int NonIntraQuantiser(int q);
// Skip tests: P needs a forward frame prediction with vector (0, 0); B needs
// the previous macroblock's flags and each vector in use equal to its predictor.
int CanSkipMacroblockP(const PictureCodingRecord& record, const MacroblockState& state);
int CanSkipMacroblockB(const PictureCodingRecord& record, const MacroblockState& previous,
                       const int32_t predictors[2][2], const MacroblockState& state);
// Turns the vectors in use into differences to their predictors, which take
// the full vectors.
void DifferenceMotionVectorsB(MacroblockState& state, int32_t predictors[2][2]);
