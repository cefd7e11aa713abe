// The position slider of the VCR panels: a CTrackSlider between a backward
// and a forward jump button (WM_VCR_JUMP_BACKWARD, WM_VCR_JUMP_FORWARD).
#pragma once

#include "apps/common/vcr/track_slider.h"
#include "apps/common/vcr/vcr_bitmap_button.h"

class CPositionSlider : public CTrackSlider {
 public:
  // Bitmap ids of the thumb, the background, the backward button's up,
  // down and disabled faces, the forward button's, then the two tips.
  CPositionSlider(UINT thumbId, UINT backgroundId, UINT backwardUp, UINT backwardDown,
                  UINT backwardDisabled, UINT forwardUp, UINT forwardDown, UINT forwardDisabled,
                  UINT backwardTipId, UINT forwardTipId);
  ~CPositionSlider() override;

  // Takes over the slider, its two buttons (sized to their bitmaps, the
  // forward one keeping its right edge) and its display; the slider is
  // placed between the buttons, 2 pixels from each.
  BOOL AttachControls(CWnd* parent, UINT sliderId, UINT backwardId, UINT forwardId, UINT displayId,
                      const CFrameRate* rate);
  // which: 0 both, 1 the backward button, 2 the forward button.
  void EnableButtons(int which, BOOL enable);
  CVcrBitmapButton* GetForwardButton() const { return m_forward; }
  CVcrBitmapButton* GetBackwardButton() const { return m_backward; }

  void OnPaint();

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  CVcrBitmapButton* m_forward;
  CVcrBitmapButton* m_backward;
};
