// Bitmap push buttons: faces loaded by id or by name, drawn by DrawItem.
#include <string>

#include "platform/framework/bitmap_button.h"
#include "platform/framework/qt_internal.h"

IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

namespace {

void Load(CBitmap& bitmap, UINT id) {
  // Releases the earlier picture so that the same object can be loaded again; with id 0 it stays
  // empty, which DrawItem reads as a missing face.
  bitmap.DeleteObject();
  if (id != 0) bitmap.LoadBitmap(id);
}

UINT IdByName(const char* name) {
  const PictureRes* p = name != nullptr ? AfxFindBitmapByName(name) : nullptr;
  // An unknown name becomes 0, the same as a face not asked for.
  return p != nullptr ? p->id : 0;
}

}  // namespace

BOOL CBitmapButton::LoadBitmaps(UINT up, UINT down, UINT focus, UINT disabled) {
  Load(m_bitmap, up);
  Load(m_bitmapSel, down);
  Load(m_bitmapFocus, focus);
  Load(m_bitmapDisabled, disabled);
  // Only the up face decides the result, since the others may be missing.
  return m_bitmap.GetSafeHandle() != 0;
}

BOOL CBitmapButton::LoadBitmaps(const char* up, const char* down, const char* focus,
                                const char* disabled) {
  return LoadBitmaps(IdByName(up), IdByName(down), IdByName(focus), IdByName(disabled));
}

BOOL CBitmapButton::AutoLoad(UINT id, CWnd* parent) {
  if (!SubclassDlgItem(id, parent)) return FALSE;
  CString caption;
  GetWindowText(caption);
  std::string base = AfxLabelText(caption.GetString()).toUtf8().toStdString();
  // When the up face is not found the result is FALSE, but the control stays subclassed.
  if (!LoadBitmaps((base + "U").c_str(), (base + "D").c_str(), (base + "F").c_str(),
                   (base + "X").c_str()))
    return FALSE;
  SizeToContent();
  return TRUE;
}

void CBitmapButton::SizeToContent() {
  BITMAP info{};
  QWidget* w = WndImpl::Widget(this);
  if (w == nullptr || m_bitmap.GetSafeHandle() == 0 || !m_bitmap.GetBitmap(&info)) return;
  w->resize(info.bmWidth, info.bmHeight);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT item) {
  CBitmap* face = &m_bitmap;
  // Pressed wins over focused, and focused over disabled. A state without its bitmap passes to the
  // next test, so a pressed, focused button with no down face shows the focus face.
  if ((item->itemState & ODS_SELECTED) && m_bitmapSel.GetSafeHandle() != 0)
    face = &m_bitmapSel;
  else if ((item->itemState & ODS_FOCUS) && m_bitmapFocus.GetSafeHandle() != 0)
    face = &m_bitmapFocus;
  else if ((item->itemState & ODS_DISABLED) && m_bitmapDisabled.GetSafeHandle() != 0)
    face = &m_bitmapDisabled;
  CDC* dc = CDC::FromHandle(item->hDC);
  BITMAP info{};
  if (dc == nullptr || face->GetSafeHandle() == 0 || !face->GetBitmap(&info)) return;
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap* old = memory.SelectObject(face);
  const RECT& r = item->rcItem;
  // Copied unscaled from the bitmap's top left corner, so a face larger than the item is cut off.
  dc->BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &memory, 0, 0, SRCCOPY);
  // Puts the former bitmap back, so the face is no longer selected when the memory context goes.
  memory.SelectObject(old);
}
