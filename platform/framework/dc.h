// Device contexts and the GDI objects drawn with them. A window's context
// draws into the window's backing picture, shown on its next repaint; a
// memory context draws into the bitmap selected into it.
#pragma once

#include "platform/framework/core.h"
#include "platform/framework/dib_section.h"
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

class TESBA_VISIBLE CBitmap : public CGdiObject {
  DECLARE_DYNAMIC(CBitmap)
 public:
  BOOL LoadBitmap(UINT id);  // FALSE when the program has no such bitmap
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  int GetBitmap(BITMAP* info) const;
  operator HBITMAP() const { return m_hObject; }
};

class TESBA_VISIBLE CBrush : public CGdiObject {
  DECLARE_DYNAMIC(CBrush)
 public:
  CBrush() = default;
  explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
  BOOL CreateSolidBrush(COLORREF colour);
  COLORREF GetColour() const;
};

class TESBA_VISIBLE CPen : public CGdiObject {
  DECLARE_DYNAMIC(CPen)
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
  BOOL CreatePen(int style, int width, COLORREF colour);
  operator HPEN() const { return m_hObject; }
};

class TESBA_VISIBLE CFont : public CGdiObject {
  DECLARE_DYNAMIC(CFont)
 public:
  BOOL CreateFontIndirect(const LOGFONT* font);
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                  BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                  BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, const char* face);
  // pointSize in tenths of a point, at the screen's dots per inch.
  BOOL CreatePointFont(int pointSize, const char* face, CDC* dc = nullptr);
  int GetLogFont(LOGFONT* font) const;
  operator HFONT() const { return m_hObject; }
};

// Stock objects (GetStockObject, CDC::SelectStockObject).
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
TESBA_VISIBLE HGDIOBJ GetStockObject(int index);

#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_NULL 5
#define TRANSPARENT 1
#define ASPECT_FILTERING 0x1u
#define OPAQUE 2
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_NOCLIP 0x0100
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800
#define PATCOPY 0x00F00021u
#define PATINVERT 0x005A0049u
#define DSTINVERT 0x00550009u
#define BDR_RAISEDOUTER 0x0001
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)
#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)

class TESBA_VISIBLE CDC : public CObject {
  DECLARE_DYNAMIC(CDC)
 public:
  CDC();
  ~CDC() override;
  HDC m_hDC = 0;
  HDC GetSafeHdc() const { return m_hDC; }
  static CDC* FromHandle(HDC dc);

  BOOL CreateCompatibleDC(CDC* dc);
  // A context of the screen ("DISPLAY"): a reference for compatible ones.
  BOOL CreateDC(const char* driver, const char* device, const char* output, const void* init);
  BOOL DeleteDC();
  CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
  UINT RealizePalette();                   // 0: the screen has no palette to realise
  CBitmap* SelectObject(CBitmap* bitmap);  // the previous one (may be nullptr)

  BOOL BitBlt(int x, int y, int width, int height, CDC* src, int srcX, int srcY, DWORD rop);
  BOOL StretchBlt(int x, int y, int width, int height, CDC* src, int srcX, int srcY, int srcWidth,
                  int srcHeight, DWORD rop);
  BOOL DrawIcon(int x, int y, HICON icon);
  void FillSolidRect(const RECT* rect, COLORREF colour);
  void FillRect(const RECT* rect, CBrush* brush);
  void FrameRect(const RECT* rect, CBrush* brush);
  BOOL TextOut(int x, int y, const char* text);
  BOOL TextOut(int x, int y, const char* text, int count);
  // Text in the selected font at (x, y) placed by the text alignment; with
  // ETO_CLIPPED nothing outside rect changes, ETO_OPAQUE fills rect first.
  BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                  const int* dx = nullptr);
  // Lines of text in rect; returns the height of the text (DT_CALCRECT: sizes rect only).
  int DrawText(const char* text, int count, RECT* rect, UINT format);
  SIZE GetTextExtent(const char* text, int count) const;
  BOOL GetTextMetrics(TEXTMETRIC* metrics) const;
  UINT SetTextAlign(UINT align);
  UINT GetTextAlign() const;
  int SetBkMode(int mode);
  int GetBkMode() const;
  // The font mapper's flags (ASPECT_FILTERING: only faces made for the
  // device's aspect, which every installed face is); the previous ones.
  DWORD SetMapperFlags(DWORD flags);
  DWORD GetMapperFlags() const;
  COLORREF SetTextColor(COLORREF colour);
  COLORREF SetBkColor(COLORREF colour);
  CFont* SelectObject(CFont* font);
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  HGDIOBJ SelectObject(HGDIOBJ object);  // a font, pen, brush or bitmap handle; the previous one
  HGDIOBJ SelectStockObject(int index);

  // Lines with the selected pen: the end point is not drawn.
  POINT MoveTo(int x, int y);
  BOOL LineTo(int x, int y);
  // Outline with the pen, inside with the brush; right and bottom excluded.
  BOOL Rectangle(int left, int top, int right, int bottom);
  BOOL PatBlt(int x, int y, int width, int height, DWORD rop);  // with the selected brush
  BOOL DrawEdge(RECT* rect, UINT edge, UINT flags);
  int GetDeviceCaps(int index) const;
  // The bounds of what drawing may change: a paint's update region, else the whole picture.
  int GetClipBox(RECT* rect) const;
  COLORREF GetPixel(int x, int y) const;

  DcImpl* Impl() const { return m_impl; }

 protected:
  DcImpl* m_impl = nullptr;
  CBitmap* m_selected = nullptr;
  friend struct DcImpl;
};

// The context of a window's client area during its paint handler.
struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;  // TRUE when the background still needs erasing
  RECT rcPaint;
};

class TESBA_VISIBLE CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps{};

 private:
  CWnd* m_wnd;
};

class TESBA_VISIBLE CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* wnd);
  ~CClientDC() override;
};

TESBA_VISIBLE COLORREF GetSysColor(int index);
// Copies what a GDI object holds (a font's LOGFONT, a bitmap's BITMAP) into
// out, at most size bytes; the bytes copied, 0 for other objects.
TESBA_VISIBLE int GetObject(HGDIOBJ object, int size, void* out);

// Draws a rectangle of a DIB (bits with the header and colour table of info;
// ySrc counts from the bottom row of a bottom-up picture) into the context's
// rectangle, nearest neighbour: destination column x takes source column
// xSrc + trunc(x * srcWidth / width), rows likewise. rop: SRCCOPY, SRCAND,
// SRCPAINT or SRCINVERT. Returns the rows drawn, 0 on failure.
TESBA_VISIBLE int StretchDIBits(HDC dc, int x, int y, int width, int height, int xSrc, int ySrc,
                                int srcWidth, int srcHeight, const void* bits,
                                const BITMAPINFO* info, UINT usage, DWORD rop);
