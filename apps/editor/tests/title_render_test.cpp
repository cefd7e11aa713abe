// Titles drawn over decoded pictures of every display format: the text
// lands in its box, in its colour, and no other pixel changes.
#include <cstring>
#include <memory>
#include <vector>

#include "apps/editor/dib_image.h"
#include "apps/editor/drawdib_image.h"
#include "apps/editor/effect.h"
#include "apps/editor/tests/kavlo_project_support.h"
#include "platform/framework/dc.h"

using namespace KavloTest;

namespace {

// The pixel's colour as (r, g, b), whatever the format.
struct Rgb {
  int r, g, b;
};
Rgb PixelAt(const CDibImage& image, int x, int y) {
  const BITMAPINFOHEADER* h = image.Header();
  const int height = std::abs(h->biHeight);
  const int stride = ((h->biWidth * h->biBitCount + 31) / 32) * 4;
  const int row = h->biHeight > 0 ? height - 1 - y : y;
  const auto* bits = static_cast<const uint8_t*>(image.Bits()->Lock());
  const uint8_t* p = bits + row * stride;
  Rgb c{};
  if (h->biBitCount == 24) {
    c = {p[3 * x + 2], p[3 * x + 1], p[3 * x]};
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
int Luma(const Rgb& c) { return (299 * c.r + 587 * c.g + 114 * c.b) / 1000; }

class TitleRender : public ProjectFixture {
 protected:
  // Picture 10 of a program stream in the format asked for.
  std::unique_ptr<CDibImage> Picture(uint32_t format) {
    if (m_source == nullptr) m_source = OpenSourceDoc(Fixture("ps2_vob_mp2.vob"), kPrg2);
    if (m_source == nullptr) return nullptr;
    CStreamFile* file = m_source->GetStreamFile();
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
  CStreamSourceDoc* m_source = nullptr;
};

// "HELLO" in white, centred on its baseline at the design size.
std::unique_ptr<CTitleEffect> Hello(int x, int y, int width, int height) {
  auto title = std::make_unique<CTitleEffect>();
  title->m_lineCount = 1;
  title->m_text[0] = "HELLO";
  title->m_colour[0] = RGB(255, 255, 255);
  title->m_position[0] = {x, y};
  title->m_font[0].lfHeight = -40;
  title->m_font[0].lfWeight = 700;
  std::strcpy(title->m_font[0].lfFaceName, "Arial");
  title->m_alignment = TA_BASELINE | TA_CENTER;
  title->m_scaled = 1;
  title->m_designWidth = (uint32_t)width;
  title->m_designHeight = (uint32_t)height;
  title->m_edited = 1;
  return title;
}

TEST_F(TitleRender, TextInItsBoxOnly) {
  ASSERT_TRUE(Start());
  struct Case {
    const char* name;
    uint32_t format;
  };
  for (const Case& c :
       {Case{"24-bit", kImage24}, Case{"16-bit", kImage16}, Case{"8-bit palette", kImage8}}) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CDibImage> picture = Picture(c.format);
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
    long changed = 0, inside = 0, bright = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const Rgb a = PixelAt(*picture, x, y), b = PixelAt(out, x, y);
        const bool in = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
        if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
        ++changed;
        if (in) ++inside;
        if (Luma(b) > 200) ++bright;
      }
    EXPECT_EQ(inside, changed) << "pixels changed outside the text's box";
    EXPECT_GT(changed, (box.right - box.left) * (box.bottom - box.top) / 10);
    EXPECT_GT(bright * 10, changed * 8) << "the text is white";
  }
}

// A title designed on 704x576 drawn on a picture half that size: the text
// is as wide as the design's at half the font size.
TEST_F(TitleRender, ScaledFromTheDesignSize) {
  ASSERT_TRUE(Start());
  std::unique_ptr<CDibImage> picture = Picture(kImage24);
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

}  // namespace
