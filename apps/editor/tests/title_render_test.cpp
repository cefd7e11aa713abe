// Titles drawn over decoded pictures of every display format: the text
// lands in its box, in its colour, and no other pixel changes; positions and
// fonts follow the picture's size against the design size.
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "apps/editor/dib_image.h"
#include "apps/editor/drawdib_image.h"
#include "apps/editor/effect.h"
#include "apps/editor/tests/kavlo_project_support.h"
#include "apps/editor/tests/marks_fixtures.h"
#include "apps/editor/tests/title_support.h"
#include "platform/framework/dc.h"

using namespace KavloTest;

namespace {

class TitleRender : public ProjectFixture {
 protected:
  // Picture 10 of a program stream in the format asked for.
  std::unique_ptr<CDibImage> Picture(const std::string& path, uint32_t format) {
    CStreamSourceDoc*& source = m_sources[path];
    if (source == nullptr) source = OpenSourceDoc(path, kPrg2);
    if (source == nullptr) return nullptr;
    CStreamFile* file = source->GetStreamFile();
    std::unique_ptr<CDibImage> decoded(CreateDisplayImage(file->GetPictureFormat()));
    if (decoded == nullptr || file->GetPicture(10, decoded.get()) != 1) return nullptr;
    if (decoded->Header()->biBitCount == 24 && format == kImage24) return decoded;
    const BITMAPINFOHEADER* h = decoded->Header();
    if (format == kImage8) return GreyPalette(*decoded);
    std::unique_ptr<CDibImage> out(CreateDrawDibImage(h->biWidth, std::abs(h->biHeight), format));
    if (out == nullptr) return nullptr;
    out->AllocateBits();
    bool ok =
        decoded->BeginConversion(out.get(), 8) && decoded->Convert(out.get(), 8, nullptr, nullptr);
    decoded->EndConversion(out.get());
    return ok ? std::move(out) : nullptr;
  }
  // An 8-bit copy with a grey colour table, indexes by luma.
  static std::unique_ptr<CDibImage> GreyPalette(const CDibImage& picture) {
    const BITMAPINFOHEADER* h = picture.Header();
    const int w = h->biWidth, height = std::abs(h->biHeight), stride = (w + 3) & ~3;
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    *header = *h;
    header->biBitCount = 8;
    header->biClrUsed = 256;
    header->biSizeImage = (DWORD)(stride * height);
    auto* table = reinterpret_cast<RGBQUAD*>(header + 1);
    for (int i = 0; i < 256; ++i) table[i] = {(BYTE)i, (BYTE)i, (BYTE)i, 0};
    std::vector<uint8_t> bits(header->biSizeImage);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < w; ++x) {
        const int row = h->biHeight > 0 ? height - 1 - y : y;
        bits[row * stride + x] = (uint8_t)Luma(PixelAt(picture, x, y));
      }
    auto out = std::make_unique<CDibImage>();
    if (!out->CreateFromHeader(header) || !out->SetBits(bits.data())) return nullptr;
    return out;
  }
  std::map<std::string, CStreamSourceDoc*> m_sources;
};

// A black 24-bit picture.
std::unique_ptr<CDibImage> Black(int width, int height) {
  std::unique_ptr<CDibImage> image(CreateDrawDibImage(width, height, kImage24));
  if (image == nullptr || !image->AllocateBits()) return nullptr;
  std::memset(image->Bits()->Lock(), 0, image->Header()->biSizeImage);
  image->Bits()->Unlock();
  return image;
}

// "HELLO" in white, centred on its baseline at the design size.
std::unique_ptr<CTitleEffect> Hello(int x, int y, int width, int height) {
  return WhiteTitle("HELLO", POINT{x, y}, width, height, -40, FW_BOLD);
}

