/*
 * Provides run-time class records, exceptions thrown as pointers, and GDI objects reached through
 * handles. A class record links to its base, and type tests walk that chain. A GDI object belongs
 * to the handle table from registration until DeleteObject, and the palette calls look it up again
 * each time instead of keeping a pointer. CGdiObject owns one handle and releases it on
 * destruction; CPalette adds the palette calls on top of the plain functions.
 */
#include "platform/framework/core.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include "platform/win32/handles.h"

namespace {

constexpr uint32_t kHandleGdiObject = kHandleOther + 20;

struct PaletteObject : GdiHandleObject {
  std::vector<PALETTEENTRY> entries;
};

// The dynamic_cast turns a handle of another GDI kind, such as a brush, into null, so callers
// treat it like an unknown handle.
PaletteObject* LookupPalette(HPALETTE palette) {
  return dynamic_cast<PaletteObject*>(LookupGdiObject(palette));
}

void CopyMessage(char* buffer, UINT maxChars, const char* text) {
  // Besides guarding the pointer, this keeps maxChars - 1 from wrapping round to a huge length.
  if (buffer == nullptr || maxChars == 0) return;
  // Longer text is cut to leave room for the terminator: with maxChars 5, "Out of memory." becomes
  // "Out " and a zero.
  size_t n = std::min<size_t>(std::strlen(text), maxChars - 1);
  std::memcpy(buffer, text, n);
  buffer[n] = 0;
}

}  // namespace

// ---- run-time classes --------------------------------------------------------

const CRuntimeClass CObject::classCObject = {"CObject", (int)sizeof(CObject), nullptr, nullptr};

CObject::~CObject() = default;

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

BOOL CObject::IsKindOf(const CRuntimeClass* cls) const {
  return GetRuntimeClass()->IsDerivedFrom(cls);
}

// Compares record addresses, not names. A class counts as derived from itself, and a null base
// gives FALSE because the walk stops before comparing null.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  for (const CRuntimeClass* c = this; c != nullptr; c = c->m_pBaseClass)
    if (c == base) return TRUE;
  return FALSE;
}

// nullptr can mean either that the class is not creatable or that memory ran out; other exceptions
// from the constructor pass through.
CObject* CRuntimeClass::CreateObject() const {
  if (m_pfnCreateObject == nullptr) return nullptr;
  try {
    return m_pfnCreateObject();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// ---- exceptions ----------------------------------------------------------------

IMPLEMENT_DYNAMIC(CException, CObject)

CException::CException(BOOL autoDelete) : m_bAutoDelete(autoDelete) {}
CException::~CException() = default;

// Catchers must call this rather than delete, since the pointer may be one of the static shared
// exceptions, which have the flag off.
void CException::Delete() {
  if (m_bAutoDelete) delete this;
}

BOOL CException::GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext) const {
  if (helpContext != nullptr) *helpContext = 0;
  CopyMessage(buffer, maxChars, "");
  return FALSE;
}

IMPLEMENT_DYNAMIC(CMemoryException, CException)

CMemoryException::CMemoryException(BOOL autoDelete) : CException(autoDelete) {}

BOOL CMemoryException::GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext) const {
  if (helpContext != nullptr) *helpContext = 0;
  CopyMessage(buffer, maxChars, "Out of memory.");
  return TRUE;
}

void AfxThrowMemoryException() {
  // Without memory for a new exception object, a shared one that is never deleted.
  static CMemoryException shared(FALSE);
  // A plain new would throw std::bad_alloc here, which handlers for CMemoryException* do not
  // catch.
  CMemoryException* e = new (std::nothrow) CMemoryException(TRUE);
  throw e != nullptr ? e : &shared;
}

IMPLEMENT_DYNAMIC(CUserException, CException)

void AfxThrowUserException() {
  static CUserException shared(FALSE);
  CUserException* e = new (std::nothrow) CUserException(TRUE);
  throw e != nullptr ? e : &shared;
}

// ---- GDI handles -------------------------------------------------------------

GdiHandleObject::~GdiHandleObject() = default;

HGDIOBJ RegisterGdiObject(GdiHandleObject* object) {
  if (object == nullptr) return 0;
  HGDIOBJ h = RegisterObjectHandle(object, kHandleGdiObject);
  // Ownership passes even when registration fails, so a caller must not use or delete the object
  // after a 0 result.
  if (h == 0) delete object;
  return h;
}

GdiHandleObject* LookupGdiObject(HGDIOBJ handle) {
  return static_cast<GdiHandleObject*>(LookupObjectHandle(handle, kHandleGdiObject));
}

