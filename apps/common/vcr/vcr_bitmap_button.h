// A bitmap push button of the VCR panels: push, toggle or latch behaviour,
// a tip of its own, and a user message to its owner (else its parent) when
// pressed.
#pragma once

#include "platform/framework/bitmap_button.h"
#include "platform/framework/window_input.h"

class CVcrBitmapButton : public CBitmapButton {
 public:
  enum PressMode : int { kPush = 0, kToggle = 1, kLatch = 2 };

  // Bitmap ids of the up, down and disabled faces; the tip's string id (0:
  // none); notifyMessage 0 sends nothing.
  CVcrBitmapButton(UINT upId, UINT downId, UINT disabledId, UINT toolTipId, int pressMode,
                   UINT notifyMessage);

  // Takes over control id of parent with the faces loaded, sized to the up
  // face when asked; FALSE when the control cannot be taken.
  BOOL Attach(CWnd* parent, UINT id, BOOL sizeToContent);
  CString GetToolTip() const { return m_toolTip; }

  // 1 up, 0 pressed.
  int GetState() const { return m_state; }
  int GetPressMode() const { return m_pressMode; }
  // Up again, the up face in both places, repainted (a latched or toggled
  // button released by its user).
  void Release();
  // A programmatic toggle: the state flipped, the faces as a press gives them.
  void Toggle();

  void OnLButtonDown(UINT flags, POINT point);
  void OnLButtonUp(UINT flags, POINT point);
  void OnMouseMove(UINT flags, POINT point);

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  // Shows faces for the up and the pressed look (the disabled one stays).
  void SetFaces(UINT upFace, UINT downFace);
  void ShowToggleFaces();

  UINT m_id = 0;
  int m_state = 1;
  int m_pressMode;
  WORD m_upId, m_downId, m_disabledId;
  UINT m_notifyMessage;
  UINT m_toolTipId;
  CString m_toolTip;  // loaded when attached
};
