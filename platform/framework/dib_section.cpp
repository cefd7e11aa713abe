// DIB sections: DIB bits the program owns, drawn on through an RGB picture;
// DIB transfers in and out of bitmaps; palettes in contexts.
#include <QImage>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <unordered_map>
#include <vector>

#include "platform/framework/dib_format.h"
#include "platform/framework/qt_internal.h"

namespace {

struct DibSectionObject;
using NearestCache = std::unordered_map<uint32_t, uint8_t>;

// The index of the table entry nearest to rgb (squared distance, first of equals).
uint8_t NearestEntry(const RGBQUAD* table, unsigned n, uint32_t rgb, NearestCache& cache) {
  auto it = cache.find(rgb);
  if (it != cache.end()) return it->second;
  int r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
  unsigned best = 0;
  long bestDistance = -1;
  for (unsigned i = 0; i < n; ++i) {
    long dr = table[i].rgbRed - r, dg = table[i].rgbGreen - g, db = table[i].rgbBlue - b;
    long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = i;
  }
  return cache[rgb] = (uint8_t)best;
}

std::set<DibSectionObject*>& Sections() {
  static auto* sections = new std::set<DibSectionObject*>;
  return *sections;
}

// The picture (BitmapObject::image) and the bits meet in Sync: what changed
// on either side since the last meeting reaches the other. After a meeting
// every picture pixel shows its bits, except drawn colours an 8 or 16-bit
// section cannot hold: only those sections keep the picture as it met.
// The program's writes are looked for only once it holds the bits' address;
// until then a 24-bit section keeps no bits at all, its picture standing for
// them exactly.
struct DibSectionObject : BitmapObject {
  BITMAPINFOHEADER header{};
  DibLayout layout;
  uint32_t colours[256] = {};
  RGBQUAD table[256] = {};
  unsigned tableSize = 0;
  std::unique_ptr<uint8_t[]> bits;        // null while the picture stands for them
  std::unique_ptr<uint8_t[]> bitsAtSync;  // null until the address is handed out
  QImage imageAtSync;                     // 8 and 16 bits only
  qint64 imageKeyAtSync = -1;             // the picture's key when last met; any write changes it

  DibSectionObject() { Sections().insert(this); }
  ~DibSectionObject() override { Sections().erase(this); }

  size_t Size() const { return layout.ImageBytes(); }
  size_t RowBytes() const { return (size_t)layout.width * layout.bitCount / 8; }
  uint8_t* Row(int topDownRow) { return bits.get() + layout.RowOffset(topDownRow); }
  bool KeepsImage() const { return layout.bitCount <= 16; }

  uint8_t Nearest(uint32_t rgb, NearestCache& cache) const {
    return NearestEntry(table, tableSize, rgb, cache);
  }

  // The bits made from the picture when it stood for them; false when they
  // cannot be made.
  bool MakeBits() {
    if (bits) return true;
    bits.reset(new (std::nothrow) uint8_t[Size()]());
    if (!bits) return false;
    for (int y = 0; y < layout.height; ++y)
      DibWriteRow(reinterpret_cast<const QRgb*>(image.constScanLine(y)), layout.width,
                  layout.bitCount, Row(y));
    return true;
  }

  // The bits' address for the program; from now on its writes are looked for.
  void* HandOut() {
    if (!bitsAtSync) {
      Sync();
      if (!MakeBits()) return nullptr;
      bitsAtSync.reset(new (std::nothrow) uint8_t[Size()]);
      if (!bitsAtSync) return nullptr;
      std::memcpy(bitsAtSync.get(), bits.get(), Size());
    }
    return bits.get();
  }

  void Sync() {
    if (!bits) {
      imageKeyAtSync = image.cacheKey();
      return;
    }
    if (bitsAtSync) TakeProgramWrites();
    if (image.cacheKey() != imageKeyAtSync) TakeDrawing();
    imageKeyAtSync = image.cacheKey();
  }

  // Bits the program wrote reach the picture.
  void TakeProgramWrites() {
    const int bytesPerPixel = layout.bitCount / 8;
    for (int y = 0; y < layout.height; ++y) {
      size_t off = layout.RowOffset(y);
      const uint8_t* now = bits.get() + off;
      const uint8_t* was = bitsAtSync.get() + off;
      if (std::memcmp(now, was, RowBytes()) == 0) continue;
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      auto* lineAt = KeepsImage() ? reinterpret_cast<QRgb*>(imageAtSync.scanLine(y)) : nullptr;
      for (int x = 0; x < layout.width; ++x) {
        if (std::memcmp(now + x * bytesPerPixel, was + x * bytesPerPixel, bytesPerPixel) == 0)
          continue;
        line[x] = DibReadPixel(now, x, layout.bitCount, colours);
        if (lineAt != nullptr) lineAt[x] = line[x];
      }
      std::memcpy(bitsAtSync.get() + off, now, RowBytes());
    }
  }

