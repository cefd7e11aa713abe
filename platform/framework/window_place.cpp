// Where windows are and in which state: placement with the restored
// rectangle, positions, centring, the title-bar buttons as WM_SYSCOMMAND,
// focus, and the context a window keeps for its life.
#include <QApplication>
#include <QMetaObject>
#include <QScreen>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <climits>
#include <memory>

#include "platform/framework/app.h"
#include "platform/framework/mdi.h"
#include "platform/framework/qt_internal.h"
#include "platform/framework/ui_host.h"

namespace {

// Above zero while the framework itself changes a window's state; a change
// outside it came from the title bar.
int g_programState = 0;
const char kPendingProperty[] = "tesbaSysCommandPending";
// A main window asking its program about a title-bar change, and whether
// the program took it.
QPointer<QWidget> g_titleBar;
bool g_titleBarTaken = false;

struct ProgramState {
  ProgramState() { ++g_programState; }
  ~ProgramState() { --g_programState; }
};

QRect Geometry(const QWidget* w) { return w->isWindow() ? w->frameGeometry() : w->geometry(); }

RECT ToRect(const QRect& r) {
  return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void ApplyShow(QWidget* w, int show);
void ChangeShow(QWidget* w, int show);

}  // namespace

// ---- moves, sizes and states ----------------------------------------------------------

namespace {

// Shows w as asked; the frame hears of the outcome once, at the end.
void ApplyShow(QWidget* w, int show) {
  {
    ProgramState program;
    ChangeShow(w, show);
  }
  AfxFrameGeometryChanged(w);
}

void ChangeShow(QWidget* w, int show) {
  switch (show) {
    case SW_HIDE:
      w->hide();
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
      w->showMinimized();
      break;
    case SW_SHOWMAXIMIZED:
      w->showMaximized();
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      w->showNormal();
      break;
    default:
      w->show();
      break;
  }
}

// Puts a window at r (its outer rectangle): fixed-size windows stay fixed.
void PlaceAt(QWidget* w, const QRect& r) {
  bool fixed = w->minimumSize() == w->maximumSize();
  // A main window's rectangle includes its frame; the toolkit sizes the inside.
  QSize frame = w->isWindow() ? w->frameGeometry().size() - w->size() : QSize(0, 0);
  QSize inside(std::max(r.width() - frame.width(), 1), std::max(r.height() - frame.height(), 1));
  w->move(r.topLeft());
  if (fixed)
    w->setFixedSize(inside);
  else
    w->resize(inside);
}

}  // namespace

void AfxApplySysCommand(CWnd* wnd, UINT command) {
  QWidget* w = WndImpl::Widget(wnd);
  UINT c = command & 0xFFF0;
  int show = c == SC_MINIMIZE   ? SW_SHOWMINIMIZED
             : c == SC_MAXIMIZE ? SW_SHOWMAXIMIZED
             : c == SC_RESTORE  ? SW_RESTORE
                                : -1;
  if (w == nullptr || show < 0) return;
  if (w == g_titleBar) {
    g_titleBarTaken = true;  // the title bar made the change already
    return;
  }
  ApplyShow(w, show);
}

void AfxFrameGeometryChanged(QWidget* w) {
  HWND hwnd = AfxHwndOf(w);
  CWnd* wnd = CWnd::FromHandle(hwnd);
  if (wnd == nullptr || wnd->Impl() == nullptr || WndImpl::Widget(wnd) != w) return;
  WndImpl* impl = wnd->Impl();
  // Changes the program makes are told once they are complete; a title-bar
  // change the program has not taken yet is not told.
  if (g_programState > 0 || w->property(kPendingProperty).toBool()) return;
  if (!(w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) && w->isVisible())
    impl->normal = Geometry(w);
  // The client area: the frame's inner widget, or the whole window.
  auto* frame = dynamic_cast<CFrameWnd*>(wnd);
  auto* client = frame != nullptr ? static_cast<QWidget*>(frame->ClientArea()) : nullptr;
  QPoint origin = w->isWindow() ? w->geometry().topLeft() : w->pos();
  if (client != nullptr && !w->isWindow()) origin += client->mapTo(w, QPoint(0, 0));
  QSize size = client != nullptr && !w->isWindow() ? client->size() : w->size();
  UINT type = w->isMinimized() ? SIZE_MINIMIZED : w->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
  if (origin != impl->movedTo) {
    impl->movedTo = origin;
    AfxSendTo(hwnd, WM_MOVE, 0, MAKELPARAM((WORD)(SHORT)origin.x(), (WORD)(SHORT)origin.y()));
  }
  if (CWnd::FromHandle(hwnd) != wnd || (type == impl->sizeType && size == impl->sizedTo)) return;
  impl->sizeType = type, impl->sizedTo = size;
  AfxSendTo(hwnd, WM_SIZE, type, MAKELPARAM((WORD)size.width(), (WORD)size.height()));
}

// A state change nobody in the program asked for came from a title-bar
// button: the window is sent the matching WM_SYSCOMMAND, whose default
// processing makes the change; a handler that refuses it leaves the window
// as it was. An MDI child goes back first and is asked when the queue is
// next pumped; a main window, whose state the window system also reports
// later, is asked at once and goes back only when refused.
void AfxFrameStateChanged(QWidget* w, Qt::WindowStates old) {
  if (g_programState > 0) return;
  Qt::WindowStates now = w->windowState();
  UINT command = 0;
  if ((now & Qt::WindowMinimized) && !(old & Qt::WindowMinimized))
    command = SC_MINIMIZE;
  else if ((now & Qt::WindowMaximized) && !(old & Qt::WindowMaximized))
    command = SC_MAXIMIZE;
  else if ((old & (Qt::WindowMinimized | Qt::WindowMaximized)) &&
           !(now & (Qt::WindowMinimized | Qt::WindowMaximized)))
    command = SC_RESTORE;
  HWND hwnd = AfxHwndOf(w);
  // One change from the toolkit may come as several state events.
  if (command == 0 || hwnd == 0 || w->property(kPendingProperty).toBool()) return;
  int show = old & Qt::WindowMinimized   ? SW_SHOWMINIMIZED
             : old & Qt::WindowMaximized ? SW_SHOWMAXIMIZED
                                         : SW_SHOWNORMAL;
  w->setProperty(kPendingProperty, true);
  QPointer<QWidget> guard(w);
  if (w->isWindow()) {
    g_titleBar = w;
    g_titleBarTaken = false;
    AfxSendTo(hwnd, WM_SYSCOMMAND, command, 0);
    if (!guard) return;
    guard->setProperty(kPendingProperty, false);
    g_titleBar = nullptr;
    if (!g_titleBarTaken) ApplyShow(guard, show);
    return;
  }
  QMetaObject::invokeMethod(
      w,
      [guard, show, hwnd, command] {
        if (!guard) return;
        ApplyShow(guard, show);
        guard->setProperty(kPendingProperty, false);
        AfxFrameGeometryChanged(guard);  // back where it was: normally nothing to tell
        AfxSendTo(hwnd, WM_SYSCOMMAND, command, 0);
      },
      Qt::QueuedConnection);
}

void AfxDefaultSystemMenu(CMenu* menu) {
  if (menu == nullptr || menu->GetMenuItemCount() > 0) return;
  menu->AppendMenu(MF_STRING, SC_RESTORE, "&Restore");
  menu->AppendMenu(MF_STRING, SC_MOVE, "&Move");
  menu->AppendMenu(MF_STRING, SC_SIZE, "&Size");
  menu->AppendMenu(MF_STRING, SC_MINIMIZE, "Mi&nimize");
  menu->AppendMenu(MF_STRING, SC_MAXIMIZE, "Ma&ximize");
  menu->AppendMenu(MF_SEPARATOR);
  menu->AppendMenu(MF_STRING, SC_CLOSE, "&Close");
}

bool AfxSysCommandEnabled(HWND wnd, UINT command) {
  CWnd* w = CWnd::FromHandle(wnd);
  if (w == nullptr) return false;
  UINT state = w->GetSystemMenu(FALSE)->GetMenuState(command, MF_BYCOMMAND);
  return state == (UINT)-1 || !(state & (MF_GRAYED | MF_DISABLED));
}

BOOL CWnd::ShowWindow(int show) {
  QWidget* w = WndImpl::Widget(this);
  if (w == nullptr) return FALSE;
  BOOL wasVisible = !w->isHidden();
  ApplyShow(w, show);
  return wasVisible;
}

BOOL CWnd::IsZoomed() const {
  QWidget* w = WndImpl::Widget(this);
  return w != nullptr && w->isMaximized();
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* p) const {
  QWidget* w = WndImpl::Widget(this);
  if (w == nullptr || p == nullptr) return FALSE;
  *p = WINDOWPLACEMENT{sizeof(WINDOWPLACEMENT), 0, SW_SHOWNORMAL, {-1, -1}, {-1, -1}, {}};
  if (w->isMinimized())
    p->showCmd = SW_SHOWMINIMIZED;
  else if (w->isMaximized())
    p->showCmd = SW_SHOWMAXIMIZED;
  QRect normal =
      p->showCmd == SW_SHOWNORMAL || m_impl->normal.isNull() ? Geometry(w) : m_impl->normal;
  p->rcNormalPosition = ToRect(normal);
  return TRUE;
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* p) {
  QWidget* w = WndImpl::Widget(this);
  if (w == nullptr || p == nullptr) return FALSE;
  const RECT& r = p->rcNormalPosition;
  QRect normal(r.left, r.top, r.right - r.left, r.bottom - r.top);
  ApplyShow(w, SW_SHOWNORMAL);
  {
    ProgramState program;
    PlaceAt(w, normal);
  }
  AfxFrameGeometryChanged(w);
  m_impl->normal = normal;
  if (p->showCmd != SW_SHOWNORMAL && p->showCmd != SW_RESTORE) ApplyShow(w, (int)p->showCmd);
  return TRUE;
}

BOOL CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, UINT flags) {
  QWidget* w = WndImpl::Widget(this);
  if (w == nullptr) return FALSE;
  QRect g = Geometry(w);
  if (!(flags & SWP_NOMOVE)) g.moveTopLeft(QPoint(x, y));
  if (!(flags & SWP_NOSIZE)) g.setSize(QSize(cx, cy));
  if (!(flags & (SWP_NOMOVE | SWP_NOSIZE)) ||
      (flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
    ProgramState program;
    PlaceAt(w, g);
  }
  if (flags & SWP_SHOWWINDOW) ApplyShow(w, SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ApplyShow(w, SW_HIDE);
  AfxFrameGeometryChanged(w);
  return TRUE;
}

// Centres on the owner (or the given window, or the main window) when it
// is visible, else on the screen; a top-level window stays on the screen.
void CWnd::CenterWindow(CWnd* alternate) {
  QWidget* w = WndImpl::Widget(this);
  if (w == nullptr) return;
  CWnd* around = alternate != nullptr ? alternate : m_pParent;
  CWinApp* app = AfxGetApp();
  if (around == nullptr && app != nullptr && app->m_pMainWnd != this) around = app->m_pMainWnd;
  QWidget* a = WndImpl::Widget(around);
  QRect area;
  if (!w->isWindow()) {
    area = w->parentWidget() != nullptr ? w->parentWidget()->rect() : QRect();
  } else if (a != nullptr && a->isVisible() && !a->isMinimized()) {
    area = QRect(a->mapToGlobal(QPoint(0, 0)), a->size());
  } else {
    ScreenFacts s = AfxGetUiHost()->Screen();
    area = QRect(0, 0, s.width, s.height);
  }
  QRect g = Geometry(w);
  QPoint at(area.left() + (area.width() - g.width()) / 2,
            area.top() + (area.height() - g.height()) / 2);
  if (w->isWindow()) {
    ScreenFacts s = AfxGetUiHost()->Screen();
    at.setX(std::clamp(at.x(), 0, std::max(0, s.width - g.width())));
    at.setY(std::clamp(at.y(), 0, std::max(0, s.height - g.height())));
  }
  ProgramState program;
  w->move(at);
  AfxFrameGeometryChanged(w);
}

// ---- focus -------------------------------------------------------------------------

namespace {
QPointer<QWidget> g_focus;  // the last widget given the focus, for screens without activation

}  // namespace

CWnd* AfxWindowOfWidget(QWidget* widget, bool exact) {
  for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    CWnd* owner = CWnd::FromHandle(AfxHwndOf(w));
    if (owner == nullptr || owner->Impl() == nullptr) continue;
    if (WndImpl::Widget(owner) == widget) return owner;
    for (auto& [id, child] : owner->Impl()->children)
      if (child != nullptr && WndImpl::Widget(child) == widget) return child;
    if (w == widget) continue;
    return exact ? nullptr : owner;
  }
  return nullptr;
}

CWnd* CWnd::SetFocus() {
  CWnd* previous = GetFocus();
  if (QWidget* w = WndImpl::Widget(this)) {
    w->setFocus(Qt::OtherFocusReason);
    g_focus = w;
  }
  return previous;
}

CWnd* CWnd::GetFocus() {
  QWidget* w = QApplication::focusWidget();
  return AfxWindowOfWidget(w != nullptr ? w : g_focus.data(), false);
}

// ---- the window's own context ---------------------------------------------------------

CDC* CWnd::GetDC() {
  if (m_impl == nullptr) return nullptr;
  if (!m_impl->ownDc) {
    m_impl->ownDc = std::make_unique<CDC>();
    m_impl->ownDc->Impl()->repaint = m_impl->widget;
  }
  m_impl->ownDc->Impl()->target = &m_impl->Backing();
  return m_impl->ownDc.get();
}

int CWnd::ReleaseDC(CDC* dc) { return m_impl != nullptr && dc == m_impl->ownDc.get() ? 1 : 0; }
