/*
 * Shows the progress of a running operation in modeless dialogs with one, two or four bars and
 * passes the user's cancel back to it. The operation reports through registered window messages
 * that carry a percentage and the address of an abort flag. OnBarMessage scales the percentage to
 * the bar's whole job, moves the bar and pumps waiting messages so that the dialog can repaint and
 * take clicks. Cancelling only sets m_cancel; a later bar message hands it to the operation
 * through the flag.
 */
#include "apps/editor/movie_progress.h"

#include "apps/editor/kavlo_resources.h"
#include "platform/framework/app.h"

namespace {

// Windows returns the same number for the same name, so sender and dialog need to agree on the
// text alone.
UINT Registered(const char* name) { return RegisterWindowMessageA(name); }

// The first digit is the dialog's number of bars, the second the bar within it.
const UINT g_perc11 = Registered("PERC11");
const UINT g_perc21 = Registered("PERC21");
const UINT g_perc22 = Registered("PERC22");
const UINT g_perc41 = Registered("PERC41");
const UINT g_perc42 = Registered("PERC42");
const UINT g_perc43 = Registered("PERC43");
const UINT g_perc44 = Registered("PERC44");

// The bar controls in the order of their bars.
constexpr UINT kBarControls[] = {IDC_PROGRESS_BAR_1, IDC_PROGRESS_BAR_2, IDC_PROGRESS_BAR_3,
                                 IDC_PROGRESS_BAR_4};

}  // namespace

UINT ProgressMessage11() { return g_perc11; }
// Any bar other than 2 gets the first bar's message.
UINT GetProgressMessage2(int bar) { return bar == 2 ? g_perc22 : g_perc21; }
UINT GetProgressMessage4(int bar) {
  switch (bar) {
    case 2:
      return g_perc42;
    case 3:
      return g_perc43;
    case 4:
      return g_perc44;
    default:
      return g_perc41;
  }
}

uint32_t ProgressBarScale::Percent(uint32_t operationPercent) const {
  const uint32_t units = total != 0 ? total : 1;
  uint32_t p = (weight * operationPercent + doneBefore * 100) / units;
  return p > 100 ? 100 : p;
}

// ---- the dialog -------------------------------------------------------------------

CMovieProgressDlg::CMovieProgressDlg(UINT templateId, int barCount, CWnd* parent)
    : CDialog(templateId, parent), m_barCount(barCount), m_parentWnd(parent) {}

// The window must not outlive the object that handles its messages.
CMovieProgressDlg::~CMovieProgressDlg() {
  if (m_hWnd != 0) DestroyWindow();
}

// Returns while the dialog stays open; a null parent keeps the one given to the constructor.
BOOL CMovieProgressDlg::Create(CWnd* parent) {
  if (parent != nullptr) m_parentWnd = parent;
  if (!CDialog::Create(m_templateId, m_parentWnd)) return FALSE;
  ShowWindow(SW_SHOW);
  return TRUE;
}

BOOL CMovieProgressDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_parentWnd == nullptr || m_parentWnd->GetSafeHwnd() == 0) return TRUE;
  RECT parent, own;
  m_parentWnd->GetClientRect(&parent);
  GetClientRect(&own);
  // Client rectangles start at 0, so right and bottom are sizes: 800 by 600 around 300 by 200
  // gives the corner (250, 200), which is then turned into screen coordinates.
  POINT corner{parent.right / 2 - own.right / 2, parent.bottom / 2 - own.bottom / 2};
  m_parentWnd->ClientToScreen(&corner);
  SetWindowPos(nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  return TRUE;
}

// The base handler is not called, so the window stays open while the operation winds down.
void CMovieProgressDlg::OnCancel() {
  if (AfxMessageBox(IDS_ABORT_QUESTION, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  m_cancel = 1;
  CString text;
  text.LoadString(IDS_CANCELING);
  SetDlgItemText(IDCANCEL, text);
}

UINT CMovieProgressDlg::BarMessage(int n) const {
  if (m_barCount == 1) return g_perc11;
  if (m_barCount == 2) return GetProgressMessage2(n);
  return GetProgressMessage4(n);
}

void CMovieProgressDlg::SetBarPosition(int n, int percent) {
  if (n < 1 || n > m_barCount) return;
  // Recorded even when the control is missing, and compared by OnBarMessage to skip needless
  // redraws.
  m_bars[n - 1].lastShown = (uint32_t)percent;
  if (auto* bar = static_cast<CProgressCtrl*>(GetDlgItem(kBarControls[n - 1])))
    bar->SetPos(percent);
}

// Gives -1 for a bar number out of range or a missing control.
int CMovieProgressDlg::BarPosition(int n) {
  auto* bar = n >= 1 && n <= m_barCount
                  ? static_cast<CProgressCtrl*>(GetDlgItem(kBarControls[n - 1]))
                  : nullptr;
  return bar != nullptr ? bar->GetPos() : -1;
}

void CMovieProgressDlg::PumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

LRESULT CMovieProgressDlg::OnBarMessage(int n, WPARAM percent, LPARAM abortFlag) {
  // The flag is an address in the sender, so it must stay valid while the message is handled. A
  // cancel clicked during the pumping below is reported by the next message.
  if (abortFlag != 0 && m_cancel != 0) *reinterpret_cast<int32_t*>(abortFlag) = 1;
  ProgressBarScale& bar = m_bars[n - 1];
  const uint32_t shown = bar.Percent((uint32_t)percent);
  if (shown != bar.lastShown) SetBarPosition(n, (int)shown);
  PumpMessages();
  return 0;
}

// A further bar needs a registered number, a control in kBarControls and an entry in its dialog's
// map.
BEGIN_MESSAGE_MAP(CProgressDlg1, CDialog)
ON_REGISTERED_MESSAGE(g_perc11, OnBar1)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CProgressDlg2, CDialog)
ON_REGISTERED_MESSAGE(g_perc21, OnBar1)
ON_REGISTERED_MESSAGE(g_perc22, OnBar2)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CProgressDlg4, CDialog)
ON_REGISTERED_MESSAGE(g_perc41, OnBar1)
ON_REGISTERED_MESSAGE(g_perc42, OnBar2)
ON_REGISTERED_MESSAGE(g_perc43, OnBar3)
ON_REGISTERED_MESSAGE(g_perc44, OnBar4)
END_MESSAGE_MAP()

CProgressDlg1::CProgressDlg1(CWnd* parent) : CMovieProgressDlg(IDD_PROGRESS_AUDIO, 1, parent) {}
// The count also selects the messages in BarMessage and limits SetBarPosition, so it must agree
// with the template and the map.
CProgressDlg2::CProgressDlg2(CWnd* parent) : CMovieProgressDlg(IDD_PROGRESS_VIDEO, 2, parent) {}
CProgressDlg4::CProgressDlg4(CWnd* parent) : CMovieProgressDlg(IDD_PROGRESS_STREAMS, 4, parent) {}
