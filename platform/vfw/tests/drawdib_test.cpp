// DrawDib into a memory context: 1:1 copies exactly, stretching takes
// source column trunc(x * w / W) and row trunc(y * h / H).
#include <gtest/gtest.h>

#include <vector>

#include "platform/vfw/vfw.h"

namespace {

// A packed bottom-up DIB of bits per pixel 8, 16, 24 or 32 whose pixel at
// (x, y), y from the top, is Colour(x, y).
COLORREF Colour(int x, int y) { return RGB(40 * x + 8, 60 * y + 8, 8 * (x + y)); }

std::vector<uint8_t> MakeDib(int w, int h, int bits) {
  size_t stride = ((size_t)w * bits / 8 + 3) & ~(size_t)3;
  int colours = bits == 8 ? w * h : 0;
  std::vector<uint8_t> dib(40 + colours * 4 + stride * h);
  auto* hd = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
  *hd = BITMAPINFOHEADER{40, w, h, 1, (WORD)bits, BI_RGB, (DWORD)(stride * h), 0, 0, (DWORD)colours,
                         0};
  auto* table = reinterpret_cast<RGBQUAD*>(&dib[40]);
  uint8_t* px = &dib[40 + colours * 4];
  for (int y = 0; y < h; ++y) {
    uint8_t* row = px + stride * (h - 1 - y);
    for (int x = 0; x < w; ++x) {
      COLORREF c = Colour(x, y);
      BYTE r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
      switch (bits) {
        case 8:
          table[y * w + x] = RGBQUAD{b, g, r, 0};
          row[x] = (uint8_t)(y * w + x);
          break;
        case 16: {  // 5 bits each: values chosen to survive (v << 3) | (v >> 2)
          unsigned v = (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
          row[2 * x] = (uint8_t)v, row[2 * x + 1] = (uint8_t)(v >> 8);
          break;
        }
        default:
          row[x * bits / 8] = b, row[x * bits / 8 + 1] = g, row[x * bits / 8 + 2] = r;
      }
    }
  }
  return dib;
}

COLORREF Widened(COLORREF c) {  // what 16 bits a pixel keep of a colour
  auto w = [](int v) { return (v >> 3 << 3) | (v >> 5); };
  return RGB(w(GetRValue(c)), w(GetGValue(c)), w(GetBValue(c)));
}

struct Surface {
  CDC dc;
  CBitmap bitmap;
  Surface(int w, int h) {
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateCompatibleBitmap(&dc, w, h);
    dc.SelectObject(&bitmap);
  }
};

TEST(DrawDib, OneToOneAndStretchedPixels) {
  struct Case {
    int bits, w, h, W, H;
  } cases[] = {{24, 5, 3, 5, 3}, {32, 5, 3, 5, 3}, {8, 5, 3, 5, 3},   {16, 5, 3, 5, 3},
               {24, 2, 2, 4, 4}, {24, 4, 4, 2, 2}, {24, 5, 3, 11, 7}, {8, 4, 2, 10, 5},
               {24, 7, 5, 3, 2}, {32, 3, 3, 8, 1}};
  HDRAWDIB dd = DrawDibOpen();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.bits << " bits " << c.w << "x" << c.h << " -> " << c.W << "x" << c.H);
    Surface s(c.W + 2, c.H + 2);
    std::vector<uint8_t> dib = MakeDib(c.w, c.h, c.bits);
    auto* hd = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
    ASSERT_TRUE(DrawDibDraw(dd, s.dc.GetSafeHdc(), 1, 1, c.W, c.H, hd, nullptr, 0, 0, c.w, c.h, 0));
    for (int y = 0; y < c.H + 2; ++y)
      for (int x = 0; x < c.W + 2; ++x) {
        COLORREF want = 0;  // the border stays black
        if (x >= 1 && y >= 1 && x <= c.W && y <= c.H) {
          want = Colour((x - 1) * c.w / c.W, (y - 1) * c.h / c.H);
          if (c.bits == 16) want = Widened(want);
        }
        ASSERT_EQ(s.dc.GetPixel(x, y), want) << x << "," << y;
      }
  }
  DrawDibClose(dd);
}

TEST(DrawDib, SourceRectangleFromTheTopLeftCorner) {
  // A 2x2 part of a 5x3 picture at source (1, 1), drawn 1:1.
  HDRAWDIB dd = DrawDibOpen();
  Surface s(2, 2);
  std::vector<uint8_t> dib = MakeDib(5, 3, 24);
  auto* hd = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
  ASSERT_TRUE(DrawDibDraw(dd, s.dc.GetSafeHdc(), 0, 0, -1, -1, hd, nullptr, 1, 1, 2, 2, 0));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(s.dc.GetPixel(x, y), Colour(x + 1, y + 1));
  // A rectangle outside the picture, or no handle: nothing drawn.
  EXPECT_FALSE(DrawDibDraw(dd, s.dc.GetSafeHdc(), 0, 0, 2, 2, hd, nullptr, 4, 0, 2, 2, 0));
  EXPECT_FALSE(DrawDibDraw(nullptr, s.dc.GetSafeHdc(), 0, 0, 2, 2, hd, nullptr, 0, 0, 2, 2, 0));
  EXPECT_EQ(DrawDibRealize(dd, s.dc.GetSafeHdc(), FALSE), 0u);
  DrawDibClose(dd);
}

}  // namespace
