/*
 * Checks the rounding, thinning, stopping and message pumping of Progress. Receiver owns a window
 * and records the percents its procedure gets; Expected builds the same list by asking Percent for
 * every position, so the cached ranges are compared with plain arithmetic. The procedure finds its
 * receiver through one static pointer, so only one receiver may live at a time.
 */
#include "mpeglib/base/progress.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <vector>

#include "platform/win32/win32.h"

namespace {

// A receiver that records the percents; it stores 1 into the abort flag from
// stopAt on, or keeps the flag's address for a later posted "Cancel".
struct Receiver {
  static inline Receiver* current = nullptr;
  UINT message = RegisterWindowMessageA("ProgressTest");
  HWND window = 0;
  std::vector<int> percents;
  // Above 100, so by default no percent asks for a stop.
  int stopAt = 101;
  int32_t* flag = nullptr;

  Receiver() {
    current = this;
    window = CreateWindowHandle(&Proc, nullptr);
  }
  ~Receiver() {
    DestroyWindow(window);
    current = nullptr;
  }
  static LRESULT Proc(HWND, UINT m, WPARAM w, LPARAM l) {
    Receiver* self = current;
    if (!self) return 0;
    if (m == WM_USER + 7 && self->flag) *self->flag = 1;  // Cancel pressed
    if (m != self->message) return 0;
    self->percents.push_back(int(w));
    // The address points into the Progress object and is valid only while that object lives.
    self->flag = reinterpret_cast<int32_t*>(l);
    if (int(w) >= self->stopAt) *self->flag = 1;
    return 0;
  }
};

// What thinning must give: the percent of every position, repeats dropped.
std::vector<int> Expected(const Progress& p, const std::vector<int64_t>& positions) {
  std::vector<int> out;
  for (int64_t x : positions)
    if (out.empty() || out.back() != p.Percent(x)) out.push_back(p.Percent(x));
  return out;
}

// Halves round up: 4 of 1000 gives 0.4 + 0.5, cut to 0, while 5 of 1000 gives 1.
TEST(Progress, PercentsAreRoundedAndClipped) {
  struct Case {
    int64_t total, position;
    int percent;
  } cases[] = {{200, 0, 0},
               {200, 1, 1},
               {3, 1, 33},
               {3, 2, 67},
               {1000, 4, 0},
               {1000, 5, 1},
               {100, -5, 0},
               {100, 250, 100},
               {0, 0, 100},
               {-1, 5, 100},
               {int64_t(1) << 40, (int64_t(1) << 40) - 1, 100}};
  for (const Case& c : cases) {
    const Progress p(0, 0, c.total);
    EXPECT_EQ(p.Percent(c.position), c.percent) << c.total << " " << c.position;
  }
}

TEST(Progress, StepSendsEachChangeOfPercentOnce) {
  struct Case {
    int64_t total;
    std::vector<int64_t> positions;
  } cases[] = {
      {200, {}},                    // every position of 0..200, filled below
      {3, {0, 1, 1, 2, 3, 3}},      // fewer positions than percents
      {100, {50, 10, 10, 50, 49}},  // positions going back
      {0, {0, 0, 5}},               // nothing to measure: done at once
      {1000, {-20, 4, 5, 994, 995, 2000}},
  };
  for (int64_t x = 0; x <= 200; ++x) cases[0].positions.push_back(x);
  for (const Case& c : cases) {
    Receiver r;
    Progress p(r.window, r.message, c.total);
    for (int64_t x : c.positions) EXPECT_FALSE(p.Step(x));
    EXPECT_EQ(r.percents, Expected(p, c.positions)) << "total " << c.total;
  }
}

TEST(Progress, ThinningAgreesWithThePercentOfEveryPosition) {
  std::mt19937_64 random(7);
  for (int run = 0; run < 200; ++run) {
    const int64_t total = int64_t(random() % 5000) + 1;
    std::vector<int64_t> positions;
    int64_t x = int64_t(random() % 20) - 10;
    for (int i = 0; i < 300; ++i) {
      // Every fourth run moves by -15 to 24 and so can go back; the others move by 0 to 39 and
      // never do.
      x += int64_t(random() % 40) - (run % 4 == 0 ? 15 : 0);
      positions.push_back(x);
    }
    Receiver r;
    Progress p(r.window, r.message, total);
    for (int64_t position : positions) p.Step(position);
    ASSERT_EQ(r.percents, Expected(p, positions)) << "total " << total << " run " << run;
  }
}

TEST(Progress, SendReportsEveryCall) {
  Receiver r;
  Progress p(r.window, r.message, 4);
  // Position 1 is sent twice on purpose: Step would drop the second 25.
  for (int64_t x : {1, 1, 2, 4}) EXPECT_FALSE(p.Send(x));
  EXPECT_EQ(r.percents, (std::vector<int>{25, 25, 50, 100}));
}

TEST(Progress, TheReceiversFlagStopsTheWorkForGood) {
  Receiver r;
  r.stopAt = 30;
  Progress p(r.window, r.message, 100);
  int64_t x = 0;
  while (!p.Step(x)) ++x;
  // With a total of 100 the percent equals the position, so the receiver raises the flag at 30.
  EXPECT_EQ(x, 30);
  EXPECT_TRUE(p.Stopped());
  EXPECT_TRUE(p.Step(x));  // the same percent: nothing sent, still stopped
  EXPECT_EQ(r.percents.back(), 30);
}

TEST(Progress, CancelFlagStopsWithoutAWindow) {
  std::atomic<int32_t> cancel{0};
  Progress p(0, 0, 100);
  p.CancelledBy(&cancel);
  EXPECT_FALSE(p.Step(10));
  cancel = 1;
  EXPECT_TRUE(p.Step(11));
  // Clearing the flag must not revive the work, because the stop seen by Step is latched.
  cancel = 0;
  EXPECT_TRUE(p.Stopped());
}

TEST(Progress, PumpingDispatchesCancelPressedDuringTheWork) {
  for (bool pumping : {false, true}) {
    Receiver r;
    Progress p(r.window, r.message, 100);
    if (pumping) p.Pumping();
    // The first step sends 0 percent, which gives the receiver the flag address that Cancel needs.
    EXPECT_FALSE(p.Step(0));
    PostMessageA(r.window, WM_USER + 7, 0, 0);  // the user presses Cancel
    // This step clears the flag, sends 1 percent and then pumps, so the posted Cancel sets the
    // flag before Step checks it. Without pumping the message stays queued and the work goes on.
    EXPECT_EQ(p.Step(1), pumping) << pumping;
    // Delivers a Cancel still in the queue while the flag it writes to exists.
    MSG m;
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }
}

}  // namespace
