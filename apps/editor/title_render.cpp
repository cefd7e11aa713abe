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

// A display context, a DIB section of one format and a memory context to
// draw into it.
struct TitleCanvas {
  std::vector<BYTE> info;  // the section's header with room for 256 colours
  CDC screen, memory;
  HBITMAP section = 0;

  ~TitleCanvas() {
    if (section != 0) DeleteObject(section);
    memory.DeleteDC();
    screen.DeleteDC();
  }
  BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(info.data()); }
  bool Fits(const BITMAPINFOHEADER* h) const {
    const auto* mine = reinterpret_cast<const BITMAPINFOHEADER*>(info.data());
    return section != 0 && mine->biWidth == h->biWidth && mine->biHeight == h->biHeight &&
           mine->biBitCount == h->biBitCount && mine->biCompression == h->biCompression;
  }
  // Made for the target's header and colours; false when a resource cannot be made.
  bool Make(const CDibImage& target) {
    const BITMAPINFOHEADER* h = target.Header();
    const uint32_t colours = h->biBitCount <= 8 ? 1u << h->biBitCount : 0;
    info.assign(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    std::memcpy(info.data(), h, sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD));
    if (!screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr)) return false;
    // Its bits are only set and read through SetDIBits and GetDIBits.
    section = CreateDIBSection(screen.GetSafeHdc(), Info(), DIB_RGB_COLORS, nullptr, 0, 0);
    return section != 0 && memory.CreateCompatibleDC(&screen);
  }
};

namespace {

// The three conversion steps from one image into another.
bool ConvertInto(CDibImage* from, CDibImage* to) {
  bool ok = from->BeginConversion(to, 8) && from->Convert(to, 8, nullptr, nullptr);
  return from->EndConversion(to) && ok;
}

// The destination with the source's header and colours, and bits of its own
// (a copy of the source's when copyBits).
bool ShapeLike(CDibImage* source, CDibImage* destination, bool copyBits) {
  if (!source->HasValidBits() || !destination->CreateFromHeader(source->Header())) return false;
  if (!copyBits) return destination->AllocateBits() != FALSE;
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

CTitleEffect::~CTitleEffect() { delete m_canvas; }

int CTitleEffect::Render(CDibImage* source, CDibImage* destination, uint32_t) {
  if (source == nullptr || destination == nullptr || source->Header() == nullptr) return 0;
  const bool paletted = source->State().IsSet(kImagePaletteImage);
  const bool sixteen = source->Header()->biBitCount == 16;
  if (source != destination ? !ShapeLike(source, destination, sixteen) : !source->HasValidBits())
    return 0;
  const BITMAPINFOHEADER* header = destination->Header();
  const int w = header->biWidth, h = std::abs(header->biHeight);

  // The source's bits go into the canvas and the drawn ones come out into
  // the target; 16-bit pictures are drawn through a 24-bit image.
  std::unique_ptr<CDrawDibImage> wide;
  CDibImage* from = source;
  CDibImage* target = destination;
  if (sixteen) {
    wide.reset(CreateDrawDibImage(w, h, kImage24));
    if (wide == nullptr || !ConvertInto(destination, wide.get())) return 0;
    from = target = wide.get();
  }
  // Palette pictures get a canvas of their own colours each time.
  std::unique_ptr<TitleCanvas> own;
  TitleCanvas* canvas = m_canvas;
  if (paletted || canvas == nullptr || !canvas->Fits(target->Header())) {
    own = std::make_unique<TitleCanvas>();
    if (!own->Make(*target)) return 0;
    canvas = own.get();
    if (!paletted) {
      delete m_canvas;
      m_canvas = canvas = own.release();
    }
  }
  BITMAPINFO* bmi = canvas->Info();
  CDC& memory = canvas->memory;

  CPalette palette;
  CPalette* oldPalette = nullptr;
  if (paletted) {
    std::vector<BYTE> logical = LogicalPaletteOf(*target);
    if (!palette.CreatePalette(reinterpret_cast<LOGPALETTE*>(logical.data()))) return 0;
    oldPalette = memory.SelectPalette(&palette, FALSE);
    memory.RealizePalette();
  }
  const void* in = from->Bits()->Lock();
  bool ok = in != nullptr && SetDIBits(memory.GetSafeHdc(), canvas->section, 0, (UINT)h, in, bmi,
                                       DIB_RGB_COLORS) == h;
  from->Bits()->Unlock();
  HGDIOBJ oldBitmap = memory.SelectObject((HGDIOBJ)canvas->section);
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
  void* out = ok ? target->Bits()->Lock() : nullptr;
  if (out != nullptr) {
    ok = GetDIBits(memory.GetSafeHdc(), canvas->section, 0, (UINT)h, out, bmi, DIB_RGB_COLORS) == h;
    target->Bits()->Unlock();
  }
  ok = ok && out != nullptr;
  if (paletted) {
    if (ok) target->SetColourTable(bmi->bmiColors);
    memory.SelectPalette(oldPalette, FALSE);
  }
  if (wide != nullptr) return ConvertInto(wide.get(), destination) && ok ? 1 : 0;
  return ok ? 1 : 0;
}
