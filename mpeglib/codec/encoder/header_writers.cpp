/*
 * Turns the format and picture records into header bits, field by field in stream order, through
 * the flat functions of the bit writer. Each header opens with a start code, which first pads the
 * stream to a byte boundary, so a header may follow a partly filled byte. MPEG-2 splits several
 * values: the sequence header carries the low bits and the sequence extension the high ones, so
 * both calls must see the same record.
 */
#include "mpeglib/codec/encoder/header_writers.h"

#include "mpeglib/codec/encoder/bit_writer.h"

namespace {

// Sends the 64 entries as they are stored, with no scan applied here, so the array must already be
// in the order the stream wants.
void WriteMatrix(const uint8_t matrix[64]) {
  for (int i = 0; i < 64; ++i) PutByte(matrix[i]);
}

void WriteSequenceDisplayExtension(const VideoFormatRecord& f) {
  WriteStartCode(kStartCodeExtension);
  PutBits(kSequenceDisplayExtensionId, 4);
  PutBits(f.videoFormat & 7u, 3);
  PutBits(f.colourDescription & 1u, 1);
  if (f.colourDescription & 1u) {
    PutBits(f.colourPrimaries, 8);
    PutBits(f.transferCharacteristics, 8);
    PutBits(f.matrixCoefficients, 8);
  }
  PutBits(f.displayHorizontalSize & 0x3FFFu, 14);
  PutBits(1, 1);
  PutBits(f.displayVerticalSize & 0x3FFFu, 14);
}

void WriteSequenceScalableExtension(const VideoFormatRecord& f) {
  WriteStartCode(kStartCodeExtension);
  PutBits(kSequenceScalableExtensionId, 4);
  PutBits(f.scalableMode & 3u, 2);
  PutBits(f.layerId & 15u, 4);
  if (f.scalableMode == 1) {
    PutBits(f.lowerLayerPredictionHorizontalSize & 0x3FFFu, 14);
    PutBits(1, 1);
    PutBits(f.lowerLayerPredictionVerticalSize & 0x3FFFu, 14);
    PutBits(f.horizontalSubsamplingFactorM & 31u, 5);
    PutBits(f.horizontalSubsamplingFactorN & 31u, 5);
    PutBits(f.verticalSubsamplingFactorM & 31u, 5);
    PutBits(f.verticalSubsamplingFactorN & 31u, 5);
  } else if (f.scalableMode == 3) {
    PutBits(f.pictureMuxEnable & 1u, 1);
    if (f.pictureMuxEnable & 1u) PutBits(f.muxToProgressiveSequence & 1u, 1);
    PutBits(f.pictureMuxOrder & 7u, 3);
    PutBits(f.pictureMuxFactor & 7u, 3);
  }
}

void WriteQuantMatrixExtension(const QuantMatrixSet& set) {
  WriteStartCode(kStartCodeExtension);
  PutBits(kQuantMatrixExtensionId, 4);
  const struct {
    uint8_t load;
    const uint8_t* matrix;
  } groups[4] = {{set.loadIntra, set.intra},
                 {set.loadNonIntra, set.nonIntra},
                 {set.loadChromaIntra, set.chromaIntra},
                 {set.loadChromaNonIntra, set.chromaNonIntra}};
  for (const auto& g : groups) {
    PutBits(g.load & 1u, 1);
    if (g.load & 1u) WriteMatrix(g.matrix);
  }
}

// An f_code of 0 is forbidden in the stream, so 0 and 1 both give 1; larger values keep their low
// four bits, and 15, MPEG-2's mark for an unused direction, passes through.
uint32_t FCodeField(uint8_t fCode) { return fCode <= 1 ? 1u : (fCode & 15u); }

void WritePictureCodingExtension(const PictureCodingRecord& r) {
  WriteStartCode(kStartCodeExtension);
  PutBits(kPictureCodingExtensionId, 4);
  PutBits(FCodeField(r.fCode[0][0]), 4);
  PutBits(FCodeField(r.fCode[0][1]), 4);
  PutBits(FCodeField(r.fCode[1][0]), 4);
  PutBits(FCodeField(r.fCode[1][1]), 4);
  // Precisions 8..11 are coded as 0..3, so 10 bits is written as 2.
  PutBits(static_cast<uint32_t>(r.intraDcPrecision - 8) & 3u, 2);
  PutBits(r.pictureStructure & 3u, 2);
  const uint8_t flags[10] = {r.topFieldFirst,       r.framePredFrameDct, r.concealmentMotionVectors,
                             r.qScaleType,          r.intraVlcFormat,    r.alternateScan,
                             r.repeatFirstField,    r.chroma420Type,     r.progressiveFrame,
                             r.compositeDisplayFlag};
  uint32_t bits = 0;
  for (uint8_t flag : flags) bits = (bits << 1) | (flag & 1u);
  // The 10 flag bits plus 1 + 3 + 1 + 7 + 8 composite bits make 30, which still fits one PutBits
  // call.
  if (r.compositeDisplayFlag & 1u) {
    bits = (bits << 1) | (r.compositeBits & 1u);         // v_axis
    bits = (bits << 3) | ((r.compositeBits >> 1) & 7u);  // field_sequence
    bits = (bits << 1) | ((r.compositeBits >> 4) & 1u);  // sub_carrier
    bits = (bits << 7) | (r.burstAmplitude & 0x7Fu);
    bits = (bits << 8) | r.subCarrierPhase;
    PutBits(bits, 30);
  } else {
    PutBits(bits, 10);
  }
}

}  // namespace

