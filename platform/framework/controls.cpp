// The controls' own calls: buttons, statics, list and combo boxes, progress bars.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>

#include "platform/framework/mdi.h"
#include "platform/framework/qt_internal.h"

// Carries out the control classes' calls on the Qt widgets behind them. Each call that needs the
// widget casts it to the Qt class it expects; when that fails, the call returns an error or
// neutral value, or does nothing. Text, selections and positions live in the widget itself, so
// nothing has to be kept in step here; only the progress bar's step is a member. Calls that set a
// selection block the widget's signals, so that a program's own change is not taken for the
// user's.
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

template <typename W>
static W* As(const CWnd* wnd) {
  // qobject_cast gives null for a null widget as well as for one of another class, so callers need
  // a single test for both.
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
  // An exclusive Qt group refuses to uncheck its checked button. Exclusivity is lifted for the
  // change and restored after it; otherwise the radio button would stay checked.
  if (exclusive && check == BST_UNCHECKED) g->setExclusive(false);
  b->setChecked(check == BST_CHECKED);
  if (exclusive && check == BST_UNCHECKED) g->setExclusive(true);
}

HICON CStatic::SetIcon(HICON icon) {
  auto* l = As<QLabel>(this);
  // An icon without an image leaves the label's present picture in place.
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

// An index equal to the count, or a negative one, appends. With three items, 3 and -1 both insert
// at 3, while 4 gives LB_ERR.
int CListBox::InsertString(int index, const char* text) {
  auto* l = As<QListWidget>(this);
  if (l == nullptr || index > l->count()) return LB_ERR;
  if (index < 0) index = l->count();
  l->insertItem(index, QString::fromUtf8(text ? text : ""));
  return index;
}

// The index is unsigned, so a -1 passed in becomes a huge number and fails the range test.
int CListBox::DeleteString(UINT index) {
  auto* l = As<QListWidget>(this);
  if (l == nullptr || index >= (UINT)l->count()) return LB_ERR;
  // takeItem only detaches the item and hands over its ownership, so it must be deleted here or it
  // leaks.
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

// On failure text keeps its former content.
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

// Fills indexes in ascending row order and stops at max, which must not exceed the array's size.
// With rows 1, 3 and 4 selected and max 2, it stores 1 and 3 and returns 2.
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
  // A negative index applies the change to every row.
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
  // A negative index clears the current row, and LB_ERR is the result even though the call did its
  // work.
  return index < 0 ? LB_ERR : index;
}

int CComboBox::AddString(const char* text) {
  auto* c = As<QComboBox>(this);
  if (c == nullptr) return CB_ERR;
  c->addItem(QString::fromUtf8(text ? text : ""));
  return c->count() - 1;
}

int CComboBox::InsertString(int index, const char* text) {
  auto* c = As<QComboBox>(this);
  if (c == nullptr || index > c->count()) return CB_ERR;
  if (index < 0) index = c->count();
  // Inserting into an empty box, or above the current item, moves Qt's current index; blocking
  // keeps that from being signalled.
  QSignalBlocker block(c);
  c->insertItem(index, QString::fromUtf8(text ? text : ""));
  return index;
}

int CComboBox::DeleteString(UINT index) {
  auto* c = As<QComboBox>(this);
  if (c == nullptr || index >= (UINT)c->count()) return CB_ERR;
  QSignalBlocker block(c);
  c->removeItem((int)index);
  return c->count();
}

int CComboBox::GetCount() const {
  auto* c = As<QComboBox>(this);
  return c != nullptr ? c->count() : CB_ERR;
}

int CComboBox::GetCurSel() const {
  auto* c = As<QComboBox>(this);
  return c != nullptr && c->currentIndex() >= 0 ? c->currentIndex() : CB_ERR;
}

// An index outside the list clears the selection and returns CB_ERR, whereas CListBox::SetCurSel
// leaves the selection alone when the index is past the end.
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

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  QWidget* host = WndImpl::Widget(parent);
  // Refuses a second Create on the same object, which would replace the widget already attached.
  if (host == nullptr || m_impl != nullptr) return FALSE;
  auto* bar = new QProgressBar(host);
  bar->setRange(0, 100);
  bar->setValue(0);
  bar->setTextVisible(false);
  bar->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  WndImpl::AttachControl(this, parent, id, bar);
  // m_impl was null until AttachControl ran, so the kind can only be set after it.
  m_impl->kind = CtlKind::Progress;
  // A control already listed under this id keeps its entry.
  if (parent->Impl()->children.find(id) == parent->Impl()->children.end())
    parent->Impl()->children[id] = this;
  bar->setVisible((style & WS_VISIBLE) != 0);
  return TRUE;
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
  // Qt resets the value to one below the minimum when a new range excludes it: after SetRange(10,
  // 50) at position 0 it holds 9. The lower bound makes that read as 10.
  int old = std::max(p->value(), p->minimum());
  // Qt ignores a value outside the range, so the position is clamped first: 120 in 0 to 100
  // becomes 100.
  p->setValue(std::clamp(pos, p->minimum(), p->maximum()));
  return old;
}

int CProgressCtrl::GetPos() const {
  auto* p = As<QProgressBar>(this);
  return p != nullptr ? std::max(p->value(), p->minimum()) : 0;
}

// Touches only the member, so it also works before the bar is created.
int CProgressCtrl::SetStep(int step) {
  const int previous = m_step;
  m_step = step;
  return previous;
}
