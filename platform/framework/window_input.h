// Window placement, position flags, mouse messages and the help request of
// the F1 key: the values and message-map entries the windows use.
#pragma once

#include "platform/framework/afx_defs.h"
#include "platform/win32/win32.h"

// A window's place: its state and the rectangle it has when restored
// (screen coordinates for main windows, client coordinates of the MDI area
// for MDI children), kept while it is minimised or maximised.
struct WINDOWPLACEMENT {
  UINT length;
  UINT flags;
  UINT showCmd;  // SW_SHOWNORMAL, SW_SHOWMINIMIZED or SW_SHOWMAXIMIZED
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};

// Frames hear of their moves and sizes: WM_MOVE with the client area's
// origin, WM_SIZE with its size and how the window now shows.
#define WM_MOVE 0x0003
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
#define ON_WM_MOVE()                                                                     \
  {                                                                                      \
    WM_MOVE, 0, 0, 0, nullptr,                                                           \
        AFX_THUNK(self->OnMove((SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)); return 0;) \
  }                                                                                      \
  ,
#define ON_WM_SIZE()                                                                     \
  {                                                                                      \
    WM_SIZE, 0, 0, 0, nullptr,                                                           \
        AFX_THUNK(self->OnSize((UINT)wParam, LOWORD(lParam), HIWORD(lParam)); return 0;) \
  }                                                                                      \
  ,

#define SWP_NOSIZE 0x0001u
#define SWP_NOMOVE 0x0002u
#define SWP_NOZORDER 0x0004u
#define SWP_NOACTIVATE 0x0010u
#define SWP_SHOWWINDOW 0x0040u
#define SWP_HIDEWINDOW 0x0080u

// Mouse messages: wParam the MK_ flags, lParam the client point (x low, y high).
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define MK_LBUTTON 0x0001u
#define MK_RBUTTON 0x0002u
#define MK_SHIFT 0x0004u
#define MK_CONTROL 0x0008u
#define MK_MBUTTON 0x0010u

// F1 asks the window with the focus for help; unanswered, the request
// travels to the top-level window, which runs the ID_HELP command.
#define WM_HELP 0x0053
struct HELPINFO {
  UINT cbSize;
  int iContextType;  // HELPINFO_WINDOW
  int iCtrlId;
  HWND hItemHandle;
  uintptr_t dwContextId;
  POINT MousePos;
};
#define HELPINFO_WINDOW 0x0001

#define AFX_MOUSE_ENTRY(msg, fn)                                                               \
  {                                                                                            \
    (UINT)(msg), 0, 0, 0, nullptr,                                                             \
        AFX_THUNK(self->fn((UINT)wParam, POINT{(SHORT)LOWORD(lParam), (SHORT)HIWORD(lParam)}); \
                  return 0;)                                                                   \
  }                                                                                            \
  ,
#define ON_WM_MOUSEMOVE() AFX_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_MBUTTONDOWN() AFX_MOUSE_ENTRY(WM_MBUTTONDOWN, OnMButtonDown)
