// Create movie driven through the program's commands on real streams: the
// command's refusals and save dialog, every project kind written and checked
// by independent tools (ffmpeg decodes it cleanly to exactly the project's
// pictures, which match the source's; mux_check.py passes), transitions,
// cancels and failures with the files they leave, the elementary-stream
// names, the progress bars' arithmetic and the Directories dialog.
#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "apps/editor/clipboard.h"
#include "apps/editor/directories_dialog.h"
#include "apps/editor/effect.h"
#include "apps/editor/movie_creation.h"
#include "apps/editor/movie_progress.h"
#include "apps/editor/tests/kavlo_project_support.h"
#include "apps/editor/tests/marks_fixtures.h"
#include "apps/editor/tests/title_support.h"
#include "platform/framework/edit_ctrl.h"

using namespace KavloTest;
namespace fs = std::filesystem;

namespace {

std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}
std::string Quote(const std::string& s) { return "'" + s + "'"; }
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t p = 0; p < text.size();) {
    size_t e = text.find('\n', p);
    if (e == std::string::npos) e = text.size();
    lines.push_back(text.substr(p, e - p));
    p = e + 1;
  }
  return lines;
}

// What ffmpeg complains of when it decodes the whole file.
std::string Complaints(const std::string& path) {
  return Shell("ffmpeg -nostdin -v error -i " + Quote(path) + " -f null - 2>&1");
}
long CountedPictures(const std::string& path) {
  std::string n = Shell(
      "ffprobe -v quiet -count_frames -select_streams v:0 -show_entries "
      "stream=nb_read_frames -of default=nw=1:nk=1 " +
      Quote(path));
  return n.empty() ? -1 : std::atol(n.c_str());
}
// The luma planes of every picture, in display order.
std::vector<std::string> LumaPictures(const std::string& path, int width, int height) {
  std::string all = Shell("ffmpeg -nostdin -v error -i " + Quote(path) +
                          " -map 0:v:0 -f rawvideo -pix_fmt gray - 2>/dev/null");
  std::vector<std::string> pictures;
  const size_t size = (size_t)width * height;
  for (size_t at = 0; at + size <= all.size(); at += size) pictures.push_back(all.substr(at, size));
  return pictures;
}
double Psnr(const std::string& a, const std::string& b) {
  if (a.size() != b.size() || a.empty()) return 0;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const double d = (double)(uint8_t)a[i] - (double)(uint8_t)b[i];
    sum += d * d;
  }
  return sum == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / (sum / a.size()));
}
std::string Bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}
std::string MuxCheck(const std::string& path, const std::string& option = "") {
  return Shell("python3 " + Quote(Fixture("mux_check.py")) + " " + Quote(path) + " " + option +
               " 2>&1");
}
void ExpectMuxCheckPasses(const std::string& path, const std::string& option) {
  const std::string verdict = MuxCheck(path, option);
  EXPECT_NE(verdict.find("ok:"), std::string::npos) << verdict;
}
// vcdimager's warnings, but for the padding it adds to packs shorter than a
// sector (a Video CD form 1 stream's audio packs).
std::string WarningsBesidesPadding(const std::string& said) {
  std::string kept;
  for (const std::string& line : Lines(said))
    if (line.find("WARN") != std::string::npos && line.find("pad") == std::string::npos)
      kept += line + "\n";
  return kept;
}

// Two seconds of moving pictures with a tone that lasts longer, made by
// ffmpeg as an MPEG-1 system stream ("sys1") or a Video CD stream ("vcd");
// other names are committed fixtures.
std::string Source(const std::string& name) {
  static const char* const kMade[][2] = {
      {"sys1", "-s 176x144 -c:v mpeg1video -g 12 -bf 2 -b:v 400k -c:a mp2 -b:a 128k -f mpeg"},
      {"vcd", "-target pal-vcd"},
  };
  for (const auto& made : kMade) {
    if (name != made[0]) continue;
    const std::string path = ScratchPath(name + ".mpg");
    if (!fs::exists(path))
      Shell(
          "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=352x288:rate=25 -f lavfi -i "
          "sine=frequency=440:sample_rate=44100:duration=2.5 -frames:v 50 -fflags +bitexact "
          "-flags +bitexact -threads 1 " +
          std::string(made[1]) + " " + Quote(path));
    return path;
  }
  return Fixture(name);
}

// A white "HELLO" in the middle of a width x height picture.
CTitleEffect* Title(int width, int height) {
  return KavloTest::WhiteTitle("HELLO", {width / 2, height / 2}, width, height, -(height / 3))
      .release();
}

class MovieTest : public ProjectFixture {
 protected:
  void SetUp() override {
    ProjectFixture::SetUp();
    host.freeSpace = [](const char*, ULONGLONG* free) {
      *free = 1ull << 40;
      return TRUE;
    };
    // One observer for the test's life; a test sets what it does.
    host.OnMessage([this](HWND window, UINT msg, WPARAM, LPARAM) {
      if (onMessage) onMessage(window, msg);
    });
  }
  void TearDown() override {
    onMessage = nullptr;
    ProjectFixture::TearDown();
  }
  void Activate(CDocument* doc) {
    POSITION pos = doc->GetFirstViewPosition();
    CView* view = pos != nullptr ? doc->GetNextView(pos) : nullptr;
    ASSERT_NE(view, nullptr);
    Frame()->MDIActivate(view->GetParentFrame());
    UiDriver::PumpUntilIdle();
  }
  // A project of kind from the pieces (source frames, in order) of one source.
  CStreamProjectDoc* MakeProject(BYTE kind, const std::string& file, int filter,
                                 const std::vector<std::pair<uint32_t, uint32_t>>& pieces) {
    CStreamSourceDoc* source = nullptr;
    for (CStreamSourceDoc* doc : Sources())
      if (doc->GetStreamFile() != nullptr && doc->GetStreamFile()->GetName() == file.c_str())
        source = doc;
    if (source == nullptr) source = OpenSourceDoc(file, filter);
    if (source == nullptr) return nullptr;
    CStreamProjectDoc* project = NewProject(kind);
    if (project == nullptr) return nullptr;
    // Each piece copied from the source and pasted at the project's end.
    for (auto [in, out] : pieces) {
      source->m_markIn = in;
      source->m_markOut = out;
      if (!source->CopySelection()) return nullptr;
      if (!project->PasteClipboard()) return nullptr;
      project->UpdateAllViews(nullptr, kHintAll);
    }
    project->SetModifiedFlag(FALSE);
    return project;
  }
  // Create movie on the project, the output chosen with the filter entry
  // (0: the one preselected), then the messages it shows and their answers.
  using Answers = std::vector<std::pair<UINT, int>>;
  void Create(CStreamProjectDoc* project, const std::string& output, const Answers& answers,
              int filter = 0) {
    Activate(project);
    host.ExpectOpen({output}, filter);
    for (auto [message, answer] : answers) host.ExpectMessage(message, answer);
    UiDriver::MenuCommand(Frame(), ID_CREATE_MOVIE);
    UiDriver::PumpUntilIdle();
  }
  // Picture k of the output shows source picture map(k): copied exactly or
  // re-encoded closely; at least `exact` of them are bit-exact.
  void ExpectSourcePictures(CStreamProjectDoc* project, const std::string& output,
                            const std::string& sourcePath, size_t exact) {
    const VideoFormatRecord* f = project->m_videoFormat;
    ASSERT_NE(f, nullptr);
    const int w = (int)f->horizontalSize, h = (int)f->verticalSize;
    const auto made = LumaPictures(output, w, h);
    const auto source = LumaPictures(sourcePath, w, h);
    ASSERT_EQ(made.size(), project->m_editList->GetLength());
    size_t same = 0;
    for (uint32_t k = 1; k <= made.size(); ++k) {
      const uint32_t s = Shown(*project->m_editList, k).frame;
      ASSERT_GE(s, 1u);
      ASSERT_LE(s, source.size());
      EXPECT_GE(Psnr(made[k - 1], source[s - 1]), 30.0) << "picture " << k << " of " << s;
      same += made[k - 1] == source[s - 1];
    }
    EXPECT_GE(same, exact);
  }

