// Update handlers' view of a command: a menu item, or a command about to run.
#pragma once

#include "platform/framework/window.h"

class TESBA_VISIBLE CCmdUI {
 public:
  virtual ~CCmdUI() = default;
  UINT m_nID = 0;
  UINT m_nIndex = 0;         // position in m_pMenu
  CMenu* m_pMenu = nullptr;  // the popup of a menu item, else nullptr
  CWnd* m_pOther = nullptr;  // a control or pane, else nullptr

  virtual void Enable(BOOL on = TRUE);
  virtual void SetCheck(int check = 1);
  virtual void SetRadio(BOOL on = TRUE) { SetCheck(on ? 1 : 0); }
  virtual void SetText(const char* text);
  void ContinueRouting() { m_bContinueRouting = TRUE; }

  // Asks target's update handler; without one (and without a command
  // handler) the item is disabled when disableIfNoHandler. TRUE when a
  // handler answered.
  BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);

  BOOL m_bEnabled = TRUE;  // what the handlers left
  int m_nCheck = 0;
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;
};

// TRUE when command id may run in target: no update handler disables it.
TESBA_VISIBLE BOOL AfxCommandEnabled(CCmdTarget* target, UINT id, BOOL autoMenuEnable);
