// StretchDIBits: nearest-neighbour copy of a DIB's rectangle into a context's
// 32-bit picture, without the painter (exact columns and rows, and fast).
#include <QImage>

#include <vector>

#include "platform/framework/afx_defs.h"
#include "platform/framework/dib_format.h"
#include "platform/framework/qt_internal.h"

namespace {

// Checks the DIB and both rectangles, clips the destination to the context's picture, and works
// out the source column for each visible pixel once, so that every row reuses the same list. Each
// destination row then picks its source row and goes through one DrawRow instance, chosen
// beforehand by raster operation, which keeps that choice out of the pixel loop. Colours come from
// a 256-entry table filled before any pixel is read.
struct DibSource {
  const uint8_t* bits = nullptr;
  DibLayout layout;
  uint32_t colours[256] = {};

  const uint8_t* Row(int topDownRow) const { return bits + layout.RowOffset(topDownRow); }
  QRgb Pixel(const uint8_t* row, int x) const {
    return DibReadPixel(row, x, layout.bitCount, colours);
  }
};

bool ReadDib(const void* bits, const BITMAPINFO* info, UINT usage, DibSource& s) {
  if (bits == nullptr || info == nullptr || usage != DIB_RGB_COLORS) return false;
  if (!s.layout.From(info->bmiHeader)) return false;
  s.bits = static_cast<const uint8_t*>(bits);
  unsigned n = DibLayout::TableSize(info->bmiHeader);
  for (unsigned i = 0; i < n; ++i) s.colours[i] = DibRgb(info->bmiColors[i]);
  return true;
}

template <DWORD Rop>
void DrawRow(const DibSource& s, const uint8_t* row, const int* columns, QRgb* out, int count) {
  for (int i = 0; i < count; ++i) {
    QRgb v = s.Pixel(row, columns[i]);
    if constexpr (Rop == SRCAND) v &= out[i];
    if constexpr (Rop == SRCPAINT) v |= out[i];
    if constexpr (Rop == SRCINVERT) v ^= out[i];
    // Alpha is forced back to opaque because XOR of two opaque pixels would leave it 0.
    out[i] = v | 0xFF000000u;
  }
}

}  // namespace

int StretchDIBits(HDC dc, int x, int y, int width, int height, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  CDC* cdc = CDC::FromHandle(dc);
  DibSource s;
  if (cdc == nullptr || cdc->Impl()->target == nullptr || !ReadDib(bits, info, usage, s)) return 0;
  if (width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0) return 0;
  // The sums are made in 64 bits so that a large offset plus size cannot wrap and pass the check.
  if (xSrc < 0 || ySrc < 0 || xSrc + (int64_t)srcWidth > s.layout.width ||
      ySrc + (int64_t)srcHeight > s.layout.height)
    return 0;
  QImage& target = *cdc->Impl()->target;
  if (target.depth() != 32) return 0;
  // Any operation other than these three draws as a plain copy.
  auto draw = rop == SRCAND      ? &DrawRow<SRCAND>
              : rop == SRCPAINT  ? &DrawRow<SRCPAINT>
              : rop == SRCINVERT ? &DrawRow<SRCINVERT>
                                 : &DrawRow<SRCCOPY>;
  // Source rows counted from the top: a bottom-up picture's ySrc is from its bottom.
  int top = s.layout.bottomUp ? s.layout.height - ySrc - srcHeight : ySrc;
  // Columns are destination offsets: x = -3 and width = 10 on a wide picture give 3 to 9.
  int first = std::max(0, -x), last = std::min(width, target.width() - x);
  if (first >= last) return height;
  std::vector<int> columns;
  columns.reserve((size_t)(last - first));
  // Scaling uses the unclipped offset, so clipping never shifts the picture: 2 source columns over
  // 4 give 0, 0, 1, 1.
  for (int i = first; i < last; ++i) columns.push_back(xSrc + (int)((int64_t)i * srcWidth / width));
  for (int r = std::max(0, -y); r < height && y + r < target.height(); ++r) {
    const uint8_t* row = s.Row(top + (int)((int64_t)r * srcHeight / height));
    auto* out = reinterpret_cast<QRgb*>(target.scanLine(y + r)) + x + first;
    draw(s, row, columns.data(), out, last - first);
  }
  if (cdc->Impl()->repaint) cdc->Impl()->repaint->update();
  return height;
}
