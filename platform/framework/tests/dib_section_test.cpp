// DIB sections drawn on through contexts: drawing changes only the pixels it
// draws (8 bits: every other index stays), transfers in and out convert
// formats and honour scan-line order, stretching between sections is exact.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/framework/app.h"
#include "platform/framework/dc.h"

namespace {

// A header with room for a full colour table.
struct DibInfo {
  BITMAPINFOHEADER header{};
  RGBQUAD colours[256] = {};
  DibInfo(int width, int height, int bitCount) {
    header = BITMAPINFOHEADER{40, width, height, 1, (WORD)bitCount, BI_RGB, 0, 0, 0, 0, 0};
  }
  BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(this); }
  size_t RowBytes() const { return ((size_t)header.biWidth * header.biBitCount / 8 + 3) & ~3u; }
  size_t Bytes() const { return RowBytes() * (size_t)std::abs(header.biHeight); }
};

// Sixteen grey levels, with entry 7 a second copy of entry 3's colour and
// pure red at 15 (the text colour).
DibInfo GreyTable(int width, int height) {
  DibInfo d(width, height, 8);
  d.header.biClrUsed = 16;
  for (int i = 0; i < 16; ++i) {
    BYTE v = (BYTE)(i * 15);
    d.colours[i] = RGBQUAD{v, v, v, 0};
  }
  d.colours[7] = d.colours[3];
  d.colours[15] = RGBQUAD{0, 0, 255, 0};
  return d;
}

struct Section {
  HBITMAP bitmap = 0;
  uint8_t* bits = nullptr;
  explicit Section(DibInfo& d) {
    AfxInitToolkit();
    void* p = nullptr;
    bitmap = CreateDIBSection(0, d.Info(), DIB_RGB_COLORS, &p, 0, 0);
    bits = static_cast<uint8_t*>(p);
  }
  ~Section() { DeleteObject(bitmap); }
};

TEST(DibSection, TextChangesOnlyThePixelsItDraws) {
  for (int bitCount : {8, 24, 32}) {
    SCOPED_TRACE(bitCount);
    const int w = 48, h = 24;
    DibInfo d = bitCount == 8 ? GreyTable(w, h) : DibInfo(w, h, bitCount);
    Section s(d);
    ASSERT_NE(s.bitmap, 0u);
    // A pattern over every byte, reserved bytes and duplicate entries included.
    for (size_t i = 0; i < d.Bytes(); ++i)
      s.bits[i] = bitCount == 8 ? (BYTE)(i % 2 == 0 ? 7 : i % 15) : (BYTE)(i * 37 + 11);
    std::vector<uint8_t> before(s.bits, s.bits + d.Bytes());

    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ old = dc.SelectObject((HGDIOBJ)s.bitmap);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 0, 0));
    RECT clip{0, 0, w, h};
    ASSERT_TRUE(dc.ExtTextOut(4, 4, ETO_CLIPPED, &clip, "Wy", 2));
    dc.SelectObject(old);

    std::vector<uint8_t> after(d.Bytes());
    DibInfo out = bitCount == 8 ? DibInfo(w, h, 8) : DibInfo(w, h, bitCount);
    ASSERT_EQ(GetDIBits(dc.m_hDC, s.bitmap, 0, h, after.data(), out.Info(), DIB_RGB_COLORS), h);
    EXPECT_EQ(std::memcmp(after.data(), s.bits, d.Bytes()), 0);
    int changed = 0;
    const int bpp = bitCount / 8;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        size_t at = d.RowBytes() * y + (size_t)x * bpp;
        if (std::memcmp(&before[at], &after[at], bpp) == 0) continue;
        ++changed;
        if (bitCount == 8)
          ASSERT_EQ(after[at], 15) << x << "," << y;
        else
          ASSERT_TRUE(after[at] == 0 && after[at + 1] == 0 && after[at + 2] == 255)
              << x << "," << y;
      }
    EXPECT_GT(changed, 20);
    if (bitCount == 8) {
      EXPECT_EQ(std::memcmp(out.colours, d.colours, 16 * sizeof(RGBQUAD)), 0);
    }
  }
}

