// The motion layer on made pictures: flat macroblocks go intra, equal
// forward and backward errors go backward, the fit's mask by picture size, a
// pan fitted into the model, and fits without a result keeping the model.
#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <memory>

#include "apps/encoder/motion_layer.h"
#include "mpeglib/codec/encoder/video_encoder.h"
#include "mpeglib/codec/encoder/work_buffers.h"

namespace {

// A smooth pattern shifted right by dx pixels (a flat grey when flat).
std::unique_ptr<CPictureBuffer> Pattern(int w, int h, int dx, bool flat = false) {
  auto p = std::make_unique<CPictureBuffer>(kPictureFormat420, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double v = 128 + 60 * std::sin((x - dx) / 9.0) + 50 * std::cos(y / 7.0);
      p->y[y * w + x] = flat ? 128 : (uint8_t)std::lround(v);
    }
  for (int i = 0; i < w * h / 4; ++i) p->cb[i] = p->cr[i] = 128;
  return p;
}

struct Layer {
  Layer(int w, int h) : layer(w, h) {
    InitVideoEncoder();
    AllocateEncoderWorkBuffers(w, h, &buffers);
    record.mpeg2 = 1;
    for (auto& d : record.fCode)
      for (uint8_t& f : d) f = 2;
    const int ranges[4] = {15, 15, 15, 15};
    layer.SetSearchRanges(ranges);
  }
  ~Layer() {
    FreeEncoderWorkBuffers(&buffers);
    ExitVideoEncoder();
  }
  // Counts of intra, forward, backward and both over the picture's macroblocks.
  std::array<int, 4> Kinds(int macroblocks) const {
    std::array<int, 4> n{};
    for (int i = 0; i < macroblocks; ++i) {
      const MacroblockState& s = *buffers.State(i);
      ++n[s.macroblockIntra                     ? 0
          : s.motionForward && s.motionBackward ? 3
          : s.motionForward                     ? 1
                                                : 2];
    }
    return n;
  }
  CMotionLayer layer;
  EncoderWorkBuffers buffers{};
  PictureCodingRecord record{};
};

}  // namespace

// Flat macroblocks are intra without a search; in a B picture whose two
// references are equal, forward and backward errors are equal and the
// macroblock goes backward.
TEST(QuillanMotionLayer, Decisions) {
  Layer l(64, 48);
  auto flat = Pattern(64, 48, 0, true), textured = Pattern(64, 48, 0);
  ASSERT_TRUE(l.layer.DecideP(l.record, *flat, *textured, 1, l.buffers, false));
  EXPECT_EQ(l.Kinds(12), (std::array<int, 4>{12, 0, 0, 0}));
  ASSERT_TRUE(l.layer.DecideB(l.record, *textured, *textured, 1, *textured, -2, l.buffers, false));
  EXPECT_EQ(l.Kinds(12), (std::array<int, 4>{0, 0, 12, 0}));
}

// Below 20 columns or 15 rows every macroblock takes part; 22 x 18 and
// 45 x 36 macroblocks use the ring.
TEST(QuillanMotionLayer, FitMask) {
  const CMotionModel small(320, 224), cif(352, 288), pal(720, 576);
  EXPECT_TRUE(small.TakesPart(0, 0));
  EXPECT_TRUE(small.TakesPart(10, 7));
  EXPECT_FALSE(cif.TakesPart(0, 0));
  EXPECT_TRUE(cif.TakesPart(3, 2));    // the top band
  EXPECT_TRUE(cif.TakesPart(18, 15));  // the bottom band
  EXPECT_FALSE(cif.TakesPart(10, 9));  // the middle
  EXPECT_TRUE(cif.TakesPart(4, 9));    // the left side between the bands
  EXPECT_FALSE(pal.TakesPart(5, 5));
  EXPECT_TRUE(pal.TakesPart(6, 5));
  EXPECT_FALSE(pal.TakesPart(20, 18));
}

// A picture panned by 4 pixels gives an offset of 4 pixels (the vector
// points back to where the content was) and no slope; the next search then
// starts there.
TEST(QuillanMotionLayer, PanFitsTheModel) {
  Layer l(352, 288);
  auto before = Pattern(352, 288, 0), after = Pattern(352, 288, 4);
  l.layer.Reset();
  ASSERT_TRUE(l.layer.DecideP(l.record, *after, *before, 1, l.buffers, false));
  l.layer.FitModel();
  EXPECT_EQ(l.layer.Model().offset(0), -4);
  EXPECT_EQ(l.layer.Model().slope(0), 0);
  EXPECT_EQ(l.layer.Model().offset(1), 0);
  EXPECT_EQ(l.layer.Model().PredictX(0), -4);
  // Scaled to three pictures and back to one.
  l.layer.Model().Scale(3);
  EXPECT_EQ(l.layer.Model().offset(0), -12);
  EXPECT_EQ(l.layer.Model().ScaledCopy(-1).offset(0), 4);
}

// Samples that all lie in one column leave nothing to fit horizontally: the
// model stays as it was; fewer than two samples fit nothing either.
TEST(QuillanMotionLayer, FitWithoutResultKeepsTheModel) {
  CMotionModel model(160, 160);
  model.Set(0, 3, 7);
  model.Set(1, -2, 1);
  model.Record(16, 0, 9, 9);
  model.Record(16, 48, 9, 9);
  model.Fit();
  EXPECT_EQ(model.offset(0), 3);
  EXPECT_EQ(model.slope(0), 7);
  EXPECT_EQ(model.offset(1), -2);
  model.Record(64, 64, 5, 5);
  model.Fit();
  EXPECT_EQ(model.offset(0), 3);
}
