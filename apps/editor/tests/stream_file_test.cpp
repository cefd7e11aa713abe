// The stream files' opening and closing protocol, the pictures of files
// that have none or whose decoding fails, and the debug texts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "apps/editor/dib_image.h"
#include "apps/editor/tests/stream_file_classes.h"
#include "platform/framework/ui_test_driver.h"

namespace fs = std::filesystem;

namespace {

std::string Fixture(const std::string& name) { return std::string(TESBA_FIXTURES) + "/" + name; }

// The descriptors the process holds.
int OpenDescriptors() {
  int n = 0;
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) n += e.is_symlink() ? 1 : 0;
  return n;
}

// The image's bits, padding and all.
std::string Bits(const CDibImage& image) {
  if (image.Bits() == nullptr || !image.HasValidBits()) return std::string();
  const auto* p = static_cast<const char*>(image.Bits()->Lock());
  std::string out(p, image.Header()->biSizeImage);
  image.Bits()->Unlock();
  return out;
}

class StreamFile : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("tesba_stream_file_" + std::to_string(getpid()));
    fs::create_directories(root);
    AfxInitToolkit();  // debug texts reach the host
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
  ScriptedHost host;
};

// Each class on files of its own kind and of others: the result, and a
// file that opened stays open for reading until Close. Bytes of no kind
// the library knows do not open at all.
TEST_F(StreamFile, OpenResults) {
  const fs::path noise = root / "noise.mpg";
  {
    std::ofstream out(noise, std::ios::binary);
    std::mt19937 random(7);
    for (int i = 0; i < 65536; ++i) out.put((char)(random() & 0xFF));
  }
  struct Case {
    Class c;
    std::string path;
    int result;
  } cases[] = {
      {Class::Vid2, Fixture("m2v_progressive.m2v"), kOpenResultOpened},
      {Class::Vid2, Fixture("mp2_ffmpeg_48k_stereo.mp2"), kOpenResultAud1},
      {Class::Vid2, Fixture("m1v_bframes.m1v"), kOpenResultVid1},
      {Class::Vid1, Fixture("m2v_progressive.m2v"), kOpenResultVid2},
      {Class::Aud1, Fixture("ac3_48k_stereo.ac3"), kOpenResultAc3},
      {Class::Ac3, Fixture("mp2_ffmpeg_48k_stereo.mp2"), kOpenResultAud1},
      {Class::Ac3, Fixture("ac3_48k_stereo.ac3"), kOpenResultOpened},
      {Class::Aud1, Fixture("ts_mp2_ac3.ts"), kOpenResultTra2},
      {Class::Prg2, Fixture("ts_mp2_ac3.ts"), kOpenResultTra2},
      {Class::Sys1, Fixture("vcd_ffmpeg.mpg"), kOpenResultOpened},
      {Class::Vcd1, Fixture("mpeg1_system.mpg"), kOpenResultOpened},
      {Class::Prg2, Fixture("mpeg1_system.mpg"), kOpenResultSys1},
      {Class::Prg2, Fixture("vcd_mplex.mpg"), kOpenResultVcd1},
      {Class::Sys1, Fixture("ps2_vob_mp2.vob"), kOpenResultPrg2},
      {Class::Vcd1, Fixture("ps2_vob_mp2.vob"), kOpenResultPrg2},
      {Class::Vid2, noise.string(), kOpenResultFailed},
      {Class::Vid2, (root / "missing.m2v").string(), kOpenResultFailed},
      {Class::Prg2, (root / "missing.vob").string(), kOpenResultFailed},
  };
  const int before = OpenDescriptors();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " as " + std::to_string((int)c.c));
    auto file = Make(c.c, c.path);
    EXPECT_EQ(file->OpenRead(), c.result);
    const bool open = c.result != kOpenResultFailed;
    EXPECT_EQ((bool)file->IsOpenRead(), open);
    EXPECT_EQ(file->Close(), open ? 1 : 0);
    EXPECT_EQ(file->Close(), 0);
    EXPECT_EQ(OpenDescriptors(), before);
  }
}

