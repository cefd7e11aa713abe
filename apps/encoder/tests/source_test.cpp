// A source's pictures and figures: the document's bitmaps against ffmpeg's
// and the library's decoding, the picture converter against a model of its
// maps and depths, and the encoding defaults a source gets.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "apps/encoder/encode_params.h"
#include "apps/encoder/picture_converter.h"
#include "apps/encoder/tests/quillan_test_support.h"
#include "bench/avi/bgr_rows.h"

namespace {

// A path that cannot be opened gives an empty vector rather than an error, so the callers compare
// the size before they use the bytes.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Picture n of the document as unpadded bottom-up BGR rows.
std::vector<uint8_t> PictureRows(CQuillanDoc* doc, LONG n) {
  doc->GoToFrame(n);
  std::vector<uint8_t> rows;
  // With no picture the rows stay empty, which the callers notice by their size checks.
  if (doc->GetPicture() != nullptr) DibToBgrRows(doc->GetPicture(), rows);
  return rows;
}

// The walk goes by the length of a alone, so b must point at no fewer bytes; the caller asserts
// the size of the rows first. The bytes widen to int before the subtraction, so a negative
// difference does not wrap.
int LargestDifference(const std::vector<uint8_t>& a, const uint8_t* b) {
  int worst = 0;
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  return worst;
}

}  // namespace

