/*
 * Tests the parent's children in stored order and returns the first whose rectangle holds the
 * point.
 */
#include "platform/framework/window_hit_test.h"

#include <QWidget>

#include "platform/framework/qt_internal.h"

CWnd* ChildWindowFromPoint(const CWnd* parent, POINT point, UINT flags) {
  QWidget* w = WndImpl::Widget(parent);
  if (w == nullptr) return nullptr;
  const QPoint at(point.x, point.y);
  if (!w->rect().contains(at)) return nullptr;
  for (const auto& [id, child] : parent->Impl()->children) {
    QWidget* c = WndImpl::Widget(child);
    // mapTo below needs w to be an ancestor of c.
    if (c == nullptr || c == w || !w->isAncestorOf(c)) continue;
    if ((flags & CWP_SKIPINVISIBLE) && c->isHidden()) continue;
    if ((flags & CWP_SKIPDISABLED) && !c->isEnabled()) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && c->testAttribute(Qt::WA_TransparentForMouseEvents))
      continue;
    // A child may sit inside an inner widget: at (5,5) within one at (10,20), its origin here is
    // (15,25).
    if (QRect(c->mapTo(w, QPoint(0, 0)), c->size()).contains(at)) return child;
  }
  return const_cast<CWnd*>(parent);
}