  // Drawing reaches the bits; a drawn 8-bit pixel shows the entry it got.
  void TakeDrawing() {
    NearestCache cache;
    for (int y = 0; y < layout.height; ++y) {
      uint8_t* row = Row(y);
      const bool changed =
          KeepsImage()
              ? TakeDrawnRow(y, reinterpret_cast<QRgb*>(image.scanLine(y)), row, cache)
              : TakeDrawnWideRow(reinterpret_cast<const QRgb*>(image.constScanLine(y)), row);
      if (changed && bitsAtSync)
        std::memcpy(bitsAtSync.get() + layout.RowOffset(y), row, RowBytes());
    }
  }

  // 8 and 16 bits: the pixels whose colour differs from the kept picture's.
  bool TakeDrawnRow(int y, QRgb* line, uint8_t* row, NearestCache& cache) {
    auto* lineAt = reinterpret_cast<QRgb*>(imageAtSync.scanLine(y));
    if (std::memcmp(line, lineAt, (size_t)layout.width * 4) == 0) return false;
    for (int x = 0; x < layout.width; ++x) {
      if (((line[x] ^ lineAt[x]) & 0xFFFFFFu) == 0) continue;
      if (layout.bitCount == 8) {
        row[x] = Nearest(line[x], cache);
        line[x] = colours[row[x]];
      } else {
        DibWritePixel(row, x, layout.bitCount, line[x]);
      }
    }
    std::memcpy(lineAt, line, (size_t)layout.width * 4);
    return true;
  }

  // 24 and 32 bits: the pixels whose colour differs from their bits'.
  bool TakeDrawnWideRow(const QRgb* line, uint8_t* row) {
    // Most rows are not drawn on: a pass without branches finds them.
    uint32_t differ = 0;
    DibForEachWidePixel(row, layout.width, layout.bitCount,
                        [&](int x, uint32_t rgb) { differ |= line[x] ^ rgb; });
    if ((differ & 0xFFFFFFu) == 0) return false;
    const int step = layout.bitCount / 8;
    bool changed = false;
    for (int x = 0; x < layout.width; ++x) {
      uint8_t* p = row + step * x;
      const uint32_t held = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16;
      if (((line[x] ^ held) & 0xFFFFFFu) == 0) continue;
      DibWritePixel(row, x, layout.bitCount, line[x]);
      changed = true;
    }
    return changed;
  }

  // Bits in the section's own format written to row y, on both sides at once;
  // both sides must be in sync before.
  void PutRawRow(int y, const uint8_t* in, int width) {
    const size_t n = (size_t)width * layout.bitCount / 8;
    if (bits) std::memcpy(Row(y), in, n);
    if (bitsAtSync) std::memcpy(bitsAtSync.get() + layout.RowOffset(y), in, n);
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    DibReadRow(in, width, layout.bitCount, colours, line);
    if (KeepsImage()) std::memcpy(imageAtSync.scanLine(y), line, (size_t)width * 4);
  }
};

DibSectionObject* SectionOf(HBITMAP bitmap) {
  return dynamic_cast<DibSectionObject*>(LookupGdiObject(bitmap));
}

// The scan lines [start, start + lines) of a DIB of `from`'s height, as rows
// of a picture of `height` rows counted from the top; -1 outside it.
int PictureRow(const DibLayout& from, UINT scan, int height) {
  int row = from.bottomUp ? from.height - 1 - (int)scan : (int)scan;
  return row >= 0 && row < height ? row : -1;
}

bool SameTable(const DibSectionObject& s, const BITMAPINFO* info) {
  unsigned n = DibLayout::TableSize(info->bmiHeader);
  return n == s.tableSize && std::memcmp(info->bmiColors, s.table, n * sizeof(RGBQUAD)) == 0;
}

std::set<CDC*>& OwnedDcs() {
  static auto* dcs = new std::set<CDC*>;
  return *dcs;
}

}  // namespace

HBITMAP AfxSelectBitmap(DcImpl* impl, HBITMAP bitmap) {
  if (impl == nullptr) return 0;
  HBITMAP old = impl->bitmap;
  if (DibSectionObject* s = SectionOf(old)) s->Sync();
  QImage* img = bitmap != 0 ? AfxBitmapImage(bitmap) : nullptr;
  impl->bitmap = img != nullptr ? bitmap : 0;
  impl->target = img != nullptr ? img : &impl->ownImage;
  if (DibSectionObject* s = SectionOf(impl->bitmap)) s->Sync();
  return old;
}

