/*
 * Works out and paints a slider's labels. Attach notes whether a display id is given; that flag
 * then picks between the base class's label text and a plain number, and for mid-sized ranges
 * doubles the spacing of the inner labels. Each paint builds the labels afresh and draws the thumb
 * last, over them.
 */
#include "apps/encoder/labelled_slider.h"

BEGIN_MESSAGE_MAP(CLabelledSlider, CTrackSlider)
ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CLabelledSlider::Attach(CWnd* parent, UINT id, UINT displayId, const CFrameRate* rate) {
  if (displayId != 0) m_displayAttached = TRUE;
  return CTrackSlider::Attach(parent, id, displayId, rate);
}

CString CLabelledSlider::FormatTickLabel(int value) const {
  if (m_displayAttached) return CTrackSlider::FormatTickLabel(value);
  CString text;
  text.Format("%d", value + 1);
  return text;
}

std::vector<TickLabel> CLabelledSlider::LabelledTickLabels(const SliderGeometry& g) const {
  std::vector<TickLabel> labels;
  AddEndLabels(g, labels);
  const int min = GetRangeMin(), max = GetRangeMax();
  if (min >= max) return labels;
  int step = 1;
  if (max > 999)
    step = (max - min) / 3;
  else if (max > 10)
    step = (max - min) / 10 * (m_displayAttached ? 2 : 1);
  if (step <= 0) return labels;
  const int bottom = g.client.bottom - 2;
  const int top = bottom - (bottom - g.client.top) / 3;
  // Starting at step - 1 makes the printed value + 1 round: a range of 0 to 100 without a display
  // has step 10, and i = 9, 19 ... 89 prints 10, 20 ... 90.
  for (int i = step - 1; i < max - min - step; i += step) {
    int x = TickPosition(i);
    CString text = FormatTickLabel(min + i);
    labels.push_back({x, top, bottom, text, TickLabel::kFromLeft,
                      x - (text.GetLength() * LabelCharWidth()) / 4, false});
  }
  return labels;
}

// The end labels in red, those between them in the context's own colour.
void CLabelledSlider::OnPaint() {
  CPaintDC dc(this);
  SliderGeometry g = Geometry();
  PaintBands(&dc, g);
  COLORREF own = dc.SetTextColor(RGB(0, 0, 0));
  dc.SetTextColor(own);
  PaintLabels(&dc, g, LabelledTickLabels(g), RGB(255, 0, 0), own);
  PaintThumb(&dc, g);
}
