// Control colours: each control's parent chooses them (WM_CTLCOLOR) before
// the controls paint; the answer becomes the widgets' palettes.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/framework/control_colours.h"
#include "platform/framework/qt_internal.h"

HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return (HBRUSH)Default(); }

namespace {

UINT KindOf(QWidget* w) {
  if (qobject_cast<QPushButton*>(w)) return CTLCOLOR_BTN;
  if (auto* l = qobject_cast<QLineEdit*>(w))
    return l->isReadOnly() ? CTLCOLOR_STATIC : CTLCOLOR_EDIT;
  if (auto* p = qobject_cast<QPlainTextEdit*>(w))
    return p->isReadOnly() ? CTLCOLOR_STATIC : CTLCOLOR_EDIT;
  if (qobject_cast<QListWidget*>(w) || qobject_cast<QComboBox*>(w)) return CTLCOLOR_LISTBOX;
  return CTLCOLOR_STATIC;
}

// The roles a kind of widget paints its text and background with.
std::pair<QPalette::ColorRole, QPalette::ColorRole> RolesOf(UINT kind) {
  if (kind == CTLCOLOR_EDIT || kind == CTLCOLOR_LISTBOX) return {QPalette::Text, QPalette::Base};
  return {QPalette::WindowText, QPalette::Window};
}

COLORREF RefOf(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

// Asks owner for the colours of w (kind) and gives them to it.
void Apply(CWnd* owner, CWnd* control, QWidget* w, UINT kind) {
  auto [text, back] = RolesOf(kind);
  const QPalette natural = QApplication::palette(w);
  CDC dc;
  dc.Impl()->textColour = RefOf(natural.color(text));
  dc.Impl()->backColour = RefOf(natural.color(back));
  LPARAM which = (LPARAM)(((uint64_t)kind << 32) | control->GetSafeHwnd());
  auto brush = (HBRUSH)AfxSendTo(owner->GetSafeHwnd(), WM_CTLCOLOR, dc.GetSafeHdc(), which);
  auto* b = dynamic_cast<BrushObject*>(LookupGdiObject(brush));
  QPalette wanted = natural;
  if (b != nullptr && kind != CTLCOLOR_BTN) {
    wanted.setColor(text, AfxColour(dc.Impl()->textColour));
    if (!b->hollow) wanted.setColor(back, AfxColour(b->colour));
    // Combo boxes, and check boxes and radio buttons, paint with the button roles.
    if (kind == CTLCOLOR_LISTBOX || kind == CTLCOLOR_STATIC) {
      wanted.setColor(QPalette::ButtonText, AfxColour(dc.Impl()->textColour));
      if (!b->hollow) wanted.setColor(QPalette::Button, AfxColour(b->colour));
    }
  }
  // Frames draw their outline only: what lies inside them shows through.
  bool fill = b != nullptr && !b->hollow && kind == CTLCOLOR_STATIC &&
              w != WndImpl::Widget(owner) && control->Impl()->kind != CtlKind::Frame;
  if (w->palette() != wanted) w->setPalette(wanted);
  if (w->autoFillBackground() != fill && !qobject_cast<QGroupBox*>(w))
    w->setAutoFillBackground(fill);
}

}  // namespace

void AfxApplyControlColours(CWnd* owner) {
  QWidget* self = WndImpl::Widget(owner);
  if (self == nullptr || owner->Impl() == nullptr) return;
  Apply(owner, owner, self, CTLCOLOR_DLG);
  for (auto& [id, child] : owner->Impl()->children) {
    QWidget* w = WndImpl::Widget(child);
    if (w != nullptr && w->parentWidget() == self && !w->isWindow())
      Apply(owner, child, w, KindOf(w));
  }
}
