// About box, splash window and time-code entry.
#include "apps/editor/small_dialogs.h"

#include "apps/editor/kavlo_app.h"
#include "apps/editor/kavlo_resources.h"
#include "platform/framework/data_exchange.h"

namespace {

// Fills and paints the two logo windows and exchanges the time-code fields. Both OnInitDialog
// methods centre their window and load its texts through FillTexts, and both OnPaint methods call
// DrawEditorLogo. The target rectangles are asked from the dialog's controls at each paint, so the
// dialog template decides where the pictures go. Bitmaps are loaded again for each paint and
// nothing is kept between paints. The time-code dialog adds only its fields and their ranges.
RECT ControlRect(CWnd* dialog, UINT id) {
  RECT r{0, 0, 0, 0};
  // A control the template lacks leaves the zero rectangle. GetWindowRect answers in screen
  // coordinates, while the painting code needs client ones.
  if (CWnd* control = dialog->GetDlgItem((int)id)) {
    control->GetWindowRect(&r);
    dialog->ScreenToClient(&r);
  }
  return r;
}

// Sets the texts of the dialog's lines and puts each below the pictures.
void FillTexts(CWnd* dialog, const std::initializer_list<std::pair<UINT, UINT>>& lines) {
  for (auto [control, text] : lines) {
    CString s;
    s.LoadString(text);
    dialog->SetDlgItemText((int)control, s);
    if (CWnd* c = dialog->GetDlgItem((int)control)) {
      c->ShowWindow(SW_SHOW);
      // Moving and sizing are masked out, so only the Z order changes: a null insert-after window
      // means the top.
      c->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
}

// width and height are the extent read from the bitmap, not the size drawn, which comes from the
// rectangle. A bitmap that fails to load is skipped.
void StretchBitmap(CDC* dc, CDC& memory, UINT id, const RECT& to, int width, int height,
                   DWORD rop) {
  CBitmap bitmap;
  if (!bitmap.LoadBitmap(id)) return;
  CBitmap* old = memory.SelectObject(&bitmap);
  dc->StretchBlt(to.left, to.top, to.right - to.left, to.bottom - to.top, &memory, 0, 0, width,
                 height, rop);
  // The bitmap must leave the DC before its destructor runs, since GDI does not delete a selected
  // bitmap.
  memory.SelectObject(old);
}

}  // namespace

void DrawEditorLogo(CWnd* dialog, CDC* dc) {
  CKavloApp* app = KavloApp();
  bool small = app != nullptr && app->IsSmallFontsScreen();
  RECT place = ControlRect(dialog, small ? IDC_LOGO_SMALL : IDC_LOGO_LARGE);
  CBitmap picture;
  BITMAP size{};
  // The picture is loaded here for its size, which serves the mask as well, so both bitmaps need
  // the same dimensions.
  if (!picture.LoadBitmap(IDB_LOGO_IMAGE) || !picture.GetBitmap(&size)) return;
  CDC memory;
  memory.CreateCompatibleDC(dc);
  // Where the mask is black, the AND clears the background and the OR then puts the picture's
  // colours there unchanged. In the reverse order the mask would black out the picture.
  StretchBitmap(dc, memory, IDB_LOGO_MASK, place, size.bmWidth, size.bmHeight, SRCAND);
  StretchBitmap(dc, memory, IDB_LOGO_IMAGE, place, size.bmWidth, size.bmHeight, SRCPAINT);
}

// ---- About ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(IDD_ABOUTBOX, parent) {}

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CenterWindow();
  FillTexts(this, {{IDC_TITLE_VERSION, IDS_ABOUT_TITLE},
                   {IDC_RIGHTS, IDS_ABOUT_RIGHTS},
                   {IDC_CONTACT_1, IDS_ABOUT_CONTACT_1},
                   {IDC_CONTACT_2, IDS_ABOUT_CONTACT_2}});
  return TRUE;
}

void CAboutDlg::OnPaint() {
  CPaintDC dc(this);
  DrawEditorLogo(this, &dc);
  // The banner at its own size, its centre under the centre control.
  CBitmap banner;
  BITMAP size{};
  if (!banner.LoadBitmap(IDB_LOGO_BANNER) || !banner.GetBitmap(&size)) return;
  RECT left = ControlRect(this, IDC_BANNER_LEFT);
  RECT centre = ControlRect(this, IDC_BANNER_CENTRE);
  int x = left.left;
  // The left control's x cancels out and only its top counts. With left at 10, a centre control
  // from 100 to 200 and a banner 80 wide, x becomes 10 + 150 - (10 + 40) = 110, and the banner
  // spans 110 to 190 around 150.
  x += (centre.left + centre.right) / 2 - (x + size.bmWidth / 2);
  CDC memory;
  memory.CreateCompatibleDC(&dc);
  CBitmap* old = memory.SelectObject(&banner);
  dc.BitBlt(x, left.top, size.bmWidth, size.bmHeight, &memory, 0, 0, SRCCOPY);
  memory.SelectObject(old);
  // Two pixels larger on each side, so that the sunken edge frames the banner instead of covering
  // it.
  RECT edge{x - 2, left.top - 2, x + size.bmWidth + 2, left.top + size.bmHeight + 2};
  dc.DrawEdge(&edge, EDGE_SUNKEN, BF_RECT);
}

// ---- splash -----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSplashDlg, CDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

CSplashDlg::CSplashDlg() : CDialog(IDD_SPLASH) {}

BOOL CSplashDlg::Show(CWnd* parent) {
  if (!Create(IDD_SPLASH, parent)) return FALSE;
  ShowWindow(SW_SHOW);
  // Paints at once, without waiting for the message loop, which may not run while the program is
  // still starting.
  UpdateWindow();
  return TRUE;
}

BOOL CSplashDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CenterWindow();
  FillTexts(this, {{IDC_TITLE_VERSION, IDS_ABOUT_TITLE}, {IDC_RIGHTS, IDS_ABOUT_RIGHTS}});
  return TRUE;
}

void CSplashDlg::OnPaint() {
  CPaintDC dc(this);
  DrawEditorLogo(this, &dc);
}

// ---- time code --------------------------------------------------------------------

CTimeCodeDlg::CTimeCodeDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

// Runs in both directions, filling the controls and reading them back. Each range check follows
// directly on its field's exchange, because a failed check returns the focus to the control
// exchanged last.
void CTimeCodeDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, IDC_TC_FRAME_NUMBER, m_frameNumber);
  DDV_MinMaxUInt(dx, m_frameNumber, 1, 4294967295u);
  DDX_Text(dx, IDC_TC_FRAMES, m_frames);
  DDV_MinMaxByte(dx, m_frames, 0, 99);
  DDX_Text(dx, IDC_TC_HOURS, m_hours);
  DDV_MinMaxByte(dx, m_hours, 0, 99);
  DDX_Text(dx, IDC_TC_MILLISECONDS, m_milliseconds);
  DDV_MinMaxUInt(dx, m_milliseconds, 0, 999);
  DDX_Text(dx, IDC_TC_MINUTES, m_minutes);
  DDV_MinMaxByte(dx, m_minutes, 0, 99);
  DDX_Text(dx, IDC_TC_SECONDS, m_seconds);
  DDV_MinMaxByte(dx, m_seconds, 0, 99);
}
