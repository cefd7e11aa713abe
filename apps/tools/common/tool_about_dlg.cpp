#include "apps/tools/common/tool_about_dlg.h"

#include "apps/tools/common/tool_resources.h"
#include "platform/framework/app.h"

void AddAboutItemAndIcon(CWnd* dialog, HICON icon) {
  CString about;
  about.LoadString(IDS_ABOUTBOX);
  if (!about.IsEmpty()) {
    CMenu* menu = dialog->GetSystemMenu(FALSE);
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING, IDM_ABOUTBOX, about);
  }
  dialog->SetIcon(icon, TRUE);
  dialog->SetIcon(icon, FALSE);
}

void PaintIconicDialog(CWnd* dialog, HICON icon) {
  CPaintDC dc(dialog);
  dialog->SendMessage(WM_ICONERASEBKGND, (WPARAM)dc.GetSafeHdc(), 0);
  RECT r;
  dialog->GetClientRect(&r);
  const int x = (r.right - r.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (r.bottom - r.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
  dc.DrawIcon(x, y, icon);
}

BEGIN_MESSAGE_MAP(CAboutIconButton, CButton)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CAboutIconButton::OnEraseBkgnd(CDC*) { return TRUE; }

void CAboutIconButton::DrawItem(LPDRAWITEMSTRUCT item) {
  HICON icon = AfxGetApp() != nullptr ? AfxGetApp()->LoadIcon(m_iconId) : AfxLoadIcon(m_iconId);
  CDC* dc = CDC::FromHandle(item->hDC);
  if (icon == 0 || dc == nullptr) return;
  const int width = item->rcItem.right - item->rcItem.left;
  const int height = item->rcItem.bottom - item->rcItem.top;
  const int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);

  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap picture;
  if (!picture.CreateCompatibleBitmap(dc, cx, cy)) return;
  CBitmap* old = memory.SelectObject(&picture);
  memory.StretchBlt(0, 0, cx, cy, dc, 2, 2, width - 8, height - 8, SRCCOPY);
  memory.DrawIcon(0, 0, icon);

  CBrush black(RGB(0, 0, 0));
  RECT frame{0, 0, width - 4, height - 4};
  dc->FrameRect(&frame, &black);
  RECT right{width - 4, 4, width, height};
  RECT bottom{4, height - 4, width, height};
  dc->FillSolidRect(&right, RGB(128, 128, 128));
  dc->FillSolidRect(&bottom, RGB(128, 128, 128));
  dc->StretchBlt(2, 2, width - 8, height - 8, &memory, 0, 0, cx, cy, SRCCOPY);
  memory.SelectObject(old);
}

BEGIN_MESSAGE_MAP(CToolAboutDlg, CDialog)
ON_WM_PAINT()
END_MESSAGE_MAP()

CToolAboutDlg::CToolAboutDlg(const ToolAboutInfo& info, CWnd* parent)
    : CDialog(info.templateId, parent), m_info(info), m_iconButton(info.iconId) {}

BOOL CToolAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_info.iconButtonId != 0 && m_iconButton.SubclassDlgItem(m_info.iconButtonId, this)) {
    RECT r;
    m_iconButton.GetWindowRect(&r);
    ScreenToClient(&r);
    m_iconButton.MoveWindow(r.left, r.top, 2 * GetSystemMetrics(SM_CXICON) + 8,
                            2 * GetSystemMetrics(SM_CYICON) + 8);
  }
  if (CWnd* version = GetDlgItem((int)m_info.versionId)) {
    CString text;
    version->GetWindowText(text);
    if (!text.IsEmpty())
      text += CString(" - ") + m_info.buildDate;
    else
      text = m_info.buildDate;
    version->SetWindowText(text);
  }
  if (m_info.titleStringId != 0) {
    CString title;
    title.LoadString(m_info.titleStringId);
    SetDlgItemText(IDC_ABOUT_TITLE, title);
  }
  return TRUE;
}

void CToolAboutDlg::OnPaint() {
  CPaintDC dc(this);
  if (m_info.maskBitmapId == 0) return;
  const bool large = dc.GetDeviceCaps(LOGPIXELSX) == 120 && dc.GetDeviceCaps(LOGPIXELSY) == 120;
  CWnd* place = GetDlgItem(large ? IDC_LOGO_120DPI : IDC_LOGO_96DPI);
  if (place == nullptr) return;
  RECT r;
  place->GetWindowRect(&r);
  ScreenToClient(&r);
  CDC memory;
  memory.CreateCompatibleDC(&dc);
  CBitmap mask, image;
  BITMAP info;
  if (mask.LoadBitmap(m_info.maskBitmapId) && mask.GetBitmap(&info)) {
    CBitmap* old = memory.SelectObject(&mask);
    dc.StretchBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &memory, 0, 0, info.bmWidth,
                  info.bmHeight, SRCAND);
    memory.SelectObject(old);
  }
  if (image.LoadBitmap(m_info.imageBitmapId) && image.GetBitmap(&info)) {
    CBitmap* old = memory.SelectObject(&image);
    dc.StretchBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &memory, 0, 0, info.bmWidth,
                  info.bmHeight, SRCPAINT);
    memory.SelectObject(old);
  }
}
