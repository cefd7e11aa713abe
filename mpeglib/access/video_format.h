// The coding parameters of a video elementary stream (sequence header, MPEG-2
// sequence-level extensions, quantiser matrices in force), their readers,
// validity, compatibility and conformance tests, and picture/ms conversions.
// The record's byte layout is shared with other libraries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mpeglib/access/video_syntax.h"
#include "platform/win32/win32.h"

class DecodingBuffer;

// The body of a quant_matrix_extension; matrices in zigzag (bitstream) order.
struct QuantMatrixSet {
  uint8_t loadIntra;
  uint8_t intra[64];
  uint8_t loadNonIntra;
  uint8_t nonIntra[64];
  uint8_t loadChromaIntra;
  uint8_t chromaIntra[64];
  uint8_t loadChromaNonIntra;
  uint8_t chromaNonIntra[64];
};
static_assert(sizeof(QuantMatrixSet) == 260);
static_assert(offsetof(QuantMatrixSet, intra) == 1);
static_assert(offsetof(QuantMatrixSet, loadNonIntra) == 65);
static_assert(offsetof(QuantMatrixSet, nonIntra) == 66);
static_assert(offsetof(QuantMatrixSet, loadChromaIntra) == 130);
static_assert(offsetof(QuantMatrixSet, chromaIntra) == 131);
static_assert(offsetof(QuantMatrixSet, loadChromaNonIntra) == 195);
static_assert(offsetof(QuantMatrixSet, chromaNonIntra) == 196);

// Extension flags (offset 164).
constexpr uint16_t kVideoExtDisplay = 1;
constexpr uint16_t kVideoExtQuantMatrix = 2;
constexpr uint16_t kVideoExtScalable = 8;

// Bit rate value that marks a variable bit rate.
constexpr uint32_t kVariableBitRate = 0x3FFFF;

