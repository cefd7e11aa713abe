// Progress of a long operation: the percent done is sent synchronously to the
// caller's window, wParam the percent and lParam the address of an abort flag
// that the receiver sets non-zero to stop the work.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/win32/win32.h"

class Progress {
 public:
  // Positions are measured against total; a total of 0 or less is done
  // (100). A null window is sent nothing.
  Progress(HWND window, UINT message, int64_t total);

  // Also pumps the thread's messages after each report and, between reports,
  // at most every 20 ms.
  Progress& Pumping();
  // Also stops once *cancel turns non-zero (set by another thread).
  Progress& CancelledBy(const std::atomic<int32_t>* cancel);

  // Thinned: sends the percent of position only when it differs from the
  // last one sent. True once the work must stop.
  bool Step(int64_t position) {
    if (m_window && (position < m_low || position >= m_next)) Report(position);
    if (m_pump && ++m_steps >= kStepsPerClockCheck) PumpIfDue();
    return CheckStop();
  }
  // Sends the percent of position whatever was sent before; true once the
  // work must stop.
  bool Send(int64_t position);

  // round(100 * position / total) within 0..100.
  int Percent(int64_t position) const;
  bool Stopped() const { return m_stopped; }

 private:
  static constexpr uint32_t kStepsPerClockCheck = 64;

  void Report(int64_t position);
  void SendPercent(int percent);
  // The first position whose percent is above percent.
  int64_t FirstAbove(int percent) const;
  void PumpIfDue();
  void Pump();
  bool CheckStop() {
    if (m_abort != 0 || (m_cancel && m_cancel->load(std::memory_order_relaxed) != 0))
      m_stopped = true;
    return m_stopped;
  }

  HWND m_window;
  UINT m_message;
  int64_t m_total;
  bool m_pump = false;
  const std::atomic<int32_t>* m_cancel = nullptr;
  int m_last = -1;
  // Positions m_low..m_next-1 have the percent m_last.
  int64_t m_low = 0;
  int64_t m_next = 0;
  uint32_t m_steps = 0;
  uint64_t m_lastPumpMs = 0;
  int32_t m_abort = 0;
  bool m_stopped = false;
};
