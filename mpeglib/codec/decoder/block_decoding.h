// Coefficients of the blocks of one macroblock: VLC decoding, the standard's
// inverse quantisation (ISO/IEC 13818-2 7.4 with saturation and mismatch
// control; ISO/IEC 11172-2 2.4.4 with oddification), and the inverse DCT.
#pragma once

#include <cstdint>

#include "mpeglib/access/video_format.h"
#include "mpeglib/codec/decoder/video_bit_reader.h"
#include "mpeglib/codec/dsp/codec_records.h"
#include "mpeglib/codec/dsp/kernel_set.h"

class BlockDecoder {
 public:
  BlockDecoder(const PictureCodingRecord& picture, const VideoFormatRecord& format, bool mpeg1);

  void SetQuantiser(int code);
  int quantiserCode() const { return code_; }
  void ResetDcPredictors();

  // The six intra blocks into `out` (samples -256..255); fieldDct places the
  // luma blocks in field order. False for a damaged block.
  bool DecodeIntraBlocks(CVideoBitReader& r, bool fieldDct, MacroblockBuffer* out);
  // The coded blocks' residuals, added onto the prediction in `samples`.
  bool DecodeNonIntraBlocks(CVideoBitReader& r, int codedBlockPattern, bool fieldDct,
                            MacroblockBuffer* samples);

  // One block's coefficients in raster order (cleared by the callee), before
  // the transform; false for an invalid code or a run past the block.
  bool DecodeIntraCoefficients(CVideoBitReader& r, int component, int16_t* coefficients);
  bool DecodeNonIntraCoefficients(CVideoBitReader& r, int16_t* coefficients);

 private:
  bool ReadEscape(CVideoBitReader& r, int* run, int* level) const;
  int16_t Finish(int32_t v) const;

  const DspKernels& k_;
  bool mpeg1_;
  int intraVlc_;
  int dcShift_;  // 3 - intra_dc_precision
  int dcReset_;  // predictor after a reset
  int qScaleType_;
  const uint8_t* scan_;
  uint8_t intraMatrix_[64];     // raster order
  uint8_t nonIntraMatrix_[64];  // raster order
  int32_t intraWq_[64] = {};
  int32_t nonIntraWq_[64] = {};
  int code_ = -1;
  int dcPredictor_[3] = {};
};
