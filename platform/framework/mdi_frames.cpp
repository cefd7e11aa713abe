// Frames over the toolkit: a main window with an MDI area, menu bar and
// accelerators; child frames as MDI sub-windows holding one view each.
// Keys reach the frames as queued messages, so PreTranslateMessage and the
// accelerators see them before the focused widget does.
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <map>
#include <memory>

#include "platform/framework/afx_shell.h"
#include "platform/framework/app.h"
#include "platform/framework/mdi.h"
#include "platform/framework/qt_internal.h"
#include "platform/framework/status_bar.h"
#include "platform/framework/ui_host.h"

// ---- widgets ---------------------------------------------------------------------

namespace {

// Marks a widget as a frame's. InsideFrame tests that the property exists, not its value.
const char kFrameProperty[] = "tesbaFrame";

// Closing from the title bar is a system command the window may refuse.
template <typename Base>
class SysCommandWidget : public Base {
 public:
  using Base::Base;
  // Stays 0 until CreateFrameWidget has a handle to store.
  HWND hwnd = 0;

 protected:
  void dragEnterEvent(QDragEnterEvent* e) override {
    // Qt sends the later drop only if the drag was accepted here, so drags without URLs, such as
    // plain text, are turned away at the edge.
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
  }
  void dropEvent(QDropEvent* e) override {
    // Only local files are kept, as UTF-8 paths; a drop of web links alone sends no message. The
    // drop handle travels in wParam, and CFrameWnd::WindowProc releases it with DragFinish when it
    // handles the message itself.
    std::vector<std::string> paths;
    for (const QUrl& url : e->mimeData()->urls())
      if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    if (!paths.empty()) AfxSendTo(hwnd, WM_DROPFILES, (WPARAM)AfxMakeDrop(paths), 0);
  }
  // A greyed Close of the system menu refuses the close button.
  void closeEvent(QCloseEvent* e) override {
    // Ignoring the event keeps Qt from closing the widget on its own. The close goes on as a
    // posted SC_CLOSE, so the handlers that may destroy this widget run after this event has
    // returned.
    e->ignore();
    if (AfxSysCommandEnabled(hwnd, SC_CLOSE)) AfxPostTo(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  // Minimise, maximise and restore from the title bar are system commands too.
  void changeEvent(QEvent* e) override {
    // The state change is reported with the old state before the base class handles the event, the
    // geometry after it, when the base class has done its part.
    if (e->type() == QEvent::WindowStateChange)
      AfxFrameStateChanged(this, static_cast<QWindowStateChangeEvent*>(e)->oldState());
    Base::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) AfxFrameGeometryChanged(this);
  }
  void moveEvent(QMoveEvent* e) override {
    Base::moveEvent(e);
    AfxFrameGeometryChanged(this);
  }
  void resizeEvent(QResizeEvent* e) override {
    Base::resizeEvent(e);
    AfxFrameGeometryChanged(this);
  }
};

using MainWidget = SysCommandWidget<QMainWindow>;
using ChildWidget = SysCommandWidget<QMdiSubWindow>;

// A view: paints what its window's contexts drew.
class ViewWidget : public QWidget {
 public:
  // StrongFocus lets the view take the keyboard by click as well as by Tab; without it key presses
  // would not be aimed at the view.
  explicit ViewWidget(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
  HWND hwnd = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    CWnd* w = CWnd::FromHandle(hwnd);
    if (w == nullptr || w->Impl() == nullptr) return;
    // WM_PAINT is sent, not posted, so the program's drawing is in the backing image before it is
    // copied below. With no update region pending, as when a covered window is exposed again, the
    // stored picture is enough.
    if (!w->Impl()->update.isEmpty()) AfxSendTo(hwnd, WM_PAINT, 0, 0);
    QPainter p(this);
    p.drawImage(0, 0, w->Impl()->Backing());
  }
  void resizeEvent(QResizeEvent*) override {
    // A new size invalidates the whole view, with erasing, so the next paint does not reuse a
    // picture made for the old size.
    if (CWnd* w = CWnd::FromHandle(hwnd)) w->Invalidate(TRUE);
  }
};

HWND HwndOf(const QWidget* w) { return AfxHwndOf(w); }

// The MDI client area: a window of its own, so that a program may subclass
// it; when its class paints or erases, the area's background is its picture.
class MdiClientArea : public QMdiArea {
 public:
  using QMdiArea::QMdiArea;
  HWND hwnd = 0;

 protected:
  void paintEvent(QPaintEvent* e) override {
    // The object is looked up at each paint because a program may subclass the client area at any
    // time. Without a paint or erase handler in its message map, Qt draws the usual background.
    CWnd* w = CWnd::FromHandle(hwnd);
    if (w == nullptr || w->Impl() == nullptr || !PaintsItself(w)) {
      QMdiArea::paintEvent(e);
      return;
    }
    // The region Qt exposed is added to the window's own update region, and the erase flag set,
    // before WM_PAINT is sent; the handler then has something to repaint.
    w->Impl()->update += e->region();
    w->Impl()->erase = true;
    AfxSendTo(hwnd, WM_PAINT, 0, 0);
    // A scroll area is painted through its viewport, so the painter must open there and not on the
    // area itself.
    QPainter p(viewport());
    p.drawImage(0, 0, w->Impl()->Backing());
  }

