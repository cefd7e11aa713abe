/*
 * Turns one packed DIB, a header followed by an optional colour table and then the pixels, into
 * 24-bit blue, green, red rows, finding each part by its offset from the header.
 */
#include "bench/avi/bgr_rows.h"

void DibToBgrRows(const BITMAPINFOHEADER* dib, std::vector<uint8_t>& out) {
  int width = dib->biWidth, height = dib->biHeight < 0 ? -dib->biHeight : dib->biHeight;
  int bits = dib->biBitCount;
  DWORD colours = bits == 8 ? (dib->biClrUsed != 0 ? dib->biClrUsed : 256) : 0;
  const auto* table =
      reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(dib) + dib->biSize);
  const uint8_t* pixels = reinterpret_cast<const uint8_t*>(table + colours);
  // Rows in memory are padded to four bytes: 5 pixels of 24 bits take 15, and (15 + 3) & ~3 is 16.
  size_t stride = ((size_t)width * bits / 8 + 3) & ~(size_t)3;
  out.resize((size_t)width * height * 3);
  uint8_t* o = out.data();
  auto widen = [](unsigned c) { return (uint8_t)((c << 3) | (c >> 2)); };
  for (int r = 0; r < height; ++r) {
    // Bottom-up rows first in memory; a top-down picture is turned over.
    const uint8_t* row = pixels + stride * (size_t)(dib->biHeight > 0 ? r : height - 1 - r);
    for (int x = 0; x < width; ++x, o += 3) {
      switch (bits) {
        case 8: {
          // An index past the table gives black, not the pixel bytes that follow the table.
          RGBQUAD c = row[x] < colours ? table[row[x]] : RGBQUAD{};
          o[0] = c.rgbBlue, o[1] = c.rgbGreen, o[2] = c.rgbRed;
          break;
        }
        case 16: {
          unsigned v = row[2 * x] | row[2 * x + 1] << 8;
          o[0] = widen(v & 31), o[1] = widen(v >> 5 & 31), o[2] = widen(v >> 10 & 31);
          break;
        }
        default:
          for (int k = 0; k < 3; ++k) o[k] = row[x * (bits / 8) + k];
      }
    }
  }
}
