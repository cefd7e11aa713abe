// Modeless dialogs: made from their template and left to the program's
// own message loops, which hand them their messages with IsDialogMessage.
#include <QWidget>

#include "platform/framework/qt_internal.h"

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_templateId = templateId;
  if (parent != nullptr) m_pParentWnd = parent;
  if (!CreateFromTemplate()) return FALSE;
  m_modeless = TRUE;
  SendMessage(WM_INITDIALOG, 0, 0);
  const DlgTemplate* t = AfxFindDialog(templateId);
  if (t != nullptr && t->visible && m_hWnd != 0) ShowWindow(SW_SHOW);
  return m_hWnd != 0;
}

// The dialog's messages (its own and its controls') are dispatched here.
BOOL CWnd::IsDialogMessage(MSG* msg) {
  if (msg == nullptr || m_impl == nullptr || !m_impl->isDialog || m_hWnd == 0) return FALSE;
  bool ours = msg->hwnd == m_hWnd;
  for (const auto& [id, child] : m_impl->children)
    ours = ours || (child != nullptr && child->m_hWnd == msg->hwnd);
  if (!ours) return FALSE;
  TranslateMessage(msg);
  DispatchMessageA(msg);
  return TRUE;
}

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  CWnd* d = CWnd::FromHandle(dialog);
  return d != nullptr && d->IsDialogMessage(msg);
}
