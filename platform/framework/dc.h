// Device contexts and the GDI objects drawn with them. A window's context
// draws into the window's backing picture, shown on its next repaint; a
// memory context draws into the bitmap selected into it.
#pragma once

#include "platform/framework/core.h"
#include "platform/framework/gdi_types.h"

typedef uint32_t HDC;

class CWnd;
class CDC;
struct DcImpl;

struct SIZE {
  LONG cx;
  LONG cy;
};

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};

struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  uintptr_t itemData;
};

class AFX_API CBitmap : public CGdiObject {
  DECLARE_DYNAMIC(CBitmap)
 public:
  BOOL LoadBitmap(UINT id);  // FALSE when the program has no such bitmap
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  int GetBitmap(BITMAP* info) const;
  operator HBITMAP() const { return m_hObject; }
};

class AFX_API CBrush : public CGdiObject {
  DECLARE_DYNAMIC(CBrush)
 public:
  CBrush() = default;
  explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
  BOOL CreateSolidBrush(COLORREF colour);
  COLORREF GetColour() const;
};

class AFX_API CDC : public CObject {
  DECLARE_DYNAMIC(CDC)
 public:
  CDC();
  ~CDC() override;
  HDC m_hDC = 0;
  HDC GetSafeHdc() const { return m_hDC; }
  static CDC* FromHandle(HDC dc);

  BOOL CreateCompatibleDC(CDC* dc);
  BOOL DeleteDC();
  CBitmap* SelectObject(CBitmap* bitmap);  // the previous one (may be nullptr)

  BOOL BitBlt(int x, int y, int width, int height, CDC* src, int srcX, int srcY, DWORD rop);
  BOOL StretchBlt(int x, int y, int width, int height, CDC* src, int srcX, int srcY, int srcWidth,
                  int srcHeight, DWORD rop);
  BOOL DrawIcon(int x, int y, HICON icon);
  void FillSolidRect(const RECT* rect, COLORREF colour);
  void FillRect(const RECT* rect, CBrush* brush);
  void FrameRect(const RECT* rect, CBrush* brush);
  BOOL TextOut(int x, int y, const char* text);
  COLORREF SetTextColor(COLORREF colour);
  COLORREF SetBkColor(COLORREF colour);
  int GetDeviceCaps(int index) const;
  COLORREF GetPixel(int x, int y) const;

  DcImpl* Impl() const { return m_impl; }

 protected:
  DcImpl* m_impl = nullptr;
  CBitmap* m_selected = nullptr;
  friend struct DcImpl;
};

// The context of a window's client area during its paint handler.
class AFX_API CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;
};

class AFX_API CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* wnd);
  ~CClientDC() override;
};

AFX_API COLORREF GetSysColor(int index);

// Draws a rectangle of a DIB (bits with the header and colour table of info;
// ySrc counts from the bottom row of a bottom-up picture) into the context's
// rectangle, nearest neighbour: destination column x takes source column
// xSrc + trunc(x * srcWidth / width), rows likewise. rop: SRCCOPY, SRCAND,
// SRCPAINT or SRCINVERT. Returns the rows drawn, 0 on failure.
AFX_API int StretchDIBits(HDC dc, int x, int y, int width, int height, int xSrc, int ySrc,
                          int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info,
                          UINT usage, DWORD rop);