 private:
  static bool PaintsItself(CWnd* w) {
    return AfxFindMessageEntry(w->GetMessageMap(), WM_PAINT) != nullptr ||
           AfxFindMessageEntry(w->GetMessageMap(), WM_ERASEBKGND) != nullptr;
  }
};

bool InsideFrame(const QWidget* w) {
  // The walk starts at w itself and goes up through the parents, so a frame widget counts as
  // inside a frame.
  for (; w != nullptr; w = w->parentWidget())
    if (w->property(kFrameProperty).isValid()) return true;
  return false;
}

// ---- keys as queued messages ------------------------------------------------------

struct QueuedKey {
  // A copy of the press, owned here, because Qt's own event does not outlive its dispatch. The
  // target is a guarded pointer that turns null if the widget is destroyed while the key waits.
  std::unique_ptr<QKeyEvent> event;
  QPointer<QWidget> target;
};
// Presses waiting for their message, keyed by the id that the message carries in lParam. An entry
// leaves through AfxDeliverKey or AfxDropKey. The map is never freed, so it stays usable while
// other static objects are torn down.
std::map<LPARAM, QueuedKey>& QueuedKeys() {
  static auto* keys = new std::map<LPARAM, QueuedKey>;
  return *keys;
}
// Counting starts at 1, so a key message with lParam 0 finds no entry.
LPARAM g_nextKey = 1;
// True while AfxDeliverKey hands a press to its widget, so that KeyFilter lets it through instead
// of queueing it again.
bool g_replaying = false;
Qt::KeyboardModifiers g_keyModifiers;

// Maps a Qt key to a virtual key: letters and digits to their ASCII codes, F5 to VK_F1 + 4. A
// result of 0 means the key has no mapping here, and KeyFilter then leaves the press to Qt.
UINT VirtualKey(const QKeyEvent* e) {
  int k = e->key();
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return (UINT)('A' + (k - Qt::Key_A));
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return (UINT)('0' + (k - Qt::Key_0));
  if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return (UINT)(VK_F1 + (k - Qt::Key_F1));
  switch (k) {
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Tab:
      return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_Insert:
      return VK_INSERT;
    case Qt::Key_Delete:
      return VK_DELETE;
    default:
      return 0;
  }
}

// Turns key presses inside frames into WM_KEYDOWN (WM_SYSKEYDOWN with Alt)
// posted to the focused framework window; the press reaches its widget when
// the message is dispatched and nothing took it before.
class KeyFilter : public QObject {
 protected:
  bool eventFilter(QObject* obj, QEvent* e) override {
    // Returning false lets Qt carry on with the event; the true at the end stops it, since the
    // press now waits in the queue. Key releases are not queued.
    if (g_replaying || e->type() != QEvent::KeyPress) return false;
    auto* widget = qobject_cast<QWidget*>(obj);
    if (widget == nullptr || !InsideFrame(widget)) return false;
    auto* key = static_cast<QKeyEvent*>(e);
    HWND hwnd = HwndOf(widget);
    UINT vk = VirtualKey(key);
    if (hwnd == 0 || vk == 0) return false;
    LPARAM id = g_nextKey++;
    // The entry is stored before the message is posted, so whoever takes the message can find it.
    // Here lParam is the entry's id, not the repeat count and scan code that Windows puts there.
    QueuedKeys()[id] = QueuedKey{std::unique_ptr<QKeyEvent>(key->clone()), widget};
    bool alt = key->modifiers() & Qt::AltModifier;
    PostMessageA(hwnd, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, id);
    return true;
  }
};

// Installs one filter for the whole application, at the first frame. It needs qApp, which is why
// CreateFrameWidget calls AfxInitToolkit first.
void InstallKeyFilter() {
  static KeyFilter* filter = nullptr;
  if (filter == nullptr) {
    filter = new KeyFilter;
    qApp->installEventFilter(filter);
  }
}

}  // namespace

// The modifiers of the key message being handled.
SHORT GetKeyState(int vk) {
  // Reads the modifiers saved by AfxKeyMessageTaken, not the keyboard as it is now, so a Ctrl
  // released while the message was queued still counts. Keys other than Ctrl, Shift and Alt report
  // as up.
  Qt::KeyboardModifiers m = g_keyModifiers;
  bool down = (vk == VK_CONTROL && (m & Qt::ControlModifier)) ||
              (vk == VK_SHIFT && (m & Qt::ShiftModifier)) ||
              (vk == VK_MENU && (m & Qt::AltModifier));
  // 0x8000 sets the sign bit, so a key that is down gives a negative value; TranslateAccelerator
  // tests for that with < 0.
  return down ? (SHORT)0x8000 : 0;
}

// Called when a key message is taken from the queue: its modifiers become current.
void AfxKeyMessageTaken(const MSG* msg) {
  // The entry stays in the map for delivery. A message without an entry leaves the modifiers as
  // the previous key set them.
  auto it = QueuedKeys().find(msg->lParam);
  if (it != QueuedKeys().end()) g_keyModifiers = it->second.event->modifiers();
}

// The default processing of a key message: the widget gets its key press.
void AfxDeliverKey(LPARAM id) {
  auto it = QueuedKeys().find(id);
  if (it == QueuedKeys().end()) return;
  // The entry leaves the map before the widget sees the key, so the same id cannot be delivered
  // twice even if the widget's handler runs a message loop of its own.
  QueuedKey k = std::move(it->second);
  QueuedKeys().erase(it);
  // If the widget was destroyed while the key waited, the press is dropped.
  if (k.target) {
    g_replaying = true;
    QApplication::sendEvent(k.target, k.event.get());
    g_replaying = false;
  }
}

// For a key already used as a command: its widget never gets the press. An unknown id is harmless.
void AfxDropKey(LPARAM id) { QueuedKeys().erase(id); }

int TranslateAccelerator(HWND wnd, const AccelTableRes* table, MSG* msg) {
  if (table == nullptr || msg == nullptr ||
      (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
    return 0;
  // The modifiers must match exactly: an entry for Ctrl+S has FCONTROL alone, so Ctrl+Shift+S does
  // not run it.
  BYTE mods = (GetKeyState(VK_CONTROL) < 0 ? FCONTROL : 0) |
              (GetKeyState(VK_SHIFT) < 0 ? FSHIFT : 0) | (GetKeyState(VK_MENU) < 0 ? FALT : 0);
  for (int i = 0; i < table->count; ++i) {
    const AccelRes& a = table->entries[i];
    if (a.key == msg->wParam && (a.flags & (FCONTROL | FSHIFT | FALT)) == mods) {
      // The press is dropped before the command runs, so it cannot reach the widget as well. The 1
      // in the high word marks an accelerator for OnCommand. The key counts as used even when the
      // command turns out to be disabled.
      AfxDropKey(msg->lParam);
      SendMessageA(wnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
      return 1;
    }
  }
  return 0;
}

// ---- menus on the toolkit -----------------------------------------------------------

namespace {

QString MenuText(const CString& text) {
  QString s = QString::fromUtf8(text.GetString());
  s.replace('\t', "\t");
  return s;
}

// Fills a toolkit menu from a menu's items as they are now.
void FillMenu(QMenu* q, CMenu* menu, HWND frame) {
  // The toolkit menu is emptied and rebuilt each time, so changes the program makes to the CMenu
  // show at the next opening.
  q->clear();
  for (const CMenu::Item& item : menu->Items()) {
    if (item.flags & MF_SEPARATOR) {
      q->addSeparator();
      continue;
    }
    if (item.popup != nullptr) {
      QMenu* sub = q->addMenu(MenuText(item.text));
      // The lambda outlives this loop, so it takes a copy of the pointer rather than a reference
      // to the item. The popup must live as long as the toolkit menu built from it.
      CMenu* popup = item.popup;
      // WM_INITMENUPOPUP goes first, so the update handlers have set texts, checks and greying by
      // the time FillMenu reads the items.
      QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, popup, frame] {
        AfxSendTo(frame, WM_INITMENUPOPUP, (WPARAM)popup, 0);
        FillMenu(sub, popup, frame);
      });
      continue;
    }
    QAction* a = q->addAction(MenuText(item.text));
    a->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
    // An item is checkable only while checked, so unchecked ones show no empty box. This must come
    // before setChecked, which has no effect on an action that is not checkable.
    a->setCheckable(item.flags & MF_CHECKED);
    a->setChecked(item.flags & MF_CHECKED);
    // Copied for the lambda, which sends code 0 and lParam 0, the form OnCommand takes for a menu
    // choice.
    UINT id = item.id;
    QObject::connect(a, &QAction::triggered, a,
                     [frame, id] { AfxSendTo(frame, WM_COMMAND, MAKEWPARAM(id, 0), 0); });
  }
}

void FillMenuBar(QMenuBar* bar, CMenu* menu, HWND frame) {
  bar->clear();
  // Counts popups alone; plain items on the top level are skipped and take no number. The index
  // travels in the low word of lParam, which leaves the high word, the system menu flag, at 0. The
  // popups are filled when they open.
  int index = 0;
  for (const CMenu::Item& item : menu->Items()) {
    if (item.popup == nullptr) continue;
    QMenu* sub = bar->addMenu(MenuText(item.text));
    CMenu* popup = item.popup;
    UINT at = (UINT)index++;
    QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, popup, frame, at] {
      AfxSendTo(frame, WM_INITMENUPOPUP, (WPARAM)popup, at);
      FillMenu(sub, popup, frame);
    });
  }
}

// Null until OnCreateClient has set the central widget, and for a frame without a toolkit window;
// callers check for it.
QMdiArea* AreaOf(const CMDIFrameWnd* frame) {
  auto* main = qobject_cast<QMainWindow*>(WndImpl::Widget(frame));
  return main != nullptr ? qobject_cast<QMdiArea*>(main->centralWidget()) : nullptr;
}

CMDIChildWnd* ChildOf(QMdiSubWindow* sub) {
  return sub != nullptr ? dynamic_cast<CMDIChildWnd*>(CWnd::FromHandle(HwndOf(sub))) : nullptr;
}

}  // namespace

