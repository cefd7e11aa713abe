// The records that describe a picture and its macroblocks, shared by the
// video decoder and the video encoder: what the picture header and picture
// coding extension say, the decisions and vectors of one macroblock, and the
// six 8x8 blocks of one macroblock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mpeglib/access/mpeg_vocabulary.h"  // picture_coding_type values
#include "mpeglib/access/video_format.h"

// picture_structure values.
constexpr uint8_t kTopField = 1;
constexpr uint8_t kBottomField = 2;
constexpr uint8_t kFramePicture = 3;

struct PictureCodingRecord {
  uint32_t temporalReference;  // 10 bits
  uint32_t pictureCodingType;  // kPictureI, kPictureP, kPictureB
  uint16_t vbvDelay;           // 0xFFFF for variable rate
  // MPEG-1 motion fields: bit 0 full_pel_forward_vector, bit 1
  // full_pel_backward_vector, bits 2-4 forward_f_code, bits 5-7 backward_f_code.
  uint8_t mpeg1Vectors;
  uint8_t reserved7;
  uint32_t mpeg2;            // a picture coding extension was read / is written
  uint8_t fCode[2][2];       // [forward/backward][horizontal/vertical], 1..9, 15 unused
  uint8_t intraDcPrecision;  // precision in bits, 8..11
  uint8_t pictureStructure;  // kTopField, kBottomField, kFramePicture
  uint8_t topFieldFirst;
  uint8_t framePredFrameDct;
  uint8_t concealmentMotionVectors;
  uint8_t qScaleType;
  uint8_t intraVlcFormat;
  uint8_t alternateScan;
  uint8_t repeatFirstField;
  uint8_t chroma420Type;
  uint8_t progressiveFrame;
  uint8_t compositeDisplayFlag;
  uint8_t compositeBits;  // bit 0 v_axis, bits 1-3 field_sequence, bit 4 sub_carrier
  uint8_t burstAmplitude;
  uint8_t subCarrierPhase;
  uint8_t reserved35;
  // Encoder: a quant matrix extension follows the picture coding extension.
  const QuantMatrixSet* quantMatrixExtension;
  uint32_t further[4];  // carried along; the decoder clears them with the pointer
};
static_assert(offsetof(PictureCodingRecord, pictureCodingType) == 4);
static_assert(offsetof(PictureCodingRecord, vbvDelay) == 8);
static_assert(offsetof(PictureCodingRecord, mpeg1Vectors) == 10);
static_assert(offsetof(PictureCodingRecord, mpeg2) == 12);
static_assert(offsetof(PictureCodingRecord, fCode) == 16);
static_assert(offsetof(PictureCodingRecord, intraDcPrecision) == 20);
static_assert(offsetof(PictureCodingRecord, subCarrierPhase) == 34);

// motion_type values (frame_motion_type / field_motion_type).
constexpr uint8_t kMotionField = 1;  // frame pictures: field prediction; field pictures: field
constexpr uint8_t kMotionFrame = 2;  // frame pictures: frame prediction; field pictures: 16x8
constexpr uint8_t kMotionDualPrime = 3;

struct MacroblockState {
  // Decoder: macroblock_address_increment including escapes. Encoder: the
  // macroblock kind (1 coded, -1 skipped in a P picture, -2 skipped in a B picture).
  int32_t addressIncrement;
  // PMV[r][s][t]: r first/second vector, s forward/backward, t horizontal/vertical,
  // half-sample units; vertical components of field vectors are kept doubled
  // (half-samples of frame lines).
  int32_t pmv[2][2][2];
  int32_t dmvector[2];
  uint8_t macroblockQuant;
  uint8_t motionForward;
  uint8_t motionBackward;
  uint8_t macroblockPattern;
  uint8_t macroblockIntra;
  uint8_t quantiserScaleCode;
  uint8_t motionType;
  uint8_t dctType;            // 1 field DCT, 0 frame DCT
  uint8_t codedBlockPattern;  // bit 5 = block 0
  uint8_t vectorCount;        // 1 or 2
  uint8_t frameVectors;       // frame picture with frame prediction
  uint8_t dualPrime;          // motion_type 3
  uint8_t fieldSelect[2][2];  // motion_vertical_field_select[r][s]
};
static_assert(sizeof(MacroblockState) == 60);
static_assert(offsetof(MacroblockState, pmv) == 4);
static_assert(offsetof(MacroblockState, dmvector) == 36);
static_assert(offsetof(MacroblockState, macroblockQuant) == 44);
static_assert(offsetof(MacroblockState, fieldSelect) == 56);

// The six 8x8 blocks of one macroblock: luma 0 (top left), 1 (top right),
// 2 (bottom left), 3 (bottom right), then Cb, then Cr; each in raster order.
// Predictions, residuals and reconstructed samples all use it.
constexpr int kMacroblockValues = 384;
struct alignas(16) MacroblockBuffer {
  int16_t v[kMacroblockValues];
  int16_t* Block(int k) { return v + 64 * k; }
  const int16_t* Block(int k) const { return v + 64 * k; }
};
