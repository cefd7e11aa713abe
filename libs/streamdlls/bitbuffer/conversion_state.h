// The library-wide state of a conversion library (one per library): the
// cancel flag that its Convert_Cancel export sets and the 16-bit error word
// that its GetMPEGErrorCode export reads and clears. A conversion calls
// Begin first, then Fail or Finish for its result.
#pragma once

#include <atomic>
#include <cstdint>

class ConversionState {
 public:
  // Clears the cancel flag and the error word at the start of a conversion.
  void Begin() {
    m_cancel.store(0);
    m_error.store(0);
  }
  // Stores code unless an earlier failure of the run is stored; result 0.
  int Fail(uint16_t code) {
    uint16_t none = 0;
    m_error.compare_exchange_strong(none, code);
    return 0;
  }
  // The run's result: a non-zero code fails it; 1 when no error is stored.
  int Finish(uint16_t code = 0) {
    if (code != 0) Fail(code);
    return m_error.load() == 0 ? 1 : 0;
  }
  uint16_t Error() const { return m_error.load(); }

  // The cancel export; the running conversion stops at its next step.
  void Cancel() { m_cancel.store(1); }
  const std::atomic<int32_t>& CancelFlag() const { return m_cancel; }

  // The error export: the word of the last conversion, cleared by reading.
  uint16_t TakeError() { return m_error.exchange(0); }

 private:
  std::atomic<int32_t> m_cancel{0};
  std::atomic<uint16_t> m_error{0};
};
