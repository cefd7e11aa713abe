/*
 * Parses MPEG-1 and MPEG-2 sequence headers from a DecodingBuffer into a VideoFormatRecord, then
 * validates, compares and classifies such records. ReadMPEG2VFormat drives the parsing: header
 * fields first, then a look ahead for an extension start code, then the sequence, display and
 * scalable extensions. That first look ahead decides mpeg2, on which the validity, compatibility
 * and VOB tests branch. The record must be initialised before it is first read into, because the
 * reader inspects it. ProbeVideoFormat chains search, reading and validation for the first
 * sequence header it finds.
 */
#include "mpeglib/access/video_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "mpeglib/access/reading_buffer/decoding_buffer.h"
#include "mpeglib/access/video_syntax.h"

namespace {

// profile_and_level_indication: values without the escape bit, or the escaped
// ones the standard defines (ISO/IEC 13818-2 Table 8-7: 4:2:2 profile at High
// and Main level, multi-view profile at High, High-1440, Main and Low level).
bool IsKnownProfileAndLevel(uint8_t v) {
  constexpr uint8_t kEscapeBit = 0x80;
  constexpr uint8_t kEscaped[] = {0x82, 0x85, 0x8A, 0x8B, 0x8D, 0x8E};
  // A clear top bit passes without a look at the table, so 0x48 is accepted, while 0x83 has the
  // bit set, is not listed and is refused.
  if ((v & kEscapeBit) == 0) return true;
  for (uint8_t e : kEscaped)
    if (v == e) return true;
  return false;
}

// Reads n (<= 32) bits, most significant first.
bool ReadBits(DecodingBuffer* b, uint32_t n, uint32_t* out) {
  // GetBits fills a single byte, so longer fields are built in chunks: n = 12 reads 8 bits, then
  // 4, and yields (first << 4) | second. On failure *out keeps its old value, but chunks already
  // read stay consumed.
  uint32_t v = 0;
  while (n > 0) {
    const uint32_t k = n > 8 ? 8 : n;
    uint8_t part = 0;
    if (!b->GetBits(&part, k)) return false;
    v = (v << k) | part;
    n -= k;
  }
  *out = v;
  return true;
}

// The cast narrows silently, so n must not exceed the width of T. A failed read leaves the field
// as it was.
template <typename T>
bool ReadField(DecodingBuffer* b, uint32_t n, T* field) {
  uint32_t v;
  if (!ReadBits(b, n, &v)) return false;
  *field = static_cast<T>(v);
  return true;
}

// Stores the 64 values in the order they arrive. A failure midway leaves the earlier entries
// overwritten.
bool ReadMatrix(DecodingBuffer* b, uint8_t* m) {
  for (int i = 0; i < 64; ++i)
    if (!ReadField(b, 8, &m[i])) return false;
  return true;
}

// Skips zero bytes; true when they end in 00 00 01 followed by 0xB5 (both
// consumed).
bool ExtensionFollows(DecodingBuffer* b, bool* ok) {
  // Callers need both results: ok false means a byte could not be read, while a false return with
  // ok true means something else follows. 00 00 00 01 B5 counts three zeros and returns true; 00
  // 01 counts one and returns false with ok true. The bytes examined are consumed either way, so
  // callers save the position first.
  uint32_t zeros = 0;
  uint8_t byte = 0;
  *ok = false;
  for (;;) {
    if (!b->GetByte(&byte)) return false;
    if (byte != 0) break;
    ++zeros;
  }
  *ok = true;
  if (byte != 1 || zeros < 2) return false;
  uint8_t code = 0;
  if (!b->GetByte(&code)) {
    *ok = false;
    return false;
  }
  return code == kStartCodeExtension;
}

// Unpacks 64 bits by shifts, then reads the optional matrices. For example d = 0x2D024033 gives
// width 0x2D0 = 720, height 0x240 = 576, aspect code 3 and frame rate code 3. A matrix whose load
// flag is 0 is not written, so its array keeps its earlier contents.
bool ReadSequenceHeaderFields(DecodingBuffer* b, VideoFormatRecord* r) {
  uint32_t d, e;
  if (!b->GetDWord(&d) || !b->GetDWord(&e)) return false;
  r->horizontalSize = d >> 20;
  r->verticalSize = (d >> 8) & 0xFFF;
  r->aspectRatioInformation = static_cast<uint8_t>((d >> 4) & 15);
  uint8_t code = static_cast<uint8_t>(d & 15);
  // Codes 9 to 15 fold onto 1 to 7, so 12 is stored as 4; 0 to 8 stay as they are.
  r->frameRateCode = code > 8 ? static_cast<uint8_t>(code - 8) : code;
  r->bitRateValue = e >> 14;
  // Bit 13 of e, between the bit rate and this field, is a marker bit and is dropped.
  r->vbvBufferSizeValue = static_cast<uint16_t>((e >> 3) & 0x3FF);
  r->constrainedParametersFlag = static_cast<uint8_t>((e >> 2) & 1);
  r->loadIntraQuantiserMatrix = static_cast<uint8_t>((e >> 1) & 1);
  // The meaning of the last bit of e depends on this flag: without an intra matrix it is the
  // non-intra load flag, with one it is the top bit of the first matrix value.
  if (!r->loadIntraQuantiserMatrix) {
    r->loadNonIntraQuantiserMatrix = static_cast<uint8_t>(e & 1);
    if (r->loadNonIntraQuantiserMatrix && !ReadMatrix(b, r->nonIntraQuantiserMatrix)) return false;
    return true;
  }
  // The first intra value straddles the 32-bit boundary.
  uint8_t rest = 0;
  if (!b->GetBits(&rest, 7)) return false;
  r->intraQuantiserMatrix[0] = static_cast<uint8_t>(((e & 1) << 7) | rest);
  for (int i = 1; i < 64; ++i)
    if (!ReadField(b, 8, &r->intraQuantiserMatrix[i])) return false;
  // The 7 bits, 63 bytes and this flag add up to 512 bits, so the reader is back at the bit phase
  // it had after the two words.
  if (!ReadField(b, 1, &r->loadNonIntraQuantiserMatrix)) return false;
  if (r->loadNonIntraQuantiserMatrix && !ReadMatrix(b, r->nonIntraQuantiserMatrix)) return false;
  return true;
}

bool ReadSequenceExtension(DecodingBuffer* b, VideoFormatRecord* r) {
  uint32_t id, hext, vext, brext, marker;
  // The sequence extension has id 1 and must be the first extension after the header; a different
  // id fails the whole read.
  if (!ReadBits(b, 4, &id) || id != 1) return false;
  if (!ReadField(b, 8, &r->profileAndLevelIndication) ||
      !ReadField(b, 1, &r->progressiveSequence) || !ReadField(b, 2, &r->chromaFormat) ||
      !ReadBits(b, 2, &hext) || !ReadBits(b, 2, &vext) || !ReadBits(b, 12, &brext) ||
      !ReadBits(b, 1, &marker) || !ReadField(b, 8, &r->vbvBufferSizeExtension) ||
      !ReadField(b, 1, &r->lowDelay) || !ReadField(b, 2, &r->frameRateExtensionN) ||
      !ReadField(b, 5, &r->frameRateExtensionD))
    return false;
  // The extension supplies the high bits of values the header has just set: a header width of 1024
  // with hext = 1 becomes 5120. Since these lines add, they must run once per freshly read header.
  // The VBV extension is kept in its own field instead.
  r->horizontalSize += hext << 12;
  r->verticalSize += vext << 12;
  r->bitRateValue += brext << 18;
  return true;
}

bool ReadSequenceDisplayExtension(DecodingBuffer* b, VideoFormatRecord* r) {
  uint32_t marker;
  if (!ReadField(b, 3, &r->videoFormat) || !ReadField(b, 1, &r->colourDescription)) return false;
  if (r->colourDescription) {
    if (!ReadField(b, 8, &r->colourPrimaries) || !ReadField(b, 8, &r->transferCharacteristics) ||
        !ReadField(b, 8, &r->matrixCoefficients))
      return false;
  } else {
    // The codes get a defined value even when the stream omits them, since
    // CompareDisplayExtensions compares them regardless of the flag.
    r->colourPrimaries = r->transferCharacteristics = r->matrixCoefficients = 1;
  }
  return ReadField(b, 14, &r->displayHorizontalSize) && ReadBits(b, 1, &marker) &&
         ReadField(b, 14, &r->displayVerticalSize);
}

bool ReadSequenceScalableExtension(DecodingBuffer* b, VideoFormatRecord* r) {
  if (!ReadField(b, 2, &r->scalableMode) || !ReadField(b, 4, &r->layerId)) return false;
  // The mode selects the rest of the body: 1 carries lower layer sizes and subsampling factors, 3
  // carries picture mux fields, and other modes end after the layer id.
  if (r->scalableMode == 1) {
    uint32_t marker;
    return ReadField(b, 14, &r->lowerLayerPredictionHorizontalSize) && ReadBits(b, 1, &marker) &&
           ReadField(b, 14, &r->lowerLayerPredictionVerticalSize) &&
           ReadField(b, 5, &r->horizontalSubsamplingFactorM) &&
           ReadField(b, 5, &r->horizontalSubsamplingFactorN) &&
           ReadField(b, 5, &r->verticalSubsamplingFactorM) &&
           ReadField(b, 5, &r->verticalSubsamplingFactorN);
  }
  if (r->scalableMode == 3) {
    if (!ReadField(b, 1, &r->pictureMuxEnable)) return false;
    if (r->pictureMuxEnable && !ReadField(b, 1, &r->muxToProgressiveSequence)) return false;
    return ReadField(b, 3, &r->pictureMuxOrder) && ReadField(b, 3, &r->pictureMuxFactor);
  }
  return true;
}

// Callers pass from = 1 to leave out the first value of an intra matrix, which does not take part
// in intra DC dequantisation.
bool MatrixEqual(const uint8_t* a, const uint8_t* b, int from) {
  return std::memcmp(a + from, b + from, static_cast<size_t>(64 - from)) == 0;
}

// Ten times the difference above the larger value (64-bit arithmetic).
bool BitRateChanged(uint32_t a, uint32_t b) {
  if (a == b) return false;
  // Two variable rates are equal and have already returned, so this catches a switch between
  // variable and fixed.
  if (a == kVariableBitRate || b == kVariableBitRate) return true;
  // A change must exceed a tenth of the larger rate: 9000 against 10000 gives 10000 > 10000, no
  // change, while 8999 gives 10010 and counts. Extended rates reach 30 bits, so the product would
  // overflow 32 bits.
  const uint64_t larger = a > b ? a : b;
  const uint64_t diff = a > b ? uint64_t(a) - b : uint64_t(b) - a;
  return diff * 10 > larger;
}

bool CompareDisplayExtensions(const VideoFormatRecord* a, const VideoFormatRecord* b) {
  return a->displayHorizontalSize == b->displayHorizontalSize &&
         a->displayVerticalSize == b->displayVerticalSize && a->videoFormat == b->videoFormat &&
         a->colourDescription == b->colourDescription && a->colourPrimaries == b->colourPrimaries &&
         a->transferCharacteristics == b->transferCharacteristics &&
         a->matrixCoefficients == b->matrixCoefficients;
}

bool CompareSequenceExtensions(const VideoFormatRecord* a, const VideoFormatRecord* b) {
  // Compares the seven adjacent bytes from profileAndLevelIndication to frameRateExtensionD at
  // once. It depends on the offsets 156 to 162 asserted in the header; a field inserted there
  // would break it.
  if (std::memcmp(&a->profileAndLevelIndication, &b->profileAndLevelIndication, 7) != 0)
    return false;
  const bool da = a->extensionFlags & kVideoExtDisplay, db = b->extensionFlags & kVideoExtDisplay;
  if (da != db) return false;
  if (da && !CompareDisplayExtensions(a, b)) return false;
  // A scalable extension on either side rules out compatibility, even if both records are
  // identical.
  if ((a->extensionFlags | b->extensionFlags) & kVideoExtScalable) return false;
  return true;
}

int32_t NearestInt32(double v) {
  const double t = std::trunc(v + 0.5);
  // The negated test also catches NaN and infinity, which a zero rate would produce in a division,
  // so the cast below stays in range.
  if (!(t < 2147483647.0)) return 2147483647;
  return static_cast<int32_t>(t);
}

}  // namespace

