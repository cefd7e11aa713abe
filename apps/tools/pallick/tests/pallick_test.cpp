#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "apps/tools/common/tests/tool_test_support.h"
#include "apps/tools/pallick/pallick_app.h"
#include "apps/tools/pallick/pallick_dlg.h"
#include "apps/tools/pallick/pallick_resources.h"
#include "platform/framework/ui_test_driver.h"

namespace fs = std::filesystem;
using namespace UiDriver;
using namespace ToolTest;

namespace {

class Pallick : public ToolFixture {
 protected:
  Pallick() : ToolFixture("pallick", {"in", "out"}) {}
  std::string Input(const std::string& name, const char* fixture = "cdxa_avseq01.dat") {
    fs::path p = root / "in" / name;
    fs::copy_file(Fixture(fixture), p, fs::copy_options::overwrite_existing);
    return p.string();
  }
  void Run(std::function<void(CDialog*)> body) {
    RunProgram<CVcdConvertApp>(IDD_VCD_DIALOG, std::move(body));
  }
  // Inserts the files, picks the mode and runs a batch into out/.
  void Batch(std::vector<std::string> files, int mode) {
    host.ExpectOpenFirst(std::move(files));
    Run([&](CDialog* d) {
      Click(d, IDC_INSERT);
      SelectCombo(d, IDC_MODE_LIST, mode);
      Click(d, IDOK);
      EXPECT_TRUE(ListSelection(d, IDC_FILE_LIST).empty());
      lastItems = ListItems(d, IDC_FILE_LIST);
    });
  }
  std::vector<std::string> lastItems;
};

TEST_F(Pallick, FourModesWriteTheVideoCdStreamsUnderTheirExtensions) {
  struct Case {
    int mode;
    std::set<std::string> files;
  };
  const Case cases[] = {
      {0, {"AVSEQ01.m1c"}},
      {1, {"AVSEQ01.m1a"}},
      {2, {"AVSEQ01.m1v"}},
      {3, {"AVSEQ01.m1a", "AVSEQ01.m1v"}},
  };
  const std::string mpg = ReadAll(Fixture("cdxa_avseq01_cdxa2mpeg.mpg"));
  const std::string abs = ReadAll(Fixture("cdxa_avseq01_cdxa2mpeg.abs"));
  const std::string vbs = ReadAll(Fixture("cdxa_avseq01_cdxa2mpeg.vbs"));
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    fs::remove_all(root / "out");
    fs::create_directories(root / "out");
    host.ExpectFolder((root / "out").string());
    host.ExpectMessage(IDS_SUMMARY);
    Batch({Input("AVSEQ01.DAT")}, c.mode);
    EXPECT_EQ(host.log.back().caption, "Conversion passed.");
    EXPECT_EQ(host.log.back().text.rfind("Converted files : 1\nDelay : ", 0), 0u);
    EXPECT_EQ(FilesIn(root / "out"), c.files);
    // Byte for byte the independent tools' streams.
    if (c.files.count("AVSEQ01.m1c")) {
      EXPECT_TRUE(ReadAll(root / "out" / "AVSEQ01.m1c") == mpg);
    }
    if (c.files.count("AVSEQ01.m1a")) {
      EXPECT_TRUE(ReadAll(root / "out" / "AVSEQ01.m1a") == abs);
    }
    if (c.files.count("AVSEQ01.m1v")) {
      EXPECT_TRUE(ReadAll(root / "out" / "AVSEQ01.m1v") == vbs);
    }
  }
  char buf[16];
  GetPrivateProfileStringA("Options", "Mode", "", buf, sizeof buf, "PALLICK.INI");
  EXPECT_STREQ(buf, "3");
}

TEST_F(Pallick, AudioExtensionAbsKeepsTheLibrarysName) {
  WritePrivateProfileStringA("Default Extensions", "Aud1", "abs", "PALLICK.INI");
  host.ExpectFolder((root / "out").string());
  host.ExpectMessage(IDS_SUMMARY);
  Batch({Input("AVSEQ01.DAT")}, 1);
  EXPECT_EQ(FilesIn(root / "out"), std::set<std::string>{"AVSEQ01.abs"});
}

// A video output kept under the library's own name (Vid1 = vbs) survives an
// audio-only conversion of the same file.
TEST_F(Pallick, AudioOnlyLeavesTheVideoFileAlone) {
  WritePrivateProfileStringA("Default Extensions", "Vid1", "vbs", "PALLICK.INI");
  std::ofstream(root / "out" / "AVSEQ01.vbs") << "video";
  host.ExpectFolder((root / "out").string());
  host.ExpectMessage(IDS_SUMMARY);
  Batch({Input("AVSEQ01.DAT")}, 1);
  EXPECT_EQ(FilesIn(root / "out"), (std::set<std::string>{"AVSEQ01.m1a", "AVSEQ01.vbs"}));
  EXPECT_EQ(ReadAll(root / "out" / "AVSEQ01.vbs"), "video");
}

