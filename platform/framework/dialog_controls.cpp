// The controls of dialog templates, for dialogs and form views: their
// objects, handles and toolkit widgets.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <vector>

#include "platform/framework/edit_ctrl.h"
#include "platform/framework/qt_internal.h"
#include "platform/framework/slider_ctrl.h"

namespace {

// Turns each control of a dialog template into a window object, a handle and a Qt widget.
// CreateTemplateControls makes the object and handle first, because the widget's notifications
// carry that handle, then has the factory build the widget, places it and links the two. Widget
// signals are posted to the owner as WM_COMMAND. Painting stays with Qt unless the object's class
// handles WM_PAINT or the button is drawn by its owner, and then the picture is made in the
// object's backing image and copied to the widget.
QRect DluRect(const DlgControl& c) {
  // Each edge is mapped, as the system maps a dialog rectangle.
  const int left = AfxDluToPixelsX(c.x), top = AfxDluToPixelsY(c.y);
  // With a base width of 7, x = 1 and cx = 2 give edges at 2 and 5, so 3 pixels. Scaling cx alone
  // would give 4 and overlap a neighbour at x = 3, which starts at pixel 5.
  return QRect(left, top, AfxDluToPixelsX(c.x + c.cx) - left, AfxDluToPixelsY(c.y + c.cy) - top);
}

// A push button drawn by its owner through WM_DRAWITEM.
class OwnerDrawWidget : public QPushButton {
 public:
  OwnerDrawWidget(QWidget* parent, HWND owner, UINT id)
      : QPushButton(parent), m_owner(owner), m_id(id) {}
  HWND hwnd = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    CWnd* w = CWnd::FromHandle(hwnd);
    if (w == nullptr || w->Impl() == nullptr) return;
    QImage& img = w->Impl()->Backing();
    img.fill(palette().color(QPalette::Button));
    CDC dc;
    dc.Impl()->target = &img;
    // The button's own object may paint the background first, over the plain button colour; the
    // owner then draws on top in the same image.
    AfxSendTo(hwnd, WM_ERASEBKGND, dc.m_hDC, 0);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = m_id;
    dis.itemAction = ODA_DRAWENTIRE;
    // The states combine as bits: a pressed button with the focus gives ODS_SELECTED | ODS_FOCUS.
    dis.itemState = (isDown() ? ODS_SELECTED : 0) | (isEnabled() ? 0 : ODS_DISABLED) |
                    (hasFocus() ? ODS_FOCUS : 0);
    dis.hwndItem = hwnd;
    dis.hDC = dc.m_hDC;
    dis.rcItem = RECT{0, 0, width(), height()};
    // Sent, not posted, because the structure and the device context are locals and the image is
    // copied to the widget straight afterwards.
    AfxSendTo(m_owner, WM_DRAWITEM, m_id, (LPARAM)&dis);
    QPainter p(this);
    p.drawImage(0, 0, img);
  }

 private:
  HWND m_owner;
  UINT m_id;
};

// The caller owns the returned object. Buttons of every sort share CButton, and kinds without a
// case of their own, such as texts, icons and frames, become CStatic.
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
    case CtlKind::Edit:
    case CtlKind::MultiEdit:
      return new CEdit;
    case CtlKind::TrackBar:
      return new CSliderCtrl;
    default:
      return new CStatic;
  }
}

// Makes the toolkit widgets of a template's controls, in template order.
class ControlWidgetFactory {
 public:
  // The factory keeps state between calls to Make, so controls must be passed in template order
  // for radio buttons to be grouped correctly.
  ControlWidgetFactory(QWidget* parent, HWND owner) : m_dw(parent), m_dlg(owner) {}

