// The quick index as the editor uses it straight after opening: pictures
// decoded through it against ffmpeg's, and navigation against the full index,
// on open-GOP streams and the streams users remux and join.
#include <cmath>
#include <cstdio>

#include "mpeglib/access/index/tests/index_test_support.h"
#include "mpeglib/codec/decoder/decoder_context.h"
#include "mpeglib/codec/dsp/picture_buffer.h"
#include "mpeglib/streams/display/video_display.h"
#include "mpeglib/streams/handles/video_navigation.h"

namespace {

using namespace indextest;

const std::vector<std::string> kStreams = {
    "index/m2v_open_gop.m2v",    "index/ps2_open_gop.vob", "index/ps2_copy_unstamped.vob",
    "index/m2v_joined_jump.m2v", "index/m2v_no_gop.m2v",   "index/vcd_open_gop.mpg"};

// ffmpeg's luma planes in display order.
std::vector<std::vector<uint8_t>> FfmpegLuma(const fs::path& path, uint32_t w, uint32_t h) {
  const std::string command = "ffmpeg -v error -i '" + path.string() +
                              "' -map 0:v:0 -fps_mode passthrough -f rawvideo -pix_fmt yuv420p -";
  std::vector<std::vector<uint8_t>> out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  std::vector<uint8_t> frame(size_t(w) * h * 3 / 2);
  while (std::fread(frame.data(), 1, frame.size(), p) == frame.size())
    out.emplace_back(frame.begin(), frame.begin() + long(w) * h);
  pclose(p);
  return out;
}

double Psnr(const uint8_t* a, const std::vector<uint8_t>& b) {
  double sum = 0;
  for (size_t i = 0; i < b.size(); ++i) sum += double(a[i] - b[i]) * (a[i] - b[i]);
  return sum == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 * double(b.size()) / sum);
}

// Display numbers of the leading B pictures of the last GOP and of a middle one.
std::vector<uint32_t> LeadingBs(const std::string& types) {
  std::vector<uint32_t> gops;  // GOPs with pictures behind their I
  for (size_t i = 1; i + 1 < types.size(); ++i)
    if (types[i] == 'I') gops.push_back(uint32_t(i));
  std::vector<uint32_t> out;
  for (uint32_t i : {gops.back(), gops[gops.size() / 2]})
    for (uint32_t k = i; k-- > 0 && types[k] == 'B';) out.push_back(k);
  return out;
}

class QuickIndex : public TempFolderTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(QuickIndex, LeadingBPicturesDecodeAsFfmpegDecodesThem) {
  if (std::system("ffmpeg -version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no ffmpeg";
  const std::string name = GetParam();
  const std::string types = Ref(name + ".types");
  ASSERT_FALSE(types.empty());
  Source source(name);
  ASSERT_NE(source.get(), 0u);
  VideoFormatRecord format{};
  std::vector<uint32_t> pictures = LeadingBs(types);
  ASSERT_FALSE(pictures.empty());
  Video video(source.get(), 0);
  ASSERT_EQ(VideoGetInfo(video.get(), nullptr, 1), 1);
  ASSERT_EQ(VideoGetFormat(video.get(), &format), 1);
  const uint32_t w = format.horizontalSize, h = format.verticalSize;
  const auto reference = FfmpegLuma(FixturePath(name), w, h);
  ASSERT_EQ(reference.size(), types.size());
  InitVideoDecoder();
  for (uint32_t n : pictures) {
    const CPictureBuffer* b = VideoDecodePictureBuffer(video.get(), int32_t(n));
    ASSERT_NE(b, nullptr) << "picture " << n << " error " << LibraryLastError;
    EXPECT_GE(Psnr(b->y, reference[n]), 45.0) << "picture " << n;
  }
  VideoDecoderClose(video.get());
}

TEST_P(QuickIndex, NavigationEqualsTheFullIndex) {
  const std::string name = GetParam();
  const std::string types = Ref(name + ".types");
  Source source(name);
  ASSERT_NE(source.get(), 0u);
  Video full(source.get(), 0);
  ASSERT_EQ(VideoGetInfo(full.get(), nullptr, 0), 1);
  const std::vector<uint32_t> asked = LeadingBs(types);
  for (uint32_t n : asked) {
    // A fresh quick index for every picture: the first ranges it builds are
    // the ones around the picture asked.
    Video quick(source.get(), 0);
    ASSERT_EQ(VideoGetInfo(quick.get(), nullptr, 1), 1);
    const int32_t p = int32_t(n);
    for (uint8_t mode : {1, 2, 0}) {
      EXPECT_EQ(GetNearestINumber(quick.get(), p, mode), GetNearestINumber(full.get(), p, mode))
          << "picture " << n << " mode " << int(mode);
      EXPECT_EQ(GetNearestIPNumber(quick.get(), p, mode), GetNearestIPNumber(full.get(), p, mode))
          << "picture " << n << " mode " << int(mode);
      EXPECT_EQ(GetNearestPNumber(quick.get(), p, mode), GetNearestPNumber(full.get(), p, mode))
          << "picture " << n << " mode " << int(mode);
    }
    EXPECT_EQ(GetNextPNumber(quick.get(), p), GetNextPNumber(full.get(), p)) << "picture " << n;
    EXPECT_EQ(GetNextIPNumber(quick.get(), p), GetNextIPNumber(full.get(), p)) << "picture " << n;
  }
  // Previous I from a leading B picture is the I of the GOP before.
  Video quick(source.get(), 0);
  ASSERT_EQ(VideoGetInfo(quick.get(), nullptr, 1), 1);
  const int32_t previousI = GetNearestINumber(quick.get(), int32_t(asked[0]), 1);
  EXPECT_EQ(previousI, int32_t(types.rfind('I', asked[0])));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, QuickIndex, ::testing::ValuesIn(kStreams), ParamName);

}  // namespace
