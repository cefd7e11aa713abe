// Display images: formats from headers, DIB rows at any width, packed DIBs
// both ways, palettes, and the conversions against a small model of their
// pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "apps/editor/drawdib_image.h"
#include "platform/framework/dc.h"

namespace {

// Checks display images from creation through packing, palettes and conversion to drawing, against
// values worked out from a formula. A header or a pattern image is built, the image code runs on
// it, and the resulting bits are read between Lock and Unlock and compared with the formula's
// colour for the same pixel. Rows lie bottom-up in memory and are padded to four bytes, so offsets
// go through DibRowBytes. The tests share helpers but no state, so they can run in any order.
BITMAPINFOHEADER Header(int32_t width, int32_t height, WORD bits, DWORD compression = BI_RGB) {
  BITMAPINFOHEADER h{};
  h.biSize = 40;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = bits;
  h.biCompression = compression;
  h.biSizeImage = DibRowBytes(width, bits) * (uint32_t)height;
  return h;
}

// A test pattern: the colour of pixel (x, y) counted from the bottom row.
RGBQUAD Pattern(int x, int y) {
  // RGBQUAD lists blue, green, red, and the casts wrap at 256. Pattern(34, 10) has blue 248, green
  // 53 and red 351 - 256 = 95.
  return RGBQUAD{(BYTE)(x * 7 + y), (BYTE)(y * 5 + 3), (BYTE)(x * y + 11), 0};
}

// A 24-bit image of the pattern.
std::unique_ptr<CDibImage> PatternImage(int32_t width, int32_t height) {
  std::unique_ptr<CDibImage> image(CreateDrawDibImage(width, height, kImage24));
  const uint32_t row = DibRowBytes(width, 24);
  // The 0xEE filler stays only in the row padding. At width 350 a row uses 1050 of 1052 bytes, so
  // code that steps by the unpadded width soon reads wrong colours; at 352 there is no padding.
  std::vector<BYTE> bits(row * (size_t)height, 0xEE);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      RGBQUAD c = Pattern(x, y);
      BYTE* p = &bits[(size_t)y * row + (size_t)x * 3];
      p[0] = c.rgbBlue, p[1] = c.rgbGreen, p[2] = c.rgbRed;
    }
  image->SetBits(bits.data());
  return image;
}

const BYTE* Pixel(const CDibImage& image, const BYTE* bits, int x, int y) {
  const BITMAPINFOHEADER* h = image.Header();
  // Any depth other than 24 or 8 counts as two bytes, so this suits only the three formats used
  // here. Row 0 is the first row in memory, the bottom of the picture.
  int bytes = h->biBitCount == 24 ? 3 : h->biBitCount == 8 ? 1 : 2;
  return bits + (size_t)y * DibRowBytes(h->biWidth, h->biBitCount) + (size_t)x * bytes;
}

// Expected sizes are padded row bytes times height: 351 pixels of 16 bits need 702 bytes, padded
// to 704, and 352 pixels of 24 bits need 1056, which times 288 is 304128. A format of 0 marks
// headers for which no image may be made.
TEST(DisplayImage, FormatsAndRowsFromHeaders) {
  struct Case {
    int32_t width, height;
    WORD bits;
    DWORD compression;
    uint32_t format;  // 0: no image
    uint32_t sizeImage;
  } cases[] = {
      {352, 288, 24, BI_RGB, kImage24, 304128},
      {350, 288, 24, BI_RGB, kImage24, 1052u * 288},  // rows padded to 4 bytes
      {351, 10, 16, BI_RGB, kImage16, 704u * 10},
      {350, 10, 8, BI_RGB, kImage8, 352u * 10},
      {352, 288, 24, 1, 0, 0},  // compressed: none
      {352, 288, 32, BI_RGB, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" +
                 std::to_string(c.bits));
    BITMAPINFOHEADER h = Header(c.width, c.height, c.bits, c.compression);
    std::unique_ptr<CDibImage> image(CreateDisplayImage(&h));
    if (c.format == 0) {
      EXPECT_EQ(image, nullptr);
      // The null result is all there is to check in these cases; going on would dereference it.
      continue;
    }
    ASSERT_NE(image, nullptr);
    EXPECT_NE(dynamic_cast<CDrawDibImage*>(image.get()), nullptr);
    EXPECT_EQ(image->FormatCode(), c.format);
    EXPECT_EQ(image->Header()->biSizeImage, c.sizeImage);
    EXPECT_TRUE(image->IsHeaderSet());
    // Only the 8-bit format carries a palette; for the others the pointer must be null.
    EXPECT_EQ(image->Palette() != nullptr, c.bits == 8);
  }
  EXPECT_EQ(CreateDisplayImage(nullptr), nullptr);
  EXPECT_EQ(CreateDrawDibImage(16, 16, 0), nullptr);
  // A mask of several formats takes the highest of them.
  std::unique_ptr<CDrawDibImage> several(CreateDrawDibImage(16, 16, kImage24 | kImage8));
  EXPECT_EQ(several->FormatCode(), (uint32_t)kImage8);
}

