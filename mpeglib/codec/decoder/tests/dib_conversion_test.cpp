// 24-bit pictures out of and into picture buffers, and the decoder context's
// buffers and picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/codec/decoder/decoder_context.h"
#include "mpeglib/codec/decoder/dib_conversion.h"
#include "mpeglib/codec/dsp/clip_table.h"

namespace {

// Keeps a global memory block locked for as long as the object lives. The destructor unlocks it,
// so bytes must not be used past the enclosing scope, while header() returns a copy that stays
// usable.
struct Locked {
  explicit Locked(HGLOBAL h) : handle(h), bytes(static_cast<uint8_t*>(GlobalLock(h))) {}
  ~Locked() { GlobalUnlock(handle); }
  DibHeader header() const {
    DibHeader h;
    std::memcpy(&h, bytes, sizeof h);
    return h;
  }
  HGLOBAL handle;
  uint8_t* bytes;
};

// Sets each plane to one value. Planes are written as solid runs without row gaps, chroma halved
// both ways, so this fits 4:2:0 buffers only.
void Fill(CPictureBuffer& p, uint8_t y, uint8_t cb, uint8_t cr) {
  std::memset(p.y, y, size_t(p.width) * p.height);
  std::memset(p.cb, cb, size_t(p.width / 2) * (p.height / 2));
  std::memset(p.cr, cr, size_t(p.width / 2) * (p.height / 2));
}

TEST(Dib, CreatedWithPaddedRows) {
  uint16_t error = 0;
  HGLOBAL dib = CreateDib24(352, 288, 24, &error);
  ASSERT_NE(dib, 0u);
  // 352 * 3 = 1056 is already a multiple of 4, so these rows need no padding; the 40 bytes in
  // front are the header.
  EXPECT_EQ(GlobalSize(dib), 40u + 1056u * 288u);
  {
    Locked l(dib);
    const DibHeader h = l.header();
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biBitCount, 24);
    EXPECT_EQ(h.biSizeImage, 1056u * 288u);
  }
  GlobalFree(dib);
  EXPECT_EQ(CreateDib24(16, 16, 8, &error), 0u);
  // 350 * 3 = 1050 bytes, rounded up to the 4-byte boundary that DIB rows need.
  EXPECT_EQ(DibRowBytes24(350), 1052u);
}

TEST(Dib, PictureColoursAndRows) {
  // The conversion below is handed this table, so it has to be filled first.
  BuildClipTable();
  struct Case {
    uint8_t y, cb, cr;
    uint8_t b, g, r;
  } cases[] = {
      {128, 128, 128, 128, 128, 128},  // grey stays grey
      {255, 128, 255, 255, 164, 255},  // red pushed above white clips
      {0, 0, 128, 0, 44, 0},           // blue below black clips
  };
  // Cr 255 is 127 above neutral: green loses about 0.714 * 127 = 91 and lands on 164. Cb 0 is 128
  // below neutral: green gains about 0.344 * 128 = 44.
  for (const Case& c : cases) {
    CPictureBuffer p(kPictureFormat420, 352, 256);
    Fill(p, c.y, c.cb, c.cr);
    uint16_t error;
    HGLOBAL dib = CreateDib24(350, 241, 24, &error);
    ASSERT_EQ(PictureToDib24(&p, dib, ClipTable), 1);
    {
      Locked l(dib);
      const uint8_t* top = l.bytes + 40 + 1052 * 240;  // picture row 0 is the last DIB row
      EXPECT_EQ(top[0], c.b);
      EXPECT_EQ(top[1], c.g);
      EXPECT_EQ(top[2], c.r);
      EXPECT_EQ(l.bytes[40], 0);  // the odd last picture row is left as it was
      // The second DIB row is picture row 239; pixel 349 is its last one, and + 2 picks red out of
      // B, G, R.
      EXPECT_EQ(l.bytes[40 + 1052 + 3 * 349 + 2], c.r);
    }
    GlobalFree(dib);
  }
}