// ---- frames ----------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() {
  // Cleared first, because DestroyWindow may lead to PostNcDestroy, which would otherwise delete
  // an object already being destroyed.
  m_autoDelete = false;
  if (m_hWnd != 0 || m_impl != nullptr) DestroyWindow();
}

void CFrameWnd::PostNcDestroy() {
  // Frames must therefore be made with new, and no member may be touched once DestroyWindow has
  // returned.
  if (m_autoDelete) delete this;
}

// Gives this frame its toolkit window: a main window, or an MDI sub-window of parent's area.
BOOL CFrameWnd::CreateFrameWidget(const CREATESTRUCT& cs, CWnd* parent) {
  AfxInitToolkit();
  InstallKeyFilter();
  QWidget* widget = nullptr;
  QWidget* client = nullptr;
  // The sub-window form needs a parent that is an MDI frame whose area already exists; otherwise
  // the frame becomes a main window of its own.
  if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(parent); mdi != nullptr && AreaOf(mdi) != nullptr) {
    auto* sub = new ChildWidget;
    // Qt must not delete the sub-window on close, as the frame still refers to it through m_impl.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    client = new QWidget;
    sub->setWidget(client);
    AreaOf(mdi)->addSubWindow(sub);
    widget = sub;
  } else {
    widget = new MainWidget;
  }
  m_impl = new WndImpl;
  m_impl->widget = widget;
  m_pParent = parent;
  AttachHandle();
  // The handle exists only from here on, so it is copied to the widget now; events that arrived
  // earlier saw 0. The properties set next let code holding just a widget find its handle and tell
  // that it belongs to a frame.
  if (auto* s = dynamic_cast<ChildWidget*>(widget)) s->hwnd = m_hWnd;
  if (auto* s = dynamic_cast<MainWidget*>(widget)) s->hwnd = m_hWnd;
  widget->setProperty(kAfxHwndProperty, (uint)m_hWnd);
  widget->setProperty(kFrameProperty, true);
  // Null for a main window; CView::CreateInFrame then falls back to the frame's own widget.
  m_client = client;
  AfxDefaultSystemMenu(GetSystemMenu(FALSE));
  // Width and height fall back separately: a cx of 800 with a cy of 0 gives 800 by 480. The
  // position is applied only when both x and y are given.
  int cx = cs.cx != CW_USEDEFAULT && cs.cx > 0 ? cs.cx : 640;
  int cy = cs.cy != CW_USEDEFAULT && cs.cy > 0 ? cs.cy : 480;
  widget->resize(cx, cy);
  if (cs.x != CW_USEDEFAULT && cs.y != CW_USEDEFAULT) widget->move(cs.x, cs.y);
  if (cs.lpszName != nullptr) widget->setWindowTitle(QString::fromUtf8(cs.lpszName));
  return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
  CString title;
  // The title is the part of the resource string before the first newline: "Editor\nNotes" gives
  // "Editor". Without a newline the whole string is used.
  title.LoadString(resourceId);
  int nl = title.Find('\n');
  m_strTitle = nl >= 0 ? title.Left(nl) : title;
  CREATESTRUCT cs{context,       parent != nullptr ? parent->GetSafeHwnd() : 0,
                  CW_USEDEFAULT, CW_USEDEFAULT,
                  CW_USEDEFAULT, CW_USEDEFAULT,
                  (LONG)style,   m_strTitle};
  // An MDI child's parent window is its frame's client area.
  auto* mdi = dynamic_cast<CMDIFrameWnd*>(parent);
  if (mdi != nullptr && dynamic_cast<CMDIChildWnd*>(this) != nullptr && mdi->m_hWndMDIClient != 0)
    cs.hwndParent = mdi->m_hWndMDIClient;
  // The program may change style, size, position or name here, before a window exists. FALSE stops
  // the creation with nothing made yet, and m_style is read afterwards so that it holds the
  // changed style.
  if (!PreCreateWindow(cs)) return FALSE;
  m_style = (DWORD)cs.style;
  m_menu.LoadMenu(resourceId);
  m_accel = AfxFindAccelerators(resourceId);
  if (!CreateFrameWidget(cs, parent)) return FALSE;
  // Only a main window gets its bar here. An MDI child's menu appears in the MDI frame's bar,
  // through RefreshMenuBar.
  if (auto* main = qobject_cast<QMainWindow*>(WndImpl::Widget(this));
      main && m_menu.GetMenuItemCount())
    FillMenuBar(main->menuBar(), &m_menu, m_hWnd);
  // The client comes before WM_CREATE, so a creation handler already finds the view or the MDI
  // area in place.
  if (!OnCreateClient(cs, context)) return FALSE;
  // A frame whose creation handler says -1 is not made.
  return SendMessage(WM_CREATE) != -1;
}

