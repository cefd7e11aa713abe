/*
 * Converts the headers of an MPEG video stream between bytes and plain structs. Most parsers check
 * the start code, pull the fields through a BitReader into a local struct and copy it to the
 * caller once Finish reports that every read fitted; the GOP header goes through one 32-bit word
 * instead. A writer first works out the header's size from its flags, lets Begin clear that much
 * output and then adds the fields through a BitWriter. The order and width of the fields stand in
 * parser, writer, size function and patch alike, so a layout change must reach all of them.
 */
#include "mpeglib/access/video_syntax.h"

#include <algorithm>
#include <cstring>

namespace video {

namespace {

constexpr auto Ok = Result::Ok;
constexpr auto Need = Result::Need;
constexpr auto Broken = Result::Broken;

// Default intra matrix in raster order (ISO/IEC 13818-2 6.3.11).
constexpr uint8_t kDefaultIntraRaster[64] = {
    8,  16, 19, 22, 26, 27, 29, 34, 16, 16, 22, 24, 27, 29, 34, 37, 19, 22, 26, 27, 29, 34,
    34, 38, 22, 22, 26, 27, 29, 34, 37, 40, 22, 26, 27, 29, 32, 35, 40, 48, 26, 27, 29, 32,
    35, 40, 48, 58, 26, 27, 29, 34, 38, 46, 56, 69, 27, 29, 35, 38, 46, 56, 69, 83};

// ISO/IEC 13818-2 Table 7-6 (q_scale_type 1), index 0 unused.
constexpr uint8_t kNonLinearScale[32] = {0,  1,  2,  3,  4,  5,  6,  7,  8,   10, 12,
                                         14, 16, 18, 20, 22, 24, 28, 32, 36,  40, 44,
                                         48, 52, 56, 64, 72, 80, 88, 96, 104, 112};

// Entry 0 is the fallback for codes without a rate of their own; ExactPictureRate uses it, while
// FrameRateCodeOf starts its search at 1 so that 25/1 gives code 3 and not 0.
constexpr PictureRate kExactRates[9] = {{25, 1}, {24000, 1001}, {24, 1},
                                        {25, 1}, {30000, 1001}, {30, 1},
                                        {50, 1}, {60000, 1001}, {60, 1}};

// The size test comes first, so a span shorter than a start code gives false without touching its
// bytes.
bool StartsWith(std::span<const uint8_t> b, uint8_t code) {
  return b.size() >= kStartCodeBytes && b[0] == 0 && b[1] == 0 && b[2] == 1 && b[3] == code;
}

// Bits of a span from a byte on, most significant first. A read past the span
// gives 0 and keeps the bytes the first such read needed.
class BitReader {
 public:
  // The position counts from the start of the span and not from fromByte, so the length Finish
  // reports includes the start code that was skipped.
  BitReader(std::span<const uint8_t> bytes, uint32_t fromByte)
      : m_bytes(bytes), m_pos(fromByte * 8) {}

  uint32_t Read(uint32_t n) {
    // Once a read has failed all later ones give 0 as well, so a parser can run straight through
    // its fields and ask Finish once at the end.
    if (m_need) return 0;
    // A read is all or nothing: when the last bit lies outside the span no bit is taken and the
    // position stays. Reading 8 bits at bit 95 of a 12-byte span needs (95 + 8 + 7) / 8 = 13
    // bytes. This covers only the first read that failed, so a caller that supplies just those
    // bytes can be asked for more again.
    if (m_pos + n > m_bytes.size() * 8) {
      m_need = (m_pos + n + 7) / 8;
      return 0;
    }
    uint32_t v = 0;
    // The upper bits of the position pick the byte and the lower three the bit, 0 being the top
    // one; fields may therefore cross byte boundaries freely.
    for (uint32_t i = 0; i < n; ++i, ++m_pos)
      v = (v << 1) | ((m_bytes[m_pos >> 3] >> (7 - (m_pos & 7))) & 1);
    return v;
  }
  bool Flag() { return Read(1) != 0; }
  void ReadMatrix(uint8_t* m) {
    for (int i = 0; i < 64; ++i) m[i] = uint8_t(Read(8));
  }
  // kOk with the bytes read so far, or kNeedMore.
  Result Finish() const { return m_need ? Need(m_need) : Ok((m_pos + 7) / 8); }