// A file open for writing refuses to open for reading, and a second Open;
// a file open for reading refuses Open.
TEST_F(StreamFile, ReadingAndWritingExcludeEachOther) {
  struct Case {
    Class c;
    const char* name;
  } cases[] = {{Class::Aud1, "out.mp2"},
               {Class::Ac3, "out.ac3"},
               {Class::Vid2, "out.m2v"},
               {Class::Vid1, "out.m1v"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = Make(c.c, (root / c.name).string());
    ASSERT_EQ(file->Open(), 1);
    EXPECT_TRUE(file->IsOpenWrite());
    EXPECT_EQ(file->OpenRead(), kOpenResultWriting);
    EXPECT_EQ(file->Open(), 0);
    EXPECT_TRUE(file->IsOpenWrite());
    EXPECT_FALSE(file->IsOpenRead());
    EXPECT_EQ(file->Close(), 1);
  }
  auto reading = Make(Class::Vid2, Fixture("m2v_progressive.m2v"));
  ASSERT_EQ(reading->OpenRead(), kOpenResultOpened);
  EXPECT_EQ(reading->Open(), 0);
  EXPECT_TRUE(reading->IsOpenRead());
}

// An output never opens over a file open as a source, by its own path or
// through a link: the source keeps its bytes.
TEST_F(StreamFile, OutputsOverOpenSourcesAreRefused) {
  struct Case {
    Class source, output;
    const char* name;
  } cases[] = {{Class::Vid2, Class::Vid2, "m2v_progressive.m2v"},
               {Class::Aud1, Class::Aud1, "mp2_ffmpeg_48k_stereo.mp2"},
               {Class::Prg2, Class::Vid2, "ps2_vob_mp2.vob"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path copy = root / c.name, link = root / (std::string("link_") + c.name);
    fs::copy_file(Fixture(c.name), copy, fs::copy_options::overwrite_existing);
    fs::remove(link);
    fs::create_symlink(copy, link);
    const auto size = fs::file_size(copy);
    auto source = Make(c.source, copy.string());
    ASSERT_EQ(source->OpenRead(), kOpenResultOpened);
    ASSERT_EQ(source->ReadHeaders(), 1);
    for (const fs::path& p : {copy, link}) {
      auto output = Make(c.output, p.string());
      EXPECT_EQ(output->Open(), 0) << p;
      EXPECT_FALSE(output->IsOpenWrite());
    }
    EXPECT_EQ(fs::file_size(copy), size);
    EXPECT_EQ(source->Close(), 1);
  }
}

// A second OpenRead lets the descriptor it held go: no file stays open
// after Close, and the file still gives its pictures.
TEST_F(StreamFile, ASecondOpenReadKeepsOneDescriptor) {
  const int before = OpenDescriptors();
  for (Class c : {Class::Vid2, Class::Prg2, Class::Aud1}) {
    SCOPED_TRACE((int)c);
    const char* name = c == Class::Vid2   ? "m2v_progressive.m2v"
                       : c == Class::Prg2 ? "ps2_vob_mp2.vob"
                                          : "mp2_ffmpeg_48k_stereo.mp2";
    auto file = Make(c, Fixture(name));
    ASSERT_EQ(file->OpenRead(), kOpenResultOpened);
    const int once = OpenDescriptors();
    ASSERT_EQ(file->OpenRead(), kOpenResultOpened);
    EXPECT_EQ(OpenDescriptors(), once);
    ASSERT_EQ(file->ReadHeaders(), 1);
    ASSERT_EQ(file->ReadStreamInfo(), 1);
    if (c != Class::Aud1) {
      std::unique_ptr<CDibImage> image(file->CreateImage());
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(file->GetPicture(2, image.get()), 1);
    }
    EXPECT_EQ(file->Close(), 1);
    EXPECT_EQ(OpenDescriptors(), before);
  }
}

// Files without pictures give none with an image (no endless hand-over
// between the time and frame versions), and remember the frame asked for.
TEST_F(StreamFile, FilesWithoutPicturesGiveNone) {
  CVid2StreamFile video(Fixture("m2v_progressive.m2v").c_str());
  ASSERT_EQ(video.OpenRead(), kOpenResultOpened);
  ASSERT_EQ(video.ReadHeaders(), 1);
  std::unique_ptr<CDibImage> image(video.CreateImage());
  for (Class c : {Class::Aud1, Class::Ac3}) {
    auto file =
        Make(c, Fixture(c == Class::Aud1 ? "mp2_ffmpeg_48k_stereo.mp2" : "ac3_48k_stereo.ac3"));
    ASSERT_EQ(file->OpenRead(), kOpenResultOpened);
    ASSERT_EQ(file->ReadHeaders(), 1);
    ASSERT_EQ(file->ReadStreamInfo(), 1);
    EXPECT_EQ(file->GetPicture(7, image.get()), 0);
    EXPECT_EQ(file->GetCurrentFrame(), 7u);
    EXPECT_EQ(file->GetPictureAtTime(1000, image.get()), 0);
    // One second at the audio header's rate.
    const AVIStreamHeader* header = file->GetAudioHeader();
    ASSERT_NE(header, nullptr);
    const CFrameRate rate{header->dwRate, header->dwScale};
    EXPECT_EQ(file->GetFrameRate(), rate);
    EXPECT_EQ(file->GetCurrentFrame(), rate.MsToFrame(1000));
  }
  CStreamFile plain(Fixture("m2v_progressive.m2v").c_str());
  EXPECT_EQ(plain.GetPictureAtTime(500, image.get()), 0);
  EXPECT_EQ(plain.GetPicture(3, image.get()), 0);
  EXPECT_EQ(plain.GetCurrentFrame(), 3u);
}

// A picture the decoder cannot give leaves the last good one, or black
// before any: past the end, before the first, and a 4:2:2 stream.
TEST_F(StreamFile, FailedDecodesKeepTheLastPicture) {
  CVid2StreamFile file(Fixture("m2v_progressive.m2v").c_str());
  ASSERT_EQ(file.OpenRead(), kOpenResultOpened);
  ASSERT_EQ(file.ReadHeaders(), 1);
  ASSERT_EQ(file.ReadStreamInfo(), 1);
  const uint32_t last = file.GetVideoHeader()->dwLength;
  std::unique_ptr<CDibImage> image(file.CreateImage());
  ASSERT_EQ(file.GetPicture(0, image.get()), 0);
  const std::string black = Bits(*image);
  ASSERT_FALSE(black.empty());
  EXPECT_EQ(black.find_first_not_of('\0'), std::string::npos);
  ASSERT_EQ(file.GetPicture(last, image.get()), 1);
  const std::string lastPicture = Bits(*image);
  EXPECT_NE(lastPicture, black);
  std::unique_ptr<CDibImage> other(file.CreateImage());
  EXPECT_EQ(file.GetPicture(last + 1, other.get()), 0);
  EXPECT_EQ(Bits(*other), lastPicture);
  EXPECT_EQ(file.GetCurrentFrame(), last + 1);
  // The cached picture again, without decoding.
  ASSERT_EQ(file.GetPicture(last, other.get()), 1);
  EXPECT_EQ(Bits(*other), lastPicture);

  CVid2StreamFile refused(Fixture("decoder/m2v_422.m2v").c_str());
  ASSERT_EQ(refused.OpenRead(), kOpenResultOpened);
  ASSERT_EQ(refused.ReadHeaders(), 1);
  ASSERT_EQ(refused.ReadStreamInfo(), 1);
  std::unique_ptr<CDibImage> none(refused.CreateImage());
  EXPECT_EQ(refused.GetPicture(1, none.get()), 0);
  const std::string bits = Bits(*none);
  ASSERT_FALSE(bits.empty());
  EXPECT_EQ(bits.find_first_not_of('\0'), std::string::npos);
}

// The classes that say why an open failed, in exactly these words.
TEST_F(StreamFile, DebugTextsOfFailedOpens) {
  const std::string missing = (root / "missing.mpg").string();
  for (Class c :
       {Class::Aud1, Class::Ac3, Class::Vid1, Class::Vid2, Class::Sys1, Class::Vcd1, Class::Prg2}) {
    SCOPED_TRACE((int)c);
    host.debugText.clear();
    EXPECT_EQ(Make(c, missing)->OpenRead(), kOpenResultFailed);
    const bool says = c == Class::Vid1 || c == Class::Vid2 || c == Class::Sys1 || c == Class::Vcd1;
    EXPECT_EQ(host.debugText, says ? std::vector<std::string>{"\nCan't open file in OpenRead!\n"}
                                   : std::vector<std::string>{});
  }
}

}  // namespace
