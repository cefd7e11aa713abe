/*
 * Each writer runs under CaptureBits, which returns what was written as a string of binary digits,
 * and the tests pick fields out of it by absolute bit offset. Fields behind a start code begin at
 * offset 32, so adding or widening a field moves the offsets of all that follow it. Records are
 * filled by hand, and the mpeg2 flag selects which standard's layout is expected.
 */
#include "mpeglib/codec/encoder/header_writers.h"

#include <gtest/gtest.h>

#include <cstring>

#include "mpeglib/codec/encoder/tests/bit_capture.h"

namespace {

std::string Field(const std::string& bits, int from, int n) { return bits.substr(from, n); }
// Reads the digits as an unsigned number, first digit highest; n may be at most 32 for the result
// to fit.
uint32_t Value(const std::string& bits, int from, int n) {
  return static_cast<uint32_t>(std::stoul(bits.substr(from, n), nullptr, 2));
}

VideoFormatRecord Format720(bool mpeg2) {
  VideoFormatRecord f{};
  f.horizontalSize = 720;
  f.verticalSize = 576;
  f.aspectRatioInformation = 2;
  f.frameRateCode = 3;
  f.bitRateValue = kVariableBitRate;
  f.vbvBufferSizeValue = 112;
  f.mpeg2 = mpeg2;
  f.profileAndLevelIndication = 0x48;
  f.progressiveSequence = 1;
  f.chromaFormat = 1;
  return f;
}

// The tests also pass its address as the writers' first argument. With a null pointer there,
// WriteSequenceHeader writes nothing and returns 0.
const int kStart = 32;  // bits of a start code

TEST(HeaderWriters, SequenceHeaderVariableRateByStandard) {
  const std::string two = CaptureBits([] { WriteSequenceHeader(&kStart, Format720(true)); });
  EXPECT_EQ(Value(two, 32, 12), 720u);
  EXPECT_EQ(Value(two, 44, 12), 576u);
  // The bit rate starts at 32 + 12 + 12 + 4 + 4 = 64. The variable-rate marker becomes 37500 for
  // MPEG-2, but all 18 bits set for MPEG-1.
  EXPECT_EQ(Value(two, 64, 18), 37500u);
  EXPECT_EQ(two.size(), 96u);
  const std::string one = CaptureBits([] { WriteSequenceHeader(&kStart, Format720(false)); });
  EXPECT_EQ(Value(one, 64, 18), 0x3FFFFu);
  EXPECT_EQ(CaptureBits([] { EXPECT_EQ(WriteSequenceExtension(Format720(false)), 0); }), "");
  const std::string ext = CaptureBits([] { WriteSequenceExtension(Format720(true)); });
  EXPECT_EQ(Value(ext, 32, 4), 1u);
  EXPECT_EQ(Value(ext, 36, 8), 0x48u);
  EXPECT_EQ(Value(ext, 49, 12), 0u);  // bit_rate_extension
  EXPECT_EQ(CaptureBits([] { EXPECT_EQ(WriteSequenceHeader(nullptr, Format720(true)), 0); }), "");
}

TEST(HeaderWriters, WideSizeAndMatrices) {
  VideoFormatRecord f = Format720(true);
  // 4100 is 4096 + 4: the sequence header carries the low 12 bits, 4, and the extension carries
  // the 1 above them.
  f.horizontalSize = 4100;
  f.loadIntraQuantiserMatrix = 1;
  f.loadNonIntraQuantiserMatrix = 1;
  for (int i = 0; i < 64; ++i) {
    // The checks read only the weights at index 0, 8 and 200, which come first in zigzag as well
    // as in raster order.
    f.intraQuantiserMatrix[i] = static_cast<uint8_t>(8 + i);
    f.nonIntraQuantiserMatrix[i] = static_cast<uint8_t>(200 - i);
  }
  const std::string seq = CaptureBits([&] { WriteSequenceHeader(&kStart, f); });
  EXPECT_EQ(seq.size(), 8u * (12 + 64 + 64));
  EXPECT_EQ(Value(seq, 32, 12), 4100u & 0xFFF);
  EXPECT_EQ(Value(seq, 32 + 63, 8), 8u);           // first intra weight behind its flag
  EXPECT_EQ(Value(seq, 32 + 63 + 8 * 64, 1), 1u);  // load_non_intra after the last byte
  EXPECT_EQ(Value(seq, 32 + 64 + 8 * 64, 8), 200u);
  const std::string ext = CaptureBits([&] { WriteSequenceExtension(f); });
  EXPECT_EQ(Value(ext, 32 + 4 + 8 + 1 + 2, 2), 1u);  // horizontal_size_extension
}

TEST(HeaderWriters, GopTimeCodes) {
  struct Case {
    int n;
    float rate;
    uint32_t h, m, s, p;
  } cases[] = {{0, 25.f, 0, 0, 0, 0},
               {3599, 25.f, 0, 2, 23, 24},
               {2997, 29.97f, 0, 1, 40, 0},
               {25 * 3600 * 25, 25.f, 1, 0, 0, 0}};  // 25 hours wrap to 1
  // Picture 3599 at 25 per second is 143 whole seconds, or 2:23, with 3599 - 3575 = 24 pictures
  // left. Picture 2997 at 29.97 is exactly 100 seconds, so the true rate counts and not 30.
  for (const Case& c : cases) {
    const std::string g = CaptureBits([&] { WriteGopHeader(&kStart, c.n, c.rate); });
    ASSERT_EQ(g.size(), 64u);
    EXPECT_EQ(Value(g, 32, 1), 0u) << c.n;
    EXPECT_EQ(Value(g, 33, 5), c.h) << c.n;
    EXPECT_EQ(Value(g, 38, 6), c.m) << c.n;
    EXPECT_EQ(Value(g, 44, 1), 1u) << c.n;
    EXPECT_EQ(Value(g, 45, 6), c.s) << c.n;
    EXPECT_EQ(Value(g, 51, 6), c.p) << c.n;
    // Two flag bits, then five zero bits that fill the last byte.
    EXPECT_EQ(Field(g, 57, 7), "0000000") << c.n;
  }
}

TEST(HeaderWriters, PictureHeaders) {
  PictureCodingRecord r{};
  r.temporalReference = 5;
  r.pictureCodingType = kPictureP;
  r.vbvDelay = 0xFFFF;
  r.mpeg1Vectors = 0;  // forward f_code 0 written as 1
  const std::string p1 = CaptureBits([&] { WritePictureHeader(&kStart, r); });
  EXPECT_EQ(p1.size(), 32u + 29 + 4 + 1);
  EXPECT_EQ(Value(p1, 32, 10), 5u);
  EXPECT_EQ(Value(p1, 42, 3), 2u);
  // A zero full-pel flag, the f_code 001 and a zero extra bit.
  EXPECT_EQ(Field(p1, 61, 5), "00010");

  r.mpeg2 = 1;
  r.pictureCodingType = kPictureI;
  memset(r.fCode, 15, sizeof r.fCode);
  r.intraDcPrecision = 9;
  r.pictureStructure = 3;
  r.framePredFrameDct = 1;
  r.progressiveFrame = 1;
  const std::string i2 = CaptureBits([&] { WritePictureHeader(&kStart, r); });
  const int ext = 32 + 29 + 1 + 2;  // aligned to the byte after extra_bit_picture
  EXPECT_EQ(Value(i2, ext, 32), 0x1B5u);
  EXPECT_EQ(Field(i2, ext + 36, 16), "1111111111111111");
  // The precision is written as its distance from 8, so 9 gives 01.
  EXPECT_EQ(Field(i2, ext + 52, 2), "01");
  EXPECT_EQ(Field(i2, ext + 54, 2), "11");
  EXPECT_EQ(Field(i2, ext + 56, 10), "0100000010");
}

}  // namespace
