#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "apps/common/app_utilities.h"
#include "apps/tools/common/tests/tool_test_support.h"
#include "apps/tools/dorrik/dorrik_app.h"
#include "apps/tools/dorrik/dorrik_dlg.h"
#include "apps/tools/dorrik/dorrik_resources.h"
#include "tests/support/stream_test_support.h"
#include "libs/streamdlls/hentra/hentra.h"
#include "libs/streamdlls/jorvane/jorvane.h"
#include "platform/framework/ui_test_driver.h"

namespace fs = std::filesystem;
using namespace UiDriver;
using ToolTest::FilesIn;

namespace {

class Dorrik : public ToolTest::ToolFixture {
 protected:
  Dorrik() : ToolFixture("dorrik", {"in", "out", "ref"}) {}
  void Run(std::function<void(CDialog*)> body) {
    RunProgram<CTranscodeApp>(IDD_TRANSCODE_DIALOG, std::move(body));
  }
  void Insert(CDialog* d, std::vector<std::string> paths) {
    host.ExpectOpenFirst(std::move(paths));
    Click(d, IDC_INSERT);
  }
  // Inserts the files in `mode` and starts a batch into out/.
  void Batch(std::vector<std::string> files, int mode) {
    Run([&](CDialog* d) {
      dialog = d;
      SelectCombo(d, IDC_MODE_LIST, mode);
      Insert(d, files);
      Click(d, IDOK);
      dialog = nullptr;
      listAfter = ListItems(d, IDC_FILE_LIST);
    });
  }
  std::string Ini(const char* section, const char* key) {
    char buf[MAX_PATH] = {};
    GetPrivateProfileStringA(section, key, "<none>", buf, sizeof buf, "DORRIK.INI");
    return buf;
  }
  std::string Out(const std::string& name) { return (root / "out" / name).string(); }
  // The summary's caption and its converted count.
  void ExpectSummary(const std::string& caption, int converted) {
    ASSERT_FALSE(host.log.empty());
    EXPECT_EQ(host.log.back().caption, caption);
    EXPECT_EQ(
        host.log.back().text.rfind("Converted files : " + std::to_string(converted) + "\n", 0), 0u)
        << host.log.back().text;
  }