int WriteSequenceHeader(const void* enable, const VideoFormatRecord& f) {
  if (!enable) return 0;
  WriteStartCode(kStartCodeSequenceHeader);
  // The low 12 bits of each size; WriteSequenceExtension sends bits 12 and 13. A width of 4096 is
  // 0 here and 1 there.
  PutBits(f.horizontalSize & 0xFFFu, 12);
  PutBits(f.verticalSize & 0xFFFu, 12);
  PutBits(f.aspectRatioInformation & 15u, 4);
  PutBits(f.frameRateCode & 15u, 4);
  uint32_t bitRate = f.bitRateValue;
  // In units of 400 bit/s this value means 15 Mbit/s. WriteSequenceExtension must send 0 as the
  // high part under the same condition, or a decoder would join the two into another rate.
  if (f.mpeg2 && bitRate >= kVariableBitRate) bitRate = kMpeg2VariableRateValue;
  PutBits(bitRate & 0x3FFFFu, 18);
  PutBits(1, 1);
  PutBits(f.vbvBufferSizeValue & 0x3FFu, 10);
  PutBits(f.constrainedParametersFlag & 1u, 1);
  PutBits(f.loadIntraQuantiserMatrix & 1u, 1);
  if (f.loadIntraQuantiserMatrix & 1u) WriteMatrix(f.intraQuantiserMatrix);
  PutBits(f.loadNonIntraQuantiserMatrix & 1u, 1);
  if (f.loadNonIntraQuantiserMatrix & 1u) WriteMatrix(f.nonIntraQuantiserMatrix);
  return 1;
}

int WriteSequenceExtension(const VideoFormatRecord& f) {
  if (!f.mpeg2) return 0;
  WriteStartCode(kStartCodeExtension);
  PutBits(kSequenceExtensionId, 4);
  PutBits(f.profileAndLevelIndication, 8);
  PutBits(f.progressiveSequence & 1u, 1);
  PutBits(f.chromaFormat & 3u, 2);
  PutBits((f.horizontalSize >> 12) & 3u, 2);
  PutBits((f.verticalSize >> 12) & 3u, 2);
  const uint32_t bitRate = f.bitRateValue >= kVariableBitRate ? 0 : f.bitRateValue;
  PutBits((bitRate >> 18) & 0xFFFu, 12);
  PutBits(1, 1);
  PutBits(f.vbvBufferSizeExtension, 8);
  PutBits(f.lowDelay & 1u, 1);
  PutBits(f.frameRateExtensionN & 3u, 2);
  PutBits(f.frameRateExtensionD & 31u, 5);
  if (f.extensionFlags & kVideoExtDisplay) WriteSequenceDisplayExtension(f);
  if (f.extensionFlags & kVideoExtScalable) WriteSequenceScalableExtension(f);
  return 1;
}

