// Conversion of 4:2:0 samples to 24-bit B, G, R pixels (luma as it is, the
// chroma offsets by integer factors), plain and SSE2; both give the same bytes.
#pragma once

#include <cstdint>

// One picture row of `width` pixels from its luma row and the chroma rows
// (half as many samples) into 3 bytes per pixel.
void ConvertRowToBgrPlain(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int width,
                          uint8_t* out);
void ConvertRowToBgrSse2(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int width,
                         uint8_t* out);
