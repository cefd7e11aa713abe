// Windows of the framework: command routing, handles, messages and the
// window calls every control shares.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/framework/app.h"
#include "platform/framework/qt_internal.h"
#include "platform/framework/ui_host.h"

// ---- helpers -----------------------------------------------------------------

namespace {

// The record behind a window handle: the object that receives its messages.
struct HandleRecord {
  // SubclassWindow rewrites this, so a handle can pass to another object without being made again.
  CWnd* owner;
};

// Framework windows by handle; handles of other owners are not in it.
std::map<HWND, HandleRecord*>& Records() {
  // Allocated on first use and not freed, so objects destroyed during program exit can still look
  // up and remove their handles.
  static auto* records = new std::map<HWND, HandleRecord*>;
  return *records;
}

HandleRecord* RecordOf(HWND wnd) {
  auto it = Records().find(wnd);
  // The map alone is not enough: DetachHandle destroys the system window before it forgets the
  // record, so an entry can outlast its window for a moment.
  return it != Records().end() && IsWindow(wnd) ? it->second : nullptr;
}

// Frees the record together with its map entry. A handle that is not in the map is ignored.
void ForgetHandle(HWND wnd) {
  auto it = Records().find(wnd);
  if (it == Records().end()) return;
  delete it->second;
  Records().erase(it);
}

}  // namespace

// Drops the mnemonic markers: "&Save && exit" gives "Save & exit", and null gives an empty string.
// Working byte by byte suits UTF-8, where the '&' byte does not occur inside a longer character.
QString AfxLabelText(const char* text) {
  std::string out;
  for (const char* p = text ? text : ""; *p != 0; ++p) {
    if (*p == '&') {
      // p[1] is at worst the terminator, so a lone '&' at the end is dropped without reading past
      // the string.
      if (p[1] == '&') out += '&', ++p;
      continue;
    }
    out += *p;
  }
  return QString::fromUtf8(out.data(), (qsizetype)out.size());
}

LRESULT AfxSendTo(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return IsWindow(wnd) ? SendMessageA(wnd, msg, wParam, lParam) : 0;
}

void AfxPostTo(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (IsWindow(wnd)) PostMessageA(wnd, msg, wParam, lParam);
}

// The picture follows the widget's size, and what was drawn stays at the top left. Going from
// 100x50 to 120x40 keeps 100x40 of the old picture and leaves the 20 new columns in the window
// colour.
QImage& WndImpl::Backing() {
  QSize size = widget ? widget->size() : QSize(1, 1);
  // A QImage of empty size is null and cannot be painted on, so there is at least one pixel.
  if (size.isEmpty()) size = QSize(1, 1);
  if (backing.size() != size) {
    QImage grown(size, QImage::Format_RGB32);
    grown.fill(widget ? widget->palette().color(QPalette::Window) : QColor(Qt::lightGray));
    if (!backing.isNull()) {
      QPainter p(&grown);
      p.drawImage(0, 0, backing);
    }
    backing = grown;
  }
  return backing;
}

// ---- command targets and windows ---------------------------------------------

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // Lookups stop at the null thunk, so a table must end with this entry even when it holds nothing
  // else.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
  // The null base ends the chain that every derived map climbs.
  static const AFX_MSGMAP map = {nullptr, entries};
  return &map;
}
const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

void CCmdTarget::BeginWaitCursor() {
  AfxInitToolkit();
  // Qt stacks override cursors, so nested waits keep the wait cursor until the outermost
  // EndWaitCursor.
  QApplication::setOverrideCursor(Qt::WaitCursor);
}
void CCmdTarget::EndWaitCursor() {
  if (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
}

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

const AFX_MSGMAP* CWnd::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, entries};
  return &map;
}
const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

CWnd::CWnd() = default;

CWnd::~CWnd() {
  // The derived parts are gone by now, so virtual calls reach CWnd's own versions. The
  // PostNcDestroy at the end of DestroyWindow is the empty one here, not an override that deletes
  // the object.
  if (m_impl != nullptr && m_impl->isDialog) {
    DestroyWindow();
    return;
  }
  // A control object going before its dialog leaves the dialog's list.
  if (m_impl != nullptr && m_pParent != nullptr && m_pParent->m_impl != nullptr) {
    // Entries are removed by object, not by id. One left behind would have the parent's
    // DestroyWindow follow a dangling pointer.
    auto& children = m_pParent->m_impl->children;
    for (auto it = children.begin(); it != children.end();)
      it = it->second == this ? children.erase(it) : std::next(it);
  }
  DetachHandle();
}

