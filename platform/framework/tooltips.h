// Tips of controls: when the pointer rests on a control of a window that
// enabled them (EnableToolTips), the window gets WM_NOTIFY with wParam 0 and
// a TOOLTIPTEXT whose idFrom is the control's handle (uFlags TTF_IDISHWND);
// the text it leaves in szText, or at lpszText (a string or a string id),
// is shown; an empty text shows no tip.
#pragma once

#include "platform/framework/window.h"

#define TTN_NEEDTEXT ((UINT)(0u - 520u))
#define TTF_IDISHWND 0x0001u

struct TOOLTIPTEXT {
  NMHDR hdr;
  char* lpszText;
  char szText[80];
  HINSTANCE hinst;
  UINT uFlags;
  LPARAM lParam;
};
typedef TOOLTIPTEXT TOOLTIPTEXTA;

// Notification handlers: BOOL fn(UINT id, NMHDR* header, LRESULT* result).
#define ON_NOTIFY_EX_RANGE(code, first, last, fn)                             \
  {WM_NOTIFY, (UINT)(code), (UINT)(first), (UINT)(last), nullptr, AFX_THUNK({ \
     LRESULT result = 0;                                                      \
     self->fn((UINT)wParam, reinterpret_cast<NMHDR*>(lParam), &result);       \
     return result;                                                           \
   })},
#define ON_NOTIFY_EX(code, id, fn) ON_NOTIFY_EX_RANGE(code, id, id, fn)

// The tip a control would show now (asked of its parent as above); empty when none.
TESBA_VISIBLE CString AfxToolTipText(CWnd* control);
// The control id of a framework window (0 when it is none).
TESBA_VISIBLE int GetDlgCtrlID(HWND wnd);
