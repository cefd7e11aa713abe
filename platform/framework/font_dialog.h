// The font dialog: a logical font and, with CF_EFFECTS, a colour.
#pragma once

#include "platform/framework/dc.h"
#include "platform/framework/window.h"

#define CF_SCREENFONTS 0x00000001u
#define CF_INITTOLOGFONTSTRUCT 0x00000040u
#define CF_EFFECTS 0x00000100u
#define CF_FORCEFONTEXIST 0x00010000u

#define BOLD_FONTTYPE 0x0100
#define ITALIC_FONTTYPE 0x0200
#define REGULAR_FONTTYPE 0x0400
#define SCREEN_FONTTYPE 0x2000

struct CHOOSEFONT {
  HWND hwndOwner = 0;
  LOGFONT* lpLogFont = nullptr;
  INT iPointSize = 0;  // tenths of a point, set on OK
  DWORD Flags = 0;
  COLORREF rgbColors = 0;
  HDC hDC = 0;
  WORD nFontType = 0;  // set on OK: SCREEN_FONTTYPE with BOLD_, ITALIC_ or REGULAR_FONTTYPE
};

// FALSE when the user cancelled: the font and colour given stay as they were.
// With CF_FORCEFONTEXIST a face that is not installed is refused with a
// message and the dialog asked again.
TESBA_VISIBLE BOOL ChooseFont(CHOOSEFONT* choose);

class TESBA_VISIBLE CFontDialog : public CDialog {
  DECLARE_DYNAMIC(CFontDialog)
 public:
  explicit CFontDialog(const LOGFONT* initial = nullptr, DWORD flags = CF_EFFECTS | CF_SCREENFONTS,
                       CDC* printer = nullptr, CWnd* parent = nullptr);
  INT_PTR DoModal() override;  // IDOK, or IDCANCEL with nothing changed
  void GetCurrentFont(LOGFONT* font) const { *font = m_lf; }
  COLORREF GetColor() const { return m_cf.rgbColors; }
  int GetSize() const { return m_cf.iPointSize; }
  CString GetFaceName() const { return CString(m_lf.lfFaceName); }

  CHOOSEFONT m_cf;
  LOGFONT m_lf{};
};