// The first, a middle and the last picture equal ffmpeg's (YUY2 within 3 a
// byte); a picture past the end is the last one.
TEST_F(QuillanProgram, AviPicturesEqualFfmpegs) {
  struct {
    const char* name;
    std::vector<UINT> messages;
    int tolerance;
  } cases[] = {
      {"rgb24_topdown", {IDS_RESOLUTION_CHANGED}, 0},
      {"rgb24_bottomup", {IDS_RESOLUTION_CHANGED}, 0},
      {"rgb32", {IDS_RESOLUTION_CHANGED}, 0},
      {"rgb555", {IDS_RESOLUTION_CHANGED}, 0},
      {"pal8", {IDS_RESOLUTION_CHANGED}, 0},
      {"pal8_no_colour_count", {IDS_RESOLUTION_CHANGED}, 0},
      {"yuy2", {IDS_RESOLUTION_CHANGED}, 3},
      {"odd_width", {IDS_RESOLUTION_CHANGED}, 0},
      {"empty_chunk", {IDS_RESOLUTION_CHANGED}, 0},
      {"two_video", {IDS_RESOLUTION_CHANGED}, 0},
      {"rgb24_352x288_s16_44k", {}, 0},
      {"rgb24_722x578", {IDS_RESOLUTION_CHANGED}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CQuillanDoc* doc = Open(AviFixture(std::string(c.name) + ".avi"), c.messages);
    ASSERT_TRUE(doc->IsOpen());
    const std::vector<uint8_t> expected = ReadAll(AviFixture(std::string(c.name) + ".bgr"));
    const LONG count = doc->GetPictureCount();
    // Three bytes a pixel with no row padding. The .bgr file holds the pictures one after another
    // in the same bottom-up row order, so picture n starts at size * n.
    const size_t size = (size_t)doc->GetSourceInfo().width * doc->GetSourceInfo().height * 3;
    ASSERT_EQ(expected.size(), size * (size_t)count);
    for (LONG n : {LONG(0), count / 2, count - 1}) {
      std::vector<uint8_t> rows = PictureRows(doc, n);
      ASSERT_EQ(rows.size(), size) << n;
      EXPECT_LE(LargestDifference(rows, &expected[size * (size_t)n]), c.tolerance) << n;
    }
    // The loop above has already matched picture count - 1 with the file, so this cannot pass
    // merely by comparing two empty results.
    EXPECT_EQ(PictureRows(doc, count + 5), PictureRows(doc, count - 1));
  }
}

// The preview of an MPEG source is the library's decoding of that picture
// (decode_bench's, both counting from 0).
TEST_F(QuillanProgram, MpegPreviewsEqualTheLibrarysDecoding) {
  for (const char* name : {"m1v_bframes.m1v", "m2v_progressive.m2v", "vcd_mplex.mpg"}) {
    SCOPED_TRACE(name);
    CQuillanDoc* doc = Open(Fixture(name));
    ASSERT_TRUE(doc->IsOpen());
    const LONG count = doc->GetPictureCount();
    for (LONG n : {LONG(0), count / 2, count - 1}) {
      const std::string out = m_dir + "/picture.bgr";
      // The quotes keep the shell from splitting a path with spaces in it.
      const std::string command = std::string(TESBA_BIN_DIR) + "/decode_bench '" + Fixture(name) +
                                  "' --first " + std::to_string(n) + " --count 1 --bgr '" + out +
                                  "' > /dev/null";
      // Each pass writes to the same file. Going on after a failed command could compare the
      // picture left there by the pass before.
      ASSERT_EQ(std::system(command.c_str()), 0);
      std::vector<uint8_t> topDown = ReadAll(out);
      std::vector<uint8_t> rows = PictureRows(doc, n);
      // Besides the picture size, this keeps the row comparison below within both buffers.
      ASSERT_EQ(rows.size(), topDown.size());
      // decode_bench writes the rows top-down.
      const size_t row = (size_t)doc->GetSourceInfo().width * 3;
      const size_t height = rows.size() / row;
      bool same = true;
      // Row r from the bottom is matched with row height - 1 - r from the top: in a picture of 288
      // rows, row 0 goes with row 287. The walk ends at the first row that differs.
      for (size_t r = 0; r < height && same; ++r)
        same = std::equal(rows.begin() + (long)(r * row), rows.begin() + (long)((r + 1) * row),
                          topDown.begin() + (long)((height - 1 - r) * row));
      EXPECT_TRUE(same) << "picture " << n;
    }
  }
}

namespace {

// A source picture of width x height and bits, its pixels a function of
// column and row, rows padded to 4 and bottom-up.
struct SourcePicture {
  // One block holds the 40-byte header, then the colour table (256 entries at 8 bits, none
  // otherwise), then the pixels.
  std::vector<uint8_t> dib;
  // The pointer leads into dib, so it must not be used after dib has been resized or reassigned.
  BITMAPINFOHEADER* Header() { return reinterpret_cast<BITMAPINFOHEADER*>(dib.data()); }
};

SourcePicture MakeSource(int width, int height, int bits) {
  // Rounds a row up to a multiple of 4 bytes: 722 pixels at 24 bits take 2166 bytes and a row of
  // 2168.
  const size_t row = ((size_t)width * bits / 8 + 3) & ~(size_t)3;
  const size_t colours = bits == 8 ? 256 : 0;
  SourcePicture s;
  s.dib.assign(sizeof(BITMAPINFOHEADER) + colours * 4 + row * (size_t)height, 0);
  BITMAPINFOHEADER* h = s.Header();
  *h = BITMAPINFOHEADER{40, width, height,         1, (WORD)bits, BI_RGB, (DWORD)(row * height),
                        0,  0,     (DWORD)colours, 0};
  auto* table = reinterpret_cast<RGBQUAD*>(s.dib.data() + 40);
  // Each colour channel follows the index by its own formula, so swapped channels or a wrong index
  // change the result.
  for (size_t i = 0; i < colours; ++i)
    table[i] = RGBQUAD{(BYTE)(i * 7), (BYTE)(255 - i), (BYTE)(i * 3 + 1), 0};
  uint8_t* pixels = s.dib.data() + 40 + colours * 4;
  // Here x counts bytes, not pixels, and the padding at the end of a row stays 0. The x >> 3 term
  // tells apart bytes 256 columns from each other: 256 * 31 is 0 modulo 256, but the shift adds
  // 32.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width * bits / 8; ++x)
      pixels[(size_t)y * row + (size_t)x] = (uint8_t)(x * 31 + y * 17 + (x >> 3));
  return s;
}

// The converter's rule, written out: nearest source column and row through
// trunc(i x ratio) in single precision, then the depth's own widening.
std::vector<uint8_t> Model(SourcePicture& s, int width, int height) {
  const BITMAPINFOHEADER* h = s.Header();
  const int bits = h->biBitCount;
  const size_t row = ((size_t)h->biWidth * bits / 8 + 3) & ~(size_t)3;
  const auto* table = reinterpret_cast<const RGBQUAD*>(s.dib.data() + 40);
  // The 1024 bytes skipped at 8 bits are the table's 256 entries of 4 bytes.
  const uint8_t* pixels = s.dib.data() + 40 + (bits == 8 ? 1024 : 0);
  // The ratios must stay in float, because rounding can decide the truncated index where a product
  // lies next to a whole number: 360 * 722 / 720 is exactly 361, and a product slightly below it
  // would take column 360.
  const float rx = (float)h->biWidth / (float)width, ry = (float)h->biHeight / (float)height;
  std::vector<uint8_t> out((size_t)width * 3 * height);
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < width; ++c) {
      // Source and result both run bottom-up, so r needs no flipping. The casts to int drop the
      // fraction before the index is multiplied by the row or pixel size.
      const uint8_t* p =
          pixels + (size_t)(int)((float)r * ry) * row + (size_t)(int)((float)c * rx) * (bits / 8);
      uint8_t* o = &out[((size_t)r * width + c) * 3];
      if (bits == 8) {
        o[0] = table[*p].rgbBlue, o[1] = table[*p].rgbGreen, o[2] = table[*p].rgbRed;
      } else if (bits == 16) {
        // Two little-endian bytes hold five bits each of blue, green and red from the bottom up;
        // bit 15 is ignored. Each value moves to the top of its byte and the low three bits stay
        // 0, so a full 31 becomes 248, not 255.
        unsigned v = p[0] | p[1] << 8;
        o[0] = (uint8_t)(v << 3), o[1] = (uint8_t)((v >> 2) & 0xF8),
        o[2] = (uint8_t)((v >> 7) & 0xF8);
      } else {
        // Serves 24 and 32 bits alike: the pixel step of bits / 8 passes over the fourth byte at
        // 32.
        o[0] = p[0], o[1] = p[1], o[2] = p[2];
      }
    }
  return out;
}

}  // namespace