void CWnd::AttachHandle() {
  auto* record = new HandleRecord{this};
  // The record enters the map only after this call returns. A message sent while the handle is
  // being made finds no owner, and StaticWndProc answers it with 0.
  m_hWnd = CreateWindowHandle(&CWnd::StaticWndProc, record);
  if (m_hWnd == 0)
    delete record;
  else
    Records()[m_hWnd] = record;
}

// Ends the handle and then the record behind the window. Both fields are reset, so a second call
// does nothing; DestroyWindow relies on that.
void CWnd::DetachHandle() {
  if (m_hWnd != 0) {
    ::DestroyWindow(m_hWnd);
    ForgetHandle(m_hWnd);
    m_hWnd = 0;
  }
  delete m_impl;
  m_impl = nullptr;
}

CWnd* AfxWindowOfWidget(const QWidget* w) { return CWnd::FromHandle(AfxHwndOf(w)); }

CWnd* CWnd::FromHandle(HWND wnd) {
  HandleRecord* r = RecordOf(wnd);
  return r != nullptr ? r->owner : nullptr;
}

// Every message to a framework window enters here and goes on to the virtual WindowProc. The
// m_current fields hold the message for Default, which takes no parameters.
LRESULT CWnd::StaticWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CWnd* w = FromHandle(wnd);
  if (w == nullptr) return 0;
  AfxGetUiHost()->ObserveMessage(wnd, msg, wParam, lParam);
  // Handlers send messages to their own window, which would overwrite these fields. WM_SYSCOMMAND,
  // for instance, sends WM_CLOSE from Default; once that returns, the fields describe
  // WM_SYSCOMMAND again.
  UINT savedMsg = w->m_currentMsg;
  WPARAM savedW = w->m_currentWParam;
  LPARAM savedL = w->m_currentLParam;
  w->m_currentMsg = msg;
  w->m_currentWParam = wParam;
  w->m_currentLParam = lParam;
  LRESULT r = w->WindowProc(msg, wParam, lParam);
  // The object may be gone when its handler destroyed it.
  if (FromHandle(wnd) == w) {
    w->m_currentMsg = savedMsg;
    w->m_currentWParam = savedW;
    w->m_currentLParam = savedL;
  }
  return r;
}

LRESULT CWnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  return m_hWnd != 0 ? ::SendMessageA(m_hWnd, msg, wParam, lParam) : 0;
}

BOOL CWnd::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  return m_hWnd != 0 ? ::PostMessageA(m_hWnd, msg, wParam, lParam) : FALSE;
}

// WM_COMMAND entries match the notification code and control id of wParam;
// WM_NOTIFY entries the code of the header at lParam and the id in wParam.
static const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* map, UINT msg, WPARAM wParam,
                                         LPARAM lParam) {
  const auto* header = msg == WM_NOTIFY ? reinterpret_cast<const NMHDR*>(lParam) : nullptr;
  // Goes from the most derived class to its bases, and the first match in table order wins, so a
  // derived entry hides a base entry for the same message.
  for (; map != nullptr; map = map->baseMap != nullptr ? map->baseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->entries; e->thunk != nullptr; ++e) {
      if (e->registered != nullptr) {
        // Registered ids are known only at run time, so they are read through the pointer. A
        // variable still at 0 is not registered yet and must not match message 0.
        if (*e->registered != 0 && *e->registered == msg) return e;
      } else if (e->message == msg) {
        if (msg == WM_NOTIFY) {
          if (header != nullptr && e->code == header->code && wParam >= e->firstId &&
              wParam <= e->lastId)
            return e;
          // Without this, a notification with another code or id would fall through to the next
          // test and be returned as a match.
          continue;
        }
        if (msg != WM_COMMAND) return e;
        UINT id = LOWORD(wParam);
        if (e->code == HIWORD(wParam) && id >= e->firstId && id <= e->lastId) return e;
      }
    }
  }
  return nullptr;
}