  ScratchFolder out{"kavlo_movie"};
  std::function<void(HWND, UINT)> onMessage;
};

// ---- units ------------------------------------------------------------------------

TEST(MovieProgress, BarsMapTheOperationOntoTheJob) {
  struct Case {
    uint32_t total, before, weight, percent, shown;
  } cases[] = {
      {300, 200, 100, 50, 83},  // the two thirds done and half the last third
      {100, 0, 100, 150, 100},  // a percent above 100 shows 100
      {10, 9, 5, 100, 100},     // a product above the total shows 100
      {100, 0, 0, 70, 0},       // the defaults stay at 0
  };
  for (const Case& c : cases) {
    ProgressBarScale bar;
    bar.total = c.total;
    bar.Set(c.before, c.weight);
    EXPECT_EQ(bar.Percent(c.percent), c.shown) << c.total << " " << c.before << " " << c.weight;
  }
  EXPECT_EQ(GetProgressMessage4(0), GetProgressMessage4(1));
  EXPECT_EQ(GetProgressMessage4(5), GetProgressMessage4(1));
  EXPECT_NE(GetProgressMessage4(2), GetProgressMessage4(1));
  EXPECT_EQ(GetProgressMessage4(3), RegisterWindowMessageA("PERC43"));
  EXPECT_EQ(GetProgressMessage2(2), RegisterWindowMessageA("PERC22"));
  EXPECT_EQ(GetProgressMessage2(7), RegisterWindowMessageA("PERC21"));
}

