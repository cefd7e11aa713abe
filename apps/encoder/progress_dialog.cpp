/*
 * Shows how far an encoding has come, in a modeless dialog and in a bar inside the status bar.
 * Both answer one registered message whose wParam is the position; the dialog's handler also moves
 * the main frame's bar. The dialog's SetPos and IsCancelled run pending messages first, so a click
 * on Cancel reaches m_cancelled while the encoder keeps the thread busy, and OnProgress hands it
 * back through the sender's abort flag. In the status bar ShowProgress has to succeed before
 * SetProgressPos has an effect, and HideProgress destroys the bar's window again.
 */
#include "apps/encoder/progress_dialog.h"

#include <cstring>

#include "apps/encoder/main_frame.h"
#include "apps/encoder/quillan_app.h"
#include "apps/encoder/quillan_resources.h"
#include "platform/framework/app.h"
#include "platform/framework/control_colours.h"
#include "platform/framework/dc.h"

namespace {

constexpr COLORREF kBackground = RGB(57, 58, 62);

}  // namespace

UINT ProgressMessage() {
  // Registered at the first call, so other static initialisers, such as the one below, can call
  // this in any order.
  static const UINT message = RegisterWindowMessageA("ZURER32_PROGRESS_MSG");
  return message;
}

static const UINT g_progressMessage = ProgressMessage();

CString PercentText(int pos, int lower, int upper) {
  const int span = upper - lower;
  // Position 30 of 0..40 gives 75; an empty range gives 0 instead of dividing by zero. The product
  // is an int, so the distance from lower must stay below about 21 million.
  int p = span != 0 ? (pos - lower) * 100 / span : 0;
  // 150 of 0..100 shows as 50%, and 200 as 0%.
  if (p != 100) p %= 100;
  CString text;
  text.Format("%d%c", p, '%');
  return text;
}

// ---- the dialog ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(CEncodeProgressDlg, CDialog)
ON_WM_CTLCOLOR()
ON_REGISTERED_MESSAGE(g_progressMessage, OnProgress)
END_MESSAGE_MAP()

CEncodeProgressDlg::CEncodeProgressDlg(UINT captionId)
    : CDialog(IDD_PROGRESS), m_captionId(captionId != 0 ? captionId : IDS_RUNNING) {}

CEncodeProgressDlg::~CEncodeProgressDlg() {
  // The window goes first, since OnCtlColor hands out the brush's handle for as long as messages
  // arrive.
  if (m_hWnd != 0) DestroyWindow();
  delete m_brush;
}

// The owner is disabled while the dialog is made, then enabled again: the
// encoding leaves the main window usable (its busy flags hold commands off).
BOOL CEncodeProgressDlg::Create(CWnd* parent) {
  m_owner = GetSafeOwner(parent);
  // An owner that was already disabled is left alone, so that EnableOwner does not enable a window
  // somebody else holds disabled.
  if (m_owner != nullptr && m_owner->IsWindowEnabled()) {
    m_owner->EnableWindow(FALSE);
    m_ownerDisabled = TRUE;
  }
  const BOOL made = CDialog::Create(IDD_PROGRESS, parent);
  // Runs after a failed creation too; otherwise the main window would stay dead.
  EnableOwner();
  return made;
}

void CEncodeProgressDlg::EnableOwner() {
  if (m_ownerDisabled && m_owner != nullptr) m_owner->EnableWindow(TRUE);
  m_ownerDisabled = FALSE;
}

BOOL CEncodeProgressDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_cancelButton.AutoLoad(IDCANCEL, this);
  // Until this line OnCtlColor falls back on the default brush.
  m_brush = new CBrush(kBackground);
  auto* bar = static_cast<CProgressCtrl*>(GetDlgItem(IDC_PROGRESS_BAR));
  if (bar != nullptr) {
    bar->SetRange(0, 100);
    bar->SetStep(2);
    bar->SetPos(0);
  }
  m_pos = 0;
  CString caption;
  caption.LoadString(m_captionId);
  SetWindowText(caption);
  return TRUE;
}

// Only notes the wish. The base handler is not called, so the window stays up until its owner
// destroys it.
void CEncodeProgressDlg::OnCancel() { m_cancelled = TRUE; }

