/*
 * Draws a subclassed track bar entirely by itself and keeps an optional time-code display in step
 * with it. Attach must run first: it loads the bitmaps, creates the display and measures the label
 * font. Range changes go to both the display and the track bar, so that both clamp alike.
 * Positions from the mouse or from WM_VCR_POSITION pass through SetPos, which tells the display.
 * Painting takes one SliderGeometry from the control and hands it to the steps that work out and
 * draw bands, labels and thumb.
 */
#include "apps/common/vcr/track_slider.h"

#include <algorithm>

#include "apps/common/vcr/vcr_messages.h"

BEGIN_MESSAGE_MAP(CTrackSlider, CSliderCtrl)
ON_WM_PAINT()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_MESSAGE(WM_VCR_POSITION, OnPositionMessage)
END_MESSAGE_MAP()

namespace {

// Stretches a bitmap over a rectangle.
void StretchBitmap(CDC* dc, CBitmap& bitmap, int x, int y, int width, int height) {
  BITMAP info{};
  // A bitmap that did not load is skipped here, so painting goes on without it.
  if (bitmap.GetSafeHandle() == 0 || !bitmap.GetBitmap(&info) || width <= 0 || height <= 0) return;
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap* old = memory.SelectObject(&bitmap);
  dc->StretchBlt(x, y, width, height, &memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  memory.SelectObject(old);
}

}  // namespace

CTrackSlider::CTrackSlider(UINT thumbId, UINT backgroundId)
    : m_thumbId(thumbId), m_backgroundId(backgroundId) {}

CTrackSlider::~CTrackSlider() { delete m_display; }

BOOL CTrackSlider::Attach(CWnd* parent, UINT id, UINT displayId, const CFrameRate* rate) {
  m_id = id;
  m_thumb.LoadBitmap(m_thumbId);
  m_background.LoadBitmap(m_backgroundId);
  BOOL attached = SubclassDlgItem(id, parent);
  if (displayId != 0) {
    delete m_display;
    m_display = new CTimeCodeEdit;
    // The display's Attach stands first in the && so that it runs even when the slider itself
    // could not be attached.
    attached = m_display->Attach(parent, displayId, rate) && attached;
    // An owner that is not the parent is what makes the display keep to the range and repaint this
    // slider when its mode changes.
    m_display->SetOwner(this);
  }
  ClearSel(FALSE);
  if (attached) {
    CDC* dc = GetDC();
    // PaintLabels draws in this same stock font, so the width estimates in TickLabels fit it.
    HGDIOBJ old = dc->SelectObject(GetStockObject(ANSI_VAR_FONT));
    TEXTMETRIC metrics{};
    dc->GetTextMetrics(&metrics);
    m_labelCharWidth = metrics.tmAveCharWidth;
    dc->SelectObject(old);
    ReleaseDC(dc);
  }
  return attached;
}

int CTrackSlider::SetPos(int frame) {
  CSliderCtrl::SetPos(frame);
  // The stored time code is turned back into a frame, and the display is left alone if it already
  // stands there. This saves a repaint on mouse moves that do not change the position.
  if (m_display == nullptr || m_display->PackedToFrame(m_display->GetTimeCode()) == (DWORD)frame)
    return 0;
  m_display->SendMessage(WM_VCR_SHOW_FRAME, 0, frame);
  return 1;
}

void CTrackSlider::SetRangeMax(int max, BOOL redraw) {
  if (m_display != nullptr) m_display->SetMaximum((DWORD)max);
  CSliderCtrl::SetRangeMax(max, redraw);
  UpdateLineAndPageSize();
}

void CTrackSlider::SetRange(int min, int max, BOOL redraw) {
  if (m_display != nullptr) {
    m_display->SetMinimum((DWORD)min);
    m_display->SetMaximum((DWORD)max);
  }
  CSliderCtrl::SetRange(min, max, redraw);
  UpdateLineAndPageSize();
}

// Sets the key steps from the length of the range, so it has to follow each range change. A range
// of 100 gives 5 and 10, 500 gives 25 and 50, and 2000 gives 20 and 200.
void CTrackSlider::UpdateLineAndPageSize() {
  int range = GetRangeMax() - GetRangeMin();
  if (range < 101) {
    SetLineSize(5);
    SetPageSize(10);
  } else if (range < 1000) {
    SetLineSize(range / 20);
    SetPageSize(range / 10);
  } else {
    SetLineSize(range / 100);
    SetPageSize(range / 10);
  }
}

CString CTrackSlider::FormatTickLabel(int value) const {
  // Callers pass one less than the value to be labelled; for a minimum of 0 that is -1, which
  // wraps back to frame 0. Leading units that are zero are dropped: at 25 frames a second, frame
  // 1530 reads 1:1:5 if it is within the display's range.
  const DWORD frame = (DWORD)value + 1;
  const int mode = m_display != nullptr ? m_display->GetDisplayMode() : CTimeCodeEdit::kFrames;
  CString text;
  if (mode == CTimeCodeEdit::kHmsf) {
    PackedTimeCode c = m_display->FrameToPacked(frame);
    if (c.hours != 0)
      text.Format("%u:%u:%u:%u", c.hours, c.minutes, c.seconds, c.frames);
    else if (c.minutes != 0)
      text.Format("%u:%u:%u", c.minutes, c.seconds, c.frames);
    else if (c.seconds != 0)
      text.Format("%u:%u", c.seconds, c.frames);
    else
      text.Format("%u", c.frames);
  } else if (mode == CTimeCodeEdit::kHmsMs) {
    DWORD ms = m_display->GetRate().FrameToMs(frame);
    DWORD h = ms / 3600000, m = (ms % 3600000) / 60000, s = (ms % 60000) / 1000;
    int milli = (int)(ms % 1000);
    if (h != 0)
      text.Format("%u:%u:%u:%d", h, m, s, milli);
    else if (m != 0)
      text.Format("%u:%u:%d", m, s, milli);
    else if (s != 0)
      text.Format("%u:%d", s, milli);
    else
      text.Format("%d", milli);
  } else {
    text.Format("%d", value + 1);
  }
  return text;
}

// Asks the track bar first. If it has no such tick, the x is the spacing of the first two ticks
// times index + 1: ticks at 20 and 30 give 50 for index 4. With fewer than two ticks the result is
// -1.
int CTrackSlider::TickPosition(int index) const {
  int x = GetTicPos(index);
  if (x >= 0) return x;
  int first = GetTicPos(0), second = GetTicPos(1);
  if (first < 0 || second < 0) return -1;
  return (second - first) * (index + 1);
}

SliderGeometry CTrackSlider::Geometry() const {
  SliderGeometry g{};
  GetClientRect(&g.client);
  GetThumbRect(&g.thumb);
  GetChannelRect(&g.channel);
  g.client.left += 2;
  g.client.right -= 2;
  g.client.bottom -= 2;
  g.channel.bottom = std::min(g.channel.bottom, g.client.bottom);
  // The thumb's centre cannot get closer than this to the channel's ends, so bands and end marks
  // are drawn in by the same amount.
  g.halfThumb = (g.thumb.right - g.thumb.left) / 2;
  return g;
}

RECT CTrackSlider::ChannelBand(const SliderGeometry& g) const {
  RECT band{g.channel.left + g.halfThumb, g.channel.top, g.channel.right - g.halfThumb,
            g.channel.bottom};
  if (m_projectFlag) {
    int min = GetRangeMin(), max = GetRangeMax();
    // A range shorter than 2 has no inner tick to start from; equal edges make PaintBands skip the
    // channel.
    if (max - min < 2)
      band.right = band.left;
    else
      band.left = TickPosition(min);
  }
  return band;
}

RECT CTrackSlider::SelectionBand(const SliderGeometry& g) const {
  RECT band{0, g.channel.top + 2, 0, g.channel.bottom - 2};
  int start = 0, end = 0;
  GetSelection(start, end);
  // A selection starting at 0 counts as none. Left and right then stay 0, which PaintBands takes
  // as empty.
  if (!(0 < start && start < end)) return band;
  int min = GetRangeMin(), max = GetRangeMax();
  // The ends of the range have no tick index, so they map to the channel's ends. Inner values do:
  // with a minimum of 1, value 5 is tick 3.
  auto edge = [&](int value) {
    if (value == min) return (int)g.channel.left + g.halfThumb;
    if (value == max) return (int)g.channel.right - g.halfThumb;
    return TickPosition(value - min - 1);
  };
  band.left = edge(start);
  band.right = edge(end);
  return band;
}

void CTrackSlider::AddEndLabels(const SliderGeometry& g, std::vector<TickLabel>& labels) const {
  // Marks take up the lowest third of the client area: 10 pixels of a height of 30.
  const int markTop = g.client.bottom - (g.client.bottom - g.client.top) / 3;
  labels.push_back({(int)g.channel.left + g.halfThumb, markTop, (int)g.client.bottom,
                    FormatTickLabel(GetRangeMin() - 1), TickLabel::kLeftAligned, 0, true});
  labels.push_back({(int)g.channel.right - g.halfThumb, markTop, (int)g.client.bottom,
                    FormatTickLabel(GetRangeMax() - 1), TickLabel::kRightAligned, 0, true});
}

std::vector<TickLabel> CTrackSlider::TickLabels(const SliderGeometry& g) const {
  std::vector<TickLabel> labels;
  AddEndLabels(g, labels);
  const int min = GetRangeMin(), max = GetRangeMax();
  // The step depends on the maximum alone: 3000 gives 1000, and 100 gives 20 with a display or 10
  // without one.
  int step = 1;
  if (max > 2500)
    step = max / 3;
  else if (max > 10)
    step = (max / 10) * (m_display != nullptr ? 2 : 1);
  if (step <= 0) return labels;
  const int markTop = g.client.bottom - (g.client.bottom - g.client.top) / 3;
  // Tick i stands for value min + i + 1. The first limit keeps labels away from the end label, the
  // second keeps i among the inner ticks. With 0 to 100 and a display, the labels are 20, 40, 60
  // and 80.
  for (int i = step - 1; i < max - step && i < max - min - 1; i += step) {
    int x = TickPosition(i);
    CString text = FormatTickLabel(min + i);
    labels.push_back({x, markTop, (int)g.client.bottom, text, TickLabel::kFromLeft,
                      x - (text.GetLength() * m_labelCharWidth) / 4, false});
  }
  return labels;
}

// Each layer covers the one before, so the order matters: background, then channel, then
// selection.
void CTrackSlider::PaintBands(CDC* dc, const SliderGeometry& g) {
  RECT whole;
  GetClientRect(&whole);
  StretchBitmap(dc, m_background, 0, 0, whole.right - whole.left, whole.bottom - whole.top);
  RECT channel = ChannelBand(g);
  if (channel.right > channel.left) dc->FillRect(&channel, &m_channelBrush);
  RECT selection = SelectionBand(g);
  if (selection.right > selection.left) dc->FillRect(&selection, &m_selectionBrush);
}

void CTrackSlider::PaintLabels(CDC* dc, const SliderGeometry& g,
                               const std::vector<TickLabel>& labels, COLORREF endColour,
                               COLORREF innerColour) {
  HGDIOBJ oldFont = dc->SelectObject(GetStockObject(ANSI_VAR_FONT));
  int oldMode = dc->SetBkMode(TRANSPARENT);
  COLORREF oldColour = dc->SetTextColor(endColour);
  // One pen in endColour draws all the marks; innerColour reaches only the text of the inner
  // labels.
  CPen pen(PS_SOLID, 1, endColour);
  CPen* oldPen = dc->SelectObject(&pen);
  RECT client = g.client;
  for (const TickLabel& l : labels) {
    dc->SetTextColor(l.end ? endColour : innerColour);
    dc->MoveTo(l.markX, l.markBottom);
    dc->LineTo(l.markX, l.markTop);
    if (l.place == TickLabel::kFromLeft)
      dc->TextOut(l.textLeft, client.top, l.text);
    else
      dc->DrawText(l.text, -1, &client,
                   (l.place == TickLabel::kLeftAligned ? DT_LEFT : DT_RIGHT) | DT_TOP |
                       DT_SINGLELINE | DT_NOPREFIX);
  }
  // The old pen goes back before the local one is destroyed, since a pen must not be deleted while
  // selected.
  dc->SelectObject(oldPen);
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
  dc->SelectObject(oldFont);
}

void CTrackSlider::PaintThumb(CDC* dc, const SliderGeometry& g) {
  BITMAP info{};
  if (m_thumb.GetSafeHandle() == 0 || !m_thumb.GetBitmap(&info)) return;
  int left = g.thumb.left, width = g.thumb.right - g.thumb.left;
  // A bitmap narrower than the thumb keeps its width and is centred: 11 pixels in a thumb of 21
  // start 5 further right. A wider one is squeezed to the thumb's width.
  if (info.bmWidth < width) {
    left += (width - info.bmWidth) / 2;
    width = info.bmWidth;
  }
  int bottom = std::min(g.thumb.bottom, g.client.bottom);
  StretchBitmap(dc, m_thumb, left, g.thumb.top, width, bottom - g.thumb.top);
}

// The track bar's own painting is not called, so whatever should be visible has to be drawn here.
// The thumb comes last to lie over marks and labels.
void CTrackSlider::OnPaint() {
  CPaintDC dc(this);
  SliderGeometry g = Geometry();
  PaintBands(&dc, g);
  PaintLabels(&dc, g, TickLabels(g), RGB(255, 0, 0), RGB(255, 0, 0));
  PaintThumb(&dc, g);
}

// The track bar moves the thumb first, so the display shows where it is.
void CTrackSlider::OnMouseMove(UINT flags, POINT) {
  Default();
  // The comparison is exact, so a drag with Shift or Ctrl held does not update the display from
  // here.
  if (flags == MK_LBUTTON) SetPos(GetPos());
}

void CTrackSlider::OnLButtonDown(UINT, POINT) { Default(); }

// The slider and its display are updated before the parent hears of the position. SendMessage
// waits for the parent, so a parent that sends this message straight back would recurse.
LRESULT CTrackSlider::OnPositionMessage(WPARAM wParam, LPARAM lParam) {
  SetPos((int)lParam);
  if (GetParent() != nullptr) GetParent()->SendMessage(WM_VCR_POSITION, wParam, lParam);
  return 0;
}