TEST(DisplayImage, PackedDibsBothWays) {
  // Width 350 has two padding bytes per row and 352 has none, so both row layouts are packed and
  // read back.
  for (int32_t width : {350, 352}) {
    SCOPED_TRACE(width);
    auto image = PatternImage(width, 6);
    HGLOBAL packed = image->ToPackedDib();
    ASSERT_NE(packed, 0u);
    // A 24-bit packed DIB has no colour table, so the bits start right after the 40-byte header.
    // For width 350 that makes 40 + 1052 * 6 = 6352 bytes.
    EXPECT_EQ(GlobalSize(packed), 40u + image->Header()->biSizeImage);
    auto* p = static_cast<BYTE*>(GlobalLock(packed));
    EXPECT_EQ(std::memcmp(p, image->Header(), 40), 0);
    const auto* bits = static_cast<const BYTE*>(image->Bits()->Lock());
    EXPECT_EQ(std::memcmp(p + 40, bits, image->Header()->biSizeImage), 0);
    image->Bits()->Unlock();
    GlobalUnlock(packed);
    CDrawDibImage copy;
    ASSERT_TRUE(copy.CreateFromPackedDib(packed));
    EXPECT_EQ(copy.Header()->biSizeImage, image->Header()->biSizeImage);
    EXPECT_TRUE(copy.HasValidBits());
    GlobalFree(packed);
  }
  // An 8-bit packed DIB: the bits follow a colour table of 256 entries.
  std::vector<BYTE> dib(40 + 1024 + 8 * 2, 0);
  BITMAPINFOHEADER h = Header(8, 2, 8);
  std::memcpy(dib.data(), &h, 40);
  // Each colour table entry takes four bytes in RGBQUAD order, which puts red at offset 2.
  for (int i = 0; i < 256; ++i) dib[40 + 4 * i + 2] = (BYTE)i;  // red ramp
  // The bits begin at 1064, which is 40 for the header plus 256 * 4 for the table. Rows of 8
  // one-byte pixels need no padding, so two rows fill 16 bytes.
  for (int i = 0; i < 16; ++i) dib[1064 + i] = (BYTE)(i * 3);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, dib.size());
  std::memcpy(GlobalLock(block), dib.data(), dib.size());
  GlobalUnlock(block);
  CDrawDibImage indexed;
  ASSERT_TRUE(indexed.CreateFromPackedDib(block));
  const auto* bits = static_cast<const BYTE*>(indexed.Bits()->Lock());
  // Byte 5 was written as 5 * 3 = 15. Had the colour table been taken for the bits, this would
  // read the green of entry 1, which is 0.
  EXPECT_EQ(bits[5], 15);
  indexed.Bits()->Unlock();
  EXPECT_EQ(indexed.ColourTable()[200].rgbRed, 200);
  GlobalFree(block);
}

