// quillan_bench preview IN [--steps N]
// Starts Quillan headless, opens IN through File Open, times N steps
// (default 200) from the first picture, then a Play from the first picture
// to the end. Last line:
//   pictures=P open_ms=O step_ms=T play_fps=F view=WxH
// (O: the File Open command; T: the mean of one step; F: pictures drawn per
// second of the Play; view: the size the pictures are drawn at).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "apps/encoder/main_frame.h"
#include "apps/encoder/quillan_app.h"
#include "apps/encoder/quillan_doc.h"
#include "apps/encoder/quillan_resources.h"
#include "apps/encoder/quillan_view.h"
#include "platform/framework/window.h"
#include "platform/framework/ui_host.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

[[noreturn]] void Usage() {
  std::fprintf(stderr, "usage: quillan_bench preview IN [--steps N]\n");
  std::exit(2);
}

// The user of a headless run: the file dialog chooses IN, messages are
// printed and answered OK, dialogs (the start-up notice) end at once.
class BenchHost : public UiHost {
 public:
  explicit BenchHost(std::string path) : m_path(std::move(path)) {}
  int MessageBox(HWND, const char* text, const char*, UINT, UINT stringId) override {
    std::fprintf(stderr, "quillan_bench: message %u: %s\n", stringId, text);
    ++messages;
    return IDOK;
  }
  void Beep(UINT) override {}
  BOOL FileDialog(HWND, const FileDialogRequest&, FileDialogResult& result) override {
    if (m_answered) return FALSE;  // a refused path is asked for again: give up
    m_answered = true;
    result.paths = {m_path};
    return TRUE;
  }
  BOOL FolderDialog(HWND, const char*, const char*, std::string&) override { return FALSE; }
  void RunModal(CDialog* dialog) override { dialog->EndDialog(IDOK); }
  void DebugText(const char*) override {}
  ScreenFacts Screen() override { return ScreenFacts{}; }
  BOOL FreeDiskSpace(const char* path, ULONGLONG* freeBytes) override {
    return AfxDefaultFreeDiskSpace(path, freeBytes);
  }
  BOOL StartProgram(const char*, const char*) override { return FALSE; }
  int messages = 0;

 private:
  std::string m_path;
  bool m_answered = false;
};

void Click(CWnd* view, UINT id) {
  view->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  AfxPumpMessages();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || std::strcmp(argv[1], "preview") != 0) Usage();
  // The file dialog gives absolute paths.
  char* absolute = realpath(argv[2], nullptr);
  if (absolute == nullptr) {
    std::fprintf(stderr, "quillan_bench: cannot find %s\n", argv[2]);
    return 1;
  }
  const std::string path = absolute;
  free(absolute);
  long steps = 200;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--steps") == 0 && i + 1 < argc) {
      char* end = nullptr;
      steps = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || steps < 0) Usage();
    } else {
      Usage();
    }
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Settings of its own, so that a run neither reads nor changes the user's.
  std::string settings = "/tmp/quillan_bench_XXXXXX";
  if (mkdtemp(settings.data()) == nullptr) return 1;
  setenv("TESBA_WINDIR", settings.c_str(), 1);

  AfxInitToolkit();
  BenchHost host(path);
  AfxSetUiHost(&host);
  int status = 1;
  {
    CQuillanApp app;
    if (app.InitInstance()) {
      auto* frame = static_cast<CMainFrame*>(app.m_pMainWnd);
      AfxPumpMessages();
      Clock::time_point start = Clock::now();
      frame->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
      AfxPumpMessages();
      const double openMs = MsSince(start);
      auto* doc = dynamic_cast<CQuillanDoc*>(frame->GetActiveDocument());
      if (doc == nullptr || !doc->IsOpen() || doc->GetSourceView() == nullptr) {
        std::fprintf(stderr, "quillan_bench: %s did not open\n", path.c_str());
      } else {
        CQuillanView* view = doc->GetSourceView();
        const long pictures = doc->GetPictureCount();
        start = Clock::now();
        for (long i = 0; i < steps; ++i) Click(view, IDC_STEP);
        const double stepMs = steps > 0 ? MsSince(start) / steps : 0;
        Click(view, IDC_TO_START);
        const long first = doc->GetCurrentFrame();
        start = Clock::now();
        Click(view, IDC_PLAY);
        while (doc->IsPlaying()) AfxPumpMessages();
        const double playS = MsSince(start) / 1000;
        const long played = doc->GetCurrentFrame() - first;
        const RECT& r = view->GetPictureRect();
        std::printf("pictures=%ld open_ms=%.1f step_ms=%.3f play_fps=%.2f view=%ldx%ld\n", pictures,
                    openMs, stepMs, playS > 0 ? played / playS : 0.0, (long)(r.right - r.left),
                    (long)(r.bottom - r.top));
        status = 0;
      }
      app.ExitInstance();
      app.CloseAllDocuments(TRUE);
      if (app.m_pMainWnd != nullptr) app.m_pMainWnd->DestroyWindow();
    }
  }
  AfxSetUiHost(nullptr);
  std::string clean = "rm -rf '" + settings + "'";
  if (std::system(clean.c_str()) != 0) return 1;
  return status;
}