  // The widget of control c, whose object has the handle self; its
  // notifications go to the owner as WM_COMMAND.
  QWidget* Make(const DlgControl& c, HWND self) {
    const UINT id = c.id;
    const HWND dlg = m_dlg;
    // Captures by value, since the signal connections outlive this call. Posting lets the
    // toolkit's signal handler return before the program reacts.
    auto command = [dlg, id, self](WORD code) {
      AfxPostTo(dlg, WM_COMMAND, MAKEWPARAM(id, code), self);
    };
    // Any other control ends a run of radio buttons: radio, radio, label, radio makes one group of
    // two and one of one.
    if (c.kind != CtlKind::RadioButton) m_radioGroup = nullptr;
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
      case CtlKind::Edit:
      case CtlKind::MultiEdit:
        return AfxMakeEditWidget(m_dw, m_dlg, self, c);
      case CtlKind::TrackBar:
        return new TrackBarWidget(m_dw, m_dlg, (c.flags & kCtlAutoTicks) != 0);
      default:
        return MakeStatic(c);
    }
  }

  // Group boxes go below the controls drawn inside them.
  void LowerGroupBoxes() {
    // Must run after all controls are made, since a box created later would otherwise lie above
    // the siblings made before it.
    for (QWidget* b : m_boxes) b->lower();
  }

 private:
  template <class Command>
  QWidget* MakeButton(const DlgControl& c, HWND self, Command command) {
    QAbstractButton* b = nullptr;
    const QString text = QString::fromUtf8(c.text ? c.text : "");
    if (c.kind == CtlKind::OwnerDrawButton) {
      auto* owner = new OwnerDrawWidget(m_dw, m_dlg, c.id);
      owner->setText(text);  // the caption, which its owner may read
      owner->hwnd = self;
      owner->setAutoDefault(false);
      b = owner;
    } else if (c.kind == CtlKind::RadioButton) {
      b = new QRadioButton(text, m_dw);
      // A button flagged kCtlGroup starts a new group even directly after another radio button.
      // Buttons in one QButtonGroup exclude each other, though all share the same parent widget.
      if (m_radioGroup == nullptr || (c.flags & kCtlGroup)) m_radioGroup = new QButtonGroup(m_dw);
      m_radioGroup->addButton(b);
    } else if (c.kind == CtlKind::CheckBox) {
      b = new QCheckBox(text, m_dw);
    } else {
      auto* push = new QPushButton(text, m_dw);
      push->setDefault(c.kind == CtlKind::DefPushButton);
      // Qt makes push buttons in a dialog auto-default, so one with the focus would take over
      // Enter. Turning this off for the others keeps the template's default button.
      push->setAutoDefault(c.kind == CtlKind::DefPushButton);
      b = push;
    }
    // The clicked signal does not come from setChecked, so a check state set by the program sends
    // no BN_CLICKED.
    QObject::connect(b, &QAbstractButton::clicked, [command] { command(BN_CLICKED); });
    return b;
  }

  template <class Command>
  QWidget* MakeList(const DlgControl& c, Command command) {
    if (c.kind == CtlKind::DropDownList) {
      auto* cb = new QComboBox(m_dw);
      // The items end with a null pointer; a null list means no items.
      for (const char* const* it = c.items; it != nullptr && *it != nullptr; ++it)
        cb->addItem(QString::fromUtf8(*it));
      // Qt selects the first item added to an empty combo box; this returns it to no selection.
      cb->setCurrentIndex(-1);
      // Emitted for the user's choice only, so setting the index from code sends no CBN_SELCHANGE.
      QObject::connect(cb, QOverload<int>::of(&QComboBox::activated),
                       [command](int) { command(CBN_SELCHANGE); });
      return cb;
    }
    auto* l = new QListWidget(m_dw);
    l->setSelectionMode((c.flags & kCtlMultiSel) ? QAbstractItemView::ExtendedSelection
                                                 : QAbstractItemView::SingleSelection);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    for (const char* const* it = c.items; it != nullptr && *it != nullptr; ++it)
      l->addItem(QString::fromUtf8(*it));
    QObject::connect(l, &QListWidget::itemDoubleClicked, [command] { command(LBN_DBLCLK); });
    // Unlike the combo box's signal, this one is also emitted when code changes the selection,
    // unless the widget's signals are blocked.
    QObject::connect(l, &QListWidget::itemSelectionChanged, [command] { command(LBN_SELCHANGE); });
    return l;
  }

  // Controls that send no notification: texts, pictures, frames and progress bars.
  QWidget* MakeStatic(const DlgControl& c) {
    switch (c.kind) {
      case CtlKind::GroupBox: {
        auto* g = new QGroupBox(AfxLabelText(c.text), m_dw);
        m_boxes.push_back(g);
        return g;
      }
      case CtlKind::Icon: {
        auto* l = new QLabel(m_dw);
        // Without an image the label stays empty but still takes its place.
        if (QImage* img = AfxIconImage(AfxLoadIcon(c.iconId)))
          l->setPixmap(QPixmap::fromImage(*img));
        return l;
      }
      case CtlKind::Frame: {
        auto* f = new QFrame(m_dw);
        f->setFrameStyle(QFrame::Box | QFrame::Plain);
        return f;
      }
      case CtlKind::Progress: {
        auto* p = new QProgressBar(m_dw);
        p->setRange(0, 100);
        p->setValue(0);
        p->setTextVisible(false);
        return p;
      }
      default:
        return MakeLabel(c);
    }
  }

  QWidget* MakeLabel(const DlgControl& c) {
    auto* l = new QLabel(AfxLabelText(c.text), m_dw);
    // Every kind other than CText and RText that gets here is aligned left.
    l->setAlignment((c.kind == CtlKind::CText   ? Qt::AlignHCenter
                     : c.kind == CtlKind::RText ? Qt::AlignRight
                                                : Qt::AlignLeft) |
                    Qt::AlignTop);
    l->setWordWrap(true);
    if (c.flags & kCtlSunken) l->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    return l;
  }

  QWidget* m_dw;
  HWND m_dlg;
  QButtonGroup* m_radioGroup = nullptr;  // the run of radio buttons being built
  // Kept only for lowering; the boxes belong to their parent widget.
  std::vector<QWidget*> m_boxes;
};

