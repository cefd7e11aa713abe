// Titles for the title checks: one white line laid out at a design size,
// and pixels read back from display images of any format.
#pragma once

#include <cstdlib>
#include <cstring>
#include <memory>

#include "apps/editor/dib_image.h"
#include "apps/editor/effect.h"

namespace KavloTest {

// One white line of text in Arial centred on its baseline at `at`, designed
// on a width x height picture.
inline std::unique_ptr<CTitleEffect> WhiteTitle(const char* text, POINT at, int width, int height,
                                                LONG fontHeight, LONG weight = FW_NORMAL) {
  auto title =
      std::unique_ptr<CTitleEffect>(static_cast<CTitleEffect*>(CreateEffect(kEffectTitling)));
  title->m_lineCount = 1;
  title->m_text[0] = text;
  title->m_colour[0] = RGB(255, 255, 255);
  title->m_position[0] = at;
  title->m_font[0].lfHeight = fontHeight;
  title->m_font[0].lfWeight = weight;
  std::strcpy(title->m_font[0].lfFaceName, "Arial");
  title->m_alignment = TA_BASELINE | TA_CENTER;
  title->m_scaled = 1;
  title->m_designWidth = (uint32_t)width;
  title->m_designHeight = (uint32_t)height;
  title->m_edited = 1;
  return title;
}

// A pixel's colour as (r, g, b), whatever the format.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
inline Rgb PixelAt(const CDibImage& image, int x, int y) {
  const BITMAPINFOHEADER* h = image.Header();
  const int height = std::abs(h->biHeight);
  const int stride = ((h->biWidth * h->biBitCount + 31) / 32) * 4;
  const int row = h->biHeight > 0 ? height - 1 - y : y;
  const auto* bits = static_cast<const uint8_t*>(image.Bits()->Lock());
  const uint8_t* p = bits + row * stride;
  Rgb c{};
  if (h->biBitCount == 24) {
    c = {p[3 * x + 2], p[3 * x + 1], p[3 * x]};
  } else if (h->biBitCount == 32) {
    c = {p[4 * x + 2], p[4 * x + 1], p[4 * x]};
  } else if (h->biBitCount == 16) {
    uint16_t v = (uint16_t)(p[2 * x] | p[2 * x + 1] << 8);
    c = {((v >> 10) & 31) << 3, ((v >> 5) & 31) << 3, (v & 31) << 3};
  } else {
    const RGBQUAD& q = image.ColourTable()[p[x]];
    c = {q.rgbRed, q.rgbGreen, q.rgbBlue};
  }
  image.Bits()->Unlock();
  return c;
}
inline int Luma(const Rgb& c) { return (299 * c.r + 587 * c.g + 114 * c.b) / 1000; }

// The smallest rectangle of pixels that differ between two images of one size.
inline RECT ChangedBox(const CDibImage& a, const CDibImage& b) {
  const int w = a.Header()->biWidth, h = std::abs(a.Header()->biHeight);
  RECT r{w, h, -1, -1};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (!(PixelAt(a, x, y) == PixelAt(b, x, y)))
        r = RECT{std::min<LONG>(r.left, x), std::min<LONG>(r.top, y),
                 std::max<LONG>(r.right, x + 1), std::max<LONG>(r.bottom, y + 1)};
  return r;
}

}  // namespace KavloTest
