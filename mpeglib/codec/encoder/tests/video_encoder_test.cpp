#include "mpeglib/codec/encoder/video_encoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "mpeglib/codec/encoder/bit_writer.h"

namespace {

class VideoEncoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(InitVideoEncoder(), 1);
    format.horizontalSize = 64;
    format.verticalSize = 48;
    format.mpeg2 = 1;
    record.mpeg2 = 1;
    memset(record.fCode, 5, sizeof record.fCode);
    record.intraDcPrecision = 8;
    record.pictureStructure = 1;  // the drivers code frame pictures whatever it says
    record.intraVlcFormat = 1;
    record.alternateScan = 1;
    area.assign(1 << 20, 0);
    InitBitWriter(area.data(), static_cast<uint32_t>(area.size()));
  }
  void TearDown() override { ExitVideoEncoder(); }

  std::unique_ptr<CPictureBuffer> Noise(unsigned seed) {
    std::unique_ptr<CPictureBuffer> p(new CPictureBuffer(kPictureFormat420, 64, 48));
    std::mt19937 rng(seed);
    for (int i = 0; i < 64 * 48; ++i) p->y[i] = static_cast<uint8_t>(rng() % 256);
    for (int i = 0; i < 32 * 24; ++i) p->cb[i] = p->cr[i] = static_cast<uint8_t>(rng() % 256);
    return p;
  }

  // The picture coding extension written last: its byte offset.
  size_t CodingExtension() const {
    const int64_t n = GetBitstreamBytes();
    for (int64_t i = n - 5; i >= 0; --i) {
      if (area[i] == 0 && area[i + 1] == 0 && area[i + 2] == 1 && area[i + 3] == 0xB5 &&
          (area[i + 4] >> 4) == 8) {
        return static_cast<size_t>(i);
      }
    }
    return 0;
  }

  VideoFormatRecord format{};
  PictureCodingRecord record{};
  std::vector<uint8_t> area;
};

TEST_F(VideoEncoderTest, HeadersSayHowThePictureIsCoded) {
  auto source = Noise(1);
  int32_t firstField = -1;
  ASSERT_GT(EncodePictureI(source.get(), format, record, &format, 8, 0, nullptr, &firstField), 0);
  EXPECT_EQ(firstField, 0);
  size_t ext = CodingExtension();
  ASSERT_GT(ext, 0u);
  EXPECT_EQ(area[ext + 4] & 15, 15);  // f_code[0][0]
  EXPECT_EQ(area[ext + 5], 0xFF);     // f_code[0][1], f_code[1][0]
  EXPECT_EQ(area[ext + 6] >> 4, 15);
  EXPECT_EQ(area[ext + 6] & 3, 3);         // picture_structure 3
  EXPECT_EQ((area[ext + 7] >> 6) & 1, 1);  // frame_pred_frame_dct
  EXPECT_EQ((area[ext + 7] >> 5) & 1, 0);  // concealment_motion_vectors
  EXPECT_EQ((area[ext + 7] >> 2) & 3, 0);  // intra_vlc_format, alternate_scan
  auto next = Noise(2);
  InitBitWriter(area.data(), static_cast<uint32_t>(area.size()));
  ASSERT_GT(
      EncodePictureP(next.get(), source.get(), format, record, &format, 8, 0, nullptr, &firstField),
      0);
  ext = CodingExtension();
  EXPECT_EQ(area[ext + 4] & 15, 5);
  EXPECT_EQ(area[ext + 5], 0x5F);
  EXPECT_EQ(area[ext + 6] >> 4, 15);
}

TEST_F(VideoEncoderTest, RefusesWhatItCannotCode) {
  auto source = Noise(3);
  int32_t firstField;
  EXPECT_EQ(EncodePictureI(source.get(), format, record, nullptr, 8, 0, nullptr, &firstField), 0);
  EXPECT_EQ(EncodePictureI(nullptr, format, record, &format, 8, 0, nullptr, &firstField), 0);
  EXPECT_EQ(
      EncodePictureP(source.get(), nullptr, format, record, &format, 8, 0, nullptr, &firstField),
      0);
  EXPECT_EQ(EncodePictureB(source.get(), source.get(), nullptr, format, record, &format, 8, 0,
                           nullptr, &firstField),
            0);
  EXPECT_EQ(GetBitstreamBytes(), 0);
  // A picture that does not fit the area fails and leaves nothing behind.
  InitBitWriter(area.data(), 300);
  PutBits(0xA, 4);
  EXPECT_EQ(EncodePictureI(source.get(), format, record, &format, 1, 0, nullptr, &firstField), 0);
  EXPECT_FALSE(ProcessBitWriter().Overflowed());
  EXPECT_EQ(GetBitstreamBytes(), 1);
  // MPEG-1 cannot address slices below 2800 lines.
  VideoFormatRecord tall = format;
  tall.mpeg2 = 0;
  tall.verticalSize = 2816;
  std::unique_ptr<CPictureBuffer> big(new CPictureBuffer(kPictureFormat420, 64, 2816));
  InitBitWriter(area.data(), static_cast<uint32_t>(area.size()));
  EXPECT_EQ(EncodePictureI(big.get(), tall, record, &format, 8, 0, nullptr, &firstField), 0);
}

