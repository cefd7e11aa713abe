/*
 * Joins a track slider with two jump buttons that it creates, places and deletes itself. The
 * constructor only makes the button objects; AttachControls then binds them to the dialog's items
 * and lays out the row, so it has to come before the buttons are used as windows. Layout works in
 * the parent's client coordinates throughout.
 */
#include "apps/common/vcr/position_slider.h"

#include "apps/common/vcr/vcr_messages.h"

BEGIN_MESSAGE_MAP(CPositionSlider, CTrackSlider)
ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

// A window's rectangle in its parent's client coordinates.
RECT RectInParent(CWnd* wnd, CWnd* parent) {
  RECT r{};
  wnd->GetWindowRect(&r);
  parent->ScreenToClient(&r);
  return r;
}

}  // namespace

// The backward ids come first in the parameters, but m_forward is declared, and so initialised,
// first.
CPositionSlider::CPositionSlider(UINT thumbId, UINT backgroundId, UINT backwardUp,
                                 UINT backwardDown, UINT backwardDisabled, UINT forwardUp,
                                 UINT forwardDown, UINT forwardDisabled, UINT backwardTipId,
                                 UINT forwardTipId)
    : CTrackSlider(thumbId, backgroundId),
      m_forward(new CVcrBitmapButton(forwardUp, forwardDown, forwardDisabled, forwardTipId,
                                     CVcrBitmapButton::kPush, WM_VCR_JUMP_FORWARD)),
      m_backward(new CVcrBitmapButton(backwardUp, backwardDown, backwardDisabled, backwardTipId,
                                      CVcrBitmapButton::kPush, WM_VCR_JUMP_BACKWARD)) {}

// The getters hand out these same pointers, which end with the slider.
CPositionSlider::~CPositionSlider() {
  delete m_forward;
  delete m_backward;
}

BOOL CPositionSlider::AttachControls(CWnd* parent, UINT sliderId, UINT backwardId, UINT forwardId,
                                     UINT displayId, const CFrameRate* rate) {
  CWnd* forwardItem = parent != nullptr ? parent->GetDlgItem((int)forwardId) : nullptr;
  if (forwardItem == nullptr) return FALSE;
  // Measured before Attach, which resizes the button to its bitmap and would lose the dialog's
  // right edge.
  const LONG forwardRight = RectInParent(forwardItem, parent).right;
  if (!m_forward->Attach(parent, forwardId, TRUE) || !m_backward->Attach(parent, backwardId, TRUE))
    return FALSE;
  BOOL attached = Attach(parent, sliderId, displayId, rate);
  RECT forward = RectInParent(m_forward, parent);
  int width = forward.right - forward.left;
  // With a right edge of 300 and a bitmap 16 wide, the button moves to 284.
  m_forward->MoveWindow(forwardRight - width, forward.top, width, forward.bottom - forward.top);
  // Read again after the move, since the slider's right end depends on the new left edge.
  forward = RectInParent(m_forward, parent);
  RECT backward = RectInParent(m_backward, parent);
  RECT slider = RectInParent(this, parent);
  // With the backward button ending at 20 and the forward one starting at 284, the slider runs
  // from 22 to 282.
  slider.left = backward.right + 2;
  slider.right = forward.left - 2;
  MoveWindow(&slider);
  return attached;
}

void CPositionSlider::EnableButtons(int which, BOOL enable) {
  if (which == 0 || which == 1) m_backward->EnableWindow(enable);
  if (which == 0 || which == 2) m_forward->EnableWindow(enable);
}

void CPositionSlider::OnPaint() {
  CTrackSlider::OnPaint();
  // Each paint of the slider also has both buttons redrawn, without erasing their background
  // first.
  m_forward->Invalidate(FALSE);
  m_backward->Invalidate(FALSE);
}
