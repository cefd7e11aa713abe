/*
 * Lets the user pick a font through the host's dialog and returns it in the caller's CHOOSEFONT.
 * ChooseFont does the work on local copies, so cancelling changes nothing; CFontDialog wraps it
 * around its own m_lf.
 */
#include "platform/framework/font_dialog.h"

#include "platform/framework/app.h"
#include "platform/framework/framework_strings.h"
#include "platform/framework/qt_internal.h"
#include "platform/framework/ui_host.h"

BOOL ChooseFont(CHOOSEFONT* choose) {
  if (choose == nullptr || choose->lpLogFont == nullptr) return FALSE;
  LOGFONT font = *choose->lpLogFont;
  COLORREF colour = choose->rgbColors;
  // Repeats only when CF_FORCEFONTEXIST is set and the face is unknown; the dialog then starts
  // from the last picks.
  for (;;) {
    if (!AfxGetUiHost()->FontDialog(choose->hwndOwner, font, colour,
                                    (choose->Flags & CF_EFFECTS) != 0))
      return FALSE;
    if (!(choose->Flags & CF_FORCEFONTEXIST) || AfxFaceExists(font.lfFaceName)) break;
    AfxMessageBox(AFX_IDP_NO_SUCH_FONT, MB_OK | MB_ICONEXCLAMATION);
  }
  *choose->lpLogFont = font;
  choose->nFontType = SCREEN_FONTTYPE | (font.lfItalic ? ITALIC_FONTTYPE : 0) |
                      (font.lfWeight >= FW_BOLD ? BOLD_FONTTYPE : REGULAR_FONTTYPE);
  if (choose->Flags & CF_EFFECTS) choose->rgbColors = colour;
  int dpi = AfxGetUiHost()->Screen().dpiY;
  LONG h = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
  // Tenths of a point, rounded: a height of -16 at 96 dpi gives (11520 + 48) / 96 = 120, or 12
  // points.
  choose->iPointSize = (INT)((h * 720 + dpi / 2) / dpi);
  return TRUE;
}

IMPLEMENT_DYNAMIC(CFontDialog, CDialog)

CFontDialog::CFontDialog(const LOGFONT* initial, DWORD flags, CDC* printer, CWnd* parent)
    : CDialog(0, parent) {
  m_cf.hDC = printer != nullptr ? printer->GetSafeHdc() : 0;
  if (initial != nullptr) m_lf = *initial;
  m_cf.Flags = flags | (initial != nullptr ? CF_INITTOLOGFONTSTRUCT : 0);
  m_cf.lpLogFont = &m_lf;
  m_cf.hwndOwner = parent != nullptr ? parent->GetSafeHwnd() : 0;
}

INT_PTR CFontDialog::DoModal() {
  // Set again so that the result lands in this object's m_lf.
  m_cf.lpLogFont = &m_lf;
  return ChooseFont(&m_cf) ? IDOK : IDCANCEL;
}
