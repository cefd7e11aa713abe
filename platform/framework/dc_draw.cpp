// Lines, rectangles, patterns, edges and stretch blits of device contexts,
// drawn pixel by pixel where the exact pixels matter.
#include <QPainter>

#include <algorithm>
#include <cstdlib>

#include "platform/framework/afx_defs.h"
#include "platform/framework/qt_internal.h"

namespace {

void Repaint(DcImpl* impl) {
  if (impl->repaint) impl->repaint->update();
}

// Returned by value, so the caller's copy outlives the pen object; a missing or deleted pen gives
// a default one.
PenObject SelectedPen(const DcImpl* impl) {
  if (auto* p = dynamic_cast<PenObject*>(LookupGdiObject(impl->pen))) return *p;
  return PenObject{};
}

// Without a selected brush the inside is white, as in a new Win32 context.
BrushObject SelectedBrush(const DcImpl* impl) {
  if (auto* b = dynamic_cast<BrushObject*>(LookupGdiObject(impl->brush))) return *b;
  BrushObject white;
  white.colour = RGB(255, 255, 255);
  return white;
}

QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

// The bounds check lets callers run past the picture's edges. The cast requires a picture with 32
// bits per pixel.
void Plot(QImage& img, int x, int y, QRgb c) {
  if (img.valid(x, y)) reinterpret_cast<QRgb*>(img.scanLine(y))[x] = c;
}

// Combines a source pixel into a destination one by raster operation.
QRgb Combine(DWORD rop, QRgb src, QRgb dst) {
  // The top byte is set again in each case because the operation also touches it: 0xFFFF0000 ^
  // 0xFFFFFFFF is 0x0000FFFF, stored as 0xFF00FFFF. Operations not listed, SRCCOPY among them,
  // copy the source.
  switch (rop) {
    case SRCAND:
      return (src & dst) | 0xFF000000u;
    case SRCPAINT:
      return src | dst | 0xFF000000u;
    case SRCINVERT:
      return (src ^ dst) | 0xFF000000u;
    default:
      return src | 0xFF000000u;
  }
}

}  // namespace

IMPLEMENT_DYNAMIC(CPen, CGdiObject)

BOOL CPen::CreatePen(int style, int width, COLORREF colour) {
  DeleteObject();
  auto* obj = new PenObject;
  obj->style = style;
  // Width 0 asks for the thinnest line, which is one pixel.
  obj->width = std::max(width, 1);
  obj->colour = colour;
  m_hObject = RegisterGdiObject(obj);
  return m_hObject != 0;
}

// The object's kind decides which selection it replaces. An unknown handle changes nothing and
// returns 0, which is also the answer when nothing of that kind was selected before.
HGDIOBJ CDC::SelectObject(HGDIOBJ object) {
  GdiHandleObject* o = LookupGdiObject(object);
  HGDIOBJ old = 0;
  if (dynamic_cast<FontObject*>(o) != nullptr) {
    old = m_impl->font, m_impl->font = object;
  } else if (dynamic_cast<PenObject*>(o) != nullptr) {
    old = m_impl->pen, m_impl->pen = object;
  } else if (dynamic_cast<BrushObject*>(o) != nullptr) {
    old = m_impl->brush, m_impl->brush = object;
  } else if (dynamic_cast<BitmapObject*>(o) != nullptr) {
    old = AfxSelectBitmap(m_impl, object);
    // Only a handle is known here, not a CBitmap, so the CBitmap overload will report nullptr as
    // its next previous bitmap.
    m_selected = nullptr;
  }
  return old;
}

HGDIOBJ CDC::SelectStockObject(int index) { return SelectObject(GetStockObject(index)); }

// The previous object as a temporary wrapper of its handle, which the
// wrapper never deletes (the handle's owner does).
template <typename T>
struct Borrowed : T {
  // Runs before the base destructor, which then finds no handle to delete.
  ~Borrowed() override { this->m_hObject = 0; }
};

// Each thread has a ring of eight wrappers per type, so a returned pointer keeps its meaning for
// seven more calls; the eighth points the same wrapper at another handle. A handle of 0 uses up no
// slot.
template <typename T>
static T* Wrapper(HGDIOBJ handle) {
  if (handle == 0) return nullptr;
  static thread_local Borrowed<T> held[8];
  static thread_local int next = 0;
  T* w = &held[next++ % 8];
  w->m_hObject = handle;
  return w;
}

