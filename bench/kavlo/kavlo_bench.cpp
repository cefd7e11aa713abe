// Runs Kavlo headless: opens FILE through "Open a source" with the filter of
// the kind, then moves through the source with the controls of its view: To
// end, the slider to N random pictures, the step buttons forward and back
// from M random places each, and with --play P, Play from the first picture
// until picture P is shown.
//
// usage: kavlo_bench open FILE --kind aud1|vid1|sys1|vcd1|vid2|prg2|ac3
//                    [--seeks N] [--steps M] [--seed S] [--play P]
// Last line (medians, milliseconds):
//   pictures=P open_ms=O end_ms=E seek_ms=K step_ms=T step_p95_ms=U back_ms=B rss_kb=R
//   play_fps=F
// rss_kb is the resident memory right after the source opened, or after the
// playback with --play. A refusal prints its message and ends with status 1,
// as does a move that leaves no picture.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "apps/common/app_utilities.h"
#include "apps/common/vcr/position_slider.h"
#include "apps/common/vcr/vcr_messages.h"
#include "apps/editor/kavlo_app.h"
#include "apps/editor/kavlo_resources.h"
#include "apps/editor/dib_image.h"
#include "apps/editor/main_frame.h"
#include "apps/editor/pro_vcr_view.h"
#include "apps/editor/stream_source_doc.h"
#include "platform/framework/command_line.h"
#include "platform/framework/ui_host.h"

namespace {

struct Options {
  std::string path;
  int filter = 0;
  int seeks = 50;
  int steps = 200;
  unsigned seed = 1;
  uint32_t play = 0;
};

int FilterOfKind(const std::string& kind) {
  const char* kinds[] = {"aud1", "vid1", "sys1", "vcd1", "vid2", "prg2", "ac3"};
  for (int i = 0; i < 7; ++i)
    if (kind == kinds[i]) return i + 1;
  return 0;
}

bool Parse(int argc, char** argv, Options* o) {
  if (argc < 3 || std::strcmp(argv[1], "open") != 0) return false;
  // The open dialog gives full paths.
  o->path = std::filesystem::absolute(argv[2]).string();
  for (int i = 3; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--kind")
      o->filter = FilterOfKind(v);
    else if (a == "--seeks")
      o->seeks = std::atoi(v.c_str());
    else if (a == "--steps")
      o->steps = std::atoi(v.c_str());
    else if (a == "--seed")
      o->seed = (unsigned)std::strtoul(v.c_str(), nullptr, 10);
    else if (a == "--play")
      o->play = (uint32_t)std::strtoul(v.c_str(), nullptr, 10);
    else
      return false;
  }
  return o->filter != 0 && o->seeks >= 0 && o->steps >= 0;
}

// The desktop for a run without a user: the open dialog chooses FILE with
// the kind's filter once; any message box is a refusal.
class BenchHost : public UiHost {
 public:
  explicit BenchHost(const Options& o) : m_options(o) {}
  int MessageBox(HWND, const char* text, const char*, UINT, UINT) override {
    refusal = text != nullptr ? text : "";
    return IDNO;
  }
  void Beep(UINT) override {}
  BOOL FileDialog(HWND, const FileDialogRequest&, FileDialogResult& result) override {
    if (m_chosen) return FALSE;
    m_chosen = true;
    result.paths = {m_options.path};
    result.filterIndex = m_options.filter;
    return TRUE;
  }
  BOOL FolderDialog(HWND, const char*, const char*, std::string&) override { return FALSE; }
  void RunModal(CDialog*) override {}
  void DebugText(const char*) override {}
  ScreenFacts Screen() override { return ScreenFacts{}; }
  BOOL FreeDiskSpace(const char* path, ULONGLONG* bytes) override {
    return AfxDefaultFreeDiskSpace(path, bytes);
  }
  BOOL StartProgram(const char*, const char*) override { return FALSE; }
  int ChooseDocumentType(HWND, const char*, const std::vector<std::string>&) override { return -1; }
  std::string refusal;

 private:
  const Options& m_options;
  bool m_chosen = false;
};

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
  return v[(v.size() - 1) / 2];
}

double Percentile95(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[(size_t)((v.size() - 1) * 95 / 100)];
}

