// The video front end's pieces on small pictures: the GOP's coding order and
// its pulled-back last anchor, the colour conversion, the spike filter; the
// progress texts.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "apps/encoder/progress_dialog.h"
#include "apps/encoder/video_front_end.h"

namespace {

// A bottom-up 24-bit bitmap of one colour.
struct Bitmap {
  Bitmap(int w, int h, uint8_t b, uint8_t g, uint8_t r) {
    header.biSize = sizeof header;
    header.biWidth = w, header.biHeight = h;
    header.biBitCount = 24, header.biPlanes = 1;
    const int stride = (w * 3 + 3) & ~3;
    bits.assign((size_t)stride * h, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = bits.data() + y * stride + x * 3;
        p[0] = b, p[1] = g, p[2] = r;
      }
  }
  BITMAPINFOHEADER header{};
  std::vector<uint8_t> bits;
};

std::string TempFile() {
  std::string path = ::testing::TempDir() + "quillan_units_XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd >= 0) close(fd);
  return path;
}

}  // namespace

// The coding order of a 13-picture GOP with 2 B pictures, and the last anchor
// pulled back to the last picture when the count ends inside a GOP.
TEST(QuillanFrontEnd, CodingOrder) {
  const struct {
    int count;
    std::string order;
  } cases[] = {
      {13, "I0 P3 B1 B2 P6 B4 B5 P9 B7 B8 P12 B10 B11"},
      {12, "I0 P3 B1 B2 P6 B4 B5 P9 B7 B8 P11 B10"},
      {11, "I0 P3 B1 B2 P6 B4 B5 P9 B7 B8 P10"},
      {15, "I0 P3 B1 B2 P6 B4 B5 P9 B7 B8 P12 B10 B11 I13 P14"},
  };
  const std::string path = TempFile();
  const Bitmap grey(32, 32, 128, 128, 128);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    auto encoder = CVideoEncoder::Create(32, 32, 3, -(8 * 65793), true, true);
    ASSERT_TRUE(encoder);
    encoder->SetGop(13, 2);
    encoder->SetFrameCount(c.count);
    std::string order;
    for (int kind = 0, d; (d = encoder->NextPicture(&kind)) >= 0;) {
      order += std::string(order.empty() ? "" : " ") + " IPB"[kind] + std::to_string(d);
      ASSERT_TRUE(encoder->EncodePicture(grey.header, grey.bits.data(), path.c_str()));
    }
    EXPECT_EQ(order, c.order);
  }
  unlink(path.c_str());
}

// Full-range colour: white gives Y 254 and grey chroma 128.
TEST(QuillanFrontEnd, ColourConversion) {
  const struct {
    uint8_t b, g, r, y, cb, cr;
  } cases[] = {
      {255, 255, 255, 254, 128, 128},
      {0, 0, 0, 0, 128, 128},
      {128, 128, 128, 128, 128, 128},
      {0, 0, 255, 76, 85, 255},
  };
  for (const auto& c : cases) {
    const Bitmap bitmap(16, 16, c.b, c.g, c.r);
    CPictureBuffer picture(kPictureFormat420, 16, 16);
    ASSERT_TRUE(ConvertDibToYuv(bitmap.header, bitmap.bits.data(), picture));
    EXPECT_EQ(picture.y[0], c.y);
    EXPECT_EQ(picture.cb[0], c.cb);
    EXPECT_EQ(picture.cr[0], c.cr);
  }
}

// A sample within 8 of its neighbours' pair means is levelled; a larger
// spike and a slope stay.
TEST(QuillanFrontEnd, SpikeRemoval) {
  const struct {
    std::vector<uint8_t> in, out;
  } cases[] = {
      {{100, 100, 106, 100, 100}, {100, 100, 103, 100, 100}},
      {{100, 100, 150, 100, 100}, {100, 100, 150, 100, 100}},
      {{10, 20, 30, 40, 50}, {10, 20, 30, 40, 50}},
      {{100, 100, 94, 100, 100}, {100, 100, 97, 100, 100}},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> line = c.in;
    RemoveSpikes(line.data(), (int)line.size(), 1);
    EXPECT_EQ(line, c.out);
  }
}

// The prefilter on a noisy picture equals the line rule applied to every
// row, then twice to every column, plane by plane.
TEST(QuillanFrontEnd, PrefilterFollowsTheLineRule) {
  CPictureBuffer picture(kPictureFormat420, 48, 32);
  uint32_t seed = 7;
  auto next = [&seed] { return (uint8_t)((seed = seed * 1103515245u + 12345u) >> 24); };
  for (uint8_t* planes[3] = {picture.y, picture.cb, picture.cr}; uint8_t * p : planes)
    for (uint32_t i = 0; i < (p == picture.y ? 48u * 32 : 24u * 16); ++i)
      p[i] = (uint8_t)(120 + next() % 12);
  std::vector<uint8_t> model[3] = {{picture.y, picture.y + 48 * 32},
                                   {picture.cb, picture.cb + 24 * 16},
                                   {picture.cr, picture.cr + 24 * 16}};
  for (int k = 0; k < 3; ++k) {
    const int w = k ? 24 : 48, h = k ? 16 : 32;
    for (int r = 0; r < h; ++r) RemoveSpikes(model[k].data() + r * w, w, 1);
    for (int pass = 0; pass < 2; ++pass)
      for (int c = 0; c < w; ++c) RemoveSpikes(model[k].data() + c, h, w);
  }
  PrefilterPicture(picture);
  EXPECT_EQ(model[0], std::vector<uint8_t>(picture.y, picture.y + 48 * 32));
  EXPECT_EQ(model[1], std::vector<uint8_t>(picture.cb, picture.cb + 24 * 16));
  EXPECT_EQ(model[2], std::vector<uint8_t>(picture.cr, picture.cr + 24 * 16));
}

TEST(QuillanProgress, PercentText) {
  EXPECT_EQ(std::string(PercentText(0, 0, 100)), "0%");
  EXPECT_EQ(std::string(PercentText(42, 0, 100)), "42%");
  EXPECT_EQ(std::string(PercentText(100, 0, 100)), "100%");
  EXPECT_EQ(std::string(PercentText(150, 0, 100)), "50%");
}
