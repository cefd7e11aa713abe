#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cstring>

#include "platform/framework/app.h"
#include "platform/framework/qt_internal.h"
#include "platform/framework/ui_host.h"

// ---- helpers -----------------------------------------------------------------

namespace {

// The record behind a window handle: the object that receives its messages.
struct HandleRecord {
  CWnd* owner;
};

// Framework windows by handle; handles of other owners are not in it.
std::map<HWND, HandleRecord*>& Records() {
  static auto* records = new std::map<HWND, HandleRecord*>;
  return *records;
}

HandleRecord* RecordOf(HWND wnd) {
  auto it = Records().find(wnd);
  return it != Records().end() && IsWindow(wnd) ? it->second : nullptr;
}

void ForgetHandle(HWND wnd) {
  auto it = Records().find(wnd);
  if (it == Records().end()) return;
  delete it->second;
  Records().erase(it);
}

// Labels show "&&" as "&" and drop a single "&" (the mnemonic marker).
QString LabelText(const char* text) {
  QString out;
  for (const char* p = text ? text : ""; *p != 0; ++p) {
    if (*p == '&') {
      if (p[1] == '&') out += '&', ++p;
      continue;
    }
    out += QChar((uchar)*p);
  }
  return out;
}

QRect DluRect(const DlgControl& c) {
  return QRect((int)(c.x * kDluX + 0.5), (int)(c.y * kDluY + 0.5), (int)(c.cx * kDluX + 0.5),
               (int)(c.cy * kDluY + 0.5));
}

}  // namespace

LRESULT AfxSendTo(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return IsWindow(wnd) ? SendMessageA(wnd, msg, wParam, lParam) : 0;
}

void AfxPostTo(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (IsWindow(wnd)) PostMessageA(wnd, msg, wParam, lParam);
}

