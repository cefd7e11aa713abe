// Dialogs built from their templates, and the modal loop.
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

#include <vector>

#include "platform/framework/app.h"
#include "platform/framework/qt_internal.h"
#include "platform/framework/ui_host.h"

double AfxDluX() { return kDluX * AfxGetUiHost()->Screen().dpiX / 96.0; }
double AfxDluY() { return kDluY * AfxGetUiHost()->Screen().dpiY / 96.0; }

namespace {

QRect DluRect(const DlgControl& c) {
  return QRect((int)(c.x * AfxDluX() + 0.5), (int)(c.y * AfxDluY() + 0.5),
               (int)(c.cx * AfxDluX() + 0.5), (int)(c.cy * AfxDluY() + 0.5));
}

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

CWnd* NewControlObject(CtlKind kind) {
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

BOOL CDialog::OnInitDialog() { return TRUE; }
void CDialog::OnOK() { EndDialog(IDOK); }
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int result) {
  m_result = result;
  m_ended = TRUE;
  if (m_modeless)
    ShowWindow(SW_HIDE);
  else if (m_hWnd != 0)
    ::PostMessageA(m_hWnd, WM_NULL, 0, 0);  // wakes the modal loop
}

namespace {

// Makes the toolkit widgets of a template's controls, in template order.
class ControlWidgetFactory {
 public:
  ControlWidgetFactory(QDialog* dialog, HWND dialogHandle) : dw_(dialog), dlg_(dialogHandle) {}

  // The widget of control c, whose object has the handle self; its
  // notifications go to the dialog as WM_COMMAND.
  QWidget* Make(const DlgControl& c, HWND self) {
    const UINT id = c.id;
    const HWND dlg = dlg_;
    auto command = [dlg, id, self](WORD code) {
      AfxPostTo(dlg, WM_COMMAND, MAKEWPARAM(id, code), self);
    };
    if (c.kind != CtlKind::RadioButton) radioGroup_ = nullptr;
    switch (c.kind) {
      case CtlKind::PushButton:
      case CtlKind::DefPushButton:
      case CtlKind::OwnerDrawButton:
      case CtlKind::RadioButton:
      case CtlKind::CheckBox:
        return MakeButton(c, self, command);
      case CtlKind::ListBox:
      case CtlKind::DropDownList:
        return MakeList(c, command);
      default:
        return MakeStatic(c);
    }
  }

  // Group boxes go below the controls drawn inside them.
  void LowerGroupBoxes() {
    for (QWidget* b : boxes_) b->lower();
  }

 private:
  template <class Command>
  QWidget* MakeButton(const DlgControl& c, HWND self, Command command) {
    QAbstractButton* b = nullptr;
    const QString text = QString::fromUtf8(c.text ? c.text : "");
    if (c.kind == CtlKind::OwnerDrawButton) {
      auto* owner = new OwnerDrawWidget(dw_, dlg_, c.id);
      owner->hwnd = self;
      owner->setAutoDefault(false);
      b = owner;
    } else if (c.kind == CtlKind::RadioButton) {
      b = new QRadioButton(text, dw_);
      if (radioGroup_ == nullptr || (c.flags & kCtlGroup)) radioGroup_ = new QButtonGroup(dw_);
      radioGroup_->addButton(b);
    } else if (c.kind == CtlKind::CheckBox) {
      b = new QCheckBox(text, dw_);
    } else {
      auto* push = new QPushButton(text, dw_);
      push->setDefault(c.kind == CtlKind::DefPushButton);
      push->setAutoDefault(c.kind == CtlKind::DefPushButton);
      b = push;
    }
    QObject::connect(b, &QAbstractButton::clicked, [command] { command(BN_CLICKED); });
    return b;
  }

  template <class Command>
  QWidget* MakeList(const DlgControl& c, Command command) {
    if (c.kind == CtlKind::DropDownList) {
      auto* cb = new QComboBox(dw_);
      for (const char* const* it = c.items; it != nullptr && *it != nullptr; ++it)
        cb->addItem(QString::fromUtf8(*it));
      cb->setCurrentIndex(-1);
      QObject::connect(cb, QOverload<int>::of(&QComboBox::activated),
                       [command](int) { command(CBN_SELCHANGE); });
      return cb;
    }
    auto* l = new QListWidget(dw_);
    l->setSelectionMode((c.flags & kCtlMultiSel) ? QAbstractItemView::ExtendedSelection
                                                 : QAbstractItemView::SingleSelection);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (const char* const* it = c.items; it != nullptr && *it != nullptr; ++it)
      l->addItem(QString::fromUtf8(*it));
    QObject::connect(l, &QListWidget::itemDoubleClicked, [command] { command(LBN_DBLCLK); });
    QObject::connect(l, &QListWidget::itemSelectionChanged, [command] { command(LBN_SELCHANGE); });
    return l;
  }

