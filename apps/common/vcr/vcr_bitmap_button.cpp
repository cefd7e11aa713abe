/*
 * Keeps a two-valued state next to the framework's bitmap button and shows it by exchanging which
 * bitmap stands in the up and the down place. Attach must come first, since it stores the control
 * id and the tip and binds the window. A press changes state and faces, lets the framework handle
 * the click, and then sends the notify message, so the receiver already reads the new state
 * through GetState. A latched button stays down until Release or Toggle is called.
 */
#include "apps/common/vcr/vcr_bitmap_button.h"

BEGIN_MESSAGE_MAP(CVcrBitmapButton, CBitmapButton)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CVcrBitmapButton::CVcrBitmapButton(UINT upId, UINT downId, UINT disabledId, UINT toolTipId,
                                   int pressMode, UINT notifyMessage)
    : m_pressMode(pressMode),
      m_upId((WORD)upId),
      m_downId((WORD)downId),
      m_disabledId((WORD)disabledId),
      m_notifyMessage(notifyMessage),
      m_toolTipId(toolTipId) {}

BOOL CVcrBitmapButton::Attach(CWnd* parent, UINT id, BOOL sizeToContent) {
  m_id = id;
  if (m_toolTipId != 0) m_toolTip.LoadString(m_toolTipId);
  // The bitmaps come before the subclassing because SizeToContent takes its size from the loaded
  // up face.
  LoadBitmaps(m_upId, m_downId, 0, m_disabledId);
  BOOL attached = SubclassDlgItem(id, parent);
  if (attached && sizeToContent) SizeToContent();
  return attached;
}

void CVcrBitmapButton::SetFaces(UINT upFace, UINT downFace) {
  LoadBitmaps(upFace, downFace, 0, m_disabledId);
}

void CVcrBitmapButton::ShowToggleFaces() {
  // With state 0 the two faces change places: a press in toggle mode from 1 gives 0 and the pair
  // (down, up), so the button rests on its down picture after the mouse is let go.
  if (m_state == 1)
    SetFaces(m_upId, m_downId);
  else
    SetFaces(m_downId, m_upId);
}

void CVcrBitmapButton::Release() {
  m_state = 1;
  SetFaces(m_upId, m_upId);
  Invalidate(FALSE);
}

void CVcrBitmapButton::Toggle() {
  m_state = !m_state;
  ShowToggleFaces();
  Invalidate(FALSE);
}

void CVcrBitmapButton::OnLButtonDown(UINT, POINT) {
  switch (m_pressMode) {
    case kToggle:
      m_state = !m_state;
      ShowToggleFaces();
      break;
    case kLatch:
      m_state = 0;
      SetFaces(m_downId, m_downId);
      break;
    default:
      m_state = 0;
      break;
  }
  Default();
  if (m_notifyMessage == 0) return;
  CWnd* target = GetOwner() != nullptr ? GetOwner() : GetParent();
  if (target != nullptr) target->SendMessage(m_notifyMessage, 0, (LPARAM)m_id);
}

void CVcrBitmapButton::OnLButtonUp(UINT, POINT) {
  if (m_pressMode == kPush) m_state = 1;
  Default();
}

void CVcrBitmapButton::OnMouseMove(UINT, POINT) { Default(); }
