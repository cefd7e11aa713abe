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
  ProgressReporter(HWND window, UINT message) : window_(window), message_(message) {}

  // Sends truncate(done * 100 / total + 0.5), at most 100; true when the
  // receiver asked to stop.
  bool Report(uint64_t done, uint64_t total) {
    if (!window_ || total == 0) return false;
    const int percent = std::min(int(double(done) * 100.0 / double(total) + 0.5), 100);
    abort_ = 0;
    SendMessageA(window_, message_, WPARAM(percent), reinterpret_cast<LPARAM>(&abort_));
    return abort_ != 0;
  }

 private:
  HWND window_;
  UINT message_;
  volatile int32_t abort_ = 0;
};
