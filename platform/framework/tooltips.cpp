// Tips of controls, asked of their parents by TTN_NEEDTEXT and shown with QToolTip.
#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

#include <cstring>
#include <set>

#include "platform/framework/qt_internal.h"
#include "platform/framework/tooltips.h"

namespace {

// Handles of the windows that enabled tips. The set is never destroyed, so it stays usable while
// static objects are torn down at exit.
std::set<HWND>& Enabled() {
  static auto* windows = new std::set<HWND>;
  return *windows;
}

// Shows the tip of a framework control at the pointer.
class ToolTipFilter : public QObject {
 protected:
  // Returning false lets the event go on to the widget. Once the parent has been asked, the event
  // is consumed, even when the empty answer only hides the old tip.
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (e->type() != QEvent::ToolTip) return false;
    auto* w = qobject_cast<QWidget*>(obj);
    CWnd* control = w != nullptr && w->property(kAfxHwndProperty).isValid()
                        ? CWnd::FromHandle((HWND)w->property(kAfxHwndProperty).toUInt())
                        : nullptr;
    if (control == nullptr || control->GetParent() == nullptr ||
        Enabled().count(control->GetParent()->GetSafeHwnd()) == 0)
      return false;
    QString tip = QString::fromUtf8(AfxToolTipText(control).GetString());
    if (tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), tip, w);
    return true;
  }
};

}  // namespace

BOOL CWnd::EnableToolTips(BOOL enable) {
  static ToolTipFilter* filter = nullptr;
  // One filter serves the whole application. It is installed by the first call that finds a qApp;
  // earlier calls still record their window.
  if (filter == nullptr && qApp != nullptr) {
    filter = new ToolTipFilter;
    qApp->installEventFilter(filter);
  }
  if (enable)
    Enabled().insert(m_hWnd);
  else
    Enabled().erase(m_hWnd);
  return TRUE;
}

CString AfxToolTipText(CWnd* control) {
  CWnd* parent = control != nullptr ? control->GetParent() : nullptr;
  if (parent == nullptr || Enabled().count(parent->GetSafeHwnd()) == 0) return CString();
  TOOLTIPTEXT request{};
  request.hdr.hwndFrom = 0;
  request.hdr.idFrom = control->GetSafeHwnd();
  request.hdr.code = TTN_NEEDTEXT;
  request.uFlags = TTF_IDISHWND;
  // Points at the built-in buffer beforehand, so the parent may either fill szText or put its own
  // pointer here.
  request.lpszText = request.szText;
  parent->SendMessage(WM_NOTIFY, 0, (LPARAM)&request);
  auto at = (uintptr_t)request.lpszText;
  // A value below 0x10000 is an id stored in the pointer: 57 looks up string 57 and is never
  // dereferenced.
  if (at != 0 && at < 0x10000) {  // a string id
    const char* text = AfxFindString((UINT)at);
    return CString(text != nullptr ? text : "");
  }
  if (request.lpszText == request.szText) {
    // Ends a text that fills all 80 bytes, leaving at most 79 characters.
    request.szText[sizeof request.szText - 1] = 0;
    return CString(request.szText);
  }
  return CString(request.lpszText != nullptr ? request.lpszText : "");
}

int GetDlgCtrlID(HWND wnd) {
  CWnd* w = CWnd::FromHandle(wnd);
  return w != nullptr ? (int)w->GetDlgCtrlID() : 0;
}