QImage& WndImpl::Backing() {
  QSize size = widget ? widget->size() : QSize(1, 1);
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

// ---- toolkit widgets -----------------------------------------------------------

namespace {

class DialogWidget : public QDialog {
 public:
  DialogWidget(QWidget* parent, CDialog* owner) : QDialog(parent), owner_(owner) {}
  HWND hwnd = 0;

  void reject() override { AfxPostTo(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }
  void accept() override { AfxPostTo(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }

 protected:
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    AfxPostTo(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  void paintEvent(QPaintEvent*) override {
    CWnd* w = CWnd::FromHandle(hwnd);
    if (w == nullptr || w->Impl() == nullptr) return;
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
    if (QAction* chosen = menu.exec(e->globalPos()))
      AfxPostTo(hwnd, WM_SYSCOMMAND, chosen->data().toUInt(), 0);
  }

 private:
  CDialog* owner_;
};

// A push button drawn by its owner through WM_DRAWITEM.
class OwnerDrawWidget : public QPushButton {
 public:
  OwnerDrawWidget(QWidget* parent, HWND dialog, UINT id)
      : QPushButton(parent), dialog_(dialog), id_(id) {}
  HWND hwnd = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    CWnd* w = CWnd::FromHandle(hwnd);
    if (w == nullptr || w->Impl() == nullptr) return;
    QImage& img = w->Impl()->Backing();
    img.fill(palette().color(QPalette::Button));
    CDC dc;
    dc.Impl()->target = &img;
    AfxSendTo(hwnd, WM_ERASEBKGND, dc.m_hDC, 0);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = id_;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (isDown() ? ODS_SELECTED : 0) | (isEnabled() ? 0 : ODS_DISABLED) |
                    (hasFocus() ? ODS_FOCUS : 0);
    dis.hwndItem = hwnd;
    dis.hDC = dc.m_hDC;
    dis.rcItem = RECT{0, 0, width(), height()};
    AfxSendTo(dialog_, WM_DRAWITEM, id_, (LPARAM)&dis);
    QPainter p(this);
    p.drawImage(0, 0, img);
  }

 private:
  HWND dialog_;
  UINT id_;
};

}  // namespace

// ---- command targets and windows ---------------------------------------------

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP map = {nullptr, entries};
  return &map;
}
const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

void CCmdTarget::BeginWaitCursor() {
  AfxInitToolkit();
  QApplication::setOverrideCursor(Qt::WaitCursor);
}
void CCmdTarget::EndWaitCursor() {
  if (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, const char* text) {
  m_items.push_back(Item{flags, (UINT)id, CString(text)});
  return TRUE;
}

UINT CMenu::GetMenuItemID(int pos) const {
  if (pos < 0 || pos >= (int)m_items.size()) return (UINT)-1;
  return (m_items[(size_t)pos].flags & MF_SEPARATOR) ? 0 : m_items[(size_t)pos].id;
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
  text.Empty();
  for (size_t i = 0; i < m_items.size(); ++i) {
    bool hit = (flags & MF_BYPOSITION)
                   ? i == item
                   : (!(m_items[i].flags & MF_SEPARATOR) && m_items[i].id == item);
    if (hit) {
      text = m_items[i].text;
      return text.GetLength();
    }
  }
  return 0;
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
  if (m_impl != nullptr && m_impl->isDialog) {
    DestroyWindow();
    return;
  }
  // A control object going before its dialog leaves the dialog's list.
  if (m_impl != nullptr && m_pParent != nullptr && m_pParent->m_impl != nullptr) {
    auto& children = m_pParent->m_impl->children;
    for (auto it = children.begin(); it != children.end();)
      it = it->second == this ? children.erase(it) : std::next(it);
  }
  DetachHandle();
}

void CWnd::AttachHandle() {
  auto* record = new HandleRecord{this};
  m_hWnd = CreateWindowHandle(&CWnd::StaticWndProc, record);
  if (m_hWnd == 0)
    delete record;
  else
    Records()[m_hWnd] = record;
}

void CWnd::DetachHandle() {
  if (m_hWnd != 0) {
    ::DestroyWindow(m_hWnd);
    ForgetHandle(m_hWnd);
    m_hWnd = 0;
  }
  delete m_impl;
  m_impl = nullptr;
}

CWnd* CWnd::FromHandle(HWND wnd) {
  HandleRecord* r = RecordOf(wnd);
  return r != nullptr ? r->owner : nullptr;
}

LRESULT CWnd::StaticWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CWnd* w = FromHandle(wnd);
  if (w == nullptr) return 0;
  AfxGetUiHost()->ObserveMessage(wnd, msg, wParam, lParam);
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

static const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* map, UINT msg, WPARAM wParam) {
  for (; map != nullptr; map = map->baseMap != nullptr ? map->baseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->entries; e->thunk != nullptr; ++e) {
      if (e->registered != nullptr) {
        if (*e->registered != 0 && *e->registered == msg) return e;
      } else if (e->message == msg) {
        if (msg != WM_COMMAND) return e;
        UINT id = LOWORD(wParam);
        if (e->code == HIWORD(wParam) && id >= e->firstId && id <= e->lastId) return e;
      }
    }
  }
  return nullptr;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), WM_COMMAND, wParam);
  if (e == nullptr) return FALSE;
  e->thunk(this, wParam, lParam);
  return TRUE;
}

LRESULT CWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND) {
    if (OnCommand(wParam, lParam)) return 0;
    return Default();
  }
  if (const AFX_MSGMAP_ENTRY* e = FindEntry(GetMessageMap(), msg, wParam))
    return e->thunk(this, wParam, lParam);
  return Default();
}

