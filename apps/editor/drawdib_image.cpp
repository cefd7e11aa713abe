// Display images drawn through DrawDib, and their factories.
#include "apps/editor/drawdib_image.h"

#include <memory>

CDrawDibImage::CDrawDibImage() : m_drawDib(DrawDibOpen()) {}

CDrawDibImage::~CDrawDibImage() {
  if (m_drawDib != nullptr) DrawDibClose(m_drawDib);
}

UINT CDrawDibImage::Realize(CDC* dc, BOOL background) {
  if (m_drawDib == nullptr || dc == nullptr) return 0;
  return DrawDibRealize(m_drawDib, dc->GetSafeHdc(), background);
}

// Draw and DrawStretched both end here and differ only in the source size they pass; the
// destination is the whole of rect in both cases.
BOOL CDrawDibImage::DrawPart(CDC* dc, const RECT& rect, int sourceWidth, int sourceHeight,
                             UINT flags) {
  if (dc == nullptr) return FALSE;
  int width = rect.right - rect.left, height = rect.bottom - rect.top;
  // Painting black counts as success, so a caller can't tell from the result that there was no
  // picture.
  if (!HasValidBits()) {
    dc->BitBlt(rect.left, rect.top, width, height, nullptr, 0, 0, BLACKNESS);
    return TRUE;
  }
  const void* bits = Bits()->Lock();
  if (bits == nullptr) AfxThrowMemoryException();
  // The bits must stay locked for the whole call, since DrawDibDraw reads them through the pointer
  // and an unlocked movable block may move.
  BOOL drawn = DrawDibDraw(m_drawDib, dc->GetSafeHdc(), rect.left, rect.top, width, height,
                           Header(), bits, 0, 0, sourceWidth, sourceHeight, flags);
  Bits()->Unlock();
  return drawn;
}

BOOL CDrawDibImage::Draw(CDC* dc, const RECT& rect, UINT flags) {
  // Passing the size of rect as the source size gives the 1:1 scale: a rect of 100 x 50 shows the
  // first 100 x 50 pixels.
  return DrawPart(dc, rect, rect.right - rect.left, rect.bottom - rect.top, flags);
}

BOOL CDrawDibImage::DrawStretched(CDC* dc, const RECT& rect, UINT flags) {
  const BITMAPINFOHEADER* h = Header();
  return DrawPart(dc, rect, h != nullptr ? h->biWidth : 0, h != nullptr ? h->biHeight : 0, flags);
}

// Adds the image's own format to the base set, so a 15-bit image reports 4 | 11 = 15, all four
// formats. BeginConversion uses this mask to choose its route.
uint32_t CDrawDibImage::GetTargetFormats() { return FormatCode() | CDibImage::GetTargetFormats(); }

BOOL CDrawDibImage::BeginConvertTo(CDibImage* target, uint32_t flags) {
  const BITMAPINFOHEADER* h = Header();
  // A compressed header is accepted only while another conversion on this image is open. The count
  // rises only after the base has accepted the target and built the maps.
  if (h == nullptr || (h->biCompression != BI_RGB && m_conversions == 0)) return FALSE;
  if (!CDibImage::BeginConvertTo(target, flags)) return FALSE;
  ++m_conversions;
  return TRUE;
}

// Unlike the base, this compares neither format nor size with the source. The counter is this
// image's own, not the source's.
BOOL CDrawDibImage::BeginConvertFrom(CDibImage* source, uint32_t) {
  const BITMAPINFOHEADER* s = source != nullptr ? source->Header() : nullptr;
  if (s == nullptr || (s->biCompression != BI_RGB && m_conversions == 0)) return FALSE;
  ++m_conversions;
  return TRUE;
}

BOOL CDrawDibImage::EndConvertTo(CDibImage* target) {
  // The counter is unsigned, so an end without a begin would wrap it from 0 to 4294967295 and make
  // the compression tests pass.
  if (m_conversions > 0) --m_conversions;
  return CDibImage::EndConvertTo(target);
}

BOOL CDrawDibImage::EndConvertFrom(CDibImage*) {
  if (m_conversions > 0) --m_conversions;
  return TRUE;
}

CDibImage* CreateDisplayImage(const BITMAPINFOHEADER* header) {
  if (header == nullptr) return nullptr;
  // Stays kImageNone for compressed headers and for other depths such as 4 or 32 bits, which
  // CreateDrawDibImage answers with nullptr. Only width, height and format are handed on; the
  // colour table is not.
  uint32_t format = kImageNone;
  if (header->biCompression == BI_RGB) {
    switch (header->biBitCount) {
      case 8:
        format = kImage8;
        break;
      case 15:
        format = kImage15;
        break;
      case 16:
        format = kImage16;
        break;
      case 24:
        format = kImage24;
        break;
      default:
        break;
    }
  }
  return CreateDrawDibImage(header->biWidth, header->biHeight, format);
}

CDrawDibImage* CreateDrawDibImage(int32_t width, int32_t height, uint32_t formats) {
  static const struct {
    uint32_t format;
    WORD bitCount;
  } kFormats[] = {{kImage24, 24}, {kImage16, 16}, {kImage15, 15}, {kImage8, 8}};
  // This also turns away top-down bitmaps, whose header has a negative height.
  if (width <= 0 || height <= 0) return nullptr;
  std::unique_ptr<CDrawDibImage> image;
  uint32_t chosen = kImageNone;
  WORD bitCount = 0;
  // A later format replaces an earlier one: the highest in the mask decides.
  for (const auto& f : kFormats)
    if (formats & f.format) chosen = f.format, bitCount = f.bitCount;
  if (chosen == kImageNone) return nullptr;
  image = std::make_unique<CDrawDibImage>();
  BITMAPINFOHEADER header{};
  header.biSize = 40;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = bitCount;
  header.biCompression = BI_RGB;
  // 15-bit pixels occupy 16 bits each, so the row length is worked out with 16: a width of 5 gives
  // (80 + 31) / 32 x 4 = 12 bytes, and 10 rows give 120.
  header.biSizeImage = DibRowBytes(width, bitCount == 15 ? 16 : bitCount) * (uint32_t)height;
  header.biClrUsed = header.biClrImportant = bitCount == 8 ? 256 : 0;
  // On failure the unique_ptr deletes the image; only the release at the end passes it to the
  // caller.
  if (!image->Reshape(&header, nullptr)) return nullptr;
  image->SetFormatCode(chosen);
  return image.release();
}