int ReadMPEG2VFormat(DecodingBuffer* buffer, VideoFormatRecord* r) {
  if (buffer == nullptr || r == nullptr) return 0;
  // A zero width marks a record not yet filled, and the default matrices are set just then. The
  // caller must therefore zero the record before its first use.
  if (r->horizontalSize == 0) {
    std::memcpy(r->matrices.intra, video::kDefaultIntraMatrix, 64);
    std::memcpy(r->matrices.chromaIntra, video::kDefaultIntraMatrix, 64);
    std::memset(r->matrices.nonIntra, 16, 64);
    std::memset(r->matrices.chromaNonIntra, 16, 64);
  }
  if (!ReadSequenceHeaderFields(buffer, r)) return 0;

  // The look ahead consumes bytes, so the position is saved to put the reader back in front of the
  // next start code if no extension follows.
  buffer->SavePos();
  bool ok = false;
  const bool ext = ExtensionFollows(buffer, &ok);
  if (!ok) return 0;
  if (!ext) {
    r->mpeg2 = 0;
    return buffer->RestorePos() ? 1 : 0;
  }
  r->mpeg2 = 1;
  if (!ReadSequenceExtension(buffer, r)) return 0;

  // Clears offsets 164 to 175, the extension flags and display fields, so nothing from an earlier
  // header survives.
  std::memset(reinterpret_cast<uint8_t*>(r) + 164, 0, 12);
  // A sequence header has no separate chroma matrices, so the chroma entries take the luma ones.
  r->matrices.loadIntra = r->matrices.loadChromaIntra = r->loadIntraQuantiserMatrix;
  std::memcpy(r->matrices.intra, r->intraQuantiserMatrix, 64);
  std::memcpy(r->matrices.chromaIntra, r->intraQuantiserMatrix, 64);
  r->matrices.loadNonIntra = r->matrices.loadChromaNonIntra = r->loadNonIntraQuantiserMatrix;
  std::memcpy(r->matrices.nonIntra, r->nonIntraQuantiserMatrix, 64);
  std::memcpy(r->matrices.chromaNonIntra, r->nonIntraQuantiserMatrix, 64);
  // Clears offsets 448 to 461, the scalable extension fields.
  std::memset(reinterpret_cast<uint8_t*>(r) + 448, 0, 14);

  for (;;) {
    // Extension bodies can end inside a byte: a display extension without colour data has 37 bits
    // with its id, leaving 3 to skip before the next start code.
    buffer->ByteAlign();
    buffer->SavePos();
    if (!ExtensionFollows(buffer, &ok)) {
      if (!ok) return 0;
      return buffer->RestorePos() ? 1 : 0;
    }
    uint32_t id;
    if (!ReadBits(buffer, 4, &id)) return 0;
    if (id == 2) {
      r->extensionFlags |= kVideoExtDisplay;
      if (!ReadSequenceDisplayExtension(buffer, r)) return 0;
    } else if (id == 5) {
      r->extensionFlags |= kVideoExtScalable;
      if (!ReadSequenceScalableExtension(buffer, r)) return 0;
    } else {
      // Extensions other than display and scalable are refused here, which fails the whole read.
      return 0;
    }
  }
}

