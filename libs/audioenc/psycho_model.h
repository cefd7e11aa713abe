// Psychoacoustic model: masking threshold per sub-band from a 1024-point spectrum,
// on integer quarter-dB levels with tables computed for the output rate.
#pragma once

#include "libs/audioenc/frame_data.h"
#include "libs/audioenc/real_fft.h"

namespace selvane {

class PsychoModel {
 public:
  static constexpr int kMaxEntries = 132;
  static constexpr int kMaxLevel = 456;

  // Builds the tables for the output rate (whole kHz) and clears the spectrum history.
  void Init(int rate);
  // mask[ch][sb] in dB for the frame in work.
  void Analyze(const float work[kMaxChannels][kMaxFrameSamples], int channels, int layer, int bound,
               int limit, const double ratio[kMaxChannels][kSubbands],
               double mask[kMaxChannels][kSubbands]);

  struct Component {
    int entry;
    int level;
  };

  // Table and per-frame views for checks.
  int Entries() const { return entries_; }
  int LineOf(int k) const { return line_[k]; }
  int Bark(int k) const { return bark_[k]; }
  int Quiet(int k) const { return quiet_[k]; }
  int EntryOfLine(int i) const { return entryOfLine_[i]; }
  int Bands() const { return bands_; }
  int BandStart(int j) const { return bandStart_[j]; }
  int GlobalThreshold(int ch, int k) const { return global_[ch][k]; }
  int TonalCount(int ch) const { return tonalCount_[ch]; }
  const Component* Tonal(int ch) const { return tonal_[ch]; }
  // Runs the model on a power spectrum P[0..512] (for checks); result in global_[ch].
  void ModelSpectrum(int ch, double power[513], double mask[kSubbands]);

 private:
  struct Region {
    int start, end, d;
  };

  int rate_ = 44;
  int entries_ = 132;
  int line_[kMaxEntries + 1] = {};
  int bark_[kMaxEntries + 2] = {};
  int quiet_[kMaxEntries + 1] = {};
  long double down_[kMaxEntries + 2] = {};
  long double up_[kMaxEntries + 1] = {};
  int entryOfLine_[513] = {};
  int bands_ = 0;
  int bandStart_[64] = {};
  int bandEntry_[64] = {};
  Region regions_[4] = {};
  long double amp_[kMaxLevel + 1] = {};
  double window1024_[1024] = {};
  double window384_[384] = {};
  float history_[kMaxChannels][161] = {};

  int global_[kMaxChannels][kMaxEntries + 1] = {};
  Component tonal_[kMaxChannels][512] = {};
  int tonalCount_[kMaxChannels] = {};

  RealFft1024 fft_;
};

}  // namespace selvane