// WM_COMMAND and WM_NOTIFY entries need an id or a header to be told apart, so they give null
// here. For the rest the message number decides, and zero parameters do.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP* map, UINT msg) {
  return msg == WM_COMMAND || msg == WM_NOTIFY ? nullptr : FindEntry(map, msg, 0, 0);
}

// The low word is the id and the high word the code: 0x00010005 is code 1 from control 5. A high
// word ends at 0xFFFF, so a sent WM_COMMAND cannot reach a CN_UPDATE_COMMAND_UI entry (0x10000).
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
  return OnCmdMsg(LOWORD(wParam), HIWORD(wParam), nullptr, nullptr);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// The code is compared at full width, not as a high word, so this search can find the update
// entries too. Registered entries are passed over.
const AFX_MSGMAP_ENTRY* AfxFindCommandEntry(const AFX_MSGMAP* map, UINT code, UINT id) {
  for (; map != nullptr; map = map->baseMap != nullptr ? map->baseMap() : nullptr)
    for (const AFX_MSGMAP_ENTRY* e = map->entries; e->thunk != nullptr; ++e)
      if (e->registered == nullptr && e->message == WM_COMMAND && e->code == code &&
          id >= e->firstId && id <= e->lastId)
        return e;
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  const AFX_MSGMAP_ENTRY* e = AfxFindCommandEntry(GetMessageMap(), (UINT)code, id);
  if (e == nullptr) return FALSE;
  // The cast to WORD cuts CN_UPDATE_COMMAND_UI to 0, so the thunk sees just the id in wParam: id
  // 0x8003 arrives as 0x00008003. The CCmdUI travels in lParam, which is 0 for other codes.
  if (handlerInfo == nullptr)
    e->thunk(this, MAKEWPARAM(id, (WORD)code),
             (UINT)code == CN_UPDATE_COMMAND_UI ? (LPARAM)extra : 0);
  return TRUE;
}

LRESULT CWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Commands go through the virtual OnCommand and OnCmdMsg, so that classes can route them
  // further. The result is 0 once a handler ran, whatever the handler did.
  if (msg == WM_COMMAND) {
    if (OnCommand(wParam, lParam)) return 0;
    return Default();
  }
  if (const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), msg, wParam, lParam))
    return e->thunk(this, wParam, lParam);
  return Default();
}