// What the system does with a message nobody handled.
LRESULT CWnd::Default() {
  UINT msg = m_currentMsg;
  WPARAM wParam = m_currentWParam;
  LPARAM lParam = m_currentLParam;
  switch (msg) {
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(WM_CLOSE);
      if ((wParam & 0xFFF0) == SC_MINIMIZE && WndImpl::Widget(this))
        WndImpl::Widget(this)->showMinimized();
      if ((wParam & 0xFFF0) == SC_RESTORE && WndImpl::Widget(this))
        WndImpl::Widget(this)->showNormal();
      return 0;
    case WM_CLOSE:
      if (m_impl != nullptr && m_impl->isDialog)
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return 0;
    case WM_INITDIALOG:
      if (auto* d = dynamic_cast<CDialog*>(this)) return d->OnInitDialog();
      return 0;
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
      if (out == nullptr || wParam == 0) return 0;
      size_t n = std::min<size_t>((size_t)t.GetLength(), wParam - 1);
      std::memcpy(out, t.GetString(), n);
      out[n] = 0;
      return (LRESULT)n;
    }
    case WM_SETICON:
      return (LRESULT)SetIcon((HICON)lParam, wParam == ICON_BIG);
    case WM_PAINT: {
      if (m_impl != nullptr) m_impl->Backing();
      return 0;
    }
    default:
      (void)lParam;
      return 0;
  }
}

void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnDestroy() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::DrawItem(LPDRAWITEMSTRUCT) {}
void CWnd::PostNcDestroy() {}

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
    l->setText(LabelText(text));
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->setText(s);
  }
}

void CWnd::GetWindowText(CString& text) const {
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
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    s = e->text();
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    s = c->currentText();
  }
  text = CString(s.toUtf8().toStdString());
}

int CWnd::GetWindowTextLength() const {
  CString t;
  GetWindowText(t);
  return t.GetLength();
}

BOOL CWnd::EnableWindow(BOOL enable) {
  QWidget* w = WndImpl::Widget(this);
  if (w == nullptr) return FALSE;
  BOOL wasDisabled = !w->isEnabled();
  w->setEnabled(enable != FALSE);
  return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
  QWidget* w = WndImpl::Widget(this);
  return w != nullptr && w->isEnabled();
}

BOOL CWnd::ShowWindow(int show) {
  QWidget* w = WndImpl::Widget(this);
  if (w == nullptr) return FALSE;
  BOOL wasVisible = !w->isHidden();
  if (show == SW_HIDE)
    w->hide();
  else
    w->show();
  return wasVisible;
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

CWnd* CWnd::GetDlgItem(int id) const {
  if (m_impl == nullptr) return nullptr;
  auto it = m_impl->children.find((UINT)id);
  return it != m_impl->children.end() ? it->second : nullptr;
}

void CWnd::SetDlgItemText(int id, const char* text) {
  if (CWnd* c = GetDlgItem(id)) c->SetWindowText(text);
}

UINT CWnd::IsDlgButtonChecked(int id) const {
  auto* b = dynamic_cast<CButton*>(GetDlgItem(id));
  return b != nullptr ? (UINT)b->GetCheck() : 0;
}

void CWnd::CheckDlgButton(int id, UINT check) {
  if (auto* b = dynamic_cast<CButton*>(GetDlgItem(id))) b->SetCheck((int)check);
}

void CWnd::CheckRadioButton(int first, int last, int check) {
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
  QRect g = w->isWindow() ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
  *rect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

void CWnd::GetClientRect(RECT* rect) const {
  QWidget* w = WndImpl::Widget(this);
  if (rect == nullptr) return;
  *rect = w != nullptr ? RECT{0, 0, w->width(), w->height()} : RECT{0, 0, 0, 0};
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL) {
  QWidget* w = WndImpl::Widget(this);
  if (w == nullptr) return;
  if (w->isWindow()) {
    w->move(x, y);
    w->setFixedSize(std::max(width, 1), std::max(height, 1));
  } else {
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
  LONG dx = o.x() - rect->left, dy = o.y() - rect->top;
  rect->left += dx, rect->right += dx, rect->top += dy, rect->bottom += dy;
}

void CWnd::Invalidate(BOOL) {
  if (QWidget* w = WndImpl::Widget(this)) w->update();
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
  if (QImage* img = AfxIconImage(icon); w != nullptr && img != nullptr && (big || m_icons[1] == 0))
    w->setWindowIcon(QIcon(QPixmap::fromImage(*img)));
  return old;
}

HICON CWnd::GetIcon(BOOL big) const { return m_icons[big ? 1 : 0]; }

CMenu* CWnd::GetSystemMenu(BOOL revert) {
  if (revert) m_systemMenu = CMenu();
  return &m_systemMenu;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  if (parent == nullptr || parent->m_impl == nullptr || m_impl != nullptr) return FALSE;
  auto it = parent->m_impl->children.find(id);
  if (it == parent->m_impl->children.end()) return FALSE;
  CWnd* generic = it->second;
  HandleRecord* record = RecordOf(generic->m_hWnd);
  if (record == nullptr) return FALSE;
  m_impl = generic->m_impl;
  m_hWnd = generic->m_hWnd;
  m_nID = generic->m_nID;
  m_pParent = parent;
  generic->m_impl = nullptr;
  generic->m_hWnd = 0;
  record->owner = this;
  it->second = this;
  return TRUE;
}

int CWnd::MessageBox(const char* text, const char* caption, UINT type) {
  CString cap =
      caption != nullptr ? CString(caption) : (AfxGetApp() ? AfxGetApp()->m_pszAppName : CString());
  return AfxGetUiHost()->MessageBox(m_hWnd, text, cap, type, 0);
}

BOOL CWnd::DestroyWindow() {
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
        child->m_impl->widget.clear();
        child->DetachHandle();
      }
    }
    m_impl->children.clear();
    QWidget* w = m_impl->widget.data();
    m_impl->widget.clear();
    if (w != nullptr) {
      w->hide();
      delete w;
    }
  }
  DetachHandle();
  PostNcDestroy();
  return TRUE;
}

