// Dialogs built from their templates, and the modal loop.
#include <QCloseEvent>
#include <QFontMetrics>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

#include "platform/framework/app.h"
#include "platform/framework/qt_internal.h"
#include "platform/framework/ui_host.h"

#include <map>

// Builds a dialog's window from its template, turns toolkit events into window messages and runs
// the modal loop. Template sizes are in dialog units, which are scaled by base units measured from
// the dialog font. DoModal creates the window and controls, sends WM_INITDIALOG, lets the UI host
// run the dialog and destroys the window. Closing goes through messages: the widget posts a
// command or SC_CLOSE, and EndDialog records the result and sets the flag that ends the loop.
QFont AfxDialogFont() { return AfxFontOf(AfxStockLogFont(ANSI_VAR_FONT)); }

namespace {

// The dialog base units in pixels for the screen's dots per inch.
struct BaseUnits {
  int x, y;
};

// Measures the font once for each dpi value and keeps the result. The width is the average of the
// 52 letters, rounded: a total of 364 gives 364 / 26 = 14, then (14 + 1) / 2 = 7.
BaseUnits DialogBaseUnits() {
  static std::map<int, BaseUnits> known;
  const int dpi = AfxGetUiHost()->Screen().dpiY;
  auto it = known.find(dpi);
  if (it == known.end()) {
    AfxInitToolkit();
    const QFontMetrics m(AfxDialogFont());
    const int letters =
        m.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    it = known.emplace(dpi, BaseUnits{(letters / 26 + 1) / 2, m.height()}).first;
  }
  return it->second;
}

}  // namespace

double AfxDluX() { return DialogBaseUnits().x / 4.0; }
double AfxDluY() { return DialogBaseUnits().y / 8.0; }
// Adding half the divisor rounds to the nearest pixel: 50 units at a base of 7 give 352 / 4 = 88,
// where the exact value is 87.5.
int AfxDluToPixelsX(int units) { return (units * DialogBaseUnits().x + 2) / 4; }
int AfxDluToPixelsY(int units) { return (units * DialogBaseUnits().y + 4) / 8; }

namespace {

class DialogWidget : public QDialog {
 public:
  DialogWidget(QWidget* parent, CDialog* owner) : QDialog(parent), m_owner(owner) {}
  HWND hwnd = 0;

