/*
 * Carries an update handler's answer to a menu item, a control or both, and records it for callers
 * that have neither. DoUpdate routes the command to the target's update handler, which calls back
 * into Enable, SetCheck or SetText.
 */
#include "platform/framework/cmd_ui.h"

void CCmdUI::Enable(BOOL on) {
  m_bEnabled = on;
  m_bEnableChanged = TRUE;
  if (m_pMenu != nullptr)
    m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
  if (m_pOther != nullptr) m_pOther->EnableWindow(on);
}

void CCmdUI::SetCheck(int check) {
  m_nCheck = check;
  if (m_pMenu != nullptr)
    m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (check != 0 ? MF_CHECKED : MF_UNCHECKED));
}

void CCmdUI::SetText(const char* text) {
  if (m_pMenu != nullptr) {
    // ModifyMenu replaces the whole item, so its flags and id are copied first and passed back.
    CMenu::Item item = m_pMenu->Items().at(m_nIndex);
    m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | (item.flags & ~MF_BYPOSITION), item.id, text);
  }
  if (m_pOther != nullptr) m_pOther->SetWindowText(text);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
  m_bEnableChanged = FALSE;
  m_bContinueRouting = FALSE;
  BOOL handled = target->OnCmdMsg(m_nID, (int)CN_UPDATE_COMMAND_UI, this, nullptr);
  if (!handled && disableIfNoHandler && !m_bEnableChanged) {
    char info;  // asks for the handler only
    // With no update handler, the item is enabled exactly when a command handler exists.
    Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
  }
  return handled;
}

BOOL AfxCommandEnabled(CCmdTarget* target, UINT id, BOOL autoMenuEnable) {
  CCmdUI state;
  state.m_nID = id;
  state.DoUpdate(target, autoMenuEnable);
  return state.m_bEnabled;
}