  CDialog* dialog = nullptr;
  std::vector<std::string> listAfter;
};

TEST_F(Dorrik, MainDialogStartsIdleAndInsertsByMode) {
  WritePrivateProfileStringA("Options", "Mode", "1", "DORRIK.INI");
  Run([&](CDialog* d) {
    EXPECT_EQ(Title(d), "MPEG-2 Transport Transcoder");
    EXPECT_EQ(ComboItems(d, IDC_MODE_LIST),
              (std::vector<std::string>{"Program -> Transport", "Transport -> Program"}));
    EXPECT_EQ(ComboSelection(d, IDC_MODE_LIST), 1);
    for (UINT id : {(UINT)IDC_REMOVE, (UINT)IDC_NEW, (UINT)IDOK})
      EXPECT_FALSE(Enabled(d, id)) << id;
    EXPECT_FALSE(Visible(d, IDC_HELP_BUTTON));
    CString about;
    d->GetSystemMenu(FALSE)->GetMenuString(IDM_ABOUTBOX, about, MF_BYCOMMAND);
    EXPECT_EQ(about.str(), "&About the MPEG-2 Transport Transcoder...");
    EXPECT_NE(d->GetIcon(TRUE), 0u);
    EXPECT_TRUE(SavePng(d, std::string(TESBA_BIN_DIR) + "/dorrik_idle.png"));
    Insert(d, {"/t/a.m2t"});
    SelectCombo(d, IDC_MODE_LIST, 0);
    Insert(d, {"/p/b.m2p", "/p/c.mpg"});
    EXPECT_EQ(ListItems(d, IDC_FILE_LIST),
              (std::vector<std::string>{"/t/a.m2t", "/p/b.m2p", "/p/c.mpg"}));
    EXPECT_TRUE(Enabled(d, IDOK));
  });
  ASSERT_EQ(host.log.size(), 2u);
  // Mode 1: transport files; mode 0: program files; all files second.
  const FileDialogRequest& t = host.log[0].request;
  EXPECT_EQ(t.title, "Add MPEG-2 Transport files to convert");
  ASSERT_EQ(t.filters.size(), 2u);
  EXPECT_EQ(t.filters[0].name, "MPEG-2 Transport Files (*.m2t)");
  EXPECT_EQ(t.filters[0].patterns, "*.m2t");
  EXPECT_EQ(t.filters[1].patterns, "*.*");
  EXPECT_EQ(t.defaultExt, "M2T");
  EXPECT_EQ(t.filterIndex, 1);
  EXPECT_TRUE(t.multiSelect);
  const FileDialogRequest& p = host.log[1].request;
  EXPECT_EQ(p.title, "Add MPEG-2 Program files to convert");
  ASSERT_EQ(p.filters.size(), 2u);
  EXPECT_EQ(p.filters[0].name, "MPEG-2 Program Files (*.m2p;*.mpg)");
  EXPECT_EQ(p.filters[1].name, "All files (*.*)");
  EXPECT_EQ(p.defaultExt, "M2P");
  EXPECT_EQ(p.initialFolder, "/t/");  // the folder of the previous Insert
  EXPECT_EQ(Ini("Options", "Source"), "/p/");
}

TEST_F(Dorrik, StoredModeOutsideTheListSelectsTheFirst) {
  WritePrivateProfileStringA("Options", "Mode", "2", "DORRIK.INI");
  Run([&](CDialog* d) { EXPECT_EQ(ComboSelection(d, IDC_MODE_LIST), 0); });
}

// Only Aud1, Vid2, Prg2 and Tra2 have extensions; an empty value is restored
// to its upper-case default and written back; a stored one is used as stored.
TEST_F(Dorrik, TranscoderDefaultExtensions) {
  WritePrivateProfileStringA("Default Extensions", "Prg2", "", "DORRIK.INI");
  WritePrivateProfileStringA("Default Extensions", "Tra2", "ts", "DORRIK.INI");
  CTranscodeApp app;  // the settings file and the tools' defaults
  const struct {
    BYTE kind;
    const char* ext;
  } cases[] = {{kKindAud1, "M1A"}, {kKindVid2, "M2V"}, {kKindPrg2, "M2P"}, {kKindTra2, "ts"},
               {kKindVid1, ""},    {kKindSys1, ""},    {kKindAc3, ""},     {kKindVob, ""}};
  for (const auto& c : cases) EXPECT_EQ(GetTranscoderDefaultExtension(c.kind).str(), c.ext);
  EXPECT_EQ(Ini("Default Extensions", "Prg2"), "M2P");
  EXPECT_EQ(Ini("Default Extensions", "Aud1"), "M1A");
  EXPECT_EQ(Ini("Default Extensions", "Vid1"), "<none>");
}

// Every kind of file in both modes: accepted, or its own message; then 121
// and the refused files leave the list, with no folder asked.
TEST_F(Dorrik, TypeCheckRefusesEveryOtherKind) {
  const std::string garbage = (root / "in" / "text.m2p").string();
  std::ofstream(garbage) << "not an MPEG stream at all";
  struct Kind {
    std::string file;
    UINT mode0, mode1;  // 0: accepted
  };
  const Kind kinds[] = {
      {Fixture("mpeg1_system.mpg"), IDS_MPEG1_SYSTEM, IDS_MPEG1_SYSTEM},
      {Fixture("m1v_mpeg2enc.m1v"), IDS_MPEG1_VIDEO, IDS_MPEG1_VIDEO},
      {Fixture("mp2_twolame_44k_stereo_pad.mp2"), IDS_MPEG1_AUDIO, IDS_MPEG1_AUDIO},
      {Fixture("vcd_mplex.mpg"), IDS_VIDEO_CD, IDS_VIDEO_CD},
      {Fixture("ps2_vob_mp2.vob"), 0, IDS_PROGRAM_IN_MODE_1},
      {Fixture("m2v_progressive.m2v"), IDS_MPEG2_VIDEO, IDS_MPEG2_VIDEO},
      // The opener does not identify low-sampling-rate audio.
      {Fixture("mp2_ffmpeg_22k_stereo.mp2"), IDS_NOT_IDENTIFIED, IDS_NOT_IDENTIFIED},
      {Fixture("ac3_48k_stereo.ac3"), IDS_MPEG2_AUDIO, IDS_MPEG2_AUDIO},
      {Fixture("ts_mp2_ac3.ts"), IDS_TRANSPORT_IN_MODE_0, 0},
      {garbage, IDS_NOT_IDENTIFIED, IDS_NOT_IDENTIFIED},
      {(root / "in" / "missing.m2p").string(), IDS_NOT_IDENTIFIED, IDS_NOT_IDENTIFIED},
  };
  for (int mode : {0, 1}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    host.log.clear();
    std::vector<std::string> files, kept;
    std::vector<UINT> messages;
    for (const Kind& k : kinds) {
      files.push_back(k.file);
      const UINT id = mode == 0 ? k.mode0 : k.mode1;
      if (id == 0)
        kept.push_back(k.file);
      else
        messages.push_back(id);
    }
    for (UINT id : messages) host.ExpectMessage(id);
    host.ExpectMessage(IDS_TYPE_CHECK_FAILED);
    Batch(files, mode);
    EXPECT_EQ(listAfter, kept);
    ASSERT_EQ(host.log.size(), messages.size() + 2);  // the Insert dialog first
    for (size_t i = 0; i < messages.size(); ++i) {
      EXPECT_EQ(host.log[i + 1].caption, "Incompatible files");
      EXPECT_EQ(host.log[i + 1].type, (UINT)MB_ICONEXCLAMATION);
      EXPECT_NE(host.log[i + 1].text.find(files[0].substr(0, 1)), std::string::npos);
    }
    EXPECT_EQ(host.log.back().text,
              "The selected files are not compatible.\nThey will be removed from the list.\n\n"
              "Please restart the conversion.");
  }
  // The texts name the whole path.
  EXPECT_EQ(host.log[1].text,
            Fixture("mpeg1_system.mpg") + " is MPEG-1 System file.\nIt cannot be converted.");
  EXPECT_TRUE(FilesIn(root / "out").empty());
}

// Mode 0 writes exactly Hentra's transport stream, under the stored Tra2
// extension, with the program's elementary streams in it.
TEST_F(Dorrik, ProgramToTransportWritesHentrasStream) {
  const char* sources[] = {"ps2_vob_mp2.vob", "ps2_vob_ac3.vob", "ps2_big_pes.vob"};
  std::vector<std::string> files;
  for (const char* s : sources) files.push_back(Fixture(s));
  host.ExpectFolder((root / "out").string());
  host.ExpectMessage(IDS_SUMMARY);
  Batch(files, 0);
  ExpectSummary("Conversion passed.", 3);
  EXPECT_EQ(listAfter, files);
  EXPECT_EQ(FilesIn(root / "out"),
            (std::set<std::string>{"ps2_vob_mp2.M2T", "ps2_vob_ac3.M2T", "ps2_big_pes.M2T"}));
  for (const char* s : sources) {
    SCOPED_TRACE(s);
    const std::string stem = fs::path(s).stem().string();
    const std::string ref = (root / "ref" / (stem + ".ts")).string();
    ASSERT_EQ(MPEG2PSToTSFile(Fixture(s).c_str(), ref.c_str(), 0, 0), 1);
    const auto ts = stream_test::ReadAll(Out(stem + ".M2T"));
    EXPECT_TRUE(ts == stream_test::ReadAll(ref));
    const stream_test::TsReport r = stream_test::WalkTransportStream(ts);
    EXPECT_EQ(r.badSync + r.crcErrors + r.continuityErrors, 0u);
    const auto packets = stream_test::WalkProgramStream(stream_test::ReadAll(Fixture(s)));
    EXPECT_EQ(stream_test::PesPayloads(r.pes.at(0xE0)), stream_test::PsElementary(packets, 0xE0));
  }
  EXPECT_EQ(Ini("Options", "Mode"), "0");
  EXPECT_EQ(Ini("Options", "Destination"), (root / "out").string());
  EXPECT_EQ(Ini("Default Extensions", "Tra2"), "M2T");
}

// Mode 1 on a transport stream whose video PES carry their lengths: Jorvane's
// program stream, with the same elementary streams as the transport stream.
TEST_F(Dorrik, TransportToProgramWritesJorvanesStream) {
  WritePrivateProfileStringA("Default Extensions", "Prg2", "mpg", "DORRIK.INI");
  host.ExpectFolder((root / "out").string());
  host.ExpectMessage(IDS_SUMMARY);
  Batch({Fixture("ts_pes_lengths.ts")}, 1);
  ExpectSummary("Conversion passed.", 1);
  EXPECT_EQ(FilesIn(root / "out"), (std::set<std::string>{"ts_pes_lengths.mpg"}));
  const std::string ref = (root / "ref" / "ref.mpg").string();
  ASSERT_EQ(JorvaneDLL_M2TSDemuxPSFromFile(Fixture("ts_pes_lengths.ts").c_str(), ref.c_str(), 0, 0),
            1);
  const auto ps = stream_test::ReadAll(Out("ts_pes_lengths.mpg"));
  EXPECT_TRUE(ps == stream_test::ReadAll(ref));
  const auto ts =
      stream_test::WalkTransportStream(stream_test::ReadAll(Fixture("ts_pes_lengths.ts")));
  const auto packets = stream_test::WalkProgramStream(ps);
  EXPECT_EQ(stream_test::PsElementary(packets, 0xE0), stream_test::PesPayloads(ts.pes.at(0x100)));
}

// What ffprobe reads of a file's first stream of a type: "codec,packets"
// (video: read frames).
std::string Probe(const std::string& file, const char* type) {
  const std::string count = std::string(type) == "v" ? "-count_frames" : "-count_packets";
  const std::string entry = std::string(type) == "v" ? "nb_read_frames" : "nb_read_packets";
  std::istringstream out(stream_test::Capture(
      "ffprobe -v error -select_streams " + std::string(type) + ":0 " + count +
      " -show_entries stream=codec_name," + entry + " -of default=nw=1:nk=1 '" + file + "'"));
  std::string codec, number;
  std::getline(out, codec);
  std::getline(out, number);
  return codec + "," + number;
}

// Program streams with AC-3 audio through both modes, as a user does it:
// program -> transport, then the transport stream back to a program stream.
// The audio is the source's, byte for byte, as ffmpeg takes it out of each
// file, and ffprobe lists it as AC-3 with all its packets.
TEST_F(Dorrik, Ac3GoesToTheTransportStreamAndBack) {
  for (const char* source : {"ps2_vob_ac3.vob", "ps2_dvd_nav.vob"}) {
    SCOPED_TRACE(source);
    host.log.clear();
    fs::remove_all(root / "out");
    fs::create_directories(root / "out");
    const std::string stem = fs::path(source).stem().string();
    host.ExpectFolder((root / "out").string());
    host.ExpectMessage(IDS_SUMMARY);
    Batch({Fixture(source)}, 0);
    ExpectSummary("Conversion passed.", 1);
    host.ExpectFolder((root / "out").string());
    host.ExpectMessage(IDS_SUMMARY);
    Batch({Out(stem + ".M2T")}, 1);
    ExpectSummary("Conversion passed.", 1);
    EXPECT_EQ(FilesIn(root / "out"), (std::set<std::string>{stem + ".M2T", stem + ".M2P"}));
    using stream_test::FfmpegExtract;
    const auto audio =
        FfmpegExtract(Fixture(source), "0:a:0", "ac3", (root / "ref/s.ac3").string());
    ASSERT_FALSE(audio.empty());
    const std::string packets = Probe(Fixture(source), "a");
    EXPECT_EQ(packets.rfind("ac3,", 0), 0u) << packets;
    for (const std::string& out : {Out(stem + ".M2T"), Out(stem + ".M2P")}) {
      SCOPED_TRACE(out);
      EXPECT_TRUE(FfmpegExtract(out, "0:a:0", "ac3", (root / "ref/o.ac3").string()) == audio);
      EXPECT_EQ(Probe(out, "a"), packets);
      EXPECT_EQ(Probe(out, "v"), Probe(Fixture(source), "v"));
    }
  }
}

// Program streams joined end to end (an end code inside) through both
// modes: every picture of both parts arrives.
TEST_F(Dorrik, JoinedProgramStreamsConvertWhole) {
  const std::string joined = Fixture("tools/ps2_joined_end_codes.mpg");
  const std::string pictures = Probe(joined, "v");
  ASSERT_EQ(pictures, "mpeg2video,60");
  host.ExpectFolder((root / "out").string());
  host.ExpectMessage(IDS_SUMMARY);
  Batch({joined}, 0);
  ExpectSummary("Conversion passed.", 1);
  host.ExpectFolder((root / "out").string());
  host.ExpectMessage(IDS_SUMMARY);
  Batch({Out("ps2_joined_end_codes.M2T")}, 1);
  ExpectSummary("Conversion passed.", 1);
  for (const char* out : {"ps2_joined_end_codes.M2T", "ps2_joined_end_codes.M2P"}) {
    EXPECT_EQ(Probe(Out(out), "v"), pictures) << out;
    EXPECT_EQ(Probe(Out(out), "a"), Probe(joined, "a")) << out;
  }
}

// An existing output is replaced only after Yes; No counts the file as done
// without converting it and leaves the file alone.
TEST_F(Dorrik, OverwriteQuestion) {
  for (int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
    host.log.clear();
    std::ofstream(Out("ps2_vob_mp2.M2T")) << "keep me";
    host.ExpectFolder((root / "out").string());
    host.ExpectMessage(IDS_OVERWRITE, answer);
    host.ExpectMessage(IDS_SUMMARY);
    Batch({Fixture("ps2_vob_mp2.vob")}, 0);
    EXPECT_EQ(host.log[2].text, "The File " + Out("ps2_vob_mp2.M2T") +
                                    " already exists.\nDo you want to overwrite it?");
    EXPECT_EQ(host.log[2].type, (UINT)MB_YESNO);
    ExpectSummary("Conversion passed.", answer == IDYES ? 1 : 0);
    EXPECT_EQ(ToolTest::ReadAll(Out("ps2_vob_mp2.M2T")) == "keep me", answer == IDNO);
  }
}

// A transport stream whose video PES have no length: the direct conversion
// fails with 0x119 and the second way is offered.
TEST_F(Dorrik, NoToTheSecondWayEndsTheBatchAsFailed) {
  const std::string ts = Fixture("ts_mp2_ac3.ts");
  host.ExpectFolder((root / "out").string());
  host.ExpectMessage(IDS_NOT_DIRECTLY_CONVERTIBLE, IDNO);
  host.ExpectMessage(IDS_SUMMARY);
  Batch({ts, Fixture("ts_pes_lengths.ts")}, 1);
  EXPECT_EQ(host.log[2].text, "The Transport file " + ts +
                                  " can not be directly converted in one Program file.\nWould you "
                                  "like to demultiplex it and then to multiplex it in one Program "
                                  "file ?");
  EXPECT_EQ(host.log[2].type, (UINT)MB_YESNO);
  ExpectSummary("Process failed.", 0);
  // The batch ended there: the second file was not converted and stays listed.
  EXPECT_EQ(listAfter, std::vector<std::string>{Fixture("ts_pes_lengths.ts")});
  // Not even the start the direct conversion wrote stays behind.
  EXPECT_TRUE(FilesIn(root / "out").empty());
}

// Transport streams whose elementary streams the second way cannot put back
// into a program stream (low-sampling-rate audio, MPEG-1 video): the user
// keeps them beside the output or lets them go, the batch goes on, and its
// summary says it failed. Nothing stays in the temporary folder.
TEST_F(Dorrik, SecondWayThatCannotMultiplexKeepsOrDeletesTheStreams) {
  struct Case {
    const char* name;
    const char* stem;    // of the fixture in tools/
    const char* aud1;    // stored Aud1 extension (null: the default)
    bool existingAudio;  // a file under the audio name before the batch
    UINT question;       // 2155 or 2156
    int answer;
    std::vector<std::string> files;  // besides the next file's program stream
  };
  const Case cases[] = {
      {"audio kept", "ts_lsf_audio", nullptr, false, IDS_AUDIO_NOT_OPENED, IDYES, {".m1a", ".m2v"}},
      {"audio deleted", "ts_lsf_audio", nullptr, false, IDS_AUDIO_NOT_OPENED, IDNO, {}},
      {"library's name kept",
       "ts_lsf_audio",
       "abs",
       false,
       IDS_AUDIO_NOT_OPENED,
       IDYES,
       {".abs", ".m2v"}},
      {"video kept",
       "ts_mpeg1_video",
       nullptr,
       false,
       IDS_VIDEO_NOT_OPENED,
       IDYES,
       {".m1a", ".m2v"}},
      {"video deleted", "ts_mpeg1_video", nullptr, false, IDS_VIDEO_NOT_OPENED, IDNO, {}},
      // Keeping asks before it replaces a file; No keeps the user's file.
      {"existing audio not replaced",
       "ts_lsf_audio",
       nullptr,
       true,
       IDS_AUDIO_NOT_OPENED,
       IDYES,
       {".m1a", ".m2v"}},
  };
  const std::string next = Fixture("ts_pes_lengths.ts");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string ts = Fixture(std::string("tools/") + c.stem + ".ts");
    host.log.clear();
    fs::remove_all(root / "out");
    fs::create_directories(root / "out");
    WritePrivateProfileStringA("Default Extensions", "Aud1", c.aud1 ? c.aud1 : "M1A", "DORRIK.INI");
    if (c.existingAudio) std::ofstream(Out(c.stem + std::string(".m1a"))) << "mine";
    host.ExpectFolder((root / "out").string());
    host.ExpectMessage(IDS_NOT_DIRECTLY_CONVERTIBLE, IDYES);
    host.ExpectMessage(c.question, c.answer);
    if (c.existingAudio) host.ExpectMessage(IDS_OVERWRITE, IDNO);
    host.ExpectMessage(IDS_SUMMARY);
    Batch({ts, next}, 1);
    ExpectSummary("Process failed.", 1);
    std::set<std::string> files = {"ts_pes_lengths.M2P"};
    for (const std::string& ext : c.files) files.insert(c.stem + ext);
    EXPECT_EQ(FilesIn(root / "out"), files);
    EXPECT_EQ(Temporaries(), std::set<std::string>());
    if (c.answer == IDYES) {
      // The streams are Jorvane's, under their final names.
      const std::string base = (root / "ref" / c.stem).string();
      ASSERT_EQ(JorvaneDLL_M2TSDemuxESFromFile(ts.c_str(), base.c_str(), 0, 0, 0), 1);
      const std::string audio = Out(c.stem + std::string(c.aud1 ? ".abs" : ".m1a"));
      EXPECT_EQ(ToolTest::ReadAll(audio) == "mine", c.existingAudio);
      if (!c.existingAudio) {
        EXPECT_TRUE(ToolTest::ReadAll(audio) == ToolTest::ReadAll(base + ".abs"));
      }
      EXPECT_TRUE(ToolTest::ReadAll(Out(c.stem + std::string(".m2v"))) ==
                  ToolTest::ReadAll(base + ".vbs"));
    }
    for (const auto& shown : host.log) {
      if (shown.stringId == c.question) {
        EXPECT_EQ(shown.type, (UINT)MB_YESNO);
      }
    }
  }
}