// What the system does with a message nobody handled.
LRESULT CWnd::Default() {
  // The message comes from the fields StaticWndProc filled, so calling this makes sense only while
  // a message is being handled.
  UINT msg = m_currentMsg;
  WPARAM wParam = m_currentWParam;
  LPARAM lParam = m_currentLParam;
  switch (msg) {
    // The system keeps the low four bits of a command for itself, so they are masked before
    // comparing: 0xF063 still counts as SC_CLOSE, 0xF060.
    case WM_SYSCOMMAND:
      // Closing may delete this object: nothing follows it.
      if ((wParam & 0xFFF0) == SC_CLOSE)
        SendMessage(WM_CLOSE);
      else
        AfxApplySysCommand(this, (UINT)wParam);
      return 0;
    // Closing a dialog becomes a click on IDCANCEL, so both ways out run the same handler. Other
    // windows stay open unless they handle WM_CLOSE themselves.
    case WM_CLOSE:
      if (m_impl != nullptr && m_impl->isDialog)
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return 0;
    case WM_NEXTDLGCTL:
      if (m_impl != nullptr && m_impl->isDialog) AfxNextDialogControl(this, wParam, lParam);
      return 0;
    case WM_INITDIALOG:
      if (auto* d = dynamic_cast<CDialog*>(this)) return d->OnInitDialog();
      return 0;
    // The parent receives the request and hands it to the object of the control, where DrawItem is
    // overridden. An item that is this window itself is not forwarded.
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      CWnd* item = dis != nullptr ? FromHandle(dis->hwndItem) : nullptr;
      if (item != nullptr && item != this) {
        item->DrawItem(dis);
        return 1;
      }
      return 0;
    }
    case WM_SETTEXT:
      SetWindowText(reinterpret_cast<const char*>(lParam));
      return TRUE;
    case WM_GETTEXT: {
      CString t;
      GetWindowText(t);
      char* out = reinterpret_cast<char*>(lParam);
      // A zero size must leave before the subtraction below, which would wrap to a huge unsigned
      // count.
      if (out == nullptr || wParam == 0) return 0;
      // wParam counts the terminator: "Hello" with wParam 4 copies "Hel", ends it with 0 and
      // returns 3.
      size_t n = std::min<size_t>((size_t)t.GetLength(), wParam - 1);
      std::memcpy(out, t.GetString(), n);
      out[n] = 0;
      return (LRESULT)n;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (!AfxHelpKey(this, wParam, lParam)) AfxDeliverKey(lParam);
      return 0;
    case WM_HELP:
      return AfxDefaultHelp(this, lParam);
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      AfxReplayMouse(this, msg, wParam, lParam);
      return 0;
    case WM_SETICON:
      return (LRESULT)SetIcon((HICON)lParam, wParam == ICON_BIG);
    case WM_PAINT: {
      // Nobody painted: the background is erased where asked and the update
      // region validated all the same.
      if (m_impl != nullptr) CPaintDC dc(this);
      return 0;
    }
    case WM_ERASEBKGND: {
      // The background colour over what is being painted.
      CDC* dc = CDC::FromHandle((HDC)wParam);
      QWidget* w = WndImpl::Widget(this);
      // The result 0 says that nothing was erased. A widget also implies a record, so m_impl can
      // be used below.
      if (dc == nullptr || dc->Impl()->target == nullptr || w == nullptr) return 0;
      QPainter p(dc->Impl()->target);
      // During a paint only the region being painted is cleared, so earlier drawing outside it
      // survives. An empty region stands for the whole widget.
      QRegion area = m_impl->painting.isEmpty() ? QRegion(w->rect()) : m_impl->painting;
      p.setClipRegion(area);
      p.fillRect(w->rect(), w->palette().color(QPalette::Window));
      return 1;
    }
    default: {
      // The messages of the control's own kind.
      LRESULT result = 0;
      // Each helper returns nonzero when it took the message and leaves the answer in result.
      if (AfxEditProc(this, msg, wParam, lParam, &result)) return result;
      if (AfxTrackBarProc(this, msg, wParam, lParam, &result)) return result;
      return 0;
    }
  }
}

// These let a derived handler call its base version. Default works from the stored message, so
// arguments the handler changed have no effect on it.
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnDestroy() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::DrawItem(LPDRAWITEMSTRUCT) {}
void CWnd::PostNcDestroy() {}

// The kind of widget decides where the text goes. The dialog test comes first because a dialog is
// told by its record, not by its widget class. A widget of no listed kind, such as a combo box, is
// left as it is.
void CWnd::SetWindowText(const char* text) {
  QWidget* w = WndImpl::Widget(this);
  if (w == nullptr) return;
  QString s = QString::fromUtf8(text ? text : "");
  if (m_impl->isDialog) {
    w->setWindowTitle(s);
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    b->setText(s);
  } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
    g->setTitle(s);
  } else if (auto* l = qobject_cast<QLabel*>(w)) {
    // The markers are dropped on the way in, so GetWindowText gives "Name:" after "&Name:" was set
    // on a label. A button keeps its '&' and gives it back.
    l->setText(AfxLabelText(text));
  } else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) {
    AfxSetEditText(w, s);
  } else if (w->isWindow() || w->inherits("QMdiSubWindow")) {
    // An MDI child is not a top-level widget, so it is recognised by its Qt class name.
    w->setWindowTitle(s);
  }
}

void CWnd::GetWindowText(CString& text) const {
  // Emptied before the widget is looked up, so a window without one reads as an empty text.
  text.Empty();
  QWidget* w = WndImpl::Widget(this);
  if (w == nullptr) return;
  QString s;
  if (m_impl->isDialog) {
    s = w->windowTitle();
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    s = b->text();
  } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
    s = g->title();
  } else if (auto* l = qobject_cast<QLabel*>(w)) {
    s = l->text();
  } else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) {
    s = AfxEditText(w);
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    s = c->currentText();
  } else if (w->isWindow() || w->inherits("QMdiSubWindow")) {
    s = w->windowTitle();
  }
  text = CString(s.toUtf8().toStdString());
}