TEST_F(Pallick, OnlyDatNamesAreConverted) {
  std::vector<std::string> files = {Input("A.DAT"), Input("B.dat"), Input("C.Dat"), Input("D.mpg")};
  host.ExpectFolder((root / "out").string());
  host.ExpectMessage(IDS_SUMMARY);
  Batch(files, 0);
  // The batch converts the others; files that are not .DAT make it a
  // failure, and the summary names one of them.
  const auto& box = host.log.back();
  EXPECT_EQ(box.caption, "Process failed.");
  EXPECT_EQ(box.type, (UINT)MB_ICONSTOP);
  EXPECT_EQ(box.text.rfind("Converted files : 2\n", 0), 0u);
  EXPECT_NE(box.text.find("\n\n" + files[3] +
                          ":\nnot a Video CD file: its name does not end in .DAT or .dat."),
            std::string::npos)
      << box.text;
  EXPECT_TRUE(SaveMessagePng(box, std::string(TESBA_BIN_DIR) + "/pallick_failed_not_dat.png"));
  EXPECT_EQ(FilesIn(root / "out"), (std::set<std::string>{"A.m1c", "B.m1c"}));
  EXPECT_EQ(lastItems.size(), 4u);
  // The insert dialog: the filter held in the framework's form, the first one preselected.
  const FileDialogRequest& r = host.log.at(0).request;
  EXPECT_EQ(r.title, "Add VideoCD DAT files to convert");
  ASSERT_EQ(r.filters.size(), 2u);
  EXPECT_EQ(r.filters[0].name, "DAT Files (*.dat)");
  EXPECT_EQ(r.filters[0].patterns, "*.dat");
  EXPECT_EQ(r.filters[1].name, "All Files (*.*)");
  EXPECT_EQ(r.filterIndex, 1);
  EXPECT_EQ(r.defaultExt, "DAT");
  EXPECT_TRUE(r.multiSelect);
  char source[MAX_PATH] = {};
  GetPrivateProfileStringA("Options", "Source", "", source, sizeof source, "PALLICK.INI");
  EXPECT_EQ(std::string(source), (root / "in").string() + "/");
}

// With the audio extension set to dat, the audio output of a .dat file is
// the file itself when written beside it, through a linked folder or over a
// hard link: refused before any question, the file stays as it was.
TEST_F(Pallick, OutputThatIsTheInputIsRefused) {
  WritePrivateProfileStringA("Default Extensions", "Aud1", "dat", "PALLICK.INI");
  const std::string in = Input("AVSEQ01.dat");
  ExpectOutputOverInputRefused(in, "AVSEQ01.dat", "Converted files : 0\n", [&] { Batch({in}, 1); });
}

TEST_F(Pallick, ExistingOutputsAskBeforeTheyAreReplaced) {
  const std::string in = Input("AVSEQ01.DAT");
  // Mode 0: No keeps the old file and converts nothing.
  std::ofstream(root / "out" / "AVSEQ01.m1c") << "old";
  host.ExpectFolder((root / "out").string());
  host.ExpectMessage(IDS_OVERWRITE, IDNO);
  host.ExpectMessage(IDS_SUMMARY);
  Batch({in}, 0);
  EXPECT_EQ(ReadAll(root / "out" / "AVSEQ01.m1c"), "old");
  EXPECT_EQ(host.log.back().text.rfind("Converted files : 0\n", 0), 0u);

  // Mode 3 with only the audio file present: the audio file is asked about too.
  fs::remove(root / "out" / "AVSEQ01.m1c");
  std::ofstream(root / "out" / "AVSEQ01.m1a") << "old";
  std::ofstream(root / "out" / "AVSEQ01.abs") << "stale";
  host.ExpectFolder((root / "out").string());
  host.ExpectMessage(IDS_OVERWRITE, IDYES);
  host.ExpectMessage(IDS_SUMMARY);
  Batch({in}, 3);
  EXPECT_EQ(FilesIn(root / "out"), (std::set<std::string>{"AVSEQ01.m1a", "AVSEQ01.m1v"}));
  EXPECT_EQ(ReadAll(root / "out" / "AVSEQ01.m1a"), ReadAll(Fixture("cdxa_avseq01_cdxa2mpeg.abs")));
}

