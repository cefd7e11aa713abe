// The user messages by which the VCR-panel controls and the views that hold
// them talk to each other.
#pragma once

#include "platform/win32/win32.h"

enum : UINT {
  // From the forward / backward jump button to its owner, else its parent;
  // lParam the button's control id.
  WM_VCR_JUMP_FORWARD = 20001,
  WM_VCR_JUMP_BACKWARD = 20002,
  // To a slider: move to frame lParam; the slider passes the same message on
  // to its parent (position changed).
  WM_VCR_POSITION = 20004,
  // To a time-code display: show frame lParam.
  WM_VCR_SHOW_FRAME = 20005,
  // From a time-code display to its parent when double-clicked; wParam its control id.
  WM_VCR_TIME_CODE_CLICKED = 20006,
  // Posted by a view to itself: the next picture of a playback.
  WM_VCR_PLAY_STEP = 20008,
};