// Nearest-neighbour between sections: 2x2 -> 4x4 repeats each pixel, 4x4 -> 2x2
// takes every second one; both ways exact.
TEST(DibSection, StretchBetweenSectionsIsExact) {
  for (int bitCount : {8, 24}) {
    SCOPED_TRACE(bitCount);
    DibInfo small = bitCount == 8 ? GreyTable(2, 2) : DibInfo(2, 2, 24);
    DibInfo large = bitCount == 8 ? GreyTable(4, 4) : DibInfo(4, 4, 24);
    DibInfo back = small;
    Section a(small), b(large), c(back);
    const int bpp = bitCount / 8;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x)
        for (int k = 0; k < bpp; ++k)
          a.bits[small.RowBytes() * y + x * bpp + k] =
              (BYTE)(bitCount == 8 ? 2 * y + x + 10 : 50 * (2 * y + x) + 30 * k + 1);
    CDC da, db, dc;
    for (CDC* d : {&da, &db, &dc}) d->CreateCompatibleDC(nullptr);
    da.SelectObject((HGDIOBJ)a.bitmap), db.SelectObject((HGDIOBJ)b.bitmap);
    dc.SelectObject((HGDIOBJ)c.bitmap);
    ASSERT_TRUE(db.StretchBlt(0, 0, 4, 4, &da, 0, 0, 2, 2, SRCCOPY));
    ASSERT_TRUE(dc.StretchBlt(0, 0, 2, 2, &db, 0, 0, 4, 4, SRCCOPY));
    GdiFlush();
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        ASSERT_EQ(std::memcmp(b.bits + large.RowBytes() * y + x * bpp,
                              a.bits + small.RowBytes() * (y / 2) + (x / 2) * bpp, bpp),
                  0)
            << x << "," << y;
    EXPECT_EQ(std::memcmp(c.bits, a.bits, small.Bytes()), 0);
  }
}

// SetDIBits counts scan lines from the bottom of a bottom-up DIB and from the
// top of a top-down one; lines past the end are not copied.
TEST(DibSection, SetDibitsPlacesScanLines) {
  struct {
    int sourceHeight;  // the sign gives the order
    UINT start, lines;
    int copied;
    std::vector<int> rowsFromTop;  // rows of the section that change
  } cases[] = {
      {4, 0, 1, 1, {3}},     {4, 1, 2, 2, {1, 2}},       {-4, 0, 1, 1, {0}},
      {-4, 2, 5, 2, {2, 3}}, {4, 0, 4, 4, {0, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sourceHeight << " " << c.start << "+" << c.lines);
    DibInfo d(3, 4, 24);
    Section s(d);
    DibInfo src(3, c.sourceHeight, 24);
    std::vector<uint8_t> rows(src.Bytes(), 0xAB);
    EXPECT_EQ(SetDIBits(0, s.bitmap, c.start, c.lines, rows.data(), src.Info(), DIB_RGB_COLORS),
              c.copied);
    for (int y = 0; y < 4; ++y) {
      bool set = std::find(c.rowsFromTop.begin(), c.rowsFromTop.end(), y) != c.rowsFromTop.end();
      // The section is bottom-up: row y from the top is stored at 3 - y.
      EXPECT_EQ(s.bits[d.RowBytes() * (3 - y)], set ? 0xAB : 0) << "row " << y;
    }
  }
}

// Each round sets fresh bits, draws one pixel and reads the result, as a
// title drawn over picture after picture does. A section made without
// handing out its address gets it through GetObject after the first round;
// from then on the program's own writes between rounds are seen too. Rows of
// another format and GetBitmapBits see the same bits either way.
TEST(DibSection, SetDrawGetRoundsSeeEachOthersWrites) {
  AfxInitToolkit();
  for (int bitCount : {24, 32}) {
    for (bool handOut : {false, true}) {
      SCOPED_TRACE(testing::Message() << bitCount << " bits, address handed out " << handOut);
      DibInfo d(2, 1, bitCount);
      HBITMAP bitmap = CreateDIBSection(0, d.Info(), DIB_RGB_COLORS, nullptr, 0, 0);
      ASSERT_NE(bitmap, 0u);
      uint8_t* bits = nullptr;
      CDC dc;
      dc.CreateCompatibleDC(nullptr);
      const int bpp = bitCount / 8;
      for (uint8_t round = 1; round <= 3; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << (int)round);
        uint8_t picture[8] = {round, 2, 3};
        picture[bpp] = 4, picture[bpp + 1] = 5, picture[bpp + 2] = round;
        ASSERT_EQ(SetDIBits(0, bitmap, 0, 1, picture, d.Info(), DIB_RGB_COLORS), 1);
        if (bits != nullptr) bits[bpp + 1] = (uint8_t)(50 + round);  // pixel 1's green
        const uint8_t green = bits != nullptr ? (uint8_t)(50 + round) : 5;
        HGDIOBJ old = dc.SelectObject((HGDIOBJ)bitmap);
        EXPECT_EQ(dc.GetPixel(1, 0), RGB(round, green, 4));
        RECT r{0, 0, 1, 1};
        dc.FillSolidRect(&r, RGB(9, 8, round + 10));
        dc.SelectObject(old);
        uint8_t got[8] = {};
        ASSERT_EQ(GetDIBits(0, bitmap, 0, 1, got, d.Info(), DIB_RGB_COLORS), 1);
        uint8_t want[8] = {(uint8_t)(round + 10), 8, 9};
        want[bpp] = 4, want[bpp + 1] = green, want[bpp + 2] = round;
        EXPECT_EQ(std::memcmp(got, want, 2 * bpp), 0);
        if (bits != nullptr) EXPECT_EQ(std::memcmp(bits, want, 2 * bpp), 0);
        if (handOut && round == 1) {
          CBitmap wrapper;
          wrapper.m_hObject = bitmap;
          BITMAP info{};
          EXPECT_EQ(wrapper.GetBitmap(&info), (int)sizeof info);
          wrapper.m_hObject = 0;
          bits = static_cast<uint8_t*>(info.bmBits);
          ASSERT_NE(bits, nullptr);
          EXPECT_EQ(std::memcmp(bits, want, 2 * bpp), 0);
        }
      }
      // A row of another format in, and the bits as GetBitmapBits gives them.
      DibInfo grey = GreyTable(2, 1);
      const uint8_t indexes[4] = {15, 3};  // red, grey 45
      ASSERT_EQ(SetDIBits(0, bitmap, 0, 1, indexes, grey.Info(), DIB_RGB_COLORS), 1);
      uint8_t copy[8] = {};
      EXPECT_EQ(GetBitmapBits(bitmap, sizeof copy, copy), (LONG)d.Bytes());
      const uint8_t red[3] = {0, 0, 255}, grey45[3] = {45, 45, 45};
      EXPECT_EQ(std::memcmp(copy, red, 3), 0);
      EXPECT_EQ(std::memcmp(copy + bpp, grey45, 3), 0);
      DeleteObject(bitmap);
    }
  }
}

