// Per-picture PSNR of planar 4:2:0 pictures, for comparing decoded pictures
// with the encoder's own and with the sources.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct PlanePsnr {
  double y, u, v;
};

// Squares each sample's difference and sets the mean against a peak of 255: if all samples differ
// by 1, sum equals n and the result is about 48.13 dB.
inline double Psnr(const uint8_t* a, const uint8_t* b, size_t n) {
  uint64_t sum = 0;
  for (size_t i = 0; i < n; ++i) {
    const int d = a[i] - b[i];
    sum += static_cast<uint64_t>(d * d);
  }
  // Identical planes would divide by zero, so they score a fixed 99; so does n = 0.
  if (sum == 0) return 99.0;
  return 10.0 * std::log10(255.0 * 255.0 * static_cast<double>(n) / static_cast<double>(sum));
}

inline PlanePsnr PicturePsnr(const uint8_t* a, const uint8_t* b, int w, int h) {
  // For 16x16, luma is 256 and chroma 64, so U starts at 256 and V at 320.
  const size_t luma = static_cast<size_t>(w) * h, chroma = luma / 4;
  return {Psnr(a, b, luma), Psnr(a + luma, b + luma, chroma),
          Psnr(a + luma + chroma, b + luma + chroma, chroma)};
}

inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::vector<uint8_t> data;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
    fclose(f);
  }
  return data;
}
