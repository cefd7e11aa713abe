/*
 * Reads what stands in front of a picture's first slice into a picture record and the stream's
 * format record. ParsePictureHeader takes the fixed fields, then goes from start code to start
 * code and hands each known extension body to one of the two other parsers, which expect the 4-bit
 * identifier to be consumed already. The fields are variable in number and have no markers, so
 * every read must keep its width and place in the sequence.
 */
#include "mpeglib/codec/decoder/picture_header.h"

#include <cstring>

#include "mpeglib/access/mpeg_vocabulary.h"

int ParsePictureCodingExtension(CVideoBitReader& r, PictureCodingRecord* p) {
  p->fCode[0][0] = uint8_t(r.Read(4));
  p->fCode[0][1] = uint8_t(r.Read(4));
  p->fCode[1][0] = uint8_t(r.Read(4));
  p->fCode[1][1] = uint8_t(r.Read(4));
  p->intraDcPrecision = uint8_t(r.Read(2) + 8);
  p->pictureStructure = uint8_t(r.Read(2));
  p->topFieldFirst = uint8_t(r.ReadBit());
  p->framePredFrameDct = uint8_t(r.ReadBit());
  p->concealmentMotionVectors = uint8_t(r.ReadBit());
  p->qScaleType = uint8_t(r.ReadBit());
  p->intraVlcFormat = uint8_t(r.ReadBit());
  p->alternateScan = uint8_t(r.ReadBit());
  p->repeatFirstField = uint8_t(r.ReadBit());
  p->chroma420Type = uint8_t(r.ReadBit());
  p->progressiveFrame = uint8_t(r.ReadBit());
  p->compositeDisplayFlag = uint8_t(r.ReadBit());
  if (p->compositeDisplayFlag) {
    const uint32_t vAxisAndSequence = r.Read(4);
    const uint32_t subCarrier = r.ReadBit();
    // Repacks the bits: v_axis to bit 0, field_sequence to bits 1-3, sub_carrier to bit 4. A first
    // read of 1101 with sub_carrier 1 gives 1 | 10 | 16 = 27.
    p->compositeBits =
        uint8_t((vAxisAndSequence >> 3) | ((vAxisAndSequence & 7) << 1) | (subCarrier << 4));
    p->burstAmplitude = uint8_t(r.Read(7));
    p->subCarrierPhase = uint8_t(r.Read(8));
  }
  return 1;
}

int ParseQuantMatrixExtension(CVideoBitReader& r, QuantMatrixSet* set) {
  uint8_t* flags[4] = {&set->loadIntra, &set->loadNonIntra, &set->loadChromaIntra,
                       &set->loadChromaNonIntra};
  uint8_t* matrices[4] = {set->intra, set->nonIntra, set->chromaIntra, set->chromaNonIntra};
  for (int i = 0; i < 4; ++i) {
    if (!r.ReadBit()) continue;
    *flags[i] = 1;
    for (int k = 0; k < 64; ++k) matrices[i][k] = uint8_t(r.Read(8));
  }
  return 1;
}

int ParsePictureHeader(CVideoBitReader& r, PictureCodingRecord* p, VideoFormatRecord* format) {
  if (r.Peek(32) == FullStartCode(kStartCodePicture)) r.Skip(32);
  p->temporalReference = r.Read(10);
  p->pictureCodingType = r.Read(3);
  p->vbvDelay = uint16_t(r.Read(16));
  if (p->pictureCodingType == kPictureP || p->pictureCodingType == kPictureB) {
    const uint32_t forward = r.Read(4);  // full_pel_forward_vector, forward_f_code
    // The mask clears bit 0 (full-pel flag) and bits 2-4 (f_code) and keeps the backward bits:
    // forward 1011 gives 1 | 3 << 2 = 13.
    p->mpeg1Vectors = uint8_t((p->mpeg1Vectors & 0xE2) | (forward >> 3) | ((forward & 7) << 2));
    if (p->pictureCodingType == kPictureB) {
      const uint32_t backward = r.Read(4);
      p->mpeg1Vectors =
          uint8_t((p->mpeg1Vectors & 0x1D) | ((backward >> 3) << 1) | ((backward & 7) << 5));
    }
  }
  while (r.ReadBit()) r.Skip(8);  // extra_information_picture
  // Stays 0 unless a picture coding extension turns up before the first slice.
  p->mpeg2 = 0;
  for (;;) {
    const uint32_t code = r.NextStartCode();
    if (IsSliceStartCode(code)) {
      r.UngetBits(32);
      p->quantMatrixExtension = nullptr;
      std::memset(p->further, 0, sizeof p->further);
      return 1;
    }
    if (code == kCodeSearchFailed) return 0;
    if (code != kStartCodeExtension) continue;  // user data, GOP, sequence headers ...
    const uint32_t id = r.Read(4);
    if (id == kQuantMatrixExtensionId) {
      format->extensionFlags |= kVideoExtQuantMatrix;
      ParseQuantMatrixExtension(r, &format->matrices);
    } else if (id == kPictureCodingExtensionId) {
      ParsePictureCodingExtension(r, p);
      p->mpeg2 = 1;
      // Copies twelve bytes from intraDcPrecision onward, so it depends on the member order of
      // PictureCodingRecord.
      std::memcpy(format->pictureCodingExtension, &p->intraDcPrecision, 12);
    }
  }
}