// 24-bit rows of every width up to a few groups of pixels go into a section
// without its bits and come out unchanged, each pixel where it belongs; the
// rows are held apart, exactly their size, so no read or write passes them.
TEST(DibSection, TwentyFourBitRowsOfEveryWidthGoInAndOut) {
  AfxInitToolkit();
  for (int width = 1; width <= 40; ++width) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    DibInfo d(width, 1, 24);
    HBITMAP bitmap = CreateDIBSection(0, d.Info(), DIB_RGB_COLORS, nullptr, 0, 0);
    ASSERT_NE(bitmap, 0u);
    std::vector<uint8_t> in(d.RowBytes());
    for (size_t i = 0; i < 3 * (size_t)width; ++i) in[i] = (uint8_t)(i * 37 + width);
    ASSERT_EQ(SetDIBits(0, bitmap, 0, 1, in.data(), d.Info(), DIB_RGB_COLORS), 1);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ old = dc.SelectObject((HGDIOBJ)bitmap);
    for (int x = 0; x < width; ++x)
      EXPECT_EQ(dc.GetPixel(x, 0), RGB(in[3 * x + 2], in[3 * x + 1], in[3 * x])) << x;
    dc.SelectObject(old);
    std::vector<uint8_t> out(d.RowBytes(), 0xEE);
    ASSERT_EQ(GetDIBits(0, bitmap, 0, 1, out.data(), d.Info(), DIB_RGB_COLORS), 1);
    EXPECT_EQ(out, in);
    DeleteObject(bitmap);
  }
}

TEST(DibSection, FormatsConvertThroughRgb) {
  DibInfo d = GreyTable(2, 1);
  Section s(d);
  // 24-bit pixels into the 8-bit section take the nearest entries.
  DibInfo src(2, 1, 24);
  uint8_t rgb[8] = {0, 0, 250, 44, 44, 44};  // near red, near entry 3 (45)
  ASSERT_EQ(SetDIBits(0, s.bitmap, 0, 1, rgb, src.Info(), DIB_RGB_COLORS), 1);
  EXPECT_EQ(s.bits[0], 15);
  EXPECT_EQ(s.bits[1], 3);
  // And out again as 32 bits.
  DibInfo out(2, 1, 32);
  uint8_t got[8] = {};
  ASSERT_EQ(GetDIBits(0, s.bitmap, 0, 1, got, out.Info(), DIB_RGB_COLORS), 1);
  const uint8_t want[8] = {0, 0, 255, 0, 45, 45, 45, 0};
  EXPECT_EQ(std::memcmp(got, want, 8), 0);
  // A header query gives the section's own format; a bad size is refused.
  DibInfo query(0, 0, 0);
  EXPECT_EQ(GetDIBits(0, s.bitmap, 0, 1, nullptr, query.Info(), DIB_RGB_COLORS), 1);
  EXPECT_EQ(query.header.biBitCount, 8);
  EXPECT_EQ(query.header.biWidth, 2);
  DibInfo wrong(3, 1, 32);
  EXPECT_EQ(GetDIBits(0, s.bitmap, 0, 1, got, wrong.Info(), DIB_RGB_COLORS), 0);
  // Formats a section cannot hold.
  DibInfo four(2, 1, 4), packed(2, 1, 24);
  packed.header.biCompression = BI_BITFIELDS;
  void* bits = nullptr;
  EXPECT_EQ(CreateDIBSection(0, four.Info(), DIB_RGB_COLORS, &bits, 0, 0), 0u);
  EXPECT_EQ(CreateDIBSection(0, packed.Info(), DIB_RGB_COLORS, &bits, 0, 0), 0u);
  EXPECT_EQ(bits, nullptr);
}