// On every display format, and on a picture 350 wide whose rows are padded.
TEST_F(TitleRender, TextInItsBoxOnly) {
  ASSERT_TRUE(Start());
  struct Case {
    const char* name;
    std::string path;
    uint32_t format;
  };
  const std::string marks = MarksFixture("ps2_marks.mpg");
  const std::string odd = Fixture("kavlo/ps2_350x250_options_mp2.vob");
  for (const Case& c : {Case{"24-bit", marks, kImage24}, Case{"16-bit", marks, kImage16},
                        Case{"8-bit palette", marks, kImage8}, Case{"350 wide", odd, kImage24}}) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CDibImage> picture = Picture(c.path, c.format);
    ASSERT_NE(picture, nullptr);
    const int w = picture->Header()->biWidth, h = std::abs(picture->Header()->biHeight);
    auto title = Hello(w / 2, h / 2, w, h);
    CDibImage out;
    ASSERT_EQ(title->Render(picture.get(), &out, 1), 1);
    ASSERT_EQ(out.Header()->biBitCount, picture->Header()->biBitCount);
    // The text's box from the font's own measures.
    CDC screen;
    ASSERT_TRUE(screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr));
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&title->m_font[0]));
    CFont* old = screen.SelectObject(&font);
    SIZE extent = screen.GetTextExtent("HELLO", 5);
    TEXTMETRIC tm{};
    screen.GetTextMetrics(&tm);
    screen.SelectObject(old);
    const RECT box{w / 2 - extent.cx / 2 - 1, h / 2 - tm.tmAscent - 1, w / 2 + extent.cx / 2 + 1,
                   h / 2 + tm.tmDescent + 1};
    // Inside the text's bounding box (its ink) the picture changes much.
    const RECT ink = ChangedBox(*picture, out);
    long changed = 0, inside = 0, bright = 0, area = 0, lumaDelta = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const Rgb a = PixelAt(*picture, x, y), b = PixelAt(out, x, y);
        const bool in = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
        if (x >= ink.left && x < ink.right && y >= ink.top && y < ink.bottom) {
          ++area;
          lumaDelta += std::abs(Luma(a) - Luma(b));
        }
        if (a == b) continue;
        ++changed;
        if (in) ++inside;
        if (Luma(b) > 200) ++bright;
      }
    EXPECT_EQ(inside, changed) << "pixels changed outside the text's box";
    EXPECT_GT(lumaDelta, 40 * area) << "mean change of luma inside the box";
    EXPECT_GT(bright * 10, changed * 8) << "the text is white";
    // Drawn in place, the picture ends as the separate output.
    std::unique_ptr<CDibImage> inPlace = Picture(c.path, c.format);
    ASSERT_NE(inPlace, nullptr);
    ASSERT_EQ(title->Render(inPlace.get(), inPlace.get(), 1), 1);
    const void* drawn = inPlace->Bits()->Lock();
    EXPECT_EQ(std::memcmp(drawn, out.Bits()->Lock(), out.Header()->biSizeImage), 0);
    inPlace->Bits()->Unlock();
    out.Bits()->Unlock();
  }
}

// A title drawn in place over picture after picture goes through only the
// rows its lines reach: each result equals the separate output, for lines
// at the picture's edges, small antialiased text, text in black or white
// (the colours the reach is found on), and after a line moves.
TEST_F(TitleRender, InPlaceOverManyPicturesEqualsTheSeparateOutput) {
  ASSERT_TRUE(Start());
  const std::string marks = MarksFixture("ps2_marks.mpg");
  std::unique_ptr<CDibImage> first = Picture(marks, kImage24);
  ASSERT_NE(first, nullptr);
  const int w = first->Header()->biWidth, h = std::abs(first->Header()->biHeight);
  struct Line {
    const char* text;
    POINT at;
    LONG height;
    BYTE quality;
    COLORREF colour;
  } lines[] = {
      {"tiny", {30, 12}, -11, ANTIALIASED_QUALITY, RGB(0, 0, 0)},
      {"Edge", {w / 3, h + 6}, -30, DEFAULT_QUALITY, RGB(255, 255, 255)},
      {"Top", {w - 40, 2}, -24, ANTIALIASED_QUALITY, RGB(250, 20, 20)},
  };
  // "HELLO" alone, and with the lines above; the first line moves up at the
  // last picture.
  for (size_t extra : {size_t(0), std::size(lines)}) {
    SCOPED_TRACE(extra);
    auto title = Hello(w / 2, h / 2, w, h);
    for (size_t k = 0; k < extra; ++k) {
      const int i = title->m_lineCount++;
      title->m_text[i] = lines[k].text;
      title->m_position[i] = lines[k].at;
      title->m_font[i] = title->m_font[0];
      title->m_font[i].lfHeight = lines[k].height;
      title->m_font[i].lfQuality = lines[k].quality;
      title->m_colour[i] = lines[k].colour;
    }
    CDibImage out;
    for (uint32_t frame : {10u, 20u, 30u, 40u}) {
      SCOPED_TRACE(frame);
      if (frame == 40) {
        title->m_text[0] = "HELLO, AGAIN";
        title->m_position[0].y = h / 4;
      }
      CStreamFile* file = m_sources[marks]->GetStreamFile();
      std::unique_ptr<CDibImage> picture(CreateDisplayImage(file->GetPictureFormat()));
      ASSERT_EQ(file->GetPicture(frame, picture.get()), 1);
      ASSERT_EQ(title->Render(picture.get(), &out, 1), 1);
      ASSERT_EQ(title->Render(picture.get(), picture.get(), 1), 1);
      EXPECT_EQ(std::memcmp(picture->Bits()->Lock(), out.Bits()->Lock(), out.Header()->biSizeImage),
                0);
      picture->Bits()->Unlock();
      out.Bits()->Unlock();
    }
  }
}

