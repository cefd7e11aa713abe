// The shell command line: arguments to a CCommandLineInfo, and the command
// run by a small MDI program (File New, a file opened, refusals).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/app.h"
#include "platform/framework/command_line.h"
#include "platform/framework/mdi.h"
#include "platform/framework/ui_test_driver.h"

namespace {

enum : UINT { IDR_MAINFRAME = 128, IDR_NOTE = 200, IDR_SKETCH = 201 };

const StringRes kStrings[] = {
    {IDR_MAINFRAME, "Shell Test"},
    {IDR_NOTE, "\nNote\nNote\nNotes (*.note)\n.note\nShellTest.Note\nNote"},
    {IDR_SKETCH, "\nSketch\nSketch\nSketches (*.sk)\n.sk\nShellTest.Sketch\nSketch"},
};
const ResourceTable kResources = {kStrings, AfxCount(kStrings), nullptr, 0, nullptr, 0, nullptr, 0};

class CNoteDoc : public CDocument {
  DECLARE_DYNCREATE(CNoteDoc)
 public:
  void Serialize(CArchive&) override {}
};
IMPLEMENT_DYNCREATE(CNoteDoc, CDocument)

class CNoteView : public CView {
  DECLARE_DYNCREATE(CNoteView)
 public:
  void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CNoteView, CView)

class CShellApp : public CWinApp {
 public:
  CShellApp() : CWinApp("ShellTest") {}
  ~CShellApp() override {
    CloseAllDocuments(TRUE);
    if (m_pMainWnd != nullptr) m_pMainWnd->DestroyWindow();
    for (CDocTemplate* t : DocTemplates()) delete t;
  }
  BOOL InitInstance() override {
    for (UINT id : {IDR_NOTE, IDR_SKETCH})
      AddDocTemplate(new CMultiDocTemplate(id, RUNTIME_CLASS(CNoteDoc), RUNTIME_CLASS(CMDIChildWnd),
                                           RUNTIME_CLASS(CNoteView)));
    auto* frame = new CMDIFrameWnd;
    m_pMainWnd = frame;
    return frame->LoadFrame(IDR_MAINFRAME);
  }
};

CCommandLineInfo Parse(const std::vector<std::string>& args) {
  AfxSetCommandLine(args);
  CShellApp app;
  CCommandLineInfo info;
  app.ParseCommandLine(info);
  return info;
}

TEST(CommandLine, ArgumentsBecomeTheShellCommand) {
  struct Case {
    std::vector<std::string> args;
    int command;
    const char* file;
    bool embedded, automated, splash;
  } cases[] = {
      {{}, CCommandLineInfo::FileNew, "", false, false, true},
      {{"film.p2p"}, CCommandLineInfo::FileOpen, "film.p2p", false, false, true},
      {{"/home/me/film.p2p"}, CCommandLineInfo::FileOpen, "/home/me/film.p2p", false, false, true},
      {{"-Embedding"}, CCommandLineInfo::FileNew, "", true, false, false},
      {{"-EMBEDDING", "a.p1s"}, CCommandLineInfo::FileOpen, "a.p1s", true, false, false},
      {{"-automation"}, CCommandLineInfo::FileNew, "", false, true, false},
      {{"-p", "a.p1v"}, CCommandLineInfo::FilePrint, "a.p1v", false, false, true},
      {{"-P", "a.p1v"}, CCommandLineInfo::FileOpen, "a.p1v", false, false, true},  // "p" is exact
      {{"-pt", "a", "printer", "driver", "port"},
       CCommandLineInfo::FilePrintTo,
       "a",
       false,
       false,
       true},
      {{"-dde"}, CCommandLineInfo::FileDDE, "", false, false, true},
      {{"-Unregserver"}, CCommandLineInfo::AppUnregister, "", false, false, true},
      {{"first", "second"}, CCommandLineInfo::FileOpen, "first", false, false, true},
      {{"-"}, CCommandLineInfo::FileOpen, "-", false, false, true},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    SCOPED_TRACE(shown);
    CCommandLineInfo info = Parse(c.args);
    EXPECT_EQ(info.m_nShellCommand, c.command);
    EXPECT_EQ(info.m_strFileName, c.file);
    EXPECT_EQ((bool)info.m_bRunEmbedded, c.embedded);
    EXPECT_EQ((bool)info.m_bRunAutomated, c.automated);
    EXPECT_EQ((bool)info.m_bShowSplash, c.splash);
  }
  CCommandLineInfo printTo = Parse({"-pt", "a", "printer", "driver", "port"});
  EXPECT_EQ(printTo.m_strPrinterName, "printer");
  EXPECT_EQ(printTo.m_strDriverName, "driver");
  EXPECT_EQ(printTo.m_strPortName, "port");
}

class ShellCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = ::testing::TempDir() + "command_line_XXXXXX";
    ASSERT_NE(mkdtemp(m_dir.data()), nullptr);
    setenv("TESBA_WINDIR", m_dir.c_str(), 1);
    AfxSetResourceTable(&kResources);
    AfxInitToolkit();
    m_app = std::make_unique<CShellApp>();
    ASSERT_TRUE(m_app->InitInstance());
  }
  void TearDown() override {
    m_app.reset();
    AfxSetCommandLine({});
  }
  CCommandLineInfo Info(const std::vector<std::string>& args) {
    AfxSetCommandLine(args);
    CCommandLineInfo info;
    m_app->ParseCommandLine(info);
    return info;
  }
  std::vector<CWnd*> Children() { return UiDriver::MdiChildren(m_app->m_pMainWnd); }
  std::string m_dir;
  std::unique_ptr<CShellApp> m_app;
};

