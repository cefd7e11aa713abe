// Which child of a window lies under a point (ChildWindowFromPoint).
#pragma once

#include "platform/framework/window.h"

#define CWP_ALL 0x0000
#define CWP_SKIPINVISIBLE 0x0001
#define CWP_SKIPDISABLED 0x0002
#define CWP_SKIPTRANSPARENT 0x0004

// The child of parent at point (parent's client coordinates) that flags
// leave (invisible, disabled or transparent ones skipped when asked); else
// parent itself when the point lies in its client area; else nullptr. A
// transparent child lets the mouse through.
TESBA_VISIBLE CWnd* ChildWindowFromPoint(const CWnd* parent, POINT point, UINT flags = CWP_ALL);
