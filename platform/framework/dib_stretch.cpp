// StretchDIBits: nearest-neighbour copy of a DIB's rectangle into a context's
// 32-bit picture, without the painter (exact columns and rows, and fast).
#include <QImage>

#include <vector>

#include "platform/framework/afx_defs.h"
#include "platform/framework/qt_internal.h"

namespace {

struct DibSource {
  const uint8_t* bits = nullptr;
  int width = 0;
  int height = 0;  // rows, positive
  bool bottomUp = true;
  int bitCount = 0;
  size_t rowBytes = 0;
  QRgb colours[256] = {};

  const uint8_t* Row(int topDownRow) const {
    return bits + rowBytes * (size_t)(bottomUp ? height - 1 - topDownRow : topDownRow);
  }
  QRgb Pixel(const uint8_t* row, int x) const {
    switch (bitCount) {
      case 8:
        return colours[row[x]];
      case 16: {
        unsigned v = row[2 * x] | row[2 * x + 1] << 8;
        auto widen = [](unsigned c) { return (int)((c << 3) | (c >> 2)); };
        return qRgb(widen(v >> 10 & 31), widen(v >> 5 & 31), widen(v & 31));
      }
      case 24:
        return qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
      default:
        return qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
    }
  }
};

bool ReadDib(const void* bits, const BITMAPINFO* info, UINT usage, DibSource& s) {
  if (bits == nullptr || info == nullptr || usage != DIB_RGB_COLORS) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN)
    return false;
  if (h.biBitCount != 8 && h.biBitCount != 16 && h.biBitCount != 24 && h.biBitCount != 32)
    return false;
  s.bits = static_cast<const uint8_t*>(bits);
  s.width = h.biWidth;
  s.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  s.bottomUp = h.biHeight > 0;
  s.bitCount = h.biBitCount;
  s.rowBytes = ((size_t)s.width * (size_t)h.biBitCount / 8 + 3) & ~(size_t)3;
  if (h.biBitCount == 8) {
    UINT n = h.biClrUsed != 0 && h.biClrUsed < 256 ? h.biClrUsed : 256;
    const RGBQUAD* table = info->bmiColors;
    for (UINT i = 0; i < n; ++i)
      s.colours[i] = qRgb(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue);
  }
  return true;
}

template <DWORD Rop>
void DrawRow(const DibSource& s, const uint8_t* row, const int* columns, QRgb* out, int count) {
  for (int i = 0; i < count; ++i) {
    QRgb v = s.Pixel(row, columns[i]);
    if constexpr (Rop == SRCAND) v &= out[i];
    if constexpr (Rop == SRCPAINT) v |= out[i];
    if constexpr (Rop == SRCINVERT) v ^= out[i];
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
  if (xSrc < 0 || ySrc < 0 || xSrc + (int64_t)srcWidth > s.width ||
      ySrc + (int64_t)srcHeight > s.height)
    return 0;
  QImage& target = *cdc->Impl()->target;
  if (target.depth() != 32) return 0;
  auto draw = rop == SRCAND      ? &DrawRow<SRCAND>
              : rop == SRCPAINT  ? &DrawRow<SRCPAINT>
              : rop == SRCINVERT ? &DrawRow<SRCINVERT>
                                 : &DrawRow<SRCCOPY>;
  // Source rows counted from the top: a bottom-up picture's ySrc is from its bottom.
  int top = s.bottomUp ? s.height - ySrc - srcHeight : ySrc;
  int first = std::max(0, -x), last = std::min(width, target.width() - x);
  if (first >= last) return height;
  std::vector<int> columns;
  columns.reserve((size_t)(last - first));
  for (int i = first; i < last; ++i) columns.push_back(xSrc + (int)((int64_t)i * srcWidth / width));
  for (int r = std::max(0, -y); r < height && y + r < target.height(); ++r) {
    const uint8_t* row = s.Row(top + (int)((int64_t)r * srcHeight / height));
    auto* out = reinterpret_cast<QRgb*>(target.scanLine(y + r)) + x + first;
    draw(s, row, columns.data(), out, last - first);
  }
  if (cdc->Impl()->repaint) cdc->Impl()->repaint->update();
  return height;
}
