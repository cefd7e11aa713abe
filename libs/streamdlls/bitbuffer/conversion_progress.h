// Progress reports and message pumping of a long conversion: the percent is
// sent to the caller's window with the address of an abort flag that the
// receiver may set.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/win32/win32.h"

class ConversionProgress {
 public:
  // total: the size that positions are measured against; pump: also pump
  // pending messages (thinned to one pump per percent or per 20 ms).
  ConversionProgress(HWND hwnd, UINT msg, int64_t total, bool pump);

  // One step at position: clears the abort flag, sends the percent when it
  // changed, pumps. True when the conversion must stop (abort or cancel).
  bool Step(int64_t position, const std::atomic<int32_t>& cancel) {
    m_abort = 0;
    if (m_hwnd && position >= m_next) Report(position);
    if (m_pump && ++m_steps >= kStepsPerClockCheck) PumpIfDue();
    if (m_abort != 0 || cancel.load(std::memory_order_relaxed) != 0) m_stopped = true;
    return m_stopped;
  }
  int Percent(int64_t position) const;
  // True once a step returned true.
  bool Stopped() const { return m_stopped; }

 private:
  static constexpr uint32_t kStepsPerClockCheck = 64;
  void Report(int64_t position);
  void PumpIfDue();
  void Pump();

  HWND m_hwnd;
  UINT m_msg;
  int64_t m_total;
  bool m_pump;
  int m_last = -1;
  int64_t m_next = 0;  // first position whose percent differs from m_last
  uint32_t m_steps = 0;
  uint64_t m_lastPumpMs = 0;
  int32_t m_abort = 0;
  bool m_stopped = false;
};