TEST_F(ShellCommand, FileNewOffersTheTypes) {
  ScriptedHost host;
  host.ExpectFileNew(1);
  CCommandLineInfo info = Info({});
  EXPECT_TRUE(m_app->ProcessShellCommand(info));
  EXPECT_EQ(host.lastTypeNames, (std::vector<std::string>{"Note", "Sketch"}));
  ASSERT_EQ(Children().size(), 1u);
  CString title;
  Children()[0]->GetWindowText(title);
  EXPECT_EQ(title, "Sketch1");
  // Cancelling the type choice still leaves the program running.
  host.ExpectFileNew(-1);
  CCommandLineInfo again = Info({});
  EXPECT_TRUE(m_app->ProcessShellCommand(again));
  EXPECT_EQ(Children().size(), 1u);
}

TEST_F(ShellCommand, AFileNamedOpensByItsAbsolutePath) {
  ScriptedHost host;
  std::string path = m_dir + "/story.note";
  std::ofstream(path) << "x";
  ASSERT_EQ(chdir(m_dir.c_str()), 0);
  CCommandLineInfo info = Info({"story.note"});
  EXPECT_TRUE(m_app->ProcessShellCommand(info));
  CDocument* doc = static_cast<CFrameWnd*>(m_app->m_pMainWnd)->GetActiveDocument();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetPathName(), path);
}

TEST_F(ShellCommand, RefusedCommandsEndTheProgram) {
  ScriptedHost host;
  host.ExpectMessageText("missing.note", IDOK);  // the framework's open failure
  CCommandLineInfo missing = Info({m_dir + "/missing.note"});
  EXPECT_FALSE(m_app->ProcessShellCommand(missing));
  CCommandLineInfo print = Info({"-p", m_dir + "/missing.note"});
  EXPECT_FALSE(m_app->ProcessShellCommand(print));
  CCommandLineInfo unregister = Info({"-Unregister"});
  EXPECT_FALSE(m_app->ProcessShellCommand(unregister));
  CCommandLineInfo dde = Info({"-dde"});
  EXPECT_TRUE(m_app->ProcessShellCommand(dde));
  EXPECT_TRUE(Children().empty());
}

}  // namespace
