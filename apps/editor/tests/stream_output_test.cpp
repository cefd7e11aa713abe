// The stream files as outputs: ranges of a source written into a new
// elementary stream that ffmpeg decodes to exactly those pictures or frames;
// the sequence-header mode and VOB flag from the settings.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "apps/editor/audio_stream_file.h"
#include "apps/editor/kavlo_app.h"
#include "apps/editor/program_stream_file.h"
#include "apps/editor/video_stream_file.h"

namespace fs = std::filesystem;

namespace {

std::string Fixture(const std::string& name) { return std::string(TESBA_FIXTURES) + "/" + name; }

// Collects only what the command prints to standard output, so a caller that wants the error text
// has to add 2>&1 itself. A command that cannot be started gives the same empty string as one that
// prints nothing.
std::string Run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    // A line longer than the buffer arrives in several pieces, and appending them joins it again
    // with its newline kept.
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

// What ffmpeg decodes of the file's first stream, and what it complained of.
long DecodedFrames(const fs::path& path, std::string* complaints) {
  *complaints = Run("ffmpeg -v error -nostdin -i '" + path.string() + "' -f null - 2>&1");
  // Counting the frames makes ffprobe decode the stream, and the output options leave just the
  // number, which stol reads up to the newline. No output gives -1, which no expected count can
  // equal.
  std::string n =
      Run("ffprobe -v quiet -count_frames -select_streams 0 -show_entries "
          "stream=nb_read_frames -of default=nw=1:nk=1 '" +
          path.string() + "'");
  return n.empty() ? -1 : std::stol(n);
}

// The search resumes one byte after each match, so overlapping matches would count too.
int Count(const std::string& bytes, const std::string& what) {
  int n = 0;
  for (size_t at = bytes.find(what); at != std::string::npos; at = bytes.find(what, at + 1)) ++n;
  return n;
}

class StreamOutput : public ::testing::Test {
 protected:
  // The process id in the name keeps test programs running side by side out of each other's files,
  // and the first removal clears what an earlier run with the same id left behind.
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tesba_kavlo_out_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "windir");
    setenv("TESBA_WINDIR", (dir / "windir").c_str(), 1);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The three calls go in this order before a source is used. They are checked with EXPECT because
  // gtest's ASSERT macros need a function returning void.
  template <class File>
  std::unique_ptr<File> Source(const std::string& name) {
    auto f = std::make_unique<File>(Fixture(name).c_str());
    EXPECT_EQ(f->OpenRead(), kOpenResultOpened);
    EXPECT_EQ(f->ReadHeaders(), 1);
    EXPECT_EQ(f->ReadStreamInfo(), 1);
    return f;
  }
  // An empty file the output opens (it is opened, not created).
  fs::path Output(const std::string& name) {
    fs::path p = dir / name;
    // Opening for writing also truncates, so a test that asks for the same name again starts from
    // an empty file.
    std::ofstream(p).close();
    return p;
  }

  fs::path dir;
};

// Source and output types are separate, so a program stream can feed a plain video file. An ASSERT
// that fails here returns from this function only, and the calling test carries on.
template <class Out, class In>
void WriteVideo(In& source, const fs::path& path,
                std::initializer_list<std::pair<int32_t, int32_t>> ranges, bool useDefaults) {
  Out out(path.string().c_str());
  ASSERT_EQ(out.Open(), 1);
  EXPECT_EQ(out.Open(), 0);  // already open
  // The copy belongs to the caller, and the pointer keeps it alive until after Close.
  std::unique_ptr<VideoFormatRecord> format(source.CopyVideoFormat());
  ASSERT_NE(format, nullptr);
  out.SetVideoFormat(format.get());
  ASSERT_EQ(out.CreateOutput(useDefaults), 1);
  // The range ends are passed by address, but these are copies, so the caller's ranges stay as
  // they were.
  for (auto [first, last] : ranges)
    ASSERT_EQ(out.WritePictureRange(source.GetVideoStream(), &first, &last, -1, 0, 0), 1);
  EXPECT_EQ(out.FinishOutput(), 1);
  EXPECT_EQ(out.Close(), 1);
  EXPECT_EQ(out.Close(), 0);  // closed once
}

