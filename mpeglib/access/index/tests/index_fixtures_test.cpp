// The index against independent tools on every fixture: picture counts and
// types in display order (ffprobe), positions and sizes of coded frames
// (scan.py on the elementary stream, or on the one ffmpeg extracts from a
// multiplexed file), audio frame counts (ffprobe) and positions (scan.py).
// The lazy index, asked in any order, equals the full scan.
#include <algorithm>
#include <random>

#include "mpeglib/access/index/stream_index.h"
#include "mpeglib/access/index/tests/index_test_support.h"
#include "mpeglib/access/index/tests/video_payload.h"

namespace {

using namespace indextest;

bool Multiplexed(uint32_t kind) { return kind == 0 || kind == 3 || kind == 5; }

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
  const std::vector<uint8_t> file = ReadFile(Fixture(name));
  for (size_t k = 0; k < sizes.size(); ++k) {
    EXPECT_EQ(coded[k].size, std::stoul(sizes[k])) << "frame " << k;
    const std::vector<uint8_t> code =
        videopayload::Payload(file, RecordPosition(coded[k]), coded[k].packetOffset, 4);
    EXPECT_EQ(code, (std::vector<uint8_t>{0, 0, 1, 0})) << "frame " << k;
  }
}

// Orders in which a viewer asks for pictures: the lazy index must give the
// full scan's records whatever ranges it builds first.
std::vector<uint32_t> AskingOrder(const std::string& how, uint32_t count,
                                  const std::string& types) {
  std::vector<uint32_t> order;
  if (how == "display") {
    for (uint32_t n = 0; n < count; ++n) order.push_back(n);
  } else if (how == "last GOP first") {
    const uint32_t lastI = uint32_t(types.rfind('I'));
    for (uint32_t n = lastI >= 2 ? lastI - 2 : 0; n < count; ++n) order.push_back(n);
    for (uint32_t n = 0; n < count; ++n) order.push_back(n);
  } else if (how == "middle then back 15") {
    const uint32_t middle = count / 2;
    for (uint32_t n = middle + 1; n-- > (middle >= 15 ? middle - 15 : 0);) order.push_back(n);
    for (uint32_t n = 0; n < count; ++n) order.push_back(n);
  } else {
    for (uint32_t n = 0; n < count; ++n) order.push_back(n);
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
  }
  return order;
}

std::vector<uint8_t> StoredBytes(const PictIndexRecord& r) {
  std::vector<uint8_t> bytes(kDiskPictRecord);
  EncodePictRecord(r, bytes.data());
  return bytes;
}

