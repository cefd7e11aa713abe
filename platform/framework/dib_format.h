// Rows and pixels of uncompressed DIBs (8, 16, 24 and 32 bits), read and
// written as 0xAARRGGBB values. Private to the framework's .cpp files.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/framework/gdi_types.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

struct DibLayout {
  int width = 0;
  int height = 0;  // rows, positive
  bool bottomUp = true;
  int bitCount = 0;
  size_t rowBytes = 0;  // padded to 4 bytes

  // Takes an uncompressed 8, 16, 24 or 32-bit header; false for any other.
  bool From(const BITMAPINFOHEADER& h) {
    if (h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN)
      return false;
    if (h.biBitCount != 8 && h.biBitCount != 16 && h.biBitCount != 24 && h.biBitCount != 32)
      return false;
    width = h.biWidth;
    height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    bottomUp = h.biHeight > 0;
    bitCount = h.biBitCount;
    rowBytes = ((size_t)width * (size_t)bitCount / 8 + 3) & ~(size_t)3;
    return true;
  }
  size_t ImageBytes() const { return rowBytes * (size_t)height; }
  // The offset of a row counted from the top of the picture.
  size_t RowOffset(int topDownRow) const {
    return rowBytes * (size_t)(bottomUp ? height - 1 - topDownRow : topDownRow);
  }
  // Colours an 8-bit header's table holds (biClrUsed, or 256 when 0).
  static unsigned TableSize(const BITMAPINFOHEADER& h) {
    if (h.biBitCount != 8) return 0;
    return h.biClrUsed != 0 && h.biClrUsed < 256 ? h.biClrUsed : 256;
  }
};

inline uint32_t DibRgb(int r, int g, int b) {
  return 0xFF000000u | (uint32_t)r << 16 | (uint32_t)g << 8 | (uint32_t)b;
}
inline uint32_t DibRgb(const RGBQUAD& q) { return DibRgb(q.rgbRed, q.rgbGreen, q.rgbBlue); }

// A pixel of a row; 8 bits through colours, 16 bits 5-5-5 widened as (v << 3) | (v >> 2).
inline uint32_t DibReadPixel(const uint8_t* row, int x, int bitCount, const uint32_t* colours) {
  switch (bitCount) {
    case 8:
      return colours[row[x]];
    case 16: {
      unsigned v = row[2 * x] | row[2 * x + 1] << 8;
      auto widen = [](unsigned c) { return (int)((c << 3) | (c >> 2)); };
      return DibRgb(widen(v >> 10 & 31), widen(v >> 5 & 31), widen(v & 31));
    }
    case 24:
      return DibRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    default:
      return DibRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
  }
}

// The B, G, R bytes at p as 0x00RRGGBB through one four-byte load: the byte
// after them must be readable.
inline uint32_t DibLoadRgb(const uint8_t* p) {
  static_assert(std::endian::native == std::endian::little);
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v & 0xFFFFFFu;
}

// A 24 or 32-bit row's pixels as 0x00RRGGBB, each given to f(x, rgb); the
// last 24-bit pixel is read byte by byte.
template <typename F>
inline void DibForEachWidePixel(const uint8_t* row, int width, int bitCount, F f) {
  const int step = bitCount / 8, loaded = bitCount == 24 ? width - 1 : width;
  for (int x = 0; x < loaded; ++x) f(x, DibLoadRgb(row + step * x));
  if (loaded < width) {
    const uint8_t* p = row + step * loaded;
    f(loaded, (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0]);
  }
}

#if defined(__SSE2__)
// Four 24-bit pixels from a 16-byte load at p, as 0xFFRRGGBB values.
inline __m128i DibSpread24(const uint8_t* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i lane0 = _mm_set_epi32(0, 0, 0, 0xFFFFFF), lane1 = _mm_slli_si128(lane0, 4);
  const __m128i lane2 = _mm_slli_si128(lane0, 8), lane3 = _mm_slli_si128(lane0, 12);
  const __m128i pixels = _mm_or_si128(
      _mm_or_si128(_mm_and_si128(v, lane0), _mm_and_si128(_mm_slli_si128(v, 1), lane1)),
      _mm_or_si128(_mm_and_si128(_mm_slli_si128(v, 2), lane2),
                   _mm_and_si128(_mm_slli_si128(v, 3), lane3)));
  return _mm_or_si128(pixels, _mm_set1_epi32(int(0xFF000000u)));
}

