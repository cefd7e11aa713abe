// Drawing into memory contexts: exact stretch blits and masks, lines without
// their end point, fonts from logical fonts, text placement and clipping.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/framework/afx_defs.h"
#include "platform/framework/app.h"
#include "platform/framework/dc.h"

namespace {

struct Surface {
  CDC dc;
  CBitmap bitmap;
  int w, h;
  Surface(int width, int height, COLORREF fill) : w(width), h(height) {
    AfxInitToolkit();
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateCompatibleBitmap(&dc, width, height);
    dc.SelectObject(&bitmap);
    RECT r{0, 0, width, height};
    dc.FillSolidRect(&r, fill);
  }
  // The smallest rectangle holding every pixel that is not `background`.
  RECT Ink(COLORREF background) {
    RECT r{w, h, -1, -1};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (dc.GetPixel(x, y) != background)
          r = RECT{std::min(r.left, (LONG)x), std::min(r.top, (LONG)y),
                   std::max(r.right, (LONG)x + 1), std::max(r.bottom, (LONG)y + 1)};
    return r;
  }
};

COLORREF Checker(int x, int y) { return RGB(40 * x + 10, 60 * y + 10, 100); }

TEST(Gdi, StretchBltTakesTruncatedColumnsAndRows) {
  struct {
    int sw, sh, dw, dh;
  } cases[] = {{2, 2, 4, 4}, {4, 4, 2, 2}, {3, 2, 7, 5}, {5, 3, 2, 1}, {1, 1, 3, 3}};
  for (auto c : cases) {
    SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh);
    Surface src(c.sw, c.sh, 0), dst(c.dw + 2, c.dh + 2, RGB(1, 2, 3));
    for (int y = 0; y < c.sh; ++y)
      for (int x = 0; x < c.sw; ++x) {
        RECT p{x, y, x + 1, y + 1};
        src.dc.FillSolidRect(&p, Checker(x, y));
      }
    ASSERT_TRUE(dst.dc.StretchBlt(1, 1, c.dw, c.dh, &src.dc, 0, 0, c.sw, c.sh, SRCCOPY));
    for (int y = 0; y < c.dh + 2; ++y)
      for (int x = 0; x < c.dw + 2; ++x) {
        bool inside = x >= 1 && y >= 1 && x <= c.dw && y <= c.dh;
        COLORREF want =
            inside ? Checker((x - 1) * c.sw / c.dw, (y - 1) * c.sh / c.dh) : RGB(1, 2, 3);
        ASSERT_EQ(dst.dc.GetPixel(x, y), want) << x << "," << y;
      }
  }
}

// A logo drawn through its mask (AND) and its picture (OR) leaves the
// background wherever the mask is white.
TEST(Gdi, MaskedLogoKeepsTheBackground) {
  const COLORREF background = RGB(57, 58, 62), logo = RGB(200, 30, 90);
  Surface mask(4, 4, RGB(255, 255, 255)), picture(4, 4, RGB(0, 0, 0)), target(8, 8, background);
  RECT shape{1, 1, 3, 3};
  mask.dc.FillSolidRect(&shape, RGB(0, 0, 0));
  picture.dc.FillSolidRect(&shape, logo);
  target.dc.StretchBlt(0, 0, 8, 8, &mask.dc, 0, 0, 4, 4, SRCAND);
  target.dc.StretchBlt(0, 0, 8, 8, &picture.dc, 0, 0, 4, 4, SRCPAINT);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(target.dc.GetPixel(x, y), x >= 2 && x < 6 && y >= 2 && y < 6 ? logo : background)
          << x << "," << y;
}

TEST(Gdi, LinesLeaveOutTheirEndPoint) {
  struct {
    int x0, y0, x1, y1;
    RECT ink;
  } cases[] = {{1, 1, 6, 1, {1, 1, 6, 2}},
               {2, 7, 2, 3, {2, 4, 3, 8}},
               {0, 0, 4, 4, {0, 0, 4, 4}},
               {3, 3, 3, 3, {10, 10, -1, -1}}};
  for (auto c : cases) {
    Surface s(10, 10, RGB(255, 255, 255));
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    s.dc.SelectObject(&pen);
    s.dc.MoveTo(c.x0, c.y0);
    s.dc.LineTo(c.x1, c.y1);
    RECT ink = s.Ink(RGB(255, 255, 255));
    EXPECT_EQ(std::memcmp(&ink, &c.ink, sizeof ink), 0)
        << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1 << ": " << ink.left << ","
        << ink.top << "," << ink.right << "," << ink.bottom;
    EXPECT_EQ(s.dc.GetPixel(c.x1, c.y1), RGB(255, 255, 255));
  }
}

LOGFONT Font(LONG height, LONG width, const char* face) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfWeight = FW_NORMAL;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