BOOL CFrameWnd::OnCreateClient(const CREATESTRUCT&, CCreateContext* context) {
  // No context or no view class is a success: the frame simply starts empty.
  return context == nullptr || context->m_pNewViewClass == nullptr ||
         CreateView(context) != nullptr;
}

CView* CFrameWnd::CreateView(CCreateContext* context) {
  CObject* obj = context->m_pNewViewClass->CreateObject();
  // A class that is not a view, or an object that could not be made, gives null here; the delete
  // covers both cases.
  auto* view = dynamic_cast<CView*>(obj);
  if (view == nullptr) {
    delete obj;
    return nullptr;
  }
  if (!view->CreateInFrame(this, context)) {
    delete view;
    return nullptr;
  }
  // The view is recorded without OnActivateView, since the frame has not had its WM_CREATE yet.
  SetActiveView(view, FALSE);
  return view;
}

BOOL CView::CreateInFrame(CFrameWnd* frame, CCreateContext* context) {
  auto* client = static_cast<QWidget*>(frame->ClientArea());
  if (client == nullptr) client = WndImpl::Widget(frame);
  if (client == nullptr) return FALSE;
  auto* w = new ViewWidget(client);
  // The first view gives the client a layout without margins, so the view fills it and follows its
  // size; a later view joins the same layout.
  if (client->layout() == nullptr) {
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  client->layout()->addWidget(w);
  m_impl = new WndImpl;
  m_impl->widget = w;
  m_pParent = frame;
  m_nID = AFX_IDW_PANE_FIRST;
  AttachHandle();
  w->hwnd = m_hWnd;
  AfxTakeMouseMessages(w, m_hWnd);
  // The context must not be null here, though its document may be.
  if (context->m_pCurrentDoc != nullptr) context->m_pCurrentDoc->AddView(this);
  // From here the frame owns the view and deletes it on WM_DESTROY.
  frame->m_views.push_back(this);
  return TRUE;
}

void CFrameWnd::SetActiveView(CView* view, BOOL notify) {
  CView* old = m_pViewActive;
  if (old == view) return;
  // Changed before the notifications, so both handlers see the new active view. The old view is
  // told first, then the new one; either may be null.
  m_pViewActive = view;
  if (notify) {
    if (old != nullptr) old->OnActivateView(FALSE, view, old);
    if (view != nullptr) view->OnActivateView(TRUE, view, old);
  }
}

CDocument* CFrameWnd::GetActiveDocument() {
  // GetActiveFrame is virtual: for an MDI frame this reaches the active child's view, for other
  // frames their own.
  CView* v = GetActiveFrame() != nullptr ? GetActiveFrame()->GetActiveView() : nullptr;
  return v != nullptr ? v->GetDocument() : nullptr;
}

CFrameWnd* CFrameWnd::GetParentFrame() const { return dynamic_cast<CFrameWnd*>(m_pParent); }

void CFrameWnd::ActivateFrame(int cmdShow) {
  QWidget* w = WndImpl::Widget(this);
  if (w == nullptr) return;
  // Anything but hide, minimise or maximise, the default -1 included, becomes a plain SW_SHOW.
  ShowWindow(cmdShow == SW_HIDE || cmdShow == SW_SHOWMINIMIZED || cmdShow == SW_SHOWMAXIMIZED
                 ? cmdShow
                 : SW_SHOW);
  w->activateWindow();
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  QWidget* w = WndImpl::Widget(this);
  if (w == nullptr) return;
  CDocument* doc = addToTitle ? GetActiveDocument() : nullptr;
  // A frame titled "Editor" with the document "Notes" shows "Editor - Notes"; without a document
  // just "Editor".
  CString title = doc != nullptr ? m_strTitle + " - " + doc->GetTitle() : m_strTitle;
  w->setWindowTitle(QString::fromUtf8(title.GetString()));
}

void CFrameWnd::RecalcLayout(BOOL) {}

void CFrameWnd::SetMessageText(const char* text) {
  if (auto* bar = dynamic_cast<CStatusBar*>(GetDlgItem(AFX_IDW_STATUS_BAR)))
    bar->SetPaneText(0, text);
}

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  // The active view is asked first, then this frame's own handlers, the status bar and the
  // application. The first to return TRUE ends the search.
  if (m_pViewActive != nullptr && m_pViewActive->OnCmdMsg(id, code, extra, handlerInfo))
    return TRUE;
  if (CWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  if (AfxStatusBarCommand(this, id, code, extra, handlerInfo)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app != nullptr && app->OnCmdMsg(id, code, extra, handlerInfo);
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  // Menus (code 0) and accelerators (code 1) run only what the update handlers allow.
  if (lParam == 0 && HIWORD(wParam) <= 1) {
    // A disabled command reports TRUE, as if handled, so that no caller goes on to a default
    // action for it.
    if (!AfxCommandEnabled(this, id, m_bAutoMenuEnable)) return TRUE;
    return OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
  }
  return CWnd::OnCommand(wParam, lParam);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg) {
  return m_accel != nullptr && TranslateAccelerator(m_hWnd, m_accel, msg);
}

LRESULT CFrameWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITMENUPOPUP:
      // wParam holds a CMenu pointer, put there by FillMenu or FillMenuBar, not a menu handle.
      OnInitMenuPopup(reinterpret_cast<CMenu*>(wParam), LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_DROPFILES: {
      if (AfxFindMessageEntry(GetMessageMap(), msg) != nullptr) break;  // the program's own
      // Each dropped file opens as File Open would.
      HDROP drop = (HDROP)wParam;
      // The index 0xFFFFFFFF asks for the number of files instead of a name.
      UINT count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
      for (UINT i = 0; i < count; ++i) {
        // The length asked for excludes the terminating zero, so one more byte is reserved and
        // then removed: "a.txt" needs 6 bytes and ends as a string of 5.
        std::string path(DragQueryFile(drop, i, nullptr, 0) + 1, '\0');
        DragQueryFile(drop, i, path.data(), (UINT)path.size());
        path.pop_back();
        if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(path.c_str());
      }
      DragFinish(drop);
      return 0;
    }
    case WM_DESTROY: {
      // MDI children go first, then the views (a document losing its last view closes).
      if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(this))
        for (CMDIChildWnd* child : mdi->MDIChildren()) child->DestroyWindow();
      // The list is moved to a local and the active view cleared before any view is deleted, so
      // that code run by a view's destructor finds neither a list being walked nor a pointer to a
      // dead view.
      std::vector<CView*> views;
      views.swap(m_views);
      m_pViewActive = nullptr;
      for (CView* v : views) delete v;
      break;
    }
    default:
      break;
  }
  return CWnd::WindowProc(msg, wParam, lParam);
}

