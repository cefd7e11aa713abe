// The toolkit-free core of the application framework: the object base with
// run-time classes, exceptions, and GDI objects that hold plain data.
#pragma once

#include <cstddef>

#include "platform/framework/gdi_types.h"
#include "platform/win32/win32.h"

class CObject;

// Run-time class record: a name, the size of an object and the base class.
struct TESBA_VISIBLE CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  const CRuntimeClass* m_pBaseClass;
  CObject* (*m_pfnCreateObject)();

  BOOL IsDerivedFrom(const CRuntimeClass* base) const;
  CObject* CreateObject() const;  // nullptr when the class is not creatable
};

#define RUNTIME_CLASS(name) (&name::class##name)

#define DECLARE_DYNAMIC(name)             \
 public:                                  \
  static const CRuntimeClass class##name; \
  const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(name) \
  DECLARE_DYNAMIC(name)         \
  static CObject* CreateObject();

#define IMPLEMENT_DYNAMIC(name, base)                                                     \
  const CRuntimeClass name::class##name = {#name, (int)sizeof(name), RUNTIME_CLASS(base), \
                                           nullptr};                                      \
  const CRuntimeClass* name::GetRuntimeClass() const { return RUNTIME_CLASS(name); }

#define IMPLEMENT_DYNCREATE(name, base)                                                   \
  CObject* name::CreateObject() { return new name; }                                      \
  const CRuntimeClass name::class##name = {#name, (int)sizeof(name), RUNTIME_CLASS(base), \
                                           &name::CreateObject};                          \
  const CRuntimeClass* name::GetRuntimeClass() const { return RUNTIME_CLASS(name); }

class TESBA_VISIBLE CObject {
 public:
  static const CRuntimeClass classCObject;

  virtual ~CObject();
  virtual const CRuntimeClass* GetRuntimeClass() const;
  BOOL IsKindOf(const CRuntimeClass* cls) const;

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

// Exceptions are thrown as pointers and released with Delete():
//   try { ... } catch (CMemoryException* e) { e->Delete(); }
class TESBA_VISIBLE CException : public CObject {
  DECLARE_DYNAMIC(CException)
 public:
  explicit CException(BOOL autoDelete = TRUE);
  ~CException() override;
  void Delete();
  // Copies a description into buffer (at most maxChars with the terminator).
  virtual BOOL GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext = nullptr) const;

 protected:
  BOOL m_bAutoDelete;
};

class TESBA_VISIBLE CMemoryException : public CException {
  DECLARE_DYNAMIC(CMemoryException)
 public:
  explicit CMemoryException(BOOL autoDelete = TRUE);
  BOOL GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext = nullptr) const override;
};

[[noreturn]] TESBA_VISIBLE void AfxThrowMemoryException();

// An operation the user abandoned: whoever catches it has nothing to report.
class TESBA_VISIBLE CUserException : public CException {
  DECLARE_DYNAMIC(CUserException)
 public:
  explicit CUserException(BOOL autoDelete = TRUE) : CException(autoDelete) {}
};

[[noreturn]] TESBA_VISIBLE void AfxThrowUserException();

// A place in a collection (or a list of names), opaque to the caller.
typedef void* POSITION;

// Base of pens, brushes, fonts, bitmaps and palettes: owns one GDI handle.
class TESBA_VISIBLE CGdiObject : public CObject {
  DECLARE_DYNAMIC(CGdiObject)
 public:
  CGdiObject() = default;
  ~CGdiObject() override;
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  operator HGDIOBJ() const { return m_hObject; }
  // Releases the handle; FALSE when there was none.
  BOOL DeleteObject();

  HGDIOBJ m_hObject = 0;

 protected:
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;
};

// A logical palette: a table of colour entries.
class TESBA_VISIBLE CPalette : public CGdiObject {
  DECLARE_DYNCREATE(CPalette)
 public:
  CPalette() = default;
  ~CPalette() override;
  operator HPALETTE() const { return m_hObject; }

  BOOL CreatePalette(const LOGPALETTE* logical);
  int GetEntryCount() const;
  UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const;
  UINT SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* entries);
  BOOL ResizePalette(UINT entries);
  // Replaces the entries from start that the palette holds as PC_RESERVED;
  // the others keep their colour.
  void AnimatePalette(UINT start, UINT count, const PALETTEENTRY* entries);
  // Index of the entry nearest to colour (squared RGB distance); CLR_INVALID when empty.
  UINT GetNearestPaletteIndex(COLORREF colour) const;
};

#define CLR_INVALID 0xFFFFFFFFu

// GDI palette handles outside the class, as the plain Win32 palette calls.
TESBA_VISIBLE HPALETTE CreatePalette(const LOGPALETTE* logical);
TESBA_VISIBLE UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count,
                                     PALETTEENTRY* entries);
TESBA_VISIBLE UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count,
                                     const PALETTEENTRY* entries);
TESBA_VISIBLE BOOL DeleteObject(HGDIOBJ object);

// GDI handles of every kind live in one table; each object knows how to go.
struct TESBA_VISIBLE GdiHandleObject {
  virtual ~GdiHandleObject();
};
TESBA_VISIBLE HGDIOBJ RegisterGdiObject(GdiHandleObject* object);  // takes ownership
TESBA_VISIBLE GdiHandleObject* LookupGdiObject(HGDIOBJ handle);