// Puts a control's widget where its template says, in its first state.
void PlaceControlWidget(QWidget* w, const DlgControl& c) {
  // The font comes first because the size hint below depends on it.
  w->setFont(AfxDialogFont());
  w->setGeometry(DluRect(c));
  // A drop-down's template height includes its opened list, so the closed box takes its natural
  // height instead.
  if (c.kind == CtlKind::DropDownList) w->setFixedHeight(w->sizeHint().height());
  // An explicitly hidden child stays hidden when its dialog is shown.
  if (c.flags & kCtlHidden) w->hide();
  if (c.flags & kCtlDisabled) w->setEnabled(false);
}

// Controls of a class that handles WM_PAINT (a program's display, slider
// ...) are painted by it through their backing picture, in place of the
// toolkit's painting.
class ProgramPainted : public QObject {
 public:
  ProgramPainted(QObject* parent, HWND hwnd) : QObject(parent), m_hwnd(hwnd) {}

 protected:
  // Returning false leaves the event to the widget; returning true stops Qt from painting over the
  // program's picture. The message map is looked up at each paint, so controls whose class has no
  // WM_PAINT entry keep their normal look.
  bool eventFilter(QObject* obj, QEvent* e) override {
    auto* widget = qobject_cast<QWidget*>(obj);
    CWnd* w = e->type() == QEvent::Paint ? CWnd::FromHandle(m_hwnd) : nullptr;
    if (widget == nullptr || w == nullptr || w->Impl() == nullptr ||
        AfxFindMessageEntry(w->GetMessageMap(), WM_PAINT) == nullptr)
      return false;
    w->Impl()->update += static_cast<QPaintEvent*>(e)->region();
    w->Impl()->erase = true;
    AfxSendTo(m_hwnd, WM_PAINT, 0, 0);
    QPainter p(widget);
    p.drawImage(0, 0, w->Impl()->Backing());
    return true;
  }

 private:
  HWND m_hwnd;
};

}  // namespace

// The widget may be null, as for template controls, whose widget is made later with the new
// handle; the caller must then set it and call PaintedBy itself.
void WndImpl::AttachControl(CWnd* obj, CWnd* parent, UINT id, QWidget* w) {
  obj->m_pParent = parent;
  obj->m_nID = id;
  obj->m_impl = new WndImpl;
  obj->AttachHandle();
  obj->m_impl->widget = w;
  if (w != nullptr) PaintedBy(obj, w);
}

void WndImpl::PaintedBy(CWnd* obj, QWidget* w) {
  w->setProperty(kAfxHwndProperty, (uint)obj->m_hWnd);
  // The handle property stays on the outer widget; only the paint filter moves to the viewport.
  if (QWidget* view = w->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
      view != nullptr && w->inherits("QAbstractScrollArea"))
    w = view;  // scrolling controls paint in their viewport
  // The filter is a child of the widget it watches and is deleted with it.
  w->installEventFilter(new ProgramPainted(w, obj->m_hWnd));
}

// Each control's object and handle is owned by its owner; the first control
// of an id is the one the id names.
void WndImpl::CreateTemplateControls(CWnd* owner, QWidget* parent, const DlgTemplate& t,
                                     std::vector<CWnd*>& owned) {
  ControlWidgetFactory factory(parent, owner->m_hWnd);
  for (int i = 0; i < t.count; ++i) {
    const DlgControl& c = t.controls[i];
    CWnd* obj = NewControlObject(c.kind);
    AttachControl(obj, owner, c.id, nullptr);
    obj->m_impl->kind = c.kind;
    owned.push_back(obj);
    // With ids 5, 7, 5, the id 5 keeps naming the first object, while the third is still in the
    // owned list and so is deleted with the rest.
    if (owner->m_impl->children.find(c.id) == owner->m_impl->children.end())
      owner->m_impl->children[c.id] = obj;
    QWidget* w = factory.Make(c, obj->m_hWnd);
    PlaceControlWidget(w, c);
    obj->m_impl->widget = w;
    PaintedBy(obj, w);
    // The track bar's constructor takes only its owner's handle, so its own is set here.
    if (auto* tb = dynamic_cast<TrackBarWidget*>(w)) tb->hwnd = obj->m_hWnd;
  }
  factory.LowerGroupBoxes();
}