TEST(Dib, LargerThanThePictureIsRefused) {
  CPictureBuffer p(kPictureFormat420, 32, 32);
  uint16_t error;
  // Too wide but not too tall: one side beyond the 32 x 32 picture is enough for a refusal in both
  // directions.
  HGLOBAL dib = CreateDib24(48, 16, 24, &error);
  EXPECT_EQ(PictureToDib24(&p, dib, ClipTable), 0);
  EXPECT_EQ(DibToPicture(dib, &p), 0);
  EXPECT_EQ(PictureToDib24(&p, 0, ClipTable), 0);
  GlobalFree(dib);
}

TEST(Dib, EightBitPaletteIntoPicture) {
  // A 2x2 picture of palette entry 1, white.
  HGLOBAL dib = GlobalAlloc(GHND, 40 + 2 * 4 + 2 * 4);
  {
    Locked l(dib);
    DibHeader h{};
    h.biSize = 40;
    h.biWidth = 2;
    h.biHeight = 2;
    h.biPlanes = 1;
    h.biBitCount = 8;
    // Two colours put the pixels at 40 + 2 * 4 = 48. Each 2-byte row is padded to 4 bytes, so the
    // rows start at 48 and 52.
    h.biClrUsed = 2;
    std::memcpy(l.bytes, &h, sizeof h);
    std::memset(l.bytes + 44, 255, 3);  // entry 1: B, G, R
    std::memset(l.bytes + 48, 1, 2);
    std::memset(l.bytes + 52, 1, 2);
  }
  CPictureBuffer p(kPictureFormat420, 16, 16);
  ASSERT_EQ(ConvertDibToPicture(dib, &p), 1);
  EXPECT_EQ(p.y[0], 254);  // the luma weights add up to 255
  // Luma 254 is one less than blue and red. That difference gives (9 + 8) >> 4 = 1 for Cb and (23
  // + 16) >> 5 = 1 for Cr, hence 129 instead of the neutral 128.
  EXPECT_EQ(p.cb[0], 129);
  EXPECT_EQ(p.cr[0], 129);
  {
    Locked l(dib);
    // An 8-bit index reaches 256 entries at most, so a larger count must be rejected.
    reinterpret_cast<DibHeader*>(l.bytes)->biClrUsed = 257;
  }
  EXPECT_EQ(DibToPicture(dib, &p), 0);
  GlobalFree(dib);
}

// A DIB of bitCount (24, or 8 with a 256-entry table) with pseudo-random pixels.
HGLOBAL NoisyDib(int width, int height, int bitCount) {
  const uint32_t rowBytes = bitCount == 24 ? DibRowBytes24(width) : (width + 3) & ~3u;
  // biClrUsed stays 0 below, which in an 8-bit DIB stands for the full table of 256 entries of 4
  // bytes.
  const uint32_t table = bitCount == 8 ? 1024 : 0;
  HGLOBAL dib = GlobalAlloc(GHND, 40 + table + rowBytes * height);
  Locked l(dib);
  DibHeader h{};
  h.biSize = 40;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = uint16_t(bitCount);
  std::memcpy(l.bytes, &h, sizeof h);
  uint32_t seed = 12345;
  // Row padding gets noise too, so a wrong row length shows up as wrong colours instead of zeros.
  // The fixed seed repeats the same bytes on each run.
  for (uint32_t i = 40; i < 40 + table + rowBytes * height; ++i) {
    seed = seed * 1103515245 + 12345;
    l.bytes[i] = uint8_t(seed >> 16);
  }
  return dib;
}