int ReadMPEG2VQuantMatrixExt(DecodingBuffer* buffer, QuantMatrixSet* set) {
  if (buffer == nullptr || set == nullptr) return 0;
  uint32_t id;
  if (!ReadBits(buffer, 4, &id) || id != 3) return 0;
  // Both arrays follow bitstream order and are paired by index, so they must be reordered
  // together. A matrix with a clear flag is left untouched, and a failed read can leave the set
  // partly updated.
  uint8_t* flags[4] = {&set->loadIntra, &set->loadNonIntra, &set->loadChromaIntra,
                       &set->loadChromaNonIntra};
  uint8_t* matrices[4] = {set->intra, set->nonIntra, set->chromaIntra, set->chromaNonIntra};
  for (int i = 0; i < 4; ++i) {
    if (!ReadField(buffer, 1, flags[i])) return 0;
    if (*flags[i] && !ReadMatrix(buffer, matrices[i])) return 0;
  }
  return 1;
}

bool IsVideoFormatValid(const VideoFormatRecord* r) {
  if (r == nullptr) return false;
  if (r->aspectRatioInformation < 1 || r->aspectRatioInformation > 14) return false;
  if (r->bitRateValue == 0 || r->vbvBufferSizeValue == 0) return false;
  if (r->mpeg2) {
    // MPEG-2 requires the constrained parameters flag to be 0; the size limits tied to it apply to
    // MPEG-1 below.
    if (r->constrainedParametersFlag != 0 ||
        !IsKnownProfileAndLevel(r->profileAndLevelIndication) || r->chromaFormat == 0)
      return false;
    if (r->extensionFlags & kVideoExtDisplay) {
      if (r->videoFormat >= 6) return false;
      if (r->colourDescription) {
        if (r->colourPrimaries < 1 || r->colourPrimaries > 7 || r->colourPrimaries == 3)
          return false;
        if (r->transferCharacteristics < 1 || r->transferCharacteristics > 8 ||
            r->transferCharacteristics == 3)
          return false;
        if (r->matrixCoefficients < 1 || r->matrixCoefficients > 7 || r->matrixCoefficients == 3)
          return false;
      }
    }
    if (r->extensionFlags & kVideoExtScalable) {
      return r->horizontalSubsamplingFactorM && r->horizontalSubsamplingFactorN &&
             r->verticalSubsamplingFactorM && r->verticalSubsamplingFactorN && r->pictureMuxFactor;
    }
    return true;
  }
  if (r->constrainedParametersFlag) {
    if (r->horizontalSize > 768 || r->verticalSize > 576) return false;
    // Sizes round up to whole 16x16 macroblocks: 352x288 gives 22 * 18 = 396 and passes, 352x304
    // gives 22 * 19 = 418 and fails.
    const uint64_t mbs = uint64_t((r->horizontalSize + 15) / 16) * ((r->verticalSize + 15) / 16);
    if (mbs > 396) return false;
  }
  return true;
}

