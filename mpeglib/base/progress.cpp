/*
 * Turns positions into whole percents and sends them to a window without needless repeats. Report
 * caches the range of positions that share the last percent, so Step in the header needs only two
 * comparisons until a position leaves that range. Messages are pumped after each send and, by the
 * clock, between sends once Pumping was called.
 */
#include "mpeglib/base/progress.h"

#include <chrono>
#include <limits>

#include "mpeglib/base/pump_messages.h"

namespace {

uint64_t NowMs() {
  return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

constexpr int64_t kNoPosition = std::numeric_limits<int64_t>::max();

}  // namespace

Progress::Progress(HWND window, UINT message, int64_t total)
    : m_window(window), m_message(message), m_total(total) {}

Progress& Progress::Pumping() {
  m_pump = true;
  m_lastPumpMs = NowMs();
  return *this;
}

Progress& Progress::CancelledBy(const std::atomic<int32_t>* cancel) {
  m_cancel = cancel;
  return *this;
}

bool Progress::Send(int64_t position) {
  if (m_window) SendPercent(Percent(position));
  return CheckStop();
}

int Progress::Percent(int64_t position) const {
  if (m_total <= 0) return 100;
  const double p = 100.0 * double(position) / double(m_total) + 0.5;
  if (p >= 100.0) return 100;
  return p < 0 ? 0 : int(p);
}

void Progress::Report(int64_t position) {
  const int percent = Percent(position);
  if (percent != m_last) SendPercent(percent);
  if (m_total <= 0) {
    m_low = std::numeric_limits<int64_t>::min();
    m_next = kNoPosition;
    return;
  }
  // With total 200, percent 1 covers positions 1 and 2: FirstAbove(0) is 1 and FirstAbove(1) is 3.
  // At 0 and 100 the range is open-ended because Percent clips there.
  m_low = percent == 0 ? std::numeric_limits<int64_t>::min() : FirstAbove(percent - 1);
  m_next = percent == 100 ? kNoPosition : FirstAbove(percent);
}

void Progress::SendPercent(int percent) {
  m_last = percent;
  // Cleared before the send, since the receiver may set it during the call or later through the
  // address it gets.
  m_abort = 0;
  SendMessageA(m_window, m_message, WPARAM(percent), reinterpret_cast<LPARAM>(&m_abort));
  if (m_pump) Pump();
}

int64_t Progress::FirstAbove(int percent) const {
  // Near (percent + 0.5) * total / 100, then settled by the rounding itself.
  int64_t x = (int64_t(percent) * 2 + 1) * m_total / 200;
  while (Percent(x) <= percent) ++x;
  while (Percent(x - 1) > percent) --x;
  return x;
}

void Progress::PumpIfDue() {
  m_steps = 0;
  if (NowMs() - m_lastPumpMs >= 20) Pump();
}

void Progress::Pump() {
  PumpMessages();
  m_lastPumpMs = NowMs();
}
