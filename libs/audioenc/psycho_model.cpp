#include "libs/audioenc/psycho_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace selvane {
namespace {

// First entry of each sub-band; sub-band sb spans entries kSubbandEntry[sb] .. kSubbandEntry[sb +
// 1].
const int kSubbandEntry[31] = {1,   16,  32,  48,  56,  64,  72,  76,  80,  84,  88,
                               92,  96,  98,  100, 102, 104, 106, 108, 110, 112, 114,
                               116, 118, 120, 122, 124, 126, 128, 130, 132};

long double BarkOf(long double f) {
  return 13.0L * std::atan(0.76L * f) + 3.5L * std::atan((f / 7.5L) * (f / 7.5L));
}

int LineOfEntry(int k) {
  if (k <= 48) return k;
  if (k <= 72) return 48 + 2 * (k - 48);
  if (k <= 96) return 96 + 4 * (k - 72);
  return 192 + 8 * (k - 96);
}

int Trunc(long double v) { return static_cast<int>(v); }

// floor(40 log10 a) for a > 0 through the thresholds 10^(g / 40), so that the common
// case needs no extended-precision logarithm.
class QuarterDb {
 public:
  QuarterDb() {
    for (int g = 0; g < kSize; ++g) m_limits[g] = std::pow(10.0L, (g + kLow) / 40.0L);
  }
  int Floor(long double a) const {
    if (!(a > 0)) return kLow;
    if (!(a < 1e300L)) return kLow + kSize;
    // Piecewise-linear log2 from the binary exponent: within 0.09 of the true value.
    int e = 0;
    const double m = std::frexp(static_cast<double>(a), &e);
    const double estimate = 12.041199826559248 * (e - 2 + 2.0 * m);
    if (!(estimate > kLow + 2 && estimate < kLow + kSize - 3)) {
      return static_cast<int>(std::floor(40.0L * std::log10(a)));
    }
    int g = static_cast<int>(std::floor(estimate)) - kLow;
    while (g + 1 < kSize && m_limits[g + 1] <= a) ++g;
    while (g > 0 && m_limits[g] > a) --g;
    return g + kLow;
  }

 private:
  static constexpr int kLow = -2000, kSize = 4000;
  long double m_limits[kSize];
};

const QuarterDb& Levels() {
  static const QuarterDb table;
  return table;
}

}  // namespace