TEST(DisplayImage, PaletteUpdatesReportChanges) {
  std::unique_ptr<CDrawDibImage> image(CreateDrawDibImage(8, 8, kImage8));
  std::vector<RGBQUAD> grey(256);
  for (int i = 0; i < 256; ++i) grey[(size_t)i] = RGBQUAD{(BYTE)i, (BYTE)i, (BYTE)i, 0};
  // Clearing the flag first ties the next check to SetColourTable, whatever state creation left
  // behind.
  image->ClearPaletteChanged();
  EXPECT_TRUE(image->SetColourTable(grey.data()));
  EXPECT_TRUE(image->State().IsSet(kImagePaletteChanged));
  image->ClearPaletteChanged();
  EXPECT_FALSE(image->SetColourTable(grey.data()));  // the same colours
  EXPECT_FALSE(image->State().IsSet(kImagePaletteChanged));
  // The logical palette has to follow the colour table. Its entries store red first, unlike
  // RGBQUAD, but with greys this check cannot tell the channels apart.
  EXPECT_EQ(image->LogicalPalette()->palPalEntry[9].peRed, 9);
  // A range: first index 10, 2 entries.
  std::vector<BYTE> range(4 + 2 * 4, 0);
  // Byte 0 is the first index, byte 1 the count, and the entries start at byte 4 with red first.
  // Entry 11 is left at zero, so its red must fall from 11 to 0.
  range[0] = 10;
  range[1] = 2;
  range[4] = 250;  // entry 10 red
  EXPECT_TRUE(image->SetPaletteRange(range.data()));
  EXPECT_EQ(image->ColourTable()[10].rgbRed, 250);
  EXPECT_EQ(image->ColourTable()[11].rgbRed, 0);
  // The same range again changes no colour, so the call must report false.
  EXPECT_FALSE(image->SetPaletteRange(range.data()));
  // A 24-bit image on a 32-bit screen realises nothing.
  auto truecolour = PatternImage(4, 4);
  CDC screen;
  screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  truecolour->ClearPaletteChanged();
  EXPECT_EQ(truecolour->Realize(&screen, FALSE), 0u);
}