BOOL DeleteObject(HGDIOBJ object) {
  GdiHandleObject* o = LookupGdiObject(object);
  if (o == nullptr) return FALSE;
  // The handle leaves the table before the object is freed, so no lookup can return a dangling
  // pointer.
  ReleaseObjectHandle(object);
  delete o;
  return TRUE;
}

IMPLEMENT_DYNAMIC(CGdiObject, CObject)

CGdiObject::~CGdiObject() { DeleteObject(); }

BOOL CGdiObject::DeleteObject() {
  if (m_hObject == 0) return FALSE;
  HGDIOBJ h = m_hObject;
  // Cleared before the release, so a later call, or the destructor, finds nothing left to delete.
  m_hObject = 0;
  return ::DeleteObject(h);
}

// ---- palettes ----------------------------------------------------------------

HPALETTE CreatePalette(const LOGPALETTE* logical) {
  if (logical == nullptr) return 0;
  auto* p = new (std::nothrow) PaletteObject;
  if (p == nullptr) return 0;
  try {
    // The entries are copied, so the caller may free the LOGPALETTE afterwards; palPalEntry must
    // really hold palNumEntries entries.
    p->entries.assign(logical->palPalEntry, logical->palPalEntry + logical->palNumEntries);
  } catch (const std::bad_alloc&) {
    delete p;
    return 0;
  }
  return RegisterGdiObject(p);
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
  PaletteObject* p = LookupPalette(palette);
  if (p == nullptr) return 0;
  UINT size = (UINT)p->entries.size();
  // A null buffer asks for the size alone, and start is then ignored.
  if (entries == nullptr) return size;
  if (start >= size) return 0;
  // The test above keeps size - start from wrapping. With 256 entries, start 250 and count 10, six
  // are copied.
  UINT n = std::min(count, size - start);
  std::copy_n(p->entries.begin() + start, n, entries);
  return n;
}

UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
  PaletteObject* p = LookupPalette(palette);
  if (p == nullptr || entries == nullptr) return 0;
  UINT size = (UINT)p->entries.size();
  if (start >= size) return 0;
  UINT n = std::min(count, size - start);
  std::copy_n(entries, n, p->entries.begin() + start);
  return n;
}

IMPLEMENT_DYNCREATE(CPalette, CGdiObject)

CPalette::~CPalette() = default;

BOOL CPalette::CreatePalette(const LOGPALETTE* logical) {
  // The old palette goes first, so a failed creation leaves this object with none.
  DeleteObject();
  m_hObject = ::CreatePalette(logical);
  return m_hObject != 0;
}

int CPalette::GetEntryCount() const { return (int)::GetPaletteEntries(m_hObject, 0, 0, nullptr); }

UINT CPalette::GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const {
  // Null is refused here because the plain function would take it as a request for the size, as
  // GetEntryCount does on purpose.
  if (entries == nullptr) return 0;
  return ::GetPaletteEntries(m_hObject, start, count, entries);
}

UINT CPalette::SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* entries) {
  return ::SetPaletteEntries(m_hObject, start, count, entries);
}

void CPalette::AnimatePalette(UINT start, UINT count, const PALETTEENTRY* entries) {
  PaletteObject* p = LookupPalette(m_hObject);
  if (p == nullptr || entries == nullptr) return;
  // The sum is made in size_t so that a large start cannot wrap. A skipped entry still uses up its
  // place in entries: item i always belongs to start + i.
  for (UINT i = 0; i < count && start + (size_t)i < p->entries.size(); ++i)
    if (p->entries[start + i].peFlags & PC_RESERVED) p->entries[start + i] = entries[i];
}

BOOL CPalette::ResizePalette(UINT entries) {
  PaletteObject* p = LookupPalette(m_hObject);
  if (p == nullptr) return FALSE;
  try {
    // Growing adds black entries without flags; shrinking drops entries from the end.
    p->entries.resize(entries, PALETTEENTRY{0, 0, 0, 0});
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  return TRUE;
}

UINT CPalette::GetNearestPaletteIndex(COLORREF colour) const {
  PaletteObject* p = LookupPalette(m_hObject);
  if (p == nullptr || p->entries.empty()) return CLR_INVALID;
  int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
  UINT best = 0;
  long bestDistance = LONG_MAX;
  for (UINT i = 0; i < p->entries.size(); ++i) {
    const PALETTEENTRY& e = p->entries[i];
    long dr = e.peRed - r, dg = e.peGreen - g, db = e.peBlue - b;
    long d = dr * dr + dg * dg + db * db;
    // The strict comparison lets the lowest index win a tie. With black at 0 and white at 1,
    // RGB(200, 200, 200) is 120000 from black and 9075 from white, so 1 is returned.
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}