// A title designed on 704x576 drawn on a picture half that size: the text
// is as wide as the design's at half the font size.
TEST_F(TitleRender, ScaledFromTheDesignSize) {
  ASSERT_TRUE(Start());
  std::unique_ptr<CDibImage> picture = Picture(MarksFixture("ps2_marks.mpg"), kImage24);
  ASSERT_NE(picture, nullptr);
  const int w = picture->Header()->biWidth, h = std::abs(picture->Header()->biHeight);
  auto design = Hello(w / 2, h / 2, w, h);
  auto doubled = Hello(w, h, 2 * w, 2 * h);
  doubled->m_font[0].lfHeight = 2 * design->m_font[0].lfHeight;
  CDibImage a, b;
  ASSERT_EQ(design->Render(picture.get(), &a, 1), 1);
  ASSERT_EQ(doubled->Render(picture.get(), &b, 1), 1);
  const uint32_t size = a.Header()->biSizeImage;
  ASSERT_EQ(size, b.Header()->biSizeImage);
  EXPECT_EQ(0, std::memcmp(a.Bits()->Lock(), b.Bits()->Lock(), size));
  a.Bits()->Unlock();
  b.Bits()->Unlock();
}

// A title made at (20, 40) of a 704x576 picture: on 352x288 its baseline
// centre is at (10, 20) and its letters half as high; at the design size the
// font is the stored one.
TEST(TitleGeometry, PositionsAndFontsFollowThePictureSize) {
  AfxInitToolkit();
  auto title = WhiteTitle("A", POINT{20, 40}, 704, 576, -32);
  auto small = Black(352, 288), design = Black(704, 576);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(design, nullptr);
  CDibImage onSmall, onDesign, unscaled;
  ASSERT_EQ(title->Render(small.get(), &onSmall, 1), 1);
  ASSERT_EQ(title->Render(design.get(), &onDesign, 1), 1);
  const RECT a = ChangedBox(*small, onSmall), b = ChangedBox(*design, onDesign);
  ASSERT_LT(a.left, a.right);
  EXPECT_NEAR((a.left + a.right) / 2.0, 10, 1.0);
  EXPECT_NEAR(a.bottom, 20, 1);
  EXPECT_NEAR((b.left + b.right) / 2.0, 20, 1.0);
  EXPECT_NEAR(b.bottom, 40, 1);
  EXPECT_NEAR(2 * (a.bottom - a.top), b.bottom - b.top, 2);
  EXPECT_NEAR(2 * (a.right - a.left), b.right - b.left, 3);
  title->m_scaled = 0;
  ASSERT_EQ(title->Render(design.get(), &unscaled, 1), 1);
  const uint32_t size = onDesign.Header()->biSizeImage;
  EXPECT_EQ(0, std::memcmp(onDesign.Bits()->Lock(), unscaled.Bits()->Lock(), size));
  onDesign.Bits()->Unlock();
  unscaled.Bits()->Unlock();
}

}  // namespace