TEST_P(VideoReference, LazyRecordsInAnyOrderEqualTheFullScan) {
  const std::string name = GetParam();
  const std::string types = Ref(name + ".types");
  Source source(name);
  Video full(source.get(), 0);
  ASSERT_EQ(VideoGetInfo(full.get(), nullptr, 0), 1);
  const uint32_t count = full.Count();
  ASSERT_EQ(count, types.size());
  for (const char* how : {"display", "last GOP first", "middle then back 15", "random"}) {
    SCOPED_TRACE(how);
    Video lazy(source.get(), 0);
    ASSERT_EQ(VideoGetInfo(lazy.get(), nullptr, 1), 1);
    ASSERT_EQ(lazy.Count(), count);
    for (uint32_t n : AskingOrder(how, count, types)) {
      const PictIndexRecord a = RecordOf(full.Index(), n), b = RecordOf(lazy.Index(), n);
      ASSERT_EQ(StoredBytes(b), StoredBytes(a)) << "picture " << n;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, VideoReference, ::testing::ValuesIn(FixturesWith(".types")),
                         ParamName);

// Audio stream N of a fixture: frame counts equal ffprobe's packet counts,
// and in elementary files each frame lies where scan.py's walk puts it.
class AudioReference : public TempFolderTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(AudioReference, FramesEqualIndependentTools) {
  const std::string key = GetParam();  // NAME.audio.N
  const size_t dot = key.rfind(".audio.");
  const std::string name = key.substr(0, dot);
  const uint32_t n = uint32_t(std::stoul(key.substr(dot + 7)));
  const std::vector<std::string> codec = Split(Ref(key + ".codec"), ',');
  ASSERT_EQ(codec.size(), 2u);
  if (name.rfind("damaged_", 0) == 0) GTEST_SKIP() << "damaged inputs are tested on their own";
  Source source(name);
  const bool lowRate = name.find("_22k_") != std::string::npos;
  if (lowRate) {
    // 22.05 kHz files are refused: by kind detection, or at the stream's open.
    if (source.get() == 0) return;
    Audio audio(source.get(), 0, 0);
    EXPECT_EQ(audio.get(), 0u);
    EXPECT_EQ(LibraryLastError, 1028);
    return;
  }
  ASSERT_NE(source.get(), 0u);
  const bool ac3 = codec[0] == "ac3";
  const bool multiplexed = Multiplexed(source.Kind());
  uint32_t number = n;
  uint32_t stream = 0;  // the id the payload walker follows
  if (multiplexed) {
    const uint32_t id = uint32_t(std::stoul(codec[1], nullptr, 16));
    if (codec[0] == "pcm_dvd") {
      // LPCM (sub-stream 0xA0 + n) has no audio stream handle: neither as
      // MPEG audio nor as AC-3, whose sub-streams are 0x80 + n.
      Audio mpeg(source.get(), id - 0xA0, 0);
      EXPECT_EQ(mpeg.get(), 0u);
      EXPECT_EQ(LibraryLastError, 1028);
      Audio asAc3(source.get(), id - 0xA0, 1);
      EXPECT_EQ(asAc3.get(), 0u);
      EXPECT_EQ(LibraryLastError, 263);
      return;
    }
    ASSERT_TRUE(ac3 || codec[0] == "mp2" || codec[0] == "mp1") << codec[0];
    number = ac3 ? id - 0x80 : id - 0x1C0;
    stream = ac3 ? 0xBD00 + id : id - 0x100;
  }
  Audio audio(source.get(), number, ac3 ? 1 : 0);
  ASSERT_NE(audio.get(), 0u) << LibraryLastError;
  uint32_t info[4];
  ASSERT_EQ(AudioGetInfo(audio.get(), info), 1);
  EXPECT_EQ(info[2], std::stoul(Ref(key + ".frames")));
  // Elementary files: file offsets of scan.py's walk. Multiplexed files:
  // offsets in the stream's payload, as scan.py walks the elementary stream
  // that ffmpeg extracts.
  const std::string list = Ref(key + (multiplexed ? ".eslist" : ".list"));
  if (list.empty()) return;
  const auto frames = Pairs(list);
  ASSERT_EQ(frames.size(), info[2]);
  const std::vector<uint8_t> file = multiplexed ? ReadFile(Fixture(name)) : std::vector<uint8_t>{};
  const size_t total = multiplexed ? videopayload::Payload(file, 0, 0, SIZE_MAX, stream).size() : 0;
  for (uint32_t k = 0; k < frames.size(); ++k) {
    SoundIndexRecord r{};
    ASSERT_EQ(GetSoundIndex(audio.Index(), k, &r), 1) << "frame " << k;
    if (!multiplexed) {
      EXPECT_EQ(SoundPosition(r), frames[k].first) << "frame " << k;
      continue;
    }
    const size_t rest =
        videopayload::Payload(file, SoundPosition(r), r.packetOffset, SIZE_MAX, stream).size();
    EXPECT_EQ(total - rest, frames[k].first) << "frame " << k;
  }
  SoundIndexRecord r{};
  EXPECT_EQ(GetSoundIndex(audio.Index(), info[2], &r), 0);
  EXPECT_EQ(GetIndexError(audio.Index()), 2560);
}

// The full scan of an MPEG audio stream records every frame where the
// independent walkers find it, and where the computed positions put it.
TEST_P(AudioReference, FullScanEqualsIndependentTools) {
  const std::string key = GetParam();
  const size_t dot = key.rfind(".audio.");
  const std::string name = key.substr(0, dot);
  const std::vector<std::string> codec = Split(Ref(key + ".codec"), ',');
  ASSERT_EQ(codec.size(), 2u);
  if (codec[0] != "mp2" && codec[0] != "mp1") return;  // MPEG audio only
  if (name.rfind("damaged_", 0) == 0 || name.find("_22k_") != std::string::npos) return;
  Source source(name);
  ASSERT_NE(source.get(), 0u);
  const bool multiplexed = Multiplexed(source.Kind());
  const uint32_t id = multiplexed ? uint32_t(std::stoul(codec[1], nullptr, 16)) - 0x100 : 0;
  Audio audio(source.get(), multiplexed ? id - 0xC0 : 0, 0);
  ASSERT_NE(audio.get(), 0u);
  // The measurement first: the computed positions of pack streams need it.
  uint32_t info[4];
  ASSERT_EQ(AudioGetInfo(audio.get(), info), 1);
  CStreamIndex* object = CStreamIndex::FromHandle(audio.Index());
  auto* block = static_cast<AudioStreamBlock*>(GlobalLock(audio.get()));
  IndexRangeNode node{};
  uint32_t last = 0;
  const int built = object->BuildFullAudioIndex(block, &node, &last, 0);
  const uint32_t frames = block->frameCount;
  GlobalUnlock(audio.get());
  ASSERT_EQ(built, 1) << object->GetError();
  EXPECT_EQ(frames, std::stoul(Ref(key + ".frames")));
  EXPECT_EQ(frames, info[2]);
  EXPECT_EQ(object->GetCount(), frames);
  EXPECT_EQ(last, frames - 1);
  EXPECT_EQ(node.first, 0u);
  EXPECT_EQ(node.last, last);
  const auto walk = Pairs(Ref(key + (multiplexed ? ".eslist" : ".list")));
  ASSERT_EQ(walk.size(), frames);
  const std::vector<uint8_t> file = multiplexed ? ReadFile(Fixture(name)) : std::vector<uint8_t>{};
  const size_t total = multiplexed ? videopayload::Payload(file, 0, 0, SIZE_MAX, id).size() : 0;
  for (uint32_t k = 0; k < frames; ++k) {
    const SoundIndexRecord full = *reinterpret_cast<SoundIndexRecord*>(object->GetRecord(k));
    const uint64_t at = multiplexed ? total - videopayload::Payload(file, SoundPosition(full),
                                                                    full.packetOffset, SIZE_MAX, id)
                                                  .size()
                                    : SoundPosition(full);
    EXPECT_EQ(at, walk[k].first) << "frame " << k;
    SoundIndexRecord computed{};
    ASSERT_EQ(GetSoundIndex(audio.Index(), k, &computed), 1) << "frame " << k;
    EXPECT_EQ(std::make_tuple(SoundPosition(computed), computed.packetOffset, computed.padding),
              std::make_tuple(SoundPosition(full), full.packetOffset, full.padding))
        << "frame " << k;
  }
}

// Where the full scan of an MPEG audio stream ends: at the first header that
// is not valid or differs from the first frame's; bytes behind the last frame
// and a stray sync inside a frame change nothing.
TEST(FullAudioScan, EndsAtTheFirstDifferingHeader) {
  const std::string name = "mp2_ffmpeg_48k_stereo.mp2";
  const auto frames = Pairs(Ref(name + ".audio.0.list"));
  ASSERT_GT(frames.size(), 8u);
  const std::vector<uint8_t> whole = ReadFile(Fixture(name));
  struct Case {
    const char* what;
    size_t at;  // byte to change (from the end when above the size)
    uint8_t value;
    uint32_t frames;
  } cases[] = {
      {"bit rate index 15 in frame 5", size_t(frames[5].first) + 2, 0xF4, 5},
      {"another bit rate in frame 5", size_t(frames[5].first) + 2, 0x84, 5},
      {"layer I header in frame 3", size_t(frames[3].first) + 1, 0xFF, 3},
      {"a stray sync inside frame 2", size_t(frames[2].first) + 100, 0xFF, uint32_t(frames.size())},
      {"nothing changed", 0, whole[0], uint32_t(frames.size())},
  };
  ScratchFolder folder("full_audio_scan");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = whole;
    bytes[c.at] = c.value;
    if (c.at == size_t(frames[2].first) + 100) bytes[c.at + 1] = 0xFD;
    const std::string path = folder / "input.mp2";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    Source source(path);
    ASSERT_NE(source.get(), 0u);
    Audio audio(source.get(), 0, 0);
    ASSERT_NE(audio.get(), 0u);
    auto* block = static_cast<AudioStreamBlock*>(GlobalLock(audio.get()));
    IndexRangeNode node{};
    uint32_t last = 0;
    EXPECT_EQ(CStreamIndex::FromHandle(audio.Index())->BuildFullAudioIndex(block, &node, &last, 0),
              1);
    EXPECT_EQ(block->frameCount, c.frames);
    EXPECT_EQ(last + 1, c.frames);
    GlobalUnlock(audio.get());
  }
}

std::vector<std::string> AudioKeys() {
  std::vector<std::string> keys;
  for (const std::string& k : FixturesWith(".frames"))
    if (k.find(".audio.") != std::string::npos) keys.push_back(k);
  return keys;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, AudioReference, ::testing::ValuesIn(AudioKeys()), ParamName);

}  // namespace