// The second way to its end: the program stream carries the transport
// stream's elementary streams and keeps the systems rules; the elementary
// streams it went through were temporary and are gone.
TEST_F(Dorrik, SecondWayMultiplexesTheElementaryStreams) {
  const std::string ts = Fixture("ts_mp2_ac3.ts");
  std::vector<int> demux, remux;
  host.OnMessage([&](HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (dialog == nullptr) return;
    if (msg == WM_DORRIK2) demux.push_back(Progress(dialog, IDC_PROGRESS_FILE));
    if (msg == WM_DORRIK3) remux.push_back((int)wParam);
  });
  host.ExpectFolder((root / "out").string());
  host.ExpectMessage(IDS_NOT_DIRECTLY_CONVERTIBLE, IDYES);
  host.ExpectMessage(IDS_SUMMARY);
  Batch({ts}, 1);
  ExpectSummary("Conversion passed.", 1);
  EXPECT_EQ(FilesIn(root / "out"), (std::set<std::string>{"ts_mp2_ac3.M2P"}));
  EXPECT_EQ(Temporaries(), std::set<std::string>());
  const std::string out = Out("ts_mp2_ac3.M2P");
  using stream_test::FfmpegExtract;
  EXPECT_TRUE(FfmpegExtract(out, "0:v:0", "mpeg2video", (root / "ref" / "o.v").string()) ==
              FfmpegExtract(ts, "0:v:0", "mpeg2video", (root / "ref" / "t.v").string()));
  EXPECT_TRUE(FfmpegExtract(out, "0:a:0", "mp2", (root / "ref" / "o.a").string()) ==
              FfmpegExtract(ts, "0:a:0", "mp2", (root / "ref" / "t.a").string()));
  const std::string check =
      stream_test::Capture("python3 '" + Fixture("mux_check.py") + "' '" + out + "' 2>&1");
  EXPECT_EQ(check.rfind("ok:", 0), 0u) << check;
  EXPECT_FALSE(remux.empty());
  ASSERT_FALSE(demux.empty());
  EXPECT_LE(*std::max_element(demux.begin(), demux.end()), 50);  // the first half
  if (!remux.empty()) {
    EXPECT_EQ(remux.back(), 100);
  }
}

