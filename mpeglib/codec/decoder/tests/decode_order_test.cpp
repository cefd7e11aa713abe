// Which coded pictures the decoder reads to bring one picture into its
// buffers, and that broken records fail without a hang.
#include <gtest/gtest.h>

#include <string>

#include "elementary_stream.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "tests/support/fixtures.h"

namespace {

// A stream whose coding order is I0 P3 B1 B2 P6 B4 B5 ... (GOP of 12).
class DecodeOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SplitElementaryStream(Fixture("m1v_bframes.m1v"), &m_stream));
    InitVideoDecoder();
    m_format = m_stream.format;
    ASSERT_EQ(InitDecoderContext(&m_context, m_format.horizontalSize, m_format.verticalSize), 1);
  }
  void TearDown() override { FreeDecoderContext(&m_context); }
  // Loads used for record r, and the result.
  int Loads(uint32_t r, int* result = nullptr, uint16_t* error = nullptr) {
    MemorySource source(m_stream);
    uint16_t e = 0;
    const int ok = DecodeCodedPicture(source, &m_context, &m_format, r, &e);
    if (result) *result = ok;
    if (error) *error = e;
    return source.loads;
  }
  ElementaryStream m_stream;
  VideoFormatRecord m_format{};
  VideoDecoderContext m_context{};
};

TEST_F(DecodeOrder, StepsThroughCodingOrderOnePictureEach) {
  for (uint32_t r = 0; r < 4; ++r) EXPECT_EQ(Loads(r), 1) << r;
  // The B pictures found I0 and P3 in their reference slots.
  EXPECT_EQ(m_context.secondReference->pictureNumber, 0);
  EXPECT_EQ(m_context.firstReference->pictureNumber, 3);
}

TEST_F(DecodeOrder, ABPictureFirstDecodesItsReferenceChain) {
  // B5 (record 6) needs P3 and P6: I0, P3, P6, then B5.
  EXPECT_EQ(Loads(6), 4);
  EXPECT_EQ(m_context.current->pictureNumber, -1);  // a B picture is never held
}

TEST_F(DecodeOrder, AHeldPictureIsNotDecodedAgain) {
  EXPECT_EQ(Loads(4), 3);  // I0, P3, P6
  EXPECT_EQ(Loads(4), 0);
  EXPECT_EQ(Loads(1), 0);  // P3 is still held
  EXPECT_EQ(m_context.current->pictureNumber, 3);
}

TEST_F(DecodeOrder, BrokenRecordsFailWithoutDecoding) {
  struct Case {
    uint32_t record;
    uint32_t forward, backward;
  } cases[] = {
      {1, 0, 0},           // a P picture without a forward reference
      {1, 2, 0},           // a reference before the first record
      {1, 0xFFFFFFFF, 0},  // a negative distance
      {2, 2, 0},           // a B picture without a backward reference
      {2, 2, 3},           // backward reference before the first record
  };
  for (const Case& c : cases) {
    ElementaryStream broken = m_stream;
    broken.records[c.record].forwardDistance = c.forward;
    broken.records[c.record].backwardDistance = c.backward;
    MemorySource source(broken);
    VideoDecoderContext context{};
    InitDecoderContext(&context, m_format.horizontalSize, m_format.verticalSize);
    uint16_t error = 0;
    EXPECT_EQ(DecodeCodedPicture(source, &context, &m_format, c.record, &error), 0);
    EXPECT_EQ(error, kErrorPictureDecode);
    FreeDecoderContext(&context);
  }
}

TEST_F(DecodeOrder, RecordsBeyondTheCountAreRefused) {
  int result = 1;
  uint16_t error = 0;
  EXPECT_EQ(Loads(uint32_t(m_stream.records.size()), &result, &error), 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(error, kErrorPictureDecode);
}

TEST(PictureBytes, DamagedOrMissingBytesFailOrDecodeWithoutCrash) {
  ElementaryStream s;
  ASSERT_TRUE(SplitElementaryStream(Fixture("m2v_progressive.m2v"), &s));
  // Every picture cut to a few lengths, and every picture with bytes flipped:
  // the decoder must stay inside its buffers (checked by the sanitizers).
  for (uint32_t cut : {0u, 3u, 8u, 40u, 400u}) {
    ElementaryStream c = s;
    for (auto& p : c.pictures) p.size = std::min(p.size, cut);
    const auto decoded = DecodeAll(c);
    if (cut < 8) {
      EXPECT_TRUE(decoded.empty()) << cut;  // no picture header
    }
  }
  ElementaryStream f = s;
  for (size_t i = 0; i < f.bytes.size(); i += 97) f.bytes[i] ^= 0x5A;
  DecodeAll(f);
}

}  // namespace