// Runs the converter through source header, source bits, destination and conversion, in that
// order, and compares the result with Model byte for byte. The cases cover reduction, enlargement,
// equal size and a source width that is not a multiple of 4.
TEST(PictureConverter, EqualsTheModelOfItsMapsAndDepths) {
  struct {
    int width, height, bits, toWidth, toHeight;
  } cases[] = {{320, 240, 16, 352, 288}, {32, 24, 8, 32, 16},      {33, 17, 32, 32, 16},
               {722, 578, 24, 720, 576}, {352, 288, 24, 352, 288}, {100, 60, 24, 352, 288}};
  for (auto c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" +
                 std::to_string(c.bits));
    SourcePicture s = MakeSource(c.width, c.height, c.bits);
    CPictureConverter converter;
    converter.SetSource(s.Header());
    ASSERT_TRUE(converter.SetSourceBits(s.dib.data() + 40 + (c.bits == 8 ? 1024 : 0)));
    auto out = CreatePicture(c.toWidth, c.toHeight, CPictureConverter::kDepth24);
    ASSERT_TRUE(converter.SetDestination(out.get()));
    ASSERT_TRUE(converter.Convert(out.get()));
    std::vector<uint8_t> model = Model(s, c.toWidth, c.toHeight);
    // Model's rows carry no padding. That fits the picture's rows because the target widths 352,
    // 32 and 720 give 1056, 96 and 2160 bytes, all multiples of 4; a width without that property
    // would need a comparison row by row.
    std::vector<uint8_t> got(out->bits.begin(), out->bits.begin() + (long)model.size());
    EXPECT_TRUE(got == model);
  }
  // Column 351 of 352 takes column trunc(351 x 0.9090909) = 319 of 320.
  SourcePicture s = MakeSource(320, 240, 16);
  // This converter gets no source bits: the column map depends on the two headers alone.
  CPictureConverter converter;
  converter.SetSource(s.Header());
  auto out = CreatePicture(352, 288, CPictureConverter::kDepth24);
  converter.SetDestination(out.get());
  EXPECT_EQ(converter.ColumnMap().back(), 319);
  EXPECT_EQ(out->header.biSizeImage, 352u * 288 * 3);
}

// Depths the converter cannot write are refused, and nothing is written.
TEST(PictureConverter, OtherDepthsWriteNothing) {
  SourcePicture s = MakeSource(32, 24, 24);
  // Changes the depth in the header and leaves the 24-bit pixels as they are. The destination is
  // still accepted below; the refusal comes from Convert.
  s.Header()->biBitCount = 4;
  CPictureConverter converter;
  converter.SetSource(s.Header());
  converter.SetSourceBits(s.dib.data() + 40);
  auto out = CreatePicture(32, 16, CPictureConverter::kDepth24);
  ASSERT_TRUE(converter.SetDestination(out.get()));
  EXPECT_FALSE(converter.Convert(out.get()));
  // Counting zeros shows that nothing was written because a new picture's bits start out as 0.
  EXPECT_EQ(std::count(out->bits.begin(), out->bits.end(), 0), (long)out->bits.size());
  EXPECT_EQ(CreatePicture(32, 16, 3), nullptr);
}

// The level and default rates at the bounds of the luma sample rate.
TEST(EncodeDefaults, LevelTableAtItsBounds) {
  // The cases come in pairs, a bound and the bound plus one: 800000 still belongs to level 5,
  // while 800001 goes to level 4. The level number falls as the sample rate rises.
  struct {
    uint64_t luma;
    int32_t level, rate;
    DWORD low, high;
  } cases[] = {{800000, 5, 800, 150, 1200},     {800001, 4, 1300, 300, 2000},
               {1100000, 4, 1300, 300, 2000},   {1100001, 3, 2600, 600, 5000},
               {2600000, 3, 2600, 600, 5000},   {2600001, 2, 6000, 1500, 10000},
               {5200000, 2, 6000, 1500, 10000}, {5200001, 1, 9000, 3000, 15000}};
  for (auto c : cases) {
    LevelRates l = LevelForLumaRate(c.luma);
    EXPECT_EQ(l.level, c.level) << c.luma;
    EXPECT_EQ(l.videoBitRate, c.rate) << c.luma;
    EXPECT_EQ(l.referenceLow, c.low) << c.luma;
    EXPECT_EQ(l.referenceHigh, c.high) << c.luma;
  }
}