int WriteSequenceEndCode(const void* enable) {
  if (!enable) return 0;
  WriteStartCode(kStartCodeSequenceEnd);
  return 1;
}

// The time code is the playing time of n pictures. With n 1010 at 25 per second, 40 whole seconds
// leave 1010 - 1000 = 10 pictures, giving 00:00:40:10. A count or rate that is not positive gives
// time zero.
int WriteGopHeader(const void* enable, int32_t n, float frameRate) {
  if (!enable) return 0;
  uint32_t seconds = 0, pictures = 0;
  if (frameRate > 0 && n > 0) {
    const double s = static_cast<double>(n) / static_cast<double>(frameRate);
    // The bound keeps the conversion to 32 bits defined for a tiny frame rate.
    seconds = s < 4e9 ? static_cast<uint32_t>(s) : 0;
    const double rest = static_cast<double>(n) - seconds * static_cast<double>(frameRate);
    pictures = rest > 0 ? static_cast<uint32_t>(rest) : 0;
  }
  const uint32_t hours = (seconds / 3600) % 24;
  const uint32_t minutes = (seconds / 60) % 60;
  WriteStartCode(kStartCodeGroup);
  uint32_t bits = 0;  // drop_frame_flag 0
  bits = (bits << 5) | hours;
  bits = (bits << 6) | minutes;
  bits = (bits << 1) | 1u;  // marker_bit
  bits = (bits << 6) | (seconds % 60);
  bits = (bits << 6) | (pictures & 63u);
  bits = (bits << 2);      // closed_gop 0, broken_link 0
  // The fields fill 27 bits; shifted up by 5 they end on a byte boundary behind the aligned start
  // code.
  PutBits(bits << 5, 32);  // then 5 zero bits
  return 1;
}

int WritePictureHeader(const void* enable, const PictureCodingRecord& r) {
  if (!enable) return 0;
  WriteStartCode(kStartCodePicture);
  // These are 10 + 3 + 16 bits. vbvDelay is not masked, so it must fit 16 bits or it would spill
  // into the coding type.
  PutBits(((r.temporalReference & 0x3FFu) << 19) | ((r.pictureCodingType & 7u) << 16) | r.vbvDelay,
          29);
  const bool predicted = r.pictureCodingType == kPictureP || r.pictureCodingType == kPictureB;
  if (r.mpeg2) {
    if (r.pictureCodingType == kPictureP) {
      PutBits(0x0E, 5);  // full_pel 0, f_code 7, extra_bit_picture 0
    } else if (r.pictureCodingType == kPictureB) {
      PutBits(0xEE, 9);
    } else {
      PutBits(0, 1);
    }
    WritePictureCodingExtension(r);
    if (r.quantMatrixExtension) WriteQuantMatrixExtension(*r.quantMatrixExtension);
    return 1;
  }
  // mpeg1Vectors packs full_pel forward in bit 0 and backward in bit 1, the forward f_code in bits
  // 2..4 and the backward one in bits 5..7: 104 means f_codes 2 and 3 in half pels.
  if (predicted) {
    PutBits(r.mpeg1Vectors & 1u, 1);
    PutBits(FCodeField((r.mpeg1Vectors >> 2) & 7u), 3);
  }
  if (r.pictureCodingType == kPictureB) {
    PutBits((r.mpeg1Vectors >> 1) & 1u, 1);
    PutBits(FCodeField((r.mpeg1Vectors >> 5) & 7u), 3);
  }
  PutBits(0, 1);  // extra_bit_picture
  return 1;
}

void WriteSliceHeader(int row, int quantiser, uint32_t verticalSize) {
  // Slice codes start at 1, and up to 2800 lines the 175 rows fit the code alone. Taller pictures
  // split the row: row 130 is sent as code 3 with extension 1.
  if (verticalSize > kTallPictureLines) {
    WriteStartCode(static_cast<uint8_t>((row & 127) + 1));
    PutBits(static_cast<uint32_t>(row >> 7), 3);
  } else {
    WriteStartCode(static_cast<uint8_t>(row + 1));
  }
  PutBits(static_cast<uint32_t>(quantiser) << 1, 6);  // quantiser, extra_bit_slice 0
}
