// 1024-point real DFT (unnormalised) through a 512-point complex radix-2 FFT.
#pragma once

namespace selvane {

class RealFft1024 {
 public:
  RealFft1024();
  // re[k], im[k] = sum over n of x[n] e^(-2 pi i n k / 1024), k = 0..512.
  void Transform(const double x[1024], double re[513], double im[513]) const;

 private:
  double m_cos512[256], m_sin512[256];    // e^(-2 pi i k / 512)
  double m_cos1024[513], m_sin1024[513];  // e^(-2 pi i k / 1024)
  short m_bitrev[512];
};

}  // namespace selvane
