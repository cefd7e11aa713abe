#include "libs/audioenc/real_fft.h"

#include <cmath>

namespace selvane {

RealFft1024::RealFft1024() {
  for (int k = 0; k < 256; ++k) {
    m_cos512[k] = std::cos(2.0 * M_PI * k / 512.0);
    m_sin512[k] = -std::sin(2.0 * M_PI * k / 512.0);
  }
  for (int k = 0; k <= 512; ++k) {
    m_cos1024[k] = std::cos(2.0 * M_PI * k / 1024.0);
    m_sin1024[k] = -std::sin(2.0 * M_PI * k / 1024.0);
  }
  for (int i = 0; i < 512; ++i) {
    int r = 0;
    for (int b = 0; b < 9; ++b)
      if (i & (1 << b)) r |= 1 << (8 - b);
    m_bitrev[i] = static_cast<short>(r);
  }
}

void RealFft1024::Transform(const double x[1024], double re[513], double im[513]) const {
  // Even samples as the real part, odd samples as the imaginary part.
  double zr[512], zi[512];
  for (int n = 0; n < 512; ++n) {
    const int r = m_bitrev[n];
    zr[r] = x[2 * n];
    zi[r] = x[2 * n + 1];
  }
  for (int half = 1, tstep = 256; half < 512; half *= 2, tstep /= 2) {
    for (int start = 0; start < 512; start += 2 * half) {
      for (int j = 0; j < half; ++j) {
        const double wr = m_cos512[j * tstep], wi = m_sin512[j * tstep];
        const int a = start + j, b = a + half;
        const double tr = zr[b] * wr - zi[b] * wi;
        const double ti = zr[b] * wi + zi[b] * wr;
        zr[b] = zr[a] - tr;
        zi[b] = zi[a] - ti;
        zr[a] += tr;
        zi[a] += ti;
      }
    }
  }
  // Split the packed transform into the spectrum of the real sequence.
  for (int k = 0; k <= 512; ++k) {
    const int a = k & 511, b = (512 - k) & 511;
    const double er = 0.5 * (zr[a] + zr[b]), ei = 0.5 * (zi[a] - zi[b]);
    const double orr = 0.5 * (zi[a] + zi[b]), oi = -0.5 * (zr[a] - zr[b]);
    const double wr = m_cos1024[k], wi = m_sin1024[k];
    re[k] = er + orr * wr - oi * wi;
    im[k] = ei + orr * wi + oi * wr;
  }
}

}  // namespace selvane
