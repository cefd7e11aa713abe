#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "apps/tools/common/batch_tool_dlg.h"
#include "apps/tools/common/path_dialog.h"
#include "apps/tools/common/tool_about_dlg.h"
#include "apps/tools/common/tool_app.h"
#include "apps/tools/common/tool_resources.h"
#include "platform/framework/ui_test_driver.h"
#include "tests/support/fixtures.h"

namespace fs = std::filesystem;
using namespace UiDriver;

namespace {

const char* const kIcon[] = {"2 2 1 1", "x c #00FF00", "xx", "xx"};
const char* const kInk[] = {"2 2 1 1", "x c #FF0000", "xx", "xx"};
const char* const kMask[] = {"2 2 1 1", "x c #000000", "xx", "xx"};

const DlgControl kAbout[] = {
    {IDC_ABOUT_ICON, CtlKind::OwnerDrawButton, "", 5, 5, 20, 20},
    {IDC_ABOUT_TITLE, CtlKind::LText, "Title", 80, 5, 80, 10},
    {1014, CtlKind::LText, "", 80, 20, 80, 10},
    {IDC_LOGO_120DPI, CtlKind::Frame, nullptr, 5, 60, 40, 20, kCtlHidden},
    {IDC_LOGO_96DPI, CtlKind::Frame, nullptr, 60, 60, 40, 20, kCtlHidden},
    {IDOK, CtlKind::DefPushButton, "OK", 120, 60, 40, 14},
};
const DlgTemplate kDialogs[] = {{IDD_TOOL_ABOUT, "About", 170, 90, kAbout, AfxCount(kAbout)}};
const StringRes kStrings[] = {{IDS_PATH_TITLE, "Destination path choice"}, {2130, "Sample v2.0"}};
const PictureRes kIcons[] = {{7, kIcon}};
const PictureRes kBitmaps[] = {{8, kMask}, {9, kInk}};
const ResourceTable kResources = {kStrings, AfxCount(kStrings), kDialogs, AfxCount(kDialogs),
                                  kIcons,   AfxCount(kIcons),   kBitmaps, AfxCount(kBitmaps)};

const ToolAboutInfo kInfo = {IDD_TOOL_ABOUT, 7, IDC_ABOUT_ICON, 1014, "Jun 11 1999", 2130, 8, 9};

class ToolSkeleton : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxSetResourceTable(&kResources);
    AfxInitToolkit();
  }
};

TEST_F(ToolSkeleton, OutputBaseNameCutsAtTheLastDot) {
  struct Case {
    const char* path;
    const char* base;
  };
  const Case cases[] = {
      {"/in/movie.mpg", "/out/movie"},
      {"/in/movie.mpeg", "/out/movie"},  // a five-letter extension loses nothing of the name
      {"/in/a.b.vob", "/out/a.b"},
      {"/in/noext", "/out/noext"},
      {"/in.d/x", "/out/x"},  // a dot in a folder name does not count
      {"/in/.m", "/out/"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CBatchToolDlg::OutputBaseName("/out/", c.path).str(), c.base) << c.path;
}

TEST_F(ToolSkeleton, PathDialogGivesTheFolderAndMakesItCurrent) {
  const ScratchFolder scratch("tesba_pathdlg");
  const fs::path dir = scratch.path();
  char saved[MAX_PATH];
  GetCurrentDirectoryA(sizeof saved, saved);
  ScriptedHost host;
  host.ExpectFolder(dir.string() + "/").ExpectFolder("");
  CPathDialog dlg(nullptr, "/start/here");
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(host.log[0].text, "Destination path choice");
  EXPECT_EQ(host.log[0].initialFolder, "/start/here");
  EXPECT_EQ(dlg.GetFolder().str(), dir.string() + "/");
  EXPECT_EQ(dlg.GetPathName().str(), dir.string() + "/Temp.mpg");
  char now[MAX_PATH];
  GetCurrentDirectoryA(sizeof now, now);
  EXPECT_EQ(fs::path(now), dir);
  CPathDialog cancelled(nullptr, "");
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  SetCurrentDirectoryA(saved);
}

// The logo goes into the 120-dpi placeholder only when both directions are at 120.
TEST_F(ToolSkeleton, AboutBoxDrawsTheLogoByScreenResolution) {
  struct Case {
    int dpiX, dpiY;
    UINT drawn, empty;
  };
  const Case cases[] = {{120, 120, IDC_LOGO_120DPI, IDC_LOGO_96DPI},
                        {120, 96, IDC_LOGO_96DPI, IDC_LOGO_120DPI},
                        {96, 96, IDC_LOGO_96DPI, IDC_LOGO_120DPI}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dpiX) + "x" + std::to_string(c.dpiY));
    ScriptedHost host;
    host.screen.dpiX = c.dpiX;
    host.screen.dpiY = c.dpiY;
    host.OnDialog(IDD_TOOL_ABOUT, [&](CDialog* a) {
      EXPECT_EQ(Text(a, 1014), "Jun 11 1999");  // an empty version line shows the date alone
      EXPECT_EQ(Text(a, IDC_ABOUT_TITLE), "Sample v2.0");
      a->UpdateWindow();
      CClientDC dc(a);
      RECT in = ControlRect(a, c.drawn), out = ControlRect(a, c.empty);
      EXPECT_EQ(dc.GetPixel((in.left + in.right) / 2, (in.top + in.bottom) / 2), RGB(255, 0, 0));
      EXPECT_NE(dc.GetPixel((out.left + out.right) / 2, (out.top + out.bottom) / 2),
                RGB(255, 0, 0));
      // The icon button: enlarged icon inside a black frame with a grey shadow.
      CWnd* button = a->GetDlgItem(IDC_ABOUT_ICON);
      RECT b;
      button->GetClientRect(&b);
      EXPECT_EQ(b.right, 72);
      button->UpdateWindow();
      CClientDC bdc(button);
      EXPECT_EQ(bdc.GetPixel(4, 4), RGB(0, 255, 0));  // the 2x2 icon, doubled, at 2,2
      EXPECT_NE(bdc.GetPixel(36, 36), RGB(0, 255, 0));
      EXPECT_EQ(bdc.GetPixel(0, 10), RGB(0, 0, 0));
      EXPECT_EQ(bdc.GetPixel(70, 36), RGB(128, 128, 128));
      Click(a, IDOK);
    });
    CToolAboutDlg about(kInfo);
    EXPECT_EQ(about.DoModal(), IDOK);
  }
}

class CSampleApp : public CToolApp {
 public:
  CSampleApp() : CToolApp("Sample") {}
  std::vector<std::string> steps;

 protected:
  CDialog* CreateMainDialog() override {
    steps.push_back("dialog");
    return new CDialog(IDD_TOOL_ABOUT);
  }
  void StartLibraries() override { steps.push_back("start"); }
  void StopLibraries() override { steps.push_back("stop"); }
};

TEST_F(ToolSkeleton, ApplicationRunsItsDialogOnceAndEnds) {
  ScriptedHost host;
  CSampleApp app;
  host.OnDialog(IDD_TOOL_ABOUT, [&](CDialog* d) {
    EXPECT_EQ(app.m_pMainWnd, d);
    Click(d, IDOK);
  });
  EXPECT_FALSE(app.InitInstance());
  app.ExitInstance();
  EXPECT_EQ(app.steps, (std::vector<std::string>{"start", "dialog", "stop"}));
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  EXPECT_EQ(app.m_pszProfileName.str(), "Sample.ini");
}

}  // namespace
