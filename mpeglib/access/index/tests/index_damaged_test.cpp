// Damaged input: fixtures cut at every GOP header, with flipped bytes, random
// data and empty files. Every index call ends with success or its error code,
// counts never exceed the pictures (or frames) the data holds, and nothing
// crashes or hangs.
#include <random>

#include "mpeglib/access/fuzz/fuzz_input.h"
#include "mpeglib/access/index/tests/index_test_support.h"
#include "mpeglib/access/index/tests/video_payload.h"

namespace {

using namespace indextest;

std::vector<size_t> GopHeaders(const std::vector<uint8_t>& d) {
  std::vector<size_t> at;
  for (size_t i = 0; i + 4 <= d.size(); ++i)
    if (d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 1 && d[i + 3] == 0xB8) at.push_back(i);
  return at;
}

class DamagedInput : public TempFolderTest {
 protected:
  // Opens the bytes as a file and exercises its video and audio indexes.
  void Exercise(const std::vector<uint8_t>& bytes, const std::string& what) {
    SCOPED_TRACE(what);
    const fs::path path = m_inputs / "input.bin";
    {
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    HGLOBAL d = OpenRead(path.c_str(), 0, 4);
    if (!d) return;
    ExerciseVideo(d, videopayload::PictureBound(bytes));
    ExerciseAudio(d, bytes);
    CloseRead(d);
  }

  // Quick and full video indexes: counts within the pictures of the data,
  // and every picture found or failed with a code.
  static void ExerciseVideo(HGLOBAL d, uint32_t pictures) {
    for (uint8_t quick : {1, 0}) {
      HGLOBAL v = VideoStreamOpen(d, 0);
      if (!v) continue;
      uint32_t info[4];
      if (VideoGetInfo(v, info, quick)) {
        EXPECT_LE(info[2], pictures) << "quick " << int(quick);
        auto* block = static_cast<VideoStreamBlock*>(GlobalLock(v));
        const HINDEX index = block->index;
        GlobalUnlock(v);
        for (uint32_t n = 0; n < info[2] && n <= pictures; ++n) {
          uint32_t r;
          PictIndexRecord rec;
          if (GetIndexPosition(index, n, &r)) {
            EXPECT_EQ(GetPictIndex(index, r, &rec), 1);
            EXPECT_EQ(rec.pictureNumber, n);
          } else {
            EXPECT_NE(GetIndexError(index), 0) << "picture " << n;
          }
        }
      }
      VideoStreamClose(v);
    }
  }

  static void ExerciseAudio(HGLOBAL d, const std::vector<uint8_t>& bytes) {
    for (uint8_t ac3 : {0, 1}) {
      HGLOBAL a = AudioStreamOpen(d, 0, ac3);
      if (!a) continue;
      uint32_t info[4];
      if (AudioGetInfo(a, info)) {
        EXPECT_LE(uint64_t(info[2]) * 24, bytes.size());
        auto* block = static_cast<AudioStreamBlock*>(GlobalLock(a));
        const HINDEX index = block->index;
        GlobalUnlock(a);
        for (uint32_t n = 0; n < info[2]; ++n) {
          SoundIndexRecord s;
          if (!GetSoundIndex(index, n, &s)) {
            EXPECT_NE(GetIndexError(index), 0) << "frame " << n;
          }
        }
      }
      AudioStreamClose(a);
    }
  }

  ScratchFolder m_inputs{"index_damaged"};
};

TEST_F(DamagedInput, CutAtEveryGopHeader) {
  for (const char* name : {"index/ps2_open_gop.vob", "index/m2v_closed_gop.m2v", "vcd_mplex.mpg",
                           "index/ps2_mp2_two_ac3.vob"}) {
    const std::vector<uint8_t> whole = ReadFile(Fixture(name));
    for (size_t at : GopHeaders(whole))
      for (size_t cut : {at, at + 3, at + 40}) {
        if (cut >= whole.size()) continue;
        Exercise(std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut)),
                 std::string(name) + " cut at " + std::to_string(cut));
      }
  }
}

TEST_F(DamagedInput, FlippedBytes) {
  std::mt19937 random(11);
  for (const char* name : {"index/m2v_open_gop.m2v", "index/ps2_closed_gop.mpg", "mpeg1_system.mpg",
                           "mp2_twolame_44k_stereo_pad.mp2", "ac3_44k_5_1.ac3"}) {
    const std::vector<uint8_t> whole = ReadFile(Fixture(name));
    for (int round = 0; round < 12; ++round) {
      std::vector<uint8_t> bytes = whole;
      for (int k = 0; k < 8; ++k) bytes[random() % bytes.size()] ^= uint8_t(1 + random() % 255);
      Exercise(bytes, std::string(name) + " round " + std::to_string(round));
    }
  }
}

TEST_F(DamagedInput, DamagedFixturesRandomAndEmpty) {
  for (const char* name : {"damaged_flipped.m2v", "damaged_flipped.mp2", "damaged_truncated.mpg"})
    Exercise(ReadFile(Fixture(name)), name);
  std::mt19937 random(5);
  std::vector<uint8_t> noise(65536);
  for (uint8_t& b : noise) b = uint8_t(random());
  Exercise(noise, "random");
  Exercise({}, "empty");
  // Start codes only: headers without any picture data behind them.
  std::vector<uint8_t> codes;
  for (int k = 0; k < 200; ++k)
    for (uint8_t c : {0xB3, 0xB8, 0x00, 0x01}) codes.insert(codes.end(), {0, 0, 1, c});
  Exercise(codes, "start codes only");
}

// Inputs the index-building fuzz target stopped on, read as the kinds it
// tries (a kind forced on the data, as a caller that trusts a stored kind does).
TEST_F(DamagedInput, FuzzFindingsAsEveryKind) {
  for (const char* name :
       {"index/damaged_system_count.mpg", "index/damaged_stamp_jump.mpg",
        "index/damaged_phantom_pictures.mpg", "index/damaged_phantom_pictures_2.mpg"}) {
    const std::vector<uint8_t> bytes = ReadFile(Fixture(name));
    for (uint32_t kind : {kStreamMpeg2Video, kStreamMpeg2Program, kStreamMpeg1System}) {
      SCOPED_TRACE(std::string(name) + " as kind " + std::to_string(kind));
      FuzzStream stream(bytes.data(), bytes.size(), kind);
      ExerciseVideo(stream.descriptor(), videopayload::PictureBound(bytes));
    }
  }
}

// Program streams whose stamps jump forward across GOPs that cannot be read:
// the quick count stays within the pictures the full walk finds.
TEST_F(DamagedInput, StampsJumpingAcrossUnreadableGopsCountNoPhantoms) {
  for (const char* name :
       {"index/damaged_phantom_pictures.mpg", "index/damaged_phantom_pictures_2.mpg"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> bytes = ReadFile(Fixture(name));
    FuzzStream stream(bytes.data(), bytes.size(), kStreamMpeg2Program);
    uint32_t count[2] = {};
    for (uint8_t quick : {0, 1}) {
      HGLOBAL v = VideoStreamOpen(stream.descriptor(), 0);
      ASSERT_NE(v, HGLOBAL(0));
      uint32_t info[4];
      EXPECT_EQ(VideoGetInfo(v, info, quick), 1);
      count[quick] = info[2];
      VideoStreamClose(v);
    }
    EXPECT_GT(count[0], 0u);
    EXPECT_LE(count[1], count[0]);
  }
}

}  // namespace