int MPEG2VFormatCompatible(const VideoFormatRecord* a, const VideoFormatRecord* b) {
  if (a == nullptr || b == nullptr) return 0;
  if (a->horizontalSize != b->horizontalSize || a->verticalSize != b->verticalSize ||
      a->frameRateCode != b->frameRateCode)
    return 0;
  const bool rateChange = BitRateChanged(a->bitRateValue, b->bitRateValue);
  if (a->mpeg2 != b->mpeg2) return 0;
  if (a->mpeg2) {
    if (!CompareSequenceExtensions(a, b)) return 0;
  } else if (rateChange) {
    return 0;
  }
  // Matrix bytes are compared just where both records load one; with a clear flag the stored bytes
  // carry no meaning and are ignored.
  bool same = a->loadIntraQuantiserMatrix == b->loadIntraQuantiserMatrix &&
              a->loadNonIntraQuantiserMatrix == b->loadNonIntraQuantiserMatrix;
  if (same && a->loadIntraQuantiserMatrix)
    same = MatrixEqual(a->intraQuantiserMatrix, b->intraQuantiserMatrix, 1);
  if (same && a->loadNonIntraQuantiserMatrix)
    same = MatrixEqual(a->nonIntraQuantiserMatrix, b->nonIntraQuantiserMatrix, 0);
  if (!same) return rateChange ? 4 : 1;
  return rateChange ? 3 : 2;
}