void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT, BOOL sysMenu) {
  if (popup == nullptr || sysMenu) return;
  for (int i = 0; i < popup->GetMenuItemCount(); ++i) {
    UINT id = popup->GetMenuItemID(i);
    // Separators have id 0 and submenus (UINT)-1; neither is a command to update.
    if (id == 0 || id == (UINT)-1) continue;
    CCmdUI state;
    state.m_nID = id;
    state.m_nIndex = (UINT)i;
    state.m_pMenu = popup;
    // The system's own commands are never disabled for lack of a handler.
    state.DoUpdate(this, m_bAutoMenuEnable && id < 0xF000);
  }
}

void CFrameWnd::OnClose() {
  CDocument* doc = GetActiveDocument();
  // The document may refuse, and then nothing has changed.
  if (doc != nullptr && !doc->CanCloseFrame(this)) return;
  // The main window closes the whole program: the documents are saved or the close is given up,
  // then they are closed, and the window goes last. DestroyWindow may delete this frame, so what
  // follows it uses no member.
  if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == this) {
    if (!app->SaveAllModified()) return;
    app->CloseAllDocuments(FALSE);
    DestroyWindow();
    PostQuitMessage(0);
    return;
  }
  // With its last view the document goes too; it closes its frames itself, so this one may be gone
  // on return. If other views remain, only this frame is destroyed.
  if (doc != nullptr && doc->GetViewCount() <= 1) {
    doc->OnCloseDocument();
    return;
  }
  DestroyWindow();
}