TEST_F(StreamOutput, VideoRangesDecodeToTheirPictures) {
  struct Case {
    const char* name;
    bool mpeg1;
    bool program;
    std::pair<int32_t, int32_t> a, b;
  } cases[] = {
      {"cut/m2v_open.m2v", false, false, {5, 29}, {40, 59}},
      {"cut/m1v_closed.m1v", true, false, {0, 11}, {13, 44}},
      {"cut/ps2_program.mpg", false, true, {2, 20}, {30, 31}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first and third cases share the name out_2.m2v, which works because each case has
    // finished with its file before the next one empties it.
    fs::path out =
        Output(std::string("out_") + (c.mpeg1 ? "1" : "2") + ".m" + (c.mpeg1 ? "1v" : "2v"));
    if (c.program) {
      auto source = Source<CPrg2StreamFile>(c.name);
      WriteVideo<CVid2StreamFile>(*source, out, {c.a, c.b}, true);
    } else if (c.mpeg1) {
      auto source = Source<CVid1StreamFile>(c.name);
      WriteVideo<CVid1StreamFile>(*source, out, {c.a, c.b}, true);
    } else {
      auto source = Source<CVid2StreamFile>(c.name);
      WriteVideo<CVid2StreamFile>(*source, out, {c.a, c.b}, true);
    }
    std::string complaints;
    long frames = DecodedFrames(out, &complaints);
    // Both ends of a range are included: 5 to 29 and 40 to 59 give 25 + 20 = 45 pictures.
    EXPECT_EQ(frames, (c.a.second - c.a.first + 1) + (c.b.second - c.b.first + 1));
    EXPECT_EQ(complaints, "");
    // The written file opens as a source of its own kind with that length.
    std::unique_ptr<CVid2StreamFile> back;
    if (c.mpeg1)
      back = std::make_unique<CVid1StreamFile>(out.string().c_str());
    else
      back = std::make_unique<CVid2StreamFile>(out.string().c_str());
    EXPECT_EQ(back->OpenRead(), kOpenResultOpened);
    ASSERT_EQ(back->ReadHeaders(), 1);
    ASSERT_EQ(back->ReadStreamInfo(), 1);
    EXPECT_EQ(back->GetVideoHeader()->dwLength, (DWORD)frames);
  }
}

TEST_F(StreamOutput, AudioRangesDecodeToTheirFrames) {
  struct Range {
    int32_t first, last;
    long frames;  // after clamping to the source
  };
  struct Case {
    const char* name;
    bool ac3;
    Range a, b;
  } cases[] = {
      {"mp2_ffmpeg_48k_stereo.mp2", false, {3, 12, 10}, {0, 1, 2}},
      {"mp2_twolame_44k_stereo_pad.mp2", false, {15, 500, 5}, {2, 3, 2}},  // past the end
      {"mp2_twolame_32k_mono.mp2", false, {9, 4, 1}, {5, 6, 2}},  // first after last: last only
      {"ac3_48k_stereo.ac3", true, {2, 9, 8}, {12, 12, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path out = Output(std::string("out_") + c.name);
    std::unique_ptr<CAud1StreamFile> source =
        c.ac3 ? Source<CAc3StreamFile>(c.name) : Source<CAud1StreamFile>(c.name);
    std::unique_ptr<CAud1StreamFile> file;
    if (c.ac3)
      file = std::make_unique<CAc3StreamFile>(out.string().c_str());
    else
      file = std::make_unique<CAud1StreamFile>(out.string().c_str());
    // The refusal leaves the object usable, since the same file is opened and created successfully
    // below.
    EXPECT_EQ(file->CreateOutput(false), 0);  // no format yet
    ASSERT_EQ(file->Open(), 1);
    std::unique_ptr<AudioFormatRecord> format(source->CopyAudioFormat());
    file->SetAudioFormat(format.get());
    ASSERT_EQ(file->CreateOutput(false), 1);
    for (const Range& r : {c.a, c.b}) {
      // WriteBlockFrames writes the range it really used back through these pointers, hence the
      // copies. Asking for 15 to 500 must come back spanning 5 frames, and 9 to 4 must come back
      // spanning 1, where the unchanged values would give -4.
      int32_t first = r.first, last = r.last;
      ASSERT_EQ(file->WriteBlockFrames(source->GetAudioStream(), &first, &last, 0, 0), 1);
      EXPECT_EQ(last - first + 1, r.frames);
    }
    EXPECT_EQ(file->FinishOutput(), 1);
    EXPECT_EQ(file->Close(), 1);
    std::string complaints;
    // The second range may lie before the first in the source: 3 to 12 followed by 0 to 1 makes 12
    // frames.
    EXPECT_EQ(DecodedFrames(out, &complaints), c.a.frames + c.b.frames);
    EXPECT_EQ(complaints, "");
  }
}

// The settings choose the sequence headers: mode 1 writes one before every
// GOP, any other value only the first; a missing key becomes 1.
TEST_F(StreamOutput, SequenceHeaderModeFromTheSettings) {
  CKavloApp app;
  struct Case {
    const char* mode;  // nullptr: no key
    // What the key holds after the output is written: 0, 1 and 2 stay, while a missing key and 7
    // both end up as 1.
    const char* stored;
    bool everyGop;
  } cases[] = {{nullptr, "1", true},
               {"1", "1", true},
               {"0", "0", false},
               {"2", "2", false},
               {"7", "1", true}};
  auto source = Source<CVid2StreamFile>("cut/m2v_open.m2v");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode ? c.mode : "none");
    WritePrivateProfileStringA("Options", "SeqHeaderMode", c.mode, "Kavlo.ini");
    // A null value deletes the key, so each case also checks that writing the output puts the
    // default back.
    WritePrivateProfileStringA("Options", "IsVideoFormatCompVOB", nullptr, "Kavlo.ini");
    fs::path out = Output("mode.m2v");
    WriteVideo<CVid2StreamFile>(*source, out, {{0, 35}}, false);
    EXPECT_EQ(app.GetProfileString("Options", "SeqHeaderMode").str(), c.stored);
    EXPECT_EQ(app.GetProfileString("Options", "IsVideoFormatCompVOB").str(), "1");
    std::ifstream in(out, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The explicit length is needed because the pattern begins with zero bytes, which would
    // otherwise end the string at once.
    const int gops = Count(bytes, std::string("\x00\x00\x01\xB8", 4));
    const int sequences = Count(bytes, std::string("\x00\x00\x01\xB3", 4));
    // With a single GOP both modes would write one sequence header and the next check could not
    // tell them apart.
    EXPECT_GT(gops, 1);
    EXPECT_EQ(sequences, c.everyGop ? gops : 1);
  }
  uint32_t mode = 0, vob = 0;
  // The last case left the VOB key stored as 1, so getting 0 here shows that asking for defaults
  // bypasses the stored settings.
  VideoOutputSettings(true, &mode, &vob);
  EXPECT_EQ(mode, 1u);
  EXPECT_EQ(vob, 0u);
}

// A re-encode range hands out the pictures it needs and takes them back as
// packed DIBs, which it frees whether it codes them or not.
TEST_F(StreamOutput, ReencodeRangeTakesPicturesAndFreesThem) {
  auto source = Source<CVid2StreamFile>("cut/m2v_closed.m2v");
  fs::path path = Output("reencoded.m2v");
  CVid2StreamFile out(path.string().c_str());
  ASSERT_EQ(out.Open(), 1);
  std::unique_ptr<VideoFormatRecord> format(source->CopyVideoFormat());
  out.SetVideoFormat(format.get());
  ASSERT_EQ(out.CreateOutput(true), 1);
  ASSERT_EQ(out.OpenReencodeRange(source->GetVideoStream(), 0, 9, -1), 1);
  auto image = std::unique_ptr<CDibImage>(source->CreateImage());
  int supplied = 0;
  // A negative number ends the loop, once all the pictures of the range have been handed out.
  for (int32_t n = out.GetReencodePicture(); n >= 0; n = out.GetReencodePicture()) {
    // The range counts pictures from 0 and GetPicture from 1, so 0 to 9 are fetched as 1 to 10.
    ASSERT_EQ(source->GetPicture((uint32_t)n + 1, image.get()), 1);
    // Each packed block passes to the output, so the test must not free it.
    ASSERT_EQ(out.PutReencodePicture(image->ToPackedDib()), 1);
    ++supplied;
  }
  EXPECT_EQ(supplied, 10);
  // One too many: refused, and the block is freed all the same.
  HGLOBAL extra = image->ToPackedDib();
  EXPECT_EQ(out.PutReencodePicture(extra), 0);
  // GlobalSize gives 0 for a handle that is no longer valid, which is how the release is seen.
  EXPECT_EQ(GlobalSize(extra), 0u);
  EXPECT_EQ(out.PutReencodePicture(0), 0);
  // The range is closed before the output is finished, and the file is decoded only after Close.
  EXPECT_EQ(out.CloseReencodeRange(), 1);
  EXPECT_EQ(out.FinishOutput(), 1);
  EXPECT_EQ(out.Close(), 1);
  std::string complaints;
  EXPECT_EQ(DecodedFrames(path, &complaints), 10);
  EXPECT_EQ(complaints, "");
}

}  // namespace
