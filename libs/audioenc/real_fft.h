// 1024-point real DFT (unnormalised) through a 512-point complex radix-2 FFT.
#pragma once

namespace selvane {

class RealFft1024 {
 public:
  RealFft1024();
  // re[k], im[k] = sum over n of x[n] e^(-2 pi i n k / 1024), k = 0..512.
  void Transform(const double x[1024], double re[513], double im[513]) const;

 private:
  double cos512_[256], sin512_[256];    // e^(-2 pi i k / 512)
  double cos1024_[513], sin1024_[513];  // e^(-2 pi i k / 1024)
  short bitrev_[512];
};

}  // namespace selvane