struct VideoFormatRecord {
  uint32_t horizontalSize;         // 0
  uint32_t verticalSize;           // 4
  uint8_t aspectRatioInformation;  // 8
  uint8_t frameRateCode;           // 9: codes 9..15 stored minus 8
  uint8_t reserved10[2];
  uint32_t bitRateValue;                // 12: 400 bit/s units; 0x3FFFF variable
  uint16_t vbvBufferSizeValue;          // 16: units of 16384 bits
  uint8_t constrainedParametersFlag;    // 18
  uint8_t loadIntraQuantiserMatrix;     // 19
  uint8_t loadNonIntraQuantiserMatrix;  // 20
  uint8_t intraQuantiserMatrix[64];     // 21
  uint8_t nonIntraQuantiserMatrix[64];  // 85
  uint8_t reserved149[3];
  uint32_t mpeg2;                     // 152: a sequence extension followed
  uint8_t profileAndLevelIndication;  // 156
  uint8_t progressiveSequence;        // 157
  uint8_t chromaFormat;               // 158
  uint8_t vbvBufferSizeExtension;     // 159
  uint8_t lowDelay;                   // 160
  uint8_t frameRateExtensionN;        // 161
  uint8_t frameRateExtensionD;        // 162
  uint8_t reserved163;
  uint16_t extensionFlags;          // 164: kVideoExt*
  uint16_t displayHorizontalSize;   // 166
  uint16_t displayVerticalSize;     // 168
  uint8_t videoFormat;              // 170
  uint8_t colourDescription;        // 171
  uint8_t colourPrimaries;          // 172
  uint8_t transferCharacteristics;  // 173
  uint8_t matrixCoefficients;       // 174
  uint8_t reserved175;
  QuantMatrixSet matrices;  // 176: in force for MPEG-2
  uint8_t reserved436[12];
  uint16_t lowerLayerPredictionHorizontalSize;  // 448
  uint16_t lowerLayerPredictionVerticalSize;    // 450
  uint8_t scalableMode;                         // 452
  uint8_t layerId;                              // 453
  uint8_t horizontalSubsamplingFactorM;         // 454
  uint8_t horizontalSubsamplingFactorN;         // 455
  uint8_t verticalSubsamplingFactorM;           // 456
  uint8_t verticalSubsamplingFactorN;           // 457
  uint8_t pictureMuxEnable;                     // 458
  uint8_t muxToProgressiveSequence;             // 459
  uint8_t pictureMuxOrder;                      // 460
  uint8_t pictureMuxFactor;                     // 461
  uint8_t reserved462[18];
  // Last picture coding extension: intra_dc_precision + 8, picture_structure,
  // top_field_first, frame_pred_frame_dct, concealment_motion_vectors,
  // q_scale_type, intra_vlc_format, alternate_scan, repeat_first_field,
  // chroma_420_type, progressive_frame, composite_display_flag.
  uint8_t pictureCodingExtension[12];  // 480
  uint8_t reserved492[24];
};
static_assert(sizeof(VideoFormatRecord) == 516);
static_assert(offsetof(VideoFormatRecord, horizontalSize) == 0);
static_assert(offsetof(VideoFormatRecord, verticalSize) == 4);
static_assert(offsetof(VideoFormatRecord, aspectRatioInformation) == 8);
static_assert(offsetof(VideoFormatRecord, frameRateCode) == 9);
static_assert(offsetof(VideoFormatRecord, bitRateValue) == 12);
static_assert(offsetof(VideoFormatRecord, vbvBufferSizeValue) == 16);
static_assert(offsetof(VideoFormatRecord, constrainedParametersFlag) == 18);
static_assert(offsetof(VideoFormatRecord, loadIntraQuantiserMatrix) == 19);
static_assert(offsetof(VideoFormatRecord, loadNonIntraQuantiserMatrix) == 20);
static_assert(offsetof(VideoFormatRecord, intraQuantiserMatrix) == 21);
static_assert(offsetof(VideoFormatRecord, nonIntraQuantiserMatrix) == 85);
static_assert(offsetof(VideoFormatRecord, mpeg2) == 152);
static_assert(offsetof(VideoFormatRecord, profileAndLevelIndication) == 156);
static_assert(offsetof(VideoFormatRecord, progressiveSequence) == 157);
static_assert(offsetof(VideoFormatRecord, chromaFormat) == 158);
static_assert(offsetof(VideoFormatRecord, vbvBufferSizeExtension) == 159);
static_assert(offsetof(VideoFormatRecord, lowDelay) == 160);
static_assert(offsetof(VideoFormatRecord, frameRateExtensionN) == 161);
static_assert(offsetof(VideoFormatRecord, frameRateExtensionD) == 162);
static_assert(offsetof(VideoFormatRecord, extensionFlags) == 164);
static_assert(offsetof(VideoFormatRecord, displayHorizontalSize) == 166);
static_assert(offsetof(VideoFormatRecord, displayVerticalSize) == 168);
static_assert(offsetof(VideoFormatRecord, videoFormat) == 170);
static_assert(offsetof(VideoFormatRecord, colourDescription) == 171);
static_assert(offsetof(VideoFormatRecord, colourPrimaries) == 172);
static_assert(offsetof(VideoFormatRecord, transferCharacteristics) == 173);
static_assert(offsetof(VideoFormatRecord, matrixCoefficients) == 174);
static_assert(offsetof(VideoFormatRecord, matrices) == 176);
static_assert(offsetof(VideoFormatRecord, lowerLayerPredictionHorizontalSize) == 448);
static_assert(offsetof(VideoFormatRecord, lowerLayerPredictionVerticalSize) == 450);
static_assert(offsetof(VideoFormatRecord, scalableMode) == 452);
static_assert(offsetof(VideoFormatRecord, layerId) == 453);
static_assert(offsetof(VideoFormatRecord, horizontalSubsamplingFactorM) == 454);
static_assert(offsetof(VideoFormatRecord, horizontalSubsamplingFactorN) == 455);
static_assert(offsetof(VideoFormatRecord, verticalSubsamplingFactorM) == 456);
static_assert(offsetof(VideoFormatRecord, verticalSubsamplingFactorN) == 457);
static_assert(offsetof(VideoFormatRecord, pictureMuxEnable) == 458);
static_assert(offsetof(VideoFormatRecord, muxToProgressiveSequence) == 459);
static_assert(offsetof(VideoFormatRecord, pictureMuxOrder) == 460);
static_assert(offsetof(VideoFormatRecord, pictureMuxFactor) == 461);
static_assert(offsetof(VideoFormatRecord, pictureCodingExtension) == 480);

// Reads a sequence header whose start code was just consumed, and the
// sequence-level extensions behind it; stops in front of the next start code.
int ReadMPEG2VFormat(DecodingBuffer* buffer, VideoFormatRecord* record);
// Reads a quant matrix extension body whose start code was just consumed.
int ReadMPEG2VQuantMatrixExt(DecodingBuffer* buffer, QuantMatrixSet* set);
bool IsVideoFormatValid(const VideoFormatRecord* record);
// 0 incompatible, 1 new matrices, 2 the same, 3 new bit rate, 4 both new.
int MPEG2VFormatCompatible(const VideoFormatRecord* a, const VideoFormatRecord* b);
// 1 when the set's matrices differ from those in force, 2 when the same.
int MPEG2VMatrixCompatible(const VideoFormatRecord* record, const QuantMatrixSet* set);
bool IsVideoVideoCdCompliant(const VideoFormatRecord* record);
bool IsVideoVobCompliant(const VideoFormatRecord* record);
// -1 for a negative argument.
int32_t MPEG2VConvertFrameToMs(const VideoFormatRecord* record, int32_t pictures);
int32_t MPEG2VConvertMsToFrame(const VideoFormatRecord* record, int32_t ms);
// Kind detection: 1 with kStreamMpeg1Video or kStreamMpeg2Video, else 0.
int ProbeVideoFormat(HGLOBAL descriptor, uint32_t* kind);