int MPEG2VMatrixCompatible(const VideoFormatRecord* r, const QuantMatrixSet* s) {
  // A missing argument counts as different matrices.
  if (r == nullptr || s == nullptr) return 1;
  // Without this flag the sequence header's own matrices are the reference. It cannot carry chroma
  // matrices, so a set that loads one differs by definition.
  if (!(r->extensionFlags & kVideoExtQuantMatrix)) {
    if (r->loadIntraQuantiserMatrix != s->loadIntra ||
        r->loadNonIntraQuantiserMatrix != s->loadNonIntra)
      return 1;
    if (s->loadIntra && !MatrixEqual(r->intraQuantiserMatrix, s->intra, 1)) return 1;
    if (s->loadNonIntra && !MatrixEqual(r->nonIntraQuantiserMatrix, s->nonIntra, 0)) return 1;
    if (s->loadChromaIntra || s->loadChromaNonIntra) return 1;
    return 2;
  }
  const QuantMatrixSet& m = r->matrices;
  if (m.loadIntra != s->loadIntra || m.loadNonIntra != s->loadNonIntra ||
      m.loadChromaIntra != s->loadChromaIntra || m.loadChromaNonIntra != s->loadChromaNonIntra)
    return 1;
  if (s->loadIntra && !MatrixEqual(m.intra, s->intra, 1)) return 1;
  if (s->loadNonIntra && !MatrixEqual(m.nonIntra, s->nonIntra, 0)) return 1;
  if (s->loadChromaIntra && !MatrixEqual(m.chromaIntra, s->chromaIntra, 0)) return 1;
  if (s->loadChromaNonIntra && !MatrixEqual(m.chromaNonIntra, s->chromaNonIntra, 0)) return 1;
  return 2;
}