CFont* CDC::SelectObject(CFont* font) {
  // A null font leaves the selection alone and returns nullptr; the pen and brush overloads do the
  // same.
  return Wrapper<CFont>(font != nullptr ? SelectObject(font->m_hObject) : 0);
}
CPen* CDC::SelectObject(CPen* pen) {
  return Wrapper<CPen>(pen != nullptr ? SelectObject(pen->m_hObject) : 0);
}
CBrush* CDC::SelectObject(CBrush* brush) {
  return Wrapper<CBrush>(brush != nullptr ? SelectObject(brush->m_hObject) : 0);
}
CPalette* CDC::SelectPalette(CPalette* palette, BOOL forceBackground) {
  return Wrapper<CPalette>(
      ::SelectPalette(m_hDC, palette != nullptr ? palette->m_hObject : 0, forceBackground));
}

POINT CDC::MoveTo(int x, int y) {
  POINT old{m_impl->current.x(), m_impl->current.y()};
  m_impl->current = QPoint(x, y);
  return old;
}

BOOL CDC::LineTo(int x1, int y1) {
  int x0 = m_impl->current.x(), y0 = m_impl->current.y();
  // The position moves even when nothing can be drawn or the pen is PS_NULL, so a following LineTo
  // starts from the right place.
  m_impl->current = QPoint(x1, y1);
  if (m_impl->target == nullptr) return FALSE;
  PenObject pen = SelectedPen(m_impl);
  if (pen.style == PS_NULL) return TRUE;
  QImage& img = *m_impl->target;
  QRgb c = Rgb(pen.colour);
  // Bresenham from the start up to, not including, the end point.
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  // The pen is a square around the line: width 3 covers offsets -1 to 1, width 2 covers -1 and 0.
  int err = dx + dy, half = pen.width / 2;
  for (int n = 0; x0 != x1 || y0 != y1; ++n) {
    // The pattern counts steps along the line: a dotted pen draws every second one, other broken
    // styles six and then skip two.
    bool on = pen.style == PS_SOLID || (pen.style == PS_DOT ? n % 2 == 0 : n % 8 < 6);
    if (on)
      for (int i = -half; i < pen.width - half; ++i)
        for (int j = -half; j < pen.width - half; ++j) Plot(img, x0 + i, y0 + j, c);
    // Both tests need the error from before this step, hence the copy. From (0, 0) to (3, 1) err
    // starts at 2 and the pixels are (0, 0), (1, 0) and (2, 1).
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
  Repaint(m_impl);
  return TRUE;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
  if (m_impl->target == nullptr) return FALSE;
  BrushObject brush = SelectedBrush(m_impl);
  PenObject pen = SelectedPen(m_impl);
  // With a one-pixel pen, left 0 and right 10 fill columns 1 to 8 and leave 0 and 9 to the
  // outline.
  int inset = pen.style == PS_NULL ? 0 : pen.width;
  // The painter's scope closes before LineTo writes to the same image directly.
  if (!brush.hollow) {
    QPainter p(m_impl->target);
    p.fillRect(QRect(left + inset, top + inset, right - left - 2 * inset, bottom - top - 2 * inset),
               AfxColour(brush.colour));
  }
  if (pen.style != PS_NULL) {
    // Drawing the outline uses the current position, which the caller must find unchanged.
    QPoint saved = m_impl->current;
    // Each line omits its end point and the next one starts there, so the four corners are all
    // covered.
    MoveTo(left, top), LineTo(right - 1, top), LineTo(right - 1, bottom - 1),
        LineTo(left, bottom - 1), LineTo(left, top);
    m_impl->current = saved;
  }
  Repaint(m_impl);
  return TRUE;
}

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) {
  if (m_impl->target == nullptr) return FALSE;
  QImage& img = *m_impl->target;
  QRgb pattern = Rgb(SelectedBrush(m_impl).colour);
  // Negative sizes are turned round, then the area is cut to the picture, so the loops index only
  // existing pixels; an empty area runs no loop.
  QRect r = QRect(x, y, width, height).normalized().intersected(img.rect());
  for (int row = r.top(); row <= r.bottom(); ++row) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(row));
    for (int col = r.left(); col <= r.right(); ++col) {
      QRgb& d = line[col];
      switch (rop) {
        case BLACKNESS:
          d = 0xFF000000u;
          break;
        case WHITENESS:
          d = 0xFFFFFFFFu;
          break;
        case DSTINVERT:
          // Inverting also clears the top byte, so it is set again.
          d = ~d | 0xFF000000u;
          break;
        case PATINVERT:
          d = (d ^ pattern) | 0xFF000000u;
          break;
        default:
          d = pattern;
      }
    }
  }
  Repaint(m_impl);
  return TRUE;
}

