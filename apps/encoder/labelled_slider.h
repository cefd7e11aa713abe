// The parameter form's slider: a CTrackSlider with plain numeric labels
// (value + 1) when it has no time-code display.
#pragma once

#include "apps/common/vcr/track_slider.h"

class CLabelledSlider : public CTrackSlider {
 public:
  CLabelledSlider(UINT thumbId, UINT backgroundId) : CTrackSlider(thumbId, backgroundId) {}

  BOOL Attach(CWnd* parent, UINT id, UINT displayId, const CFrameRate* rate) override;
  CString FormatTickLabel(int value) const override;
  // The labels this slider paints: the ends, then those between them.
  std::vector<TickLabel> LabelledTickLabels(const SliderGeometry& g) const;
  void OnPaint();

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  BOOL m_displayAttached = FALSE;
};
