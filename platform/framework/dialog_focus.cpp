// WM_NEXTDLGCTL: the focus moves to a dialog's control, given or the next or
// previous one that takes the focus; an edit control gets it with its whole
// text selected.
#include <QWidget>

#include "platform/framework/edit_ctrl.h"
#include "platform/framework/qt_internal.h"

namespace {

// The control after (or before) the focused one in the dialog's focus chain.
CWnd* NeighbourControl(CWnd* dialog, bool previous) {
  QWidget* d = WndImpl::Widget(dialog);
  if (d == nullptr) return nullptr;
  CWnd* focus = CWnd::GetFocus();
  QWidget* from = focus != nullptr ? WndImpl::Widget(focus) : nullptr;
  if (from == nullptr || !d->isAncestorOf(from)) from = d;
  for (QWidget* w = from;;) {
    w = previous ? w->previousInFocusChain() : w->nextInFocusChain();
    if (w == nullptr || w == from) return nullptr;
    if (d->isAncestorOf(w) && w->isEnabled() && w->isVisibleTo(d) &&
        (w->focusPolicy() & Qt::TabFocus) != 0)
      if (CWnd* control = AfxWindowOfWidget(w, false); control != nullptr && control != dialog)
        return control;
  }
}

}  // namespace

void AfxNextDialogControl(CWnd* dialog, WPARAM wParam, LPARAM lParam) {
  CWnd* control =
      LOWORD(lParam) != 0 ? CWnd::FromHandle((HWND)wParam) : NeighbourControl(dialog, wParam != 0);
  QWidget* d = WndImpl::Widget(dialog);
  QWidget* w = control != nullptr ? WndImpl::Widget(control) : nullptr;
  if (w == nullptr || d == nullptr || !d->isAncestorOf(w)) return;
  control->SetFocus();
  LRESULT ignored = 0;
  AfxEditProc(control, EM_SETSEL, 0, (LPARAM)-1, &ignored);
}
