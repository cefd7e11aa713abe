// The program around the sources: settings and their rules, the screen
// check, the Tools menu, window placement, one source window at a time,
// the command line, the edit mode and closing.
#include <cstring>
#include <filesystem>
#include <fstream>

#include "apps/common/app_utilities.h"
#include "apps/editor/child_frames.h"
#include "apps/editor/clipboard.h"
#include "apps/editor/kavlo_resources.h"
#include "apps/editor/kavlo_settings.h"
#include "apps/editor/sequence_list.h"
#include "apps/editor/small_dialogs.h"
#include "apps/editor/stream_project_doc.h"
#include "apps/editor/tests/kavlo_test_support.h"

namespace fs = std::filesystem;
using namespace KavloTest;

namespace {

class Shell : public KavloFixture {
 protected:
  void Option(const char* key, const char* value) {
    WritePrivateProfileStringA("Options", key, value, "Kavlo.ini");
  }
  std::string Read(const char* section, const char* key) {
    char buf[MAX_PATH] = {};
    GetPrivateProfileStringA(section, key, "<none>", buf, sizeof buf, "Kavlo.ini");
    return buf;
  }
  // A new project of the File New type index (0 Aud1 ... 6 Ac3).
  CStreamProjectDoc* NewProject(int type) {
    host.ExpectFileNew(type);
    UiDriver::MenuCommand(Frame(), ID_FILE_NEW);
    UiDriver::PumpUntilIdle();
    return dynamic_cast<CStreamProjectDoc*>(Frame()->GetActiveDocument());
  }
};

TEST_F(Shell, SettingsKeepToTheirRules) {
  struct Case {
    const char* editMode;
    const char* timeUnit;
    const char* srcList;
    int mode, unit;
    uint32_t srcBits;
  } cases[] = {
      {nullptr, nullptr, nullptr, 2, 1, 0},  // defaults
      {"0", "0", "1", 0, 0, kOptionSrcListLow},
      {"1", "2", "2", 1, 2, kOptionSrcListHigh},
      {"7", "3", "4", 2, 1, 0},
      {"258", "259", "3", 2, 1, kOptionSrcListLow | kOptionSrcListHigh},  // one byte: 2, 3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.editMode ? c.editMode : "-") + " " +
                 (c.timeUnit ? c.timeUnit : "-"));
    Option("EditMode", c.editMode);
    Option("TimeUnit", c.timeUnit);
    Option("SrcList", c.srcList);
    ASSERT_TRUE(Start());
    EXPECT_EQ(app->EditMode(), c.mode);
    EXPECT_EQ(app->TimeUnit(), c.unit);
    EXPECT_EQ(app->Options().Value() & (kOptionSrcListLow | kOptionSrcListHigh), c.srcBits);
    Stop();
    EXPECT_EQ(Read("Options", "EditMode"), std::to_string(c.mode));
    EXPECT_EQ(Read("Options", "TimeUnit"), std::to_string(c.unit));
  }
}

// A saved rectangle is kept when at least 10 x 10 pixels of it are on the screen.
TEST_F(Shell, SavedRectanglesMustShowTenPixels) {
  struct Case {
    RECT r;
    bool kept;
  } cases[] = {
      {{100, 100, 500, 400}, true},   {{-500, -500, -100, -100}, false},
      {{1275, 10, 1600, 300}, false},  // 5 pixels wide on a 1280-pixel screen
      {{1270, 10, 1600, 300}, true},  {{10, 1015, 300, 1400}, false},
      {{10, 1014, 300, 1400}, true},  {{0, 0, 9, 9}, false},
  };
  for (const Case& c : cases) {
    RECT got = KeepOnScreen(c.r, 1280, 1024);
    RECT zero{0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&got, c.kept ? &c.r : &zero, sizeof(RECT)), 0)
        << c.r.left << "," << c.r.top << "," << c.r.right << "," << c.r.bottom;
  }
  // Through the settings file: a 16-byte value is read, another length counts as missing.
  {
    CKavloApp first;
    first.m_sourceRect = RECT{30, 40, 428, 517};
    first.m_projectRect = RECT{-900, 0, -800, 100};
    first.SaveSettings();
  }
  WritePrivateProfileStringA("Options", "FrameRect", "0A000000140000001E0000002800000064",
                             "Kavlo.ini");  // (10, 20, 30, 40)
  CKavloApp second;
  second.LoadSettings();
  EXPECT_EQ(second.m_sourceRect.left, 30);
  EXPECT_EQ(second.m_sourceRect.bottom, 517);
  EXPECT_EQ(second.m_projectRect.right, 0);  // off the screen: discarded
  EXPECT_EQ(second.m_frameRect.right, 30);
  WritePrivateProfileStringA("Options", "FrameRect", "0A000000140000001E", "Kavlo.ini");
  second.LoadSettings();
  EXPECT_EQ(second.m_frameRect.right, 0);
}