bool AfxDibSectionInfo(HBITMAP bitmap, BITMAP* info) {
  DibSectionObject* s = SectionOf(bitmap);
  if (s == nullptr) return false;
  void* bits = s->HandOut();
  if (bits == nullptr) return false;
  *info = BITMAP{
      0,   s->layout.width, s->layout.height, (LONG)s->layout.rowBytes, 1, (WORD)s->layout.bitCount,
      bits};
  return true;
}

// With bits null the program reaches the bits only through the transfers or
// GetObject, and meetings look for none of its writes until then.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD) {
  if (bits != nullptr) *bits = nullptr;
  if (info == nullptr || usage != DIB_RGB_COLORS || section != 0) return 0;
  auto s = std::make_unique<DibSectionObject>();
  if (!s->layout.From(info->bmiHeader)) return 0;
  s->header = info->bmiHeader;
  s->header.biSizeImage = (DWORD)s->Size();
  s->tableSize = DibLayout::TableSize(info->bmiHeader);
  for (unsigned i = 0; i < s->tableSize; ++i) {
    s->table[i] = info->bmiColors[i];
    s->colours[i] = DibRgb(info->bmiColors[i]);
  }
  s->image = QImage(s->layout.width, s->layout.height, QImage::Format_RGB32);
  if (s->image.isNull()) return 0;
  if (s->layout.bitCount != 24) s->bits.reset(new (std::nothrow) uint8_t[s->Size()]());
  if (s->layout.bitCount != 24 && !s->bits) return 0;
  s->image.fill(s->layout.bitCount == 8 ? s->colours[0] : 0xFF000000u);
  if (s->KeepsImage()) s->imageAtSync = s->image.copy();
  s->imageKeyAtSync = s->image.cacheKey();
  void* address = bits != nullptr ? s->HandOut() : nullptr;
  if (bits != nullptr && address == nullptr) return 0;
  HBITMAP h = RegisterGdiObject(s.release());
  if (h != 0 && bits != nullptr) *bits = address;
  return h;
}

int SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage) {
  auto* b = dynamic_cast<BitmapObject*>(LookupGdiObject(bitmap));
  DibLayout from;
  if (b == nullptr || bits == nullptr || info == nullptr || usage != DIB_RGB_COLORS ||
      !from.From(info->bmiHeader))
    return 0;
  uint32_t colours[256] = {};
  for (unsigned i = 0; i < DibLayout::TableSize(info->bmiHeader); ++i)
    colours[i] = DibRgb(info->bmiColors[i]);
  DibSectionObject* s = SectionOf(bitmap);
  if (s != nullptr) s->Sync();
  const int width = std::min(from.width, b->image.width());
  const bool raw = s != nullptr && s->layout.bitCount == from.bitCount &&
                   (from.bitCount != 8 || SameTable(*s, info));
  NearestCache cache;
  // A row of another format, in the section's format.
  std::vector<uint8_t> converted(s != nullptr && !raw ? s->layout.rowBytes : 0);
  int copied = 0;
  for (UINT k = 0; k < lines && start + (uint64_t)k < (uint64_t)from.height; ++k) {
    const uint8_t* in = static_cast<const uint8_t*>(bits) + from.rowBytes * k;
    int y = PictureRow(from, start + k, b->image.height());
    if (y < 0) continue;
    if (raw) {
      s->PutRawRow(y, in, width);
    } else if (s != nullptr && s->bits) {
      uint8_t* out = converted.data();
      std::memcpy(out, s->Row(y), s->layout.rowBytes);
      for (int x = 0; x < width; ++x) {
        uint32_t rgb = DibReadPixel(in, x, from.bitCount, colours);
        if (s->layout.bitCount == 8)
          out[x] = s->Nearest(rgb, cache);
        else
          DibWritePixel(out, x, s->layout.bitCount, rgb);
      }
      s->PutRawRow(y, out, s->layout.width);
    } else {
      auto* out = reinterpret_cast<QRgb*>(b->image.scanLine(y));
      for (int x = 0; x < width; ++x) out[x] = DibReadPixel(in, x, from.bitCount, colours);
    }
    ++copied;
  }
  if (s != nullptr) s->imageKeyAtSync = s->image.cacheKey();
  return copied;
}

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info,
              UINT usage) {
  auto* b = dynamic_cast<BitmapObject*>(LookupGdiObject(bitmap));
  if (b == nullptr || info == nullptr || usage != DIB_RGB_COLORS) return 0;
  DibSectionObject* s = SectionOf(bitmap);
  if (s != nullptr) s->Sync();
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (bits == nullptr && h.biBitCount == 0) {
    // The header only: the bitmap's own format.
    if (s != nullptr) {
      h = s->header;
    } else {
      h = BITMAPINFOHEADER{40, b->image.width(), b->image.height(), 1, 32, BI_RGB, 0, 0, 0, 0, 0};
      h.biSizeImage = (DWORD)(b->image.width() * 4 * b->image.height());
    }
    return b->image.height();
  }
  DibLayout to;
  if (!to.From(h) || to.width != b->image.width() || to.height != b->image.height()) return 0;
  h.biSizeImage = (DWORD)to.ImageBytes();
  const bool raw = s != nullptr && s->layout.bitCount == to.bitCount;
  if (raw && to.bitCount == 8)
    std::memcpy(info->bmiColors, s->table,
                std::min(s->tableSize, DibLayout::TableSize(h)) * sizeof(RGBQUAD));
  if (bits == nullptr) return to.height;
  // An 8-bit copy of another format takes the nearest entries of the caller's table.
  const unsigned callerColours = DibLayout::TableSize(h);
  NearestCache cache;
  int copied = 0;
  for (UINT k = 0; k < lines && start + (uint64_t)k < (uint64_t)to.height; ++k) {
    uint8_t* out = static_cast<uint8_t*>(bits) + to.rowBytes * k;
    int y = PictureRow(to, start + k, to.height);
    if (raw && s->bits) {
      std::memcpy(out, s->Row(y), to.rowBytes);
    } else if (raw) {
      // The picture's row, and zeros for the padding a section's bits hold.
      const size_t used = (size_t)to.width * to.bitCount / 8;
      DibWriteRow(reinterpret_cast<const QRgb*>(b->image.constScanLine(y)), to.width, to.bitCount,
                  out);
      std::memset(out + used, 0, to.rowBytes - used);
    } else {
      const auto* in = reinterpret_cast<const QRgb*>(b->image.constScanLine(y));
      for (int x = 0; x < to.width; ++x) {
        if (to.bitCount == 8)
          out[x] = NearestEntry(info->bmiColors, callerColours, in[x], cache);
        else
          DibWritePixel(out, x, to.bitCount, in[x]);
      }
    }
    ++copied;
  }
  return copied;
}

