#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/framework/app.h"
#include "platform/framework/dc.h"
#include "platform/framework/file_dialog.h"
#include "platform/framework/ui_test_driver.h"
#include "tests/support/fixtures.h"

namespace {

const char* const kSquare[] = {"4 4 2 1", "  c None", "x c #FF0000", "xxxx",
                               "x  x",    "x  x",     "xxxx"};
const char* const kModes[] = {"First", "Second", "Third", nullptr};

const DlgControl kMainControls[] = {
    {1, CtlKind::DefPushButton, "&Start", 150, 10, 50, 14},
    {2, CtlKind::PushButton, "&Exit", 150, 28, 50, 14},
    {10, CtlKind::PushButton, "&Ask", 150, 46, 50, 14},
    {11, CtlKind::PushButton, "&Child", 150, 64, 50, 14},
    {12, CtlKind::PushButton, "&Disabled", 150, 82, 50, 14, kCtlDisabled},
    {20, CtlKind::ListBox, nullptr, 7, 7, 130, 60, kCtlMultiSel},
    {21, CtlKind::DropDownList, nullptr, 7, 72, 130, 60, 0, kModes},
    {22, CtlKind::Progress, nullptr, 7, 90, 130, 8},
    {30, CtlKind::RadioButton, "&One", 7, 104, 60, 10, kCtlGroup},
    {31, CtlKind::RadioButton, "&Two", 70, 104, 60, 10},
    {40, CtlKind::OwnerDrawButton, "", 7, 118, 24, 24},
    {41, CtlKind::LText, "Te&xt && more", 40, 120, 90, 10},
};
const DlgControl kChildControls[] = {
    {1, CtlKind::DefPushButton, "OK", 40, 30, 50, 14},
    {2, CtlKind::PushButton, "Cancel", 100, 30, 50, 14},
};
const DlgTemplate kDialogs[] = {
    {100, "Main", 210, 150, kMainControls, AfxCount(kMainControls), TRUE},
    {101, "Child", 160, 50, kChildControls, AfxCount(kChildControls)},
};
const StringRes kStrings[] = {{500, "Question about %1 and %2?"}, {501, "Plain"}};
const PictureRes kIcons[] = {{7, kSquare}};
const ResourceTable kResources = {kStrings, AfxCount(kStrings), kDialogs, AfxCount(kDialogs),
                                  kIcons,   AfxCount(kIcons),   kIcons,   AfxCount(kIcons)};

const UINT kProgressMessage = RegisterWindowMessageA("FrameworkTestProgress");

class CDrawnButton : public CButton {
 public:
  int draws = 0;
  COLORREF seen = 0;
  void DrawItem(LPDRAWITEMSTRUCT item) override {
    ++draws;
    CDC* dc = CDC::FromHandle(item->hDC);
    ASSERT_NE(dc, nullptr);
    RECT r = item->rcItem;
    dc->FillSolidRect(&r, RGB(0, 0, 255));
    dc->DrawIcon(0, 0, AfxLoadIcon(7));
    seen = dc->GetPixel(0, 0);
  }
};

class CMainDlg : public CDialog {
 public:
  CMainDlg() : CDialog(100) {}
  std::vector<std::string> events;
  int answer = 0;
  CDrawnButton drawn;
  int paints = 0;

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    events.push_back("init");
    GetSystemMenu(FALSE)->AppendMenu(MF_SEPARATOR);
    GetSystemMenu(FALSE)->AppendMenu(MF_STRING, 16, "&About...");
    drawn.SubclassDlgItem(40, this);
    static_cast<CComboBox*>(GetDlgItem(21))->SetCurSel(1);
    CheckRadioButton(30, 31, 30);
    return TRUE;
  }
  void OnOK() override { events.push_back("start"); }
  void OnAsk() {
    CString text;
    AfxFormatString2(text, 500, "a", "b");
    answer = AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION, 500);
    events.push_back("ask");
  }
  void OnChild() {
    CDialog child(101, this);
    events.push_back("child " + std::to_string(child.DoModal()));
  }
  void OnTwo() { events.push_back(IsDlgButtonChecked(31) ? "two checked" : "two unchecked"); }
  void OnListDouble() { events.push_back("double"); }
  void OnModeChange() {
    events.push_back("mode " +
                     std::to_string(static_cast<CComboBox*>(GetDlgItem(21))->GetCurSel()));
  }
  void OnSysCommand(UINT id, LPARAM l) {
    if (id == 16)
      events.push_back("about");
    else
      CDialog::OnSysCommand(id, l);
  }
  void OnPaint() {
    ++paints;
    CPaintDC dc(this);
    RECT r{0, 0, 5, 5};
    dc.FillSolidRect(&r, RGB(0, 255, 0));
  }
  LRESULT OnProgress(WPARAM w, LPARAM l) {
    static_cast<CProgressCtrl*>(GetDlgItem(22))->SetPos((int)w);
    if (l != 0) *reinterpret_cast<LONG*>(l) = 1;
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMainDlg, CDialog)
ON_BN_CLICKED(10, OnAsk)
ON_BN_CLICKED(11, OnChild)
ON_BN_CLICKED(31, OnTwo)
ON_LBN_DBLCLK(20, OnListDouble)
ON_CBN_SELCHANGE(21, OnModeChange)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_REGISTERED_MESSAGE(kProgressMessage, OnProgress)
END_MESSAGE_MAP()

class FrameworkDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxSetResourceTable(&kResources);
    AfxInitToolkit();
  }
};

TEST_F(FrameworkDialog, ControlsRouteThroughTheQueueAndMessageMap) {
  ScriptedHost host;
  host.ExpectMessage(500, IDYES);
  CMainDlg dlg;
  host.OnDialog(101, [](CDialog* child) { UiDriver::Click(child, IDOK); });
  host.OnDialog(100, [&](CDialog* d) {
    using namespace UiDriver;
    EXPECT_EQ(Title(d), "Main");
    EXPECT_FALSE(Enabled(d, 12));
    EXPECT_EQ(Text(d, 41), "Text & more");
    EXPECT_EQ(ComboItems(d, 21), (std::vector<std::string>{"First", "Second", "Third"}));
    EXPECT_EQ(ComboSelection(d, 21), 1);
    EXPECT_TRUE(Checked(d, 30));
    Click(d, 1);
    Click(d, 10);
    Click(d, 11);
    Click(d, 31);
    EXPECT_FALSE(Checked(d, 30));
    SelectCombo(d, 21, 2);
    auto* list = static_cast<CListBox*>(d->GetDlgItem(20));
    list->AddString("a");
    list->AddString("b");
    list->AddString("c");
    SelectListItems(d, 20, {0, 2});
    int sel[3];
    ASSERT_EQ(list->GetSelItems(3, sel), 2);
    EXPECT_EQ(sel[1], 2);
    Notify(d, 20, LBN_DBLCLK);
    SysCommand(d, 16);

    // A library's progress report: the handler sets the abort flag.
    LONG abort = 0;
    d->SendMessage(kProgressMessage, 42, (LPARAM)&abort);
    EXPECT_EQ(Progress(d, 22), 42);
    EXPECT_EQ(abort, 1);

    d->UpdateWindow();
    EXPECT_GT(static_cast<CMainDlg*>(d)->paints, 0);
    EXPECT_GT(static_cast<CMainDlg*>(d)->drawn.draws, 0);
    EXPECT_EQ(static_cast<CMainDlg*>(d)->drawn.seen, RGB(255, 0, 0));
    std::string png = std::string(TESBA_BIN_DIR) + "/framework_test_dialog.png";
    EXPECT_TRUE(SavePng(d, png));
    EXPECT_TRUE(std::filesystem::exists(png));

    Click(d, IDCANCEL);  // the close path: ends the dialog
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.answer, IDYES);
  EXPECT_EQ(dlg.events, (std::vector<std::string>{"init", "start", "ask", "child 1", "two checked",
                                                  "mode 2", "double", "about"}));
  ASSERT_EQ(host.log.size(), 1u);
  EXPECT_EQ(host.log[0].text, "Question about a and b?");
  EXPECT_EQ(dlg.GetSafeHwnd(), 0u);
}

TEST_F(FrameworkDialog, CloseBoxEndsTheDialogThroughCancel) {
  ScriptedHost host;
  CMainDlg dlg;
  host.OnDialog(100, [&](CDialog* d) { UiDriver::SysCommand(d, SC_CLOSE); });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(FrameworkDialog, DebugOutputReachesTheHost) {
  ScriptedHost host;
  OutputDebugStringA("checkpoint\n");
  ASSERT_EQ(host.debugText.size(), 1u);
  EXPECT_EQ(host.debugText[0], "checkpoint\n");
}

TEST_F(FrameworkDialog, UnscriptedPromptsFail) {
  // An unexpected box answers "No" and is reported; checked here through the log.
  ::testing::TestPartResultArray failures;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    ScriptedHost host;
    EXPECT_EQ(AfxMessageBox(501, MB_YESNO), IDNO);
  }
  ASSERT_EQ(failures.size(), 1);
  EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("Plain"), std::string::npos);
}