TEST_F(Shell, ScreensOfNinetySixAndOneHundredTwentyDotsPerInch) {
  struct Case {
    int dpi;
    bool smallFonts;
    bool warned;
  } cases[] = {{96, true, false}, {120, false, false}, {144, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    if (c.warned) host.ExpectMessage(IDS_FONTS_WARNING);
    ASSERT_TRUE(Start({}, c.dpi));
    EXPECT_EQ(app->IsSmallFontsScreen(), c.smallFonts);
    EXPECT_EQ(host.Pending(), 0u);
    Stop();
  }
}

TEST_F(Shell, ToolsStartFromTheFolderTheirSettingsName) {
  const struct {
    UINT command;
    const char* settings;
    const char* program;
    UINT invalid, failed;
  } tools[] = {
      {ID_TOOL_MULTIPLEXER, "Brastow.ini", "Brastow", IDS_MULTIPLEXER_LOCATION,
       IDS_MULTIPLEXER_START},
      {ID_TOOL_DEMULTIPLEXER, "Galvorn.ini", "Galvorn", IDS_DEMULTIPLEXER_LOCATION,
       IDS_DEMULTIPLEXER_START},
      {ID_TOOL_TRANSCODER, "dorrik.ini", "Dorrik", IDS_TRANSCODER_LOCATION, IDS_TRANSCODER_START},
      {ID_TOOL_VIDEO_CD_CONVERTER, "Pallick.INI", "Pallick", IDS_CONVERTER_LOCATION,
       IDS_CONVERTER_START},
  };
  ASSERT_TRUE(Start());
  const fs::path folder = root / "tools";
  fs::create_directories(folder);
  bool starts = true;
  host.startProgram = [&](const char*, const char*) { return starts ? TRUE : FALSE; };
  for (const auto& t : tools) {
    SCOPED_TRACE(t.program);
    // No settings file: "Invalid".
    host.ExpectMessage(t.invalid);
    UiDriver::MenuCommand(Frame(), t.command);
    // A folder that does not exist.
    WritePrivateProfileStringA("Program", "Directory", (root / "missing").c_str(), t.settings);
    host.ExpectMessage(t.invalid);
    UiDriver::MenuCommand(Frame(), t.command);
    // The folder: made current, the tool started by name.
    WritePrivateProfileStringA("Program", "Directory", folder.c_str(), t.settings);
    host.started.clear();
    starts = true;
    UiDriver::MenuCommand(Frame(), t.command);
    ASSERT_EQ(host.started.size(), 1u);
    EXPECT_EQ(host.started[0].second, t.program);
    EXPECT_EQ(host.started[0].first, folder.string());
    EXPECT_EQ(fs::current_path(), folder);
    // A start that fails.
    starts = false;
    host.ExpectMessage(t.failed);
    UiDriver::MenuCommand(Frame(), t.command);
    EXPECT_EQ(host.Pending(), 0u);
    // Nothing wrote the key.
    char buf[MAX_PATH] = {};
    GetPrivateProfileStringA("Program", "Directory", "", buf, sizeof buf, t.settings);
    EXPECT_EQ(std::string(buf), folder.string());
  }
  fs::current_path(TESBA_FIXTURES);
}

TEST_F(Shell, ChildWindowsPlacement) {
  // In a 1024 x 768 client area.
  POINT source = CChildFrame::DefaultPlace(false, 1024, 768);
  EXPECT_EQ(source.x, 57);
  EXPECT_EQ(source.y, 261);
  POINT project = CChildFrame::DefaultPlace(true, 1024, 768);
  EXPECT_EQ(project.x, 569);
  EXPECT_EQ(project.y, 261);
  POINT tiny = CChildFrame::DefaultPlace(false, 300, 200);
  EXPECT_EQ(tiny.x, 0);
  EXPECT_EQ(tiny.y, 0);
  // The first source window: the default place, remembered with the frame's size.
  ASSERT_TRUE(Start());
  RECT client;
  CWnd::FromHandle(Frame()->m_hWndMDIClient)->GetClientRect(&client);
  OpenSource(Fixture("m2v_progressive.m2v"), kVid2);
  POINT at = CChildFrame::DefaultPlace(false, client.right, client.bottom);
  EXPECT_EQ(app->m_sourceRect.left, at.x);
  EXPECT_EQ(app->m_sourceRect.top, at.y);
  EXPECT_EQ(app->m_sourceRect.right - app->m_sourceRect.left, 398);
  EXPECT_EQ(app->m_sourceRect.bottom - app->m_sourceRect.top, 477);
  // A remembered place is used when both corners lie on the display (edges exclusive).
  Sources()[0]->OnCloseDocument();
  app->m_sourceRect = RECT{40, 30, 438, 507};
  OpenSource(Fixture("m2v_progressive.m2v"), kVid2);
  WINDOWPLACEMENT placement{};
  UiDriver::MdiChildren(Frame())[0]->GetWindowPlacement(&placement);
  EXPECT_EQ(placement.rcNormalPosition.left, 40);
  EXPECT_EQ(placement.rcNormalPosition.top, 30);
  Sources()[0]->OnCloseDocument();
  app->m_sourceRect = RECT{40, 30, 1280, 507};  // the right edge is off the display
  OpenSource(Fixture("m2v_progressive.m2v"), kVid2);
  EXPECT_EQ(app->m_sourceRect.left, at.x);
}

// Opening a second source minimises the first once the queue runs.
TEST_F(Shell, OneSourceWindowStaysOpen) {
  ASSERT_TRUE(Start());
  OpenSource(Fixture("m2v_progressive.m2v"), kVid2);
  OpenSource(Fixture("mpeg1_system.mpg"), kSys1);
  OpenSource(Fixture("mp2_twolame_48k_joint_crc.mp2"), kAud1);
  UiDriver::PumpUntilIdle();
  int open = 0;
  for (CWnd* child : UiDriver::MdiChildren(Frame())) open += child->IsIconic() ? 0 : 1;
  EXPECT_EQ(open, 1);
  EXPECT_FALSE(UiDriver::MdiChildren(Frame())[0]->IsIconic());
}

// A project named on the command line opens; without an Aud1, Vid2 or
// Prg2 source an "Empty Source" of the project's kind comes with it.
TEST_F(Shell, AProjectOnTheCommandLine) {
  // A project file as the program writes it.
  const fs::path project = root / "film.p1v";
  ASSERT_TRUE(Start());
  CStreamProjectDoc* made = NewProject(1);
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->GetKind(), kKindVid1);
  ASSERT_TRUE(made->OnSaveDocument(project.c_str()));
  Stop();
  ASSERT_TRUE(Start({project.string()}));
  CDocument* doc = nullptr;
  for (CDocTemplate* t : app->DocTemplates())
    if (POSITION pos = t->GetFirstDocPosition()) doc = t->GetNextDoc(pos);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetPathName(), project.string());
  EXPECT_EQ(static_cast<CStreamDoc*>(doc)->GetKind(), kKindVid1);
  ASSERT_EQ(Sources().size(), 1u);
  EXPECT_EQ(Sources()[0]->GetTitle(), "Empty Source");
  EXPECT_EQ(Sources()[0]->GetKind(), kKindVid1);
  EXPECT_TRUE(app->m_splash.Exists());
  // A missing project ends the program.
  Stop();
  host.ExpectMessageText("");
  EXPECT_FALSE(Start({(root / "missing.p1v").string()}));
}

