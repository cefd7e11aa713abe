#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "apps/tools/brastow/brastow_app.h"
#include "apps/tools/brastow/brastow_resources.h"
#include "apps/tools/brastow/multiplexer_dlg.h"
#include "apps/tools/common/tests/tool_test_support.h"
#include "platform/framework/ui_test_driver.h"
#include "tests/support/fixtures.h"
#include "tests/support/stream_test_support.h"

namespace fs = std::filesystem;
using namespace UiDriver;
using namespace ToolTest;

namespace {

// Audio filters: 1 MPEG-1 Audio, 2 System, 3 Video CD, 4 Program.
// Video filters: 1 MPEG-1 Video, 2 System, 3 Video CD, 4 MPEG-2 Video, 5 Program.
enum { kAudioAud1 = 1, kAudioSys1, kAudioVcd1, kAudioPrg2 };
enum { kVideoVid1 = 1, kVideoSys1, kVideoVcd1, kVideoVid2, kVideoPrg2 };

class Brastow : public ToolFixture {
 protected:
  Brastow() : ToolFixture("brastow", {"in", "out"}) {}
  void Run(std::function<void(CDialog*)> body) {
    RunProgram<CMultiplexerApp>(IDD_MULTIPLEXER_DIALOG, [&](CDialog* d) {
      dialog = static_cast<CMultiplexerDlg*>(d);
      body(d);
      dialog = nullptr;
    });
  }
  std::string Ini(const char* section, const char* key) {
    char buf[MAX_PATH] = {};
    GetPrivateProfileStringA(section, key, "<none>", buf, sizeof buf, "Brastow.ini");
    return buf;
  }

  // Opens both sources through their dialogs.
  void OpenBoth(CDialog* d, const char* audio, int audioFilter, const char* video,
                int videoFilter) {
    host.ExpectOpenFirst({Fixture(audio)}, audioFilter);
    Click(d, IDC_OPEN_AUDIO);
    ASSERT_TRUE(dialog->Job().audioSource.IsOpen()) << audio;
    host.ExpectOpenFirst({Fixture(video)}, videoFilter);
    Click(d, IDC_OPEN_VIDEO);
    ASSERT_NE(const_cast<CMuxJob&>(dialog->Job()).OpenVideoSource(), nullptr) << video;
  }
  std::string Out(const std::string& name) { return (root / "out" / name).string(); }
  // Opens both sources, multiplexes into out/`name` through Save filter
  // `filter` and expects the result message `message`.
  void Multiplex(const char* audio, int audioFilter, const char* video, int videoFilter,
                 const std::string& name, int filter, UINT message) {
    host.ExpectOpen({Out(name)}, filter);
    host.ExpectMessage(message);
    Run([&](CDialog* d) {
      OpenBoth(d, audio, audioFilter, video, videoFilter);
      Click(d, IDOK);
      EXPECT_TRUE(dialog->IsIdle());
      Click(d, IDCANCEL);  // Quit after the run closes
      EXPECT_TRUE(d->IsModalEnded());
    });
  }

