// Mouse input as queued messages, and the F1 key's way to a help command.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/framework/app.h"
#include "platform/framework/qt_internal.h"

namespace {

const char kFrameProperty[] = "tesbaFrame";
const char kMouseProperty[] = "tesbaMouse";

bool InFrame(const QWidget* w) {
  for (; w != nullptr; w = w->parentWidget())
    if (w->property(kFrameProperty).isValid()) return true;
  return false;
}

UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  return (buttons & Qt::LeftButton ? MK_LBUTTON : 0) |
         (buttons & Qt::RightButton ? MK_RBUTTON : 0) |
         (buttons & Qt::MiddleButton ? MK_MBUTTON : 0) |
         (modifiers & Qt::ShiftModifier ? MK_SHIFT : 0) |
         (modifiers & Qt::ControlModifier ? MK_CONTROL : 0);
}

UINT MouseMessage(QEvent::Type type, Qt::MouseButton button) {
  int base = button == Qt::LeftButton     ? WM_LBUTTONDOWN
             : button == Qt::RightButton  ? WM_RBUTTONDOWN
             : button == Qt::MiddleButton ? WM_MBUTTONDOWN
                                          : 0;
  switch (type) {
    case QEvent::MouseMove:
      return WM_MOUSEMOVE;
    case QEvent::MouseButtonPress:
      return base;
    case QEvent::MouseButtonRelease:
      return base != 0 ? base + 1 : 0;
    case QEvent::MouseButtonDblClick:
      return base != 0 ? base + 2 : 0;
    default:
      return 0;
  }
}

bool g_replayingMouse = false;

// Whether the program handles any mouse message of the window: then all of
// them go through the queue, so they keep their order.
bool HandlesMouse(CWnd* wnd) {
  for (UINT m : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN,
                 WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK})
    if (AfxFindMessageEntry(wnd->GetMessageMap(), m) != nullptr) return true;
  return false;
}

LPARAM PointParam(QPoint at) { return MAKELPARAM((WORD)(SHORT)at.x(), (WORD)(SHORT)at.y()); }

// Mouse events of windows that take them as messages are posted to the
// window (the toolkit still sees them). A control whose program handles a
// mouse message gets that message instead of the event, which its default
// processing hands back. A plain F1 outside frames becomes WM_KEYDOWN of
// the window (frames queue every key themselves).
class InputFilter : public QObject {
 protected:
  bool eventFilter(QObject* obj, QEvent* e) override {
    auto* widget = qobject_cast<QWidget*>(obj);
    if (widget == nullptr) return false;
    if (auto* m = dynamic_cast<QMouseEvent*>(e)) {
      UINT msg = MouseMessage(e->type(), m->button());
      if (msg == 0 || g_replayingMouse) return false;
      WPARAM flags = MouseFlags(m->buttons(), m->modifiers());
      if (widget->property(kMouseProperty).toBool()) {
        AfxPostTo(AfxHwndOf(widget), msg, flags, PointParam(m->position().toPoint()));
        return false;
      }
      CWnd* control = AfxWindowOfWidget(widget, true);
      if (control == nullptr || !HandlesMouse(control)) return false;
      AfxPostTo(control->m_hWnd, msg, flags, PointParam(m->position().toPoint()));
      return true;
    }
    if (e->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(e);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || InFrame(widget))
      return false;
    HWND hwnd = AfxHwndOf(widget);
    if (hwnd == 0) return false;
    AfxPostTo(hwnd, WM_KEYDOWN, VK_F1, 0);
    return true;
  }
};

}  // namespace

void AfxInstallInputFilter() {
  static InputFilter* filter = nullptr;
  if (filter == nullptr && qApp != nullptr) {
    filter = new InputFilter;
    qApp->installEventFilter(filter);
  }
}

Qt::MouseButton AfxMouseButtonOf(UINT msg) {
  return msg >= WM_MBUTTONDOWN   ? Qt::MiddleButton
         : msg >= WM_RBUTTONDOWN ? Qt::RightButton
                                 : Qt::LeftButton;
}

HWND AfxHwndOf(const QWidget* w) {
  for (; w != nullptr; w = w->parentWidget()) {
    QVariant v = w->property(kAfxHwndProperty);
    if (v.isValid()) return (HWND)v.toUInt();
  }
  return 0;
}

void AfxReplayMouse(CWnd* wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  QWidget* w = WndImpl::Widget(wnd);
  if (w == nullptr || w->property(kMouseProperty).toBool()) return;
  QEvent::Type type = QEvent::MouseMove;
  Qt::MouseButton button = Qt::NoButton;
  if (msg != WM_MOUSEMOVE) {
    int k = (int)(msg - WM_LBUTTONDOWN) % 3;  // down, up, double click
    type = k == 0   ? QEvent::MouseButtonPress
           : k == 1 ? QEvent::MouseButtonRelease
                    : QEvent::MouseButtonDblClick;
    button = AfxMouseButtonOf(msg);
  }
  Qt::MouseButtons buttons = (wParam & MK_LBUTTON ? Qt::LeftButton : Qt::NoButton) |
                             (wParam & MK_RBUTTON ? Qt::RightButton : Qt::NoButton) |
                             (wParam & MK_MBUTTON ? Qt::MiddleButton : Qt::NoButton);
  Qt::KeyboardModifiers modifiers = (wParam & MK_SHIFT ? Qt::ShiftModifier : Qt::NoModifier) |
                                    (wParam & MK_CONTROL ? Qt::ControlModifier : Qt::NoModifier);
  QPointF at((SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam));
  QMouseEvent event(type, at, w->mapToGlobal(at), button, buttons, modifiers);
  g_replayingMouse = true;
  QApplication::sendEvent(w, &event);
  g_replayingMouse = false;
}

void AfxTakeMouseMessages(QWidget* w, HWND hwnd) {
  w->setProperty(kAfxHwndProperty, (uint)hwnd);
  w->setProperty(kMouseProperty, true);
  w->setMouseTracking(true);
}

// F1 without modifiers asks the window for help; the queued key goes.
BOOL AfxHelpKey(CWnd* wnd, WPARAM vk, LPARAM keyId) {
  if (vk != VK_F1 || GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 ||
      GetKeyState(VK_MENU) < 0)
    return FALSE;
  AfxDropKey(keyId);
  HELPINFO info{
      sizeof(HELPINFO), HELPINFO_WINDOW, (int)wnd->GetDlgCtrlID(), wnd->m_hWnd, 0, {0, 0}};
  wnd->SendMessage(WM_HELP, 0, (LPARAM)&info);
  return TRUE;
}

// A child passes the request to its parent; a top-level window runs ID_HELP
// through the main window's routing, else the application's, else the
// application's own help.
LRESULT AfxDefaultHelp(CWnd* wnd, LPARAM info) {
  QWidget* w = WndImpl::Widget(wnd);
  if (w != nullptr && !w->isWindow() && wnd->GetParent() != nullptr)
    return wnd->GetParent()->SendMessage(WM_HELP, 0, info);
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return 0;
  CWnd* main = app->m_pMainWnd != nullptr ? app->m_pMainWnd : wnd;
  int probe = 0;
  if (main->OnCmdMsg(ID_HELP, CN_COMMAND, nullptr, &probe))
    main->SendMessage(WM_COMMAND, ID_HELP, 0);
  else if (app->OnCmdMsg(ID_HELP, CN_COMMAND, nullptr, &probe))
    app->OnCmdMsg(ID_HELP, CN_COMMAND, nullptr, nullptr);
  else
    app->OnHelp();
  return 1;
}
