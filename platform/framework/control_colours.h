// Colours of controls chosen by their parent: before a control paints, its
// parent gets WM_CTLCOLOR with a context holding the system's text and
// background colours and the control's kind; OnCtlColor may change the
// context's colours and return a brush for the background (0: the system's
// colours). The parent itself asks as CTLCOLOR_DLG. Edits ask as
// CTLCOLOR_EDIT, list and combo boxes as CTLCOLOR_LISTBOX, push buttons as
// CTLCOLOR_BTN (which changes nothing), the others as CTLCOLOR_STATIC.
#pragma once

#include "platform/framework/dc.h"
#include "platform/framework/window.h"

#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

#define ON_WM_CTLCOLOR()                                                                          \
  {                                                                                               \
    WM_CTLCOLOR, 0, 0, 0, nullptr,                                                                \
        AFX_THUNK(return (LRESULT)self->OnCtlColor(CDC::FromHandle((HDC)wParam),                  \
                                                   CWnd::FromHandle((HWND)(lParam & 0xFFFFFFFF)), \
                                                   (UINT)((uint64_t)lParam >> 32));)              \
  }                                                                                               \
  ,