TEST(Gdi, LogicalFontsGiveTheirSizes) {
  Surface s(10, 10, 0);
  auto measure = [&](const LOGFONT& lf, TEXTMETRIC& tm, SIZE& ext) {
    CFont f;
    ASSERT_TRUE(f.CreateFontIndirect(&lf));
    CFont* old = s.dc.SelectObject(&f);
    s.dc.GetTextMetrics(&tm);
    ext = s.dc.GetTextExtent("MMMMMMMMMM", 10);
    s.dc.SelectObject(old);
  };
  TEXTMETRIC tm;
  SIZE ext;
  // A positive height is the cell, a negative one the character height.
  measure(Font(20, 0, "Arial"), tm, ext);
  EXPECT_NEAR(tm.tmHeight, 20, 1);
  measure(Font(-20, 0, "Arial"), tm, ext);
  EXPECT_GT(tm.tmHeight, 20);
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);
  // Halving lfWidth halves the text's width.
  SIZE wide, narrow;
  measure(Font(-16, 10, "Times New Roman"), tm, wide);
  EXPECT_NEAR(tm.tmAveCharWidth, 10, 1);
  measure(Font(-16, 5, "Times New Roman"), tm, narrow);
  EXPECT_NEAR((double)wide.cx / narrow.cx, 2.0, 0.15);
  EXPECT_EQ(narrow.cy, wide.cy);
  // Fixed-pitch faces: every character as wide as another.
  CFont mono;
  mono.CreatePointFont(90, "Courier New");
  s.dc.SelectObject(&mono);
  EXPECT_EQ(s.dc.GetTextExtent("iiii", 4).cx, s.dc.GetTextExtent("MMMM", 4).cx);
  LOGFONT back;
  EXPECT_EQ(mono.GetLogFont(&back), (int)sizeof(LOGFONT));
  EXPECT_EQ(back.lfHeight, -12);  // 9 points at 96 dots per inch
}

// Where the ink of "H" lands for each alignment, relative to the point.
TEST(Gdi, TextAlignmentPlacesTheText) {
  struct {
    UINT align;
    std::function<bool(const RECT&, int x, int y)> holds;
    const char* what;
  } cases[] = {
      {TA_LEFT | TA_TOP, [](const RECT& r, int x, int y) { return r.left >= x && r.top >= y; },
       "left top"},
      {TA_RIGHT | TA_TOP,
       [](const RECT& r, int x, int y) { return r.right <= x && r.right >= x - 3; }, "right"},
      {TA_CENTER | TA_TOP,
       [](const RECT& r, int x, int y) { return std::abs((r.left + r.right) / 2 - x) <= 1; },
       "centre"},
      {TA_LEFT | TA_BASELINE, [](const RECT& r, int x, int y) { return r.bottom == y; },
       "baseline"},
      {TA_LEFT | TA_BOTTOM,
       [](const RECT& r, int x, int y) { return r.bottom < y && r.bottom >= y - 6; }, "bottom"},
  };
  for (const auto& c : cases) {
    Surface s(80, 60, RGB(255, 255, 255));
    CFont f;
    LOGFONT lf = Font(-20, 0, "Arial");
    f.CreateFontIndirect(&lf);
    s.dc.SelectObject(&f);
    s.dc.SetBkMode(TRANSPARENT);
    s.dc.SetTextAlign(c.align);
    s.dc.TextOut(40, 30, "H");
    RECT ink = s.Ink(RGB(255, 255, 255));
    EXPECT_TRUE(c.holds(ink, 40, 30))
        << c.what << ": " << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom;
  }
}

TEST(Gdi, ClippedAndOpaqueText) {
  Surface s(60, 30, RGB(0, 0, 0));
  s.dc.SetTextColor(RGB(255, 255, 255));
  s.dc.SetBkColor(RGB(0, 0, 255));
  RECT clip{10, 5, 30, 25};
  s.dc.ExtTextOut(2, 2, ETO_CLIPPED, &clip, "WWWWWW", 6);
  RECT ink = s.Ink(RGB(0, 0, 0));
  EXPECT_GE(ink.left, clip.left);
  EXPECT_LE(ink.right, clip.right);
  EXPECT_GE(ink.top, clip.top);
  // Opaque: the text's cell takes the background colour; transparent leaves it.
  TEXTMETRIC tm;
  s.dc.GetTextMetrics(&tm);
  EXPECT_EQ(s.dc.GetPixel(clip.left, 2 + tm.tmHeight - 1), RGB(0, 0, 255));  // below the ink
  EXPECT_EQ(s.dc.GetPixel(clip.left, 2 + tm.tmHeight), RGB(0, 0, 0));
  Surface t(60, 30, RGB(0, 0, 0));
  t.dc.SetBkMode(TRANSPARENT);
  t.dc.SetTextColor(RGB(255, 255, 255));
  t.dc.TextOut(2, 2, "W");
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_NE(t.dc.GetPixel(x, y), RGB(0, 0, 255));
}