// The bits and the picture meet when asked: what the program wrote is drawn
// from, what was drawn shows in the bits.
TEST(DibSection, BitsAndDrawingMeetAtAFlush) {
  DibInfo d(2, 2, 24);
  Section s(d);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SelectObject((HGDIOBJ)s.bitmap);
  s.bits[0] = 10, s.bits[1] = 20, s.bits[2] = 30;  // bottom-left pixel
  GdiFlush();
  EXPECT_EQ(dc.GetPixel(0, 1), RGB(30, 20, 10));
  RECT r{1, 0, 2, 1};
  dc.FillSolidRect(&r, RGB(1, 2, 3));
  uint8_t copy[16] = {};
  EXPECT_EQ(GetBitmapBits(s.bitmap, sizeof copy, copy), (LONG)d.Bytes());
  EXPECT_EQ(copy[d.RowBytes() + 3], 3);  // top row, second pixel: blue first
  EXPECT_EQ(s.bits[d.RowBytes() + 5], 1);
  // The bitmap describes itself as the DIB it is.
  CBitmap wrapper;
  wrapper.m_hObject = s.bitmap;
  BITMAP info{};
  EXPECT_EQ(wrapper.GetBitmap(&info), (int)sizeof info);
  wrapper.m_hObject = 0;
  EXPECT_EQ(info.bmBitsPixel, 24);
  EXPECT_EQ(info.bmWidthBytes, 8);
  EXPECT_EQ(info.bmBits, s.bits);
}

TEST(DibSection, ScreenIsTrueColourAndPalettesChangeNothing) {
  AfxInitToolkit();
  CDC dc;
  dc.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_EQ(dc.GetDeviceCaps(BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(dc.m_hDC, BITSPIXEL), 32);
  struct {
    LOGPALETTE header;
    PALETTEENTRY more[1];
  } lp{{0x300, 2, {{1, 2, 3, PC_RESERVED}}}, {{4, 5, 6, PC_NOCOLLAPSE}}};
  CPalette palette;
  ASSERT_TRUE(palette.CreatePalette(&lp.header));
  EXPECT_EQ(dc.SelectPalette(&palette, FALSE), nullptr);
  EXPECT_EQ(dc.RealizePalette(), 0u);
  CPalette* previous = dc.SelectPalette(nullptr, FALSE);
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(previous->m_hObject, palette.m_hObject);
  // Animation changes only the reserved entries.
  PALETTEENTRY next[2] = {{9, 9, 9, PC_RESERVED}, {8, 8, 8, PC_RESERVED}};
  palette.AnimatePalette(0, 2, next);
  PALETTEENTRY now[2];
  ASSERT_EQ(palette.GetPaletteEntries(0, 2, now), 2u);
  EXPECT_EQ(now[0].peRed, 9);
  EXPECT_EQ(now[1].peRed, 4);
}

// The flat calls on context handles: a context made by handle draws into a
// section selected by handle and goes with DeleteDC.
TEST(DibSection, FlatContextCalls) {
  DibInfo d(2, 1, 32);
  Section s(d);
  HDC dc = CreateCompatibleDC(0);
  ASSERT_NE(CDC::FromHandle(dc), nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
  EXPECT_EQ(SelectObject(dc, (HGDIOBJ)s.bitmap), 0u);
  RECT r{1, 0, 2, 1};
  CDC::FromHandle(dc)->FillSolidRect(&r, RGB(9, 8, 7));
  EXPECT_EQ(SelectObject(dc, 0), 0u);  // not an object: nothing changes
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(CDC::FromHandle(dc), nullptr);
  EXPECT_EQ(s.bits[4], 7);  // leaving the context brought the drawing to the bits
  EXPECT_FALSE(DeleteDC(dc));
}

TEST(DibSection, CompatibleBitmapBitsAreTopDownRgb32) {
  AfxInitToolkit();
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 2, 2));
  dc.SelectObject(&bitmap);
  RECT top{0, 0, 2, 1};
  dc.FillSolidRect(&top, RGB(200, 100, 50));
  uint8_t bits[16] = {};
  EXPECT_EQ(GetBitmapBits(bitmap, sizeof bits, bits), 16);
  EXPECT_EQ(bits[0], 50);
  EXPECT_EQ(bits[2], 200);
  EXPECT_EQ(bits[8], 0);  // second row: black
  EXPECT_EQ(GetBitmapBits(bitmap, 6, bits), 4);
}

}  // namespace
