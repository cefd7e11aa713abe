// "Open a source" on every committed fixture under every filter: the kind
// comes from the filter left selected, a file of another kind asks to be
// opened as that kind (or is refused), and a source that opens gets its
// title, its kind and its folder remembered under the kind's key.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "apps/common/app_utilities.h"
#include "apps/editor/kavlo_resources.h"
#include "apps/editor/stream_file.h"
#include "apps/editor/tests/kavlo_test_support.h"

namespace fs = std::filesystem;
using namespace KavloTest;

namespace {

// What a fixture is: its library kind (-1 when it does not open at all),
// whether its stream handles fail (a program stream without MPEG audio, a
// Video CD file of raw sectors), whether it keeps the Video CD limits.
struct FixtureKind {
  int kind;
  bool headersFail = false;
  bool videoCd = false;
};

enum : int {
  kSystem = 0,
  kVideo1 = 1,
  kAudio1 = 2,
  kVideoCd = 3,
  kProgram = 5,
  kVideo2 = 6,
  kAc3Audio = 8,
  kTransport = 9,
  kNone = -1,
};

// Every fixture, as the scripts that made it say (kinds in the library's numbering).
const std::map<std::string, FixtureKind>& Fixtures() {
  static const std::map<std::string, FixtureKind> kinds = {
      {"ac3_44k_5_1.ac3", {kAc3Audio}},
      {"ac3_48k_stereo.ac3", {kAc3Audio}},
      {"ac3_48k_stereo_swapped.ac3", {kAc3Audio}},
      {"cdxa_avseq01.dat", {kVideoCd, true}},
      {"cdxa_avseq01_cdxa2mpeg.abs", {kAudio1}},
      {"cdxa_avseq01_cdxa2mpeg.mpg", {kVideoCd, false, true}},
      {"cdxa_avseq01_cdxa2mpeg.vbs", {kVideo1}},
      {"cut/m1v_closed.m1v", {kVideo1}},
      {"cut/m1v_open.m1v", {kVideo1}},
      {"cut/m2v_422.m2v", {kVideo2}},
      {"cut/m2v_cbr.m2v", {kVideo2}},
      {"cut/m2v_closed.m2v", {kVideo2}},
      {"cut/m2v_interlaced.m2v", {kVideo2}},
      {"cut/m2v_joined.m2v", {kVideo2}},
      {"cut/m2v_long.m2v", {kVideo2}},
      {"cut/m2v_matrices.m2v", {kVideo2}},
      {"cut/m2v_open.m2v", {kVideo2}},
      {"cut/m2v_vob.m2v", {kVideo2}},
      {"cut/mpeg1_system.mpg", {kSystem}},
      {"cut/ps2_program.mpg", {kProgram}},
      {"damaged_flipped.m2v", {kVideo2}},
      {"damaged_flipped.mp2", {kAudio1}},
      {"damaged_truncated.mpg", {kSystem}},
      {"decoder/m1v_textured_q1.m1v", {kVideo1}},
      {"decoder/m2v_350x250_options.m2v", {kVideo2}},
      {"decoder/m2v_422.m2v", {kVideo2}},
      {"decoder/m2v_422_profile.m2v", {kVideo2}},
      {"decoder/mpeg1_textured_q1.mpg", {kSystem, true}},  // no audio
      {"decoder/ps2_350x250_options.vob", {kProgram, true}},
      {"formats/m1v_matrices.m1v", {kVideo1}},
      {"formats/m2v_matrices.m2v", {kVideo2}},
      {"index/ac3_44k_32k_5s.ac3", {kAc3Audio}},
      {"index/damaged_phantom_pictures.mpg", {kAc3Audio}},
      {"index/damaged_phantom_pictures_2.mpg", {kNone}},
      {"index/damaged_stamp_jump.mpg", {kProgram, true}},
      {"index/damaged_system_count.mpg", {kSystem, true}},
      {"index/m2v_closed_gop.m2v", {kVideo2}},
      {"index/m2v_fields.m2v", {kVideo2}},
      {"index/m2v_joined_jump.m2v", {kVideo2}},
      {"index/m2v_no_gop.m2v", {kVideo2}},
      {"index/m2v_open_gop.m2v", {kVideo2}},
      {"index/mp2_id3_tagged.mp2", {kAudio1}},
      {"index/mp2_mp2enc_44k_late.mp2", {kAudio1}},
      {"index/mp2_twolame_44k_unpadded.mp2", {kAudio1}},
      {"index/ps2_closed_gop.mpg", {kProgram}},
      {"index/ps2_copy_mpeg2enc.vob", {kProgram, true}},
      {"index/ps2_copy_unstamped.vob", {kProgram, true}},
      {"index/ps2_joined_jump.vob", {kProgram, true}},
      {"index/ps2_mp2_32k_mp1.vob", {kProgram}},
      {"index/ps2_mp2_two_ac3.vob", {kProgram}},
      {"index/ps2_open_gop.vob", {kProgram}},
      {"index/vcd_open_gop.mpg", {kSystem}},
      {"kavlo/m2v_23976.m2v", {kVideo2}},
      {"kavlo/m2v_25.m2v", {kVideo2}},
      {"kavlo/m2v_29970.m2v", {kVideo2}},
      {"kavlo/m2v_gop300.m2v", {kVideo2}},
      {"kavlo/m2v_p_run_then_intra.m2v", {kVideo2}},
      {"kavlo/ps2_350x250_options_mp2.vob", {kProgram}},
      {"m1v_bframes.m1v", {kVideo1}},
      {"m1v_mpeg2enc.m1v", {kVideo1}},
      {"m1v_mpeg2enc_no_end_code.m1v", {kVideo1}},
      {"m2v_interlaced.m2v", {kVideo2}},
      {"m2v_mpeg2enc.m2v", {kVideo2}},
      {"m2v_progressive.m2v", {kVideo2}},
      {"mp1_mp2enc_44k_stereo.mp1", {kAudio1}},
      {"mp2_ffmpeg_22k_stereo.mp2", {kNone}},  // low sampling rate: not a source
      {"mp2_ffmpeg_48k_stereo.mp2", {kAudio1}},
      {"mp2_twolame_22k_mono.mp2", {kNone}},
      {"mp2_twolame_32k_mono.mp2", {kAudio1}},
      {"mp2_twolame_44k_stereo_pad.mp2", {kAudio1}},
      {"mp2_twolame_48k_joint_crc.mp2", {kAudio1}},
      {"mpeg1_system.mpg", {kSystem}},
      {"mux/bursty_44k.mp2", {kAudio1}},
      {"mux/bursty_48k.mp2", {kAudio1}},
      {"mux/bursty_d1.m2v", {kVideo2}},
      {"mux/bursty_d1.ts", {kTransport}},
      {"mux/bursty_vbr.m1v", {kVideo1}},
      {"mux/cbr_6m.m2v", {kVideo2}},
      {"mux/mp2_44k_224k.mp2", {kAudio1}},
      {"mux/minute_32k_ffmpeg.mp2", {kAudio1}},
      {"mux/minute_44k_ffmpeg.mp2", {kAudio1}},
      {"mux/minute_44k_late.mp2", {kAudio1}},
      {"mux/minute_44k_unpadded.mp2", {kAudio1}},
      {"mux/minute_48k.mp2", {kAudio1}},
      {"mux/mp2_48k_192k.mp2", {kAudio1}},
      {"mux/one_frame.mp2", {kAudio1}},
      {"mux/minute_ntsc.m1v", {kVideo1}},
      {"mux/ntsc_gop12.m1v", {kVideo1}},
      {"mux/one_picture.m1v", {kVideo1}},
      {"mux/program_audio_later.mpg", {kProgram}},
      {"mux/program_ffmpeg.mpg", {kProgram}},
      {"mux/program_telecine.mpg", {kProgram}},
      {"mux/telecine.m2v", {kVideo2}},
      {"mux/vbr_2m.m2v", {kVideo2}},
      {"mux/vcd_1150k.m1v", {kVideo1}},
      {"mux/vcd_mplex_system.mpg", {kVideoCd, false, true}},
      {"ps1_mpeg2video.mpg", {kSystem}},
      {"ps2_big_pes.vob", {kProgram}},
      {"ps2_dvd_nav.vob", {kProgram, true}},  // AC-3 only
      {"ps2_lpcm.vob", {kProgram, true}},
      {"ps2_vob_ac3.vob", {kProgram, true}},
      {"ps2_vob_mp2.vob", {kProgram}},
      {"tools/audio_1056ms.mp2", {kAudio1}},
      {"tools/audio_696ms.mp2", {kAudio1}},
      {"tools/ps2_joined_end_codes.mpg", {kProgram}},
      {"tools/ts_ac3.ts", {kTransport}},
      {"tools/ts_lsf_audio.ts", {kTransport}},
      {"tools/ts_mpeg1_video.ts", {kTransport}},
      {"tools/video_600ms.m2v", {kVideo2}},
      {"ts_mp2_ac3.ts", {kTransport}},
      {"ts_pes_lengths.ts", {kTransport}},
      {"vcd_ffmpeg.mpg", {kSystem, false, true}},
      {"vcd_mplex.mpg", {kVideoCd, false, true}},
  };
  return kinds;
}

// The committed files of the fixture folders that are streams (not scripts,
// lists or the AVI folder's raw pictures).
std::vector<std::string> CommittedStreams() {
  std::vector<std::string> out;
  const fs::path root(TESBA_FIXTURES);
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    if (fs::relative(e.path(), root).string().rfind("big/", 0) == 0)
      continue;  // made, not committed
    const std::string ext = e.path().extension().string();
    if (ext == ".txt" || ext == ".sh" || ext == ".py" || ext == ".md" || ext == ".bgr" ||
        ext == ".pcm")
      continue;
    const std::string name = fs::relative(e.path(), root).string();
    if (name.rfind("big/", 0) == 0) continue;  // made for the benchmarks, not committed
    out.push_back(name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The editor kind whose stream file takes a library kind as its own.
bool Accepts(BYTE editorKind, int libraryKind) {
  switch (editorKind) {
    case kKindAud1:
      return libraryKind == kAudio1;
    case kKindVid1:
      return libraryKind == kVideo1;
    case kKindSys1:
    case kKindVcd1:
      return libraryKind == kSystem || libraryKind == kVideoCd;
    case kKindVid2:
      return libraryKind == kVideo2;
    case kKindPrg2:
      return libraryKind == kProgram;
    case kKindAc3:
      return libraryKind == kAc3Audio;
    default:
      return false;
  }
}

// The question a library kind asks under another kind's filter, and the
// filter that answering Yes selects.
struct Detected {
  UINT message;
  int filter;  // 0: a warning, no question
};
Detected DetectedAs(int libraryKind) {
  switch (libraryKind) {
    case kSystem:
      return {IDS_IDENTIFIED_SYS1, kSys1};
    case kVideo1:
      return {IDS_IDENTIFIED_VID1, kVid1};
    case kAudio1:
      return {IDS_IDENTIFIED_AUD1, kAud1};
    case kVideoCd:
      return {IDS_IDENTIFIED_VCD1, kVcd1};
    case kProgram:
      return {IDS_IDENTIFIED_PRG2, kPrg2};
    case kVideo2:
      return {IDS_IDENTIFIED_VID2, kVid2};
    case kAc3Audio:
      return {IDS_IDENTIFIED_AC3, kAc3};
    case kTransport:
      return {IDS_TRANSPORT_NOT_SUPPORTED, 0};
    default:
      return {IDS_FORMAT_NOT_RECOGNIZED, 0};
  }
}

const char* TitleTag(BYTE kind) {
  switch (kind) {
    case kKindAud1:
      return "Aud1";
    case kKindVid1:
      return "Vid1";
    case kKindSys1:
      return "Sys1";
    case kKindVcd1:
      return "Vcd1";
    case kKindVid2:
      return "Vid2";
    case kKindPrg2:
      return "Prg2";
    default:
      return "AC-3";
  }
}

class SourceOpen : public KavloFixture {
 protected:
  void SetUp() override {
    KavloFixture::SetUp();
    ASSERT_TRUE(Start());
  }
  std::string SourceDir(BYTE kind) {
    return app->GetProfileString("Directories", CString(KindTag(kind)) + "SourceDir").str();
  }
  void ForgetSourceDirs() { app->WriteProfileString("Directories", nullptr, nullptr); }
  void CloseSources() {
    for (CStreamSourceDoc* doc : Sources()) doc->OnCloseDocument();
    UiDriver::PumpUntilIdle();
  }
  // The outcome under filter, with questions answered as `yes` says; what
  // the scripted host must see was scripted by the caller.
  void Choose(const std::string& path, int filter) { host.ExpectOpen({path}, filter); }
  void Run() {
    UiDriver::MenuCommand(Frame(), ID_OPEN_SOURCE_COMMAND);
    UiDriver::PumpUntilIdle();
    EXPECT_EQ(host.Pending(), 0u);
  }
  // A source of editor kind `kind` for path is open, its folder remembered.
  void ExpectOpened(const std::string& path, BYTE kind) {
    std::vector<CStreamSourceDoc*> docs = Sources();
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0]->GetKind(), kind);
    EXPECT_EQ(docs[0]->GetTitle().str(),
              fs::path(path).filename().string() + " - " + TitleTag(kind));
    EXPECT_EQ(SourceDir(kind), fs::path(path).parent_path().string() + "/");
  }
  void ExpectNothingOpened() {
    EXPECT_TRUE(Sources().empty());
    for (BYTE k : {kKindAud1, kKindVid1, kKindSys1, kKindVcd1, kKindVid2, kKindPrg2, kKindAc3})
      EXPECT_EQ(SourceDir(k), "") << (int)k;
  }
  // Scripts what opening a file of this kind under filter shows, answering
  // the first question with `answer`; returns the editor kind it opens as (0: none).
  BYTE Script(const std::string& path, const FixtureKind& f, int filter, int answer) {
    Choose(path, filter);
    const BYTE asKind = FilterIndexToKind(filter);
    if (f.kind == kNone || (Accepts(asKind, f.kind) && f.headersFail)) {
      host.ExpectMessage(IDS_FORMAT_NOT_RECOGNIZED);
      host.ExpectOpen({});
      return 0;
    }
    if (Accepts(asKind, f.kind)) {
      if (asKind != kKindVcd1 || f.videoCd) return asKind;
      host.ExpectMessage(IDS_NOT_VIDEO_CD_COMPATIBLE, answer);
      if (answer == IDYES) return kKindSys1;
      host.ExpectOpen({});
      return 0;
    }
    Detected d = DetectedAs(f.kind);
    host.ExpectMessage(d.message, d.filter != 0 ? answer : IDOK);
    if (d.filter == 0 || answer == IDNO) {
      host.ExpectOpen({});
      return 0;
    }
    // Yes: the same file again under the filter of the kind found.
    const BYTE found = FilterIndexToKind(d.filter);
    if (f.headersFail) {
      host.ExpectMessage(IDS_FORMAT_NOT_RECOGNIZED);
      host.ExpectOpen({});
      return 0;
    }
    if (found == kKindVcd1 && !f.videoCd) {
      host.ExpectMessage(IDS_NOT_VIDEO_CD_COMPATIBLE, IDNO);
      host.ExpectOpen({});
      return 0;
    }
    return found;
  }
  void Case(const std::string& name, const FixtureKind& f, int filter, int answer) {
    SCOPED_TRACE(name + " filter " + std::to_string(filter) + (answer == IDYES ? " yes" : ""));
    const std::string path = Fixture(name);
    ForgetSourceDirs();
    BYTE opens = Script(path, f, filter, answer);
    Run();
    if (opens != 0)
      ExpectOpened(path, opens);
    else
      ExpectNothingOpened();
    CloseSources();
  }
};

// Every fixture under each of the seven filters, every question answered No.
TEST_F(SourceOpen, EveryFixtureUnderEveryFilter) {
  std::vector<std::string> names = CommittedStreams();
  for (const std::string& name : names) {
    auto it = Fixtures().find(name);
    if (name.rfind("avi/", 0) == 0) {
      Case(name, FixtureKind{kNone}, kVid2, IDNO);  // AVI files are no MPEG
      continue;
    }
    ASSERT_NE(it, Fixtures().end()) << name << " is not in the table";
    for (int filter = kAud1; filter <= kAc3; ++filter) Case(name, it->second, filter, IDNO);
  }
}

// Yes to the question of another kind opens the file as that kind.
TEST_F(SourceOpen, YesOpensTheFileAsTheKindFound) {
  for (const auto& [name, f] : Fixtures()) {
    int other = kAud1;
    while (other <= kAc3 && Accepts(FilterIndexToKind(other), f.kind)) ++other;
    Case(name, f, other, IDYES);
  }
}

// A Video CD file that ffmpeg wrote opens as either kind; a system file
// outside the Video CD limits asks first, and Yes opens it as MPEG-1 system.
TEST_F(SourceOpen, VideoCdAndSystemFilesServeBothKinds) {
  Case("vcd_ffmpeg.mpg", Fixtures().at("vcd_ffmpeg.mpg"), kSys1, IDNO);
  Case("vcd_ffmpeg.mpg", Fixtures().at("vcd_ffmpeg.mpg"), kVcd1, IDNO);
  Case("mpeg1_system.mpg", Fixtures().at("mpeg1_system.mpg"), kVcd1, IDYES);
}

TEST_F(SourceOpen, FilesThatAreNoStreams) {
  const fs::path empty = root / "empty.mpg";
  std::ofstream(empty).close();
  const fs::path noise = root / "noise.mpg";
  {
    std::ofstream out(noise, std::ios::binary);
    std::mt19937 random(7);
    for (int i = 0; i < 65536; ++i) out.put((char)(random() & 0xFF));
  }
  for (const fs::path& p : {empty, noise}) {
    for (int filter : {kAud1, kPrg2}) {
      SCOPED_TRACE(p.string() + " " + std::to_string(filter));
      Choose(p.string(), filter);
      host.ExpectMessage(IDS_FORMAT_NOT_RECOGNIZED);
      host.ExpectOpen({});
      Run();
      EXPECT_TRUE(Sources().empty());
    }
  }
}

// The same file twice: the question, Yes shows the dialog again, No ends.
TEST_F(SourceOpen, TheSameFileTwice) {
  const std::string path = Fixture("vcd_mplex.mpg");
  Choose(path, kSys1);
  Run();
  ASSERT_EQ(Sources().size(), 1u);
  Choose(path, kSys1);
  host.ExpectMessage(IDS_SOURCE_ALREADY_OPEN, IDYES);
  Choose(Fixture("mpeg1_system.mpg"), kSys1);
  Run();
  EXPECT_EQ(Sources().size(), 2u);
  Choose(path, kVcd1);
  host.ExpectMessage(IDS_SOURCE_ALREADY_OPEN, IDNO);
  Run();
  EXPECT_EQ(Sources().size(), 2u);
  EXPECT_EQ(host.beeps.size(), 2u);
}

// A cancelled dialog changes nothing; the dialog starts on the active
// source's filter and folder.
TEST_F(SourceOpen, TheDialogStartsOnTheActiveKind) {
  const std::string path = Fixture("cut/m2v_open.m2v");
  Choose(path, kVid2);
  Run();
  host.ExpectOpen({});
  Run();
  const FileDialogRequest& r = host.log.back().request;
  EXPECT_EQ(r.filterIndex, kVid2);
  EXPECT_EQ(r.initialFolder, fs::path(path).parent_path().string() + "/");
  EXPECT_EQ(r.title, "Source sequence opening");
  ASSERT_EQ(r.filters.size(), 7u);
  EXPECT_EQ(r.filters[0].name, "MPEG-1 Audio (*.mpa;*.m1a;*.abs;*.mpg;*.ma*;*.a*)");
  EXPECT_EQ(r.filters[3].patterns, "*.m1c;*.cbs;*.mpc;*.mpg;*.vcd;*.mc1");
  EXPECT_EQ(r.filters[6].name, "AC-3 Audio (*.ac3)");
  EXPECT_EQ(Sources().size(), 1u);
}

}  // namespace

