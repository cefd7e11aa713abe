// 32-band polyphase analysis filter bank (window, partial sums, fast matrixing).
#pragma once

#include "libs/audioenc/frame_data.h"

namespace selvane {

// Builds the analysis window and the matrixing coefficients; idempotent.
void InitFilterBankTables();
// The analysis window C[0..511] (valid after InitFilterBankTables).
const float* AnalysisWindow();
// S[k] = sum over i of cos((2k + 1)(i - 16) pi / 64) y[i], k = 0..31, by the fast algorithm.
void Matrix64To32(const float y[64], float s[32]);

class FilterBank {
 public:
  FilterBank() = default;
  FilterBank(const FilterBank&) = delete;
  FilterBank& operator=(const FilterBank&) = delete;
  ~FilterBank() { Destroy(); }

  // Allocates zeroed histories for the channels; false when allocation failed.
  bool Create(int channels);
  void Destroy();
  bool Valid() const { return m_channels > 0; }
  int Channels() const { return m_channels; }

  // Analyses `slots` slots (12 or 36) of 32 new samples per channel.
  bool Analyze(const float work[kMaxChannels][kMaxFrameSamples], int channels, int slots,
               float sub[kMaxChannels][kSubbands][kMaxSlots]);

 private:
  static constexpr int kHistory = 512;
  float* m_history[kMaxChannels] = {nullptr, nullptr};
  int m_channels = 0;
};

}  // namespace selvane