  // Controls that send no notification: texts, pictures, frames, progress
  // bars and edit fields.
  QWidget* MakeStatic(const DlgControl& c) {
    switch (c.kind) {
      case CtlKind::GroupBox: {
        auto* g = new QGroupBox(AfxLabelText(c.text), dw_);
        boxes_.push_back(g);
        return g;
      }
      case CtlKind::Icon: {
        auto* l = new QLabel(dw_);
        if (QImage* img = AfxIconImage(AfxLoadIcon(c.iconId)))
          l->setPixmap(QPixmap::fromImage(*img));
        return l;
      }
      case CtlKind::Frame: {
        auto* f = new QFrame(dw_);
        f->setFrameStyle(QFrame::Box | QFrame::Plain);
        return f;
      }
      case CtlKind::Progress: {
        auto* p = new QProgressBar(dw_);
        p->setRange(0, 100);
        p->setValue(0);
        p->setTextVisible(false);
        return p;
      }
      case CtlKind::Edit: {
        auto* e = new QLineEdit(QString::fromUtf8(c.text ? c.text : ""), dw_);
        e->setReadOnly(c.flags & kCtlReadOnly);
        return e;
      }
      default:
        return MakeLabel(c);
    }
  }

  QWidget* MakeLabel(const DlgControl& c) {
    auto* l = new QLabel(AfxLabelText(c.text), dw_);
    l->setAlignment((c.kind == CtlKind::CText   ? Qt::AlignHCenter
                     : c.kind == CtlKind::RText ? Qt::AlignRight
                                                : Qt::AlignLeft) |
                    Qt::AlignTop);
    l->setWordWrap(true);
    if (c.flags & kCtlSunken) l->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    return l;
  }

  QDialog* dw_;
  HWND dlg_;
  QButtonGroup* radioGroup_ = nullptr;  // the run of radio buttons being built
  std::vector<QWidget*> boxes_;
};

// Puts a control's widget where its template says, in its first state.
void PlaceControlWidget(QWidget* w, const DlgControl& c) {
  w->setGeometry(DluRect(c));
  if (c.kind == CtlKind::DropDownList) w->setFixedHeight(w->sizeHint().height());
  if (c.flags & kCtlHidden) w->hide();
  if (c.flags & kCtlDisabled) w->setEnabled(false);
}

}  // namespace

BOOL CDialog::CreateFromTemplate() {
  const DlgTemplate* t = AfxFindDialog(m_templateId);
  if (t == nullptr) return FALSE;
  AfxInitToolkit();
  ResetForTemplate();
  CreateDialogWindow(*t);
  ControlWidgetFactory factory(static_cast<QDialog*>(m_impl->widget.data()), m_hWnd);
  for (int i = 0; i < t->count; ++i) {
    const DlgControl& c = t->controls[i];
    CWnd* obj = AddTemplateControl(c);
    QWidget* w = factory.Make(c, obj->m_hWnd);
    PlaceControlWidget(w, c);
    obj->m_impl->widget = w;
  }
  factory.LowerGroupBoxes();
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
  if (parent == this) parent = nullptr;
  m_pParent = parent;
  auto* dw = new DialogWidget(WndImpl::Widget(parent), this);
  Qt::WindowFlags flags =
      Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (t.minimizeBox) flags |= Qt::WindowMinimizeButtonHint;
  dw->setWindowFlags(flags);
  dw->setWindowTitle(QString::fromUtf8(t.caption ? t.caption : ""));
  dw->setFixedSize((int)(t.cx * AfxDluX() + 0.5), (int)(t.cy * AfxDluY() + 0.5));
  m_impl = new WndImpl;
  m_impl->widget = dw;
  m_impl->isDialog = true;
  AttachHandle();
  dw->hwnd = m_hWnd;
  dw->setProperty("tesbaHwnd", (uint)m_hWnd);
}

// A control's object and handle, owned by the dialog; the first control of
// an id is the one the id names.
CWnd* CDialog::AddTemplateControl(const DlgControl& c) {
  CWnd* obj = NewControlObject(c.kind);
  obj->m_pParent = this;
  obj->m_nID = c.id;
  obj->m_impl = new WndImpl;
  obj->m_impl->kind = c.kind;
  obj->AttachHandle();
  m_ownedControls.push_back(obj);
  if (m_impl->children.find(c.id) == m_impl->children.end()) m_impl->children[c.id] = obj;
  return obj;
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
