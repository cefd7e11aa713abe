// Re-encoding at cut points on real streams: the head becomes I, P, B... and
// the tail P, B... with their temporal references and vbv_delay, checked by
// an independent header reader and against ffmpeg's pictures of the source.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mpeglib/streams/reencode/reencode_cut.h"
#include "mpeglib/streams/reencode/tests/reencode_test_support.h"

namespace {

using reencode_test::FfmpegComplaints;
using reencode_test::FfmpegLuma;
using reencode_test::LumaPsnr;
using reencode_test::PictureHeader;
using reencode_test::PictureHeaders;
using reencode_test::SourceVideo;
using reencode_test::TestOutput;
using stream_test::ReadAll;

constexpr uint32_t kUnknown = kVbvDelayUnspecified;

struct Coded {
  uint32_t type, temporalReference, vbvDelay;
};
// Expected vbv_delay of a head I picture of a constant-rate source.
constexpr uint32_t kMeasured = 0x10000;

void ExpectPictures(const std::vector<PictureHeader>& got, const std::vector<Coded>& want,
                    size_t from, const std::string& label) {
  ASSERT_EQ(got.size(), from + want.size()) << label;
  for (size_t i = 0; i < want.size(); ++i) {
    const PictureHeader& h = got[from + i];
    EXPECT_EQ(h.type, want[i].type) << label << " picture " << i;
    EXPECT_EQ(h.temporalReference, want[i].temporalReference) << label << " picture " << i;
    if (want[i].vbvDelay == kMeasured) {
      EXPECT_NE(h.vbvDelay, 0u) << label;
      EXPECT_LT(h.vbvDelay, kUnknown) << label;
    } else {
      EXPECT_EQ(h.vbvDelay, want[i].vbvDelay) << label << " picture " << i;
    }
  }
}

// The output's pictures in display order against ffmpeg's pictures first..
// of the source.
void ExpectPicturesOfSource(const std::string& out, const SourceVideo& source, int32_t first,
                            size_t count, const std::string& label) {
  if (!reencode_test::HaveFfmpeg()) return;
  EXPECT_EQ(FfmpegComplaints(out), "") << label;
  const VideoStreamBlock b = source.Block();
  const auto want =
      FfmpegLuma(Fixture(source.name), b.format.horizontalSize, b.format.verticalSize);
  const auto got = FfmpegLuma(out, b.format.horizontalSize, b.format.verticalSize);
  ASSERT_EQ(got.size(), count) << label;
  for (size_t k = 0; k < count; ++k)
    EXPECT_GE(LumaPsnr(got[k], want[size_t(first) + k]), 30.0) << label << " picture " << k;
}

struct HeadCase {
  const char* fixture;
  int32_t f, e;
  std::vector<Coded> coded;  // in coding order
  int32_t headEndAfter, middleStartAfter;
};

const uint32_t I = kPictureI, P = kPictureP, B = kPictureB;

class Head : public ::testing::TestWithParam<HeadCase> {};

TEST_P(Head, CodesIPBWithTheirTemporalReferences) {
  const HeadCase& c = GetParam();
  const std::string label =
      std::string(c.fixture) + " " + std::to_string(c.f) + ".." + std::to_string(c.e);
  ScratchFolder dir;
  const std::string out = dir / "out.m2v";
  SourceVideo source(c.fixture);
  ASSERT_NE(source.video.get(), HGLOBAL(0));
  RangePlan plan;
  plan.headStart = c.f;
  plan.headEnd = c.e;
  {
    TestOutput o(out, source);
    o.WriteHeaders();
    ASSERT_EQ(ReencodeHead(source.video.get(), o.block, &plan, nullptr, nullptr), 1)
        << label << " error " << LibraryLastError;
    o.End();
    // One index record per picture, numbered in display order.
    const VideoOutputBlock* b = o.Lock();
    for (uint32_t i = 0; i < c.coded.size(); ++i) {
      PictIndexRecord r{};
      ASSERT_EQ(GetPictIndex(b->index, i, &r), 1) << label;
      EXPECT_EQ(r.pictureNumber, c.coded[i].temporalReference) << label;
      EXPECT_EQ(r.pictureType, c.coded[i].type) << label;
    }
    o.Unlock();
  }
  EXPECT_EQ(plan.headEnd, c.headEndAfter) << label;
  EXPECT_EQ(plan.middleStart, c.middleStartAfter) << label;
  ExpectPictures(PictureHeaders(ReadAll(out)), c.coded, 0, label);
  ExpectPicturesOfSource(out, source, c.f, c.coded.size(), label);
}

// Display types: textured and 350x250 IBBPBBIBBPBI; interlaced IBBPBBPBBPBP;
// mpeg2enc (constant rate) IBBPBPBBIBBP.
INSTANTIATE_TEST_SUITE_P(
    Cases, Head,
    ::testing::Values(
        // One picture: a P picture whose next anchor lies in the range.
        HeadCase{"decoder/m1v_textured_q1.m1v", 3, 3, {{I, 0, kUnknown}}, 3, -1},
        // B before a P anchor: I(F), P(E), B(F+1), temporal references 0, 2, 1.
        HeadCase{"decoder/m1v_textured_q1.m1v",
                 1,
                 3,
                 {{I, 0, kUnknown}, {P, 2, kUnknown}, {B, 1, kUnknown}},
                 3,
                 -1},
        // B before an I anchor: up to the B just before it.
        HeadCase{"decoder/m1v_textured_q1.m1v", 4, 5, {{I, 0, kUnknown}, {P, 1, kUnknown}}, 5, -1},
        // A P picture whose B pictures end the range before the next anchor.
        HeadCase{"decoder/m2v_350x250_options.m2v",
                 3,
                 5,
                 {{I, 0, kUnknown}, {P, 2, kUnknown}, {B, 1, kUnknown}},
                 5,
                 -1},
        HeadCase{"m2v_interlaced.m2v",
                 4,
                 6,
                 {{I, 0, kUnknown}, {P, 2, kUnknown}, {B, 1, kUnknown}},
                 6,
                 -1},
        // Constant rate: the I picture carries half the VBV fill time, the rest 0.
        HeadCase{"m1v_mpeg2enc.m1v", 1, 3, {{I, 0, kMeasured}, {P, 2, 0}, {B, 1, 0}}, 3, -1},
        // Two anchors: only the first is coded again, the copy goes on behind it.
        HeadCase{"decoder/m1v_textured_q1.m1v", 3, 6, {{I, 0, kUnknown}}, 3, 4}));

struct TailCase {
  const char* fixture;
  int32_t anchor, t, l;  // the copied I anchor, then the tail
  std::vector<Coded> coded;
};

class Tail : public ::testing::TestWithParam<TailCase> {};

TEST_P(Tail, CodesPBFromTheLastCopiedAnchor) {
  const TailCase& c = GetParam();
  const std::string label =
      std::string(c.fixture) + " tail " + std::to_string(c.t) + ".." + std::to_string(c.l);
  ScratchFolder dir;
  const std::string out = dir / "out.m2v";
  SourceVideo source(c.fixture);
  ASSERT_NE(source.video.get(), HGLOBAL(0));
  RangePlan plan;
  plan.middleStart = plan.middleEnd = c.anchor;
  plan.tailStart = c.t;
  plan.tailEnd = c.l;
  {
    TestOutput o(out, source);
    o.WriteHeaders();
    o.CopyPicture(source, c.anchor, 0, 0);
    ASSERT_EQ(ReencodeTail(source.video.get(), o.block, plan, c.anchor, nullptr, nullptr), 1)
        << label << " error " << LibraryLastError;
    o.End();
  }
  ExpectPictures(PictureHeaders(ReadAll(out)), c.coded, 1, label);
  ExpectPicturesOfSource(out, source, c.anchor, c.coded.size() + 1, label);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Tail,
    ::testing::Values(
        // A tail of one B picture: one P picture.
        TailCase{"decoder/m1v_textured_q1.m1v", 0, 1, 1, {{P, 1, kUnknown}}},
        TailCase{"decoder/m1v_textured_q1.m1v", 6, 7, 8, {{P, 2, kUnknown}, {B, 1, kUnknown}}},
        TailCase{"m2v_interlaced.m2v", 0, 1, 2, {{P, 2, kUnknown}, {B, 1, kUnknown}}},
        TailCase{"decoder/m2v_350x250_options.m2v", 0, 1, 2, {{P, 2, kUnknown}, {B, 1, kUnknown}}},
        // Constant rate: 0 in every tail picture.
        TailCase{"m1v_mpeg2enc.m1v", 0, 1, 2, {{P, 2, 0}, {B, 1, 0}}}));

// The re-encoded frame takes the field order and repetition of the source's
// last picture. The decoder keeps the extension of a frame's second field, so
// a bottom field last means the top field was first.
TEST(Cut, PictureCodingExtensionFromTheSource) {
  struct Case {
    uint32_t mpeg2;
    uint8_t progressiveSequence, structure, topFieldFirst, repeatFirstField;
    uint8_t wantTopFieldFirst, wantRepeat;
  };
  const Case cases[] = {
      {1, 0, kFramePicture, 1, 0, 1, 0}, {1, 0, kFramePicture, 0, 0, 0, 0},
      {1, 0, kBottomField, 0, 0, 1, 0},  {1, 0, kTopField, 0, 0, 0, 0},
      {1, 1, kFramePicture, 1, 1, 1, 1},  // progressive sequence: frame repetition kept
      {1, 0, kFramePicture, 1, 1, 1, 0},  // interlaced: no repeated field
  };
  for (const Case& c : cases) {
    VideoFormatRecord source{};
    source.mpeg2 = c.mpeg2;
    source.progressiveSequence = c.progressiveSequence;
    source.pictureCodingExtension[1] = c.structure;
    source.pictureCodingExtension[2] = c.topFieldFirst;
    source.pictureCodingExtension[8] = c.repeatFirstField;
    PictureCodingRecord r;
    InitPictureCodingRecord(&r, c.mpeg2);
    TakePictureCodingExtension(&r, source);
    EXPECT_EQ(r.pictureStructure, kFramePicture);
    EXPECT_EQ(r.progressiveFrame, 1);
    EXPECT_EQ(r.framePredFrameDct, 1);
    EXPECT_EQ(r.topFieldFirst, c.wantTopFieldFirst) << int(c.structure) << int(c.topFieldFirst);
    EXPECT_EQ(r.repeatFirstField, c.wantRepeat) << int(c.progressiveSequence);
  }
  // MPEG-1: the record stays as set up.
  VideoFormatRecord mpeg1{};
  mpeg1.pictureCodingExtension[2] = 1;
  mpeg1.pictureCodingExtension[8] = 1;
  PictureCodingRecord r;
  InitPictureCodingRecord(&r, 0);
  TakePictureCodingExtension(&r, mpeg1);
  EXPECT_EQ(r.topFieldFirst, 0);
  EXPECT_EQ(r.repeatFirstField, 0);
}

// 4:2:2 pictures cannot be decoded: the head fails with 1029 and writes no
// picture.
TEST(Cut, FourTwoTwoSourceIsRefused) {
  ScratchFolder dir;
  SourceVideo source("decoder/m2v_422.m2v");
  ASSERT_NE(source.video.get(), HGLOBAL(0));
  RangePlan plan;
  plan.headStart = 1;
  plan.headEnd = 3;
  {
    TestOutput o(dir / "out.m2v", source);
    EXPECT_EQ(ReencodeHead(source.video.get(), o.block, &plan, nullptr, nullptr), 0);
    EXPECT_EQ(LibraryLastError, kErrorChromaFormat);
  }
  EXPECT_TRUE(PictureHeaders(ReadAll(dir / "out.m2v")).empty());
}

// A receiver that cancels at the first report ends the head after that
// picture with 1 and the abort flag set.
TEST(Cut, CancelEndsTheHeadAfterTheReportedPicture) {
  ScratchFolder dir;
  SourceVideo source("decoder/m1v_textured_q1.m1v");
  stream_test::ProgressWindow window;
  window.abortAt = 0;
  Progress progress(window.hwnd, window.msg, 3);
  RangePlan plan;
  plan.headStart = 1;
  plan.headEnd = 3;
  uint32_t abort = 0;
  {
    TestOutput o(dir / "out.m1v", source);
    EXPECT_EQ(ReencodeHead(source.video.get(), o.block, &plan, &progress, &abort), 1);
  }
  EXPECT_EQ(abort, 1u);
  EXPECT_EQ(window.percents, (std::vector<int>{33}));
  EXPECT_EQ(PictureHeaders(ReadAll(dir / "out.m1v")).size(), 1u);
}

}  // namespace