LONG GetBitmapBits(HBITMAP bitmap, LONG count, void* bits) {
  auto* b = dynamic_cast<BitmapObject*>(LookupGdiObject(bitmap));
  if (b == nullptr || bits == nullptr || count <= 0) return 0;
  auto* out = static_cast<uint8_t*>(bits);
  if (DibSectionObject* s = SectionOf(bitmap)) {
    s->Sync();
    if (!s->MakeBits()) return 0;
    size_t n = std::min((size_t)count, s->Size());
    std::memcpy(out, s->bits.get(), n);
    return (LONG)n;
  }
  size_t done = 0;
  for (int y = 0; y < b->image.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(b->image.constScanLine(y));
    for (int x = 0; x < b->image.width(); ++x, done += 4) {
      if (done + 4 > (size_t)count) return (LONG)done;
      DibWritePixel(out + done, 0, 32, in[x]);
    }
  }
  return (LONG)done;
}

BOOL GdiFlush() {
  for (DibSectionObject* s : Sections()) s->Sync();
  return TRUE;
}

// ---- palettes and flat context calls --------------------------------------------------

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
  CDC* cdc = CDC::FromHandle(dc);
  if (cdc == nullptr) return 0;
  HPALETTE old = cdc->Impl()->palette;
  cdc->Impl()->palette = palette;
  return old;
}

UINT RealizePalette(HDC dc) { return CDC::FromHandle(dc) != nullptr ? 0 : GDI_ERROR; }

UINT CDC::RealizePalette() { return ::RealizePalette(m_hDC); }

BOOL CDC::CreateDC(const char*, const char*, const char*, const void*) {
  return CreateCompatibleDC(nullptr);
}

int GetDeviceCaps(HDC dc, int index) {
  CDC* cdc = CDC::FromHandle(dc);
  return cdc != nullptr ? cdc->GetDeviceCaps(index) : 0;
}

HDC CreateCompatibleDC(HDC) {
  auto* dc = new CDC;
  dc->CreateCompatibleDC(nullptr);
  OwnedDcs().insert(dc);
  return dc->m_hDC;
}

BOOL DeleteDC(HDC dc) {
  CDC* cdc = CDC::FromHandle(dc);
  if (cdc == nullptr) return FALSE;
  if (OwnedDcs().erase(cdc) != 0)
    delete cdc;
  else
    cdc->DeleteDC();
  return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  CDC* cdc = CDC::FromHandle(dc);
  return cdc != nullptr ? cdc->SelectObject(object) : 0;
}
