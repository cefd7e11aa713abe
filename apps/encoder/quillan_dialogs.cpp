/*
 * Implements the About box, the start-up notice and the time-code entry. The first two paint their
 * logos in WM_PAINT: LogoFrame picks a placeholder control by the screen's fonts, and PaintLogo
 * stretches a mask and an image into its rectangle. The time-code dialog only moves values between
 * its controls and public members and checks their ranges.
 */
#include "apps/encoder/quillan_dialogs.h"

#include "apps/encoder/quillan_app.h"
#include "apps/encoder/quillan_resources.h"
#include "platform/framework/data_exchange.h"
#include "platform/framework/dc.h"

namespace {

// Paints a logo (image and mask) into the rectangle of a hidden frame: the
// mask with AND, then the image with OR, so that the dialog shows around it.
void PaintLogo(CDialog* dialog, CDC* dc, UINT frameId, UINT imageId, UINT maskId) {
  CWnd* frame = dialog->GetDlgItem((int)frameId);
  // A template without this frame, or a bitmap that fails to load, leaves the logo out without a
  // message.
  if (frame == nullptr) return;
  RECT r;
  frame->GetWindowRect(&r);
  // GetWindowRect answers in screen coordinates, while the device context draws in the dialog's
  // own.
  dialog->ScreenToClient(&r);
  CBitmap image, mask;
  if (!image.LoadBitmap(imageId) || !mask.LoadBitmap(maskId)) return;
  BITMAP info{};
  // The image's size is used for both copies, so mask and image must be equally large.
  image.GetBitmap(&info);
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap* old = memory.SelectObject(&mask);
  // White mask pixels keep the background and black ones clear it, which makes room for the OR
  // below; the image has to be black outside the logo.
  dc->StretchBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &memory, 0, 0, info.bmWidth,
                 info.bmHeight, SRCAND);
  memory.SelectObject(&image);
  dc->StretchBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &memory, 0, 0, info.bmWidth,
                 info.bmHeight, SRCPAINT);
  // The bitmaps must not be selected in a device context when they are destroyed.
  memory.SelectObject(old);
}

}  // namespace

UINT LogoFrame(BOOL smallFonts, int logo) {
  // Any index other than 0 means the second logo.
  if (logo == 0) return smallFonts ? IDC_LOGO_FRAME_SMALL : IDC_LOGO_FRAME;
  return smallFonts ? IDC_LOGO_FRAME_SMALL_2 : IDC_LOGO_FRAME_LARGE;
}

BEGIN_MESSAGE_MAP(CQuillanAboutDlg, CDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

CQuillanAboutDlg::CQuillanAboutDlg(CWnd* parent) : CDialog(IDD_ABOUT, parent) {}

BOOL CQuillanAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  return TRUE;
}

void CQuillanAboutDlg::OnPaint() {
  // Constructed even if no logo gets painted: it validates the window, and without that WM_PAINT
  // would come again and again.
  CPaintDC dc(this);
  const BOOL small = QuillanApp()->IsSmallFonts();
  PaintLogo(this, &dc, LogoFrame(small, 0), IDB_LOGO_IMAGE, IDB_LOGO_MASK);
  PaintLogo(this, &dc, LogoFrame(small, 1), IDB_LOGO2_IMAGE, IDB_LOGO2_MASK);
}

BEGIN_MESSAGE_MAP(CQuillanSplashDlg, CDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

CQuillanSplashDlg::CQuillanSplashDlg(UINT templateId, CWnd* parent)
    : CDialog(templateId != 0 ? templateId : IDD_SPLASH_DEFAULT, parent) {}

BOOL CQuillanSplashDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CenterWindow();
  return TRUE;
}

void CQuillanSplashDlg::OnPaint() {
  CPaintDC dc(this);
  PaintLogo(this, &dc, LogoFrame(QuillanApp()->IsSmallFonts(), 0), IDB_LOGO_IMAGE, IDB_LOGO_MASK);
}

CQuillanTimeCodeDlg::CQuillanTimeCodeDlg(UINT templateId, CWnd* parent)
    : CDialog(templateId, parent) {}

void CQuillanTimeCodeDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_TC_PICTURE, m_pictureNumber);
  // Each check follows its own field's exchange, because a failed check returns the focus to the
  // control exchanged last. Pictures count from 1.
  DDV_MinMaxUInt(dx, m_pictureNumber, 1, 4294967295u);
  DDX_Text(dx, IDC_TC_FRAMES, m_frames);
  DDV_MinMaxByte(dx, m_frames, 0, 99);
  DDX_Text(dx, IDC_TC_HOURS, m_hours);
  DDV_MinMaxByte(dx, m_hours, 0, 99);
  DDX_Text(dx, IDC_TC_MILLISECONDS, m_milliseconds);
  DDV_MinMaxUInt(dx, m_milliseconds, 0, 999);
  DDX_Text(dx, IDC_TC_MINUTES, m_minutes);
  // Minutes and seconds take two digits up to 99, so 75 seconds passes this check.
  DDV_MinMaxByte(dx, m_minutes, 0, 99);
  DDX_Text(dx, IDC_TC_SECONDS, m_seconds);
  DDV_MinMaxByte(dx, m_seconds, 0, 99);
}
