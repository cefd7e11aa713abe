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
    abort_ = 0;
    if (hwnd_ && position >= next_) Report(position);
    if (pump_ && ++steps_ >= kStepsPerClockCheck) PumpIfDue();
    if (abort_ != 0 || cancel.load(std::memory_order_relaxed) != 0) stopped_ = true;
    return stopped_;
  }
  int Percent(int64_t position) const;
  // True once a step returned true.
  bool Stopped() const { return stopped_; }

 private:
  static constexpr uint32_t kStepsPerClockCheck = 64;
  void Report(int64_t position);
  void PumpIfDue();
  void Pump();

  HWND hwnd_;
  UINT msg_;
  int64_t total_;
  bool pump_;
  int last_ = -1;
  int64_t next_ = 0;  // first position whose percent differs from last_
  uint32_t steps_ = 0;
  uint64_t lastPumpMs_ = 0;
  int32_t abort_ = 0;
  bool stopped_ = false;
};