// Counts UTF-8 bytes, the unit WM_GETTEXT copies in: a text of one "é" has length 2.
int CWnd::GetWindowTextLength() const {
  CString t;
  GetWindowText(t);
  return t.GetLength();
}

BOOL CWnd::EnableWindow(BOOL enable) {
  QWidget* w = WndImpl::Widget(this);
  if (w == nullptr) return FALSE;
  // The result tells the state before the call, TRUE for disabled. Qt also counts a widget as
  // disabled when an ancestor is.
  BOOL wasDisabled = !w->isEnabled();
  w->setEnabled(enable != FALSE);
  return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
  QWidget* w = WndImpl::Widget(this);
  return w != nullptr && w->isEnabled();
}

// Visible as the window's own flag says (a hidden dialog's controls keep theirs).
BOOL CWnd::IsWindowVisible() const {
  QWidget* w = WndImpl::Widget(this);
  return w != nullptr && !w->isHidden();
}

BOOL CWnd::IsIconic() const {
  QWidget* w = WndImpl::Widget(this);
  return w != nullptr && w->isMinimized();
}

CWnd* CWnd::GetSafeOwner(CWnd* parent, HWND* top) {
  CWnd* owner = parent;
  // Without a parent the search starts at the main window. With no application object either, the
  // result is null and top gets 0.
  if (owner == nullptr && AfxGetApp() != nullptr) owner = AfxGetApp()->m_pMainWnd;
  // Climbs until a top-level widget, a missing widget or a missing parent: a button in a dialog
  // gives the dialog.
  for (QWidget* w = WndImpl::Widget(owner); w != nullptr && !w->isWindow() && owner->m_pParent;
       w = WndImpl::Widget(owner))
    owner = owner->m_pParent;
  if (top != nullptr) *top = owner != nullptr ? owner->m_hWnd : 0;
  return owner;
}

CWnd* CWnd::GetDlgItem(int id) const {
  if (m_impl == nullptr) return nullptr;
  // Only direct children are searched. The keys are unsigned, so id -1 looks up 0xFFFFFFFF.
  auto it = m_impl->children.find((UINT)id);
  return it != m_impl->children.end() ? it->second : nullptr;
}

int CWnd::GetDlgItemText(int id, CString& text) const {
  text.Empty();
  if (CWnd* c = GetDlgItem(id)) c->GetWindowText(text);
  return text.GetLength();
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
  // Only the pointer is kept, so the font object must outlive its use through GetFont. The widget
  // gets a toolkit font made from the LOGFONT.
  m_pFont = font;
  QWidget* w = WndImpl::Widget(this);
  LOGFONT lf{};
  if (w != nullptr && font != nullptr && font->GetLogFont(&lf)) w->setFont(AfxFontOf(lf));
  if (w != nullptr && redraw) w->update();
}

void CWnd::SetDlgItemText(int id, const char* text) {
  if (CWnd* c = GetDlgItem(id)) c->SetWindowText(text);
}

UINT CWnd::IsDlgButtonChecked(int id) const {
  // A missing control and one that is not a button both end as null here, so both read as
  // unchecked.
  auto* b = dynamic_cast<CButton*>(GetDlgItem(id));
  return b != nullptr ? (UINT)b->GetCheck() : 0;
}

void CWnd::CheckDlgButton(int id, UINT check) {
  if (auto* b = dynamic_cast<CButton*>(GetDlgItem(id))) b->SetCheck((int)check);
}

void CWnd::CheckRadioButton(int first, int last, int check) {
  // Both ends are included: 10, 12 and 11 clear 10 and 12 and check 11. Ids without a button are
  // skipped, and a check outside the range clears the whole group.
  for (int id = first; id <= last; ++id)
    CheckDlgButton(id, id == check ? BST_CHECKED : BST_UNCHECKED);
}