// ---- MDI child frames ------------------------------------------------------------------

BOOL CMDIChildWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
  // A parent that is missing or not an MDI frame is replaced by the application's main window; if
  // that is no MDI frame either, the child cannot be made.
  m_pMDIFrame = dynamic_cast<CMDIFrameWnd*>(parent);
  if (m_pMDIFrame == nullptr) {
    CWinApp* app = AfxGetApp();
    m_pMDIFrame = app != nullptr ? dynamic_cast<CMDIFrameWnd*>(app->m_pMainWnd) : nullptr;
  }
  if (m_pMDIFrame == nullptr) return FALSE;
  // The MDI frame found above is passed on as parent, which makes CreateFrameWidget choose a
  // sub-window.
  if (!CFrameWnd::LoadFrame(resourceId, style, m_pMDIFrame, context)) return FALSE;
  QWidget* w = WndImpl::Widget(this);
  Qt::WindowFlags flags = Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
  // The title bar buttons follow m_style, the style left after PreCreateWindow, so a program can
  // remove one by clearing its bit there.
  if (m_style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
  if (m_style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
  if (m_style & WS_SYSMENU) flags |= Qt::WindowCloseButtonHint;
  w->setWindowFlags(flags);
  return TRUE;
}

void CMDIChildWnd::MDIActivate() {
  if (m_pMDIFrame != nullptr) m_pMDIFrame->MDIActivate(this);
}

void CMDIChildWnd::MDIMaximize() { ShowWindow(SW_SHOWMAXIMIZED); }

void CMDIChildWnd::MDIRestore() { ShowWindow(SW_RESTORE); }

void CMDIChildWnd::ActivateFrame(int cmdShow) {
  QWidget* w = WndImpl::Widget(this);
  if (w == nullptr) return;
  CFrameWnd::ActivateFrame(cmdShow);
  // Shown first, then made the active child, unless it is being hidden.
  if (cmdShow != SW_HIDE) MDIActivate();
}

BOOL CMDIChildWnd::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  if (m_pViewActive != nullptr && m_pViewActive->OnCmdMsg(id, code, extra, handlerInfo))
    return TRUE;
  // The search stops at the child's own handlers. The status bar and the application are left to
  // the MDI frame, which asks this child first and would otherwise reach them twice.
  return CWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  QWidget* w = WndImpl::Widget(this);
  CDocument* doc = GetActiveDocument();
  // The child shows the document's title alone, without the frame title; with no document its
  // title stays as it was.
  if (w != nullptr && addToTitle && doc != nullptr)
    w->setWindowTitle(QString::fromUtf8(doc->GetTitle().GetString()));
}

void CMDIChildWnd::OnClose() {
  CDocument* doc = GetActiveDocument();
  if (doc != nullptr) {
    // As for other frames: the document may refuse, closing its last view closes it, and otherwise
    // just this child goes.
    if (!doc->CanCloseFrame(this)) return;
    if (doc->GetViewCount() <= 1) {
      doc->OnCloseDocument();
      return;
    }
  }
  DestroyWindow();
}

void CMDIChildWnd::OnMDIActivate(BOOL activate, CWnd*, CWnd*) {
  // Both view arguments are this frame's own view, so a handler cannot learn the other child's
  // view from them.
  if (m_pViewActive != nullptr)
    m_pViewActive->OnActivateView(activate, m_pViewActive, m_pViewActive);
}

LRESULT CMDIChildWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_MDIACTIVATE) {
    // Both children get the same message and compare the gaining window with themselves: going
    // from A to B, A sees FALSE and B sees TRUE. The base class still gets the message afterwards.
    CWnd* deactivated = CWnd::FromHandle((HWND)wParam);
    CWnd* activated = CWnd::FromHandle((HWND)lParam);
    OnMDIActivate(activated == this, activated, deactivated);
  }
  return CFrameWnd::WindowProc(msg, wParam, lParam);
}