TEST_F(VideoEncoderTest, StillPPictureSkipsAllButTheRowEnds) {
  auto reference = Noise(4);
  ASSERT_GT(EncodePictureI(reference.get(), format, record, &format, 4, 0, nullptr, nullptr), 0);
  CPictureBuffer copy(kPictureFormat420, 64, 48);
  ASSERT_EQ(copy.CopyFrom(*reference), 1);
  EncoderWorkBuffers buffers;
  ASSERT_EQ(AllocateEncoderWorkBuffers(64, 48, &buffers), 1);
  InitBitWriter(area.data(), static_cast<uint32_t>(area.size()));
  const int bytes =
      EncodePictureP(&copy, reference.get(), format, record, &format, 4, 0, &buffers, nullptr);
  ASSERT_GT(bytes, 0);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 4; ++col) {
      const int32_t kind = buffers.State(4 * row + col)->addressIncrement;
      const int32_t expected[4] = {1, -1, -1, 3};  // the last coded after two skipped
      EXPECT_EQ(kind, expected[col]) << row << "," << col;
    }
  }
  EXPECT_EQ(memcmp(copy.y, reference->y, 64 * 48), 0);
  EXPECT_EQ(memcmp(copy.cb, reference->cb, 32 * 24), 0);
  FreeEncoderWorkBuffers(&buffers);
}

TEST_F(VideoEncoderTest, StartUpIsCounted) {
  ASSERT_EQ(InitVideoEncoder(), 1);
  EXPECT_EQ(ExitVideoEncoder(), 1);
  // Still started once: pictures are coded.
  auto source = Noise(5);
  EXPECT_GT(EncodePictureI(source.get(), format, record, &format, 8, 0, nullptr, nullptr), 0);
}

// A target the plan meets exactly leaves the quantiser alone: macroblock j is
// measured against the budget after it (entry j + 1), so a picture whose
// macroblocks each take what was planned codes like the single pass. Flat
// grey costs 30 bits a macroblock at any quantiser (header 2, luma 4 x 5,
// chroma 2 x 4): 16 macroblocks and 4 slice headers of 38 bits are 79 bytes.
TEST_F(VideoEncoderTest, TargetMetByThePlanKeepsTheQuantiser) {
  format.verticalSize = 64;
  CPictureBuffer flat(kPictureFormat420, 64, 64);
  memset(flat.y, 128, 64 * 64);
  memset(flat.cb, 128, 32 * 32);
  memset(flat.cr, 128, 32 * 32);
  CPictureBuffer copy(kPictureFormat420, 64, 64);
  ASSERT_EQ(copy.CopyFrom(flat), 1);
  const int single = EncodePictureI(&flat, format, record, &format, 8, 0, nullptr, nullptr);
  ASSERT_GT(single, 0);
  const std::vector<uint8_t> expected(area.begin(), area.begin() + single);
  InitBitWriter(area.data(), static_cast<uint32_t>(area.size()));
  ASSERT_EQ(EncodePictureI(&copy, format, record, &format, 8, 79, nullptr, nullptr), single);
  EXPECT_EQ(std::vector<uint8_t>(area.begin(), area.begin() + single), expected);
}

// A picture no later one refers to is coded to the same bytes without its
// rebuild, and its source is left as it was; with the rebuild it changes.
TEST_F(VideoEncoderTest, PictureWithoutRebuildCodesTheSameAndKeepsItsSource) {
  auto reference = Noise(3);
  for (const bool predicted : {false, true}) {
    SCOPED_TRACE(predicted ? "P" : "I");
    std::vector<uint8_t> bytes[2];
    bool kept[2] = {};
    for (const bool rebuild : {true, false}) {
      auto source = Noise(4);
      auto original = Noise(4);
      PictureEncodeOptions options;
      options.rebuild = rebuild;
      InitBitWriter(area.data(), static_cast<uint32_t>(area.size()));
      const int n = predicted ? EncodePictureP(source.get(), reference.get(), format, record,
                                               &format, 8, 0, nullptr, nullptr, options)
                              : EncodePictureI(source.get(), format, record, &format, 8, 0, nullptr,
                                               nullptr, options);
      ASSERT_GT(n, 0);
      bytes[rebuild].assign(area.begin(), area.begin() + n);
      kept[rebuild] = memcmp(source->y, original->y, 64 * 48) == 0 &&
                      memcmp(source->cb, original->cb, 32 * 24) == 0 &&
                      memcmp(source->cr, original->cr, 32 * 24) == 0;
    }
    EXPECT_EQ(bytes[false], bytes[true]);
    EXPECT_TRUE(kept[false]);
    EXPECT_FALSE(kept[true]);
  }
}

}  // namespace
