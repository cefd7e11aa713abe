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
  int Entries() const { return m_entries; }
  int LineOf(int k) const { return m_line[k]; }
  int Bark(int k) const { return m_bark[k]; }
  int Quiet(int k) const { return m_quiet[k]; }
  int EntryOfLine(int i) const { return m_entryOfLine[i]; }
  int Bands() const { return m_bands; }
  int BandStart(int j) const { return m_bandStart[j]; }
  int GlobalThreshold(int ch, int k) const { return m_global[ch][k]; }
  int TonalCount(int ch) const { return m_tonalCount[ch]; }
  const Component* Tonal(int ch) const { return m_tonal[ch]; }
  // Runs the model on a power spectrum P[0..512] (for checks); result in m_global[ch].
  void ModelSpectrum(int ch, double power[513], double mask[kSubbands]);

 private:
  struct Region {
    int start, end, d;
  };

  int m_rate = 44;
  int m_entries = 132;
  int m_line[kMaxEntries + 1] = {};
  int m_bark[kMaxEntries + 2] = {};
  int m_quiet[kMaxEntries + 1] = {};
  long double m_down[kMaxEntries + 2] = {};
  long double m_up[kMaxEntries + 1] = {};
  int m_entryOfLine[513] = {};
  int m_bands = 0;
  int m_bandStart[64] = {};
  int m_bandEntry[64] = {};
  Region m_regions[4] = {};
  long double m_amp[kMaxLevel + 1] = {};
  double m_window1024[1024] = {};
  double m_window384[384] = {};
  float m_history[kMaxChannels][161] = {};

  int m_global[kMaxChannels][kMaxEntries + 1] = {};
  Component m_tonal[kMaxChannels][512] = {};
  int m_tonalCount[kMaxChannels] = {};

  RealFft1024 m_fft;
};

}  // namespace selvane
