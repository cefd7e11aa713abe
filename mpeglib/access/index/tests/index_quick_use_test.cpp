// The quick index as the editor uses it straight after opening: pictures
// decoded through it against ffmpeg's, and navigation against the full index,
// on open-GOP streams and the streams users remux and join.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "mpeglib/access/index/stream_index.h"
#include "mpeglib/access/index/tests/index_test_support.h"
#include "mpeglib/access/ps_syntax.h"
#include "mpeglib/codec/decoder/decoder_context.h"
#include "mpeglib/codec/dsp/picture_buffer.h"
#include "mpeglib/streams/display/video_display.h"
#include "tests/support/stream_test_support.h"
#include "mpeglib/streams/handles/video_navigation.h"

namespace {

using namespace indextest;

const std::vector<std::string> kStreams = {
    "index/m2v_open_gop.m2v",    "index/ps2_open_gop.vob", "index/ps2_copy_unstamped.vob",
    "index/m2v_joined_jump.m2v", "index/m2v_no_gop.m2v",   "index/vcd_open_gop.mpg",
    "index/ps2_joined_jump.vob"};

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
  if (!stream_test::HaveTool("ffmpeg")) GTEST_SKIP() << "no ffmpeg";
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
  const auto reference = FfmpegLuma(Fixture(name), w, h);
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

// The picture-by-picture walk numbers every picture as the index does, GOP
// headers or not.
TEST_P(QuickIndex, PictureWalkNumbersAsTheIndex) {
  Source source(GetParam());
  ASSERT_NE(source.get(), 0u);
  Video video(source.get(), 0);
  ASSERT_EQ(VideoGetInfo(video.get(), nullptr, 1), 1);
  const HINDEX index = video.Index();
  uint32_t r;
  ASSERT_EQ(GetIndexPosition(index, 0, &r), 1);
  std::vector<PictIndexRecord> coding;
  for (auto* p = static_cast<PictIndexRecord*>(GetIndex(index, 0)); p;
       p = static_cast<PictIndexRecord*>(GetNextIndex(index)))
    coding.push_back(*p);
  ASSERT_EQ(coding.size(), video.Count());
  PictIndexRecord step = coding[0];
  uint32_t base = 0;
  VideoFormatRecord format;
  for (size_t k = 1; k < coding.size(); ++k) {
    ASSERT_EQ(ScanIndexRange(index, &step, &format, &base), 1) << "record " << k;
    EXPECT_EQ(step.pictureNumber, coding[k].pictureNumber) << "record " << k;
    EXPECT_EQ(step.pictureType, coding[k].pictureType) << "record " << k;
    EXPECT_EQ(RecordPosition(step), RecordPosition(coding[k])) << "record " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, QuickIndex, ::testing::ValuesIn(kStreams), ParamName);

// Writes the bytes to path and opens them quickly and in full: the quick
// count and every record (all 24 bytes) equal the full scan's, and no range of
// the quick open holds picture unread (none: -1). The full count.
uint32_t QuickEqualsFull(const fs::path& path, const std::vector<uint8_t>& bytes, int64_t unread) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  uint32_t count = 0;
  {
    Source source(path.string());
    EXPECT_NE(source.get(), 0u);
    Video full(source.get(), 0), quick(source.get(), 0);
    EXPECT_EQ(VideoGetInfo(full.get(), nullptr, 0), 1);
    EXPECT_EQ(VideoGetInfo(quick.get(), nullptr, 1), 1);
    count = full.Count();
    EXPECT_EQ(quick.Count(), count);
    for (const IndexRangeNode& node : CStreamIndex::FromHandle(quick.Index())->Nodes())
      EXPECT_FALSE(node.first <= unread && unread <= node.last)
          << "the quick open read pictures " << node.first << "-" << node.last;
    for (uint32_t n = 0; n < count && n < quick.Count(); ++n) {
      const PictIndexRecord a = RecordOf(full.Index(), n), b = RecordOf(quick.Index(), n);
      EXPECT_EQ(std::memcmp(&a, &b, 24), 0) << "picture " << n;
    }
  }
  fs::remove(path);
  return count;
}

// Copies of a closed-GOP stream joined end to end, their GOP time codes
// rewritten to run on from copy to copy (25 pictures a second), with a jump
// of some pictures (not below zero) at one copy.
std::vector<uint8_t> JoinedCopies(const std::vector<uint8_t>& one, int copies, int jumpAt,
                                  int64_t jump) {
  std::vector<uint8_t> out;
  int64_t frame = 0;
  for (int k = 0; k < copies; ++k) {
    if (k == jumpAt) frame = std::max<int64_t>(0, frame + jump);
    const size_t base = out.size();
    out.insert(out.end(), one.begin(), one.end());
    for (size_t i = base; i + 8 <= out.size(); ++i) {
      if (out[i] || out[i + 1] || out[i + 2] != 1) continue;
      if (out[i + 3] == 0x00) ++frame;
      if (out[i + 3] != 0xB8) continue;
      const uint32_t f = uint32_t(frame), s = f / 25;
      const uint32_t v = (s / 3600 % 24) << 26 | (s / 60 % 60) << 20 | 1u << 19 | (s % 60) << 13 |
                         (f % 25) << 7 | (out[i + 7] & 0x60);
      for (int b = 0; b < 4; ++b) out[i + 4 + size_t(b)] = uint8_t(v >> (24 - 8 * b));
    }
  }
  return out;
}

// A jump in the time codes: the quick count and records are the full scan's,
// and the quick open counts no more than a copy before the jump (without a
// jump it reads no middle picture).
TEST_F(TempFolderTest, TimeCodeJumpsAfterTheFirstPicturesCountNoPhantoms) {
  const std::vector<uint8_t> one = ReadFile(Fixture("index/m2v_closed_gop.m2v"));
  struct Case {
    const char* what;
    int jumpAt;
    int64_t jump;
  } cases[] = {{"continuous", -1, 0},
               {"forward 10 s after 1440 pictures", 6, 250},
               {"forward 2 s after 1200 pictures", 5, 50},
               {"back to zero after 1440 pictures", 6, -1440},
               {"forward half a second after 1200 pictures", 5, 12},
               {"forward 3 pictures after 1680 pictures", 7, 3},
               {"forward 10 s after 480 pictures", 2, 250},
               {"back 2 s after 240 pictures", 1, -50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int64_t unread = c.jumpAt < 0 ? 4 * 240 : (c.jumpAt - 1) * 240 - 1;
    EXPECT_EQ(
        QuickEqualsFull(m_folder / "joined.m2v", JoinedCopies(one, 8, c.jumpAt, c.jump), unread),
        8u * 240u);
  }
}

// A constant-rate stream of 13 MB (ffmpeg's, copied 60 times), its samples
// far apart: a forward jump of a few seconds, within what the bytes between
// two samples may hold, still counts no phantoms, and the quick open counts
// only from near the jump; without a jump it reads no middle picture.
TEST_F(TempFolderTest, SmallJumpsInALargeConstantRateStreamCountNoPhantoms) {
  if (!stream_test::HaveTool("ffmpeg")) GTEST_SKIP() << "no ffmpeg";
  const fs::path one = m_folder / "cbr.m2v";
  const std::string command =
      "ffmpeg -v error -y -f lavfi -i testsrc2=size=176x144:rate=25 -t 8 -c:v mpeg2video "
      "-b:v 200k -minrate 200k -maxrate 200k -bufsize 200k -g 12 -bf 2 -flags +cgop "
      "-sc_threshold 1000000000 '" +
      one.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::vector<uint8_t> bytes = ReadFile(one);
  fs::remove(one);
  struct Case {
    const char* what;
    int jumpAt;
    int64_t jump;
    int64_t unread;
  } cases[] = {{"continuous", -1, 0, 6000},
               {"forward 10 s in the middle", 30, 250, 4000},
               {"forward 3 s at three quarters", 45, 75, 7000},
               {"forward 4 s near the start", 8, 100, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(QuickEqualsFull(m_folder / "large.m2v", JoinedCopies(bytes, 60, c.jumpAt, c.jump),
                              c.unread),
              60u * 200u);
  }
}

// The time stamps of the video packets from a byte position on moved by a
// number of ticks (a program stream joined from two with a gap between them).
std::vector<uint8_t> StampsMoved(std::vector<uint8_t> f, size_t from, uint64_t ticks) {
  auto move = [&](size_t at) {
    uint8_t* b = &f[at];
    ps::WriteTimeStamp(b, uint8_t(b[0] >> 4), ps::ReadTimeStamp(b) + ticks);
  };
  for (size_t i = 0; i + 14 <= f.size(); ++i) {
    if (f[i] || f[i + 1] || f[i + 2] != 1 || f[i + 3] != kStreamIdVideoFirst) continue;
    const size_t length = size_t(f[i + 4]) << 8 | f[i + 5];
    if ((f[i + 6] & 0xC0) == 0x80 && i >= from) {
      if (f[i + 7] & 0x80) move(i + 9);
      if ((f[i + 7] & 0xC0) == 0xC0) move(i + 14);
    }
    i += 5 + length;
  }
  return f;
}

// A program stream whose video stamps jump forward, by however little: the
// quick count and records are the full scan's, and the quick open does not
// read the pictures well before the jump (none without a jump).
TEST_F(TempFolderTest, StampJumpsInAProgramStreamCountNoPhantoms) {
  const std::vector<uint8_t> one = ReadFile(Fixture("index/ps2_open_gop.vob"));
  struct Case {
    const char* what;
    double at;  // share of the file
    double seconds;
    int64_t unread;
  } cases[] = {{"continuous", 0.5, 0, 120},
               {"forward 10 s in the middle", 0.5, 10, 90},
               {"forward one picture in the middle", 0.5, 0.04, 90},
               {"forward half a second near the end", 0.9, 0.5, 200},
               {"forward 2 s near the start", 0.1, 2, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QuickEqualsFull(m_folder / "jump.vob",
                    StampsMoved(one, size_t(double(one.size()) * c.at),
                                uint64_t(std::llround(c.seconds * ps::kClockRate))),
                    c.unread);
  }
}

// The time stamps of the video packets between two byte positions taken out
// (their flags cleared; the bytes stay, as stuffing).
std::vector<uint8_t> StampsDropped(std::vector<uint8_t> f, size_t from, size_t to) {
  for (size_t i = 0; i + 14 <= f.size(); ++i) {
    if (f[i] || f[i + 1] || f[i + 2] != 1 || f[i + 3] != kStreamIdVideoFirst) continue;
    const size_t length = size_t(f[i + 4]) << 8 | f[i + 5];
    if ((f[i + 6] & 0xC0) == 0x80 && i >= from && i < to) f[i + 7] &= 0x3F;
    i += 5 + length;
  }
  return f;
}

// A program stream joined with its stamps 2 s back, whose video packets before
// the join carry none: the search for a picture just before the counted
// stretch lands in it first, and backs off (at most 4 s) instead of reading
// the stream from its start; the records are the full scan's.
TEST_F(TempFolderTest, APlaceAmongTheCountedPicturesBacksOff) {
  const std::vector<uint8_t> one = ReadFile(Fixture("index/ps2_open_gop.vob"));
  const size_t join = one.size() / 2;
  const std::vector<uint8_t> bytes =
      StampsMoved(StampsDropped(one, join - one.size() / 10, join), join,
                  (uint64_t(1) << 33) - 2 * uint64_t(ps::kClockRate));
  const fs::path path = m_folder / "joined.vob";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  {
    Source source(path.string());
    Video full(source.get(), 0), quick(source.get(), 0);
    ASSERT_EQ(VideoGetInfo(full.get(), nullptr, 0), 1);
    ASSERT_EQ(VideoGetInfo(quick.get(), nullptr, 1), 1);
    ASSERT_EQ(quick.Count(), full.Count());
    const std::vector<IndexRangeNode>& nodes = CStreamIndex::FromHandle(quick.Index())->Nodes();
    const uint32_t counted = nodes.back().first;
    ASSERT_GT(counted, 120u);
    const PictIndexRecord a = RecordOf(full.Index(), counted - 1);
    const PictIndexRecord b = RecordOf(quick.Index(), counted - 1);
    EXPECT_EQ(std::memcmp(&a, &b, 24), 0);
    for (const IndexRangeNode& node : nodes)
      EXPECT_FALSE(node.first <= 15 && 15 <= node.last)
          << "picture " << counted - 1 << " read pictures " << node.first << "-" << node.last;
    for (uint32_t n = 0; n < full.Count(); ++n) {
      const PictIndexRecord x = RecordOf(full.Index(), n), y = RecordOf(quick.Index(), n);
      EXPECT_EQ(std::memcmp(&x, &y, 24), 0) << "picture " << n;
    }
  }
  fs::remove(path);
}

}  // namespace
