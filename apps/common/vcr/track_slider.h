// A track bar that paints itself: a background bitmap, a coloured channel,
// the selection band, tick labels in the unit of its time-code display, and
// a bitmap thumb. The display it may own follows the position.
#pragma once

#include <vector>

#include "apps/common/vcr/time_code_edit.h"
#include "platform/framework/slider_ctrl.h"

// Where the painting puts things, in client pixels.
struct SliderGeometry {
  RECT client;   // narrowed by 2 on each side, bottom raised by 2
  RECT thumb;    // the track bar's thumb
  RECT channel;  // the track bar's channel, bottom limited to the client's
  int halfThumb;
};

// One tick mark and its label.
struct TickLabel {
  enum Place { kLeftAligned, kRightAligned, kFromLeft };
  int markX;
  int markTop, markBottom;  // the mark runs from markBottom up to markTop
  CString text;
  Place place;   // kLeftAligned / kRightAligned in the client rectangle, else from textLeft
  int textLeft;  // kFromLeft only
  bool end;      // a label of the range's ends
};

class CTrackSlider : public CSliderCtrl {
 public:
  CTrackSlider(UINT thumbId, UINT backgroundId);
  ~CTrackSlider() override;

  // Takes over control id of parent; with displayId a time-code display is
  // made on that control (with rate), owned by the slider. The selection is
  // cleared. TRUE when everything was taken.
  virtual BOOL Attach(CWnd* parent, UINT id, UINT displayId, const CFrameRate* rate);
  // The label of the tick of value + 1, in the display's unit.
  virtual CString FormatTickLabel(int value) const;

  // Moves the thumb (redrawn); 1 when the display had to show another frame.
  int SetPos(int frame);
  void SetRangeMax(int max, BOOL redraw);
  void SetRange(int min, int max, BOOL redraw);
  void UpdateLineAndPageSize();
  CTimeCodeEdit* GetDisplay() const { return m_display; }
  void SetProjectFlag(BYTE project) { m_projectFlag = project; }
  BYTE GetProjectFlag() const { return m_projectFlag; }

  // What the painting draws, for those who read it rather than look.
  SliderGeometry Geometry() const;
  RECT ChannelBand(const SliderGeometry& g) const;
  RECT SelectionBand(const SliderGeometry& g) const;  // empty when there is no selection
  std::vector<TickLabel> TickLabels(const SliderGeometry& g) const;
  // The x of tick `index` (value minimum + 1 + index); -1 when unknown.
  int TickPosition(int index) const;

  void OnPaint();
  void OnMouseMove(UINT flags, POINT point);
  void OnLButtonDown(UINT flags, POINT point);
  LRESULT OnPositionMessage(WPARAM wParam, LPARAM lParam);

 protected:
  // Background, channel band and selection band.
  void PaintBands(CDC* dc, const SliderGeometry& g);
  // Marks and labels: those of the ends in endColour, the others in innerColour.
  void PaintLabels(CDC* dc, const SliderGeometry& g, const std::vector<TickLabel>& labels,
                   COLORREF endColour, COLORREF innerColour);
  void PaintThumb(CDC* dc, const SliderGeometry& g);
  // The two end labels of the range.
  void AddEndLabels(const SliderGeometry& g, std::vector<TickLabel>& labels) const;
  int LabelCharWidth() const { return m_labelCharWidth; }
  bool HasDisplay() const { return m_display != nullptr; }

  DECLARE_MESSAGE_MAP()

 private:
  UINT m_id = 0;
  UINT m_thumbId, m_backgroundId;
  CBitmap m_thumb;
  CBitmap m_background;
  CTimeCodeEdit* m_display = nullptr;
  CBrush m_selectionBrush{RGB(255, 190, 120)};
  CBrush m_channelBrush{RGB(120, 120, 200)};
  int m_labelCharWidth = 0;
  BYTE m_projectFlag = 0;
};