TEST_F(FrameworkDialog, FileDialogGivesSeveralPathsAndChangesTheFolder) {
  namespace fs = std::filesystem;
  const ScratchFolder scratch("tesba_fw_files");
  const fs::path dir = scratch.path();
  char saved[MAX_PATH];
  GetCurrentDirectoryA(sizeof saved, saved);
  ScriptedHost host;
  host.ExpectOpen({(dir / "a.mpg").string(), (dir / "b.mpg").string()});
  CFileDialog dlg(TRUE, "MPG", nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST,
                  "Some (*.m)|*.m;*.n|All|*.*||");
  dlg.m_ofn.nFilterIndex = 2;
  dlg.m_ofn.lpstrInitialDir = "/tmp";
  ASSERT_EQ(dlg.DoModal(), IDOK);
  const FileDialogRequest& r = host.log.at(0).request;
  ASSERT_EQ(r.filters.size(), 2u);
  EXPECT_EQ(r.filters[0].patterns, "*.m;*.n");
  EXPECT_EQ(r.filterIndex, 2);
  EXPECT_TRUE(r.multiSelect);
  EXPECT_EQ(r.initialFolder, "/tmp");
  std::vector<std::string> got;
  for (POSITION pos = dlg.GetStartPosition(); pos != nullptr;)
    got.push_back(dlg.GetNextPathName(pos).str());
  EXPECT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1], (dir / "b.mpg").string());
  char now[MAX_PATH];
  GetCurrentDirectoryA(sizeof now, now);
  EXPECT_EQ(fs::path(now), dir);
  SetCurrentDirectoryA(saved);
}

TEST_F(FrameworkDialog, StringsFormatAndProfileSettingsGoToTheProgramFile) {
  namespace fs = std::filesystem;
  const ScratchFolder scratch("tesba_fw_windir");
  const fs::path dir = scratch.path();
  setenv("TESBA_WINDIR", dir.c_str(), 1);
  CWinApp app("Sample");
  EXPECT_EQ(app.GetProfileInt("Options", "Mode", 7), 7u);
  app.WriteProfileInt("Options", "Mode", 3);
  app.WriteProfileString("Options", "Source", "/x/y");
  EXPECT_EQ(app.GetProfileInt("options", "mode", 7), 3u);
  EXPECT_EQ(app.GetProfileString("Options", "Source").str(), "/x/y");
  EXPECT_TRUE(fs::exists(dir / "Sample.ini"));
  CString s;
  AfxFormatString1(s, 500, "x");
  EXPECT_EQ(s.str(), "Question about x and %2?");  // an insert not given stays
}

}  // namespace
