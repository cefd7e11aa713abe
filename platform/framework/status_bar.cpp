// Status bars over QStatusBar: panes painted by the bar itself, so that
// their rectangles are the program's to know and child controls can sit in
// them at a rectangle.
#include <QFontMetrics>
#include <QMainWindow>
#include <QPainter>
#include <QStatusBar>

#include <algorithm>

#include "platform/framework/qt_internal.h"
#include "platform/framework/status_bar.h"
#include "platform/framework/ui_host.h"

IMPLEMENT_DYNAMIC(CStatusBar, CWnd)
IMPLEMENT_DYNAMIC(CToolBar, CWnd)

namespace {

constexpr int kGap = 2;      // between panes, and at the bar's ends
constexpr int kPadding = 4;  // each side of a pane's text
constexpr int kTopMargin = 2;

// The font of the bar's text: the system font, as a context of the bar measures.
QFont BarFont() {
  // SetIndicators measures with the same font that the widget draws with; a different one would
  // make the pane widths wrong. Without a system font object, Qt's default font serves both.
  auto* f = dynamic_cast<FontObject*>(LookupGdiObject(GetStockObject(SYSTEM_FONT)));
  return f != nullptr ? AfxFontOf(f->lf) : QFont();
}

class StatusWidget : public QStatusBar {
 public:
  explicit StatusWidget(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
    setFont(BarFont());
    setFixedHeight(QFontMetrics(font()).height() + 2 * kPadding);
  }
  // Set by Create once the control is attached; paintEvent uses it to find the CStatusBar that
  // holds the panes.
  HWND hwnd = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    auto* bar = dynamic_cast<CStatusBar*>(CWnd::FromHandle(hwnd));
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    if (bar == nullptr) return;
    // Refreshes the lock-key texts before they are drawn. UpdateIndicators must not request a
    // repaint itself, or each paint would cause another.
    bar->UpdateIndicators();
    for (int i = 0; i < bar->GetCount(); ++i) {
      RECT r;
      bar->GetItemRect(i, &r);
      QRect pane(r.left, r.top, r.right - r.left, r.bottom - r.top);
      p.setPen(palette().color(QPalette::Dark));
      p.drawLine(pane.topLeft(), pane.topRight());
      p.drawLine(pane.topLeft(), pane.bottomLeft());
      p.setPen(palette().color(QPalette::Light));
      p.drawLine(pane.bottomLeft(), pane.bottomRight());
      p.drawLine(pane.topRight(), pane.bottomRight());
      p.setPen(palette().color(QPalette::WindowText));
      p.drawText(pane.adjusted(kPadding, 0, -kPadding, 0), Qt::AlignVCenter | Qt::AlignLeft,
                 QString::fromUtf8(bar->GetPaneText(i).GetString()));
    }
  }
};

// 0 marks a pane that follows no lock key; callers test for it.
int LockKey(UINT id) {
  switch (id) {
    case ID_INDICATOR_CAPS:
      return VK_CAPITAL;
    case ID_INDICATOR_NUM:
      return VK_NUMLOCK;
    case ID_INDICATOR_SCRL:
      return VK_SCROLL;
    default:
      return 0;
  }
}

}  // namespace

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id) {
  auto* main = qobject_cast<QMainWindow*>(WndImpl::Widget(parent));
  // Fails for a parent that is not a QMainWindow and for a bar already created.
  if (main == nullptr || m_impl != nullptr) return FALSE;
  auto* w = new StatusWidget(main);
  // QMainWindow takes ownership and deletes the status bar it had.
  main->setStatusBar(w);
  WndImpl::AttachControl(this, parent, id, w);
  w->hwnd = m_hWnd;
  parent->Impl()->children[id] = this;
  w->setVisible((style & WS_VISIBLE) != 0);
  return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
  m_panes.clear();
  QFontMetrics metrics(BarFont());
  BOOL all = TRUE;
  for (int i = 0; i < count; ++i) {
    Pane pane{ids[i], CString(), 0};
    if (ids[i] != ID_SEPARATOR) {
      const char* text = AfxFindString(ids[i]);
      // An id without a string still gets its pane; only the result turns FALSE. With no resource
      // table installed, every indicator ends up this way.
      all = all && text != nullptr;
      // Measured even for a lock-key pane that starts blank, so switching the key does not shift
      // its neighbours. A text 30 pixels wide gives 38, a missing one 8.
      pane.width = metrics.horizontalAdvance(QString::fromUtf8(text ? text : "")) + 2 * kPadding;
      if (LockKey(ids[i]) == 0) pane.text = text ? text : "";
    }
    m_panes.push_back(pane);
  }
  // Only a separator in first place receives the idle message.
  if (!m_panes.empty() && m_panes[0].id == ID_SEPARATOR) {
    const char* idle = AfxFindString(AFX_IDS_IDLEMESSAGE);
    m_panes[0].text = idle ? idle : "";
  }
  UpdateIndicators();
  if (QWidget* w = WndImpl::Widget(this)) w->update();
  return all;
}

