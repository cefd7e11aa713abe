// The index against independent tools on every fixture: picture counts and
// types in display order (ffprobe), positions and sizes of coded frames
// (scan.py on the elementary stream, or on the one ffmpeg extracts from a
// multiplexed file), audio frame counts (ffprobe) and positions (scan.py).
// The lazy index, asked in any order, equals the full scan.
#include <algorithm>
#include <random>

#include "mpeglib/access/tests/index_test_support.h"

namespace {

using namespace indextest;

bool Multiplexed(uint32_t kind) { return kind == 0 || kind == 3 || kind == 5; }

// Payload bytes of video stream 0xE0 from a packet position and offset, read
// straight from the file (a PES walk independent of the library).
std::vector<uint8_t> PayloadAt(const std::vector<uint8_t>& f, uint64_t pos, uint32_t offset,
                               size_t want) {
  std::vector<uint8_t> out;
  size_t i = size_t(pos);
  while (out.size() < want && i + 6 <= f.size()) {
    if (!(f[i] == 0 && f[i + 1] == 0 && f[i + 2] == 1 && f[i + 3] == 0xE0)) {
      ++i;
      continue;
    }
    const size_t end = i + 6 + (size_t(f[i + 4]) << 8 | f[i + 5]);
    size_t p = i + 6;
    if ((f[p] & 0xC0) == 0x80) {
      p += 3 + f[p + 2];
    } else {
      while (f[p] == 0xFF) ++p;
      if ((f[p] & 0xC0) == 0x40) p += 2;
      p += (f[p] & 0xF0) == 0x20 ? 5 : (f[p] & 0xF0) == 0x30 ? 10 : 1;
    }
    for (p += offset; p < end && p < f.size() && out.size() < want; ++p) out.push_back(f[p]);
    offset = 0;
    i = end;
  }
  return out;
}

class VideoReference : public TempFolderTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(VideoReference, FullIndexEqualsIndependentTools) {
  const std::string name = GetParam();
  const std::string types = Ref(name + ".types");
  Source source(name);
  ASSERT_NE(source.get(), 0u);
  Video video(source.get(), 0);
  ASSERT_NE(video.get(), 0u);
  ASSERT_EQ(VideoGetInfo(video.get(), nullptr, 0), 1);
  ASSERT_EQ(video.Count(), types.size());
  const HINDEX index = video.Index();
  std::string shown;
  for (uint32_t n = 0; n < types.size(); ++n) {
    const PictIndexRecord r = RecordOf(index, n);
    EXPECT_EQ(r.pictureNumber, n);
    shown += TypeLetter(r.pictureType);
  }
  EXPECT_EQ(shown, types);
  // Coding order is the order of the records of the single range.
  std::vector<PictIndexRecord> coded(types.size());
  for (uint32_t r = 0; r < types.size(); ++r) ASSERT_EQ(GetPictIndex(index, r, &coded[r]), 1);
  if (!Multiplexed(source.Kind())) {
    const auto frames = Pairs(Ref(name + ".pictures"));
    ASSERT_EQ(frames.size(), coded.size());
    for (size_t k = 0; k < frames.size(); ++k) {
      EXPECT_EQ(RecordPosition(coded[k]), frames[k].first) << "frame " << k;
      EXPECT_EQ(coded[k].size, frames[k].second) << "frame " << k;
    }
    return;
  }
  const std::vector<std::string> sizes = Split(Ref(name + ".sizes"), ',');
  ASSERT_EQ(sizes.size(), coded.size());
  const std::vector<uint8_t> file = ReadFile(FixturePath(name));
  for (size_t k = 0; k < sizes.size(); ++k) {
    EXPECT_EQ(coded[k].size, std::stoul(sizes[k])) << "frame " << k;
    const std::vector<uint8_t> code =
        PayloadAt(file, RecordPosition(coded[k]), coded[k].packetOffset, 4);
    EXPECT_EQ(code, (std::vector<uint8_t>{0, 0, 1, 0})) << "frame " << k;
  }
}

TEST_P(VideoReference, LazyRecordsInAnyOrderEqualTheFullScan) {
  const std::string name = GetParam();
  Source source(name);
  Video full(source.get(), 0), lazy(source.get(), 0), walk(source.get(), 0);
  ASSERT_EQ(VideoGetInfo(full.get(), nullptr, 0), 1);
  ASSERT_EQ(VideoGetInfo(lazy.get(), nullptr, 1), 1);
  ASSERT_EQ(VideoGetInfo(walk.get(), nullptr, 1), 1);
  const uint32_t count = full.Count();
  ASSERT_EQ(lazy.Count(), count);
  std::vector<uint32_t> order(count);
  for (uint32_t n = 0; n < count; ++n) order[n] = n;
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  for (uint32_t n : order) {
    const PictIndexRecord a = RecordOf(full.Index(), n), b = RecordOf(lazy.Index(), n);
    EXPECT_EQ(b.pictureNumber, a.pictureNumber);
    EXPECT_EQ(b.pictureType, a.pictureType) << "picture " << n;
    EXPECT_EQ(RecordPosition(b), RecordPosition(a)) << "picture " << n;
    EXPECT_EQ(b.packetOffset, a.packetOffset) << "picture " << n;
    EXPECT_EQ(b.size, a.size) << "picture " << n;
    EXPECT_EQ(b.secondFieldOffset, a.secondFieldOffset) << "picture " << n;
  }
  // A walk in display order builds one range after the other.
  for (uint32_t n = 0; n < count; ++n) {
    const PictIndexRecord a = RecordOf(full.Index(), n), b = RecordOf(walk.Index(), n);
    EXPECT_EQ(std::make_tuple(b.pictureType, RecordPosition(b), b.size, b.forwardDistance != 0,
                              b.backwardDistance),
              std::make_tuple(a.pictureType, RecordPosition(a), a.size, a.forwardDistance != 0,
                              a.backwardDistance))
        << "picture " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, VideoReference,
                         ::testing::ValuesIn(FixturesWith(".types")),
                         [](const auto& info) {
                           std::string s = info.param;
                           for (char& c : s)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return s;
                         });

}  // namespace