// Stretching takes the source pixel of column trunc(x * w / W) and row
// trunc(y * h / H); each pair of bit counts converts its pixels.
TEST(DisplayImage, ConversionsAgainstTheModel) {
  for (int32_t width : {350, 352}) {
    auto source = PatternImage(width, 8);
    // Half of 350 is 175, whose rows are padded in both target formats (525 to 528 and 350 to 352
    // bytes), so padding is tested on the writing side as well.
    const int32_t targetWidth = width / 2, targetHeight = 4;
    for (uint32_t format : {kImage24, kImage16}) {
      SCOPED_TRACE(std::to_string(width) + " to format " + std::to_string(format));
      std::unique_ptr<CDibImage> target(CreateDrawDibImage(targetWidth, targetHeight, format));
      // Each conversion is bracketed by BeginConversion and EndConversion for the same target,
      // with the same format given to Convert.
      ASSERT_TRUE(source->BeginConversion(target.get(), format));
      ASSERT_TRUE(source->Convert(target.get(), format, nullptr, nullptr));
      source->EndConversion(target.get());
      const auto* out = static_cast<const BYTE*>(target->Bits()->Lock());
      for (int y = 0; y < targetHeight; ++y)
        for (int x = 0; x < targetWidth; ++x) {
          // Both ratios are exactly 2, so truncation leaves no rounding doubt: target pixel (3, 3)
          // must come from source pixel (6, 6).
          RGBQUAD c = Pattern((int)((float)x * ((float)width / targetWidth)),
                              (int)((float)y * (8.0f / targetHeight)));
          const BYTE* p = Pixel(*target, out, x, y);
          if (format == kImage24) {
            ASSERT_EQ(p[0], c.rgbBlue);
            ASSERT_EQ(p[1], c.rgbGreen);
            ASSERT_EQ(p[2], c.rgbRed);
          } else {
            // The 16-bit value is stored low byte first and holds five bits per colour with red on
            // top. Pattern(2, 2) is blue 16, green 13, red 15, which reduces to 2, 1, 1 and gives
            // 1024 + 32 + 2 = 1058.
            unsigned v = p[0] | p[1] << 8;
            ASSERT_EQ(v, (unsigned)(c.rgbRed >> 3) << 10 | (unsigned)(c.rgbGreen >> 3) << 5 |
                             (unsigned)(c.rgbBlue >> 3));
          }
        }
      target->Bits()->Unlock();
    }
    // 24 to 8 bits through a lookup table of the 15-bit colours.
    std::unique_ptr<CDibImage> indexed(CreateDrawDibImage(width, 8, kImage8));
    std::vector<BYTE> lookup(32768);
    // The table has one entry for each of the 2^15 colours. Since 251 divides no power of two, a
    // step of one in red, green or blue (1024, 32 or 1) changes the entry, so a slightly wrong
    // index shows up. Index 1058 gives 54.
    for (size_t i = 0; i < lookup.size(); ++i) lookup[i] = (BYTE)(i % 251);
    ASSERT_TRUE(source->BeginConversion(indexed.get(), kImage8));
    ASSERT_TRUE(source->Convert(indexed.get(), kImage8, nullptr, lookup.data()));
    source->EndConversion(indexed.get());
    const auto* out = static_cast<const BYTE*>(indexed->Bits()->Lock());
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < width; ++x) {
        RGBQUAD c = Pattern(x, y);
        unsigned fifteen = (unsigned)(c.rgbRed >> 3) << 10 | (unsigned)(c.rgbGreen >> 3) << 5 |
                           (unsigned)(c.rgbBlue >> 3);
        ASSERT_EQ(*Pixel(*indexed, out, x, y), lookup[fifteen]) << x << "," << y;
      }
    indexed->Bits()->Unlock();
  }
  // 720 x 576 to 360 x 288 takes every second column and row.
  auto big = PatternImage(720, 576);
  std::unique_ptr<CDibImage> half(CreateDrawDibImage(360, 288, kImage24));
  ASSERT_TRUE(big->BeginConversion(half.get(), kImage24));
  ASSERT_TRUE(big->Convert(half.get(), kImage24, nullptr, nullptr));
  big->EndConversion(half.get());
  const auto* out = static_cast<const BYTE*>(half->Bits()->Lock());
  // Target pixel (17, 5) comes from source column 34 and row 10, whose blue is 34 * 7 + 10 = 248.
  RGBQUAD c = Pattern(2 * 17, 2 * 5);
  EXPECT_EQ(Pixel(*half, out, 17, 5)[0], c.rgbBlue);
  half->Bits()->Unlock();
}

// Drawing through DrawDib: the picture 1:1 or stretched; without valid bits black.
TEST(DisplayImage, DrawingAndReleasedBits) {
  auto image = PatternImage(8, 8);
  CDC memory;
  memory.CreateCompatibleDC(nullptr);
  CBitmap canvas;
  canvas.CreateCompatibleBitmap(&memory, 32, 32);
  memory.SelectObject(&canvas);
  RECT all{0, 0, 32, 32};
  // The white ground reaches beyond the 16 x 16 target, so the check at (20, 20) can show that
  // drawing stayed inside its rectangle.
  memory.FillSolidRect(&all, RGB(255, 255, 255));
  RECT whole{0, 0, 16, 16};
  EXPECT_TRUE(image->DrawStretched(&memory, whole, 0));
  // Pixel (0, 0) at the top is pattern row 7; stretched twice, at (1, 1) still.
  RGBQUAD top = Pattern(0, 7);
  EXPECT_EQ(memory.GetPixel(1, 1), RGB(top.rgbRed, top.rgbGreen, top.rgbBlue));
  image->ReleaseBits();
  EXPECT_TRUE(image->Draw(&memory, whole, 0));
  // This point held a coloured picture pixel from the stretched drawing, so black proves that Draw
  // painted over it rather than skipping an image without bits.
  EXPECT_EQ(memory.GetPixel(3, 3), RGB(0, 0, 0));
  EXPECT_EQ(memory.GetPixel(20, 20), RGB(255, 255, 255));
}

}  // namespace