// A new project at the start brings an "Empty Source" of its kind, which
// the first real source of that kind replaces.
class EmptySource : public KavloFixture {};

TEST_F(EmptySource, TheFirstRealSourceReplacesIt) {
  host.screen.dpiX = host.screen.dpiY = 96;
  AfxSetCommandLine({});
  app = std::make_unique<CKavloApp>();
  host.ExpectFileNew(4);  // the MPEG-2 video project
  ASSERT_TRUE(app->InitInstance());
  UiDriver::PumpUntilIdle();
  std::vector<CStreamSourceDoc*> docs = Sources();
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_EQ(docs[0]->GetTitle(), "Empty Source");
  EXPECT_EQ(docs[0]->GetKind(), kKindVid2);
  EXPECT_EQ(docs[0]->GetStreamFile(), nullptr);
  host.ExpectOpen({Fixture("m2v_progressive.m2v")}, kVid2);
  UiDriver::MenuCommand(Frame(), ID_OPEN_SOURCE_COMMAND);
  UiDriver::PumpUntilIdle();
  docs = Sources();
  ASSERT_EQ(docs.size(), 1u);
  EXPECT_EQ(docs[0]->GetTitle(), "m2v_progressive.m2v - Vid2");
  host.ExpectOpen({Fixture("m2v_interlaced.m2v")}, kVid2);
  UiDriver::MenuCommand(Frame(), ID_OPEN_SOURCE_COMMAND);
  UiDriver::PumpUntilIdle();
  EXPECT_EQ(Sources().size(), 2u);
}