void PsychoModel::Init(int rate) {
  m_rate = rate;
  m_entries = rate == 48 ? 126 : 132;
  const int e = m_entries;
  const long double r = rate;
  auto freq = [r](int line) { return line * r / 1024.0L; };

  m_amp[0] = 0;
  for (int c = 1; c <= kMaxLevel; ++c) m_amp[c] = std::pow(10.0L, 0.0125L * c);

  m_line[0] = 0;
  m_bark[0] = 0;
  m_quiet[0] = 0;
  for (int k = 1; k <= e; ++k) {
    m_line[k] = LineOfEntry(k);
    const long double f = freq(m_line[k]);
    m_bark[k] = static_cast<int>(std::lround(256.0L * BarkOf(f)));
    long double d = 3.64L * std::pow(f, -0.8L) - 6.5L * std::exp(-0.6L * (f - 3.3L) * (f - 3.3L)) +
                    0.001L * f * f * f * f;
    if (!(d <= 68.0L)) d = 68.0L;
    const long double q = 4.0L * (d + 6.0L);
    m_quiet[k] = q >= 0 ? static_cast<int>(std::lround(q)) : 0;
  }
  m_bark[e + 1] = m_bark[e];

  // Nearest entry of every line; halfway lines go to the lower entry.
  const int lastLine = m_line[e];
  int k = 1;
  for (int i = 0; i <= lastLine; ++i) {
    while (k < e && m_line[k + 1] - i < i - m_line[k]) ++k;
    m_entryOfLine[i] = k;
  }
  m_entryOfLine[0] = 1;

  // Critical bands: a boundary at every whole bark.
  int c = 0;
  for (int i = 1; i <= lastLine && c < 63; ++i) {
    if (BarkOf(freq(i)) >= c) m_bandStart[c++] = i;
  }
  m_bandStart[c] = lastLine;
  m_bands = c;
  for (int j = 0; j < m_bands; ++j) {
    const long double prod = static_cast<long double>(m_bandStart[j]) * (m_bandStart[j + 1] - 1);
    int line = static_cast<int>(std::lround(std::sqrt(std::max(prod, 0.0L))));
    line = std::clamp(line, 0, lastLine);
    m_bandEntry[j] = m_entryOfLine[line];
  }

  for (int k2 = 1; k2 < e; ++k2)
    m_down[k2] = std::pow(10.0L, -0.0052734375L * (m_bark[k2 + 1] - m_bark[k2]));
  m_down[e] = 0;
  m_down[e + 1] = 0;
  m_up[0] = 0;
  for (int k2 = 1; k2 <= e; ++k2)
    m_up[k2] = std::pow(10.0L, -0.001953125L * (m_bark[k2] - m_bark[k2 - 1]));

  static const Region kRegions[6][4] = {
      {{3, 62, 1}, {63, 126, 2}, {127, 254, 5}, {255, 432, 11}},
      {{3, 67, 1}, {68, 137, 2}, {138, 276, 5}, {277, 480, 12}},
      {{3, 93, 1}, {94, 189, 3}, {190, 381, 7}, {382, 480, 16}},
      {{3, 124, 2}, {125, 252, 4}, {253, 480, 10}, {1, 0, 0}},
      {{3, 135, 2}, {136, 274, 4}, {275, 480, 11}, {1, 0, 0}},
      {{3, 186, 3}, {187, 378, 6}, {379, 480, 15}, {1, 0, 0}},
  };
  int row = 5;
  switch (rate) {
    case 48:
      row = 0;
      break;
    case 44:
      row = 1;
      break;
    case 32:
      row = 2;
      break;
    case 24:
      row = 3;
      break;
    case 22:
      row = 4;
      break;
    default:
      row = 5;
      break;
  }
  std::memcpy(m_regions, kRegions[row], sizeof m_regions);

  for (int i = 0; i < 1024; ++i)
    m_window1024[i] = (2.0 / (std::sqrt(3.0) * 1024.0)) * (1.0 - std::cos(2.0 * M_PI * i / 1023.0));
  for (int i = 0; i < 384; ++i)
    m_window384[i] = (2.0 / (std::sqrt(3.0) * 384.0)) * (1.0 - std::cos(2.0 * M_PI * i / 383.0));
  std::memset(m_history, 0, sizeof m_history);
}