 private:
  std::span<const uint8_t> m_bytes;
  uint32_t m_pos;
  // 0 means that every read so far fitted; a failed read of one or more bits stores at least 1.
  uint32_t m_need = 0;
};

// Bits into a span already cleared and large enough.
class BitWriter {
 public:
  explicit BitWriter(uint8_t* out) : m_out(out) {}
  // Takes the lowest n bits of value, highest first, and drops those above, so an oversized field
  // cannot spill into its neighbour. Bits are only ever set, never cleared, which is why the
  // output must be zero beforehand. There is no bounds check: the size given to Begin must cover
  // all Put calls.
  void Put(uint32_t value, uint32_t n) {
    for (uint32_t i = n; i-- > 0; ++m_pos)
      if ((value >> i) & 1) m_out[m_pos >> 3] |= uint8_t(0x80 >> (m_pos & 7));
  }
  void Matrix(const uint8_t* m) {
    for (int i = 0; i < 64; ++i) Put(m[i], 8);
  }

 private:
  uint8_t* m_out;
  uint32_t m_pos = 0;
};

// Clears `size` bytes of out, writes the start code and returns a writer
// behind it; null when out is too small.
uint8_t* Begin(std::span<uint8_t> out, uint32_t size, uint8_t code) {
  // Tested before the first write, so an output that is too small stays unchanged.
  if (out.size() < size) return nullptr;
  std::memset(out.data(), 0, size);
  out[2] = 1;
  out[3] = code;
  return out.data() + kStartCodeBytes;
}

// Checks the start code (and the extension id) in front of a header.
Result Opening(std::span<const uint8_t> b, uint8_t code) {
  // Length is tested before content: fewer than four bytes, even none, ask for more data rather
  // than report a wrong start code.
  if (b.size() < kStartCodeBytes) return Need(kStartCodeBytes);
  if (!StartsWith(b, code)) return Broken(Status::kWrongStartCode);
  return Ok(kStartCodeBytes);
}

Result OpeningExtension(std::span<const uint8_t> b, uint32_t id) {
  const Result r = Opening(b, kStartCodeExtension);
  if (!r.ok()) return r;
  // The id is the upper half of the fifth byte, so one byte more than the start code is needed
  // before it can be compared. The parsers start their reader at that same byte and skip the four
  // id bits again.
  if (b.size() <= kStartCodeBytes) return Need(kStartCodeBytes + 1);
  if ((b[kStartCodeBytes] >> 4) != id) return Broken(Status::kWrongExtension);
  return r;
}

// Rounds up to whole bytes: 34 bits take (34 + 7) / 8 = 5.
uint32_t Bytes(uint32_t bits) { return (bits + 7) / 8; }

// Counts the bits behind the start code: 10 + 3 + 16 = 29 fixed ones, 4 for each motion vector
// direction the type has, 9 per extra byte (a 1 bit and the byte) and the closing 0 bit. A B
// picture with one extra byte has 29 + 8 + 9 + 1 = 47 bits, so 6 bytes and 10 with the start code.
uint32_t PictureHeaderBits(const PictureHeader& h) {
  uint32_t bits = 29;
  if (h.codingType == kPictureP || h.codingType == kPictureB) bits += 4;
  if (h.codingType == kPictureB) bits += 4;
  return bits + 9 * h.extraCount + 1;
}

// In order: the id, four f_codes of 4 bits, precision, structure and ten flags, 34 bits in all;
// the composite display fields add 1 + 3 + 1 + 7 + 8 = 20. The whole header is thus 9 or 11 bytes
// long.
uint32_t PictureCodingExtensionBits(const PictureCodingExtension& h) {
  return 4 + 16 + 2 + 2 + 10 + (h.compositeDisplay ? 20 : 0);
}

// The id, the format, the colour flag with its three optional bytes, and two 14-bit sizes with a
// marker bit between them: 37 or 61 bits, which makes 9 or 12 bytes with the start code.
uint32_t SequenceDisplayExtensionBits(const SequenceDisplayExtension& h) {
  return 4 + 3 + 1 + (h.colourDescription ? 24 : 0) + 14 + 1 + 14;
}

uint32_t QuantMatrixExtensionBits(const QuantMatrixExtension& h) {
  uint32_t bits = 4;
  // A load flag takes its bit even when no matrix follows; a matrix adds 64 x 8 = 512 bits.
  // Without any matrix the header is 5 bytes long, with all four 261.
  for (bool load : h.load) bits += 1 + (load ? 512 : 0);
  return bits;
}

}  // namespace

// Reorders the raster table at compile time: entry i is the weight at the raster place the zigzag
// scan visits i-th. Entry 2, for example, takes raster index 8, the start of the second row, which
// is 16.
const uint8_t kDefaultIntraMatrix[64] = {
#define Z(i) kDefaultIntraRaster[kZigzagScan[i]]
    Z(0),  Z(1),  Z(2),  Z(3),  Z(4),  Z(5),  Z(6),  Z(7),  Z(8),  Z(9),  Z(10), Z(11), Z(12),
    Z(13), Z(14), Z(15), Z(16), Z(17), Z(18), Z(19), Z(20), Z(21), Z(22), Z(23), Z(24), Z(25),
    Z(26), Z(27), Z(28), Z(29), Z(30), Z(31), Z(32), Z(33), Z(34), Z(35), Z(36), Z(37), Z(38),
    Z(39), Z(40), Z(41), Z(42), Z(43), Z(44), Z(45), Z(46), Z(47), Z(48), Z(49), Z(50), Z(51),
    Z(52), Z(53), Z(54), Z(55), Z(56), Z(57), Z(58), Z(59), Z(60), Z(61), Z(62), Z(63)
#undef Z
};

int QuantiserScale(int code, int qScaleType) {
  // The clamp keeps the table index in range and the result above 0: code 0 counts as 1 and gives
  // 2 on the linear scale, 1 on the other. Code 10 gives 20 or 12, code 31 gives 62 or 112.
  code = std::clamp(code, 1, 31);
  return qScaleType ? kNonLinearScale[code] : 2 * code;
}

// ---- Picture rates ----------------------------------------------------------------

PictureRate ExactPictureRate(uint32_t code) {
  // Only the low four bits count, as in the header field, so 17 reads as code 1.
  code &= 15;
  return code <= 8 ? kExactRates[code] : kExactRates[0];
}

float StoredPictureRate(uint32_t code) { return PictureRateTable[code & 15]; }

uint32_t FrameRateCodeOf(uint32_t numerator, uint32_t denominator) {
  // Compares by cross-multiplying in 64 bits, which needs no reduced fraction and loses nothing to
  // rounding. 60000/2002 matches code 5 because 30000 x 2002 = 60000 x 1001, whereas 2997/100 is
  // only near that rate and gives 0.
  for (uint32_t code = 1; code <= 8; ++code)
    if (uint64_t(kExactRates[code].numerator) * denominator ==
        uint64_t(numerator) * kExactRates[code].denominator)
      return code;
  return 0;
}

// The result need not be whole: at 90 kHz code 5 gives 3003 ticks, but code 1 gives 3753.75.
// Rounding it before adding up many pictures would let the times drift.
double TicksPerPicture(uint32_t code) {
  return double(ps::kClockRate) / ExactPictureRate(code).Value();
}

// ---- Sequence header ----------------------------------------------------------------

Result ParseSequenceHeader(std::span<const uint8_t> b, SequenceHeader* out) {
  const Result opening = Opening(b, kStartCodeSequenceHeader);
  if (!opening.ok()) return opening;
  BitReader r(b, kStartCodeBytes);
  // Fields are collected in a local struct so that the caller's header stays as it was when the
  // data is broken or too short.
  SequenceHeader h;
  h.horizontalSize = uint16_t(r.Read(12));
  h.verticalSize = uint16_t(r.Read(12));
  h.aspectRatio = uint8_t(r.Read(4));
  h.frameRateCode = uint8_t(r.Read(4));
  h.bitRateValue = r.Read(18);
  r.Read(1);  // marker_bit
  h.vbvBufferSize = uint16_t(r.Read(10));
  h.constrainedParameters = r.Flag();
  h.loadIntra = r.Flag();
  // The matrix starts 63 bits behind the start code, so its weights straddle byte boundaries and
  // cannot be copied as bytes. Without its load flag a matrix stays all zero here; the default
  // weights are not filled in.
  if (h.loadIntra) r.ReadMatrix(h.intraMatrix);
  h.loadNonIntra = r.Flag();
  if (h.loadNonIntra) r.ReadMatrix(h.nonIntraMatrix);
  const Result result = r.Finish();
  if (result.ok()) *out = h;
  return result;
}

// Each matrix adds exactly 64 bytes, since the load flags are already part of the fixed 12: the
// fields and flags fill 64 bits behind the start code.
uint32_t SequenceHeaderSize(const SequenceHeader& h) {
  return kSequenceHeaderSize + (h.loadIntra ? 64 : 0) + (h.loadNonIntra ? 64 : 0);
}

uint32_t WriteSequenceHeader(const SequenceHeader& h, std::span<uint8_t> out) {
  const uint32_t size = SequenceHeaderSize(h);
  uint8_t* p = Begin(out, size, kStartCodeSequenceHeader);
  if (!p) return 0;
  BitWriter w(p);
  w.Put(h.horizontalSize, 12);
  w.Put(h.verticalSize, 12);
  w.Put(h.aspectRatio, 4);
  w.Put(h.frameRateCode, 4);
  w.Put(h.bitRateValue, 18);
  // The marker bit, written as 1; the parser skips it without looking at its value.
  w.Put(1, 1);
  w.Put(h.vbvBufferSize, 10);
  w.Put(h.constrainedParameters, 1);
  w.Put(h.loadIntra, 1);
  if (h.loadIntra) w.Matrix(h.intraMatrix);
  w.Put(h.loadNonIntra, 1);
  if (h.loadNonIntra) w.Matrix(h.nonIntraMatrix);
  return size;
}

// ---- GOP header ----------------------------------------------------------------------

GopHeader GopHeaderOfWord(uint32_t v) {
  GopHeader h;
  h.dropFrame = (v >> 31) & 1;
  h.hours = uint8_t((v >> 26) & 0x1F);
  h.minutes = uint8_t((v >> 20) & 0x3F);
  h.seconds = uint8_t((v >> 13) & 0x3F);
  h.pictures = uint8_t((v >> 7) & 0x3F);
  h.closedGop = (v >> 6) & 1;
  h.brokenLink = (v >> 5) & 1;
  return h;
}

// Masks each number to its width so that a value out of range cannot reach its neighbours, and
// sets the marker at bit 19. 1 h 2 min 3 s, picture 4, closed, gives 0x04286240.
uint32_t GopWordOf(const GopHeader& h) {
  return uint32_t(h.dropFrame) << 31 | uint32_t(h.hours & 0x1F) << 26 |
         uint32_t(h.minutes & 0x3F) << 20 | 1u << 19 | uint32_t(h.seconds & 0x3F) << 13 |
         uint32_t(h.pictures & 0x3F) << 7 | uint32_t(h.closedGop) << 6 |
         uint32_t(h.brokenLink) << 5;
}

Result ParseGopHeader(std::span<const uint8_t> b, GopHeader* out) {
  const Result opening = Opening(b, kStartCodeGroup);
  if (!opening.ok()) return opening;
  // The header has a fixed length, so a short span is told the full size at once, and the four
  // bytes behind the start code can be read directly.
  if (b.size() < kGopHeaderSize) return Need(kGopHeaderSize);
  *out = GopHeaderOfWord(uint32_t(b[4]) << 24 | uint32_t(b[5]) << 16 | uint32_t(b[6]) << 8 | b[7]);
  return Ok(kGopHeaderSize);
}

uint32_t WriteGopHeader(const GopHeader& h, std::span<uint8_t> out) {
  uint8_t* p = Begin(out, kGopHeaderSize, kStartCodeGroup);
  if (!p) return 0;
  BitWriter(p).Put(GopWordOf(h), 32);
  return kGopHeaderSize;
}

// ---- Picture header --------------------------------------------------------------------

Result ParsePictureHeader(std::span<const uint8_t> b, PictureHeader* out) {
  const Result opening = Opening(b, kStartCodePicture);
  if (!opening.ok()) return opening;
  BitReader r(b, kStartCodeBytes);
  PictureHeader h;
  h.temporalReference = uint16_t(r.Read(10));
  h.codingType = uint8_t(r.Read(3));
  h.vbvDelay = uint16_t(r.Read(16));
  // These fields exist only for the types that use them; testing the type just read decides where
  // the following bits lie. For other types they keep their 0.
  if (h.codingType == kPictureP || h.codingType == kPictureB) {
    h.fullPelForward = uint8_t(r.Read(1));
    h.forwardFCode = uint8_t(r.Read(3));
  }
  if (h.codingType == kPictureB) {
    h.fullPelBackward = uint8_t(r.Read(1));
    h.backwardFCode = uint8_t(r.Read(3));
  }
  // A 1 bit announces another byte and a 0 bit ends the list. In a span that ends too early Flag
  // gives false, so the loop stops and Finish reports the missing bytes.
  while (r.Flag()) {  // extra_bit_picture
    // Tested before the store, so the array is never overrun: 16 bytes are accepted and a 17th
    // announcing bit rejects the header.
    if (h.extraCount == kMaxExtraInformation) return Broken(Status::kTooMuchExtraInfo);
    h.extraInformation[h.extraCount++] = uint8_t(r.Read(8));
  }
  const Result result = r.Finish();
  if (result.ok()) *out = h;
  return result;
}

uint32_t PictureHeaderSize(const PictureHeader& h) {
  return kStartCodeBytes + Bytes(PictureHeaderBits(h));
}

uint32_t WritePictureHeader(const PictureHeader& h, std::span<uint8_t> out) {
  const uint32_t size = PictureHeaderSize(h);
  // Guards the loop below against reading past the array, and comes before Begin so that a
  // rejected header leaves the output unchanged.
  if (h.extraCount > kMaxExtraInformation) return 0;
  uint8_t* p = Begin(out, size, kStartCodePicture);
  if (!p) return 0;
  BitWriter w(p);
  w.Put(h.temporalReference, 10);
  w.Put(h.codingType, 3);
  w.Put(h.vbvDelay, 16);
  if (h.codingType == kPictureP || h.codingType == kPictureB) {
    w.Put(h.fullPelForward, 1);
    w.Put(h.forwardFCode, 3);
  }
  if (h.codingType == kPictureB) {
    w.Put(h.fullPelBackward, 1);
    w.Put(h.backwardFCode, 3);
  }
  // The ninth bit, 0x100, is the 1 that announces the byte, so both go out in one call.
  for (uint32_t i = 0; i < h.extraCount; ++i) w.Put(0x100u | h.extraInformation[i], 9);
  return size;  // extra_bit_picture 0 and the rest of the byte stay clear
}

// ---- Extensions ----------------------------------------------------------------------

uint32_t ExtensionIdOf(std::span<const uint8_t> b) {
  return b.size() > kStartCodeBytes && StartsWith(b, kStartCodeExtension) ? b[4] >> 4 : 0;
}

Result ParseSequenceExtension(std::span<const uint8_t> b, SequenceExtension* out) {
  const Result opening = OpeningExtension(b, kSequenceExtensionId);
  if (!opening.ok()) return opening;
  BitReader r(b, kStartCodeBytes);
  // Skips the id that OpeningExtension has already checked.
  r.Read(4);
  SequenceExtension h;
  h.profileAndLevel = uint8_t(r.Read(8));
  h.progressiveSequence = r.Flag();
  h.chromaFormat = uint8_t(r.Read(2));
  h.horizontalSizeExtension = uint8_t(r.Read(2));
  h.verticalSizeExtension = uint8_t(r.Read(2));
  h.bitRateExtension = uint16_t(r.Read(12));
  r.Read(1);
  h.vbvBufferSizeExtension = uint8_t(r.Read(8));
  h.lowDelay = r.Flag();
  h.frameRateExtensionN = uint8_t(r.Read(2));
  h.frameRateExtensionD = uint8_t(r.Read(5));
  const Result result = r.Finish();
  if (result.ok()) *out = h;
  return result;
}

uint32_t WriteSequenceExtension(const SequenceExtension& h, std::span<uint8_t> out) {
  uint8_t* p = Begin(out, kSequenceExtensionSize, kStartCodeExtension);
  if (!p) return 0;
  BitWriter w(p);
  w.Put(kSequenceExtensionId, 4);
  w.Put(h.profileAndLevel, 8);
  w.Put(h.progressiveSequence, 1);
  w.Put(h.chromaFormat, 2);
  w.Put(h.horizontalSizeExtension, 2);
  w.Put(h.verticalSizeExtension, 2);
  w.Put(h.bitRateExtension, 12);
  w.Put(1, 1);
  w.Put(h.vbvBufferSizeExtension, 8);
  w.Put(h.lowDelay, 1);
  w.Put(h.frameRateExtensionN, 2);
  w.Put(h.frameRateExtensionD, 5);
  return kSequenceExtensionSize;
}

Result ParseSequenceDisplayExtension(std::span<const uint8_t> b, SequenceDisplayExtension* out) {
  const Result opening = OpeningExtension(b, kSequenceDisplayExtensionId);
  if (!opening.ok()) return opening;
  BitReader r(b, kStartCodeBytes);
  r.Read(4);
  SequenceDisplayExtension h;
  h.videoFormat = uint8_t(r.Read(3));
  h.colourDescription = r.Flag();
  // The three colour bytes are absent without the flag, and the display sizes then follow at once;
  // the fields keep 0 in that case.
  if (h.colourDescription) {
    h.colourPrimaries = uint8_t(r.Read(8));
    h.transferCharacteristics = uint8_t(r.Read(8));
    h.matrixCoefficients = uint8_t(r.Read(8));
  }
  h.displayHorizontalSize = uint16_t(r.Read(14));
  r.Read(1);
  h.displayVerticalSize = uint16_t(r.Read(14));
  const Result result = r.Finish();
  if (result.ok()) *out = h;
  return result;
}

uint32_t WriteSequenceDisplayExtension(const SequenceDisplayExtension& h, std::span<uint8_t> out) {
  const uint32_t size = kStartCodeBytes + Bytes(SequenceDisplayExtensionBits(h));
  uint8_t* p = Begin(out, size, kStartCodeExtension);
  if (!p) return 0;
  BitWriter w(p);
  w.Put(kSequenceDisplayExtensionId, 4);
  w.Put(h.videoFormat, 3);
  w.Put(h.colourDescription, 1);
  if (h.colourDescription) {
    w.Put(h.colourPrimaries, 8);
    w.Put(h.transferCharacteristics, 8);
    w.Put(h.matrixCoefficients, 8);
  }
  w.Put(h.displayHorizontalSize, 14);
  w.Put(1, 1);
  w.Put(h.displayVerticalSize, 14);
  return size;
}

Result ParseQuantMatrixExtension(std::span<const uint8_t> b, QuantMatrixExtension* out) {
  const Result opening = OpeningExtension(b, kQuantMatrixExtensionId);
  if (!opening.ok()) return opening;
  BitReader r(b, kStartCodeBytes);
  r.Read(4);
  QuantMatrixExtension h;
  // Each flag stands directly in front of its own matrix, so flags and matrices must be read in
  // turn, not all flags first.
  for (int i = 0; i < 4; ++i) {
    h.load[i] = r.Flag();
    if (h.load[i]) r.ReadMatrix(h.matrix[i]);
  }
  const Result result = r.Finish();
  if (result.ok()) *out = h;
  return result;
}

uint32_t WriteQuantMatrixExtension(const QuantMatrixExtension& h, std::span<uint8_t> out) {
  const uint32_t size = kStartCodeBytes + Bytes(QuantMatrixExtensionBits(h));
  uint8_t* p = Begin(out, size, kStartCodeExtension);
  if (!p) return 0;
  BitWriter w(p);
  w.Put(kQuantMatrixExtensionId, 4);
  for (int i = 0; i < 4; ++i) {
    w.Put(h.load[i], 1);
    if (h.load[i]) w.Matrix(h.matrix[i]);
  }
  return size;
}

Result ParsePictureCodingExtension(std::span<const uint8_t> b, PictureCodingExtension* out) {
  const Result opening = OpeningExtension(b, kPictureCodingExtensionId);
  if (!opening.ok()) return opening;
  BitReader r(b, kStartCodeBytes);
  r.Read(4);
  PictureCodingExtension h;
  // Taken by reference to fill the array in place: both forward codes first, then both backward
  // ones, horizontal before vertical.
  for (auto& direction : h.fCode)
    for (uint8_t& f : direction) f = uint8_t(r.Read(4));
  h.intraDcPrecision = uint8_t(r.Read(2));
  h.pictureStructure = uint8_t(r.Read(2));
  h.topFieldFirst = r.Flag();
  h.framePredFrameDct = r.Flag();
  h.concealmentMotionVectors = r.Flag();
  h.qScaleType = r.Flag();
  h.intraVlcFormat = r.Flag();
  h.alternateScan = r.Flag();
  h.repeatFirstField = r.Flag();
  h.chroma420Type = r.Flag();
  h.progressiveFrame = r.Flag();
  h.compositeDisplay = r.Flag();
  if (h.compositeDisplay) {
    h.vAxis = r.Flag();
    h.fieldSequence = uint8_t(r.Read(3));
    h.subCarrier = r.Flag();
    h.burstAmplitude = uint8_t(r.Read(7));
    h.subCarrierPhase = uint8_t(r.Read(8));
  }
  const Result result = r.Finish();
  if (result.ok()) *out = h;
  return result;
}

uint32_t WritePictureCodingExtension(const PictureCodingExtension& h, std::span<uint8_t> out) {
  const uint32_t size = kStartCodeBytes + Bytes(PictureCodingExtensionBits(h));
  uint8_t* p = Begin(out, size, kStartCodeExtension);
  if (!p) return 0;
  BitWriter w(p);
  w.Put(kPictureCodingExtensionId, 4);
  for (const auto& direction : h.fCode)
    for (uint8_t f : direction) w.Put(f, 4);
  w.Put(h.intraDcPrecision, 2);
  w.Put(h.pictureStructure, 2);
  // The order of this list is the bit order in the stream and must match the parser;
  // compositeDisplay comes last because it decides whether the fields below follow.
  for (bool flag : {h.topFieldFirst, h.framePredFrameDct, h.concealmentMotionVectors, h.qScaleType,
                    h.intraVlcFormat, h.alternateScan, h.repeatFirstField, h.chroma420Type,
                    h.progressiveFrame, h.compositeDisplay})
    w.Put(flag, 1);
  if (h.compositeDisplay) {
    w.Put(h.vAxis, 1);
    w.Put(h.fieldSequence, 3);
    w.Put(h.subCarrier, 1);
    w.Put(h.burstAmplitude, 7);
    w.Put(h.subCarrierPhase, 8);
  }
  return size;
}

// A repeated field in an interlaced sequence adds one field, so pictures that alternate between 3
// and 2 turn four coded frames into 10 fields. In a progressive sequence whole frames are
// repeated, and topFieldFirst then selects three showings (6) instead of two (4).
uint32_t DisplayedFields(bool progressiveSequence, const PictureCodingExtension& e) {
  if (e.pictureStructure != kPictureStructureFrame || !e.repeatFirstField) return 2;
  if (!progressiveSequence) return 3;
  return e.topFieldFirst ? 6 : 4;
}

// ---- Patches --------------------------------------------------------------------------

bool PatchTemporalReference(std::span<uint8_t> p, uint32_t temporalReference) {
  if (p.size() < 6 || !StartsWith(p, kStartCodePicture)) return false;
  // Values wrap at 1024, the range of the 10-bit field: 1029 is stored as 5.
  const uint32_t tr = temporalReference & 0x3FF;
  p[4] = uint8_t(tr >> 2);
  // The upper eight bits fill the byte before and the last two go on top of this one, whose low
  // six bits hold the coding type and the start of vbv_delay. 517 gives 0x81 and then 0x40 in the
  // top bits.
  p[5] = uint8_t((tr & 3) << 6 | (p[5] & 0x3F));
  return true;
}

bool PatchVbvDelay(std::span<uint8_t> p, uint16_t vbvDelay) {
  if (p.size() < 8 || !StartsWith(p, kStartCodePicture)) return false;
  // The 16 bits begin 13 bits behind the start code and spread over three bytes as 3 + 8 + 5; the
  // masks keep the coding type in front and the three bits behind. 0x1234 puts 0 in the low bits
  // here, then 0x91, then 0xA0 in the top five bits.
  p[5] = uint8_t((p[5] & 0xF8) | (vbvDelay >> 13));
  p[6] = uint8_t(vbvDelay >> 5);
  p[7] = uint8_t((vbvDelay & 0x1F) << 3 | (p[7] & 7));
  return true;
}

bool PatchClosedGop(std::span<uint8_t> p, bool closed) {
  if (p.size() < kGopHeaderSize || !StartsWith(p, kStartCodeGroup)) return false;
  // closed_gop is bit 6 of the GOP word and so of its last byte; the time code and broken_link
  // stay as they are.
  p[7] = uint8_t((p[7] & ~0x40) | (closed ? 0x40 : 0));
  return true;
}

bool PatchBrokenLink(std::span<uint8_t> p, bool broken) {
  if (p.size() < kGopHeaderSize || !StartsWith(p, kStartCodeGroup)) return false;
  // broken_link is the bit just below closed_gop, so the two can be patched independently and in
  // either order.
  p[7] = uint8_t((p[7] & ~0x20) | (broken ? 0x20 : 0));
  return true;
}

}  // namespace video

// All 16 entries are filled, so a code masked to four bits needs no further test. These are
// rounded values: code 1 holds 23.976, while ExactPictureRate gives 24000/1001, about 23.97602.
// The codes that fall back to 25 must stay the same in both tables.
const float PictureRateTable[16] = {25.0f, 23.976f, 24.0f, 25.0f, 29.97f, 30.0f, 50.0f, 59.94f,
                                    60.0f, 25.0f,   25.0f, 25.0f, 25.0f,  25.0f, 25.0f, 25.0f};
