#include "libs/audioenc/scale_factors.h"

#include <algorithm>
#include <cmath>

namespace selvane {
namespace {

struct ReciprocalTable {
  float r[63];
  ReciprocalTable() {
    for (int i = 0; i < 63; ++i) r[i] = static_cast<float>(std::pow(2.0, -1.0 + i / 3.0));
  }
};
const ReciprocalTable kReciprocal;

// ISO/IEC 11172-3 Table C.4: [class1 - 1][class2 - 1] = pattern * 10 + SCFSI.
const int kPatterns[5][5] = {
    {1230, 1223, 1223, 1333, 1230}, {1131, 1112, 1112, 4442, 1131}, {1112, 1112, 1112, 3332, 1131},
    {2222, 2222, 2222, 3332, 1230}, {1230, 1223, 1223, 1333, 1230},
};

int DifferenceClass(int d) {
  if (d <= -3) return 1;
  if (d < 0) return 2;
  if (d == 0) return 3;
  if (d < 3) return 4;
  return 5;
}

bool Intensity(const FrameData& f) { return f.bound < f.limit; }

}  // namespace

float ReciprocalScaleFactor(int index) { return kReciprocal.r[std::clamp(index, 0, 62)]; }

int ScaleFactorIndex(double m) {
  if (m <= 1.20155435e-6) return 62;
  const int i = static_cast<int>(3.0 - 9.9657842 * std::log10(m));
  return std::clamp(i, 0, 62);
}

int ScfsiPattern(int class1, int class2, int pattern[3]) {
  const int v = kPatterns[class1 - 1][class2 - 1];
  pattern[0] = v / 1000;
  pattern[1] = v / 100 % 10;
  pattern[2] = v / 10 % 10;
  return v % 10;
}

void JointStereoAnalysis(FrameData& f, int slots) {
  for (int sb = 0; sb < kSubbands; ++sb) f.ratio[0][sb] = f.ratio[1][sb] = 0;
  if (!Intensity(f)) return;
  double ll[kSubbands], rr[kSubbands], lr[kSubbands];
  double tll = 0, trr = 0, tlr = 0;
  for (int sb = f.bound; sb < f.limit; ++sb) {
    double a = 0, b = 0, c = 0;
    for (int t = 0; t < slots; ++t) {
      const double l = f.sub[0][sb][t], r = f.sub[1][sb][t];
      a += l * l;
      b += r * r;
      c += l * r;
    }
    ll[sb] = a;
    rr[sb] = b;
    lr[sb] = c;
    tll += a;
    trr += b;
    tlr += c;
  }
  if (tlr < 0 && tlr * tlr > 0.85 * tll * trr) {
    const int ch = tll < trr ? 0 : 1;
    for (int sb = f.bound; sb < f.limit; ++sb)
      for (int t = 0; t < slots; ++t) f.sub[ch][sb][t] = -f.sub[ch][sb][t];
  }
  for (int sb = f.bound; sb < f.limit; ++sb) {
    double s = ll[sb] + rr[sb] + 2 * lr[sb];
    if (s < 0.31746 * rr[sb] || s < 0.31746 * ll[sb]) s = ll[sb] + rr[sb];
    if (s != 0) {
      f.ratio[0][sb] = 10.0 * std::log10(std::max(2 * ll[sb] / s, 0.01));
      f.ratio[1][sb] = 10.0 * std::log10(std::max(2 * rr[sb] / s, 0.01));
    }
  }
}

void CombineIntensityBands(FrameData& f, int slots) {
  if (!Intensity(f)) return;
  for (int sb = f.bound; sb < f.limit; ++sb)
    for (int t = 0; t < slots; ++t) {
      const float v = (f.sub[0][sb][t] + f.sub[1][sb][t]) * 0.70710677f;
      f.sub[0][sb][t] = v;
      f.sub[1][sb][t] = v;
    }
}

void ComputeScaleFactors(FrameData& f, int channels, int layer) {
  const int parts = layer == 1 ? 1 : 3;
  for (int ch = 0; ch < channels; ++ch)
    for (int sb = 0; sb < f.limit; ++sb)
      for (int p = 0; p < parts; ++p) {
        float m = 0;
        for (int t = 12 * p; t < 12 * p + 12; ++t) m = std::max(m, std::fabs(f.sub[ch][sb][t]));
        f.scf[ch][sb][p] = ScaleFactorIndex(m);
      }
}

void ComputeScfsi(FrameData& f, int channels) {
  for (int ch = 0; ch < channels; ++ch)
    for (int sb = 0; sb < f.limit; ++sb) {
      int* s = f.scf[ch][sb];
      int pattern[3];
      f.scfsi[ch][sb] =
          ScfsiPattern(DifferenceClass(s[0] - s[1]), DifferenceClass(s[1] - s[2]), pattern);
      const int original[3] = {s[0], s[1], s[2]};
      const int smallest = std::min({s[0], s[1], s[2]});
      for (int p = 0; p < 3; ++p) s[p] = pattern[p] == 4 ? smallest : original[pattern[p] - 1];
    }
}

void ScaleSubbands(FrameData& f, int channels, int layer) {
  const int parts = layer == 1 ? 1 : 3;
  for (int ch = 0; ch < channels; ++ch)
    for (int sb = 0; sb < f.limit; ++sb)
      for (int p = 0; p < parts; ++p) {
        const float r = ReciprocalScaleFactor(f.scf[ch][sb][p]);
        for (int t = 12 * p; t < 12 * p + 12; ++t) f.sub[ch][sb][t] *= r;
      }
}

void AdjustIntensityScaleFactors(FrameData& f, int layer) {
  if (!Intensity(f)) return;
  const int parts = layer == 1 ? 1 : 3;
  for (int ch = 0; ch < 2; ++ch)
    for (int sb = f.bound; sb < f.limit; ++sb)
      for (int p = 0; p < parts; ++p) {
        const int v = static_cast<int>(f.scf[ch][sb][p] - 0.5 * f.ratio[ch][sb]);
        f.scf[ch][sb][p] = std::clamp(v, 0, 62);
      }
}

void ComputeSmr(FrameData& f, int channels, int layer) {
  for (int ch = 0; ch < channels; ++ch)
    for (int sb = 0; sb < f.limit; ++sb) {
      int d;
      if (layer == 1) {
        d = f.scf[ch][sb][0];
      } else {
        double sum = 0;
        for (int p = 0; p < 3; ++p) {
          const double v = 1.0 / ReciprocalScaleFactor(f.scf[ch][sb][p]);
          sum += v * v;
        }
        d = ScaleFactorIndex(std::sqrt(0.3333 * sum));
      }
      f.smr[ch][sb] = 117.0 - 2.0 * d - f.mask[ch][sb];
    }
}

}  // namespace selvane