// Defaults of real sources: coded size, frame-rate code, level and rate.
TEST_F(QuillanProgram, DefaultsOfASource) {
  // The levels agree with the table tested above. Frame-rate code 3 is 25 pictures a second, so
  // 352 x 288 gives 2534400 luma samples, under the bound of 2600000: level 3 at 2600. The 720x480
  // source keeps its size and shows no message, yet its pictures are still converted.
  struct {
    const char* name;
    std::vector<UINT> messages;
    int32_t width, height, frameRateCode, level, videoBitRate, channels, convert;
  } cases[] = {
      {"rgb24_352x288_s16_44k", {}, 352, 288, 3, 3, 2600, 2, 0},
      {"rgb24_722x578", {IDS_RESOLUTION_CHANGED}, 720, 576, 3, 1, 9000, 0, 1},
      {"rgb24_29_97fps", {IDS_RESOLUTION_CHANGED}, 32, 16, 4, 5, 800, 0, 1},
      {"rgb24_60fps", {IDS_RESOLUTION_CHANGED}, 32, 16, 3, 5, 800, 0, 1},
      {"pal8_720x480_60fps", {}, 720, 480, 4, 1, 9000, 0, 1},
      {"pcm_u8_mono", {IDS_RESOLUTION_CHANGED}, 32, 16, 3, 5, 800, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CQuillanDoc* doc = Open(AviFixture(std::string(c.name) + ".avi"), c.messages);
    const EncodeParams& p = doc->GetParams();
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    EXPECT_EQ(p.frameRateCode, c.frameRateCode);
    EXPECT_EQ(p.level, c.level);
    EXPECT_EQ(p.videoBitRate, c.videoBitRate);
    EXPECT_EQ(p.channels, c.channels);
    EXPECT_EQ(p.convertPictures, c.convert);
    EXPECT_EQ(p.gopLength, 13);
    EXPECT_EQ(p.bCount, 2);
    EXPECT_EQ(p.quantiserI, 8);
    EXPECT_EQ(p.constantBitRate, 1);
    EXPECT_EQ(p.topFieldFirst, 1);
  }
}

// Settings the defaults read: RateCst, an out-of-range Quantif (read as 8)
// and WIN.INI's Model.
TEST_F(QuillanProgram, DefaultsFollowTheSettings) {
  for (int quantif : {0, 31, 32, 300}) {
    SCOPED_TRACE(quantif);
    // The settings are written before Open, since the document takes its defaults from them while
    // opening.
    m_app->WriteProfileInt("Compress", "Quantif", quantif);
    m_app->WriteProfileInt("Compress", "RateCst", 0);
    WriteProfileStringA("COMPRESS", "Model", "-1");
    CQuillanDoc* doc = Open(AviFixture("rgb24_352x288_s16_44k.avi"));
    // The low byte of the setting counts, and it must lie in 1 to 31: 31 is kept, 0 and 32 give 8,
    // and 300 becomes 44, which is too large and also gives 8.
    const int expected = (quantif & 0xFF) >= 1 && (quantif & 0xFF) <= 31 ? quantif & 0xFF : 8;
    EXPECT_EQ(doc->GetParams().quantiserI, expected);
    EXPECT_EQ(doc->GetParams().quantiserB, expected);
    EXPECT_EQ(doc->GetParams().constantBitRate, 0);
    EXPECT_EQ(doc->GetParams().bCount, -1);
    // Opened again from a fresh window next time.
    UiDriver::SysCommand(doc->GetSourceView()->GetParentFrame(), SC_CLOSE);
  }
}

// Stepping keeps to the pictures there are.
TEST_F(QuillanProgram, StepsStopAtTheEnds) {
  CQuillanDoc* doc = Open(AviFixture("rgb24_352x288_s16_44k.avi"));
  // A step that cannot be made returns -1 and leaves the current picture alone; one that can
  // returns the new number. This source has two pictures, so the second NextFrame is refused at
  // picture 1.
  EXPECT_EQ(doc->PreviousFrame(), -1);
  EXPECT_EQ(doc->GetCurrentFrame(), 0);
  EXPECT_EQ(doc->NextFrame(), 1);
  EXPECT_EQ(doc->NextFrame(), -1);
  EXPECT_EQ(doc->GetCurrentFrame(), 1);
}