TEST_F(Shell, TheSplashGoesAtTheFirstKeyOrClick) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(app->m_splash.Exists());
  Frame()->PostMessage(WM_LBUTTONDOWN, 0, 0);
  UiDriver::PumpUntilIdle();
  EXPECT_FALSE(app->m_splash.Exists());
  Stop();
  // Embedded, or started minimised: no splash.
  ASSERT_TRUE(Start({"-Embedding"}));
  EXPECT_FALSE(app->m_splash.Exists());
  Stop();
  host.startShow = SW_SHOWMINIMIZED;
  ASSERT_TRUE(Start());
  EXPECT_FALSE(app->m_splash.Exists());
  EXPECT_TRUE(Frame()->IsIconic());
}

TEST_F(Shell, MaximisedFromTheSettings) {
  Option("Maximized", "1");
  ASSERT_TRUE(Start());
  EXPECT_EQ(app->m_showCommand, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(Frame()->IsZoomed());
}

// The edit mode is stored when set: a coarser one empties the copy buffer
// once and marks every document; a finer one only clears the marks.
TEST_F(Shell, EditModeChanges) {
  Option("EditMode", "0");
  ASSERT_TRUE(Start());
  OpenSource(Fixture("m2v_progressive.m2v"), kVid2);
  CStreamSourceDoc* source = Sources()[0];
  SetClipboard(new CSequenceList, true);
  UiDriver::MenuCommand(Frame(), ID_EDIT_MODE_GOP);
  EXPECT_EQ(app->EditMode(), 2);
  EXPECT_EQ(GetClipboardCount(), 0);
  EXPECT_TRUE(source->m_state.IsSet(kDocMarksToSnap));
  SetClipboard(new CSequenceList, true);
  Frame()->SetEditMode(2);  // again: nothing
  EXPECT_EQ(GetClipboardCount(), 1);
  UiDriver::MenuCommand(Frame(), ID_EDIT_MODE_FRAME);
  EXPECT_EQ(app->EditMode(), 0);
  EXPECT_FALSE(source->m_state.IsSet(kDocMarksToSnap));
  EXPECT_EQ(GetClipboardCount(), 1);
  ClearClipboard();
  // A visible Video CD project forces GOP accurate when a menu opens.
  host.ExpectFileNew(3);
  host.ExpectMessage(IDS_VCD_PROJECT_GOP_ONLY);
  UiDriver::MenuCommand(Frame(), ID_FILE_NEW);
  auto items = UiDriver::PopupItems(Frame(), 0);
  EXPECT_EQ(app->EditMode(), 2);
  CMenu* modes = Frame()->GetActiveMenu()->GetSubMenu(0);
  for (int i = 0; modes != nullptr && i < modes->GetMenuItemCount(); ++i)
    if (CMenu* sub = modes->GetSubMenu(i))
      if (sub->GetMenuState(ID_EDIT_MODE_GOP, MF_BYCOMMAND) != (UINT)-1) {
        EXPECT_TRUE(sub->GetMenuState(ID_EDIT_MODE_GOP, MF_BYCOMMAND) & MF_CHECKED);
      }
  (void)items;
}

TEST_F(Shell, ClosingTheProgram) {
  ASSERT_TRUE(Start());
  // During a creation, or while a document plays: refused.
  app->Options().Set(kOptionCreating);
  host.ExpectMessage(IDS_EXIT_DURING_CREATION);
  Frame()->SendMessage(WM_CLOSE);
  app->Options().Clear(kOptionCreating);
  OpenSource(Fixture("m2v_progressive.m2v"), kVid2);
  Sources()[0]->m_state.Set(kDocPlaying);
  host.ExpectMessage(IDS_EXIT_DURING_DECODING);
  Frame()->SendMessage(WM_CLOSE);
  Sources()[0]->m_state.Clear(kDocPlaying);
  EXPECT_NE(KavloMainFrame(), nullptr);
  // Cancelled at the save question: the program goes on and is no longer closing.
  CStreamProjectDoc* project = NewProject(4);
  ASSERT_NE(project, nullptr);
  project->SetModifiedFlag(TRUE);
  host.ExpectMessageText("", IDCANCEL);
  Frame()->SendMessage(WM_CLOSE);
  EXPECT_NE(KavloMainFrame(), nullptr);
  EXPECT_FALSE(app->Options().IsSet(kOptionClosing));
  EXPECT_EQ(Sources().size(), 1u);
}

// A source a running creation needs cannot be closed or moved.
TEST_F(Shell, BusySourcesRefuseToClose) {
  ASSERT_TRUE(Start());
  OpenSource(Fixture("m2v_progressive.m2v"), kVid2);
  CStreamSourceDoc* source = Sources()[0];
  CWnd* frame = UiDriver::MdiChildren(Frame())[0];
  source->m_state.Set(kDocCreating);
  host.ExpectMessage(IDS_CLOSE_SOURCE_IN_CREATION);
  UiDriver::FrameButton(frame, SC_CLOSE);
  host.ExpectMessage(IDS_SOURCE_IN_CREATION);
  UiDriver::FrameButton(frame, SC_MINIMIZE);
  EXPECT_FALSE(frame->IsIconic());
  // The menu entry is greyed while the source is busy: nothing happens.
  UiDriver::MenuCommand(Frame(), ID_CLOSE_SOURCE);
  EXPECT_EQ(Sources().size(), 1u);
  source->m_state.Clear(kDocCreating);
  UiDriver::MenuCommand(Frame(), ID_CLOSE_SOURCE);
  EXPECT_TRUE(Sources().empty());
}

// The time-code dialogs keep every field within its range: OK is refused
// with the framework's range message until it is.
TEST_F(Shell, TimeCodeFieldsKeepToTheirRanges) {
  ASSERT_TRUE(Start());
  struct Case {
    UINT dialog, control;
    const char* value;
    bool accepted;
  } cases[] = {
      {IDD_TIME_CODE_HMSF, IDC_TC_SECONDS, "99", true},
      {IDD_TIME_CODE_HMSF, IDC_TC_SECONDS, "100", false},
      {IDD_TIME_CODE_HMSF, IDC_TC_FRAMES, "100", false},
      {IDD_TIME_CODE_HMSMS, IDC_TC_MILLISECONDS, "999", true},
      {IDD_TIME_CODE_HMSMS, IDC_TC_MILLISECONDS, "1000", false},
      {IDD_TIME_CODE_FRAME, IDC_TC_FRAME_NUMBER, "0", false},
      {IDD_TIME_CODE_FRAME, IDC_TC_FRAME_NUMBER, "4294967295", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dialog) + " " + c.value);
    CTimeCodeDlg dialog(c.dialog, Frame());
    host.OnDialog(c.dialog, [&](CDialog* d) {
      EXPECT_EQ(UiDriver::Visible(d, IDC_TC_FRAME_NUMBER), c.dialog == IDD_TIME_CODE_FRAME);
      EXPECT_EQ(UiDriver::Visible(d, IDC_TC_MILLISECONDS), c.dialog == IDD_TIME_CODE_HMSMS);
      UiDriver::TypeText(d, c.control, c.value);
      if (!c.accepted) host.ExpectMessageText("");
      UiDriver::Click(d, IDOK);
      if (!c.accepted) {
        EXPECT_FALSE(d->IsModalEnded());
        UiDriver::Click(d, IDCANCEL);
      }
    });
    EXPECT_EQ(dialog.DoModal(), c.accepted ? IDOK : IDCANCEL);
    EXPECT_EQ(host.Pending(), 0u);
  }
}

}  // namespace