void CStatusBar::UpdateIndicators() {
  for (Pane& pane : m_panes) {
    int vk = LockKey(pane.id);
    if (vk == 0) continue;
    const char* text = AfxFindString(pane.id);
    // A state other than 1 blanks the pane. A text given to a lock-key pane by SetPaneText is
    // replaced here at the next paint.
    pane.text = AfxGetUiHost()->KeyLockState(vk) == 1 && text != nullptr ? text : "";
  }
}

BOOL CStatusBar::SetPaneText(int index, const char* text, BOOL update) {
  if (index < 0 || index >= GetCount()) return FALSE;
  m_panes[index].text = text ? text : "";
  if (QWidget* w = WndImpl::Widget(this); w != nullptr && update) w->update();
  return TRUE;
}

CString CStatusBar::GetPaneText(int index) const {
  return index >= 0 && index < GetCount() ? m_panes[index].text : CString();
}

// Panes from the right: each indicator its width, the message pane the rest.
void CStatusBar::GetItemRect(int index, RECT* rect) const {
  QWidget* w = WndImpl::Widget(this);
  if (rect == nullptr) return;
  *rect = RECT{0, 0, 0, 0};
  if (w == nullptr || index < 0 || index >= GetCount()) return;
  // The right edge is found by walking back over the later panes. In a bar 400 wide with panes of
  // width 0, 38 and 40, the last is 358..398, the middle 318..356 and the first 2..316.
  int right = w->width() - kGap;
  for (int i = GetCount() - 1; i > index; --i) right -= m_panes[i].width + kGap;
  // Pane 0 stretches whatever its own width; in a bar too narrow for the others, the min below
  // makes it empty rather than reversed.
  int left = index == 0 ? kGap : right - m_panes[index].width;
  *rect = RECT{std::min(left, right), kTopMargin, right, w->height()};
}

int CStatusBar::CommandToIndex(UINT id) const {
  for (int i = 0; i < GetCount(); ++i)
    if (m_panes[i].id == id) return i;
  return -1;
}

UINT CStatusBar::GetItemID(int index) const {
  return index >= 0 && index < GetCount() ? m_panes[index].id : 0;
}

BOOL AfxStatusBarCommand(CFrameWnd* frame, UINT id, int code, void* extra, void* handlerInfo) {
  auto* bar = dynamic_cast<CStatusBar*>(frame->GetDlgItem((int)id));
  // A bar created under another id is not taken.
  if (id != AFX_IDW_STATUS_BAR || bar == nullptr) return FALSE;
  if ((UINT)code == CN_UPDATE_COMMAND_UI) {
    // A non-null handlerInfo only asks whether the command has a handler, so the answer is TRUE
    // and nothing changes.
    if (handlerInfo == nullptr) static_cast<CCmdUI*>(extra)->SetCheck(bar->IsWindowVisible());
    return TRUE;
  }
  if (code != (int)CN_COMMAND) return FALSE;
  if (handlerInfo == nullptr) bar->ShowWindow(bar->IsWindowVisible() ? SW_HIDE : SW_SHOW);
  return TRUE;
}
