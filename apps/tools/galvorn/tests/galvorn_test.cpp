#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "apps/tools/common/tests/tool_test_support.h"
#include "apps/tools/galvorn/galvorn_app.h"
#include "apps/tools/galvorn/galvorn_dlg.h"
#include "apps/tools/galvorn/galvorn_resources.h"
#include "libs/streamdlls/nerrow/nerrow.h"
#include "platform/framework/ui_test_driver.h"
#include "tests/support/stream_test_support.h"

namespace fs = std::filesystem;
using namespace UiDriver;
using namespace ToolTest;

namespace {

class Galvorn : public ToolFixture {
 protected:
  Galvorn() : ToolFixture("galvorn", {"out", "ref"}) {}
  // Runs the program with `body` acting on its main dialog.
  void Run(std::function<void(CDialog*)> body) {
    RunProgram<CDemuxApp>(IDD_DEMUX_DIALOG, std::move(body));
  }
  void Insert(CDialog* d, std::vector<std::string> paths) {
    host.ExpectOpenFirst(std::move(paths));
    Click(d, IDC_INSERT);
  }
  std::string Ini(const char* section, const char* key) {
    char buf[MAX_PATH] = {};
    GetPrivateProfileStringA(section, key, "<none>", buf, sizeof buf, "Galvorn.ini");
    return buf;
  }
};

TEST_F(Galvorn, MainDialogStartsIdleWithTheStoredMode) {
  WritePrivateProfileStringA("Options", "Mode", "3", "Galvorn.ini");
  Run([&](CDialog* d) {
    EXPECT_EQ(Title(d), "Tesba Demultiplexer v2.0");
    EXPECT_EQ(ComboSelection(d, IDC_MODE_LIST), 3);
    EXPECT_EQ(ComboItems(d, IDC_MODE_LIST).size(), 5u);
    EXPECT_TRUE(Checked(d, IDC_FORM_ES));
    EXPECT_FALSE(Checked(d, IDC_FORM_PES));
    for (UINT id : {(UINT)IDC_REMOVE, (UINT)IDC_NEW, (UINT)IDOK})
      EXPECT_FALSE(Enabled(d, id)) << id;
    EXPECT_FALSE(Visible(d, IDC_HELP_BUTTON));
    EXPECT_TRUE(Enabled(d, IDC_ABOUT_BUTTON));
    CString about;
    d->GetSystemMenu(FALSE)->GetMenuString(IDM_ABOUTBOX, about, MF_BYCOMMAND);
    EXPECT_EQ(about.str(), "&About the Tesba Demultiplexer...");
    EXPECT_NE(d->GetIcon(TRUE), 0u);
    Insert(d, {Fixture("mpeg1_system.mpg"), Fixture("vcd_mplex.mpg")});
    EXPECT_TRUE(Enabled(d, IDOK));
    EXPECT_TRUE(SavePng(d, std::string(TESBA_BIN_DIR) + "/galvorn_main_dialog.png"));

    // Remove deletes the selected items; New empties the list.
    Insert(d, {"/a/3.mpg", "/a/4.mpg"});
    SelectListItems(d, IDC_FILE_LIST, {0, 2});
    Click(d, IDC_REMOVE);
    EXPECT_EQ(ListItems(d, IDC_FILE_LIST),
              (std::vector<std::string>{Fixture("vcd_mplex.mpg"), "/a/4.mpg"}));
    SelectListItems(d, IDC_FILE_LIST, {0, 1});
    Click(d, IDC_REMOVE);
    EXPECT_FALSE(Enabled(d, IDOK));
    Insert(d, {"/a/5.mpg"});
    Click(d, IDC_NEW);
    EXPECT_TRUE(ListItems(d, IDC_FILE_LIST).empty());
    EXPECT_FALSE(Enabled(d, IDC_NEW));
  });
  EXPECT_EQ(Ini("Options", "Source"), "/a/");
  // The insert dialog: three filters with the default extensions first, all files preselected.
  const FileDialogRequest& r = host.log.at(0).request;
  EXPECT_EQ(r.title, "Add files to demultiplex");
  ASSERT_EQ(r.filters.size(), 3u);
  EXPECT_EQ(r.filters[0].name, "MPEG-1 System Files (*.m1s;*.ms1;*.mpg)");
  EXPECT_EQ(r.filters[1].patterns, "*.m2p;*.mp2;*.mpg");
  EXPECT_EQ(r.filterIndex, 3);
  EXPECT_TRUE(r.multiSelect);
  EXPECT_EQ(Ini("Default Extensions", "Sys1"), "M1S");
}

TEST_F(Galvorn, StoredModeOutsideTheListSelectsTheFirst) {
  WritePrivateProfileStringA("Options", "Mode", "9", "Galvorn.ini");
  Run([&](CDialog* d) { EXPECT_EQ(ComboSelection(d, IDC_MODE_LIST), 0); });
}

// Each mode and form gives exactly the files the library writes when called itself.
TEST_F(Galvorn, ModesAndFormsWriteTheLibrarysFiles) {
  struct Case {
    const char* fixture;
    int mode;
    bool pes;
    std::set<std::string> files;
  };
  const Case cases[] = {
      {"mpeg1_system.mpg", 0, false, {"mpeg1_system.V00", "mpeg1_system.A00"}},
      {"mpeg1_system.mpg", 2, false, {"mpeg1_system.A00"}},
      {"mpeg1_system.mpg", 3, true, {"mpeg1_system.V00"}},
      {"vcd_mplex.mpg", 1, false, {"vcd_mplex.V00", "vcd_mplex.A00"}},
      {"ps2_vob_ac3.vob", 0, false, {"ps2_vob_ac3.V00", "ps2_vob_ac3.AC0"}},
      {"ps2_vob_ac3.vob", 0, true, {"ps2_vob_ac3.V00", "ps2_vob_ac3.Pv1"}},
      {"ps2_vob_ac3.vob", 4, false, {"ps2_vob_ac3.AC0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + " mode " + std::to_string(c.mode) +
                 (c.pes ? " PES" : " ES"));
    fs::remove_all(root / "out");
    fs::remove_all(root / "ref");
    fs::create_directories(root / "out");
    fs::create_directories(root / "ref");
    host.ExpectFolder((root / "out").string());
    host.ExpectMessage(IDS_SUMMARY);
    Run([&](CDialog* d) {
      Insert(d, {Fixture(c.fixture)});
      SelectCombo(d, IDC_MODE_LIST, c.mode);
      if (c.pes) Click(d, IDC_FORM_PES);
      Click(d, IDOK);
      EXPECT_EQ(ListItems(d, IDC_FILE_LIST).size(), 1u);  // a good batch keeps its files
    });
    EXPECT_EQ(host.log.back().caption, "Demultiplexing done.");
    EXPECT_EQ(host.log.back().text.rfind("Demultiplexed files : 1\nDelay : ", 0), 0u);
    EXPECT_EQ(FilesIn(root / "out"), c.files);

    std::string in = Fixture(c.fixture);
    std::string base = (root / "ref" / fs::path(c.fixture).stem()).string();
    int selection = DemuxSelectionOfMode(c.mode);
    ASSERT_EQ(c.pes ? MPEG2PSDemuxToPESFiles(in.c_str(), base.c_str(), selection, 0, 0)
                    : MPEG2PSDemuxToESFiles(in.c_str(), base.c_str(), selection, 0, 0),
              1);
    for (const std::string& f : c.files)
      EXPECT_EQ(ReadAll(root / "out" / f), ReadAll(root / "ref" / f)) << f;
    EXPECT_EQ(Ini("Options", "Mode"), std::to_string(c.mode));
    EXPECT_EQ(Ini("Options", "Destination"), (root / "out").string());
  }
}

// Two listed files whose names differ only before their extension keep
// apart: each output is named from the whole destination base.
TEST_F(Galvorn, DottedNamesKeepTheirWholeBase) {
  fs::create_directories(root / "in");
  const fs::path one = root / "in" / "take.1.mpg", two = root / "in" / "take.2.mpg";
  fs::copy_file(Fixture("mpeg1_system.mpg"), one);
  fs::copy_file(Fixture("mpeg1_system.mpg"), two);
  host.ExpectFolder((root / "out").string());
  host.ExpectMessage(IDS_SUMMARY);
  Run([&](CDialog* d) {
    Insert(d, {one.string(), two.string()});
    SelectCombo(d, IDC_MODE_LIST, 3);
    Click(d, IDOK);
  });
  EXPECT_EQ(host.log.back().caption, "Demultiplexing done.");
  EXPECT_EQ(FilesIn(root / "out"), (std::set<std::string>{"take.1.V00", "take.2.V00"}));
}

// No private stream in the file: the library fails, the batch ends there and
// the processed file leaves the list.
// A failed call ends the batch with "Process failed.", the error icon, the
// reason (the file and the library's error text), a count of the files that
// were demultiplexed, and no output of the failed file.
TEST_F(Galvorn, AFailedCallSaysWhyAndRemovesTheProcessedFiles) {
  const std::string first = Fixture("mpeg1_system.mpg");
  const std::string second = Fixture("vcd_mplex.mpg");
  host.ExpectFolder((root / "out").string());
  host.ExpectMessage(IDS_SUMMARY);
  Run([&](CDialog* d) {
    Insert(d, {first, second});
    SelectCombo(d, IDC_MODE_LIST, 4);
    Click(d, IDOK);
    EXPECT_EQ(ListItems(d, IDC_FILE_LIST), std::vector<std::string>{second});
  });
  const auto& box = host.log.back();
  EXPECT_EQ(box.caption, "Process failed.");
  EXPECT_EQ(box.type, (UINT)MB_ICONSTOP);
  EXPECT_EQ(box.text.rfind("Demultiplexed files : 0\n", 0), 0u);
  EXPECT_NE(
      box.text.find("\n\n" + first + ":\nno stream selected, or no output made (error 1025)."),
      std::string::npos)
      << box.text;
  EXPECT_TRUE(SaveMessagePng(box, std::string(TESBA_BIN_DIR) + "/galvorn_failed.png"));
  EXPECT_TRUE(FilesIn(root / "out").empty());
}

// An output that is the file being demultiplexed (a program stream named
// like its video file), under its own name, through a linked folder or as a
// hard link, is refused before any question; the file stays as it was.
TEST_F(Galvorn, OutputThatIsTheInputIsRefused) {
  fs::create_directories(root / "in");
  const std::string src = (root / "in" / "clip.V00").string();
  fs::copy_file(Fixture("ps2_vob_mp2.vob"), src);
  ExpectOutputOverInputRefused(src, "clip.V00", "Demultiplexed files : 0\n", [&] {
    Run([&](CDialog* d) {
      Insert(d, {src});
      Click(d, IDOK);
    });
  });
}

// Existing files the call may write are replaced only after Yes to each;
// No skips the file and leaves every file as it was; files of streams the
// mode does not select are not asked about.
TEST_F(Galvorn, ExistingOutputsAskBeforeTheyAreReplaced) {
  struct Case {
    const char* name;
    int mode;
    std::vector<std::string> existing;  // suffixes, in the order asked
    std::vector<int> answers;           // per question
    int demultiplexed;
  };
  const Case cases[] = {
      {"yes to both", 0, {"V00", "A00"}, {IDYES, IDYES}, 1},
      {"no to the second", 0, {"V00", "A00"}, {IDYES, IDNO}, 0},
      {"no to the first", 0, {"V00", "A00"}, {IDNO}, 0},
      {"video not selected", 2, {"V00"}, {}, 1},
  };
  const std::string src = Fixture("ps2_vob_mp2.vob");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.log.clear();
    fs::remove_all(root / "out");
    fs::create_directories(root / "out");
    for (const std::string& suffix : c.existing)
      std::ofstream(root / "out" / ("ps2_vob_mp2." + suffix)) << "mine";
    host.ExpectFolder((root / "out").string());
    for (int answer : c.answers) host.ExpectMessage(IDS_OVERWRITE, answer);
    host.ExpectMessage(IDS_SUMMARY);
    Run([&](CDialog* d) {
      Insert(d, {src});
      SelectCombo(d, IDC_MODE_LIST, c.mode);
      Click(d, IDOK);
    });
    for (size_t i = 0; i < c.answers.size(); ++i) {
      const auto& q = host.log[2 + i];
      EXPECT_EQ(q.text, "The File " + (root / "out" / ("ps2_vob_mp2." + c.existing[i])).string() +
                            " already exists.\nDo you want to overwrite it?");
      EXPECT_EQ(q.type, (UINT)MB_YESNO);
    }
    EXPECT_EQ(host.log.back().caption, "Demultiplexing done.");
    EXPECT_EQ(
        host.log.back().text.rfind("Demultiplexed files : " + std::to_string(c.demultiplexed), 0),
        0u);
    const bool replaced = c.demultiplexed == 1;
    for (const std::string& suffix : c.existing) {
      const bool written = replaced && (c.mode == 0 || suffix[0] == 'A');
      EXPECT_EQ(ReadAll(root / "out" / ("ps2_vob_mp2." + suffix)) == "mine", !written) << suffix;
    }
  }
}

// Cancel in the middle of a file removes every file that file's call wrote,
// also one it was replacing; files it did not touch stay.
TEST_F(Galvorn, CancelMidFileLeavesNoOutput) {
  const std::string src = Fixture("tools/ps2_joined_end_codes.mpg");
  for (bool pes : {false, true}) {
    SCOPED_TRACE(pes ? "PES" : "ES");
    host.log.clear();
    fs::remove_all(root / "out");
    fs::create_directories(root / "out");
    std::ofstream(root / "out" / "ps2_joined_end_codes.A00") << "old";
    std::ofstream(root / "out" / "ps2_joined_end_codes.A05") << "other";
    host.ExpectFolder((root / "out").string());
    host.ExpectMessage(IDS_OVERWRITE, IDYES);
    host.ExpectMessage(IDS_OVERWRITE, IDYES);
    host.ExpectMessage(IDS_SUMMARY);
    CDialog* dialog = nullptr;
    bool pressed = false;
    host.OnMessage([&](HWND, UINT msg, WPARAM wParam, LPARAM) {
      if (msg != WM_VOSKRA || pressed || dialog == nullptr || wParam < 50) return;
      pressed = true;
      Click(dialog, IDCANCEL);
    });
    Run([&](CDialog* d) {
      dialog = d;
      Insert(d, {src});
      if (pes) Click(d, IDC_FORM_PES);
      Click(d, IDOK);
      dialog = nullptr;
    });
    EXPECT_TRUE(pressed);
    EXPECT_EQ(host.log.back().caption, "Process canceled.");
    EXPECT_EQ(FilesIn(root / "out"), std::set<std::string>{"ps2_joined_end_codes.A05"});
    EXPECT_EQ(ReadAll(root / "out" / "ps2_joined_end_codes.A05"), "other");
  }
}

// Program streams joined end to end: both forms carry every packet of both
// parts, all 60 pictures.
TEST_F(Galvorn, JoinedProgramStreamsDemultiplexWhole) {
  const std::string src = Fixture("tools/ps2_joined_end_codes.mpg");
  for (bool pes : {false, true}) {
    SCOPED_TRACE(pes ? "PES" : "ES");
    fs::remove_all(root / "out");
    fs::create_directories(root / "out");
    host.ExpectFolder((root / "out").string());
    host.ExpectMessage(IDS_SUMMARY);
    Run([&](CDialog* d) {
      Insert(d, {src});
      if (pes) Click(d, IDC_FORM_PES);
      Click(d, IDOK);
    });
    EXPECT_EQ(host.log.back().caption, "Demultiplexing done.");
    const auto packets = stream_test::WalkProgramStream(stream_test::ReadAll(src));
    const std::string video = (root / "out" / "ps2_joined_end_codes.V00").string();
    if (pes) {
      std::string whole;
      for (const auto& p : packets)
        if (p.id == 0xE0) whole.append(p.whole.begin(), p.whole.end());
      EXPECT_TRUE(ReadAll(video) == whole);
    } else {
      const auto es = stream_test::PsElementary(packets, 0xE0);
      EXPECT_TRUE(ReadAll(video) == std::string(es.begin(), es.end()));
      EXPECT_EQ(stream_test::Capture("ffprobe -v error -f mpegvideo -count_frames -show_entries "
                                     "stream=nb_read_frames -of default=nw=1:nk=1 '" +
                                     video + "'"),
                "60\n");
    }
  }
}

TEST_F(Galvorn, FailingTypeCheckNamesEachFileAndRemovesIt) {
  const std::string ts = Fixture("ts_mp2_ac3.ts"), m2v = Fixture("m2v_progressive.m2v");
  const std::string ac3 = Fixture("ac3_48k_stereo.ac3");
  host.ExpectMessage(IDS_TRANSPORT).ExpectMessage(IDS_MPEG2_VIDEO).ExpectMessage(IDS_AC3);
  host.ExpectMessage(IDS_TYPE_CHECK_FAILED);
  Run([&](CDialog* d) {
    Insert(d, {Fixture("mpeg1_system.mpg"), ts, m2v, ac3});
    Click(d, IDOK);  // no folder dialog is scripted: none may be shown
    EXPECT_EQ(ListItems(d, IDC_FILE_LIST), std::vector<std::string>{Fixture("mpeg1_system.mpg")});
    EXPECT_TRUE(ListSelection(d, IDC_FILE_LIST).empty());
    EXPECT_TRUE(Enabled(d, IDOK));
    EXPECT_EQ(Text(d, IDCANCEL), "&Exit");
  });
  ASSERT_GE(host.log.size(), 5u);
  EXPECT_EQ(host.log[1].text,
            ts + " is one MPEG-2 Transport stream.\nPlease use the MPEG-2 Transcoder to convert "
                 "it in one  MPEG-2 Program stream and then to demultiplex it.");
  EXPECT_EQ(host.log[1].caption, "Invalid files");
  EXPECT_EQ(host.log[1].type, MB_ICONEXCLAMATION);
  EXPECT_TRUE(FilesIn(root / "out").empty());
}

// Reports of the library reach the bars and the title through the registered message.
TEST_F(Galvorn, ProgressAddsUpOverTheListedFiles) {
  EXPECT_GE(WM_VOSKRA, 0xC000u);
  EXPECT_EQ(WM_VOSKRA, RegisterWindowMessageA("VOSKRA"));
  Run([&](CDialog* d) {
    Insert(d, {Fixture("mpeg1_system.mpg"), Fixture("vcd_mplex.mpg"), Fixture("vcd_ffmpeg.mpg"),
               Fixture("ps2_vob_mp2.vob")});
    d->SendMessage(WM_VOSKRA, 100, 0);  // first file done
    d->SendMessage(WM_VOSKRA, 0, 0);    // second file starts
    d->SendMessage(WM_VOSKRA, 50, 0);
    EXPECT_EQ(Progress(d, IDC_PROGRESS_FILE), 50);
    EXPECT_EQ(Progress(d, IDC_PROGRESS_TOTAL), 37);  // (100 + 50) / 4
    EXPECT_EQ(Title(d), "Tesba Demultiplexer (37%)");
    Minimize(d, true);
    d->SendMessage(WM_VOSKRA, 75, 0);
    EXPECT_EQ(Title(d), "Galvorn (43%)");  // (100 + 75) / 4; bars untouched
    EXPECT_EQ(Progress(d, IDC_PROGRESS_FILE), 50);
    d->UpdateWindow();  // the minimised paint draws the icon
    Minimize(d, false);
    EXPECT_EQ(d->SendMessage(WM_QUERYDRAGICON), (LRESULT)d->GetIcon(TRUE));
    DWORD abort = 0;
    d->SendMessage(WM_VOSKRA, 80, (LPARAM)&abort);
    EXPECT_EQ(abort, 1u);  // idle: the run flag is set, so a library would stop
  });
}

// A real batch of three files: each file's reports start at 0 and end at
// 100, and the batch bar only moves on until it shows 100.
TEST_F(Galvorn, ProgressOfARealBatchAddsUpFileByFile) {
  host.ExpectFolder((root / "out").string());
  host.ExpectMessage(IDS_SUMMARY);
  CDialog* dialog = nullptr;
  std::vector<int> percents, totals;
  host.OnMessage([&](HWND wnd, UINT msg, WPARAM wParam, LPARAM) {
    if (dialog == nullptr || wnd != dialog->GetSafeHwnd()) return;
    if (msg == WM_VOSKRA) percents.push_back((int)wParam);
    totals.push_back(Progress(dialog, IDC_PROGRESS_TOTAL));  // as the messages before left it
  });
  Run([&](CDialog* d) {
    Insert(d, {Fixture("mpeg1_system.mpg"), Fixture("ps2_vob_mp2.vob"), Fixture("vcd_mplex.mpg")});
    dialog = d;
    Click(d, IDOK);
    dialog = nullptr;
  });
  ASSERT_GE(percents.size(), 6u);
  EXPECT_EQ(std::count(percents.begin(), percents.end(), 0), 3);
  EXPECT_EQ(std::count(percents.begin(), percents.end(), 100), 3);
  // Start and the end of the batch set the bars to 0; in between they only grow.
  while (!totals.empty() && totals.back() == 0) totals.pop_back();
  ASSERT_FALSE(totals.empty());
  EXPECT_TRUE(std::is_sorted(totals.begin(), totals.end()));
  EXPECT_EQ(totals.back(), 100);
}

TEST_F(Galvorn, CancelDuringTheSecondOfThreeFiles) {
  host.ExpectFolder((root / "out").string());
  host.ExpectMessage(IDS_SUMMARY);
  bool pressed = false;
  CDialog* dialog = nullptr;
  host.OnMessage([&](HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (msg != WM_VOSKRA || pressed || dialog == nullptr) return;
    if (ListSelection(dialog, IDC_FILE_LIST) == std::vector<int>{0, 1} && wParam > 0) {
      EXPECT_EQ(Text(dialog, IDCANCEL), "Cancel");
      EXPECT_FALSE(Enabled(dialog, IDC_INSERT));
      EXPECT_FALSE(Enabled(dialog, IDC_FORM_PES));
      pressed = true;
      Click(dialog, IDCANCEL);
      EXPECT_FALSE(dialog->IsModalEnded());  // Exit once during a batch does not close
    }
  });
  Run([&](CDialog* d) {
    dialog = d;
    Insert(d, {Fixture("mpeg1_system.mpg"), Fixture("ps2_vob_mp2.vob"), Fixture("vcd_mplex.mpg")});
    Click(d, IDOK);
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(d->IsModalEnded());
    EXPECT_EQ(Text(d, IDCANCEL), "&Exit");
    EXPECT_EQ(Progress(d, IDC_PROGRESS_TOTAL), 0);
    Click(d, IDCANCEL);  // after the batch Exit closes
    EXPECT_TRUE(d->IsModalEnded());
  });
  EXPECT_EQ(host.log.back().caption, "Process canceled.");
  EXPECT_EQ(host.log.back().text.rfind("Demultiplexed files : 1\n", 0), 0u);
  auto files = FilesIn(root / "out");
  EXPECT_TRUE(files.count("mpeg1_system.V00"));
  EXPECT_FALSE(files.count("ps2_vob_mp2.V00"));  // the cancelled file left nothing
  EXPECT_FALSE(files.count("ps2_vob_mp2.A00"));
  EXPECT_FALSE(files.count("vcd_mplex.V00"));  // the third file never ran
}

// A second Exit during the batch closes the dialog once the batch has ended.
TEST_F(Galvorn, ExitTwiceDuringTheBatchClosesAfterIt) {
  host.ExpectFolder((root / "out").string());
  host.ExpectMessage(IDS_SUMMARY);
  CDialog* dialog = nullptr;
  int presses = 0;
  host.OnMessage([&](HWND, UINT msg, WPARAM wParam, LPARAM) {
    if (msg != WM_VOSKRA || dialog == nullptr || presses == 2 || wParam == 0) return;
    for (; presses < 2; ++presses) Click(dialog, IDCANCEL);
  });
  Run([&](CDialog* d) {
    dialog = d;
    Insert(d, {Fixture("mpeg1_system.mpg"), Fixture("vcd_mplex.mpg")});
    Click(d, IDOK);
    dialog = nullptr;
    EXPECT_TRUE(d->IsModalEnded());
  });
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(host.log.back().caption, "Process canceled.");
  EXPECT_EQ(host.log.back().text.rfind("Demultiplexed files : 0\n", 0), 0u);
}

TEST_F(Galvorn, NoRoomForTheSecondFileAsksForAnotherFolder) {
  const std::string second = Fixture("vcd_mplex.mpg");
  host.freeSpace = [&](const char* path, ULONGLONG* bytes) {
    // Room for the batch and the first file; the second file's check says no.
    *bytes = std::string(path).find("vcd_mplex") != std::string::npos ? 10 : (1ull << 40);
    return TRUE;
  };
  host.ExpectFolder((root / "out").string());
  host.ExpectMessage(IDS_DISC_FULL, IDYES);
  host.ExpectFolder("");  // Yes starts again: the folder chooser, cancelled
  Run([&](CDialog* d) {
    Insert(d, {Fixture("mpeg1_system.mpg"), second});
    Click(d, IDOK);
    EXPECT_EQ(ListItems(d, IDC_FILE_LIST).size(), 2u);
    EXPECT_EQ(Text(d, IDCANCEL), "&Exit");
    EXPECT_EQ(Title(d), "Tesba Demultiplexer v2.0");
  });
  for (const auto& s : host.Messages()) EXPECT_EQ(s.find("Demultiplexed files"), std::string::npos);
  EXPECT_EQ(FilesIn(root / "out"), (std::set<std::string>{"mpeg1_system.V00", "mpeg1_system.A00"}));
}

TEST_F(Galvorn, NoRoomForTheBatchConvertsNothing) {
  host.freeSpace = [](const char*, ULONGLONG* bytes) {
    *bytes = 1000;
    return TRUE;
  };
  host.ExpectFolder((root / "out").string());
  host.ExpectMessage(IDS_DISC_FULL, IDNO);
  Run([&](CDialog* d) {
    Insert(d, {Fixture("mpeg1_system.mpg")});
    Click(d, IDOK);
  });
  EXPECT_TRUE(FilesIn(root / "out").empty());
}

// Free space that cannot be read stops nothing: the library reports write failures.
TEST_F(Galvorn, UnknownFreeSpaceLetsTheBatchRun) {
  host.freeSpace = [](const char*, ULONGLONG* bytes) {
    *bytes = 0;
    return FALSE;
  };
  host.ExpectFolder((root / "out").string());
  host.ExpectMessage(IDS_SUMMARY);
  Run([&](CDialog* d) {
    Insert(d, {Fixture("mpeg1_system.mpg")});
    Click(d, IDOK);
  });
  EXPECT_EQ(host.log.back().caption, "Demultiplexing done.");
  EXPECT_EQ(FilesIn(root / "out"), (std::set<std::string>{"mpeg1_system.V00", "mpeg1_system.A00"}));
}

TEST_F(Galvorn, ExitDuringTheBatchThenFolderCancelLeavesTheDialogIdle) {
  host.ExpectFolder("");
  Run([&](CDialog* d) {
    Insert(d, {Fixture("mpeg1_system.mpg")});
    Click(d, IDOK);
    EXPECT_TRUE(Enabled(d, IDC_INSERT));
    EXPECT_TRUE(Enabled(d, IDC_FORM_ES));
    Click(d, IDCANCEL);
    EXPECT_TRUE(d->IsModalEnded());
  });
}

// Paths with letters beyond ASCII are shown as the text they are, in the
// file list and in the messages that name them.
TEST_F(Galvorn, NonAsciiFolderIsShownAsText) {
  ExpectNonAsciiFolderShownAsText("mpeg1_system.mpg", "cl\xC3\xA9.mpg", "cl\xC3\xA9.V00",
                                  [&](auto body) { Run(body); });
}

TEST_F(Galvorn, AboutBoxShowsTheEnlargedIconDateAndTitle) {
  host.screen.dpiX = 120;
  host.screen.dpiY = 96;  // only one direction at 120: the 96-dpi placeholder
  host.OnDialog(IDD_TOOL_ABOUT, [&](CDialog* a) {
    EXPECT_EQ(Text(a, IDC_ABOUT_VERSION), "Version 2.0 - Jun 11 1999");
    EXPECT_EQ(Text(a, IDC_ABOUT_TITLE), "Tesba Demultiplexer v2.0");
    RECT r = ControlRect(a, IDC_ABOUT_ICON);
    EXPECT_EQ(r.right - r.left, 2 * 32 + 8);
    EXPECT_EQ(r.bottom - r.top, 2 * 32 + 8);
    a->UpdateWindow();
    EXPECT_TRUE(SavePng(a, std::string(TESBA_BIN_DIR) + "/galvorn_about.png"));
    Click(a, IDOK);
  });
  Run([&](CDialog* d) { SysCommand(d, IDM_ABOUTBOX); });
}

}  // namespace
