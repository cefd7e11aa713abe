// Status bars: panes along the bottom of a main frame, the first stretching
// for messages, the others sized to the text of their string (the lock-key
// indicators ID_INDICATOR_CAPS, _NUM and _SCRL show it while the host
// reports the key on, and are blank when it is off or unknown). The bar is
// a window with a procedure of its own: programs derive from it to take
// their messages, and may put child controls (a progress bar) into it.
// Tool bars exist as objects only.
#pragma once

#include <vector>

#include "platform/framework/mdi.h"

#define CBRS_BOTTOM 0x8000u
#ifndef VK_CAPITAL
#define VK_CAPITAL 0x14
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#endif

class TESBA_VISIBLE CStatusBar : public CWnd {
  DECLARE_DYNAMIC(CStatusBar)
 public:
  // Makes the bar at the bottom of parent (a main frame) as its child id.
  BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM,
              UINT id = AFX_IDW_STATUS_BAR);
  // One pane per id; ID_SEPARATOR is the message pane. FALSE when an
  // indicator has no string.
  BOOL SetIndicators(const UINT* ids, int count);
  BOOL SetPaneText(int index, const char* text, BOOL update = TRUE);
  CString GetPaneText(int index) const;
  void GetPaneText(int index, CString& text) const { text = GetPaneText(index); }
  // A pane's rectangle in the bar's client pixels.
  void GetItemRect(int index, RECT* rect) const;
  int CommandToIndex(UINT id) const;  // -1 when no pane has it
  UINT GetItemID(int index) const;
  int GetCount() const { return (int)m_panes.size(); }
  // The lock-key panes take the state the host reports now.
  void UpdateIndicators();

 private:
  struct Pane {
    UINT id;
    CString text;
    int width;  // pixels; the message pane stretches
  };
  std::vector<Pane> m_panes;
};

// The frame's command of its status bar's id (View > Status bar): shows or
// hides the bar; the item is checked while the bar shows. TRUE when taken.
TESBA_VISIBLE BOOL AfxStatusBarCommand(CFrameWnd* frame, UINT id, int code, void* extra,
                                       void* handlerInfo);

class TESBA_VISIBLE CToolBar : public CWnd {
  DECLARE_DYNAMIC(CToolBar)
};
