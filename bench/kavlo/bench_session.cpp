/*
 * Runs the editor without a user by standing in for its desktop, and supplies the figures'
 * arithmetic. RunHeadless installs the host, starts the program, hands it to the caller's function
 * and then tears everything down in reverse. Meanwhile the program's dialogs and message boxes
 * land in BenchHost, which answers them at once and keeps the first message for Fail to print.
 */
#include "bench/kavlo/bench_session.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "apps/common/app_utilities.h"
#include "apps/editor/kavlo_app.h"
#include "platform/framework/command_line.h"

int FilterOfKind(const std::string& kind) {
  const char* kinds[] = {"aud1", "vid1", "sys1", "vcd1", "vid2", "prg2", "ac3"};
  // The result is the position in the list plus one, so vid1 gives 2; reordering the names changes
  // the filter chosen.
  for (int i = 0; i < 7; ++i)
    if (kind == kinds[i]) return i + 1;
  return 0;
}

BenchHost::BenchHost(std::string path, int filter, int fileNew)
    : m_path(std::move(path)), m_filter(filter), m_fileNew(fileNew) {}

int BenchHost::MessageBox(HWND, const char* text, const char*, UINT, UINT) {
  if (refusal.empty()) refusal = text != nullptr ? text : "";
  return IDNO;
}

BOOL BenchHost::FileDialog(HWND, const FileDialogRequest&, FileDialogResult& result) {
  // The file is offered once; later requests count as cancelled.
  if (m_chosen) return FALSE;
  m_chosen = true;
  result.paths = {m_path};
  result.filterIndex = m_filter;
  return TRUE;
}

void BenchHost::RunModal(CDialog* dialog) {
  if (onDialog) onDialog(dialog);
  // A dialog that onDialog left open is cancelled here, so no modal run waits for input.
  if (!dialog->IsModalEnded()) dialog->EndDialog(IDCANCEL);
}

BOOL BenchHost::FreeDiskSpace(const char* path, ULONGLONG* bytes) {
  return AfxDefaultFreeDiskSpace(path, bytes);
}

int RunHeadless(UiHost& host,
                const std::function<int(CKavloApp& app, const std::string& folder)>& run) {
  // The final 0 keeps a platform already set in the environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // A settings folder of the run's own.
  char folder[] = "/tmp/kavlo_bench_XXXXXX";
  if (mkdtemp(folder) == nullptr) return 2;
  setenv("TESBA_WINDIR", folder, 1);
  AfxSetUiHost(&host);
  AfxInitToolkit();
  int status = 1;
  {
    // The inner block destroys app before the host is detached and the settings folder deleted.
    CKavloApp app;
    AfxSetCommandLine({});
    if (app.InitInstance()) {
      if (app.m_splash.Exists()) app.m_splash.DestroyWindow();
      AfxPumpMessages();
      status = run(app, folder);
    } else {
      std::printf("the program did not start\n");
    }
    app.Options().Set(kOptionClosing);
    app.CloseAllDocuments(TRUE);
    for (CMultiDocTemplate* t : app.SourceTemplates())
      if (t != nullptr) t->CloseAllDocuments(TRUE);
    if (app.m_pMainWnd != nullptr) app.m_pMainWnd->DestroyWindow();
    app.m_pMainWnd = nullptr;
    app.ExitInstance();
  }
  AfxSetUiHost(nullptr);
  std::filesystem::remove_all(folder);
  return status;
}

int Fail(const BenchHost& host, const char* what) {
  std::printf("%s\n", host.refusal.empty() ? what : host.refusal.c_str());
  return 1;
}

long ResidentKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // An even count takes the lower middle value: four values give index 1.
  return v[(v.size() - 1) / 2];
}

double Percentile95(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // The index rounds down: 20 values give 19 * 95 / 100 = 18, the second largest.
  return v[(size_t)((v.size() - 1) * 95 / 100)];
}