  // Replaces QDialog's own closing, so Escape hides nothing by itself; the posted command reaches
  // OnCancel through the message map, and a derived class can still refuse.
  void reject() override { AfxPostTo(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }
  void accept() override { AfxPostTo(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }

 protected:
  void closeEvent(QCloseEvent* e) override {
    // The event is ignored so that Qt leaves the window open until the program has handled
    // SC_CLOSE.
    e->ignore();
    AfxPostTo(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  void paintEvent(QPaintEvent*) override {
    CWnd* w = CWnd::FromHandle(hwnd);
    if (w == nullptr || w->Impl() == nullptr) return;
    AfxApplyControlColours(w);
    // The whole client area is marked for erasing and painting before WM_PAINT is sent, whatever
    // part Qt asked for. The send must finish first, because the backing picture is copied to the
    // screen right after it.
    w->Impl()->update = QRegion(rect());
    w->Impl()->erase = true;
    AfxSendTo(hwnd, WM_PAINT, 0, 0);
    if (!w->Impl()->backing.isNull()) {
      QPainter p(this);
      p.drawImage(0, 0, w->Impl()->backing);
    }
  }
  void changeEvent(QEvent* e) override {
    if (e->type() == QEvent::WindowStateChange) update();
    QDialog::changeEvent(e);
  }
  void contextMenuEvent(QContextMenuEvent* e) override {
    // The system menu's own items, offered on the dialog's background.
    CWnd* w = CWnd::FromHandle(hwnd);
    if (w == nullptr) return;
    CMenu* sys = w->GetSystemMenu(FALSE);
    if (sys->GetMenuItemCount() == 0) return;
    QMenu menu(this);
    for (const CMenu::Item& item : sys->Items()) {
      if (item.flags & MF_SEPARATOR) {
        menu.addSeparator();
      } else {
        QAction* a = menu.addAction(QString::fromUtf8(item.text.GetString()));
        a->setData(item.id);
      }
    }
    // A menu dismissed without a choice returns null, and then nothing is posted.
    if (QAction* chosen = menu.exec(e->globalPos()))
      AfxPostTo(hwnd, WM_SYSCOMMAND, chosen->data().toUInt(), 0);
  }

 private:
  CDialog* m_owner;
};

}  // namespace

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() {
  DestroyWindow();
  for (CWnd* c : m_ownedControls) delete c;
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

// A value the exchange refuses keeps the dialog open.
void CDialog::OnOK() {
  if (UpdateData(TRUE)) EndDialog(IDOK);
}
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Only records the outcome; the window is destroyed later by DoModal, or just hidden if modeless.
// It may be called during WM_INITDIALOG, in which case DoModal skips the loop.
void CDialog::EndDialog(int result) {
  m_result = result;
  m_ended = TRUE;
  if (m_modeless)
    ShowWindow(SW_HIDE);
  else if (m_hWnd != 0)
    ::PostMessageA(m_hWnd, WM_NULL, 0, 0);  // wakes the modal loop
}

BOOL CDialog::CreateFromTemplate() {
  const DlgTemplate* t = AfxFindDialog(m_templateId);
  if (t == nullptr) return FALSE;
  AfxInitToolkit();
  // The old window and controls go first, so the same object can be shown again. The new window
  // must exist before its controls, which need its widget as parent and its handle for
  // notifications.
  ResetForTemplate();
  CreateDialogWindow(*t);
  WndImpl::CreateTemplateControls(this, m_impl->widget.data(), *t, m_ownedControls);
  return TRUE;
}

void CDialog::ResetForTemplate() {
  if (m_impl != nullptr) DestroyWindow();
  for (CWnd* c : m_ownedControls) delete c;
  m_ownedControls.clear();
  m_ended = FALSE;
  m_result = 0;
}

void CDialog::CreateDialogWindow(const DlgTemplate& t) {
  CWnd* parent =
      m_pParentWnd != nullptr ? m_pParentWnd : (AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr);
  // A dialog that is itself the main window would otherwise become its own parent.
  if (parent == this) parent = nullptr;
  m_pParent = parent;
  auto* dw = new DialogWidget(WndImpl::Widget(parent), this);
  Qt::WindowFlags flags =
      Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (t.minimizeBox) flags |= Qt::WindowMinimizeButtonHint;
  dw->setWindowFlags(flags);
  dw->setWindowTitle(QString::fromUtf8(t.caption ? t.caption : ""));
  dw->setFixedSize(AfxDluToPixelsX(t.cx), AfxDluToPixelsY(t.cy));
  m_impl = new WndImpl;
  m_impl->widget = dw;
  m_impl->isDialog = true;
  AttachHandle();
  // The handle exists only after AttachHandle, and the widget's events are addressed with it.
  dw->hwnd = m_hWnd;
  dw->setProperty("tesbaHwnd", (uint)m_hWnd);
}

INT_PTR CDialog::DoModal() {
  if (!CreateFromTemplate()) return -1;
  SendMessage(WM_INITDIALOG, 0, 0);
  if (!m_ended) AfxGetUiHost()->RunModal(this);
  // The result is copied before the window is torn down.
  int result = m_result;
  DestroyWindow();
  return result;
}

void AfxRunModalLoop(CDialog* dialog) {
  while (!dialog->IsModalEnded()) {
    MSG msg;
    if (!GetMessageA(&msg, 0, 0, 0)) {
      // WM_QUIT is posted again so that the enclosing message loop sees it too, and this dialog
      // ends as cancelled.
      PostQuitMessage((int)msg.wParam);
      dialog->EndDialog(IDCANCEL);
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}
