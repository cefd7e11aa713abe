// A title drawn over a copy of a picture: positions and fonts scaled from
// the design size, text drawn transparent in a DIB section and read back.
#include <algorithm>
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
  // The scan lines the title's lines can change, [bandStart, bandStart +
  // bandLines), found for the lines and picture described by bandKey.
  std::vector<BYTE> bandKey;
  UINT bandStart = 0, bandLines = 0;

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

// One line of a title placed on a picture.
struct PlacedLine {
  LOGFONT font;
  int x, y;
  COLORREF colour;
  const CString* text;
};

// The lines drawn in transparent mode with their fonts; false when a font
// cannot be made.
bool DrawLines(CDC& memory, const std::vector<PlacedLine>& lines, uint32_t alignment,
               const RECT& clip) {
  memory.SetBkMode(TRANSPARENT);
  memory.SetTextAlign(alignment);
  for (const PlacedLine& line : lines) {
    CFont made;
    if (!made.CreateFontIndirect(&line.font)) return false;
    CFont* oldFont = memory.SelectObject(&made);
    memory.SetTextColor(line.colour);
    memory.ExtTextOut(line.x, line.y, ETO_CLIPPED, &clip, line.text->GetString(),
                      (UINT)line.text->GetLength());
    memory.SelectObject(oldFont);
  }
  return true;
}

// What decides the pixels the lines can change: the section's format and
// every line as placed.
std::vector<BYTE> BandKey(const BITMAPINFOHEADER& h, const std::vector<PlacedLine>& lines,
                          uint32_t alignment) {
  std::vector<BYTE> key;
  auto add = [&key](const void* p, size_t n) {
    key.insert(key.end(), static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n);
  };
  add(&h, sizeof h);
  add(&alignment, sizeof alignment);
  for (const PlacedLine& line : lines) {
    add(&line.font, sizeof line.font);
    add(&line.x, sizeof line.x);
    add(&line.y, sizeof line.y);
    add(&line.colour, sizeof line.colour);
    const int length = line.text->GetLength();
    add(&length, sizeof length);
    add(line.text->GetString(), (size_t)length);
  }
  return key;
}

// Rows drawn text can reach beyond those it changed on black and on white.
constexpr int kBandMargin = 4;

// Finds the scan lines the lines change on a black and on a white picture:
// every pixel text changes on a picture it changes on one of those. False
// when drawing or reading fails.
bool FindBand(TitleCanvas& canvas, const std::vector<PlacedLine>& lines, uint32_t alignment, int w,
              int h) {
  const BITMAPINFOHEADER& header = canvas.Info()->bmiHeader;
  const size_t bytesPerPixel = header.biBitCount / 8;
  const size_t rowBytes = (w * bytesPerPixel + 3) & ~(size_t)3;
  std::vector<BYTE> row(rowBytes);
  const RECT clip{0, 0, w, h};
  int first = h, last = -1;
  for (BYTE fill : {BYTE(0), BYTE(255)}) {
    HGDIOBJ oldBitmap = canvas.memory.SelectObject((HGDIOBJ)canvas.section);
    canvas.memory.FillSolidRect(&clip, RGB(fill, fill, fill));
    const bool drawn = DrawLines(canvas.memory, lines, alignment, clip);
    canvas.memory.SelectObject(oldBitmap);
    if (!drawn) return false;
    // Row by row: the picture's rows are not held twice.
    for (int scan = 0; scan < h; ++scan) {
      if (GetDIBits(canvas.memory.GetSafeHdc(), canvas.section, (UINT)scan, 1, row.data(),
                    canvas.Info(), DIB_RGB_COLORS) != 1)
        return false;
      for (size_t i = 0; i < (size_t)w * bytesPerPixel; ++i) {
        if (i % bytesPerPixel == 3 || row[i] == fill) continue;
        first = std::min(first, scan);
        last = std::max(last, scan);
        break;
      }
    }
  }
  if (last < first) {
    canvas.bandStart = canvas.bandLines = 0;
  } else {
    first = std::max(0, first - kBandMargin);
    last = std::min(h - 1, last + kBandMargin);
    canvas.bandStart = (UINT)first;
    canvas.bandLines = (UINT)(last - first + 1);
  }
  return true;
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
  const RECT clip{0, 0, w, h};
  const bool rescale =
      m_scaled != 0 && ((uint32_t)w != m_designWidth || (uint32_t)h != m_designHeight);
  std::vector<PlacedLine> lines;
  for (int i = 0; i < m_lineCount && i < kTitleLines; ++i) {
    PlacedLine line{m_font[i], 0, 0, m_colour[i], &m_text[i]};
    if (rescale) {
      line.font.lfHeight = h * line.font.lfHeight / (LONG)m_designHeight;
      line.font.lfWidth = w * line.font.lfWidth / (LONG)m_designWidth;
    }
    line.x = m_designWidth != 0 ? m_position[i].x * w / (LONG)m_designWidth : m_position[i].x;
    line.y = m_designHeight != 0 ? m_position[i].y * h / (LONG)m_designHeight : m_position[i].y;
    lines.push_back(line);
  }
  // A picture drawn on in place keeps the rows the title cannot change: only
  // the band the lines reach goes through the canvas.
  const int bitCount = target->Header()->biBitCount;
  bool ok = true;
  UINT start = 0, count = (UINT)h;
  if (from == target && !paletted && (bitCount == 24 || bitCount == 32)) {
    std::vector<BYTE> key = BandKey(*target->Header(), lines, m_alignment);
    if (key != canvas->bandKey) {
      ok = FindBand(*canvas, lines, m_alignment, w, h);
      canvas->bandKey = ok ? std::move(key) : std::vector<BYTE>();
    }
    start = canvas->bandStart;
    count = canvas->bandLines;
  }
  const size_t rowBytes = ((size_t)w * bitCount / 8 + 3) & ~(size_t)3;
  const auto* in = static_cast<const BYTE*>(from->Bits()->Lock());
  ok = ok && in != nullptr &&
       SetDIBits(memory.GetSafeHdc(), canvas->section, start, count, in + rowBytes * start, bmi,
                 DIB_RGB_COLORS) == (int)count;
  from->Bits()->Unlock();
  HGDIOBJ oldBitmap = memory.SelectObject((HGDIOBJ)canvas->section);
  ok = ok && DrawLines(memory, lines, m_alignment, clip);
  memory.SelectObject(oldBitmap);
  auto* out = ok ? static_cast<BYTE*>(target->Bits()->Lock()) : nullptr;
  if (out != nullptr) {
    ok = GetDIBits(memory.GetSafeHdc(), canvas->section, start, count, out + rowBytes * start, bmi,
                   DIB_RGB_COLORS) == (int)count;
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