// Pending messages go their way, so that Cancel and painting stay alive.
void CEncodeProgressDlg::Pump() {
  MSG msg;
  while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // PeekMessageA has removed the quit message, so it is posted again for the outer message
      // loop to end on.
      PostQuitMessage((int)msg.wParam);
      return;
    }
    // Tab, Enter and Escape are handled here; a message the dialog took must not be dispatched a
    // second time.
    if (m_hWnd != 0 && IsDialogMessage(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

int CEncodeProgressDlg::SetPos(int pos) {
  Pump();
  // Read after Pump, because a progress message dispatched there can run OnProgress and move
  // m_pos.
  const int previous = m_pos;
  m_pos = pos;
  // Without a window the position is still kept for GetPos.
  if (m_hWnd == 0) return previous & 0xFFFF;
  if (auto* bar = static_cast<CProgressCtrl*>(GetDlgItem(IDC_PROGRESS_BAR))) bar->SetPos(pos);
  const CString text = PercentText(pos, 0, 100);
  CString shown;
  GetDlgItemText(IDC_PROGRESS_PERCENT, shown);
  // Writing the text only when it changes spares the label a repaint at each report.
  if (shown != text) SetDlgItemText(IDC_PROGRESS_PERCENT, text);
  return previous & 0xFFFF;
}

BOOL CEncodeProgressDlg::IsCancelled() {
  Pump();
  return m_cancelled;
}

void CEncodeProgressDlg::SetStageText(const char* text) {
  if (m_hWnd != 0) SetDlgItemText(IDC_PROGRESS_STAGE, text);
}

LRESULT CEncodeProgressDlg::OnProgress(WPARAM position, LPARAM abortFlag) {
  SetPos((int)position);
  if (auto* main = dynamic_cast<CMainFrame*>(AfxGetApp()->m_pMainWnd))
    main->StatusBar().SetProgressPos((int)position);
  // The lParam carries the address of a 32-bit flag, or 0 when the sender takes no abort. SetPos
  // has just pumped, so a click still in the queue counts for this very report.
  if (m_cancelled && abortFlag != 0) *reinterpret_cast<int32_t*>(abortFlag) = 1;
  return 0;
}

HBRUSH CEncodeProgressDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  HBRUSH brush = CDialog::OnCtlColor(dc, wnd, ctlColor);
  // Set after the base handler so that its colours do not win; the text background has to match
  // the brush or the labels show boxes.
  dc->SetTextColor(RGB(255, 255, 255));
  dc->SetBkColor(kBackground);
  return m_brush != nullptr ? (HBRUSH)m_brush->GetSafeHandle() : brush;
}

// ---- the status bar -------------------------------------------------------------

BEGIN_MESSAGE_MAP(CProgressStatusBar, CStatusBar)
ON_REGISTERED_MESSAGE(g_progressMessage, OnProgress)
END_MESSAGE_MAP()

CProgressStatusBar::~CProgressStatusBar() { delete m_progress; }

BOOL CProgressStatusBar::ShowProgress(int lower, int upper, const char* text) {
  if (m_progress == nullptr) m_progress = new CProgressCtrl;
  SetProgressText(text);
  CClientDC dc(this);
  const SIZE extent = dc.GetTextExtent(text, (int)strlen(text));
  RECT bar;
  GetWindowRect(&bar);
  const int width = bar.right - bar.left, height = bar.bottom - bar.top;
  RECT r;
  // With 120 pixels of text, small fonts and a window 800 wide the bar runs from 220 to 400. At
  // 500 wide it would run from 220 to 250, which is too narrow.
  r.left = extent.cx + (QuillanApp()->IsSmallFonts() ? 100 : 150);
  r.right = width / 2;
  r.top = 5;
  r.bottom = height - 1;
  if (r.right - r.left <= 30) {
    // With the control gone, SetProgressPos and HideProgress find nullptr and do nothing.
    delete m_progress;
    m_progress = nullptr;
    return FALSE;
  }
  // A window left from an earlier call is reused and only moved to the new place.
  if (m_progress->m_hWnd == 0 && !m_progress->Create(WS_CHILD | WS_VISIBLE, r, this, 1))
    return FALSE;
  m_progress->MoveWindow(&r);
  // The range is cut to 16 bits, so both bounds must fit a short.
  m_progress->SetRange((short)lower, (short)upper);
  m_progress->ShowWindow(SW_SHOW);
  return TRUE;
}

int CProgressStatusBar::SetProgressPos(int pos) {
  if (m_progress == nullptr || m_progress->m_hWnd == 0) return 0;
  return m_progress->SetPos(pos) & 0xFFFF;
}

void CProgressStatusBar::SetProgressText(const char* text) {
  SetPaneText(0, text);
  // Paints at once, without waiting for the message loop to run idle.
  UpdateWindow();
}

BOOL CProgressStatusBar::HideProgress() {
  if (m_progress == nullptr || m_progress->m_hWnd == 0) return FALSE;
  m_progress->ShowWindow(SW_HIDE);
  SetPaneText(0, "");
  UpdateWindow();
  // The control object is kept, so the next ShowProgress creates just the window.
  return m_progress->DestroyWindow();
}

LRESULT CProgressStatusBar::OnProgress(WPARAM position, LPARAM) {
  SetProgressPos((int)position);
  return 0;
}