// Each border drawn moves the sides named in flags inwards, so the caller gets back the space left
// inside: EDGE_RAISED with BF_RECT turns (0, 0, 10, 10) into (2, 2, 8, 8).
BOOL CDC::DrawEdge(RECT* rect, UINT edge, UINT flags) {
  if (rect == nullptr || m_impl->target == nullptr) return FALSE;
  const COLORREF light = RGB(255, 255, 255), face = RGB(192, 192, 192), shadow = RGB(128, 128, 128),
                 dark = RGB(0, 0, 0);
  // Outer then inner border: raised is light top-left, dark bottom-right.
  struct Border {
    UINT raised, sunken;
    COLORREF topLeftRaised, bottomRightRaised, topLeftSunken, bottomRightSunken;
  } borders[] = {{BDR_RAISEDOUTER, BDR_SUNKENOUTER, face, dark, shadow, light},
                 {BDR_RAISEDINNER, BDR_SUNKENINNER, light, shadow, dark, face}};
  QImage& img = *m_impl->target;
  for (const Border& b : borders) {
    if (!(edge & (b.raised | b.sunken))) continue;
    // If both bits of a border are given, raised wins.
    bool raised = edge & b.raised;
    QRgb tl = Rgb(raised ? b.topLeftRaised : b.topLeftSunken);
    QRgb br = Rgb(raised ? b.bottomRightRaised : b.bottomRightSunken);
    int l = rect->left, t = rect->top, r = rect->right - 1, btm = rect->bottom - 1;
    if (flags & BF_TOP)
      for (int x = l; x <= r; ++x) Plot(img, x, t, tl);
    if (flags & BF_LEFT)
      for (int y = t; y <= btm; ++y) Plot(img, l, y, tl);
    // Bottom and right come after top and left, so with all sides drawn the top-right and
    // bottom-left corners take the bottom-right colour.
    if (flags & BF_BOTTOM)
      for (int x = l; x <= r; ++x) Plot(img, x, btm, br);
    if (flags & BF_RIGHT)
      for (int y = t; y <= btm; ++y) Plot(img, r, y, br);
    if (flags & BF_LEFT) ++rect->left;
    if (flags & BF_TOP) ++rect->top;
    if (flags & BF_RIGHT) --rect->right;
    if (flags & BF_BOTTOM) --rect->bottom;
  }
  Repaint(m_impl);
  return TRUE;
}

// Nearest neighbour: destination column i takes source column srcX + trunc(i * srcWidth / width).
BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* src, int srcX, int srcY,
                     int srcWidth, int srcHeight, DWORD rop) {
  if (m_impl->target == nullptr || width <= 0 || height <= 0) return FALSE;
  // These operations read no source, so they are handled before the source is checked and src may
  // be null.
  if (rop == BLACKNESS || rop == WHITENESS || rop == DSTINVERT || rop == PATCOPY ||
      rop == PATINVERT)
    return PatBlt(x, y, width, height, rop);
  if (src == nullptr || src->m_impl->target == nullptr || srcWidth <= 0 || srcHeight <= 0)
    return FALSE;
  // The source may be the target itself: copy it first.
  const QImage from = src->m_impl->target->convertToFormat(QImage::Format_RGB32);
  QImage& to = *m_impl->target;
  // Rows above the picture are skipped, but r still counts from the unclipped top, so clipping
  // does not shift the scaling.
  for (int r = std::max(0, -y); r < height && y + r < to.height(); ++r) {
    // Two source rows stretched to four are taken as 0, 0, 1, 1. The product is formed in 64 bits
    // so that large sizes do not overflow.
    int sy = srcY + (int)((int64_t)r * srcHeight / height);
    // Where the source has no pixel, the destination keeps its own; columns are treated alike.
    if (sy < 0 || sy >= from.height()) continue;
    const auto* in = reinterpret_cast<const QRgb*>(from.constScanLine(sy));
    auto* out = reinterpret_cast<QRgb*>(to.scanLine(y + r));
    for (int i = std::max(0, -x); i < width && x + i < to.width(); ++i) {
      int sx = srcX + (int)((int64_t)i * srcWidth / width);
      if (sx >= 0 && sx < from.width()) out[x + i] = Combine(rop, in[sx], out[x + i]);
    }
  }
  Repaint(m_impl);
  return TRUE;
}