template <typename F>
double Milliseconds(F f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, &o)) {
    std::fprintf(stderr,
                 "usage: kavlo_bench open FILE --kind aud1|vid1|sys1|vcd1|vid2|prg2|ac3 "
                 "[--seeks N] [--steps N] [--seed S] [--play P]\n");
    return 2;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // A settings folder of the run's own.
  char folder[] = "/tmp/kavlo_bench_XXXXXX";
  if (mkdtemp(folder) == nullptr) return 2;
  setenv("TESBA_WINDIR", folder, 1);
  BenchHost host(o);
  AfxSetUiHost(&host);
  AfxInitToolkit();
  int status = 0;
  {
    CKavloApp app;
    AfxSetCommandLine({});
    if (!app.InitInstance()) {
      std::printf("the program did not start\n");
      return 1;
    }
    if (app.m_splash.Exists()) app.m_splash.DestroyWindow();
    AfxPumpMessages();
    CMainFrame* frame = KavloMainFrame();
    const double openMs =
        Milliseconds([&] { frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_OPEN_SOURCE, 0), 0); });
    auto* doc = dynamic_cast<CStreamSourceDoc*>(frame->GetActiveDocument());
    if (doc == nullptr || !host.refusal.empty()) {
      std::printf("%s\n", host.refusal.empty() ? "no source opened" : host.refusal.c_str());
      status = 1;
    } else {
      long rss = ResidentKb();
      const uint32_t pictures = doc->m_lastFrame;
      POSITION viewPos = doc->GetFirstViewPosition();
      auto* view =
          viewPos != nullptr ? dynamic_cast<CProVcrView*>(doc->GetNextView(viewPos)) : nullptr;
      if (view == nullptr) {
        std::printf("the source has no view\n");
        return 1;
      }
      // The controls as a user works them.
      auto press = [&](UINT id) { view->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); };
      auto slide = [&](uint32_t to) { view->GetSlider()->SendMessage(WM_VCR_POSITION, 0, to); };
      std::mt19937 random(o.seed);
      auto any = [&] { return 1 + (uint32_t)(random() % pictures); };
      // Each move must leave the picture it asked for.
      long failed = 0;
      auto moved = [&](uint32_t to) {
        if (doc->m_currentFrame != to || doc->GetPicture() == nullptr ||
            !doc->GetPicture()->HasValidBits())
          ++failed;
      };
      const double endMs = Milliseconds([&] { press(IDC_END); });
      moved(pictures);
      std::vector<double> seeks, steps, backs;
      for (int i = 0; i < o.seeks; ++i) {
        uint32_t to = any();
        seeks.push_back(Milliseconds([&] { slide(to); }));
        moved(to);
      }
      for (int i = 0; i < o.steps && pictures > 1; ++i) {
        uint32_t from = 1 + (uint32_t)(random() % (pictures - 1));
        slide(from);
        steps.push_back(Milliseconds([&] { press(IDC_STEP_FORWARD); }));
        moved(from + 1);
      }
      for (int i = 0; i < o.steps && pictures > 1; ++i) {
        uint32_t from = 2 + (uint32_t)(random() % (pictures - 1));
        slide(from);
        backs.push_back(Milliseconds([&] { press(IDC_STEP_BACK); }));
        moved(from - 1);
      }
      double playFps = 0;
      if (o.play > 1) {
        // Play from the first picture; each step message shows one picture.
        const uint32_t until = std::min(o.play, pictures);
        press(IDC_START);
        uint32_t shown = 0;
        MSG msg;
        const double ms = Milliseconds([&] {
          press(IDC_PLAY);
          while (doc->IsPlaying() && doc->m_currentFrame < until) {
            if (!PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) break;
            if (msg.message == WM_VCR_PLAY_STEP) ++shown;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
          }
        });
        press(IDC_PAUSE);
        AfxPumpMessages();
        if (doc->m_currentFrame != until) ++failed;
        playFps = ms > 0 ? shown * 1000.0 / ms : 0;
        rss = ResidentKb();
      }
      if (failed > 0) {
        std::printf("%ld moves left no picture\n", failed);
        status = 1;
      }
      std::printf(
          "pictures=%u open_ms=%.1f end_ms=%.1f seek_ms=%.2f step_ms=%.2f step_p95_ms=%.2f "
          "back_ms=%.2f rss_kb=%ld play_fps=%.1f\n",
          pictures, openMs, endMs, Median(seeks), Median(steps), Percentile95(steps), Median(backs),
          rss, playFps);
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