// The mapper's aspect filtering is kept per context and changes no face: every
// installed face suits the screen's aspect.
TEST(Gdi, AspectFilteringKeepsTheFaces) {
  auto draw = [](DWORD flags, DWORD* previous) {
    auto s = std::make_unique<Surface>(90, 40, RGB(0, 0, 0));
    *previous = s->dc.SetMapperFlags(flags);
    CFont f;
    LOGFONT lf = Font(-24, 12, "Times New Roman");
    f.CreateFontIndirect(&lf);
    CFont* old = s->dc.SelectObject(&f);
    s->dc.SetBkMode(TRANSPARENT);
    s->dc.SetTextColor(RGB(255, 255, 255));
    s->dc.TextOut(4, 4, "Wig");
    s->dc.SelectObject(old);
    return s;
  };
  DWORD before = 99;
  auto filtered = draw(ASPECT_FILTERING, &before);
  EXPECT_EQ(before, 0u);
  EXPECT_EQ(filtered->dc.SetMapperFlags(0), ASPECT_FILTERING);
  auto plain = draw(0, &before);
  const RECT ink = plain->Ink(RGB(0, 0, 0));
  EXPECT_GT(ink.right - ink.left, 20);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 90; ++x)
      ASSERT_EQ(filtered->dc.GetPixel(x, y), plain->dc.GetPixel(x, y)) << x << "," << y;
}

TEST(Gdi, PatternsAndEdges) {
  Surface s(10, 10, RGB(255, 255, 255));
  s.dc.SelectStockObject(BLACK_BRUSH);
  s.dc.PatBlt(2, 2, 3, 3, PATCOPY);
  EXPECT_EQ(s.dc.GetPixel(2, 2), RGB(0, 0, 0));
  EXPECT_EQ(s.dc.GetPixel(5, 5), RGB(255, 255, 255));
  s.dc.PatBlt(0, 0, 10, 10, DSTINVERT);
  EXPECT_EQ(s.dc.GetPixel(2, 2), RGB(255, 255, 255));
  EXPECT_EQ(s.dc.GetPixel(0, 0), RGB(0, 0, 0));
  RECT r{0, 0, 10, 10};
  s.dc.DrawEdge(&r, EDGE_SUNKEN, BF_RECT);
  EXPECT_EQ(s.dc.GetPixel(0, 0), RGB(128, 128, 128));  // outer top-left: shadow
  EXPECT_EQ(s.dc.GetPixel(9, 9), RGB(255, 255, 255));  // outer bottom-right: light
  EXPECT_EQ(s.dc.GetPixel(1, 1), RGB(0, 0, 0));        // inner top-left: dark
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.bottom, 8);
}

// White text of the font drawn on a fresh black 352x288 surface; the pixels
// it leaves.
std::vector<COLORREF> WhiteText(LONG height, BYTE quality, UINT align, POINT at, const char* text,
                                LONG width = 0) {
  Surface s(352, 288, RGB(0, 0, 0));
  CFont f;
  LOGFONT lf = Font(height, width, "Arial");
  lf.lfQuality = quality;
  f.CreateFontIndirect(&lf);
  s.dc.SelectObject(&f);
  s.dc.SetBkMode(TRANSPARENT);
  s.dc.SetTextColor(RGB(255, 255, 255));
  s.dc.SetTextAlign(align);
  s.dc.TextOut(at.x, at.y, text);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) pixels.push_back(s.dc.GetPixel(x, y));
  return pixels;
}

// The same large text gives the same pixels whatever small text was drawn
// between (a title rendered twice must not change).
TEST(Gdi, LargeTextKeepsItsPixels) {
  auto large = [] {
    return WhiteText(-96, DEFAULT_QUALITY, TA_BASELINE | TA_CENTER, {176, 144}, "HELLO");
  };
  const std::vector<COLORREF> first = large();
  size_t ink = 0;
  for (COLORREF c : first) ink += c != RGB(0, 0, 0);
  EXPECT_GT(ink, 5000u);
  for (const char* text : {"4:1", "HELLO", "LO", "O", "12:1"}) {
    SCOPED_TRACE(text);
    WhiteText(-11, DEFAULT_QUALITY, TA_BASELINE, {-5, 10}, text);
    WhiteText(-11, ANTIALIASED_QUALITY, TA_BASELINE, {-5, 10}, text);
    EXPECT_TRUE(large() == first);
  }
  // Many other large texts between, and the same text in other fonts: each
  // its own pixels, the first text's unchanged.
  std::vector<std::vector<COLORREF>> others;
  for (LONG height : {-80, -96, -112})
    for (LONG width : {0, 30, 50})
      for (const char* text : {"HELLO", "HELL"})
        others.push_back(
            WhiteText(height, DEFAULT_QUALITY, TA_BASELINE | TA_CENTER, {176, 144}, text, width));
  EXPECT_TRUE(large() == first);
  EXPECT_TRUE(others[0] != first);  // 80 pixels high
  EXPECT_TRUE(others[6] == first);  // 96 pixels, natural width
  EXPECT_TRUE(others[7] != first);  // another text
  EXPECT_TRUE(others[8] != first);  // another width
}

}  // namespace
