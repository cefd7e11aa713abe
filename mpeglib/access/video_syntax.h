// Video syntax of MPEG-1 and MPEG-2 elementary streams (ISO/IEC 11172-2,
// ISO/IEC 13818-2): the scans, default matrices and quantiser scales, the
// picture rates, and the sequence, GOP, picture and extension headers parsed
// from and written to byte spans, with the patches the writers make to copied
// headers. Pure functions, as in ps_syntax: no state, no allocation, no reads
// beyond the span.
//
// Every parser takes the bytes from the start code on and returns a Result:
// kOk with the header's length in bytes (up to the byte that holds its last
// bit); kNeedMore with the number of bytes the span must hold; or the rule the
// header breaks. Marker bits are not tested.
//
// Every writer takes the header and an output span, writes the whole header
// from its start code (the bits behind its last field up to the byte boundary
// are 0) and returns its length; 0 when the span is too small.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/ps_syntax.h"
#include "mpeglib/access/syntax_result.h"

namespace video {

enum class Status : uint8_t {
  kOk,
  kNeedMore,          // the span ends inside the header; `length` bytes are needed
  kWrongStartCode,    // the bytes do not start with the expected start code
  kWrongExtension,    // an extension start code with another extension id
  kTooMuchExtraInfo,  // a picture header with more extra_information_picture than kept
};

using Result = SyntaxResult<Status>;

constexpr uint32_t kStartCodeBytes = 4;

// ---- Scans and matrices (ISO/IEC 13818-2 7.3 and 6.3.11) ----------------------

// Scan position -> raster index, by alternate_scan: the zigzag scan (the only
// one of MPEG-1) and the alternate scan.
inline constexpr uint8_t kScans[2][64] = {
    {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
     41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
     30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63},
    {0,  8,  16, 24, 1,  9,  2,  10, 17, 25, 32, 40, 48, 56, 57, 49, 41, 33, 26, 18, 3,  11,
     4,  12, 19, 27, 34, 42, 50, 58, 35, 43, 51, 59, 20, 28, 5,  13, 6,  14, 21, 29, 36, 44,
     52, 60, 37, 45, 53, 61, 22, 30, 7,  15, 23, 31, 38, 46, 54, 62, 39, 47, 55, 63},
};
inline constexpr const uint8_t (&kZigzagScan)[64] = kScans[0];
inline constexpr const uint8_t (&kAlternateScan)[64] = kScans[1];

// The default intra matrix in zigzag (bitstream) order, as the format
// records keep matrices; the default non-intra matrix is 16 everywhere.
extern const uint8_t kDefaultIntraMatrix[64];
constexpr uint8_t kDefaultNonIntraWeight = 16;

// quantiser_scale of quantiser_scale_code 1..31 (codes outside are clamped)
// under q_scale_type 0 (2 x code) or 1 (Table 7-6).
int QuantiserScale(int code, int qScaleType);

// ---- Picture rates by frame_rate_code -------------------------------------------

// The exact rate: 24000/1001, 24, 25, 30000/1001, 30, 50, 60000/1001, 60 for
// codes 1..8; codes 0 and 9..15 (forbidden and reserved) read as 25.
struct PictureRate {
  uint32_t numerator;
  uint32_t denominator;
  double Value() const { return double(numerator) / denominator; }
};
PictureRate ExactPictureRate(uint32_t frameRateCode);
// The rate as the format tables store it, the nearest float to 23.976,
// 29.97 and 59.94 for the NTSC codes (PictureRateTable).
float StoredPictureRate(uint32_t frameRateCode);
// The code of a rate given as a fraction (not necessarily reduced); 0 when no
// code has it.
uint32_t FrameRateCodeOf(uint32_t numerator, uint32_t denominator);
// 90 kHz ticks of one picture period at the exact rate.
double TicksPerPicture(uint32_t frameRateCode);

// ---- Sequence header ----------------------------------------------------------

constexpr uint32_t kSequenceHeaderSize = 12;  // without matrices

struct SequenceHeader {
  uint16_t horizontalSize = 0;  // 12 bits
  uint16_t verticalSize = 0;    // 12 bits
  uint8_t aspectRatio = 0;      // 4 bits
  uint8_t frameRateCode = 0;    // 4 bits
  uint32_t bitRateValue = 0;    // 18 bits, units of 400 bit/s
  uint16_t vbvBufferSize = 0;   // 10 bits, units of 16 kbit
  bool constrainedParameters = false;
  bool loadIntra = false;
  bool loadNonIntra = false;
  uint8_t intraMatrix[64] = {};  // zigzag order
  uint8_t nonIntraMatrix[64] = {};
};

Result ParseSequenceHeader(std::span<const uint8_t> bytes, SequenceHeader* out);
uint32_t SequenceHeaderSize(const SequenceHeader& h);
uint32_t WriteSequenceHeader(const SequenceHeader& h, std::span<uint8_t> out);

// ---- Group of pictures header ---------------------------------------------------

constexpr uint32_t kGopHeaderSize = 8;

struct GopHeader {
  bool dropFrame = false;
  uint8_t hours = 0;     // 5 bits
  uint8_t minutes = 0;   // 6 bits
  uint8_t seconds = 0;   // 6 bits
  uint8_t pictures = 0;  // 6 bits
  bool closedGop = false;
  bool brokenLink = false;
};

// The 32 bits behind the GOP start code (time code, closed_gop, broken_link,
// 5 zero bits), as the index keeps them.
GopHeader GopHeaderOfWord(uint32_t word);
uint32_t GopWordOf(const GopHeader& h);

Result ParseGopHeader(std::span<const uint8_t> bytes, GopHeader* out);
uint32_t WriteGopHeader(const GopHeader& h, std::span<uint8_t> out);

// ---- Picture header -------------------------------------------------------------

constexpr uint32_t kMaxExtraInformation = 16;  // extra_information_picture bytes kept

struct PictureHeader {
  uint16_t temporalReference = 0;  // 10 bits
  uint8_t codingType = 0;          // kPictureI, kPictureP, kPictureB (4: D)
  uint16_t vbvDelay = 0;
  uint8_t fullPelForward = 0;   // P and B pictures
  uint8_t forwardFCode = 0;     // 3 bits
  uint8_t fullPelBackward = 0;  // B pictures
  uint8_t backwardFCode = 0;
  uint8_t extraCount = 0;
  std::array<uint8_t, kMaxExtraInformation> extraInformation{};
};

// The shortest header (an I picture without extra information): the start
// code, 29 bits of fields and extra_bit_picture.
constexpr uint32_t kPictureHeaderMinSize = 8;

// temporal_reference and picture_coding_type from the (at least 2) bytes behind
// a picture start code, as scanners read them without the rest of the header.
constexpr uint16_t TemporalReferenceOf(const uint8_t* behindStartCode) {
  return uint16_t(behindStartCode[0] << 2 | behindStartCode[1] >> 6);
}
constexpr uint8_t PictureCodingTypeOf(const uint8_t* behindStartCode) {
  return (behindStartCode[1] >> 3) & 7;
}

Result ParsePictureHeader(std::span<const uint8_t> bytes, PictureHeader* out);
uint32_t PictureHeaderSize(const PictureHeader& h);
uint32_t WritePictureHeader(const PictureHeader& h, std::span<uint8_t> out);

// ---- Extensions -----------------------------------------------------------------

// extension_start_code_identifier behind an extension start code; 0 (an id no
// extension has) when the bytes hold none.
uint32_t ExtensionIdOf(std::span<const uint8_t> bytes);

constexpr uint32_t kSequenceExtensionSize = 10;

struct SequenceExtension {
  uint8_t profileAndLevel = 0;
  bool progressiveSequence = false;
  uint8_t chromaFormat = 0;             // 2 bits
  uint8_t horizontalSizeExtension = 0;  // 2 bits
  uint8_t verticalSizeExtension = 0;    // 2 bits
  uint16_t bitRateExtension = 0;        // 12 bits
  uint8_t vbvBufferSizeExtension = 0;
  bool lowDelay = false;
  uint8_t frameRateExtensionN = 0;  // 2 bits
  uint8_t frameRateExtensionD = 0;  // 5 bits
};

Result ParseSequenceExtension(std::span<const uint8_t> bytes, SequenceExtension* out);
uint32_t WriteSequenceExtension(const SequenceExtension& h, std::span<uint8_t> out);

struct SequenceDisplayExtension {
  uint8_t videoFormat = 0;  // 3 bits
  bool colourDescription = false;
  uint8_t colourPrimaries = 0;
  uint8_t transferCharacteristics = 0;
  uint8_t matrixCoefficients = 0;
  uint16_t displayHorizontalSize = 0;  // 14 bits
  uint16_t displayVerticalSize = 0;    // 14 bits
};

Result ParseSequenceDisplayExtension(std::span<const uint8_t> bytes, SequenceDisplayExtension* out);
uint32_t WriteSequenceDisplayExtension(const SequenceDisplayExtension& h, std::span<uint8_t> out);

// The four matrices in the order intra, non-intra, chroma intra, chroma
// non-intra, each in zigzag order and present when its load flag is set.
struct QuantMatrixExtension {
  bool load[4] = {};
  uint8_t matrix[4][64] = {};
};

Result ParseQuantMatrixExtension(std::span<const uint8_t> bytes, QuantMatrixExtension* out);
uint32_t WriteQuantMatrixExtension(const QuantMatrixExtension& h, std::span<uint8_t> out);

constexpr uint8_t kPictureStructureFrame = 3;

struct PictureCodingExtension {
  uint8_t fCode[2][2] = {};      // [forward, backward][horizontal, vertical], 4 bits
  uint8_t intraDcPrecision = 0;  // 2 bits: 0 is 8 bits of precision
  uint8_t pictureStructure = 0;  // 1 top field, 2 bottom field, 3 frame
  bool topFieldFirst = false;
  bool framePredFrameDct = false;
  bool concealmentMotionVectors = false;
  bool qScaleType = false;
  bool intraVlcFormat = false;
  bool alternateScan = false;
  bool repeatFirstField = false;
  bool chroma420Type = false;
  bool progressiveFrame = false;
  bool compositeDisplay = false;
  // With compositeDisplay:
  bool vAxis = false;
  uint8_t fieldSequence = 0;  // 3 bits
  bool subCarrier = false;
  uint8_t burstAmplitude = 0;  // 7 bits
  uint8_t subCarrierPhase = 0;
};

Result ParsePictureCodingExtension(std::span<const uint8_t> bytes, PictureCodingExtension* out);
uint32_t WritePictureCodingExtension(const PictureCodingExtension& h, std::span<uint8_t> out);

// Half picture periods one coded picture is shown for (ISO/IEC 13818-2
// 6.3.10): 2, 3 with repeat_first_field, 4 or 6 for a repeated frame of a
// progressive sequence; field pictures count 2 for the pair.
uint32_t DisplayedFields(bool progressiveSequence, const PictureCodingExtension& e);

// ---- Patches of copied headers ------------------------------------------------------

// Each rewrites one field of the header whose start code opens the span and
// leaves every other bit; false (nothing written) when the span does not
// start with that header's start code or ends inside the field.
bool PatchTemporalReference(std::span<uint8_t> pictureHeader, uint32_t temporalReference);
bool PatchVbvDelay(std::span<uint8_t> pictureHeader, uint16_t vbvDelay);
bool PatchClosedGop(std::span<uint8_t> gopHeader, bool closed);
bool PatchBrokenLink(std::span<uint8_t> gopHeader, bool broken);

}  // namespace video

// frame_rate_code -> rate, the stored form (StoredPictureRate): 25 for codes
// 0 and 9..15. The decoder, the writers, the multiplexer and the editor's
// frame-rate helpers index this one table.
extern const float PictureRateTable[16];
