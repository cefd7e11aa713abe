/*
 * Implements the picture-based part of device contexts: drawing goes through a QPainter into the
 * QImage that a context's target points at, and a context without a target refuses to draw.
 * Bitmaps, brushes and icons live as objects behind handles, and each use looks the handle up
 * again, so a stale or wrong handle ends as a null result. A memory context targets its own small
 * picture until a bitmap is selected, a client context targets the window's backing picture and
 * schedules a repaint, and a paint context works on a copy that its destructor puts back.
 */
#include <QApplication>
#include <QPainter>
#include <QPalette>

#include <map>

#include "platform/framework/app.h"
#include "platform/framework/qt_internal.h"
#include "platform/framework/ui_host.h"
#include "platform/win32/handles.h"

namespace {
// The constructor registers contexts under this kind and FromHandle looks them up under it; the
// two must agree, because the result is cast to CDC without a further check.
constexpr uint32_t kHandleDeviceContext = kHandleOther + 21;

}  // namespace

QColor AfxColour(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Null data gives a null image, which also stays null through a conversion, so callers test
// isNull() on the result.
QImage AfxPictureFromXpm(const char* const* xpm) {
  if (xpm == nullptr) return QImage();
  return QImage(xpm).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The cast yields null both for an unknown handle and for an object of another kind. The result
// points into the bitmap object, so it must not be kept beyond that object's life.
QImage* AfxBitmapImage(HBITMAP bitmap) {
  auto* b = dynamic_cast<BitmapObject*>(LookupGdiObject(bitmap));
  return b != nullptr ? &b->image : nullptr;
}

QImage* AfxIconImage(HICON icon) {
  auto* i = dynamic_cast<IconObject*>(LookupGdiObject(icon));
  return i != nullptr ? &i->image : nullptr;
}

HICON AfxLoadIcon(UINT id) {
  // Icons are shared: one handle per resource id for the life of the process.
  static std::map<UINT, HICON> loaded;
  auto it = loaded.find(id);
  // A remembered handle counts only while its object still exists; otherwise the icon is built
  // again and its entry replaced.
  if (it != loaded.end() && LookupGdiObject(it->second) != nullptr) return it->second;
  const PictureRes* res = AfxFindIcon(id);
  if (res == nullptr) return 0;
  auto* obj = new IconObject;
  obj->image = AfxPictureFromXpm(res->xpm);
  if (obj->image.isNull()) {
    delete obj;
    return 0;
  }
  HICON h = RegisterGdiObject(obj);
  loaded[id] = h;
  return h;
}

BOOL DestroyIcon(HICON icon) {
  // Shared icons stay; the call only says whether the handle names an icon.
  return AfxIconImage(icon) != nullptr;
}

COLORREF GetSysColor(int index) {
  // The toolkit has to be up before the application palette is read.
  AfxInitToolkit();
  QPalette pal = QApplication::palette();
  QColor c;
  switch (index) {
    case COLOR_BTNSHADOW:
      c = pal.color(QPalette::Dark);
      break;
    case COLOR_WINDOW:
      c = pal.color(QPalette::Base);
      break;
    case COLOR_WINDOWTEXT:
      c = pal.color(QPalette::WindowText);
      break;
    // An index without a case of its own gets the button face colour.
    default:
      c = pal.color(QPalette::Button);
      break;
  }
  return RGB(c.red(), c.green(), c.blue());
}

// ---- bitmaps and brushes -----------------------------------------------------

IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)

BOOL CBitmap::LoadBitmap(UINT id) {
  DeleteObject();
  const PictureRes* res = AfxFindBitmap(id);
  if (res == nullptr) return FALSE;
  auto* obj = new BitmapObject;
  // The pixel loops that write scan lines as QRgb need 32 bits per pixel.
  obj->image = AfxPictureFromXpm(res->xpm).convertToFormat(QImage::Format_RGB32);
  if (obj->image.isNull()) {
    delete obj;
    return FALSE;
  }
  m_hObject = RegisterGdiObject(obj);
  return m_hObject != 0;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC*, int width, int height) {
  DeleteObject();
  if (width <= 0 || height <= 0) return FALSE;
  auto* obj = new BitmapObject;
  obj->image = QImage(width, height, QImage::Format_RGB32);
  // A null image here means that the memory for the pixels could not be had.
  if (obj->image.isNull()) {
    delete obj;
    return FALSE;
  }
  // A new QImage holds undefined pixels until it is filled.
  obj->image.fill(Qt::black);
  m_hObject = RegisterGdiObject(obj);
  return m_hObject != 0;
}

int CBitmap::GetBitmap(BITMAP* info) const {
  QImage* img = AfxBitmapImage(m_hObject);
  if (img == nullptr || info == nullptr) return 0;
  // A DIB section describes itself; other bitmaps are described from their image without a pointer
  // to the bits. A picture 5 wide and 3 high reports 20 bytes a row.
  if (AfxDibSectionInfo(m_hObject, info)) return (int)sizeof(BITMAP);
  *info = BITMAP{0, img->width(), img->height(), (LONG)img->bytesPerLine(), 1, 32, nullptr};
  return (int)sizeof(BITMAP);
}

BOOL CBrush::CreateSolidBrush(COLORREF colour) {
  DeleteObject();
  auto* obj = new BrushObject;
  obj->colour = colour;
  m_hObject = RegisterGdiObject(obj);
  return m_hObject != 0;
}

// Without a brush object the result is 0, the same value as black.
COLORREF CBrush::GetColour() const {
  auto* b = dynamic_cast<BrushObject*>(LookupGdiObject(m_hObject));
  return b != nullptr ? b->colour : 0;
}

// ---- device contexts -----------------------------------------------------------

IMPLEMENT_DYNAMIC(CDC, CObject)

CDC::CDC() : m_impl(new DcImpl) {
  m_impl->ownImage = QImage(1, 1, QImage::Format_RGB32);
  m_impl->ownImage.fill(Qt::black);
  m_hDC = RegisterObjectHandle(this, kHandleDeviceContext);
}

CDC::~CDC() {
  // Deselecting works on m_impl, so it has to come before the delete.
  AfxSelectBitmap(m_impl, 0);
  if (m_hDC != 0) ReleaseObjectHandle(m_hDC);
  delete m_impl;
}

CDC* CDC::FromHandle(HDC dc) {
  return static_cast<CDC*>(LookupObjectHandle(dc, kHandleDeviceContext));
}

BOOL CDC::CreateCompatibleDC(CDC*) {
  m_impl->target = &m_impl->ownImage;
  return TRUE;
}

// The object and its handle live on until the destructor; with target null the drawing calls
// refuse to draw.
BOOL CDC::DeleteDC() {
  AfxSelectBitmap(m_impl, 0);
  m_impl->target = nullptr;
  m_selected = nullptr;
  return TRUE;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  CBitmap* old = m_selected;
  QImage* img = bitmap != nullptr ? AfxBitmapImage(bitmap->m_hObject) : nullptr;
  // A bitmap without a picture leaves the selection as it was. The nullptr returned here looks the
  // same as having had no previous bitmap.
  if (bitmap != nullptr && img == nullptr) return nullptr;
  AfxSelectBitmap(m_impl, bitmap != nullptr ? bitmap->m_hObject : 0);
  m_selected = bitmap;
  return old;
}

static void Repaint(DcImpl* impl) {
  // update() only queues a repaint, so several drawing calls can end in one.
  if (impl->repaint) impl->repaint->update();
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int srcX, int srcY, DWORD rop) {
  return StretchBlt(x, y, width, height, src, srcX, srcY, width, height, rop);
}

BOOL CDC::DrawIcon(int x, int y, HICON icon) {
  QImage* img = AfxIconImage(icon);
  if (img == nullptr || m_impl->target == nullptr) return FALSE;
  QPainter p(m_impl->target);
  p.drawImage(x, y, *img);
  p.end();
  Repaint(m_impl);
  return TRUE;
}

void CDC::FillSolidRect(const RECT* r, COLORREF colour) {
  if (r == nullptr || m_impl->target == nullptr) return;
  QPainter p(m_impl->target);
  // Right and bottom are excluded: left 2 and right 5 fill columns 2, 3 and 4.
  p.fillRect(QRect(r->left, r->top, r->right - r->left, r->bottom - r->top), AfxColour(colour));
  p.end();
  Repaint(m_impl);
}

void CDC::FillRect(const RECT* r, CBrush* brush) {
  if (brush != nullptr) FillSolidRect(r, brush->GetColour());
}

void CDC::FrameRect(const RECT* r, CBrush* brush) {
  if (r == nullptr || brush == nullptr || m_impl->target == nullptr) return;
  QPainter p(m_impl->target);
  QColor c = AfxColour(brush->GetColour());
  // The frame is one pixel thick and lies inside the rectangle: for (0, 0, 4, 3) it covers rows 0
  // and 2 and columns 0 and 3.
  int w = r->right - r->left, h = r->bottom - r->top;
  if (w <= 0 || h <= 0) return;
  p.fillRect(QRect(r->left, r->top, w, 1), c);
  p.fillRect(QRect(r->left, r->bottom - 1, w, 1), c);
  p.fillRect(QRect(r->left, r->top, 1, h), c);
  p.fillRect(QRect(r->right - 1, r->top, 1, h), c);
  p.end();
  Repaint(m_impl);
}

COLORREF CDC::SetTextColor(COLORREF colour) {
  COLORREF old = m_impl->textColour;
  m_impl->textColour = colour;
  return old;
}

COLORREF CDC::SetBkColor(COLORREF colour) {
  COLORREF old = m_impl->backColour;
  m_impl->backColour = colour;
  return old;
}

int CDC::GetDeviceCaps(int index) const {
  ScreenFacts s = AfxGetUiHost()->Screen();
  switch (index) {
    case LOGPIXELSX:
      return s.dpiX;
    case LOGPIXELSY:
      return s.dpiY;
    case HORZRES:
      return s.width;
    case VERTRES:
      return s.height;
    case BITSPIXEL:
      return 32;
    case PLANES:
      return 1;
    case NUMCOLORS:
      // Win32 reports -1 colours for devices deeper than 8 bits per pixel.
      return -1;
    default:
      return 0;
  }
}

COLORREF CDC::GetPixel(int x, int y) const {
  if (m_impl->target == nullptr || !m_impl->target->valid(x, y)) return CLR_INVALID;
  QRgb c = m_impl->target->pixel(x, y);
  return RGB(qRed(c), qGreen(c), qBlue(c));
}

// Beginning a paint takes the update region: erased first (WM_ERASEBKGND)
// when asked, then validated; the context's clip box is its bounds. The
// paint draws on a copy of the window's picture, of which only the update
// region goes back: what the window drew and validated elsewhere stays.
CPaintDC::CPaintDC(CWnd* wnd) : m_wnd(wnd) {
  if (wnd == nullptr || wnd->Impl() == nullptr) return;
  WndImpl* impl = wnd->Impl();
  m_impl->ownImage = impl->Backing().copy();
  m_impl->target = &m_impl->ownImage;
  QRegion region = impl->update;
  bool erase = impl->erase;
  // The region is taken and cleared before any message goes out, so what the handler invalidates
  // while painting collects for the next paint.
  impl->update = QRegion();
  impl->erase = false;
  impl->painting = region;
  QRect b = region.boundingRect();
  // QRect::right() is the last column inside, so the excluded edge is left plus width: left 10 and
  // width 20 give 30, not 29.
  m_ps.rcPaint = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
  m_ps.fErase = erase;
  // GetClipBox reports this box; the clip region set in the destructor is what keeps other drawing
  // out of the window.
  m_impl->clip = b;
  m_impl->clipSet = true;
  // The handler draws on this context's copy through m_hDC. A nonzero answer means it erased, so
  // fErase turns FALSE.
  if (erase && !region.isEmpty()) m_ps.fErase = !wnd->SendMessage(WM_ERASEBKGND, m_hDC, 0);
}
CPaintDC::~CPaintDC() {
  // The window may have lost its implementation during the paint; then there is no picture to copy
  // back to.
  if (m_wnd == nullptr || m_wnd->Impl() == nullptr || m_impl->target != &m_impl->ownImage) return;
  WndImpl* impl = m_wnd->Impl();
  if (!impl->painting.isEmpty()) {
    QPainter p(&impl->Backing());
    p.setClipRegion(impl->painting);
    p.drawImage(0, 0, m_impl->ownImage);
  }
  impl->painting = QRegion();
}

int CDC::GetClipBox(RECT* rect) const {
  if (rect == nullptr) return 0;
  // A paint's update bounds come first, then the whole target; with neither, the box is empty and
  // the result NULLREGION.
  QRect r = m_impl->clipSet             ? m_impl->clip
            : m_impl->target != nullptr ? m_impl->target->rect()
                                        : QRect();
  *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  return r.isEmpty() ? NULLREGION : SIMPLEREGION;
}

CClientDC::CClientDC(CWnd* wnd) {
  if (wnd != nullptr && wnd->Impl() != nullptr) {
    // Draws straight into the backing picture, without regard to the update region; the widget's
    // repaint brings it to the screen.
    m_impl->target = &wnd->Impl()->Backing();
    m_impl->repaint = WndImpl::Widget(wnd);
  }
}
CClientDC::~CClientDC() = default;

int GetSystemMetrics(int index) {
  ScreenFacts s = AfxGetUiHost()->Screen();
  switch (index) {
    case SM_CXSCREEN:
      return s.width;
    case SM_CYSCREEN:
      return s.height;
    case SM_CXICON:
    case SM_CYICON:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    default:
      return 0;
  }
}