// Bursty variable-rate video of an ordinary transport stream through the
// second way: every unit of the program stream arrives in time and no
// buffer overflows.
TEST_F(Dorrik, SecondWayKeepsBurstyVideoOnTime) {
  const std::string ts = Fixture("mux/bursty_d1.ts");
  host.ExpectFolder((root / "out").string());
  host.ExpectMessage(IDS_NOT_DIRECTLY_CONVERTIBLE, IDYES);
  host.ExpectMessage(IDS_SUMMARY);
  Batch({ts}, 1);
  ExpectSummary("Conversion passed.", 1);
  const std::string out = Out("bursty_d1.M2P");
  using stream_test::FfmpegExtract;
  EXPECT_TRUE(FfmpegExtract(out, "0:v:0", "mpeg2video", Out("o.v")) ==
              FfmpegExtract(ts, "0:v:0", "mpeg2video", Out("t.v")));
  const std::string check =
      stream_test::Capture("python3 '" + Fixture("mux_check.py") + "' '" + out + "' 2>&1");
  EXPECT_EQ(check.rfind("ok:", 0), 0u) << check;
}

// A multiplex that fails (file size limit: the elementary streams fit, the
// program stream does not) asks 2154 and ends the batch as failed.
TEST_F(Dorrik, FailedRemultiplexAsksWhetherToKeepTheStreams) {
  const std::string ts = Fixture("ts_mp2_ac3.ts");
  const std::string base = (root / "ref" / "ts").string();
  ASSERT_EQ(JorvaneDLL_M2TSDemuxESFromFile(ts.c_str(), base.c_str(), 0, 0, 0), 1);
  const uintmax_t largest = std::max(fs::file_size(base + ".abs"), fs::file_size(base + ".vbs"));
  for (int keep : {IDYES, IDNO}) {
    SCOPED_TRACE(keep == IDYES ? "kept" : "deleted");
    host.log.clear();
    fs::remove_all(root / "out");
    fs::create_directories(root / "out");
    host.ExpectFolder((root / "out").string());
    host.ExpectMessage(IDS_NOT_DIRECTLY_CONVERTIBLE, IDYES);
    host.ExpectMessage(IDS_REMUX_FAILED, keep);
    host.ExpectMessage(IDS_SUMMARY);
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = largest + 1;
    setrlimit(RLIMIT_FSIZE, &small);
    Batch({ts, Fixture("ts_pes_lengths.ts")}, 1);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    ExpectSummary("Process failed.", 0);
    // The failed program stream goes; the streams stay only when kept.
    const std::set<std::string> kept = {"ts_mp2_ac3.m1a", "ts_mp2_ac3.m2v"};
    EXPECT_EQ(FilesIn(root / "out"), keep == IDYES ? kept : std::set<std::string>());
    EXPECT_EQ(Temporaries(), std::set<std::string>());
    // The batch ended there.
    EXPECT_EQ(listAfter, std::vector<std::string>{Fixture("ts_pes_lengths.ts")});
  }
}

