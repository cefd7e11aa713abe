#include "libs/audioenc/pcm_input.h"

#include <cmath>
#include <cstring>

namespace selvane {
namespace {

struct Biquad {
  float b0, b1, b2, a1, a2;
};

const Biquad kDecimate2[5] = {
    {0.0449930206f, 0.0783953071f, 0.0449930206f, -1.37131011f, 0.541583359f},
    {0.240097776f, 0.163646147f, 0.240097776f, -1.02838016f, 0.702972174f},
    {0.535011172f, 0.0322959386f, 0.535011172f, -0.715202987f, 0.852145016f},
    {0.757697046f, -0.147280514f, 0.757697046f, -0.546715856f, 0.937490284f},
    {0.865174174f, -0.245055452f, 0.865174174f, -0.48293364f, 0.983073652f},
};

const Biquad kDecimate3[5] = {
    {0.0207974613f, 0.0284647513f, 0.0207974613f, -1.61443734f, 0.685283005f},
    {0.16561681f, -0.0479573794f, 0.16561681f, -1.4875499f, 0.784360588f},
    {0.455913752f, -0.40000695f, 0.455913752f, -1.35881793f, 0.886722028f},
    {0.705106676f, -0.755639791f, 0.705106676f, -1.28525698f, 0.950652659f},
    {0.829922795f, -0.941454113f, 0.829922795f, -1.26090753f, 0.986491382f},
};

struct LowPassSet {
  int taps;
  float b[8];
  float a[8];
};

const LowPassSet kLowPassA = {
    8,
    {0.1493f, 0.1217f, 0.0549f, -0.1224f, -0.0940f, -0.0791f, 0.0042f, 0.0200f},
    {1.0f, -1.8552f, 2.3237f, -2.4296f, 1.6834f, -0.9469f, 0.3577f, -0.0615f}};
const LowPassSet kLowPassB = {
    8,
    {0.1213f, 0.1773f, 0.0182f, -0.1157f, -0.0662f, 0.0155f, -0.0357f, -0.0386f},
    {1.0f, -1.7697f, 1.9552f, -1.6989f, 1.0232f, -0.5238f, 0.1359f, -0.0261f}};
const LowPassSet kLowPassC = {5,
                              {0.5803f, 0.5023f, -0.3967f, -0.3494f, -0.0319f},
                              {1.0f, -0.1159f, -0.2367f, -0.3104f, 0.0145f}};

}  // namespace

int DecimationRatio(int inRate, int outRate) {
  if (outRate <= 0 || inRate <= 0) return 0;
  int ratio = inRate / outRate;
  return (ratio >= 1 && ratio <= 3) ? ratio : 0;
}

void InputStage::Reset() {
  std::memset(m_decim, 0, sizeof m_decim);
  std::memset(m_lpIn, 0, sizeof m_lpIn);
  std::memset(m_lpOut, 0, sizeof m_lpOut);
}

void InputStage::Decimate(int ch, int ratio, float* data, int n) {
  const Biquad* coef = ratio == 2 ? kDecimate2 : kDecimate3;
  for (int s = 0; s < 5; ++s) {
    const Biquad& c = coef[s];
    Section& st = m_decim[ch][s];
    const long double b0 = c.b0, b1 = c.b1, b2 = c.b2, a1 = c.a1, a2 = c.a2;
    float x1 = st.x1, x2 = st.x2, y1 = st.y1, y2 = st.y2;
    for (int i = 0; i < n; ++i) {
      const float x = data[i];
      long double acc = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      float y = static_cast<float>(acc);
      if (std::fabs(y) < 1e-7f) y = 0.0f;
      x2 = x1;
      x1 = x;
      y2 = y1;
      y1 = y;
      data[i] = y;
    }
    st = {x1, x2, y1, y2};
  }
}

void InputStage::LowPass(int ch, const InputFormat& fmt, float* row, int n) {
  const int b = fmt.perChannelBitrate;
  const bool active = fmt.outRate < 32 && b < 32;
  float xin[20 + kMaxFrameSamples];
  std::memcpy(xin, m_lpIn[ch], sizeof m_lpIn[ch]);
  std::memcpy(xin + 20, row, sizeof(float) * n);
  if (!active) {
    std::memcpy(m_lpIn[ch], row + n - 20, sizeof m_lpIn[ch]);
    std::memcpy(m_lpOut[ch], row + n - 20, sizeof m_lpOut[ch]);
    return;
  }
  const LowPassSet* set;
  if (b < 20)
    set = &kLowPassA;
  else if (fmt.outRate == 16)
    set = &kLowPassC;
  else
    set = &kLowPassB;
  long double bc[8], ac[8];
  const long double scale = b <= 16 ? 0.9L : 1.0L;
  for (int k = 0; k < set->taps; ++k) {
    bc[k] = set->b[k];
    ac[k] = set->a[k];
    if (k > 0) {
      bc[k] *= scale;
      ac[k] *= scale;
    }
  }
  float yout[20 + kMaxFrameSamples];
  std::memcpy(yout, m_lpOut[ch], sizeof m_lpOut[ch]);
  for (int i = 0; i < n; ++i) {
    const int p = 20 + i;
    long double acc = 0;
    for (int k = 0; k < set->taps; ++k) acc += bc[k] * xin[p - k];
    for (int k = 1; k < set->taps; ++k) acc -= ac[k] * yout[p - k];
    float y = static_cast<float>(acc);
    if (y >= 0.99997f)
      y = 0.99997f;
    else if (y <= -1.0f)
      y = -1.0f;
    yout[p] = y;
  }
  std::memcpy(row, yout + 20, sizeof(float) * n);
  std::memcpy(m_lpIn[ch], xin + n, sizeof m_lpIn[ch]);
  std::memcpy(m_lpOut[ch], yout + n, sizeof m_lpOut[ch]);
}

void InputStage::Read(const int16_t* pcm, const InputFormat& fmt,
                      float work[kMaxChannels][kMaxFrameSamples]) {
  const int n = SamplesOf(fmt.layer);
  const int inCh = fmt.inChannels;
  const int ratio = DecimationRatio(fmt.inRate, fmt.outRate);
  if (inCh < 1 || inCh > 2 || ratio == 0 || pcm == nullptr) return;
  constexpr float kScale = 1.0f / 32768.0f;
  if (ratio == 1) {
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < inCh; ++c) work[c][i] = pcm[i * inCh + c] * kScale;
  } else {
    const int step = n / ratio;
    for (int b = 0; b < ratio; ++b) {
      const int16_t* src = pcm + b * n * inCh;
      for (int i = 0; i < n; ++i)
        for (int c = 0; c < inCh; ++c) m_block[c][i] = src[i * inCh + c] * kScale;
      for (int c = 0; c < inCh; ++c) {
        Decimate(c, ratio, m_block[c], n);
        for (int i = 0; i < step; ++i) work[c][b * step + i] = m_block[c][i * ratio];
      }
    }
  }
  if (inCh == 1 && fmt.outChannels == 2) {
    std::memcpy(work[1], work[0], sizeof(float) * n);
  } else if (inCh == 2 && fmt.outChannels == 1) {
    for (int i = 0; i < n; ++i) work[0][i] = (work[0][i] + work[1][i]) * 0.5f;
  }
  const int outCh = fmt.outChannels == 1 ? 1 : 2;
  for (int c = 0; c < outCh; ++c) LowPass(c, fmt, work[c], n);
}

}  // namespace selvane
