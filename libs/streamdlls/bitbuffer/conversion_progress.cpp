/*
 * Limits how often a conversion reports and pumps. Report sends a changed percent and works out
 * m_next, so that Step need only compare positions until then.
 */
#include "libs/streamdlls/bitbuffer/conversion_progress.h"

#include <chrono>

namespace {
uint64_t NowMs() {
  return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}
}  // namespace

ConversionProgress::ConversionProgress(HWND hwnd, UINT msg, int64_t total, bool pump)
    : m_hwnd(hwnd), m_msg(msg), m_total(total), m_pump(pump), m_lastPumpMs(NowMs()) {}

// Rounds to the nearest percent; a total of zero or less counts as finished.
int ConversionProgress::Percent(int64_t position) const {
  if (m_total <= 0) return 100;
  const double p = 100.0 * double(position) / double(m_total) + 0.5;
  if (p >= 100.0) return 100;
  return p < 0 ? 0 : int(p);
}

void ConversionProgress::Report(int64_t position) {
  const int percent = Percent(position);
  if (percent != m_last) {
    m_last = percent;
    // SendMessageA returns only after the window has handled the message, so Step can read m_abort
    // straight afterwards.
    SendMessageA(m_hwnd, m_msg, WPARAM(percent), LPARAM(&m_abort));
    if (m_pump) Pump();
  }
  // The next position worth computing a percent for.
  if (m_total > 0 && percent < 100) {
    // The next percent begins at (2 * percent + 1) / 200 of the total: for 1000 and 3 percent, at
    // 35. The loops correct for rounding.
    int64_t next = (int64_t(percent) * 2 + 1) * m_total / 200;
    while (Percent(next) <= percent) ++next;
    while (next > position + 1 && Percent(next - 1) > percent) --next;
    m_next = next;
  } else {
    m_next = INT64_MAX;
  }
}

void ConversionProgress::PumpIfDue() {
  m_steps = 0;
  if (NowMs() - m_lastPumpMs >= 20) Pump();
}

void ConversionProgress::Pump() {
  MSG m;
  while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  // Taken after dispatching, so time spent in handlers does not count towards the 20 ms.
  m_lastPumpMs = NowMs();
}