// ---- the MDI frame ---------------------------------------------------------------------

BOOL CMDIFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
  return CFrameWnd::LoadFrame(resourceId, style, parent, context);
}

BOOL CMDIFrameWnd::OnCreateClient(const CREATESTRUCT& cs, CCreateContext*) {
  auto* main = qobject_cast<QMainWindow*>(WndImpl::Widget(this));
  if (main == nullptr) return FALSE;
  auto* area = new MdiClientArea(main);
  // This order also decides where MDINext goes, as activateNextSubWindow follows it.
  area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
  area->setHorizontalScrollBarPolicy(cs.style & WS_HSCROLL ? Qt::ScrollBarAsNeeded
                                                           : Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy(cs.style & WS_VSCROLL ? Qt::ScrollBarAsNeeded
                                                         : Qt::ScrollBarAlwaysOff);
  main->setCentralWidget(area);
  // The client area becomes a framework window in two steps: attached without a widget, then given
  // the viewport, where the children live and painting happens. Its handle is stored on the area
  // last; until then the area paints as plain Qt.
  WndImpl::AttachControl(&m_client, this, AFX_IDW_PANE_FIRST, nullptr);
  m_client.Impl()->widget = area->viewport();
  m_hWndMDIClient = m_client.GetSafeHwnd();
  area->viewport()->setProperty(kAfxHwndProperty, (uint)m_hWndMDIClient);
  area->hwnd = m_hWndMDIClient;
  // The lambda below keeps the handle, not the pointer, so a signal arriving after the frame is
  // gone finds no window and stops.
  HWND frame = m_hWnd;
  // Activation changes reach both children as WM_MDIACTIVATE.
  auto last = std::make_shared<QPointer<QMdiSubWindow>>();
  QObject::connect(area, &QMdiArea::subWindowActivated, area, [frame, last](QMdiSubWindow* sub) {
    // Qt signals null when no sub-window is active, for instance when the program loses focus.
    // That is skipped and the last child remembered, so coming back to the same child sends
    // nothing.
    if (sub == nullptr || sub == last->data()) return;
    // Both handles are read before last is overwritten. A previous child that has been destroyed
    // leaves a null pointer there.
    HWND from = HwndOf(last->data()), to = HwndOf(sub);
    *last = sub;
    auto* self = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandle(frame));
    if (self == nullptr) return;
    // The child losing activation hears first, then the one gaining it; the menu bar and title
    // follow once both have reacted.
    if (from != 0) AfxSendTo(from, WM_MDIACTIVATE, from, to);
    AfxSendTo(to, WM_MDIACTIVATE, from, to);
    self->RefreshMenuBar();
    if (CMDIChildWnd* child = self->MDIGetActive()) child->OnUpdateFrameTitle(TRUE);
  });
  return TRUE;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const {
  QMdiArea* area = AreaOf(this);
  QMdiSubWindow* sub = area != nullptr ? area->activeSubWindow() : nullptr;
  // Qt reports no active sub-window while the program is in the background. The most recently used
  // one, last in the history order, stands in, so commands still find their child.
  if (sub == nullptr && area != nullptr && !area->subWindowList().isEmpty())
    sub = area->subWindowList(QMdiArea::ActivationHistoryOrder).last();
  if (maximized != nullptr) *maximized = sub != nullptr && sub->isMaximized();
  return ChildOf(sub);
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::MDIChildren() const {
  std::vector<CMDIChildWnd*> out;
  if (QMdiArea* area = AreaOf(this)) {
    auto list = area->subWindowList(QMdiArea::ActivationHistoryOrder);
    // Qt lists the history oldest first, so it is walked backwards. The result is a copy, which
    // lets WM_DESTROY destroy children while looping over it.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      if (CMDIChildWnd* c = ChildOf(*it)) out.push_back(c);
  }
  return out;
}

void CMDIFrameWnd::MDIActivate(CWnd* child) {
  QMdiArea* area = AreaOf(this);
  auto* sub = qobject_cast<QMdiSubWindow*>(WndImpl::Widget(child));
  if (area != nullptr && sub != nullptr) area->setActiveSubWindow(sub);
}

void CMDIFrameWnd::MDINext() {
  if (QMdiArea* area = AreaOf(this)) area->activateNextSubWindow();
}
void CMDIFrameWnd::MDICascade() {
  if (QMdiArea* area = AreaOf(this)) area->cascadeSubWindows();
}
void CMDIFrameWnd::MDITile() {
  if (QMdiArea* area = AreaOf(this)) area->tileSubWindows();
}
void CMDIFrameWnd::MDIIconArrange() {
  // Minimised children line up along the bottom of the area.
  QMdiArea* area = AreaOf(this);
  if (area == nullptr) return;
  int x = 0;
  for (QMdiSubWindow* sub : area->subWindowList())
    if (sub->isMinimized()) {
      // Each minimised child sits on the bottom edge, right of the one before: widths of 160 give
      // x = 0, 160 and 320.
      sub->move(x, area->viewport()->height() - sub->height());
      x += sub->width();
    }
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* child = MDIGetActive();
  // Never null: without children the MDI frame is its own active frame.
  return child != nullptr ? static_cast<CFrameWnd*>(child) : this;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  // The active child covers its view, so the frame next asks its own handlers through CWnd, then
  // the status bar and the application.
  if (CMDIChildWnd* child = MDIGetActive())
    if (child->OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  if (AfxStatusBarCommand(this, id, code, extra, handlerInfo)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app != nullptr && app->OnCmdMsg(id, code, extra, handlerInfo);
}

BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  if (lParam == 0 && id >= AFX_IDM_FIRST_MDICHILD) {  // the Window list
    std::vector<CMDIChildWnd*> children = WindowListOrder();
    // The offset from the first id is an index in creation order, the same order OnInitMenuPopup
    // numbers by; the third entry is children[2]. An id past the end does nothing but still counts
    // as handled.
    if (id - AFX_IDM_FIRST_MDICHILD < children.size())
      MDIActivate(children[id - AFX_IDM_FIRST_MDICHILD]);
    return TRUE;
  }
  if (lParam == 0 && HIWORD(wParam) <= 1 && !AfxCommandEnabled(this, id, m_bAutoMenuEnable))
    return TRUE;
  // The program's own handlers come first; the window commands below are defaults for when none
  // took the command.
  if (CFrameWnd::OnCommand(wParam, lParam)) return TRUE;
  switch (id) {
    case ID_WINDOW_CASCADE:
      MDICascade();
      return TRUE;
    // Qt offers a single tiling, so both commands give the same layout.
    case ID_WINDOW_TILE_HORZ:
    case ID_WINDOW_TILE_VERT:
      MDITile();
      return TRUE;
    case ID_WINDOW_ARRANGE:
      MDIIconArrange();
      return TRUE;
    default:
      return FALSE;
  }
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::WindowListOrder() const {
  std::vector<CMDIChildWnd*> out;
  // Creation order keeps each child's number steady while activation moves between them.
  if (QMdiArea* area = AreaOf(this))
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
      if (CMDIChildWnd* c = ChildOf(sub)) out.push_back(c);
  return out;
}

void CMDIFrameWnd::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) {
  if (popup == nullptr) return;
  // The Window menu is known by its cascade or tile command, not by its title; (UINT)-1 means the
  // item is absent.
  bool windowMenu = popup->GetMenuState(ID_WINDOW_CASCADE, MF_BYCOMMAND) != (UINT)-1 ||
                    popup->GetMenuState(ID_WINDOW_TILE_HORZ, MF_BYCOMMAND) != (UINT)-1;
  // Entries from the previous opening are removed from the bottom up, so a removal does not shift
  // positions still to be visited. Submenus report (UINT)-1, which is also above the first id, and
  // are kept.
  if (windowMenu) {
    // The Window list: one item per child, the active one checked.
    for (int i = popup->GetMenuItemCount() - 1; i >= 0; --i)
      if (popup->GetMenuItemID(i) >= AFX_IDM_FIRST_MDICHILD && popup->GetMenuItemID(i) != (UINT)-1)
        popup->RemoveMenu((UINT)i, MF_BYPOSITION);
    std::vector<CMDIChildWnd*> children = WindowListOrder();
    CMDIChildWnd* active = MDIGetActive();
    for (size_t i = 0; i < children.size(); ++i) {
      CString text;
      children[i]->GetWindowText(text);
      CString item;
      // The ampersand makes the first digit the access key: the second child "Notes" gives "&2
      // Notes".
      item.Format("&%d %s", (int)i + 1, text.GetString());
      popup->AppendMenu(children[i] == active ? MF_CHECKED : MF_STRING, AFX_IDM_FIRST_MDICHILD + i,
                        item);
    }
  }
  CFrameWnd::OnInitMenuPopup(popup, index, sysMenu);
}

// The menu bar shows the active child's menu when it has one.
void CMDIFrameWnd::RefreshMenuBar() {
  auto* main = qobject_cast<QMainWindow*>(WndImpl::Widget(this));
  if (main == nullptr) return;
  CMDIChildWnd* child = MDIGetActive();
  CMenu* menu =
      child != nullptr && child->GetMenu()->GetMenuItemCount() > 0 ? child->GetMenu() : &m_menu;
  // The bar is rebuilt only when a different menu takes over; the items inside its popups are read
  // afresh at each opening anyway.
  if (menu != m_shownMenu) {
    m_shownMenu = menu;
    FillMenuBar(main->menuBar(), menu, m_hWnd);
  }
}

CMenu* CMDIFrameWnd::GetActiveMenu() {
  // Refreshed first, so the answer fits the child active now; before the window exists no menu is
  // shown and the frame's own is returned.
  RefreshMenuBar();
  return m_shownMenu != nullptr ? m_shownMenu : &m_menu;
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* msg) {
  CMDIChildWnd* child = MDIGetActive();
  // The child's accelerators are tried first, so they win over the frame's for the same key.
  if (child != nullptr && child->PreTranslateMessage(msg)) return TRUE;
  return CFrameWnd::PreTranslateMessage(msg);
}

void CMDIFrameWnd::OnClose() { CFrameWnd::OnClose(); }

void CWnd::DragAcceptFiles(BOOL accept) {
  // Qt sends no drag events to a widget until this is on, so a frame's WM_DROPFILES depends on it.
  if (QWidget* w = WndImpl::Widget(this)) w->setAcceptDrops(accept != FALSE);
}