void CWnd::GetWindowRect(RECT* rect) const {
  QWidget* w = WndImpl::Widget(this);
  if (rect == nullptr) return;
  if (w == nullptr) {
    *rect = RECT{0, 0, 0, 0};
    return;
  }
  // A top-level window is measured with its frame. A child's own geometry is relative to its
  // parent, so its corner is mapped to the screen. The far edges below are computed because
  // QRect::right() is one less than a RECT's: left 10 and width 100 need 110, not 109.
  QRect g = w->isWindow() ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
  *rect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void CWnd::GetClientRect(RECT* rect) const {
  QWidget* w = WndImpl::Widget(this);
  if (rect == nullptr) return;
  // A window not shown yet has the size its layout gives it, as if shown.
  if (w != nullptr && !w->isWindow() && !w->isVisible())
    if (QLayout* layout = w->window()->layout()) layout->activate();
  *rect = w != nullptr ? RECT{0, 0, w->width(), w->height()} : RECT{0, 0, 0, 0};
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL) {
  QWidget* w = WndImpl::Widget(this);
  if (w == nullptr) return;
  if (w->isWindow()) {
    w->move(x, y);
    // A fixed size keeps the user from resizing the window, and the minimum of 1 guards against
    // zero or negative sizes.
    w->setFixedSize(std::max(width, 1), std::max(height, 1));
  } else {
    // Here x and y are relative to the parent widget.
    w->setGeometry(x, y, width, height);
  }
}

void CWnd::MoveWindow(const RECT* rect, BOOL repaint) {
  if (rect != nullptr)
    MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

void CWnd::ScreenToClient(RECT* rect) const {
  QWidget* w = WndImpl::Widget(this);
  if (w == nullptr || rect == nullptr) return;
  QPoint o = w->mapFromGlobal(QPoint(rect->left, rect->top));
  // The whole rectangle moves by the offset of its top left corner, which keeps its size. With the
  // client area at (100, 50), the rectangle 110, 60, 210, 90 moves by -100 and -50 to 10, 10, 110,
  // 40. Both offsets are taken before any edge changes.
  LONG dx = o.x() - rect->left, dy = o.y() - rect->top;
  rect->left += dx, rect->right += dx, rect->top += dy, rect->bottom += dy;
}

void CWnd::ClientToScreen(POINT* point) const {
  QWidget* w = WndImpl::Widget(this);
  if (w == nullptr || point == nullptr) return;
  QPoint g = w->mapToGlobal(QPoint(point->x, point->y));
  point->x = g.x(), point->y = g.y();
}

void CWnd::ClientToScreen(RECT* rect) const {
  QWidget* w = WndImpl::Widget(this);
  if (w == nullptr || rect == nullptr) return;
  QPoint o = w->mapToGlobal(QPoint(rect->left, rect->top));
  LONG dx = o.x() - rect->left, dy = o.y() - rect->top;
  rect->left += dx, rect->right += dx, rect->top += dy, rect->bottom += dy;
}

void CWnd::Invalidate(BOOL erase) { InvalidateRect(nullptr, erase); }

void CWnd::InvalidateRect(const RECT* rect, BOOL erase) {
  QWidget* w = WndImpl::Widget(this);
  if (w == nullptr) return;
  QRect r = rect != nullptr
                ? QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top)
                : w->rect();
  // Requests add up until they are validated, clipped to the widget so that no area outside it
  // stays pending.
  m_impl->update += r.intersected(w->rect());
  // Once one caller asks for an erase it holds for the whole region; a later call with FALSE does
  // not take it back.
  m_impl->erase = m_impl->erase || erase;
  // This only schedules a paint, so several calls in a row can end in one.
  w->update();
}

void CWnd::ValidateRect(const RECT* rect) {
  if (m_impl == nullptr) return;
  if (rect == nullptr)
    m_impl->update = QRegion();
  else
    m_impl->update -=
        QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
  // With nothing left to paint, the erase request must go too, or it would carry over to the next
  // InvalidateRect.
  if (m_impl->update.isEmpty()) m_impl->erase = false;
}

BOOL CWnd::GetUpdateRect(RECT* rect, BOOL erase) {
  if (m_impl == nullptr) return FALSE;
  // One rectangle around the whole region: areas 0, 0, 10, 10 and 20, 20, 30, 30 give 0, 0, 30,
  // 30. An empty region gives four zeros.
  QRect b = m_impl->update.boundingRect();
  if (rect != nullptr) *rect = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
  (void)erase;
  return !m_impl->update.isEmpty();
}

// Paints now, also where no screen shows the window (the picture is rendered
// all the same, with the children).
void CWnd::UpdateWindow() {
  if (QWidget* w = WndImpl::Widget(this)) (void)w->grab();
}

HICON CWnd::SetIcon(HICON icon, BOOL big) {
  HICON old = m_icons[big ? 1 : 0];
  m_icons[big ? 1 : 0] = icon;
  QWidget* w = WndImpl::Widget(this);
  // The widget has a single icon, and the big one takes precedence: a small icon is shown only
  // while no big one is set. Both are stored either way.
  if (QImage* img = AfxIconImage(icon); w != nullptr && img != nullptr && (big || m_icons[1] == 0))
    w->setWindowIcon(QIcon(QPixmap::fromImage(*img)));
  return old;
}

HICON CWnd::GetIcon(BOOL big) const { return m_icons[big ? 1 : 0]; }

CMenu* CWnd::GetSystemMenu(BOOL revert) {
  if (revert) m_systemMenu.DestroyMenu();
  // The menu is a member of this window, so the caller must not delete it, and the pointer ends
  // with the window.
  return &m_systemMenu;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  if (parent == nullptr || parent->m_impl == nullptr) return FALSE;
  auto it = parent->m_impl->children.find(id);
  // SubclassWindow changes the value in this map entry but not the map's structure, so the
  // iterator stays valid during the call.
  if (it == parent->m_impl->children.end() || !SubclassWindow(it->second->m_hWnd)) return FALSE;
  m_pParent = parent;
  return TRUE;
}

BOOL CWnd::SubclassWindow(HWND wnd) {
  HandleRecord* record = RecordOf(wnd);
  // Takes only a live framework window owned by another object, and only while this object has no
  // window of its own, which would otherwise be lost.
  if (record == nullptr || m_impl != nullptr || m_hWnd != 0 || record->owner == this) return FALSE;
  CWnd* previous = record->owner;
  m_impl = previous->m_impl;
  m_hWnd = previous->m_hWnd;
  m_nID = previous->m_nID;
  m_pParent = previous->m_pParent;
  // The previous object lives on without a window. Clearing both fields keeps its destructor from
  // destroying what now belongs to this object.
  previous->m_impl = nullptr;
  previous->m_hWnd = 0;
  // From here StaticWndProc and FromHandle lead to this object. The handle itself is unchanged, so
  // copies held elsewhere stay valid.
  record->owner = this;
  // The parent's list must follow, or GetDlgItem would return the emptied object and the parent's
  // DestroyWindow would miss this one.
  if (m_pParent != nullptr && m_pParent->m_impl != nullptr)
    for (auto& child : m_pParent->m_impl->children)
      if (child.second == previous) child.second = this;
  return TRUE;
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
  // A null caption becomes the application's name, or an empty string without an application. An
  // empty caption is kept as given.
  CString cap =
      caption != nullptr ? CString(caption) : (AfxGetApp() ? AfxGetApp()->m_pszAppName : CString());
  return AfxGetUiHost()->MessageBox(m_hWnd, text, cap, type, 0);
}

BOOL CWnd::DestroyWindow() {
  // A window already gone gives FALSE, and PostNcDestroy is not called again.
  if (m_hWnd == 0 && m_impl == nullptr) return FALSE;
  // The handle goes first: its WM_DESTROY reaches this object while it is whole.
  if (m_hWnd != 0) {
    ::DestroyWindow(m_hWnd);
    ForgetHandle(m_hWnd);
    m_hWnd = 0;
  }
  if (m_impl != nullptr) {
    // Children next; their widgets go with the parent's.
    for (auto& [id, child] : m_impl->children) {
      if (child != nullptr && child->m_impl != nullptr) {
        // The child lets go of its widget first, because deleting the parent's widget below
        // deletes it. The child object itself survives without a handle or record.
        child->m_impl->widget.clear();
        child->DetachHandle();
      }
    }
    m_impl->children.clear();
    QWidget* w = m_impl->widget.data();
    // Cleared before the widget is hidden and deleted, so code those steps trigger finds no widget
    // through this object.
    m_impl->widget.clear();
    if (w != nullptr) {
      w->hide();
      delete w;
    }
  }
  // The handle is already 0, so this only frees the record.
  DetachHandle();
  // An override may delete this object, so this call comes last and no member is touched after it.
  PostNcDestroy();
  return TRUE;
}