// ---- dialogs ---------------------------------------------------------------------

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

BOOL CDialog::OnInitDialog() { return TRUE; }
void CDialog::OnOK() { EndDialog(IDOK); }
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int result) {
  m_result = result;
  m_ended = TRUE;
  if (m_hWnd != 0) ::PostMessageA(m_hWnd, WM_NULL, 0, 0);  // wakes the modal loop
}

static CWnd* NewControlObject(CtlKind kind) {
  switch (kind) {
    case CtlKind::PushButton:
    case CtlKind::DefPushButton:
    case CtlKind::OwnerDrawButton:
    case CtlKind::RadioButton:
    case CtlKind::CheckBox:
    case CtlKind::GroupBox:
      return new CButton;
    case CtlKind::ListBox:
      return new CListBox;
    case CtlKind::DropDownList:
      return new CComboBox;
    case CtlKind::Progress:
      return new CProgressCtrl;
    default:
      return new CStatic;
  }
}

BOOL CDialog::CreateFromTemplate() {
  const DlgTemplate* t = AfxFindDialog(m_templateId);
  if (t == nullptr) return FALSE;
  AfxInitToolkit();
  if (m_impl != nullptr) DestroyWindow();
  for (CWnd* c : m_ownedControls) delete c;
  m_ownedControls.clear();
  m_ended = FALSE;
  m_result = 0;

  CWnd* parent =
      m_pParentWnd != nullptr ? m_pParentWnd : (AfxGetApp() ? AfxGetApp()->m_pMainWnd : nullptr);
  if (parent == this) parent = nullptr;
  m_pParent = parent;
  auto* dw = new DialogWidget(WndImpl::Widget(parent), this);
  Qt::WindowFlags flags =
      Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (t->minimizeBox) flags |= Qt::WindowMinimizeButtonHint;
  dw->setWindowFlags(flags);
  dw->setWindowTitle(QString::fromUtf8(t->caption ? t->caption : ""));
  dw->setFixedSize((int)(t->cx * kDluX + 0.5), (int)(t->cy * kDluY + 0.5));
  m_impl = new WndImpl;
  m_impl->widget = dw;
  m_impl->isDialog = true;
  AttachHandle();
  dw->hwnd = m_hWnd;
  const HWND dlg = m_hWnd;

  std::vector<QButtonGroup*> groups;
  QButtonGroup* radioGroup = nullptr;
  std::vector<QWidget*> boxes;
  for (int i = 0; i < t->count; ++i) {
    const DlgControl& c = t->controls[i];
    CWnd* obj = NewControlObject(c.kind);
    obj->m_pParent = this;
    obj->m_nID = c.id;
    obj->m_impl = new WndImpl;
    obj->m_impl->kind = c.kind;
    obj->AttachHandle();
    const HWND self = obj->m_hWnd;
    const UINT id = c.id;
    auto command = [dlg, id, self](WORD code) {
      AfxPostTo(dlg, WM_COMMAND, MAKEWPARAM(id, code), self);
    };
    QWidget* w = nullptr;
    if (c.kind != CtlKind::RadioButton) radioGroup = nullptr;
    switch (c.kind) {
      case CtlKind::PushButton:
      case CtlKind::DefPushButton: {
        auto* b = new QPushButton(QString::fromUtf8(c.text ? c.text : ""), dw);
        b->setDefault(c.kind == CtlKind::DefPushButton);
        b->setAutoDefault(c.kind == CtlKind::DefPushButton);
        QObject::connect(b, &QPushButton::clicked, [command] { command(BN_CLICKED); });
        w = b;
        break;
      }
      case CtlKind::OwnerDrawButton: {
        auto* b = new OwnerDrawWidget(dw, dlg, id);
        b->hwnd = self;
        b->setAutoDefault(false);
        QObject::connect(b, &QPushButton::clicked, [command] { command(BN_CLICKED); });
        w = b;
        break;
      }
      case CtlKind::RadioButton: {
        auto* b = new QRadioButton(QString::fromUtf8(c.text ? c.text : ""), dw);
        if (radioGroup == nullptr || (c.flags & kCtlGroup)) {
          radioGroup = new QButtonGroup(dw);
          groups.push_back(radioGroup);
        }
        radioGroup->addButton(b);
        QObject::connect(b, &QRadioButton::clicked, [command] { command(BN_CLICKED); });
        w = b;
        break;
      }
      case CtlKind::CheckBox: {
        auto* b = new QCheckBox(QString::fromUtf8(c.text ? c.text : ""), dw);
        QObject::connect(b, &QCheckBox::clicked, [command] { command(BN_CLICKED); });
        w = b;
        break;
      }
      case CtlKind::GroupBox: {
        w = new QGroupBox(LabelText(c.text), dw);
        boxes.push_back(w);
        break;
      }
      case CtlKind::LText:
      case CtlKind::CText:
      case CtlKind::RText: {
        auto* l = new QLabel(LabelText(c.text), dw);
        l->setAlignment((c.kind == CtlKind::CText   ? Qt::AlignHCenter
                         : c.kind == CtlKind::RText ? Qt::AlignRight
                                                    : Qt::AlignLeft) |
                        Qt::AlignTop);
        l->setWordWrap(true);
        if (c.flags & kCtlSunken) l->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        w = l;
        break;
      }
      case CtlKind::Icon: {
        auto* l = new QLabel(dw);
        if (QImage* img = AfxIconImage(AfxLoadIcon(c.iconId)))
          l->setPixmap(QPixmap::fromImage(*img));
        w = l;
        break;
      }
      case CtlKind::Frame: {
        auto* f = new QFrame(dw);
        f->setFrameStyle(QFrame::Box | QFrame::Plain);
        w = f;
        break;
      }
      case CtlKind::ListBox: {
        auto* l = new QListWidget(dw);
        l->setSelectionMode((c.flags & kCtlMultiSel) ? QAbstractItemView::ExtendedSelection
                                                     : QAbstractItemView::SingleSelection);
        l->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        for (const char* const* it = c.items; it != nullptr && *it != nullptr; ++it)
          l->addItem(QString::fromUtf8(*it));
        QObject::connect(l, &QListWidget::itemDoubleClicked, [command] { command(LBN_DBLCLK); });
        QObject::connect(l, &QListWidget::itemSelectionChanged,
                         [command] { command(LBN_SELCHANGE); });
        w = l;
        break;
      }
      case CtlKind::DropDownList: {
        auto* cb = new QComboBox(dw);
        for (const char* const* it = c.items; it != nullptr && *it != nullptr; ++it)
          cb->addItem(QString::fromUtf8(*it));
        cb->setCurrentIndex(-1);
        QObject::connect(cb, QOverload<int>::of(&QComboBox::activated),
                         [command](int) { command(CBN_SELCHANGE); });
        w = cb;
        break;
      }
      case CtlKind::Progress: {
        auto* p = new QProgressBar(dw);
        p->setRange(0, 100);
        p->setValue(0);
        p->setTextVisible(false);
        w = p;
        break;
      }
      case CtlKind::Edit: {
        auto* e = new QLineEdit(QString::fromUtf8(c.text ? c.text : ""), dw);
        e->setReadOnly(c.flags & kCtlReadOnly);
        w = e;
        break;
      }
    }
    w->setGeometry(DluRect(c));
    if (c.kind == CtlKind::DropDownList) w->setFixedHeight(w->sizeHint().height());
    if (c.flags & kCtlHidden) w->hide();
    if (c.flags & kCtlDisabled) w->setEnabled(false);
    obj->m_impl->widget = w;
    m_ownedControls.push_back(obj);
    if (m_impl->children.find(id) == m_impl->children.end()) m_impl->children[id] = obj;
  }
  for (QWidget* b : boxes) b->lower();
  return TRUE;
}

