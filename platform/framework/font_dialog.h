// The font dialog: a logical font and, with CF_EFFECTS, a colour.
#pragma once

#include "platform/framework/dc.h"
#include "platform/framework/window.h"

#define CF_SCREENFONTS 0x00000001u
#define CF_INITTOLOGFONTSTRUCT 0x00000040u
#define CF_EFFECTS 0x00000100u

struct CHOOSEFONT {
  HWND hwndOwner = 0;
  LOGFONT* lpLogFont = nullptr;
  INT iPointSize = 0;  // tenths of a point, set on OK
  DWORD Flags = 0;
  COLORREF rgbColors = 0;
};

// FALSE when the user cancelled: the font and colour given stay as they were.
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