// Room for the file but not for twice its size: the batch ends with 2148 and
// the partial program stream is gone.
TEST_F(Dorrik, SecondWayWithoutRoomForTwiceAsksForAnotherFolder) {
  const std::string ts = Fixture("ts_mp2_ac3.ts");
  const ULONGLONG size = fs::file_size(ts);
  host.freeSpace = [&](const char*, ULONGLONG* bytes) {
    *bytes = size + size / 2;
    return TRUE;
  };
  host.ExpectFolder((root / "out").string());
  host.ExpectMessage(IDS_NOT_DIRECTLY_CONVERTIBLE, IDYES);
  host.ExpectMessage(IDS_DISC_FULL, IDNO);
  Batch({ts}, 1);
  for (const auto& m : host.Messages()) EXPECT_EQ(m.find("Converted files"), std::string::npos);
  EXPECT_TRUE(FilesIn(root / "out").empty());
}

// The three progress messages share the file bar: "Dorrik" 0-100, "Dorrik2"
// the first half, "Dorrik3" the second half.
TEST_F(Dorrik, ProgressMessagesAndTheirBars) {
  const struct {
    const char* name;
    UINT id;
  } messages[] = {{"Dorrik", WM_DORRIK}, {"Dorrik2", WM_DORRIK2}, {"Dorrik3", WM_DORRIK3}};
  for (const auto& m : messages) {
    EXPECT_GE(m.id, 0xC000u);
    EXPECT_EQ(m.id, RegisterWindowMessageA(m.name));
  }
  Run([&](CDialog* d) {
    Insert(d, {"/x/1.m2p", "/x/2.m2p"});
    const struct {
      UINT msg;
      WPARAM percent;
      int bar, total;
    } steps[] = {
        {WM_DORRIK, 40, 40, 20},  {WM_DORRIK, 100, 100, 50},   {WM_DORRIK2, 0, 0, 50},
        {WM_DORRIK2, 60, 30, 65}, {WM_DORRIK2, 100, 50, 75},   {WM_DORRIK3, 0, 50, 75},
        {WM_DORRIK3, 50, 75, 87}, {WM_DORRIK3, 100, 100, 100},
    };
    for (const auto& s : steps) {
      d->SendMessage(s.msg, s.percent, 0);
      EXPECT_EQ(Progress(d, IDC_PROGRESS_FILE), s.bar) << s.percent;
      EXPECT_EQ(Progress(d, IDC_PROGRESS_TOTAL), s.total) << s.percent;
    }
    EXPECT_EQ(Title(d), "MPEG-2 Transport Transcoder (100%)");
  });
}

