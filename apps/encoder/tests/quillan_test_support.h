// Quillan started headless for a test: a settings folder of its own, a
// scripted host that answers the start-up notice, and helpers that open
// sources as the user does.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "apps/encoder/main_frame.h"
#include "apps/encoder/param_view.h"
#include "apps/encoder/quillan_app.h"
#include "apps/encoder/quillan_doc.h"
#include "apps/encoder/quillan_resources.h"
#include "apps/encoder/quillan_view.h"
#include "platform/framework/ui_test_driver.h"

inline std::string AviFixture(const std::string& name) {
  return std::string(TESBA_FIXTURES) + "/avi/" + name;
}
inline std::string Fixture(const std::string& name) {
  return std::string(TESBA_FIXTURES) + "/" + name;
}

class QuillanProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = ::testing::TempDir() + "quillan_XXXXXX";
    ASSERT_NE(mkdtemp(m_dir.data()), nullptr);
    setenv("TESBA_WINDIR", m_dir.c_str(), 1);
    AfxInitToolkit();
    Start(96);
  }
  void TearDown() override { Stop(); }

  // The program at dpi, as far as its first message loop.
  void Start(int dpi, std::vector<UINT> messages = {}) {
    m_host = std::make_unique<ScriptedHost>();
    m_host->screen.dpiX = m_host->screen.dpiY = dpi;
    for (UINT id : messages) m_host->ExpectMessage(id);
    m_host->OnDialog(IDD_SPLASH, [this](CDialog* d) {
      ++m_splashes;
      d->EndDialog(IDOK);
    });
    m_app = std::make_unique<CQuillanApp>();
    ASSERT_TRUE(m_app->InitInstance());
    m_frame = static_cast<CMainFrame*>(m_app->m_pMainWnd);
    UiDriver::PumpUntilIdle();
  }
  void Stop() {
    if (!m_app) return;
    m_app->ExitInstance();
    m_app->CloseAllDocuments(TRUE);
    if (m_app->m_pMainWnd != nullptr) m_app->m_pMainWnd->DestroyWindow();
    m_app.reset();
    m_host.reset();
  }
  void Restart(int dpi = 96) {
    Stop();
    Start(dpi);
  }

  // File Open of path, with the messages it is to show (by string id).
  CQuillanDoc* Open(const std::string& path, const std::vector<UINT>& messages = {}) {
    m_host->ExpectOpen({path});
    for (UINT id : messages) m_host->ExpectMessage(id);
    UiDriver::MenuCommand(m_frame, ID_FILE_OPEN);
    EXPECT_EQ(m_host->Pending(), 0u) << path;
    return ActiveDoc();
  }
  CQuillanDoc* ActiveDoc() { return dynamic_cast<CQuillanDoc*>(m_frame->GetActiveDocument()); }
  CQuillanView* SourceView() {
    CQuillanDoc* doc = ActiveDoc();
    return doc != nullptr ? doc->GetSourceView() : nullptr;
  }
  std::string Png(const std::string& name) { return std::string(TESBA_BIN_DIR) + "/" + name; }

  std::string m_dir;
  std::unique_ptr<ScriptedHost> m_host;
  std::unique_ptr<CQuillanApp> m_app;
  CMainFrame* m_frame = nullptr;
  int m_splashes = 0;
};