void PsychoModel::ModelSpectrum(int ch, double power[513], double mask[kSubbands]) {
  const int e = m_entries;
  double copy[513];
  std::memcpy(copy, power, sizeof copy);

  // Tonal components: local maxima 7 dB above their neighbours.
  Component* tonal = m_tonal[ch];
  int nt = 0;
  for (const Region& reg : m_regions) {
    const int end = std::min(reg.end, m_line[e]);
    for (int k = reg.start; k <= end; ++k) {
      const double p = copy[k];
      if (!(p > copy[k - 1] && p > copy[k + 1])) continue;
      const long double p7 = 0.19952624L * p;
      bool peak = true;
      for (int j = 2; j <= reg.d + 1 && peak; ++j) {
        if (k - j >= 0 && !(p7 > copy[k - j])) peak = false;
        if (k + j <= 512 && !(p7 > copy[k + j])) peak = false;
      }
      if (!peak) continue;
      const int q = std::max(
          456 + Levels().Floor(static_cast<long double>(copy[k - 1]) + p + copy[k + 1]), 0);
      const int lo = std::max(k - reg.d - 1, 0), hi = std::min(k + reg.d + 1, 512);
      for (int i = lo; i <= hi; ++i) power[i] = 0;
      const int entry = m_entryOfLine[k];
      if (q > m_quiet[entry] && nt < 512) tonal[nt++] = {entry, q};
    }
  }
  // Of two tonal components within half a bark only the stronger stays.
  for (int i = 0; i < nt - 1;) {
    if (m_bark[tonal[i + 1].entry] - m_bark[tonal[i].entry] <= 128) {
      if (tonal[i + 1].level > tonal[i].level)
        tonal[i].level = 0;
      else
        tonal[i + 1].level = 0;
      i += 2;
    } else {
      i += 1;
    }
  }
  int kept = 0;
  for (int i = 0; i < nt; ++i)
    if (tonal[i].level > 0) tonal[kept++] = tonal[i];
  nt = kept;
  m_tonalCount[ch] = nt;

  long double spread[kMaxEntries + 2] = {};
  auto add = [&](int entry, int level) { spread[entry] += m_amp[std::clamp(level, 0, kMaxLevel)]; };
  for (int i = 0; i < nt; ++i) {
    const int level = tonal[i].level - Trunc(m_bark[tonal[i].entry] * 0.004296875L) - 24;
    if (level > 0) add(tonal[i].entry, level);
  }
  // Non-tonal components: what is left of each critical band.
  for (int j = 0; j < m_bands; ++j) {
    long double sum = 0;
    for (int i = m_bandStart[j]; i < m_bandStart[j + 1]; ++i) sum += power[i];
    if (sum == 0) continue;
    const int q = 456 + Levels().Floor(sum);
    const int entry = m_bandEntry[j];
    if (q <= m_quiet[entry]) continue;
    const int level = q - Trunc(m_bark[entry] * 0.002734375L) - 8;
    if (level > 0) add(entry, level);
  }

  // Spreading upward and downward as two recursions.
  long double up[kMaxEntries + 2], down[kMaxEntries + 2];
  up[0] = 0;
  for (int k = 1; k <= e; ++k) up[k] = m_up[k] * up[k - 1] + spread[k];
  down[e + 1] = 0;
  for (int k = e; k >= 1; --k) down[k] = m_down[k] * (down[k + 1] + spread[k]);

  int* g = m_global[ch];
  g[0] = 0;
  for (int k = 1; k <= e; ++k) {
    const long double t = up[k] + down[k + 1];
    const long double q = m_amp[m_quiet[k]];
    const long double a = q * q + 0.25L * t * t;
    g[k] = a > 1.0L ? Levels().Floor(a) : 0;
  }
  for (int sb = 0; sb < kSubbands; ++sb) {
    if (sb < 30 && kSubbandEntry[sb] < e) {
      int m = kMaxLevel;
      for (int k = kSubbandEntry[sb]; k <= kSubbandEntry[sb + 1]; ++k) m = std::min(m, g[k]);
      mask[sb] = 0.25 * m;
    } else {
      mask[sb] = 0;
    }
  }
}

void PsychoModel::Analyze(const float work[kMaxChannels][kMaxFrameSamples], int channels, int layer,
                          int bound, int limit, const double ratio[kMaxChannels][kSubbands],
                          double mask[kMaxChannels][kSubbands]) {
  const int n = SamplesOf(layer);
  double power[kMaxChannels][513];
  for (int ch = 0; ch < channels; ++ch) {
    double block[1024];
    for (int i = 0; i < 161; ++i) block[i] = m_history[ch][i];
    if (layer == 1) {
      for (int i = 0; i < 223; ++i) block[161 + i] = work[ch][i];
      for (int i = 0; i < 384; ++i) block[i] *= m_window384[i];
      for (int i = 384; i < 1024; ++i) block[i] = 0;
    } else {
      for (int i = 0; i < 863; ++i) block[161 + i] = work[ch][i];
      for (int i = 0; i < 1024; ++i) block[i] *= m_window1024[i];
    }
    std::memcpy(m_history[ch], work[ch] + n - 161, sizeof m_history[ch]);
    double re[513], im[513];
    m_fft.Transform(block, re, im);
    power[ch][0] = re[0] * re[0] / 2.0;
    for (int k = 1; k < 512; ++k) power[ch][k] = re[k] * re[k] + im[k] * im[k];
    power[ch][512] = re[512] * re[512];
  }
  if (channels == 2 && bound < limit) {
    for (int sb = bound; sb < limit; ++sb) {
      const int tl = static_cast<int>(8.0 * ratio[0][sb]);
      const int tr = static_cast<int>(8.0 * ratio[1][sb]);
      const long double gl = 0.5L * std::pow(10.0L, tl / 80.0L);
      const long double gr = 0.5L * std::pow(10.0L, tr / 80.0L);
      for (int i = 16 * sb; i < 16 * sb + 16; ++i) {
        const long double s = static_cast<long double>(power[0][i]) + power[1][i];
        power[0][i] = static_cast<double>(gl * s);
        power[1][i] = static_cast<double>(gr * s);
      }
    }
  }
  for (int ch = 0; ch < channels; ++ch) ModelSpectrum(ch, power[ch], mask[ch]);
}

}  // namespace selvane