TEST(MovieFiles, ElementaryNamesNeverReachTheOutputOrAnExistingFile) {
  ScratchFolder dir("kavlo_names");
  const std::string d = dir.path() + "/";
  fs::create_directories(d + "sub");
  std::ofstream(d + "clip.mpa") << "the user's";
  std::ofstream(d + "take.m2v") << "x";
  std::ofstream(d + "take_1.m2v") << "x";
  fs::create_directory_symlink(d, d + "link");
  struct Case {
    std::string output, audioFolder, videoFolder, audioExt, videoExt, audio, video;
  } cases[] = {
      {d + "film.m2p", d, d, "mpa", "m2v", d + "film.mpa", d + "film.m2v"},
      // The same folder and extension: A and V behind the names.
      {d + "film.m2p", d, d, "mpa", "mpa", d + "filmA.mpa", d + "filmV.mpa"},
      // The output is its own video path: the video name moves on.
      {d + "clip.m2v", d, d, "mp2", "m2v", d + "clip.mp2", d + "clip_1.m2v"},
      // An existing file (the user's clip.mpa, take.m2v and take_1.m2v) stays.
      {d + "clip.mpg", d, d, "mpa", "mpv", d + "clip_1.mpa", d + "clip.mpv"},
      {d + "take.m2p", d, d, "mpa", "m2v", d + "take.mpa", d + "take_2.m2v"},
      // Through a linked folder the output is still recognised.
      {d + "link/new.m2v", d, d, "mpa", "m2v", d + "new.mpa", d + "new_1.m2v"},
      {d + "sub/../new.m2v", d, d, "mpa", "m2v", d + "new.mpa", d + "new_1.m2v"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    ElementaryPaths p =
        MakeElementaryPaths(c.output, c.audioFolder, c.videoFolder, c.audioExt, c.videoExt);
    EXPECT_EQ(p.audio, c.audio);
    EXPECT_EQ(p.video, c.video);
  }
}

TEST(MovieFiles, SpaceEstimates) {
  VideoFormatRecord video{};
  video.frameRateCode = 4;     // 29.97 pictures per second
  video.bitRateValue = 15000;  // 6 Mbit/s
  AudioFormatRecord audio{};
  audio.framesPerMegaSecond = 41666666;
  audio.bitRate = 192000;
  // 2997 pictures: 100 s at 750000 bytes/s, and 100 s of 24000 bytes/s.
  const int64_t both = EstimateMovieBytes(2997, &video, &audio, 2.2);
  EXPECT_NEAR((double)both, (75000000.0 + 2400000.0) * 2.2, 2000.0);
  EXPECT_NEAR((double)EstimateMovieBytes(2997, &video, nullptr, 1.0), 75000000.0, 1000.0);
  // An audio project counts audio frames.
  EXPECT_NEAR((double)EstimateMovieBytes(4167, nullptr, &audio, 1.0), 2400000.0, 500.0);
  // A zero audio frame rate is no division.
  audio.framesPerMegaSecond = 0;
  EXPECT_NEAR((double)EstimateMovieBytes(2997, &video, &audio, 1.0), 75000000.0, 1000.0);
  EXPECT_EQ(EstimateMovieBytes(0, &video, nullptr, 1.0), -1);
}

// ---- the command ------------------------------------------------------------------

// The command's own refusals (the menu greys it in the first three cases).

TEST_F(MovieTest, CommandRefusals) {
  ASSERT_TRUE(Start());
  const std::string file = Fixture("cut/m2v_open.m2v");
  // A source window active: nothing happens.
  CStreamSourceDoc* source = OpenSourceDoc(file, kVid2);
  ASSERT_NE(source, nullptr);
  Activate(source);
  Frame()->OnCreateMovie();
  // An empty project: 10006.
  CStreamProjectDoc* project = NewProject(kKindVid2);
  Activate(project);
  host.ExpectMessage(IDS_NOTHING_COPIED);
  Frame()->OnCreateMovie();
  // A creation running: 10160.
  source->m_markIn = 1;
  source->m_markOut = 12;
  ASSERT_TRUE(source->CopySelection());
  ASSERT_TRUE(project->PasteClipboard());
  Activate(project);
  app->Options().Set(kOptionCreating);
  host.ExpectMessage(IDS_CREATION_RUNNING);
  Frame()->OnCreateMovie();
  app->Options().Clear(kOptionCreating);
  // Cancel to the save question ends the command.
  ASSERT_TRUE(project->IsModified());
  host.ExpectMessage(IDS_SAVE_PROJECT_QUESTION, IDCANCEL);
  Frame()->OnCreateMovie();
  EXPECT_EQ(host.Pending(), 0u);
  // The name of an open source: 61535 and the dialog again, then cancelled.
  host.ExpectMessage(IDS_SAVE_PROJECT_QUESTION, IDNO);
  host.ExpectOpen({file});
  host.ExpectMessage(IDS_OUTPUT_IS_OPEN_SOURCE);
  host.ExpectOpen({});
  Frame()->OnCreateMovie();
  EXPECT_EQ(host.Pending(), 0u);
  EXPECT_FALSE(host.beeps.empty());
  EXPECT_EQ(CountedPictures(file), 60);  // the source intact
  EXPECT_EQ(FilesIn(out.path()), std::vector<std::string>{});
  EXPECT_FALSE(app->Options().IsSet(kOptionCreating));
  EXPECT_FALSE(project->m_state.IsSet(kDocCreating));
}

// The save dialog offers the types of the kind; a system project whose
// source fits a Video CD offers the three, a Video CD project preselects mode 2.
TEST_F(MovieTest, SaveDialogTypes) {
  ASSERT_TRUE(Start());
  struct Case {
    BYTE kind;
    const char* file;
    int filter;
    size_t entries;
    int preselected;
  } cases[] = {
      {kKindSys1, "mpeg1_system.mpg", kSys1, 1, 1},  // 128 kbit/s audio: no Video CD
      {kKindVcd1, "vcd_ffmpeg.mpg", kVcd1, 3, 3},
      {kKindPrg2, "cut/ps2_program.mpg", kPrg2, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CStreamProjectDoc* project = MakeProject(c.kind, Fixture(c.file), c.filter, {{1, 4}});
    ASSERT_NE(project, nullptr);
    host.log.clear();
    Activate(project);
    host.ExpectOpen({});
    UiDriver::MenuCommand(Frame(), ID_CREATE_MOVIE);
    ASSERT_FALSE(host.log.empty());
    const FileDialogRequest& r = host.log.back().request;
    EXPECT_FALSE(r.open);
    EXPECT_EQ(r.filters.size(), c.entries);
    EXPECT_EQ(r.filterIndex, c.preselected);
    if (c.entries == 3) {
      EXPECT_EQ(r.filters[0].name.rfind("MPEG-1 System", 0), 0u);
    }
  }
}

// ---- creations --------------------------------------------------------------------

// Every kind from pieces of a real stream: a clean decode of exactly the
// project's pictures, a valid multiplex, and no file beside the output once
// the elementary streams are refused.
TEST_F(MovieTest, EveryKindDecodesToTheProject) {
  ASSERT_TRUE(Start());
  struct Case {
    BYTE kind;
    const char* file;
    int filter;
    std::vector<std::pair<uint32_t, uint32_t>> pieces;
    int form;  // the save dialog's entry (0: preselected)
    UINT done;
    const char* name;
    const char* check;  // mux_check's option, nullptr: no multiplex
  } cases[] = {
      {kKindVid2,
       "cut/m2v_open.m2v",
       kVid2,
       {{5, 29}, {40, 59}, {2, 2}},
       0,
       IDS_MOVIE_VID2_DONE,
       "v.m2v",
       nullptr},
      {kKindVid2,
       "cut/ps2_program.mpg",
       kPrg2,
       {{13, 40}, {3, 9}},
       0,
       IDS_MOVIE_VID2_DONE,
       "p.m2v",
       nullptr},
      {kKindVid1,
       "cut/m1v_closed.m1v",
       kVid1,
       {{1, 12}, {30, 50}},
       0,
       IDS_MOVIE_VID1_DONE,
       "v.m1v",
       nullptr},
      {kKindPrg2,
       "cut/ps2_program.mpg",
       kPrg2,
       {{13, 48}, {1, 10}, {50, 50}},
       0,
       IDS_MOVIE_PRG2_DONE,
       "p.m2p",
       ""},
      {kKindSys1, "sys1", kSys1, {{13, 40}, {3, 9}}, 0, IDS_MOVIE_SYS1_DONE, "s0.mpg", ""},
      // Its audio ends before its pictures: the second piece starts with audio behind.
      {kKindSys1,
       "mpeg1_system.mpg",
       kSys1,
       {{1, 12}, {3, 7}},
       0,
       IDS_MOVIE_SYS1_DONE,
       "short_audio.mpg",
       ""},
      {kKindSys1, "vcd", kVcd1, {{13, 36}, {1, 12}}, 2, IDS_MOVIE_SYS1_DONE, "s1.mpg", "--vcd"},
      {kKindVcd1,
       "vcd",
       kVcd1,
       {{13, 36}, {1, 12}},
       0,
       IDS_MOVIE_VCD1_DONE,
       "c2.mpg",
       "--vcd-form2"},
      {kKindVcd1, "vcd", kVcd1, {{1, 24}}, 1, IDS_MOVIE_VCD1_DONE, "c0.mpg", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CStreamProjectDoc* project = MakeProject(c.kind, Source(c.file), c.filter, c.pieces);
    ASSERT_NE(project, nullptr);
    const std::string output = out / c.name;
    Create(project, output, {{c.done, IDNO}}, c.form);
    EXPECT_EQ(host.Pending(), 0u);
    EXPECT_EQ(Complaints(output), "");
    EXPECT_EQ(CountedPictures(output), (long)project->m_editList->GetLength());
    if (c.check != nullptr) ExpectMuxCheckPasses(output, c.check);
    EXPECT_EQ(FilesIn(out.path()), std::vector<std::string>{c.name});
    EXPECT_FALSE(project->m_state.IsSet(kDocCreating));
    fs::remove(output);
  }
}

// Copied pictures are the source's own; those re-encoded at the cuts are close.
TEST_F(MovieTest, PicturesAreTheSourcesInProjectOrder) {
  ASSERT_TRUE(Start());
  const std::string file = Fixture("cut/m2v_open.m2v");
  // Pieces in reverse source order, and a one-picture piece at a join.
  CStreamProjectDoc* project =
      MakeProject(kKindVid2, file, kVid2, {{40, 52}, {20, 20}, {5, 29}, {53, 60}});
  ASSERT_NE(project, nullptr);
  const std::string output = out / "order.m2v";
  Create(project, output, {{IDS_MOVIE_VID2_DONE, IDOK}});
  EXPECT_EQ(Complaints(output), "");
  ExpectSourcePictures(project, output, file, 15);
}

// An audio project's bytes are its pieces' source frames.
TEST_F(MovieTest, AudioProjectsCopyTheirFrames) {
  ASSERT_TRUE(Start());
  struct Case {
    BYTE kind;
    const char* file;
    int filter;
    UINT done;
    const char* name;
  } cases[] = {
      {kKindAud1, "mp2_ffmpeg_48k_stereo.mp2", kAud1, IDS_MOVIE_AUD1_DONE, "a.mpa"},
      {kKindAc3, "ac3_48k_stereo.ac3", kAc3, IDS_MOVIE_AC3_DONE, "a.ac3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CStreamProjectDoc* project = MakeProject(c.kind, Fixture(c.file), c.filter, {{3, 9}, {1, 2}});
    ASSERT_NE(project, nullptr);
    const std::string output = out / c.name;
    Create(project, output, {{c.done, IDOK}});
    EXPECT_EQ(Complaints(output), "");
    // Frames of constant size: the bytes of frames 3-9 then 1-2.
    const std::string source = Bytes(Fixture(c.file));
    const std::string made = Bytes(output);
    const size_t frames = c.kind == kKindAc3 ? 16 : 21;
    const size_t size = source.size() / frames;
    ASSERT_EQ(made.size(), 9 * size);
    EXPECT_TRUE(made == source.substr(2 * size, 7 * size) + source.substr(0, 2 * size));
  }
}

// Kept elementary streams lie beside the output under the kind's names.
TEST_F(MovieTest, ElementaryStreamsKeptOnYes) {
  ASSERT_TRUE(Start());
  CStreamProjectDoc* project =
      MakeProject(kKindPrg2, Fixture("cut/ps2_program.mpg"), kPrg2, {{5, 30}});
  ASSERT_NE(project, nullptr);
  Create(project, out / "clip.m2p", {{IDS_MOVIE_PRG2_DONE, IDYES}});
  EXPECT_EQ(FilesIn(out.path()), (std::vector<std::string>{"clip.m2p", "clip.m2v", "clip.mpa"}));
  EXPECT_EQ(CountedPictures(out / "clip.m2v"), 26);
  EXPECT_EQ(Complaints(out / "clip.mpa"), "");
}

// ---- failures ---------------------------------------------------------------------

TEST_F(MovieTest, FailuresLeaveNoFile) {
  ASSERT_TRUE(Start());
  // A Vid2 output in a missing folder: the failed message, nothing written.
  CStreamProjectDoc* project =
      MakeProject(kKindVid2, Fixture("cut/m2v_open.m2v"), kVid2, {{5, 20}});
  ASSERT_NE(project, nullptr);
  Create(project, out / "missing/v.m2v", {{IDS_MOVIE_VID2_FAILED, IDOK}});
  EXPECT_EQ(host.Pending(), 0u);
  EXPECT_EQ(FilesIn(out.path()), std::vector<std::string>{});
  // A 4:2:2 stream: copied pieces pass, a cut fails.
  CStreamProjectDoc* copied = MakeProject(kKindVid2, Fixture("cut/m2v_422.m2v"), kVid2, {{1, 24}});
  ASSERT_NE(copied, nullptr);
  Create(copied, out / "422.m2v", {{IDS_MOVIE_VID2_DONE, IDOK}});
  EXPECT_EQ(CountedPictures(out / "422.m2v"), 24);
  fs::remove(out / "422.m2v");
  CStreamProjectDoc* cut = MakeProject(kKindVid2, Fixture("cut/m2v_422.m2v"), kVid2, {{5, 17}});
  ASSERT_NE(cut, nullptr);
  Create(cut, out / "422cut.m2v", {{IDS_MOVIE_VID2_FAILED, IDOK}});
  EXPECT_EQ(FilesIn(out.path()), std::vector<std::string>{});
}

// An elementary stream that cannot be opened again after writing fails the
// multiplexing: its message, and nothing is left.
TEST_F(MovieTest, AnElementaryStreamGoneBeforeMultiplexingFails) {
  ASSERT_TRUE(Start());
  CStreamProjectDoc* project =
      MakeProject(kKindPrg2, Fixture("cut/ps2_program.mpg"), kPrg2, {{5, 30}});
  ASSERT_NE(project, nullptr);
  const UINT audioBar = RegisterWindowMessageA("PERC43");
  const std::string audio = out / "gone.mpa";
  bool removed = false;
  onMessage = [&](HWND, UINT msg) {
    if (msg == audioBar && !removed) removed = fs::remove(audio);
  };
  Create(project, out / "gone.m2p", {{IDS_MOVIE_PRG2_MUX_FAILED, IDNO}});
  EXPECT_TRUE(removed);
  EXPECT_EQ(host.Pending(), 0u);
  EXPECT_EQ(FilesIn(out.path()), std::vector<std::string>{});
}

// A file-size limit stops each stage with its failure; nothing is left.
TEST_F(MovieTest, FileSizeLimitInEachStage) {
  ASSERT_TRUE(Start());
  struct Case {
    const char* stage;
    BYTE kind;
    const char* file;
    int filter;
    uint32_t last;  // pieces 1-last
    rlim_t limit;   // bytes; 0: between the elementary streams and the program
    UINT message;
    const char* name;
  } cases[] = {
      {"video", kKindPrg2, "cut/ps2_program.mpg", kPrg2, 40, 20000, IDS_MOVIE_PRG2_VIDEO_FAILED,
       "v.m2p"},
      {"multiplexing", kKindPrg2, "cut/ps2_program.mpg", kPrg2, 40, 0, IDS_MOVIE_PRG2_MUX_FAILED,
       "m.m2p"},
      {"audio", kKindAud1, "mp2_ffmpeg_48k_stereo.mp2", kAud1, 15, 2000, IDS_MOVIE_AUD1_FAILED,
       "a.mpa"},
      {"video only", kKindVid2, "cut/m2v_open.m2v", kVid2, 40, 20000, IDS_MOVIE_VID2_FAILED,
       "v.m2v"},
  };
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    CStreamProjectDoc* project = MakeProject(c.kind, Fixture(c.file), c.filter, {{1, c.last}});
    ASSERT_NE(project, nullptr);
    rlim_t limit = c.limit;
    if (limit == 0) {
      // Room for both elementary streams, not for the program stream.
      Create(project, out / "whole.m2p", {{IDS_MOVIE_PRG2_DONE, IDYES}});
      limit = std::max(fs::file_size(out / "whole.m2v"), fs::file_size(out / "whole.mpa")) + 1;
      ASSERT_LT(limit, fs::file_size(out / "whole.m2p"));
      for (const char* f : {"whole.m2p", "whole.m2v", "whole.mpa"}) fs::remove(out / f);
    }
    struct rlimit small = old;
    small.rlim_cur = limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Create(project, out / c.name, {{c.message, IDNO}});
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(host.Pending(), 0u);
    EXPECT_EQ(FilesIn(out.path()), std::vector<std::string>{});
  }
  std::signal(SIGXFSZ, previous);
}

// An elementary folder that is a file refuses the creation before anything is written.
TEST_F(MovieTest, InvalidElementaryFolders) {
  ASSERT_TRUE(Start());
  CStreamProjectDoc* project =
      MakeProject(kKindPrg2, Fixture("cut/ps2_program.mpg"), kPrg2, {{5, 20}});
  ASSERT_NE(project, nullptr);
  std::ofstream(out / "plain") << "x";
  struct Case {
    const char* key;
    UINT message;
  } cases[] = {{"ElementaryAudioDir", IDS_AUDIO_FOLDER_INVALID},
               {"ElementaryVideoDir", IDS_VIDEO_FOLDER_INVALID}};
  for (const Case& c : cases) {
    app->WriteProfileString("Directories", "ElementaryAudioDir", "");
    app->WriteProfileString("Directories", "ElementaryVideoDir", "");
    app->WriteProfileString("Directories", c.key, (out / "plain/").c_str());
    Create(project, out / "p.m2p", {{c.message, IDOK}});
    EXPECT_EQ(host.Pending(), 0u);
    EXPECT_EQ(FilesIn(out.path()), std::vector<std::string>{"plain"});
    EXPECT_FALSE(project->m_state.IsSet(kDocCreating));
  }
}

// Cancel pressed while a bar runs: the aborted message of that stage, no
// output, and only the elementary stream the answer keeps.
TEST_F(MovieTest, CancelOnEachBar) {
  ASSERT_TRUE(Start());
  CStreamProjectDoc* project =
      MakeProject(kKindPrg2, Fixture("cut/ps2_program.mpg"), kPrg2, {{5, 30}, {35, 55}});
  ASSERT_NE(project, nullptr);
  struct Case {
    const char* bar;
    UINT message;
    std::vector<std::string> left;  // after Yes
  } cases[] = {
      {"PERC41", IDS_MOVIE_PRG2_VIDEO_ABORTED, {"c.mpa"}},
      {"PERC43", IDS_MOVIE_PRG2_AUDIO_ABORTED, {"c.m2v"}},
      {"PERC44", IDS_MOVIE_PRG2_MUX_ABORTED, {"c.m2v", "c.mpa"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bar);
    const UINT bar = RegisterWindowMessageA(c.bar);
    bool pressed = false;
    onMessage = [&](HWND window, UINT msg) {
      if (msg != bar || pressed) return;
      pressed = true;
      PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    };
    Create(project, out / "c.m2p", {{IDS_ABORT_QUESTION, IDYES}, {c.message, IDYES}});
    EXPECT_TRUE(pressed);
    EXPECT_EQ(host.Pending(), 0u);
    EXPECT_EQ(FilesIn(out.path()), c.left);
    for (const std::string& f : c.left) fs::remove(out / f);
    onMessage = nullptr;
  }
}

// While a creation runs nothing may start another, end the program, close
// the project or change its list; the progress dialog shows its bars.
TEST_F(MovieTest, NothingChangesDuringARun) {
  ASSERT_TRUE(Start());
  CStreamProjectDoc* project =
      MakeProject(kKindPrg2, Fixture("cut/ps2_program.mpg"), kPrg2, {{5, 30}, {33, 50}});
  ASSERT_NE(project, nullptr);
  const uint32_t length = project->m_editList->GetLength();
  project->m_markIn = 1;
  project->m_markOut = 4;
  ASSERT_TRUE(project->CopySelection());  // a clipboard that fits
  const UINT bar = RegisterWindowMessageA("PERC43");
  bool tried = false;
  onMessage = [&](HWND window, UINT msg) {
    if (msg != bar || tried) return;
    tried = true;
    EXPECT_TRUE(UiDriver::SavePng(CWnd::FromHandle(window), BinFile("kavlo_progress_streams.png")));
    Frame()->OnCreateMovie();
    Frame()->SendMessage(WM_CLOSE);
    POSITION pos = project->GetFirstViewPosition();
    UiDriver::SysCommand(project->GetNextView(pos)->GetParentFrame(), SC_CLOSE);
    UiDriver::MenuCommand(Frame(), ID_EDIT_PASTE);
    UiDriver::MenuCommand(Frame(), ID_EDIT_UNDO);
    UiDriver::MenuCommand(Frame(), ID_EDIT_CUT);
  };
  Create(project, out / "busy.m2p",
         {{IDS_CREATION_RUNNING, IDOK},
          {IDS_EXIT_DURING_CREATION, IDOK},
          {IDS_CLOSE_PROJECT_IN_CREATION, IDOK},
          {IDS_MOVIE_PRG2_DONE, IDNO}});
  onMessage = nullptr;
  EXPECT_TRUE(tried);
  EXPECT_EQ(host.Pending(), 0u);
  EXPECT_EQ(project->m_editList->GetLength(), length);
  EXPECT_EQ(CountedPictures(out / "busy.m2p"), (long)length);
  EXPECT_NE(NewestProject(kKindPrg2), nullptr);
}

// Short space asks 10021: No ends the creation before any file, Yes goes on;
// unknown space goes on.
TEST_F(MovieTest, FreeSpace) {
  ASSERT_TRUE(Start());
  CStreamProjectDoc* project =
      MakeProject(kKindVid2, Fixture("cut/m2v_open.m2v"), kVid2, {{5, 20}});
  ASSERT_NE(project, nullptr);
  host.freeSpace = [](const char*, ULONGLONG* free) {
    *free = 1000;
    return TRUE;
  };
  Create(project, out / "no.m2v", {{IDS_NOT_ENOUGH_SPACE, IDNO}});
  EXPECT_EQ(FilesIn(out.path()), std::vector<std::string>{});
  Create(project, out / "yes.m2v", {{IDS_NOT_ENOUGH_SPACE, IDYES}, {IDS_MOVIE_VID2_DONE, IDOK}});
  host.freeSpace = [](const char*, ULONGLONG*) { return FALSE; };
  Create(project, out / "unknown.m2v", {{IDS_MOVIE_VID2_DONE, IDOK}});
  EXPECT_EQ(host.Pending(), 0u);
  EXPECT_EQ(FilesIn(out.path()), (std::vector<std::string>{"unknown.m2v", "yes.m2v"}));
}

// An output that reaches an open source under another spelling is refused
// by the writer and the source stays.
TEST_F(MovieTest, OutputReachingAnOpenSource) {
  ASSERT_TRUE(Start());
  fs::create_directories(out / "sub");
  fs::copy_file(Fixture("cut/m2v_open.m2v"), out / "source.m2v");
  fs::create_directory_symlink(out.path(), out / "link");
  CStreamProjectDoc* project = MakeProject(kKindVid2, out / "source.m2v", kVid2, {{5, 20}});
  ASSERT_NE(project, nullptr);
  const std::string before = Bytes(out / "source.m2v");
  for (const std::string& spelling : {out / "sub/../source.m2v", out / "link/source.m2v"}) {
    SCOPED_TRACE(spelling);
    Create(project, spelling, {{IDS_MOVIE_VID2_FAILED, IDOK}});
    EXPECT_EQ(host.Pending(), 0u);
    EXPECT_TRUE(Bytes(out / "source.m2v") == before);
  }
}

// Cancel while a transition is re-encoded: the aborted message of the kind.
TEST_F(MovieTest, CancelDuringATransition) {
  ASSERT_TRUE(Start());
  struct Case {
    BYTE kind;
    const char* file;
    int filter;
    const char* bar;
    UINT message;
    int answer;
    std::vector<std::string> left;
  } cases[] = {
      {kKindPrg2, "cut/ps2_program.mpg", kPrg2, "PERC42", IDS_MOVIE_PRG2_VIDEO_ABORTED, IDNO, {}},
      {kKindSys1, "sys1", kSys1, "PERC42", IDS_MOVIE_SYS1_VIDEO_ABORTED, IDYES, {"x.mpa"}},
      {kKindVid2, "cut/m2v_open.m2v", kVid2, "PERC22", IDS_MOVIE_VID2_ABORTED, IDOK, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CStreamProjectDoc* project = MakeProject(c.kind, Source(c.file), c.filter, {{5, 30}});
    ASSERT_NE(project, nullptr);
    const int w = (int)project->m_videoFormat->horizontalSize;
    const int h = (int)project->m_videoFormat->verticalSize;
    project->m_effectList->PlaceElement(
        new CEffectSequence(10, 10, project->m_frameRate, Title(w, h)));
    const UINT bar = RegisterWindowMessageA(c.bar);
    bool pressed = false;
    onMessage = [&](HWND window, UINT msg) {
      if (msg != bar || pressed) return;
      pressed = true;
      PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    };
    Create(project, out / (c.kind == kKindVid2 ? "x.m2v" : "x.mpg"),
           {{IDS_ABORT_QUESTION, IDYES}, {c.message, c.answer}});
    onMessage = nullptr;
    EXPECT_TRUE(pressed);
    EXPECT_EQ(host.Pending(), 0u);
    EXPECT_EQ(FilesIn(out.path()), c.left);
    for (const std::string& f : c.left) fs::remove(out / f);
  }
}

// Pieces of a program stream in an audio project: the audio frames that play
// with the pieces' pictures, by the packets' times.
TEST_F(MovieTest, AudioOfProgramPieces) {
  ASSERT_TRUE(Start());
  const std::string file = Fixture("cut/ps2_program.mpg");
  CStreamProjectDoc* project = MakeProject(kKindAud1, file, kPrg2, {{20, 40}});
  ASSERT_NE(project, nullptr);
  Create(project, out / "a.mpa", {{IDS_MOVIE_AUD1_DONE, IDOK}});
  const std::string demuxed = out / "all.mp2";
  Shell("ffmpeg -nostdin -v error -i " + Quote(file) + " -map 0:a -c copy -f mp2 " +
        Quote(demuxed));
  const std::string all = Bytes(demuxed), made = Bytes(out / "a.mpa");
  const size_t frame = 384;  // 128 kbit/s at 48 kHz
  ASSERT_GT(made.size(), 0u);
  ASSERT_EQ(made.size() % frame, 0u);
  const size_t at = all.find(made.substr(0, frame));
  ASSERT_NE(at, std::string::npos);
  // The times of picture 20, of the end of picture 40 and of each audio frame.
  auto times = [&](const std::string& stream) {
    std::vector<double> t;
    std::string text =
        Shell("ffprobe -v error -select_streams " + stream +
              " -show_entries frame=best_effort_timestamp_time -of csv=p=0 " + Quote(file));
    for (const std::string& line : Lines(text))
      if (!line.empty() && std::isdigit((unsigned char)line[0]))  // not "N/A"
        t.push_back(std::atof(line.c_str()));
    std::sort(t.begin(), t.end());
    return t;
  };
  const std::vector<double> video = times("v"), audio = times("a");
  ASSERT_GE(video.size(), 40u);
  const double from = video[19], to = video[39] + 0.04;
  size_t expected = 0;
  while (expected + 1 < audio.size() && audio[expected + 1] <= from + 1e-6) ++expected;
  EXPECT_EQ(at / frame, expected);
  EXPECT_NEAR((double)(made.size() / frame), (to - from) / 0.024, 1.5);
}

// ---- titles -----------------------------------------------------------------------

// A title over a join and one at the last frames: the pictures under them
// differ from the source, all others stay close to it.
TEST_F(MovieTest, TitledProjects) {
  ASSERT_TRUE(Start());
  struct Case {
    BYTE kind;
    const char* file;
    int filter;
    UINT done;
    const char* name;
    const char* check;
  } cases[] = {
      {kKindVid2, "cut/m2v_open.m2v", kVid2, IDS_MOVIE_VID2_DONE, "t.m2v", nullptr},
      {kKindPrg2, "cut/ps2_program.mpg", kPrg2, IDS_MOVIE_PRG2_DONE, "t.m2p", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CStreamProjectDoc* project =
        MakeProject(c.kind, Fixture(c.file), c.filter, {{5, 24}, {31, 50}});
    ASSERT_NE(project, nullptr);
    const int w = (int)project->m_videoFormat->horizontalSize;
    const int h = (int)project->m_videoFormat->verticalSize;
    project->m_effectList->PlaceElement(
        new CEffectSequence(17, 8, project->m_frameRate, Title(w, h)));  // 17-20 | 21-24
    project->m_effectList->PlaceElement(
        new CEffectSequence(37, 4, project->m_frameRate, Title(w, h)));  // 37-40, the end
    const std::string output = out / c.name;
    Create(project, output, {{c.done, IDNO}});
    EXPECT_EQ(Complaints(output), "");
    if (c.check != nullptr) ExpectMuxCheckPasses(output, c.check);
    const auto made = LumaPictures(output, w, h);
    const auto source = LumaPictures(Fixture(c.file), w, h);
    ASSERT_EQ(made.size(), 40u);
    for (uint32_t k = 1; k <= 40; ++k) {
      const uint32_t s = Shown(*project->m_editList, k).frame;
      const bool titled = (k >= 17 && k <= 24) || k >= 37;
      const double psnr = Psnr(made[k - 1], source[s - 1]);
      if (titled)
        EXPECT_LT(psnr, 30.0) << k;
      else
        EXPECT_GE(psnr, 30.0) << k;
    }
  }
}

// ---- the Directories dialog -------------------------------------------------------

TEST_F(MovieTest, DirectoriesDialog) {
  ASSERT_TRUE(Start());
  fs::create_directories(out / "audio");
  fs::create_directories(out / "video");
  fs::create_directories(out / "locked");
  fs::permissions(out / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  const bool rootUser = access((out / "locked").c_str(), W_OK) == 0;
  host.OnDialog(IDD_DIRECTORIES, [&](CDialog* d) {
    // Browsing gives the folder with its separator; a typed one gets it on leaving.
    host.ExpectFolder(out / "audio");
    UiDriver::Click(d, IDC_AUDIO_BROWSE);
    EXPECT_EQ(UiDriver::Text(d, IDC_AUDIO_FOLDER), out / "audio/");
    d->SetDlgItemText(IDC_VIDEO_FOLDER, (out / "video").c_str());
    UiDriver::Notify(d, IDC_VIDEO_FOLDER, EN_KILLFOCUS);
    EXPECT_EQ(UiDriver::Text(d, IDC_VIDEO_FOLDER), out / "video/");
    EXPECT_TRUE(UiDriver::SavePng(d, BinFile("kavlo_directories.png")));
    if (!rootUser) {
      // A read-only folder is refused and the dialog stays.
      d->SetDlgItemText(IDC_VIDEO_FOLDER, (out / "locked/").c_str());
      host.ExpectMessage(IDS_INVALID_DIRECTORY);
      UiDriver::Click(d, IDOK);
      EXPECT_EQ(host.Pending(), 0u);
      d->SetDlgItemText(IDC_VIDEO_FOLDER, (out / "video/").c_str());
    }
    UiDriver::Click(d, IDOK);
  });
  UiDriver::MenuCommand(Frame(), ID_DESTINATION_DIRECTORIES);
  EXPECT_EQ(app->GetProfileString("Directories", "ElementaryAudioDir").str(), out / "audio/");
  EXPECT_EQ(app->GetProfileString("Directories", "ElementaryVideoDir").str(), out / "video/");
  // Default empties both; an empty folder is written as empty.
  host.OnDialog(IDD_DIRECTORIES, [&](CDialog* d) {
    UiDriver::Click(d, IDC_DEFAULT_FOLDERS);
    EXPECT_EQ(UiDriver::Text(d, IDC_AUDIO_FOLDER), "");
    UiDriver::Click(d, IDOK);
  });
  UiDriver::MenuCommand(Frame(), ID_DESTINATION_DIRECTORIES);
  EXPECT_EQ(app->GetProfileString("Directories", "ElementaryAudioDir").str(), "");
  EXPECT_EQ(app->GetProfileString("Directories", "ElementaryVideoDir").str(), "");
  fs::permissions(out / "locked", fs::perms::owner_all);
}

// ---- marked streams: A/V sync, reloads, Video CD images -----------------------------

// Times (s, as stamped) of the white pictures and of the tone onsets.
std::vector<double> WhitePictures(const std::string& path) {
  const std::string text =
      Shell("ffmpeg -nostdin -v error -copyts -i " + Quote(path) +
            " -map 0:v:0 -vf signalstats,metadata=print:key=lavfi.signalstats.YAVG:file=- "
            "-f null - 2>/dev/null");
  std::vector<double> times;
  double at = -1;
  for (const std::string& line : Lines(text)) {
    if (const size_t t = line.find("pts_time:"); t != std::string::npos)
      at = std::atof(line.c_str() + t + 9);
    if (const size_t y = line.find("YAVG=");
        y != std::string::npos && std::atof(line.c_str() + y + 5) > 200)
      times.push_back(at);
  }
  return times;
}
std::vector<double> ToneOnsets(const std::string& path) {
  const std::string text = Shell("ffmpeg -nostdin -copyts -i " + Quote(path) +
                                 " -map 0:a:0 -af silencedetect=n=-30dB:d=0.05 -f null - 2>&1");
  std::vector<double> times;
  for (size_t p = text.find("silence_end: "); p != std::string::npos;
       p = text.find("silence_end: ", p + 1))
    times.push_back(std::atof(text.c_str() + p + 13));
  return times;
}
// Each white picture's nearest tone onset less its time.
std::vector<double> ToneOffsets(const std::string& path) {
  const std::vector<double> tones = ToneOnsets(path);
  std::vector<double> offsets;
  for (double white : WhitePictures(path)) {
    double best = 1e9;
    for (double tone : tones)
      if (std::abs(tone - white) < std::abs(best)) best = tone - white;
    offsets.push_back(best);
  }
  return offsets;
}
// Where a stream's last packet ends (s).
double StreamEnd(const std::string& path, const char* stream) {
  const std::string text =
      Shell("ffprobe -v error -select_streams " + std::string(stream) +
            " -show_entries packet=pts_time,duration_time -of csv=p=0 " + Quote(path));
  double end = 0;
  for (const std::string& line : Lines(text)) {
    double pts = 0, duration = 0;
    if (std::sscanf(line.c_str(), "%lf,%lf", &pts, &duration) == 2)
      end = std::max(end, pts + duration);
  }
  return end;
}

// Ten pieces of the marked streams, some in reverse source order, every cut
// on a GOP boundary (Video CD projects take no other) and at least four
// pictures from a white picture; they hold 12 white pictures.
const std::vector<std::pair<uint32_t, uint32_t>> kTenPieces = {
    {13, 36},   {289, 312}, {97, 132},  {61, 84},   {385, 408},
    {205, 240}, {145, 180}, {337, 360}, {241, 264}, {433, 468}};

// Every multiplexed kind keeps each tone within one audio frame of its white
// picture across ten joins, titled or not, and ends its streams together;
// the Video CD outputs make a disc image.
TEST_F(MovieTest, MarkedStreamsStayInStep) {
  ASSERT_TRUE(Start());
  struct Case {
    BYTE kind;
    const char* file;
    int filter;
    int form;
    UINT done;
    const char* name;
    const char* check;
    bool titled;
  } cases[] = {
      {kKindPrg2, "ps2_marks.mpg", kPrg2, 0, IDS_MOVIE_PRG2_DONE, "p.m2p", "", false},
      {kKindPrg2, "ps2_marks.mpg", kPrg2, 0, IDS_MOVIE_PRG2_DONE, "pt.m2p", "", true},
      {kKindSys1, "vcd_marks.mpg", kVcd1, 0, IDS_MOVIE_SYS1_DONE, "s0.mpg", "", false},
      {kKindSys1, "vcd_marks.mpg", kVcd1, 2, IDS_MOVIE_SYS1_DONE, "s1.mpg", "--vcd", true},
      {kKindVcd1, "vcd_marks.mpg", kVcd1, 0, IDS_MOVIE_VCD1_DONE, "c2.mpg", "--vcd-form2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = MarksFixture(c.file);
    CStreamProjectDoc* project = MakeProject(c.kind, source, c.filter, kTenPieces);
    ASSERT_NE(project, nullptr);
    ASSERT_EQ(project->m_editList->GetLength(), 288u);
    if (c.titled) {
      const int w = (int)project->m_videoFormat->horizontalSize;
      const int h = (int)project->m_videoFormat->verticalSize;
      // Over a join (24 | 25), and the first and last frames.
      for (auto [first, count] : {std::pair{1u, 6u}, std::pair{20u, 12u}, std::pair{280u, 9u}})
        project->m_effectList->PlaceElement(
            new CEffectSequence(first, count, project->m_frameRate, Title(w, h)));
    }
    const std::string output = out / c.name;
    Create(project, output, {{c.done, IDNO}}, c.form);
    ASSERT_TRUE(fs::exists(output));
    EXPECT_EQ(Complaints(output), "");
    ExpectMuxCheckPasses(output, c.check);
    // One audio frame: 24 ms at 48 kHz, 26.1 ms at 44.1 kHz.
    const double frame = project->m_audioFormat->samplingRate == 48000 ? 0.024 : 1152.0 / 44100;
    const std::vector<double> own = ToneOffsets(source);
    ASSERT_FALSE(own.empty());
    const std::vector<double> offsets = ToneOffsets(output);
    EXPECT_EQ(offsets.size(), 12u);
    for (double offset : offsets) EXPECT_LE(std::abs(offset - own.back()), frame) << offset;
    EXPECT_LE(std::abs(StreamEnd(output, "v:0") - StreamEnd(output, "a:0")), frame);
    if (std::string(c.check).starts_with("--vcd")) {
      const std::string image = out / "image";
      const std::string said =
          Shell("cd " + Quote(out.path()) + " && vcdimager -t vcd2 -c image.cue -b image.bin " +
                Quote(output) + " 2>&1; echo status=$?");
      EXPECT_NE(said.find("status=0"), std::string::npos) << said;
      EXPECT_EQ(WarningsBesidesPadding(said), "") << said;
      fs::remove(out / "image.cue");
      fs::remove(out / "image.bin");
    }
    fs::remove(output);
  }
}

// A ten-piece and a titled project, saved, reloaded after a restart and
// created again, give the same bytes.
TEST_F(MovieTest, ReloadedProjectsMakeTheSameMovie) {
  ASSERT_TRUE(Start());
  struct Case {
    BYTE kind;
    const char* file;
    int filter;
    UINT done;
    const char* project;
    const char* extension;
    bool titled;
  } cases[] = {
      {kKindPrg2, "ps2_marks.mpg", kPrg2, IDS_MOVIE_PRG2_DONE, "ten.p2p", ".m2p", false},
      {kKindPrg2, "ps2_marks.mpg", kPrg2, IDS_MOVIE_PRG2_DONE, "titled.p2p", ".m2p", true},
      {kKindVcd1, "vcd_marks.mpg", kVcd1, IDS_MOVIE_VCD1_DONE, "ten.p1c", ".mpg", false},
      {kKindVid2, "ps2_marks.m2v", kVid2, IDS_MOVIE_VID2_DONE, "titled.p2v", ".m2v", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.project);
    CStreamProjectDoc* project = MakeProject(c.kind, MarksFixture(c.file), c.filter, kTenPieces);
    ASSERT_NE(project, nullptr);
    if (c.titled) {
      const int w = (int)project->m_videoFormat->horizontalSize;
      const int h = (int)project->m_videoFormat->verticalSize;
      project->m_effectList->PlaceElement(
          new CEffectSequence(20, 12, project->m_frameRate, Title(w, h)));
    }
    const std::string path = out / c.project;
    ASSERT_TRUE(project->OnSaveDocument(path.c_str()));
    const std::string first = out / (std::string("first") + c.extension);
    const std::string again = out / (std::string("again") + c.extension);
    Create(project, first, {{c.done, IDNO}});
    Stop();
    ClearClipboard();
    ASSERT_TRUE(Start());
    if (c.kind == kKindVcd1) host.ExpectMessage(IDS_VCD_PROJECT_GOP_ONLY);
    auto* loaded = dynamic_cast<CStreamProjectDoc*>(app->OpenDocumentFile(path.c_str()));
    ASSERT_NE(loaded, nullptr);
    Create(loaded, again, {{c.done, IDNO}});
    const std::string made = Bytes(first);
    EXPECT_GT(made.size(), 100000u);
    EXPECT_TRUE(made == Bytes(again));
    Stop();
    ClearClipboard();
    ASSERT_TRUE(Start());
    fs::remove(first);
    fs::remove(again);
  }
}

}  // namespace