// Every sample of a converted DIB against the conversion's definition: luma
// per pixel, chroma from each 2x2 block (the last column repeated in an odd
// width).
TEST(Dib, IntoPictureSampleBySample) {
  for (int bitCount : {24, 8}) {
    for (int width : {6, 7, 1}) {
      SCOPED_TRACE(testing::Message() << bitCount << "-bit, width " << width);
      const int height = 5;  // the odd last row is left out
      HGLOBAL dib = NoisyDib(width, height, bitCount);
      CPictureBuffer p(kPictureFormat420, 16, 16);
      // 7 marks samples the conversion has not written; picture row 4 must still hold it
      // afterwards.
      Fill(p, 7, 7, 7);
      ASSERT_EQ(DibToPicture(dib, &p), 1);
      Locked l(dib);
      const uint8_t* table = l.bytes + 40;
      const uint8_t* pixels = table + (bitCount == 8 ? 1024 : 0);
      const uint32_t rowBytes = bitCount == 24 ? DibRowBytes24(width) : (width + 3) & ~3u;
      auto bgr = [&](int x, int y, int c) {
        // DIB rows run bottom-up, so picture row 0 is the last one in memory.
        const uint8_t* row = pixels + (height - 1 - y) * rowBytes;
        return bitCount == 24 ? int(row[3 * x + c]) : int(table[4 * row[x] + c]);
      };
      auto luma = [&](int x, int y) {
        return (76 * bgr(x, y, 2) + 150 * bgr(x, y, 1) + 29 * bgr(x, y, 0) + 128) >> 8;
      };
      auto clamp = [](int v) { return std::min(std::max(v, 0), 255); };
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          EXPECT_EQ(p.y[y * 16 + x], y < 4 ? luma(x, y) : 7) << x << "," << y;
      for (int j = 0; j < 2; ++j) {
        for (int i = 0; 2 * i < width; ++i) {
          int cb = 0, cr = 0, sumY = 0, sumB = 0, sumR = 0;
          for (int k = 0; k < 4; ++k) {
            // In width 7, block column 3 covers x = 6 and 7; the minimum turns 7 back into 6, so
            // the last pixel counts twice.
            const int x = std::min(2 * i + k % 2, width - 1), y = 2 * j + k / 2;
            const int b = bgr(x, y, 0), r = bgr(x, y, 2), yy = luma(x, y);
            sumY += yy;
            sumB += b;
            sumR += r;
            cb += clamp((((b - yy) * 9 + 8) >> 4) + 128);
            cr += clamp((((r - yy) * 23 + 16) >> 5) + 128);
          }
          // The rounding order differs by depth: 24-bit sums the block first, 8-bit rounds each
          // pixel and then averages. With blue minus luma of 1, 1, 0, 0, the first gives (18 + 32)
          // >> 6 = 0, so 128; the second averages 129, 129, 128, 128 to 129.
          if (bitCount == 24) {
            cb = clamp((((sumB - sumY) * 9 + 32) >> 6) + 128);
            cr = clamp((((sumR - sumY) * 23 + 64) >> 7) + 128);
          } else {
            cb = (cb + 2) >> 2;
            cr = (cr + 2) >> 2;
          }
          EXPECT_EQ(p.cb[j * 8 + i], cb) << i << "," << j;
          EXPECT_EQ(p.cr[j * 8 + i], cr) << i << "," << j;
        }
      }
      GlobalFree(dib);
    }
  }
}

TEST(DecoderContext, BuffersRoundedAndKept) {
  VideoDecoderContext c{};
  ASSERT_EQ(InitDecoderContext(&c, 350, 250), 1);
  // Buffers are rounded up to whole 16 x 16 macroblocks, while the DIB keeps the requested 350 x
  // 250.
  EXPECT_EQ(c.current->width, 352u);
  EXPECT_EQ(c.current->height, 256u);
  EXPECT_EQ(c.current->pictureNumber, -1);
  {
    Locked l(c.dib);
    EXPECT_EQ(l.header().biWidth, 350);
    EXPECT_EQ(l.header().biHeight, 250);
  }
  CPictureBuffer* kept = c.firstReference;
  const HGLOBAL dib = c.dib;
  // A second call with the same size must keep the buffers and the DIB, so the old pointers still
  // compare equal.
  ASSERT_EQ(InitDecoderContext(&c, 350, 250), 1);
  EXPECT_EQ(c.firstReference, kept);
  EXPECT_EQ(c.dib, dib);
  EXPECT_EQ(FreeDecoderContext(&c), 1);
  EXPECT_EQ(c.current, nullptr);
  EXPECT_EQ(FreeDecoderContext(nullptr), 0);
  EXPECT_EQ(InitDecoderContext(nullptr, 16, 16), 0);
}

}  // namespace