// Cancel pressed during each conversion call ends the batch after it and
// removes every file that call wrote.
TEST_F(Dorrik, CancelInEachPhaseRemovesTheFilesOfTheFile) {
  struct Case {
    const char* name;
    std::string file;
    int mode;
    UINT phase;  // the message during which Cancel is pressed
  };
  const Case cases[] = {
      {"program to transport", Fixture("ps2_vob_mp2.vob"), 0, WM_DORRIK},
      {"transport to program", Fixture("ts_pes_lengths.ts"), 1, WM_DORRIK},
      {"demultiplex of the second way", Fixture("ts_mp2_ac3.ts"), 1, WM_DORRIK2},
      {"multiplex of the second way", Fixture("ts_mp2_ac3.ts"), 1, WM_DORRIK3},
  };
  const Case* current = nullptr;
  bool pressed = false;
  host.OnMessage([&](HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (current == nullptr || msg != current->phase || pressed || dialog == nullptr || wParam < 30)
      return;
    EXPECT_EQ(Text(dialog, IDCANCEL), "Cancel");
    EXPECT_FALSE(Enabled(dialog, IDC_INSERT));
    EXPECT_FALSE(Enabled(dialog, IDC_MODE_LIST));
    if (current->mode == 0) SavePng(dialog, std::string(TESBA_BIN_DIR) + "/dorrik_busy.png");
    pressed = true;
    Click(dialog, IDCANCEL);
    EXPECT_FALSE(dialog->IsModalEnded());
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.log.clear();
    current = &c;
    pressed = false;
    host.ExpectFolder((root / "out").string());
    if (c.phase != WM_DORRIK) host.ExpectMessage(IDS_NOT_DIRECTLY_CONVERTIBLE, IDYES);
    host.ExpectMessage(IDS_SUMMARY);
    Batch({c.file}, c.mode);
    EXPECT_TRUE(pressed);
    ExpectSummary("Process canceled.", 0);
    EXPECT_TRUE(FilesIn(root / "out").empty());
    EXPECT_EQ(Temporaries(), std::set<std::string>());
  }
}

// A failed conversion ends the batch with "Process failed.", the error icon,
// a count of the converted files only, and the reason: the file and the
// text of the library's error code. The source stays as it was and no
// partial output is left.
TEST_F(Dorrik, FailuresSayWhy) {
  const std::string src = (root / "in" / "source.vob").string();
  fs::copy_file(Fixture("ps2_vob_mp2.vob"), src);
  const std::string before = ToolTest::ReadAll(src);
  struct Case {
    const char* name;
    std::string file;
    uint64_t fileLimit;  // bytes a file may have (0: no limit)
    std::string reason;
  };
  const Case cases[] = {
      {"write", src, 8000, src + ":\nthe file cannot be written (is the disk full?) (error 260)."},
      {"lpcm", Fixture("ps2_lpcm.vob"), 0,
       Fixture("ps2_lpcm.vob") + ":\nthe source does not fit the output's format (error 1031)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.log.clear();
    host.ExpectFolder((root / "out").string());
    host.ExpectMessage(IDS_SUMMARY);
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    if (c.fileLimit != 0) small.rlim_cur = c.fileLimit;
    setrlimit(RLIMIT_FSIZE, &small);
    Batch({c.file}, 0);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    ExpectSummary("Process failed.", 0);
    const auto& box = host.log.back();
    EXPECT_EQ(box.type, (UINT)MB_ICONSTOP);
    EXPECT_NE(box.text.find("\n\n" + c.reason), std::string::npos) << box.text;
    EXPECT_TRUE(
        SaveMessagePng(box, std::string(TESBA_BIN_DIR) + "/dorrik_failed_" + c.name + ".png"));
    EXPECT_TRUE(listAfter.empty());  // a failed batch removes the processed files
    EXPECT_TRUE(FilesIn(root / "out").empty());
  }
  EXPECT_EQ(ToolTest::ReadAll(src), before);
  EXPECT_EQ(FilesIn(root / "in"), std::set<std::string>{"source.vob"});
}

// A source whose path is too long for a stream is refused by the type check
// with a message that says so.
TEST_F(Dorrik, PathTooLongForAStreamIsNamedAsSuch) {
  fs::path folder = root / "in";
  while (folder.string().size() < 140) folder /= "a_long_folder_name";
  fs::create_directories(folder);
  const std::string src = (folder / "source.vob").string();
  fs::copy_file(Fixture("ps2_vob_mp2.vob"), src);
  host.ExpectMessageText("is longer than the 127 characters a stream's path may have.");
  host.ExpectMessage(IDS_TYPE_CHECK_FAILED);
  Batch({src}, 0);
  EXPECT_EQ(host.log[1].text,
            "The path " + src + "\nis longer than the 127 characters a stream's path may have.");
  EXPECT_EQ(host.log[1].caption, "Incompatible files");
  EXPECT_TRUE(
      SaveMessagePng(host.log[1], std::string(TESBA_BIN_DIR) + "/dorrik_path_too_long.png"));
}

// Paths with letters beyond ASCII are shown as the text they are, in the
// file list and in the messages that name them.
TEST_F(Dorrik, NonAsciiFolderIsShownAsText) {
  ExpectNonAsciiFolderShownAsText("ps2_vob_mp2.vob", "cl\xC3\xA9.vob", "cl\xC3\xA9.M2T",
                                  [&](auto body) { Run(body); });
}

// An output that is the file being converted, under its own name, through a
// linked folder or as a hard link, is refused before any question.
TEST_F(Dorrik, OutputThatIsTheInputIsRefused) {
  // A transport stream named like the program stream its conversion writes.
  const std::string src = (root / "in" / "clip.M2P").string();
  fs::copy_file(Fixture("tools/ts_ac3.ts"), src);
  ExpectOutputOverInputRefused(src, "clip.M2P", "Converted files : 0\n", [&] { Batch({src}, 1); });
}

TEST_F(Dorrik, AboutBoxAtBothResolutions) {
  for (int dpi : {96, 120}) {
    host.screen.dpiX = host.screen.dpiY = dpi;
    host.OnDialog(IDD_TOOL_ABOUT, [&](CDialog* a) {
      EXPECT_EQ(Text(a, IDC_ABOUT_VERSION), "Version 2.0 - Jun 24 1999");
      RECT r = ControlRect(a, IDC_ABOUT_ICON);
      EXPECT_EQ(r.right - r.left, 2 * 32 + 8);
      a->UpdateWindow();
      EXPECT_TRUE(
          SavePng(a, std::string(TESBA_BIN_DIR) + "/dorrik_about_" + std::to_string(dpi) + ".png"));
      Click(a, IDOK);
    });
    Run([&](CDialog* d) { Click(d, IDC_ABOUT_BUTTON); });
  }
}

}  // namespace