// Four 0xAARRGGBB values as 24-bit pixels in the low 12 bytes, zeros above.
inline __m128i DibPack24(__m128i v) {
  const __m128i low3 = _mm_set1_epi64x(0x0000000000FFFFFFll);
  const __m128i next3 = _mm_set1_epi64x(0x0000FFFFFF000000ll);
  const __m128i pairs =
      _mm_or_si128(_mm_and_si128(v, low3), _mm_and_si128(_mm_srli_epi64(v, 8), next3));
  const __m128i firstPair = _mm_set_epi32(0, 0, 0x0000FFFF, -1);
  return _mm_or_si128(_mm_and_si128(pairs, firstPair),
                      _mm_andnot_si128(firstPair, _mm_srli_si128(pairs, 2)));
}
#endif

// A 24-bit row as 0xFFRRGGBB values; reads no byte past the row's pixels.
inline void DibRead24Row(const uint8_t* row, int width, uint32_t* out) {
  int x = 0;
#if defined(__SSE2__)
  for (; x + 6 <= width; x += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), DibSpread24(row + 3 * x));
#endif
  DibForEachWidePixel(row + 3 * x, width - x, 24,
                      [out, x](int i, uint32_t rgb) { out[x + i] = 0xFF000000u | rgb; });
}

// A row of width pixels as 0xAARRGGBB values, the format chosen once per row.
inline void DibReadRow(const uint8_t* row, int width, int bitCount, const uint32_t* colours,
                       uint32_t* out) {
  switch (bitCount) {
    case 24:
      DibRead24Row(row, width, out);
      break;
    case 32:
      DibForEachWidePixel(row, width, bitCount,
                          [out](int x, uint32_t rgb) { out[x] = 0xFF000000u | rgb; });
      break;
    default:
      for (int x = 0; x < width; ++x) out[x] = DibReadPixel(row, x, bitCount, colours);
      break;
  }
}

// Writes a pixel of 16, 24 or 32 bits (8 bits: the caller writes the index).
inline void DibWritePixel(uint8_t* row, int x, int bitCount, uint32_t rgb) {
  int r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  switch (bitCount) {
    case 16: {
      unsigned v = (unsigned)(r >> 3) << 10 | (unsigned)(g >> 3) << 5 | (unsigned)(b >> 3);
      row[2 * x] = (uint8_t)v, row[2 * x + 1] = (uint8_t)(v >> 8);
      break;
    }
    case 24:
      row[3 * x] = (uint8_t)b, row[3 * x + 1] = (uint8_t)g, row[3 * x + 2] = (uint8_t)r;
      break;
    default:
      row[4 * x] = (uint8_t)b, row[4 * x + 1] = (uint8_t)g, row[4 * x + 2] = (uint8_t)r;
      row[4 * x + 3] = 0;
      break;
  }
}

// Writes a row of 16, 24 or 32-bit pixels from 0xAARRGGBB values.
inline void DibWriteRow(const uint32_t* in, int width, int bitCount, uint8_t* row) {
  if (bitCount != 24) {
    for (int x = 0; x < width; ++x) DibWritePixel(row, x, bitCount, in[x]);
    return;
  }
  int x = 0;
#if defined(__SSE2__)
  // Each store's last 4 bytes are overwritten by the pixels after them.
  for (; x + 6 <= width; x += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 3 * x),
                     DibPack24(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x))));
#endif
  // Each four-byte store's last byte is the next pixel's first.
  for (; x + 1 < width; ++x) std::memcpy(row + 3 * x, &in[x], 4);
  if (width > 0) DibWritePixel(row, width - 1, 24, in[width - 1]);
}
