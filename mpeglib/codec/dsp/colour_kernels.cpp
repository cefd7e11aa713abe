/*
 * Turns two luma rows and the chroma rows they share into B, G, R bytes, one row after the other;
 * the SSE2 form hands its leftover pixels here.
 */
#include "mpeglib/codec/dsp/colour_kernels.h"

#include <algorithm>

namespace {
void ConvertRow(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int width, uint8_t* out) {
  for (int x = 0; x < width; ++x) {
    const int b = cb[x / 2] - 128, r = cr[x / 2] - 128;
    // The shift rounds down for negative sums too: cb 0 gives b = -128 and dB = -256 + 29 = -227.
    const int dB = 2 * b - ((29 * b + 64) >> 7);
    const int dG = ((9 * r - 11 * b + 16) >> 5) - r;
    const int dR = r + ((13 * r + 16) >> 5);
    out[3 * x] = uint8_t(std::clamp(y[x] + dB, 0, 255));
    out[3 * x + 1] = uint8_t(std::clamp(y[x] + dG, 0, 255));
    out[3 * x + 2] = uint8_t(std::clamp(y[x] + dR, 0, 255));
  }
}
}  // namespace

void ConvertRowPairToBgrPlain(const uint8_t* y0, const uint8_t* y1, const uint8_t* cb,
                              const uint8_t* cr, int width, uint8_t* out0, uint8_t* out1) {
  ConvertRow(y0, cb, cr, width, out0);
  ConvertRow(y1, cb, cr, width, out1);
}