TEST_F(Pallick, AFailingFileEndsTheBatchAndKeepsTheList) {
  std::vector<std::string> files = {Input("BAD.DAT", "mpeg1_system.mpg"), Input("GOOD.DAT")};
  host.ExpectFolder((root / "out").string());
  host.ExpectMessage(IDS_SUMMARY);
  Batch(files, 3);
  // The Video CD library's reason is in the box; the failed file is not counted.
  const auto& box = host.log.back();
  EXPECT_EQ(box.caption, "Process failed.");
  EXPECT_EQ(box.type, (UINT)MB_ICONSTOP);
  EXPECT_EQ(box.text.rfind("Converted files : 0\n", 0), 0u);
  EXPECT_NE(box.text.find("\n\n" + files[0] + ":\nThe file is not in the expected format."),
            std::string::npos)
      << box.text;
  EXPECT_TRUE(SaveMessagePng(box, std::string(TESBA_BIN_DIR) + "/pallick_failed_library.png"));
  EXPECT_EQ(lastItems.size(), 2u);
  EXPECT_TRUE(FilesIn(root / "out").empty());
}

TEST_F(Pallick, CancelDuringTheSecondFileRemovesItsOutput) {
  EXPECT_GE(WM_PALLICK, 0xC000u);
  EXPECT_EQ(WM_PALLICK, RegisterWindowMessageA("Pallick"));
  std::vector<std::string> files = {Input("ONE.DAT"), Input("TWO.DAT"), Input("THREE.DAT")};
  host.ExpectFolder((root / "out").string());
  host.ExpectMessage(IDS_SUMMARY);
  CDialog* dialog = nullptr;
  bool pressed = false;
  host.OnMessage([&](HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The first file's item is selected when it is done; press during the second.
    if (msg != WM_PALLICK || pressed || dialog == nullptr || lParam == 0) return;
    if (ListSelection(dialog, IDC_FILE_LIST) == std::vector<int>{0} && wParam >= 20) {
      pressed = true;
      EXPECT_TRUE(fs::exists(root / "out" / "TWO.m1c"));
      Click(dialog, IDCANCEL);
    }
  });
  host.ExpectOpenFirst(files);
  Run([&](CDialog* d) {
    dialog = d;
    Click(d, IDC_INSERT);
    SelectCombo(d, IDC_MODE_LIST, 0);
    Click(d, IDOK);
    EXPECT_EQ(Title(d), "VideoCD DAT to MPEG-1");
    EXPECT_TRUE(SavePng(d, std::string(TESBA_BIN_DIR) + "/pallick_main_dialog.png"));
  });
  ASSERT_TRUE(pressed);
  EXPECT_EQ(host.log.back().caption, "Process canceled.");
  EXPECT_EQ(host.log.back().text.rfind("Converted files : 1\n", 0), 0u);
  EXPECT_EQ(FilesIn(root / "out"), std::set<std::string>{"ONE.m1c"});
}

// Paths with letters beyond ASCII are shown as the text they are, in the
// file list and in the summary that names one.
TEST_F(Pallick, NonAsciiFolderIsShownAsText) {
  const fs::path folder = root / "in" / "My Vid\xC3\xA9os \xC3\xA9t\xC3\xA9";
  fs::create_directories(folder);
  const std::string dat = (folder / "cl\xC3\xA9.DAT").string();
  const std::string other = (folder / "cl\xC3\xA9.mpg").string();
  fs::copy_file(Fixture("cdxa_avseq01.dat"), dat);
  fs::copy_file(Fixture("cdxa_avseq01.dat"), other);
  host.ExpectFolder((root / "out").string());
  host.ExpectMessage(IDS_SUMMARY);
  Batch({dat, other}, 0);
  EXPECT_EQ(lastItems, (std::vector<std::string>{dat, other}));
  EXPECT_NE(host.log.back().text.find("\n\n" + other + ":\n"), std::string::npos)
      << host.log.back().text;
  EXPECT_EQ(FilesIn(root / "out"), std::set<std::string>{"cl\xC3\xA9.m1c"});
}

TEST_F(Pallick, AboutBoxShowsTheVersionWithTheBuildDate) {
  host.OnDialog(IDD_TOOL_ABOUT, [&](CDialog* a) {
    EXPECT_EQ(Text(a, IDC_ABOUT_VERSION), "Version 1.0 - Feb  8 1999");
    EXPECT_TRUE(SavePng(a, std::string(TESBA_BIN_DIR) + "/pallick_about.png"));
    Click(a, IDOK);
  });
  Run([&](CDialog* d) {
    EXPECT_EQ(Title(d), "VideoCD DAT to MPEG-1");
    Click(d, IDC_ABOUT_BUTTON);
  });
}

}  // namespace
