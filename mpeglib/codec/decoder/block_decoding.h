// Coefficients of the blocks of one macroblock: VLC decoding, the standard's
// inverse quantisation (ISO/IEC 13818-2 7.4 with saturation and mismatch
// control; ISO/IEC 11172-2 2.4.4 with oddification), and the inverse DCT.
#pragma once

#include <cstdint>

#include "mpeglib/access/video_format.h"
#include "mpeglib/codec/decoder/video_bit_reader.h"
#include "mpeglib/codec/dsp/codec_records.h"
#include "mpeglib/codec/dsp/dsp_kernels.h"

class BlockDecoder {
 public:
  BlockDecoder(const PictureCodingRecord& picture, const VideoFormatRecord& format, bool mpeg1);

  void SetQuantiser(int code);
  int QuantiserCode() const { return m_code; }
  void ResetDcPredictors();

  // Where the six blocks of a macroblock lie in the picture.
  struct Targets {
    uint8_t* at[6];
    int stride[6];
  };
  // The six intra blocks, stored as samples. False for a damaged block.
  bool DecodeIntraBlocks(CVideoBitReader& r, const Targets& targets);
  // The coded blocks' residuals, added onto the prediction in the picture.
  bool DecodeNonIntraBlocks(CVideoBitReader& r, int codedBlockPattern, const Targets& targets);

  // One block's coefficients in raster order (cleared by the callee), before
  // the transform. Returns the scan index of the last coded coefficient (-1
  // for a non-intra block without one), or kDamagedBlock for an invalid code
  // or a run past the block.
  static constexpr int kDamagedBlock = -2;
  int DecodeIntraCoefficients(CVideoBitReader& r, int component, int16_t* coefficients);
  int DecodeNonIntraCoefficients(CVideoBitReader& r, int16_t* coefficients);

 private:
  template <bool kMpeg1>
  int IntraCoefficients(CVideoBitReader& r, int component, int16_t* coefficients);
  template <bool kMpeg1>
  int NonIntraCoefficients(CVideoBitReader& r, int16_t* coefficients);

  const DspKernels& m_k;
  bool m_mpeg1;
  int m_intraVlc;
  int m_dcShift;  // 3 - intra_dc_precision
  int m_dcReset;  // predictor after a reset
  int m_qScaleType;
  uint8_t m_intraMatrix[64];     // scan order
  uint8_t m_nonIntraMatrix[64];  // scan order
  // In scan order: where each coefficient lies and its weight (matrix entry
  // times quantiser scale) together, for one look-up per coefficient.
  struct ScanStep {
    int32_t weight;
    int32_t at;  // raster position
  };
  ScanStep m_intraSteps[64] = {};
  ScanStep m_nonIntraSteps[64] = {};
  bool m_intraSaturates = true;  // see SetQuantiser
  bool m_nonIntraSaturates = true;
  int m_code = -1;
  int m_dcPredictor[3] = {};
};