bool IsVideoVideoCdCompliant(const VideoFormatRecord* r) {
  // Null counts as compliant, here and in IsVideoVobCompliant, so callers must check for a missing
  // record themselves.
  if (r == nullptr) return true;
  if (r->horizontalSize != 352) return false;
  // The rate code fixes the height: 288 lines for code 3, 240 for 1, 2, 4 and 5. Folded codes
  // count too, so a coded 12 is treated as 4.
  switch (r->frameRateCode) {
    case 1:
    case 2:
    case 4:
    case 5:
      if (r->verticalSize != 240) return false;
      break;
    case 3:
      if (r->verticalSize != 288) return false;
      break;
    default:
      return false;
  }
  // In 400 bit/s units this is 1,117,200 to 1,160,000 bit/s; 1,150,000 is stored as 2875 and
  // passes.
  return r->bitRateValue >= 2793 && r->bitRateValue <= 2900;
}

bool IsVideoVobCompliant(const VideoFormatRecord* r) {
  if (r == nullptr) return true;
  const uint32_t w = r->horizontalSize, h = r->verticalSize;
  if (r->mpeg2) {
    if (r->profileAndLevelIndication != 0x48 && r->profileAndLevelIndication != 0x58) return false;
    // The limit is exclusive: 24500 * 400 = 9,800,000 bit/s already fails.
    if (r->bitRateValue >= 24500 || r->lowDelay != 0) return false;
    if (r->frameRateCode == 3)
      return (h == 576 && (w == 720 || w == 704 || w == 352)) || (w == 352 && h == 288);
    if (r->frameRateCode == 4)
      return (h == 480 && (w == 720 || w == 704 || w == 352)) ||
             (w == 352 && h == 240 && r->progressiveSequence == 1);
    return false;
  }
  // MPEG-1 must stay below 4640 * 400 = 1,856,000 bit/s, and each accepted frame rate is tied to
  // one height and one aspect code.
  if (r->bitRateValue >= 4640 || w != 352) return false;
  if (r->frameRateCode == 3) return h == 288 && r->aspectRatioInformation == 8;
  if (r->frameRateCode == 4) return h == 240 && r->aspectRatioInformation == 12;
  return false;
}

int32_t MPEG2VConvertFrameToMs(const VideoFormatRecord* r, int32_t pictures) {
  if (r == nullptr || pictures < 0) return -1;
  // Multiplying by 1000.0 moves to double before the product can overflow an int. At 25 pictures
  // per second, 3 pictures give 120 ms.
  return NearestInt32(pictures * 1000.0 / double(video::StoredPictureRate(r->frameRateCode)));
}

int32_t MPEG2VConvertMsToFrame(const VideoFormatRecord* r, int32_t ms) {
  if (r == nullptr || ms < 0) return -1;
  // Rounding makes this an inexact inverse: at 25 pictures per second 30 ms is 0.75, becomes
  // picture 1, and converts back to 40 ms.
  return NearestInt32(ms * double(video::StoredPictureRate(r->frameRateCode)) * 0.001);
}

int ProbeVideoFormat(HGLOBAL descriptor, uint32_t* kind) {
  // Set before anything can fail, so kind is defined on every return; a null kind is allowed.
  if (kind != nullptr) *kind = kStreamUndetermined;
  const std::unique_ptr<DecodingBuffer> b = DecodingBuffer::Open(descriptor, 10000);
  if (b == nullptr) return 0;
  int result = 0;
  for (;;) {
    const uint32_t code = b->FindHeaderCode(kSelectStartCode, false);
    if (code == kCodeEndOfData || code == kCodeSearchFailed) break;
    // Other start codes are passed over until a sequence header turns up.
    if (code != kStartCodeSequenceHeader) continue;
    VideoFormatRecord scratch;
    // ReadMPEG2VFormat tests horizontalSize before writing it, so the scratch record has to start
    // zeroed.
    std::memset(&scratch, 0, sizeof scratch);
    if (ReadMPEG2VFormat(b.get(), &scratch) && IsVideoFormatValid(&scratch)) {
      if (kind != nullptr) *kind = scratch.mpeg2 ? kStreamMpeg2Video : kStreamMpeg1Video;
      result = 1;
    }
    // The first sequence header settles the result; if it is unreadable or invalid, no later one
    // is tried.
    break;
  }
  return result;
}
