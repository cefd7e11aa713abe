// Deterministic test signals, WAV files and signal-to-noise measurement.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace selvane_test {

// Interleaved 16-bit samples.
struct Pcm {
  int channels = 2;
  int rate = 48000;
  std::vector<int16_t> samples;
  size_t Frames() const { return samples.size() / static_cast<size_t>(channels); }
};

inline int16_t ToPcm(double v) {
  const double s = std::round(v * 32768.0);
  return static_cast<int16_t>(s > 32767 ? 32767 : s < -32768 ? -32768 : s);
}

class Noise {
 public:
  explicit Noise(uint32_t seed) : m_s(seed ? seed : 1) {}
  double Next() {  // uniform in [-1, 1)
    m_s ^= m_s << 13;
    m_s ^= m_s >> 17;
    m_s ^= m_s << 5;
    return static_cast<double>(m_s) / 2147483648.0 - 1.0;
  }

 private:
  uint32_t m_s;
};

// Tones across the band plus white noise, different in the two channels.
inline Pcm Broadband(int rate, double seconds, int channels = 2) {
  Pcm p;
  p.rate = rate;
  p.channels = channels;
  const size_t n = static_cast<size_t>(rate * seconds);
  p.samples.resize(n * channels);
  Noise noise[2] = {Noise(12345), Noise(67890)};
  const double tones[2][4] = {{220.0, 1250.0, 4400.0, 11000.0}, {330.0, 1870.0, 6100.0, 13500.0}};
  const double level[4] = {0.18, 0.12, 0.06, 0.03};
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    for (int c = 0; c < channels; ++c) {
      double v = 0.04 * noise[c].Next();
      for (int k = 0; k < 4; ++k) v += level[k] * std::sin(2.0 * M_PI * tones[c][k] * t + c);
      p.samples[i * channels + c] = ToPcm(v);
    }
  }
  return p;
}

// The same signal in every channel: value(t) in -1 .. 1 at each time t in seconds.
template <class Value>
inline Pcm SameInEveryChannel(int rate, double seconds, int channels, Value value) {
  Pcm p;
  p.rate = rate;
  p.channels = channels;
  const size_t n = static_cast<size_t>(rate * seconds);
  p.samples.resize(n * channels);
  for (size_t i = 0; i < n; ++i) {
    const int16_t v = ToPcm(value(static_cast<double>(i) / rate));
    for (int c = 0; c < channels; ++c) p.samples[i * channels + c] = v;
  }
  return p;
}

inline Pcm Sine(int rate, double seconds, double hz, double dbfs, int channels = 2) {
  const double amp = std::pow(10.0, dbfs / 20.0);
  return SameInEveryChannel(rate, seconds, channels,
                            [=](double t) { return amp * std::sin(2.0 * M_PI * hz * t); });
}

// Sparse tonal material: two steady tones, 1 kHz at -12 dBFS and 9 kHz (in
// sub-band 13 at 44.1 kHz) at -18 dBFS.
inline Pcm TwoTone(int rate, double seconds, int channels = 2) {
  const double a = std::pow(10.0, -12.0 / 20.0), b = std::pow(10.0, -18.0 / 20.0);
  return SameInEveryChannel(rate, seconds, channels, [=](double t) {
    return a * std::sin(2.0 * M_PI * 1000.0 * t) + b * std::sin(2.0 * M_PI * 9000.0 * t);
  });
}

// One tone at -12 dBFS gliding exponentially from 100 Hz to 16 kHz.
inline Pcm Sweep(int rate, double seconds, int channels = 2) {
  const double amp = std::pow(10.0, -12.0 / 20.0);
  const double f0 = 100.0, k = std::log(16000.0 / f0) / seconds;
  return SameInEveryChannel(rate, seconds, channels, [=](double t) {
    return amp * std::sin(2.0 * M_PI * f0 * (std::exp(k * t) - 1.0) / k);
  });
}

inline bool WriteWav(const std::string& path, const Pcm& p) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const uint32_t data = static_cast<uint32_t>(p.samples.size() * 2);
  auto u32 = [f](uint32_t v) {
    for (int i = 0; i < 4; ++i) std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), f);
  };
  auto u16 = [f](uint32_t v) {
    for (int i = 0; i < 2; ++i) std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), f);
  };
  std::fwrite("RIFF", 1, 4, f);
  u32(36 + data);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);
  u16(static_cast<uint32_t>(p.channels));
  u32(static_cast<uint32_t>(p.rate));
  u32(static_cast<uint32_t>(p.rate * p.channels * 2));
  u16(static_cast<uint32_t>(p.channels * 2));
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(data);
  std::fwrite(p.samples.data(), 2, p.samples.size(), f);
  return std::fclose(f) == 0;
}

inline std::vector<int16_t> ReadRaw(const std::string& path) {
  std::vector<int16_t> v;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return v;
  int16_t buf[8192];
  size_t n;
  while ((n = std::fread(buf, 2, 8192, f)) > 0) v.insert(v.end(), buf, buf + n);
  std::fclose(f);
  return v;
}

// SNR in dB of `decoded` (interleaved, same channel count) against `ref`, with the decoded
// signal `delay` samples late; the first and last `margin` samples are left out.
inline double SnrDb(const std::vector<int16_t>& ref, const std::vector<int16_t>& decoded,
                    int channels, int delay, size_t margin = 2000) {
  const size_t decodedFrames = decoded.size() / channels;
  if (delay < 0 || decodedFrames <= static_cast<size_t>(delay)) return -200.0;
  const size_t frames = std::min(ref.size() / channels, decodedFrames - delay);
  double s = 0, e = 0;
  for (size_t i = margin; i + margin < frames; ++i)
    for (int c = 0; c < channels; ++c) {
      const double x = ref[i * channels + c];
      const double y = decoded[(i + delay) * channels + c];
      s += x * x;
      e += (x - y) * (x - y);
    }
  if (e == 0) return 200.0;
  return 10.0 * std::log10(s / e);
}

}  // namespace selvane_test