  CMultiplexerDlg* dialog = nullptr;
};

TEST(BrastowNames, PathsLongerThan33CharactersAreShortened) {
  const struct {
    std::string path, shown;
  } cases[] = {
      {"", ""},
      {"/a/b.mpg", "/a/b.mpg"},
      {"/home/user/videos/abcdefghijk.mpg", "/home/user/videos/abcdefghijk.mpg"},   // 33
      {"/home/user/videos/abcdefghijkl.mpg", "/home/user/vide...bcdefghijkl.mpg"},  // 34
      // Characters, not bytes: 33 letters with accents stay whole, 34 do not.
      {"/home/user/vid\xC3\xA9os/\xC3\xA9t\xC3\xA9"
       "defghijk.mpg",
       "/home/user/vid\xC3\xA9os/\xC3\xA9t\xC3\xA9"
       "defghijk.mpg"},
      {"/home/user/vid\xC3\xA9os/\xC3\xA9t\xC3\xA9"
       "defghijkl.mpg",
       "/home/user/vid\xC3\xA9...t\xC3\xA9"
       "defghijkl.mpg"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortDisplayName(c.path.c_str()).str(), c.shown) << c.path;
}

// An elementary stream at most 250 ms longer than the other is used whole;
// a longer one, and every stream inside a multiplexed file, is cut.
TEST(BrastowJob, AlignmentOfTheTwoStreams) {
  const struct {
    int32_t audioMs;
    bool audioElementary;
    int32_t videoMs;
    bool videoElementary;
    MsRange audio, video;
  } cases[] = {
      {60000, true, 59800, true, {}, {}},
      {60000, true, 59750, true, {}, {}},
      {60000, true, 59749, true, {0, 59749}, {}},
      {60000, true, 59700, true, {0, 59700}, {}},
      {59700, true, 60000, true, {}, {0, 59700}},
      {60000, false, 60000, true, {0, 60000}, {}},  // audio inside a system file
      {60000, true, 59900, false, {}, {0, 59900}},  // video inside a program file
      {600, true, 1056, true, {}, {0, 600}},
  };
  for (const auto& c : cases) {
    const AlignedRanges r =
        AlignStreams(c.audioMs, c.audioElementary, c.videoMs, c.videoElementary);
    EXPECT_EQ(r.audio.first, c.audio.first) << c.audioMs << " " << c.videoMs;
    EXPECT_EQ(r.audio.last, c.audio.last) << c.audioMs << " " << c.videoMs;
    EXPECT_EQ(r.video.first, c.video.first) << c.audioMs << " " << c.videoMs;
    EXPECT_EQ(r.video.last, c.video.last) << c.audioMs << " " << c.videoMs;
  }
}

// Known sizes add up; unknown ones come from the counts and bit rates,
// except what has no rate (variable video rate, a zero audio frame rate).
TEST(BrastowJob, OutputSizeEstimate) {
  const struct {
    int64_t audioSize;
    uint32_t framesPerMegaSecond;  // 41.666... frames/s at 48 kHz
    int64_t videoSize;
    uint8_t frameRateCode;
    uint32_t bitRateValue;
    ULONGLONG expected;
  } cases[] = {
      {1000, 41666666, 9000, 3, 2875, 11000},
      // 125 frames of 1/41.67 s at 192 kbit/s: 72000 bytes.
      {-1, 41666666, 9000, 3, 2875, (72000 + 9000) * 11 / 10},
      {-1, 0, 9000, 3, 2875, 9900},
      // 50 pictures at 25/s, 2875 x 400 bit/s: 287500 bytes.
      {1000, 41666666, -1, 3, 2875, (1000 + 287500) * 11 / 10},
      {1000, 41666666, -1, 3, 0x3FFFF, 1100},
      {1000, 41666666, -1, 0, 2875, 1100},
  };
  for (const auto& c : cases) {
    CAudioSource audio;
    audio.info.byteSize = c.audioSize;
    audio.info.count = 125;
    audio.format.framesPerMegaSecond = c.framesPerMegaSecond;
    audio.format.bitRate = 192000;
    CVideoSource video;
    video.info.byteSize = c.videoSize;
    video.info.count = 50;
    video.format.frameRateCode = c.frameRateCode;
    video.format.bitRateValue = c.bitRateValue;
    EXPECT_NEAR((double)EstimateOutputSize(audio, video), (double)c.expected, 2.0)
        << c.audioSize << " " << c.videoSize << " " << c.bitRateValue;
  }
}

TEST_F(Brastow, MainDialogStartsIdle) {
  Run([&](CDialog* d) {
    EXPECT_EQ(Title(d), "Tesba Multiplexer v2.0");
    CString about;
    d->GetSystemMenu(FALSE)->GetMenuString(IDM_ABOUTBOX, about, MF_BYCOMMAND);
    EXPECT_EQ(about.str(), "&About the Tesba Multiplexer...");
    EXPECT_NE(d->GetIcon(TRUE), 0u);
    for (UINT id :
         {(UINT)IDOK, (UINT)IDCANCEL, (UINT)IDC_ABOUT, (UINT)IDC_OPEN_AUDIO, (UINT)IDC_OPEN_VIDEO})
      EXPECT_TRUE(Enabled(d, id)) << id;
    EXPECT_EQ(Text(d, IDCANCEL), "&Quit");
    EXPECT_EQ(Progress(d, IDC_MUX_PROGRESS), 0);
    EXPECT_TRUE(dialog->IsIdle());
    EXPECT_TRUE(SavePng(d, std::string(TESBA_BIN_DIR) + "/brastow_idle.png"));
  });
}

// Without both sources the command only says what it needs.
TEST_F(Brastow, MultiplexWithoutSourcesAsksForBoth) {
  host.ExpectMessage(IDS_NEEDS_TWO_STREAMS);
  Run([&](CDialog* d) {
    Click(d, IDOK);
    EXPECT_TRUE(dialog->IsIdle());
  });
  EXPECT_EQ(host.log.back().type, (UINT)MB_ICONSTOP);
  EXPECT_EQ(host.beeps, std::vector<UINT>{MB_ICONSTOP});
}

// The stored kind of the last open preselects its filter and folder; a
// value outside the kinds is read as the role's default.
TEST_F(Brastow, OpenDialogsStartFromTheStoredKind) {
  const struct {
    bool audio;
    const char* stored;
    int filter;
    const char* folderKey;
  } cases[] = {
      {true, nullptr, kAudioAud1, "Aud1SourceDir"},
      {true, "3", kAudioSys1, "Sys1SourceDir"},
      {true, "13", kAudioPrg2, "Prg2SourceDir"},
      {true, "15", 0, "Ac3SourceDir"},
      {true, "11", 0, "Aud2SourceDir"},
      {true, "7", kAudioAud1, "Aud1SourceDir"},
      {true, "257", kAudioAud1, "Aud1SourceDir"},
      {false, nullptr, kVideoVid2, "Vid2SourceDir"},
      {false, "4", kVideoVcd1, "Vcd1SourceDir"},
      {false, "14", 0, "Tra2SourceDir"},
      {false, "1", 0, "Vid2SourceDir"},
      {false, "20", kVideoVid2, "Vid2SourceDir"},
      {false, "16", kVideoVid2, "Vid2SourceDir"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.audio ? "audio " : "video ") + (c.stored ? c.stored : "-"));
    WritePrivateProfileStringA("DefaultType", c.audio ? "Audio" : "Video", c.stored, "Brastow.ini");
    WritePrivateProfileStringA("Directories", c.folderKey, "/folder/of/kind/", "Brastow.ini");
    host.log.clear();
    host.ExpectOpen({});  // cancelled: nothing changes
    Run([&](CDialog* d) {
      Click(d, c.audio ? IDC_OPEN_AUDIO : IDC_OPEN_VIDEO);
      EXPECT_EQ(Text(d, c.audio ? IDC_AUDIO_NAME : IDC_VIDEO_NAME), "");
    });
    ASSERT_EQ(host.log.size(), 1u);
    const FileDialogRequest& r = host.log[0].request;
    EXPECT_EQ(r.filterIndex, c.filter);
    EXPECT_EQ(r.initialFolder, "/folder/of/kind/");
    WritePrivateProfileStringA("Directories", c.folderKey, nullptr, "Brastow.ini");
  }
  // The filters themselves, with their kinds' extensions first.
  host.log.clear();
  host.ExpectOpen({}).ExpectOpen({});
  Run([&](CDialog* d) {
    Click(d, IDC_OPEN_AUDIO);
    Click(d, IDC_OPEN_VIDEO);
  });
  const FileDialogRequest& a = host.log[0].request;
  EXPECT_EQ(a.title, "Open one Audio stream to multiplex");
  EXPECT_EQ(a.defaultExt, "MPA");
  ASSERT_EQ(a.filters.size(), 4u);
  EXPECT_EQ(a.filters[0].name, "MPEG-1 Audio (*.m1a;*.mpa;*.mpg;*.ma*;*.a*)");
  EXPECT_EQ(a.filters[2].patterns, "*.m1c;*.m1s;*.sbs;*.mps;*.mpg;*.sys;*.ms1;*.vcd");
  const FileDialogRequest& v = host.log[1].request;
  EXPECT_EQ(v.title, "Open one Video stream to multiplex");
  EXPECT_EQ(v.defaultExt, "MPG");
  ASSERT_EQ(v.filters.size(), 5u);
  EXPECT_EQ(v.filters[3].patterns, "*.m2v;*.mpv;*.mpg;*.mv2;*.v*");
  EXPECT_EQ(v.filters[4].patterns, "*.m2p;*.pbs;*.mpp;*.mpg;*.prg;*.mp2");
  EXPECT_TRUE(v.mustExist);
  EXPECT_FALSE(v.multiSelect);
}

// Files that cannot give the stream asked for: the message of their kind,
// and the display as it was.
TEST_F(Brastow, WrongKindsAreRefusedWithTheirMessage) {
  const std::string garbage = (root / "in" / "text.mpg").string();
  std::ofstream(garbage) << "not an MPEG stream";
  const struct {
    bool audio;
    const char* file;  // fixture, or null for the garbage file
    int filter;
    UINT message;
  } cases[] = {
      {true, "m1v_mpeg2enc.m1v", kAudioAud1, IDS_AUDIO_IN_MPEG1_VIDEO},
      {true, "m2v_progressive.m2v", kAudioSys1, IDS_AUDIO_IN_MPEG2_VIDEO},
      {true, "ac3_48k_stereo.ac3", kAudioAud1, IDS_AUDIO_IN_AC3},
      {true, "ts_mp2_ac3.ts", kAudioPrg2, IDS_AUDIO_IN_TRANSPORT},
      {true, nullptr, kAudioAud1, IDS_AUDIO_NONE},
      {true, "missing.mp2", kAudioAud1, IDS_AUDIO_NONE},
      // The library refuses low-sampling-rate audio when it opens the file.
      {true, "mp2_twolame_22k_mono.mp2", kAudioAud1, IDS_AUDIO_NONE},
      {false, "mp2_twolame_44k_stereo_pad.mp2", kVideoVid1, IDS_MPEG1_IN_MPEG1_AUDIO},
      {false, "ac3_48k_stereo.ac3", kVideoSys1, IDS_MPEG1_IN_AC3},
      {false, "ts_mp2_ac3.ts", kVideoVcd1, IDS_MPEG1_IN_TRANSPORT},
      {false, "mp2_twolame_44k_stereo_pad.mp2", kVideoVid2, IDS_MPEG2_IN_MPEG1_AUDIO},
      {false, "ac3_48k_stereo.ac3", kVideoPrg2, IDS_MPEG2_IN_AC3},
      {false, "ts_mp2_ac3.ts", kVideoVid2, IDS_MPEG2_IN_TRANSPORT},
      // Neither attempt can read the file: the first attempt's message.
      {false, nullptr, kVideoVid1, IDS_VIDEO_NONE},
      {false, nullptr, kVideoVid2, IDS_VIDEO_NONE},
      {false, "missing.m2v", kVideoVid2, IDS_VIDEO_NONE},
  };
  for (const auto& c : cases) {
    const std::string path = c.file ? Fixture(c.file) : garbage;
    SCOPED_TRACE(path + (c.audio ? " as audio" : " as video"));
    host.log.clear();
    host.beeps.clear();
    host.ExpectOpen({path}, c.filter);
    host.ExpectMessage(c.message);
    Run([&](CDialog* d) {
      Click(d, c.audio ? IDC_OPEN_AUDIO : IDC_OPEN_VIDEO);
      EXPECT_EQ(Text(d, c.audio ? IDC_AUDIO_NAME : IDC_VIDEO_NAME), "");
    });
    ASSERT_EQ(host.log.size(), 2u);
    EXPECT_EQ(host.log[1].type, (UINT)MB_ICONEXCLAMATION);
    EXPECT_EQ(host.beeps, std::vector<UINT>{MB_ICONEXCLAMATION});
  }
  // Nothing was opened, so nothing was stored.
  EXPECT_EQ(Ini("DefaultType", "Audio"), "<none>");
  EXPECT_EQ(Ini("DefaultType", "Video"), "<none>");
}

// Real files under each filter: opened (possibly after a question), with
// the tag they earn; a No keeps the previous source and display.
TEST_F(Brastow, OpensSourcesByFilter) {
  const struct {
    bool audio;
    const char* file;
    int filter;
    UINT question;  // 0: none
    int answer;
    const char* tag;  // null: not opened
  } cases[] = {
      {true, "mp2_twolame_44k_stereo_pad.mp2", kAudioAud1, 0, 0, "Aud1"},
      {true, "mux/mp2_44k_224k.mp2", kAudioAud1, 0, 0, "VCD"},
      {true, "mp2_twolame_44k_stereo_pad.mp2", kAudioVcd1, IDS_AUDIO_NOT_VCD, IDYES, "Aud1"},
      {true, "mp2_twolame_44k_stereo_pad.mp2", kAudioVcd1, IDS_AUDIO_NOT_VCD, IDNO, nullptr},
      {true, "mpeg1_system.mpg", kAudioSys1, 0, 0, "Aud1"},
      {true, "vcd_mplex.mpg", kAudioVcd1, 0, 0, "VCD"},
      {true, "ps2_vob_mp2.vob", kAudioPrg2, 0, 0, "Aud1"},
      {false, "m1v_mpeg2enc.m1v", kVideoVid1, 0, 0, "Vid1"},
      {false, "mux/vcd_1150k.m1v", kVideoVid1, 0, 0, "VCD"},
      {false, "vcd_mplex.mpg", kVideoVcd1, 0, 0, "VCD"},
      {false, "mpeg1_system.mpg", kVideoVcd1, IDS_VIDEO_NOT_VCD, IDNO, nullptr},
      {false, "mpeg1_system.mpg", kVideoVcd1, IDS_VIDEO_NOT_VCD, IDYES, "Vid1"},
      {false, "m2v_progressive.m2v", kVideoVid2, 0, 0, "Vid2"},
      {false, "ps2_vob_mp2.vob", kVideoPrg2, 0, 0, "Vid2"},
      {false, "ps2_vob_mp2.vob", kVideoVid1, IDS_ONLY_MPEG2_VIDEO, IDYES, "Vid2"},
      {false, "ps2_vob_mp2.vob", kVideoSys1, IDS_ONLY_MPEG2_VIDEO, IDNO, nullptr},
      {false, "mpeg1_system.mpg", kVideoVid2, IDS_ONLY_MPEG1_VIDEO, IDYES, "Vid1"},
      {false, "m1v_mpeg2enc.m1v", kVideoPrg2, IDS_ONLY_MPEG1_VIDEO, IDNO, nullptr},
  };
  const std::string previous = Fixture("mp2_twolame_48k_joint_crc.mp2");
  const std::string previousVideo = Fixture("m2v_mpeg2enc.m2v");
  for (const auto& c : cases) {
    const std::string path = Fixture(c.file);
    SCOPED_TRACE(std::string(c.file) + " filter " + std::to_string(c.filter));
    // A source is open before: a refused open leaves it.
    host.ExpectOpen({c.audio ? previous : previousVideo},
                    c.audio ? (int)kAudioAud1 : (int)kVideoVid2);
    host.ExpectOpen({path}, c.filter);
    if (c.question != 0) host.ExpectMessage(c.question, c.answer);
    Run([&](CDialog* d) {
      const UINT open = c.audio ? IDC_OPEN_AUDIO : IDC_OPEN_VIDEO;
      const UINT name = c.audio ? IDC_AUDIO_NAME : IDC_VIDEO_NAME;
      const UINT tag = c.audio ? IDC_AUDIO_TAG : IDC_VIDEO_TAG;
      Click(d, open);
      const std::string before = Text(d, tag);
      Click(d, open);
      EXPECT_EQ(
          Text(d, name),
          ShortDisplayName(c.tag ? path.c_str() : (c.audio ? previous : previousVideo).c_str())
              .str());
      EXPECT_EQ(Text(d, tag), c.tag ? c.tag : before);
      if (!c.audio) {
        const CMuxJob& job = dialog->Job();
        const bool mpeg2 = c.tag ? std::string(c.tag) == "Vid2" : true;
        EXPECT_EQ(job.mpeg2Source.IsOpen(), mpeg2);
        EXPECT_EQ(job.mpeg1Source.IsOpen(), !mpeg2);  // one video role at a time
      }
    });
  }
}

// The property lines of one audio and one video source, and the settings an
// open writes.
TEST_F(Brastow, PropertyLinesAndStoredFolders) {
  host.ExpectOpen({Fixture("mux/mp2_44k_224k.mp2")}, kAudioAud1);
  host.ExpectOpen({Fixture("vcd_mplex.mpg")}, kVideoVcd1);
  Run([&](CDialog* d) {
    Click(d, IDC_OPEN_AUDIO);
    Click(d, IDC_OPEN_VIDEO);
    EXPECT_EQ(Text(d, IDC_AUDIO_LAYER), "Layer : 2.");
    EXPECT_EQ(Text(d, IDC_AUDIO_MODE), "Mode : Stereo.");
    EXPECT_EQ(Text(d, IDC_AUDIO_BIT_RATE), "Bit rate : 224000 bits/s.");
    EXPECT_EQ(Text(d, IDC_AUDIO_SAMPLING), "Sampling frequency : 44100 Hz.");
    EXPECT_EQ(Text(d, IDC_AUDIO_SIZE_LABEL), "Size : ");
    EXPECT_EQ(Text(d, IDC_AUDIO_LENGTH).rfind("Stream length : ", 0), 0u);
    EXPECT_EQ(Text(d, IDC_VIDEO_LENGTH), "Stream length : 6 pict.");
    EXPECT_EQ(Text(d, IDC_VIDEO_SIZE), "Width x Height : 352 x 288.");
    EXPECT_EQ(Text(d, IDC_VIDEO_BIT_RATE), "Bit rate : 1152000 bits/s.");
    EXPECT_EQ(Text(d, IDC_VIDEO_RATE), "Picture rate : 25.00 pict/s.");
    EXPECT_EQ(Text(d, IDC_VIDEO_VBV).rfind("VBV buffer size : ", 0), 0u);
    EXPECT_TRUE(SavePng(d, std::string(TESBA_BIN_DIR) + "/brastow_sources.png"));
  });
  EXPECT_EQ(Ini("Directories", "Aud1SourceDir"), Fixture("mux/"));
  EXPECT_EQ(Ini("Directories", "Vcd1SourceDir"), FixtureFolder() + "/");
  EXPECT_EQ(Ini("DefaultType", "Audio"), "1");
  EXPECT_EQ(Ini("DefaultType", "Video"), "4");
}

// The pair of sources decides the Save dialog: its filters, title,
// preselection (by the stored output kind), initial name and folder.
TEST_F(Brastow, SaveDialogByPairOfSources) {
  const struct {
    const char* name;
    const char* audio;
    const char* video;
    int videoFilter;
    const char* storedMux;
    const char* title;
    std::vector<std::string> filters;
    int preselected;
    const char* fileName;
    const char* folderKey;
  } cases[] = {
      {"Video CD pair",
       "mux/mp2_44k_224k.mp2",
       "mux/vcd_1150k.m1v",
       kVideoVid1,
       nullptr,
       "Save multiplexed stream (Audio+Video)",
       {"MPEG-1 System", "MPEG-1 Video CD Mode 1", "MPEG-1 Video CD Mode 2"},
       1,
       "*.M1S",
       "Sys1DestDir"},
      {"Video CD pair, mode 2 last",
       "mux/mp2_44k_224k.mp2",
       "mux/vcd_1150k.m1v",
       kVideoVid1,
       "2",
       "Save multiplexed stream (Audio+Video)",
       {"MPEG-1 System", "MPEG-1 Video CD Mode 1", "MPEG-1 Video CD Mode 2"},
       3,
       "*.M1C",
       "Vcd1DestDir"},
      // Compliant audio with video that is not: MPEG-1 system only.
      {"system pair",
       "mux/mp2_44k_224k.mp2",
       "m1v_mpeg2enc.m1v",
       kVideoVid1,
       "2",
       "Save multiplexed MPEG-1 System stream",
       {"MPEG-1 System"},
       1,
       "*.M1S",
       "Sys1DestDir"},
      // Any audio with MPEG-2 video: a program stream.
      {"program pair",
       "mux/mp2_44k_224k.mp2",
       "m2v_progressive.m2v",
       kVideoVid2,
       "0",
       "Save multiplexed MPEG-2 Program stream",
       {"MPEG-2 Program"},
       1,
       "*.M2P",
       "Prg2DestDir"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WritePrivateProfileStringA("DefaultType", "Mux", c.storedMux, "Brastow.ini");
    WritePrivateProfileStringA("Directories", c.folderKey, "/dest/", "Brastow.ini");
    host.log.clear();
    host.ExpectOpen({});  // the Save dialog, cancelled
    Run([&](CDialog* d) {
      OpenBoth(d, c.audio, kAudioAud1, c.video, c.videoFilter);
      Click(d, IDOK);
      EXPECT_TRUE(dialog->IsIdle());
      EXPECT_EQ(Text(d, IDC_OUTPUT_PATH), "");
    });
    const FileDialogRequest& r = host.log.back().request;
    EXPECT_FALSE(r.open);
    EXPECT_EQ(r.title, c.title);
    ASSERT_EQ(r.filters.size(), c.filters.size());
    for (size_t i = 0; i < c.filters.size(); ++i)
      EXPECT_EQ(r.filters[i].name.rfind(c.filters[i] + " (", 0), 0u) << r.filters[i].name;
    EXPECT_EQ(r.filterIndex, c.preselected);
    EXPECT_EQ(r.fileName, c.fileName);
    EXPECT_EQ(r.defaultExt, std::string(c.fileName).substr(2));
    EXPECT_EQ(r.initialFolder, "/dest/");
    EXPECT_EQ(Ini("Default Extensions", std::string(c.folderKey, 4).c_str()), c.fileName + 2);
    // Nothing is written before a file was chosen.
    EXPECT_EQ(Ini("DefaultType", "Mux"), c.storedMux ? c.storedMux : "<none>");
    WritePrivateProfileStringA("Directories", c.folderKey, nullptr, "Brastow.ini");
  }
}

// A file chosen under another filter than the preselected one: the output
// kind and its folder key follow the filter; the settings stay written
// whatever the multiplex gives; the busy state lasts for the run.
TEST_F(Brastow, ChosenFilterDecidesTheOutputKind) {
  WritePrivateProfileStringA("DefaultType", "Mux", "2", "Brastow.ini");
  const std::string output = Out("joined.mpg");
  host.ExpectOpen({output}, 1);
  host.ExpectMessage(IDS_DONE_SYSTEM);
  Run([&](CDialog* d) {
    OpenBoth(d, "mux/mp2_44k_224k.mp2", kAudioAud1, "mux/vcd_1150k.m1v", kVideoVid1);
    Click(d, IDOK);
    EXPECT_EQ(Text(d, IDC_OUTPUT_PATH), output);
    EXPECT_TRUE(dialog->IsIdle());
    EXPECT_EQ(Text(d, IDCANCEL), "&Quit");
    EXPECT_EQ(Title(d), "Tesba Multiplexer v2.0");
    for (UINT id : {(UINT)IDOK, (UINT)IDC_ABOUT, (UINT)IDC_OPEN_AUDIO, (UINT)IDC_OPEN_VIDEO})
      EXPECT_TRUE(Enabled(d, id)) << id;
  });
  EXPECT_EQ(Ini("DefaultType", "Mux"), "0");
  EXPECT_EQ(Ini("Directories", "Sys1DestDir"), (root / "out").string() + "/");
  EXPECT_EQ(Ini("Directories", "Vcd1DestDir"), "<none>");
  // The sequence-header settings are read with their rules and written back.
  EXPECT_EQ(Ini("DefaultType", "Seqence_Header"), "1");
  EXPECT_EQ(Ini("DefaultType", "VideoFormat_CompVOB"), "0");
  EXPECT_EQ(host.log.back().type, (UINT)MB_ICONINFORMATION);
  EXPECT_EQ(host.beeps.back(), (UINT)MB_ICONINFORMATION);
  // The Save dialog left the current folder at the output's.
  char cwd[MAX_PATH];
  GetCurrentDirectoryA(sizeof cwd, cwd);
  EXPECT_EQ(std::string(cwd), (root / "out").string());
  EXPECT_FALSE(fs::exists(Out("__audmux.tmp")));
  EXPECT_FALSE(fs::exists(Out("__vidmux.tmp")));
}

// Free space below the estimate asks 270: Yes shows the Save dialog again
// (with the output kind already stored), No goes on; above it, no question.
TEST_F(Brastow, NotEnoughRoomAsksForAnotherPlace) {
  const UINT result = IDS_DONE_VIDEO_CD;
  const struct {
    int beyondEstimate;  // free bytes minus the estimate of the opened sources
    int answer;          // to 270; 0 when not asked
    bool known = true;
  } cases[] = {{-1, IDYES}, {-1, IDNO}, {0, 0}, {-1, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.beyondEstimate) + " beyond the estimate");
    host.log.clear();
    host.freeSpace = [&](const char*, ULONGLONG* bytes) {
      CMuxJob& job = const_cast<CMuxJob&>(dialog->Job());
      *bytes = EstimateOutputSize(job.audioSource, *job.OpenVideoSource()) + c.beyondEstimate;
      return c.known ? TRUE : FALSE;  // unknown space goes on
    };
    fs::remove(Out("v.m1c"));
    host.ExpectOpen({Out("v.m1c")}, 2);
    if (c.answer != 0) host.ExpectMessage(IDS_DISC_FULL_SAVE, c.answer);
    if (c.answer == IDYES) host.ExpectOpen({});  // asked again, then cancelled
    if (c.answer != IDYES) host.ExpectMessage(result);
    Run([&](CDialog* d) {
      OpenBoth(d, "mux/mp2_44k_224k.mp2", kAudioAud1, "mux/vcd_1150k.m1v", kVideoVid1);
      Click(d, IDOK);
      EXPECT_TRUE(dialog->IsIdle());
    });
    if (c.answer == IDYES) {
      EXPECT_EQ(host.log.back().request.filterIndex, 2);
    }
  }
}

// Whole elementary streams (the longer at most 250 ms longer): each output
// carries both streams byte for byte and keeps the systems rules; Video CD
// mode 2 passes the authoring tool.
TEST_F(Brastow, MultiplexesWholeElementaryStreams) {
  const struct {
    const char* audio;
    const char* video;
    int videoFilter;
    int saveFilter;
    const char* name;
    UINT message;
    const char* checkFlag;
    const char* videoFormat;
  } cases[] = {
      {"mux/mp2_44k_224k.mp2", "mux/vcd_1150k.m1v", kVideoVid1, 1, "a.m1s", IDS_DONE_SYSTEM, "",
       "mpeg1video"},
      {"mux/mp2_44k_224k.mp2", "mux/vcd_1150k.m1v", kVideoVid1, 2, "b.m1c", IDS_DONE_VIDEO_CD,
       " --vcd", "mpeg1video"},
      {"mux/mp2_44k_224k.mp2", "mux/vcd_1150k.m1v", kVideoVid1, 3, "c.m1c", IDS_DONE_VIDEO_CD,
       " --vcd-form2", "mpeg1video"},
      {"tools/audio_696ms.mp2", "tools/video_600ms.m2v", kVideoVid2, 1, "d.m2p", IDS_DONE_PROGRAM,
       "", "mpeg2video"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.log.clear();
    Multiplex(c.audio, kAudioAud1, c.video, c.videoFilter, c.name, c.saveFilter, c.message);
    const std::string out = Out(c.name);
    EXPECT_EQ(host.log.back().type, (UINT)MB_ICONINFORMATION);
    using stream_test::FfmpegExtract;
    EXPECT_TRUE(FfmpegExtract(out, "0:v:0", c.videoFormat, Out("x.v")) ==
                stream_test::ReadAll(Fixture(c.video)));
    EXPECT_TRUE(FfmpegExtract(out, "0:a:0", "mp2", Out("x.a")) ==
                stream_test::ReadAll(Fixture(c.audio)));
    const std::string check = stream_test::Capture("python3 '" + Fixture("mux_check.py") + "' '" +
                                                   out + "'" + c.checkFlag + " 2>&1");
    EXPECT_EQ(check.rfind("ok:", 0), 0u) << check;
    if (std::string(c.checkFlag) == " --vcd-form2" && stream_test::HaveTool("vcdimager")) {
      const std::string log =
          stream_test::Capture("cd '" + (root / "out").string() +
                               "' && vcdimager -t vcd2 -c x.cue -b x.bin c.m1c 2>&1; echo rc=$?");
      EXPECT_NE(log.find("rc=0"), std::string::npos) << log;
      EXPECT_EQ(log.find("WARN"), std::string::npos) << log;
    }
    for (const char* temp : {"__audmux.tmp", "__vidmux.tmp"})
      EXPECT_FALSE(fs::exists(Out(temp))) << temp;
  }
}

// A minute of quantiser-coded NTSC video beside a minute of audio that never
// pads, end to end: the system stream keeps the systems rules (no unit late,
// no buffer overflow) and decodes without a message.
TEST_F(Brastow, AMinuteOfVideoAndUnpaddedAudio) {
  Multiplex("mux/minute_44k_unpadded.mp2", kAudioAud1, "mux/minute_ntsc.m1v", kVideoVid1, "e.m1s",
            1, IDS_DONE_SYSTEM);
  const std::string out = Out("e.m1s");
  const std::string check =
      stream_test::Capture("python3 '" + Fixture("mux_check.py") + "' '" + out + "' 2>&1");
  EXPECT_EQ(check.rfind("ok:", 0), 0u) << check;
  EXPECT_EQ(stream_test::Capture("ffmpeg -nostdin -v error -i '" + out + "' -f null - 2>&1"), "");
  EXPECT_TRUE(stream_test::FfmpegExtract(out, "0:a:0", "mp2", Out("x.a")) ==
              stream_test::ReadAll(Fixture("mux/minute_44k_unpadded.mp2")));
}

// Streams that must be cut or taken out of their file go through the
// elementary-stream writers into temporary files that do not outlive the
// run; a cut audio stream is a whole-frame prefix of its source; a cut video
// stream decodes cleanly and holds the pictures shown while the audio plays.
TEST_F(Brastow, ExtractedStreams) {
  const struct {
    const char* audio;
    int audioFilter;
    const char* video;
    int videoFilter;
    int saveFilter;
    bool videoCut;
    UINT done;
    const char* checkFlag;
  } cases[] = {
      // 456 ms more audio than video: only the audio is cut.
      {"tools/audio_1056ms.mp2", kAudioAud1, "tools/video_600ms.m2v", kVideoVid2, 1, false,
       IDS_DONE_PROGRAM, ""},
      {"mpeg1_system.mpg", kAudioSys1, "mpeg1_system.mpg", kVideoSys1, 1, true, IDS_DONE_SYSTEM,
       ""},
      {"vcd_mplex.mpg", kAudioVcd1, "vcd_mplex.mpg", kVideoVcd1, 3, true, IDS_DONE_VIDEO_CD,
       " --vcd-form2"},
      {"ps2_vob_mp2.vob", kAudioPrg2, "ps2_vob_mp2.vob", kVideoPrg2, 1, true, IDS_DONE_PROGRAM, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.video);
    host.log.clear();
    const std::string before = ToolTest::ReadAll(Fixture(c.audio));
    Multiplex(c.audio, c.audioFilter, c.video, c.videoFilter, "out.mpg", c.saveFilter, c.done);
    for (const char* temp : {"__audmux.tmp", "__vidmux.tmp"})
      EXPECT_FALSE(fs::exists(Out(temp))) << temp;
    EXPECT_EQ(ToolTest::ReadAll(Fixture(c.audio)), before);
    const std::string check = stream_test::Capture("python3 '" + Fixture("mux_check.py") + "' '" +
                                                   Out("out.mpg") + "'" + c.checkFlag + " 2>&1");
    EXPECT_EQ(check.rfind("ok:", 0), 0u) << check;
    if (c.videoCut) {
      const std::string out = Out("out.mpg");
      EXPECT_EQ(stream_test::Capture("ffmpeg -nostdin -v error -i '" + out +
                                     "' -map 0:v:0 -f rawvideo -y /dev/null 2>&1"),
                "");
      // Pictures shown before the audio ends, within one picture.
      const auto probe = [](const std::string& file, const char* what) {
        const std::string v =
            stream_test::Capture("ffprobe -v error -select_streams " + std::string(what) + " '" +
                                 file + "' -of csv=p=0");
        double num = 0, den = 1;
        std::sscanf(v.c_str(), "%lf/%lf", &num, &den);  // also a plain number
        return num / den;
      };
      // Layer II: 1152 samples a frame.
      const double audioSeconds =
          probe(Fixture(c.audio), "a:0 -count_frames -show_entries stream=nb_read_frames") * 1152 /
          probe(Fixture(c.audio), "a:0 -show_entries stream=sample_rate");
      const double rate = probe(Fixture(c.video), "v:0 -show_entries stream=r_frame_rate");
      const double pictures = probe(out, "v:0 -count_frames -show_entries stream=nb_read_frames");
      EXPECT_GE(pictures, 1);
      EXPECT_NEAR(pictures, audioSeconds * rate, 1.0);
    } else {
      const auto audio = stream_test::FfmpegExtract(Out("out.mpg"), "0:a:0", "mp2", Out("a.mp2"));
      const auto source = stream_test::ReadAll(Fixture(c.audio));
      ASSERT_FALSE(audio.empty());
      EXPECT_LT(audio.size(), source.size());
      EXPECT_TRUE(std::equal(audio.begin(), audio.end(), source.begin()));
      // 48 kHz, 128 kbit/s: 384-byte frames, and about 600 ms of them.
      EXPECT_EQ(audio.size() % 384, 0u);
      EXPECT_NEAR(audio.size() / 384 * 24.0, 600.0, 48.0);
    }
    fs::remove(Out("out.mpg"));
  }
}

// Cancel pressed during the multiplex: Quit does not close, the finished
// run's output is deleted and 164 is shown.
TEST_F(Brastow, CancelDuringTheMultiplexDeletesTheOutput) {
  bool pressed = false;
  host.OnMessage([&](HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (msg != WM_QOLT || pressed || dialog == nullptr || wParam < 30) return;
    EXPECT_EQ(Text(dialog, IDCANCEL), "Cancel");
    for (UINT id : {(UINT)IDOK, (UINT)IDC_ABOUT, (UINT)IDC_OPEN_AUDIO, (UINT)IDC_OPEN_VIDEO})
      EXPECT_FALSE(Enabled(dialog, id)) << id;
    EXPECT_FALSE(dialog->IsIdle());
    EXPECT_EQ(Title(dialog).rfind("Tesba Multiplexer (", 0), 0u) << Title(dialog);
    SavePng(dialog, std::string(TESBA_BIN_DIR) + "/brastow_busy.png");
    pressed = true;
    Click(dialog, IDCANCEL);
    EXPECT_FALSE(dialog->IsModalEnded());
  });
  Multiplex("mux/mp2_44k_224k.mp2", kAudioAud1, "mux/vcd_1150k.m1v", kVideoVid1, "cancel.m1s", 1,
            IDS_MUX_CANCELED);
  EXPECT_TRUE(pressed);
  EXPECT_FALSE(fs::exists(Out("cancel.m1s")));
  EXPECT_EQ(host.log.back().type, (UINT)MB_ICONINFORMATION);
}

// A write that fails (file size limit, signal ignored) and an output named
// as a source: the failure message, no temporary, the sources intact.
// A failed multiplex says why, with the error icon; the sources stay as they
// were and no temporary stream is left.
TEST_F(Brastow, FailuresSayWhy) {
  fs::copy_file(Fixture("tools/audio_696ms.mp2"), root / "in" / "a.mp2");
  fs::copy_file(Fixture("tools/video_600ms.m2v"), root / "in" / "v.m2v");
  const std::string audioBytes = ToolTest::ReadAll(root / "in" / "a.mp2");
  const std::string videoBytes = ToolTest::ReadAll(root / "in" / "v.m2v");
  fs::create_directory_symlink(root / "in", root / "link");
  fs::path longFolder = root / "out";
  while (longFolder.string().size() < 130) longFolder /= "a_long_folder_name";
  fs::create_directories(longFolder);
  const struct {
    const char* name;
    std::string output;
    uint64_t fileLimit;  // bytes a file may have (0: no limit)
    std::string reason;
  } cases[] = {
      {"full_disk", Out("full.m2p"), 8000,
       "the file cannot be written (is the disk full?) (error 260)."},
      {"over_a_source", (root / "in" / "a.mp2").string(), 0,
       "The output " + (root / "in" / "a.mp2").string() +
           "\nis one of the files to convert: it is not written over."},
      {"over_a_source_through_a_link", (root / "link" / "v.m2v").string(), 0,
       "The output " + (root / "link" / "v.m2v").string() +
           "\nis one of the files to convert: it is not written over."},
      {"path_too_long", (longFolder / "out.m2p").string(), 0,
       "The path " + (longFolder / "out.m2p").string() +
           "\nis longer than the 127 characters a stream's path may have."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.log.clear();
    host.ExpectOpen({c.output}, 1);
    host.ExpectMessage(IDS_FAILED_PROGRAM);
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    Run([&](CDialog* d) {
      host.ExpectOpenFirst({(root / "in" / "a.mp2").string()}, kAudioAud1);
      Click(d, IDC_OPEN_AUDIO);
      host.ExpectOpenFirst({(root / "in" / "v.m2v").string()}, kVideoVid2);
      Click(d, IDC_OPEN_VIDEO);
      rlimit small = saved;
      if (c.fileLimit != 0) small.rlim_cur = c.fileLimit;
      setrlimit(RLIMIT_FSIZE, &small);
      Click(d, IDOK);
      setrlimit(RLIMIT_FSIZE, &saved);
    });
    signal(SIGXFSZ, oldHandler);
    const auto& box = host.log.back();
    EXPECT_EQ(box.type, (UINT)MB_ICONSTOP);
    EXPECT_EQ(box.text,
              "The multiplexer has failed to create your MPEG-2 Program stream !\n\n" + c.reason);
    EXPECT_TRUE(
        SaveMessagePng(box, std::string(TESBA_BIN_DIR) + "/brastow_failed_" + c.name + ".png"));
    EXPECT_EQ(host.beeps.back(), (UINT)MB_ICONEXCLAMATION);
    EXPECT_EQ(ToolTest::ReadAll(root / "in" / "a.mp2"), audioBytes);
    EXPECT_EQ(ToolTest::ReadAll(root / "in" / "v.m2v"), videoBytes);
    EXPECT_EQ(FilesIn(root / "in"), (std::set<std::string>{"a.mp2", "v.m2v"}));
    for (const char* temp : {"__audmux.tmp", "__vidmux.tmp"})
      EXPECT_FALSE(fs::exists(Out(temp))) << temp;
  }
}

// A source whose path is too long for a stream is refused with a message
// that says so, for both roles; the previous source stays.
TEST_F(Brastow, SourcePathTooLongIsNamedAsSuch) {
  fs::path folder = root / "in";
  while (folder.string().size() < 130) folder /= "a_long_folder_name";
  fs::create_directories(folder);
  fs::copy_file(Fixture("tools/audio_696ms.mp2"), folder / "a.mp2");
  fs::copy_file(Fixture("tools/video_600ms.m2v"), folder / "v.m2v");
  const std::string text = " characters a stream's path may have.";
  host.ExpectMessageText(text);
  host.ExpectMessageText(text);
  Run([&](CDialog* d) {
    host.ExpectOpenFirst({(folder / "a.mp2").string()}, kAudioAud1);
    Click(d, IDC_OPEN_AUDIO);
    host.ExpectOpenFirst({(folder / "v.m2v").string()}, kVideoVid2);
    Click(d, IDC_OPEN_VIDEO);
    EXPECT_FALSE(dialog->Job().audioSource.IsOpen());
    EXPECT_EQ(Text(d, IDC_AUDIO_NAME), "");
  });
  ASSERT_EQ(host.log.size(), 4u);
  EXPECT_EQ(host.log[1].text, "The path " + (folder / "a.mp2").string() +
                                  "\nis longer than the 127 characters a stream's path may have.");
  EXPECT_EQ(host.log[1].type, (UINT)MB_ICONEXCLAMATION);
  EXPECT_TRUE(
      SaveMessagePng(host.log[3], std::string(TESBA_BIN_DIR) + "/brastow_path_too_long.png"));
}

// Paths with letters beyond ASCII are shown as the text they are: the
// names, the output path and the shortened names hold the right characters.
TEST_F(Brastow, NonAsciiFolderIsShownAsText) {
  const fs::path folder = root / "My Vid\xC3\xA9os \xC3\xA9t\xC3\xA9";
  fs::create_directories(folder);
  fs::copy_file(Fixture("tools/audio_696ms.mp2"), folder / "a.mp2");
  fs::copy_file(Fixture("tools/video_600ms.m2v"), folder / "v.m2v");
  const std::string output = (folder / "d\xC3\xA9j\xC3\xA0.m2p").string();
  host.ExpectOpen({output}, 1);
  host.ExpectMessage(IDS_DONE_PROGRAM);
  Run([&](CDialog* d) {
    host.ExpectOpenFirst({(folder / "a.mp2").string()}, kAudioAud1);
    Click(d, IDC_OPEN_AUDIO);
    host.ExpectOpenFirst({(folder / "v.m2v").string()}, kVideoVid2);
    Click(d, IDC_OPEN_VIDEO);
    // The last 15 characters of each path, whole letters.
    EXPECT_EQ(Text(d, IDC_AUDIO_NAME).substr(Text(d, IDC_AUDIO_NAME).find("...")),
              "...id\xC3\xA9os \xC3\xA9t\xC3\xA9/a.mp2");
    EXPECT_EQ(Text(d, IDC_VIDEO_NAME), ShortDisplayName((folder / "v.m2v").c_str()).str());
    Click(d, IDOK);
    EXPECT_EQ(Text(d, IDC_OUTPUT_PATH), output);
    EXPECT_TRUE(SavePng(d, std::string(TESBA_BIN_DIR) + "/brastow_non_ascii.png"));
  });
  EXPECT_TRUE(fs::exists(output));
}
TEST_F(Brastow, ProgressShowsPercentAndHandsOverACancel) {
  EXPECT_EQ(WM_QOLT, RegisterWindowMessageA("QOLT"));
  Run([&](CDialog* d) {
    DWORD flag = 0;
    d->SendMessage(WM_QOLT, 40, (LPARAM)&flag);
    EXPECT_EQ(Progress(d, IDC_MUX_PROGRESS), 40);
    EXPECT_EQ(Title(d), "Tesba Multiplexer (40%)");
    // Idle counts as a cancel request: a multiplexer reporting now stops.
    EXPECT_EQ(flag, 1u);
    Minimize(d, true);
    d->SendMessage(WM_QOLT, 55, 0);
    EXPECT_EQ(Title(d), "Brastow (55%)");
    EXPECT_EQ(Progress(d, IDC_MUX_PROGRESS), 40);
    d->UpdateWindow();
    Minimize(d, false);
    // The same percent again changes nothing but still hands the request over.
    flag = 0;
    d->SendMessage(WM_QOLT, 55, (LPARAM)&flag);
    EXPECT_EQ(Title(d), "Brastow (55%)");
    EXPECT_EQ(flag, 1u);
    EXPECT_EQ(d->SendMessage(WM_QUERYDRAGICON), (LRESULT)d->GetIcon(TRUE));
  });
}

TEST_F(Brastow, AboutBoxAndHelpAtBothResolutions) {
  for (int dpi : {96, 120}) {
    host.screen.dpiX = host.screen.dpiY = dpi;
    host.OnDialog(IDD_MULTIPLEXER_ABOUT, [&](CDialog* a) {
      EXPECT_EQ(Text(a, IDC_ABOUT_VERSION), "Version 2.0 - Jun 24 1999");
      EXPECT_EQ(Text(a, IDC_ABOUT_TITLE), "Tesba Multiplexer v2.0");
      RECT r = ControlRect(a, IDC_ABOUT_ICON);
      EXPECT_EQ(r.right - r.left, 2 * 32 + 8);
      a->UpdateWindow();
      EXPECT_TRUE(SavePng(
          a, std::string(TESBA_BIN_DIR) + "/brastow_about_" + std::to_string(dpi) + ".png"));
      Click(a, IDOK);
    });
    Run([&](CDialog* d) {
      Click(d, IDC_ABOUT);
      SysCommand(d, IDM_ABOUTBOX);
    });
  }
  // F1: the same template as a plain dialog, without the date line.
  host.OnDialog(IDD_MULTIPLEXER_ABOUT, [&](CDialog* a) {
    EXPECT_EQ(Text(a, IDC_ABOUT_VERSION), "Version 2.0");
    Click(a, IDOK);
  });
  Run([&](CDialog*) { static_cast<CMultiplexerApp*>(AfxGetApp())->WinHelp(); });
}

// The F1 key on the main dialog reaches the application's help request.
TEST_F(Brastow, F1ShowsTheAboutTemplate) {
  host.OnDialog(IDD_MULTIPLEXER_ABOUT, [&](CDialog* a) {
    EXPECT_EQ(Text(a, IDC_ABOUT_VERSION), "Version 2.0");
    Click(a, IDOK);
  });
  Run([&](CDialog* d) { PressHelpKey(d); });
  EXPECT_TRUE(host.helpRequests.empty());
}

}  // namespace
