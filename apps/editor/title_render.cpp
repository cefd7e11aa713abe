// A title drawn over a copy of a picture: positions and fonts scaled from
// the design size, text drawn transparent in a DIB section and read back.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "apps/editor/dib_image.h"
#include "apps/editor/drawdib_image.h"
#include "apps/editor/effect.h"
#include "platform/framework/dc.h"
#include "platform/framework/dib_section.h"

namespace {

// The three conversion steps from one image into another.
bool ConvertInto(CDibImage* from, CDibImage* to) {
  bool ok = from->BeginConversion(to, 8) && from->Convert(to, 8, nullptr, nullptr);
  return from->EndConversion(to) && ok;
}

// The destination as a copy of the source's header, colours and bits.
bool CopyPicture(CDibImage* source, CDibImage* destination) {
  if (!source->HasValidBits() || !destination->CreateFromHeader(source->Header())) return false;
  void* bits = source->Bits()->Lock();
  bool ok = bits != nullptr && destination->SetBits(bits);
  source->Bits()->Unlock();
  return ok;
}

// A logical palette of the image's colour table, every entry reserved.
std::vector<BYTE> LogicalPaletteOf(const CDibImage& image) {
  const BITMAPINFOHEADER* h = image.Header();
  const uint32_t n = h->biClrUsed != 0 ? h->biClrUsed : 1u << h->biBitCount;
  std::vector<BYTE> block(sizeof(LOGPALETTE) + n * sizeof(PALETTEENTRY));
  auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = (WORD)n;
  const RGBQUAD* table = image.ColourTable();
  for (uint32_t i = 0; i < n; ++i)
    palette->palPalEntry[i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, PC_RESERVED};
  return block;
}

}  // namespace

int CTitleEffect::Render(CDibImage* source, CDibImage* destination, uint32_t) {
  if (source == nullptr || destination == nullptr || source->Header() == nullptr) return 0;
  const bool paletted = source->State().IsSet(kImagePaletteImage);
  if (!CopyPicture(source, destination)) return 0;
  const BITMAPINFOHEADER* header = destination->Header();
  const int w = header->biWidth, h = std::abs(header->biHeight);

  // 16-bit pictures are drawn through a 24-bit image.
  std::unique_ptr<CDrawDibImage> wide;
  CDibImage* target = destination;
  if (header->biBitCount == 16) {
    wide.reset(CreateDrawDibImage(w, h, kImage24));
    if (wide == nullptr || !ConvertInto(destination, wide.get())) return 0;
    target = wide.get();
  }
  const BITMAPINFOHEADER* th = target->Header();
  const uint32_t colours = th->biBitCount <= 8 ? 1u << th->biBitCount : 0;
  std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  std::memcpy(info.data(), th, sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD));
  auto* bmi = reinterpret_cast<BITMAPINFO*>(info.data());

  CPalette palette;
  if (paletted) {
    std::vector<BYTE> logical = LogicalPaletteOf(*target);
    if (!palette.CreatePalette(reinterpret_cast<LOGPALETTE*>(logical.data()))) return 0;
  }
  CDC screen, memory;
  if (!screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr)) return 0;
  void* sectionBits = nullptr;
  HBITMAP section = CreateDIBSection(screen.GetSafeHdc(), bmi, DIB_RGB_COLORS, &sectionBits, 0, 0);
  if (section == 0 || !memory.CreateCompatibleDC(&screen)) {
    if (section != 0) DeleteObject(section);
    return 0;
  }
  CPalette* oldPalette = nullptr;
  if (paletted) {
    oldPalette = memory.SelectPalette(&palette, FALSE);
    memory.RealizePalette();
  }
  void* bits = target->Bits()->Lock();
  bool ok = bits != nullptr &&
            SetDIBits(memory.GetSafeHdc(), section, 0, (UINT)h, bits, bmi, DIB_RGB_COLORS) == h;
  HGDIOBJ oldBitmap = memory.SelectObject((HGDIOBJ)section);
  memory.SetBkMode(TRANSPARENT);
  memory.SetTextAlign(m_alignment);
  const RECT clip{0, 0, w, h};
  const bool rescale =
      m_scaled != 0 && ((uint32_t)w != m_designWidth || (uint32_t)h != m_designHeight);
  for (int i = 0; ok && i < m_lineCount && i < kTitleLines; ++i) {
    LOGFONT font = m_font[i];
    if (rescale) {
      font.lfHeight = h * font.lfHeight / (LONG)m_designHeight;
      font.lfWidth = w * font.lfWidth / (LONG)m_designWidth;
    }
    const int x = m_designWidth != 0 ? m_position[i].x * w / (LONG)m_designWidth : m_position[i].x;
    const int y =
        m_designHeight != 0 ? m_position[i].y * h / (LONG)m_designHeight : m_position[i].y;
    CFont made;
    if (!made.CreateFontIndirect(&font)) {
      ok = false;
      break;
    }
    CFont* oldFont = memory.SelectObject(&made);
    memory.SetTextColor(m_colour[i]);
    memory.ExtTextOut(x, y, ETO_CLIPPED, &clip, m_text[i].GetString(), (UINT)m_text[i].GetLength());
    memory.SelectObject(oldFont);
  }
  memory.SelectObject(oldBitmap);
  if (ok) ok = GetDIBits(memory.GetSafeHdc(), section, 0, (UINT)h, bits, bmi, DIB_RGB_COLORS) == h;
  target->Bits()->Unlock();
  if (paletted) {
    if (ok) target->SetColourTable(bmi->bmiColors);
    memory.SelectPalette(oldPalette, FALSE);
  }
  DeleteObject(section);
  memory.DeleteDC();
  screen.DeleteDC();
  if (wide != nullptr) return ConvertInto(wide.get(), destination) && ok ? 1 : 0;
  return ok ? 1 : 0;
}
