// Conversion of 4:2:0 samples to 24-bit B, G, R pixels (luma as it is, the
// chroma offsets by integer factors), plain, SSE2 and AVX2; all give the same
// bytes.
#pragma once

#include <cstdint>

// Two picture rows of `width` pixels from their luma rows and the chroma
// rows they share (half as many samples) into 3 bytes per pixel.
void ConvertRowPairToBgrPlain(const uint8_t* y0, const uint8_t* y1, const uint8_t* cb,
                              const uint8_t* cr, int width, uint8_t* out0, uint8_t* out1);
void ConvertRowPairToBgrSse2(const uint8_t* y0, const uint8_t* y1, const uint8_t* cb,
                             const uint8_t* cr, int width, uint8_t* out0, uint8_t* out1);
void ConvertRowPairToBgrAvx2(const uint8_t* y0, const uint8_t* y1, const uint8_t* cb,
                             const uint8_t* cr, int width, uint8_t* out0, uint8_t* out1);
