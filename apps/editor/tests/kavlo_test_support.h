// Kavlo driven headless: a private settings folder per test, a scripted
// host, the program started as from a desktop, and helpers to open sources
// through the "Open a source" command.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apps/editor/kavlo_app.h"
#include "apps/editor/main_frame.h"
#include "apps/editor/stream_source_doc.h"
#include "platform/framework/command_line.h"
#include "platform/framework/ui_test_driver.h"
#include "tests/support/fixtures.h"

namespace KavloTest {

inline std::string BinFile(const std::string& name) {
  return std::string(TESBA_BIN_DIR) + "/" + name;
}

// The filter index of each editor kind in the source dialog.
enum Filter : int { kAud1 = 1, kVid1 = 2, kSys1 = 3, kVcd1 = 4, kVid2 = 5, kPrg2 = 6, kAc3 = 7 };

class KavloFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    root = fs::temp_directory_path() / ("tesba_kavlo_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "windir");
    setenv("TESBA_WINDIR", (root / "windir").c_str(), 1);
    AfxInitToolkit();
  }
  void TearDown() override {
    Stop();
    std::filesystem::remove_all(root);
  }

  // Starts the program with this command line; a new project is not chosen
  // at the start (File New cancelled) unless a file is named.
  bool Start(std::vector<std::string> args = {}, int dpi = 96) {
    host.screen.dpiX = host.screen.dpiY = dpi;
    AfxSetCommandLine(args);
    app = std::make_unique<CKavloApp>();
    // Without a file to open, the start offers a new project: none is chosen.
    bool named = false;
    for (const std::string& a : args) named = named || (!a.empty() && a[0] != '-');
    if (!named) host.ExpectFileNew(-1);
    bool started = app->InitInstance();
    UiDriver::PumpUntilIdle();
    return started;
  }
  void Stop() {
    if (!app) return;
    if (app->m_splash.Exists()) app->m_splash.DestroyWindow();
    app->Options().Set(kOptionClosing);
    app->CloseAllDocuments(TRUE);
    for (CMultiDocTemplate* t : app->SourceTemplates())
      if (t != nullptr) t->CloseAllDocuments(TRUE);
    if (app->m_pMainWnd != nullptr) app->m_pMainWnd->DestroyWindow();
    app->m_pMainWnd = nullptr;
    app->ExitInstance();
    app.reset();
    AfxSetCommandLine({});
  }
  CMainFrame* Frame() { return KavloMainFrame(); }

  // "Open a source" with this file and filter; the prompts it meets must be scripted first.
  void OpenSource(const std::string& path, int filter) {
    host.ExpectOpenFirst({path}, filter);
    UiDriver::MenuCommand(Frame(), ID_OPEN_SOURCE_COMMAND);
    UiDriver::PumpUntilIdle();
  }
  // The source documents open, of every kind.
  std::vector<CStreamSourceDoc*> Sources() {
    std::vector<CStreamSourceDoc*> out;
    for (CMultiDocTemplate* t : app->SourceTemplates())
      for (POSITION pos = t->GetFirstDocPosition(); pos != nullptr;)
        if (auto* d = dynamic_cast<CStreamSourceDoc*>(t->GetNextDoc(pos))) out.push_back(d);
    return out;
  }
  CStreamSourceDoc* ActiveSource() {
    return dynamic_cast<CStreamSourceDoc*>(Frame()->GetActiveDocument());
  }

  static constexpr UINT ID_OPEN_SOURCE_COMMAND = 32774;
  std::filesystem::path root;
  ScriptedHost host;
  std::unique_ptr<CKavloApp> app;
};

}  // namespace KavloTest
