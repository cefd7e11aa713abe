// Progress of the library's long operations: a synchronous message to the
// caller's window with the percent done in wParam and the address of an abort
// flag in lParam. The receiver stores non-zero into the flag to stop the work.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/win32/win32.h"

class ProgressReporter {
 public:
  // A null window sends nothing and never stops the work.
  ProgressReporter(HWND window, UINT message) : m_window(window), m_message(message) {}

  // Sends truncate(done * 100 / total + 0.5), at most 100; true when the
  // receiver asked to stop.
  bool Report(uint64_t done, uint64_t total) {
    if (!m_window || total == 0) return false;
    return Send(Percent(done, total));
  }
  // The same, thinned: nothing is sent while the percent stays the same.
  bool ReportChanged(uint64_t done, uint64_t total) {
    if (!m_window || total == 0) return false;
    const int percent = Percent(done, total);
    if (percent == m_last) return false;
    return Send(percent);
  }

 private:
  static int Percent(uint64_t done, uint64_t total) {
    return std::min(int(double(done) * 100.0 / double(total) + 0.5), 100);
  }
  bool Send(int percent) {
    m_last = percent;
    m_abort = 0;
    SendMessageA(m_window, m_message, WPARAM(percent), reinterpret_cast<LPARAM>(&m_abort));
    return m_abort != 0;
  }

  HWND m_window;
  UINT m_message;
  int m_last = -1;
  volatile int32_t m_abort = 0;
};
