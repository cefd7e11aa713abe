// kavlo_bench open: FILE opened through "Open a source" with the filter of
// its kind, then the source worked with the controls of its view: To end,
// the slider to random pictures, the step buttons forward and back from
// random places, and with --play P, Play from the first picture until
// picture P is shown.
#include <algorithm>
#include <cstdio>
#include <random>

#include "apps/common/vcr/position_slider.h"
#include "apps/common/vcr/vcr_messages.h"
#include "apps/editor/dib_image.h"
#include "apps/editor/kavlo_resources.h"
#include "apps/editor/main_frame.h"
#include "apps/editor/pro_vcr_view.h"
#include "apps/editor/stream_source_doc.h"
#include "bench/kavlo/kavlo_bench.h"
#include "platform/framework/app.h"

int RunOpen(const OpenOptions& o, BenchHost& host) {
  CMainFrame* frame = KavloMainFrame();
  const double openMs =
      Milliseconds([&] { frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_OPEN_SOURCE, 0), 0); });
  auto* doc = dynamic_cast<CStreamSourceDoc*>(frame->GetActiveDocument());
  if (doc == nullptr || !host.refusal.empty()) return Fail(host, "no source opened");
  long rss = ResidentKb();
  const uint32_t pictures = doc->m_lastFrame;
  POSITION viewPos = doc->GetFirstViewPosition();
  auto* view = viewPos != nullptr ? dynamic_cast<CProVcrView*>(doc->GetNextView(viewPos)) : nullptr;
  if (view == nullptr) return Fail(host, "the source has no view");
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
  int status = 0;
  if (failed > 0) {
    std::printf("%ld moves left no picture\n", failed);
    status = 1;
  }
  std::printf(
      "pictures=%u open_ms=%.1f end_ms=%.1f seek_ms=%.2f step_ms=%.2f step_p95_ms=%.2f "
      "back_ms=%.2f rss_kb=%ld play_fps=%.1f\n",
      pictures, openMs, endMs, Median(seeks), Median(steps), Percentile95(steps), Median(backs),
      rss, playFps);
  return status;
}
