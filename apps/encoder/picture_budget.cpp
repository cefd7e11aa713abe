/*
 * Keeps a running balance of bytes and of pictures still to come, and derives each picture's
 * quantiser and byte target from it. For each picture the caller runs Next, then Coded with the
 * result, then Stuffing if the stream must fill its rate. Requantise stands apart and touches no
 * state.
 */
#include "apps/encoder/picture_budget.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kStartWeight[3] = {2.5, 1.5, 1.0};  // I, P, B

int Index(PictureType t) { return static_cast<int>(t); }

}  // namespace

PictureBudget::PictureBudget(int64_t meanBytes, int gop, int bframes, int macroblocks, double rate)
    : m_gopBytes(meanBytes * gop), m_mean(meanBytes), m_n(gop) {
  // Pictures of each type in a GOP of the bench's pattern.
  const int period = bframes + 1;
  m_perGop[Index(PictureType::kI)] = 1;
  // With gop 15 and bframes 2 this gives 14 / 3 = 4 P pictures, leaving 10 B.
  m_perGop[Index(PictureType::kP)] = (gop - 1) / period;
  m_perGop[Index(PictureType::kB)] = gop - 1 - m_perGop[Index(PictureType::kP)];
  std::copy(m_perGop, m_perGop + 3, m_left);
  m_remaining = m_gopBytes;
  // Starting quantiser from the bits per macroblock, complexities from it.
  const double bitsPerSecond = 8.0 * static_cast<double>(meanBytes) * rate;
  const double k = std::max(0.08 * macroblocks * rate - 100.0, 1.0);
  const double q0 = std::clamp(23.0 * std::pow(bitsPerSecond / (1000.0 * k), -1.3), 1.0, 31.0);
  double weights = 0;
  for (int t = 0; t < 3; ++t) weights += kStartWeight[t] * m_left[t];
  const double o = q0 * static_cast<double>(m_remaining) / weights;
  for (int t = 0; t < 3; ++t) m_complexity[t] = kStartWeight[t] * o;
}

void PictureBudget::AddGop() {
  for (int t = 0; t < 3; ++t) m_left[t] += m_perGop[t];
  // Savings are capped at about 1.75 GOPs, while a debt is carried over in full.
  m_remaining = std::min(m_remaining + m_gopBytes, m_gopBytes + m_gopBytes / 4 + m_gopBytes / 2);
}

PictureTarget PictureBudget::Next(PictureType type) {
  // The next GOP joins before the last one runs out: with 15 pictures per GOP, as soon as 4 are
  // left.
  if ((m_left[0] + m_left[1] + m_left[2]) * 3 < m_n) AddGop();
  double s = 0;
  for (int t = 0; t < 3; ++t) s += m_left[t] * m_complexity[t];
  // A budget nearly spent counts as half a picture's mean.
  const double floor = std::max<double>(static_cast<double>(m_mean) / 2, 1.0);
  const double divisor = std::max<double>(static_cast<double>(m_remaining), floor);
  PictureTarget target;
  // Adding half the divisor makes the later cut to an integer round to nearest.
  const double q = (s + divisor / 2) / divisor;
  target.q = static_cast<int>(std::clamp(q, 1.0, 31.0));
  target.overBudget = q >= 32;
  target.bytes =
      static_cast<int32_t>(std::min(std::lround(m_complexity[Index(type)] / target.q), 100000000L));
  return target;
}

void PictureBudget::Coded(PictureType type, int64_t bytes, int q, bool repeated) {
  const int t = Index(type);
  m_remaining -= bytes;
  m_left[t] = std::max(m_left[t] - 1, 0);
  if (repeated) return;
  m_complexity[t] = static_cast<double>(bytes) * q;
  m_lastQ[t] = q;
  double& p = m_complexity[Index(PictureType::kP)];
  double& b = m_complexity[Index(PictureType::kB)];
  // Keeps B targets from collapsing: with P at 100000, a B complexity of 30000 is raised to 50000.
  if (0.4 * p > b) b = 0.5 * p;
}

int64_t PictureBudget::Stuffing() {
  for (int k = 0; k < 3; ++k)
    if (m_perGop[k] > 0 && m_lastQ[k] != 1) return 0;
  const int left = m_left[0] + m_left[1] + m_left[2];
  int64_t stuffing = m_remaining;
  if (left > 0 && m_remaining > 100) {
    double g = 0;
    for (int k = 0; k < 3; ++k) g += m_left[k] * m_complexity[k];
    const int64_t expected = static_cast<int64_t>(g);
    // Nothing is added when the expected bytes reach 8/9 of the budget; otherwise the surplus is
    // spread evenly over the pictures left.
    if (9 * expected >= 8 * m_remaining) return 0;
    stuffing = (m_remaining - expected) / left;
  }
  if (stuffing < 1) return 0;
  m_remaining -= stuffing;
  return stuffing;
}

bool PictureBudget::Requantise(int64_t bytes, int32_t target, int* q) {
  target = std::max<int32_t>(target, 1);
  const bool tooLarge = 2 * bytes > 3 * static_cast<int64_t>(target) && *q <= 24;
  const bool tooSmall = 3 * bytes < 2 * static_cast<int64_t>(target) && *q > 3;
  if (!tooLarge && !tooSmall) return false;
  // The ratio is the quantiser that would hit the target if size fell in proportion, and both
  // corrections stop short of it. For 40000 bytes against 20000 at q 8 it is 16, giving 13; for
  // 10000 at q 10 it is 5, giving 6.
  const double ratio = static_cast<double>(bytes) * *q / target;
  if (tooLarge) {
    *q = std::min(static_cast<int>(std::lround(ratio * 5.0 / 6.0)), 24);
  } else {
    *q = std::max(static_cast<int>(std::lround(ratio * 1.2)), 1);
  }
  return true;
}