INT_PTR CDialog::DoModal() {
  if (!CreateFromTemplate()) return -1;
  SendMessage(WM_INITDIALOG, 0, 0);
  if (!m_ended) AfxGetUiHost()->RunModal(this);
  int result = m_result;
  DestroyWindow();
  return result;
}

void AfxRunModalLoop(CDialog* dialog) {
  while (!dialog->IsModalEnded()) {
    MSG msg;
    if (!GetMessageA(&msg, 0, 0, 0)) {
      PostQuitMessage((int)msg.wParam);
      dialog->EndDialog(IDCANCEL);
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// ---- controls ---------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

template <typename W>
static W* As(const CWnd* wnd) {
  return qobject_cast<W*>(WndImpl::Widget(wnd));
}

int CButton::GetCheck() const {
  auto* b = As<QAbstractButton>(this);
  return b != nullptr && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int check) {
  auto* b = As<QAbstractButton>(this);
  if (b == nullptr) return;
  QButtonGroup* g = b->group();
  bool exclusive = g != nullptr && g->exclusive();
  if (exclusive && check == BST_UNCHECKED) g->setExclusive(false);
  b->setChecked(check == BST_CHECKED);
  if (exclusive && check == BST_UNCHECKED) g->setExclusive(true);
}

HICON CStatic::SetIcon(HICON icon) {
  auto* l = As<QLabel>(this);
  if (QImage* img = AfxIconImage(icon); l != nullptr && img != nullptr)
    l->setPixmap(QPixmap::fromImage(*img));
  return 0;
}

int CListBox::AddString(const char* text) {
  auto* l = As<QListWidget>(this);
  if (l == nullptr) return LB_ERR;
  l->addItem(QString::fromUtf8(text ? text : ""));
  return l->count() - 1;
}

int CListBox::InsertString(int index, const char* text) {
  auto* l = As<QListWidget>(this);
  if (l == nullptr || index > l->count()) return LB_ERR;
  if (index < 0) index = l->count();
  l->insertItem(index, QString::fromUtf8(text ? text : ""));
  return index;
}

int CListBox::DeleteString(UINT index) {
  auto* l = As<QListWidget>(this);
  if (l == nullptr || index >= (UINT)l->count()) return LB_ERR;
  delete l->takeItem((int)index);
  return l->count();
}

void CListBox::ResetContent() {
  if (auto* l = As<QListWidget>(this)) l->clear();
}

int CListBox::GetCount() const {
  auto* l = As<QListWidget>(this);
  return l != nullptr ? l->count() : LB_ERR;
}

int CListBox::GetText(int index, CString& text) const {
  auto* l = As<QListWidget>(this);
  if (l == nullptr || index < 0 || index >= l->count()) return LB_ERR;
  text = CString(l->item(index)->text().toUtf8().toStdString());
  return text.GetLength();
}

int CListBox::GetSelCount() const {
  auto* l = As<QListWidget>(this);
  if (l == nullptr) return LB_ERR;
  int n = 0;
  for (int i = 0; i < l->count(); ++i) n += l->item(i)->isSelected() ? 1 : 0;
  return n;
}

int CListBox::GetSelItems(int max, int* indexes) const {
  auto* l = As<QListWidget>(this);
  if (l == nullptr) return LB_ERR;
  int n = 0;
  for (int i = 0; i < l->count() && n < max; ++i)
    if (l->item(i)->isSelected()) indexes[n++] = i;
  return n;
}

int CListBox::SetSel(int index, BOOL select) {
  auto* l = As<QListWidget>(this);
  if (l == nullptr || index >= l->count()) return LB_ERR;
  QSignalBlocker block(l);  // a program's own change sends no notification
  if (index < 0) {
    for (int i = 0; i < l->count(); ++i) l->item(i)->setSelected(select != FALSE);
  } else {
    l->item(index)->setSelected(select != FALSE);
  }
  return 0;
}

int CListBox::GetSel(int index) const {
  auto* l = As<QListWidget>(this);
  if (l == nullptr || index < 0 || index >= l->count()) return LB_ERR;
  return l->item(index)->isSelected() ? 1 : 0;
}

int CListBox::GetCurSel() const {
  auto* l = As<QListWidget>(this);
  return l != nullptr && l->currentRow() >= 0 ? l->currentRow() : LB_ERR;
}

int CListBox::SetCurSel(int index) {
  auto* l = As<QListWidget>(this);
  if (l == nullptr || index >= l->count()) return LB_ERR;
  QSignalBlocker block(l);
  l->setCurrentRow(index);
  return index < 0 ? LB_ERR : index;
}

int CComboBox::AddString(const char* text) {
  auto* c = As<QComboBox>(this);
  if (c == nullptr) return CB_ERR;
  c->addItem(QString::fromUtf8(text ? text : ""));
  return c->count() - 1;
}

int CComboBox::GetCount() const {
  auto* c = As<QComboBox>(this);
  return c != nullptr ? c->count() : CB_ERR;
}

int CComboBox::GetCurSel() const {
  auto* c = As<QComboBox>(this);
  return c != nullptr && c->currentIndex() >= 0 ? c->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int index) {
  auto* c = As<QComboBox>(this);
  if (c == nullptr) return CB_ERR;
  QSignalBlocker block(c);
  if (index < 0 || index >= c->count()) {
    c->setCurrentIndex(-1);
    return CB_ERR;
  }
  c->setCurrentIndex(index);
  return index;
}

int CComboBox::GetLBText(int index, CString& text) const {
  auto* c = As<QComboBox>(this);
  if (c == nullptr || index < 0 || index >= c->count()) return CB_ERR;
  text = CString(c->itemText(index).toUtf8().toStdString());
  return text.GetLength();
}

void CComboBox::ResetContent() {
  if (auto* c = As<QComboBox>(this)) c->clear();
}

void CProgressCtrl::SetRange(short lower, short upper) {
  if (auto* p = As<QProgressBar>(this)) p->setRange(lower, upper);
}

void CProgressCtrl::GetRange(int& lower, int& upper) const {
  auto* p = As<QProgressBar>(this);
  lower = p != nullptr ? p->minimum() : 0;
  upper = p != nullptr ? p->maximum() : 0;
}

int CProgressCtrl::SetPos(int pos) {
  auto* p = As<QProgressBar>(this);
  if (p == nullptr) return 0;
  int old = std::max(p->value(), p->minimum());
  p->setValue(std::clamp(pos, p->minimum(), p->maximum()));
  return old;
}

int CProgressCtrl::GetPos() const {
  auto* p = As<QProgressBar>(this);
  return p != nullptr ? std::max(p->value(), p->minimum()) : 0;
}
