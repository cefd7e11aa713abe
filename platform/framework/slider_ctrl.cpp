// Track bars: the system's geometry over QSlider, TBM_ messages, and the
// WM_HSCROLL codes a drag, a click or a key sends to the owner.
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>

#include "platform/framework/qt_internal.h"
#include "platform/framework/slider_ctrl.h"
#include "platform/framework/ui_host.h"

IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)

void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }

namespace {
// At 96 dots per inch.
constexpr int kThumbWidth = 11;
constexpr int kThumbHeight = 21;
constexpr int kChannelHeight = 4;
constexpr int kEndMargin = 3;
}  // namespace

// Range, line step and page step start at 0..100, 1 and 20. Keys go through QSlider and reach
// OnAction by actionTriggered; the mouse is handled here.
TrackBarWidget::TrackBarWidget(QWidget* parent, HWND owner, bool ticks)
    : QSlider(Qt::Horizontal, parent), autoTicks(ticks), m_owner(owner) {
  setRange(0, 100);
  setSingleStep(1);
  setPageStep(20);
  setFocusPolicy(Qt::StrongFocus);
  QObject::connect(this, &QAbstractSlider::actionTriggered, this,
                   [this](int action) { OnAction(action); });
}

double TrackBarWidget::Scale() const { return AfxGetUiHost()->Screen().dpiX / 96.0; }

// Centred on the pixel of the current value. At 96 dots per inch, a widget 200 by 30 with value 50
// of 0..100 has its thumb's centre at x 100 and its corner at 95, 4.
QRect TrackBarWidget::ThumbRect() const {
  int tw = (int)std::lround(kThumbWidth * Scale());
  int th = std::min((int)std::lround(kThumbHeight * Scale()), height());
  int top = std::max(0, (height() - th) / 2);
  return QRect(PixelOf(value()) - tw / 2, top, tw, th);
}

QRect TrackBarWidget::ChannelRect() const {
  int tw = (int)std::lround(kThumbWidth * Scale());
  int th = std::min((int)std::lround(kThumbHeight * Scale()), height());
  int ch = (int)std::lround(kChannelHeight * Scale());
  int inset = (int)std::lround(kEndMargin * Scale()) + tw / 2;
  int top = std::max(0, (height() - th) / 2) + (th - ch) / 2;
  // For width 200 at scale 1 the inset is 3 + 5 = 8, so the channel runs from 8 to 191, 184
  // pixels. QRect takes both corners as inclusive, hence the - 1; the max keeps a very narrow
  // widget from giving a negative width.
  return QRect(QPoint(inset, top), QPoint(std::max(inset, width() - inset) - 1, top + ch - 1));
}

int TrackBarWidget::PixelOf(int v) const {
  int tw = (int)std::lround(kThumbWidth * Scale());
  QRect c = ChannelRect();
  int first = c.left() + tw / 2;
  int span = std::max(0, c.width() - 2 * (tw / 2));
  int range = maximum() - minimum();
  // An empty range would divide by zero below; the thumb then rests at the left end.
  if (range <= 0) return first;
  v = std::clamp(v, minimum(), maximum());
  // Adding half the range rounds to the nearest pixel, and the 64-bit product keeps a large range
  // from overflowing. With first 13, span 174 and range 0..100, value 50 gives 13 + (8700 + 50) /
  // 100 = 100.
  return first + (int)(((long long)(v - minimum()) * span + range / 2) / range);
}

// The inverse of PixelOf, used for dragging. Half a span is added with the sign of offset because
// integer division truncates towards zero. At width 200 and range 0..100, x 100 gives (8700 + 87)
// / 174 = 50.
int TrackBarWidget::ValueAt(int x) const {
  int tw = (int)std::lround(kThumbWidth * Scale());
  QRect c = ChannelRect();
  int span = std::max(1, c.width() - 2 * (tw / 2));
  long long offset = x - (c.left() + tw / 2);
  long long v =
      minimum() + (offset * (maximum() - minimum()) + (offset >= 0 ? span / 2 : -span / 2)) / span;
  return (int)std::clamp<long long>(v, minimum(), maximum());
}

// Ticks between the ends, ascending: every ticFreq-th value with auto
// ticks, and those set by the program.
std::vector<int> TrackBarWidget::AllTics() const {
  std::vector<int> all;
  int freq = std::max(1, ticFreq);
  // The 64-bit counter can pass the largest int without wrapping. Range 0..10 with frequency 3
  // gives 3, 6 and 9.
  if (autoTicks)
    for (long long v = (long long)minimum() + freq; v < maximum(); v += freq) all.push_back((int)v);
  for (int t : tics)
    if (t > minimum() && t < maximum()) all.push_back(t);
  // Automatic and set ticks may coincide, and unique removes only neighbours, so the sort must
  // come first.
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  return all;
}

// Without set ticks the count is computed, not listed: range 0..10 at frequency 3 has 9 inner
// values and 9 / 3 = 3 ticks. TicValue must follow the same rule, or its indexes would not match.
int TrackBarWidget::TicCount() const {
  if (!tics.empty()) return (int)AllTics().size();
  long long inner = (long long)maximum() - minimum() - 1;
  return autoTicks && inner > 0 ? (int)(inner / std::max(1, ticFreq)) : 0;
}

int TrackBarWidget::TicValue(int index) const {
  if (index < 0 || index >= TicCount()) return -1;
  if (!tics.empty()) return AllTics()[index];
  return minimum() + (index + 1) * std::max(1, ticFreq);
}

void TrackBarWidget::Scroll(int code) {
  // Only the two thumb codes carry a position; MAKEWPARAM keeps its low 16 bits.
  int pos = code == SB_THUMBTRACK || code == SB_THUMBPOSITION ? value() : 0;
  AfxSendTo(m_owner, WM_HSCROLL, MAKEWPARAM(code, pos), (LPARAM)hwnd);
}

// The toolkit's actions become scroll codes once the value has moved.
void TrackBarWidget::OnAction(int action) {
  // Qt emits actionTriggered after moving sliderPosition but before updating value. Committing it
  // here lets the owner read the new position in its WM_HSCROLL handler.
  setValue(sliderPosition());
  switch (action) {
    case SliderMove:
      if (m_dragging) Scroll(SB_THUMBTRACK);
      break;
    case SliderSingleStepAdd:
      Scroll(SB_LINEDOWN);
      break;
    case SliderSingleStepSub:
      Scroll(SB_LINEUP);
      break;
    case SliderPageStepAdd:
      Scroll(SB_PAGEDOWN);
      break;
    case SliderPageStepSub:
      Scroll(SB_PAGEUP);
      break;
    case SliderToMinimum:
      Scroll(SB_TOP);
      break;
    case SliderToMaximum:
      Scroll(SB_BOTTOM);
      break;
    default:
      break;
  }
}

void TrackBarWidget::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  int x = (int)e->position().x();
  setFocus(Qt::MouseFocusReason);
  if (ThumbRect().contains(e->position().toPoint())) {
    m_dragging = true;
    // Subtracted again on each move so that the thumb does not jump: grabbed at 103 with its
    // centre at 100, it keeps 3, and moving to 110 asks ValueAt for 107.
    m_grabOffset = x - PixelOf(value());
    setSliderDown(true);
  } else {
    triggerAction(x > PixelOf(value()) ? SliderPageStepAdd : SliderPageStepSub);
  }
}

void TrackBarWidget::mouseMoveEvent(QMouseEvent* e) {
  // An unchanged position makes setSliderPosition return early, so a move within one value sends
  // no SB_THUMBTRACK.
  if (m_dragging) setSliderPosition(ValueAt((int)e->position().x() - m_grabOffset));
}

void TrackBarWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (!m_dragging || e->button() != Qt::LeftButton) return;
  m_dragging = false;
  setSliderDown(false);
  // Sent after the drag state is cleared, so a handler already finds the thumb released. It is
  // sent even when the thumb never moved.
  Scroll(SB_THUMBPOSITION);
}

// Controls whose class paints (a program's own) are painted by the
// framework before this runs (AfxPaintsItself).
void TrackBarWidget::paintEvent(QPaintEvent*) { PaintDefault(); }

// Draws from back to front: background, channel, selection, ticks, and the thumb last so that it
// lies over the channel and selection.
void TrackBarWidget::PaintDefault() {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window));
  QRect c = ChannelRect();
  p.fillRect(c, palette().color(QPalette::Base));
  p.setPen(palette().color(QPalette::Dark));
  p.drawLine(c.topLeft(), c.topRight());
  p.drawLine(c.topLeft(), c.bottomLeft());
  if (selStart < selEnd)
    p.fillRect(
        QRect(QPoint(PixelOf(selStart), c.top() + 1), QPoint(PixelOf(selEnd), c.bottom() - 1)),
        palette().color(QPalette::Highlight));
  QRect thumb = ThumbRect();
  p.setPen(palette().color(QPalette::WindowText));
  auto tick = [&](int v) {
    p.drawLine(PixelOf(v), thumb.bottom() + 2, PixelOf(v), thumb.bottom() + 4);
  };
  tick(minimum());
  tick(maximum());
  int inner = TicCount();
  // Inner ticks are dropped when they would stand closer than about three pixels: at width 200 up
  // to 65 are drawn.
  if (inner < width() / 3)
    for (int i = 0; i < inner; ++i) tick(TicValue(i));
  QStyleOptionButton option;
  option.initFrom(this);
  option.rect = thumb;
  option.state |= QStyle::State_Raised;
  style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &p, this);
}

// ---- messages -----------------------------------------------------------------------

namespace {
// QRect's right and bottom are the last pixels inside, RECT's lie one beyond: a channel from 8 to
// 191 becomes left 8, right 192.
RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }
}  // namespace

// TRUE means the message was taken and *result is set; FALSE leaves *result alone. Only the set
// and clear messages listed at the end read wParam as a redraw flag, since elsewhere it may hold
// an index or a frequency.
BOOL AfxTrackBarProc(CWnd* wnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* t = dynamic_cast<TrackBarWidget*>(WndImpl::Widget(wnd));
  // These numbers start at WM_USER, where other control classes have their own messages, so the
  // widget's type is tested too.
  if (t == nullptr || msg < TBM_GETPOS || msg > TBM_GETCHANNELRECT) return FALSE;
  QSignalBlocker quiet(t);  // a program's own changes send no scroll codes
  LRESULT r = 0;
  switch (msg) {
    case TBM_GETPOS:
      r = t->value();
      break;
    case TBM_GETRANGEMIN:
      r = t->minimum();
      break;
    case TBM_GETRANGEMAX:
      r = t->maximum();
      break;
    case TBM_GETTIC:
      r = t->TicValue((int)wParam);
      break;
    case TBM_SETTIC:
      if ((int)lParam <= t->minimum() || (int)lParam >= t->maximum())
        return (*result = FALSE), TRUE;
      // Kept ascending. A repeated value is stored again, and AllTics drops the duplicate.
      t->tics.insert(std::lower_bound(t->tics.begin(), t->tics.end(), (int)lParam), (int)lParam);
      r = TRUE;
      break;
    case TBM_SETPOS:
      t->setValue((int)lParam);
      break;
    case TBM_SETRANGEMIN:
      t->setMinimum((int)lParam);
      break;
    case TBM_SETRANGEMAX:
      t->setMaximum((int)lParam);
      break;
    case TBM_CLEARTICS:
      t->tics.clear();
      break;
    case TBM_SETSELSTART:
      t->selStart = (int)lParam;
      break;
    case TBM_SETSELEND:
      t->selEnd = (int)lParam;
      break;
    case TBM_GETTICPOS:
      r = t->TicValue((int)wParam) < 0 ? -1 : t->PixelOf(t->TicValue((int)wParam));
      break;
    case TBM_GETNUMTICS:
      r = t->TicCount() + 2;
      break;
    case TBM_GETSELSTART:
      r = t->selStart;
      break;
    case TBM_GETSELEND:
      r = t->selEnd;
      break;
    case TBM_CLEARSEL:
      t->selStart = t->selEnd = 0;
      break;
    case TBM_SETTICFREQ:
      t->ticFreq = std::max(1, (int)wParam);
      break;
    case TBM_SETPAGESIZE:
      r = t->pageStep();
      t->setPageStep((int)lParam);
      break;
    case TBM_GETPAGESIZE:
      r = t->pageStep();
      break;
    case TBM_SETLINESIZE:
      r = t->singleStep();
      t->setSingleStep((int)lParam);
      break;
    case TBM_GETLINESIZE:
      r = t->singleStep();
      break;
    case TBM_GETTHUMBRECT:
      *reinterpret_cast<RECT*>(lParam) = ToRect(t->ThumbRect());
      break;
    case TBM_GETCHANNELRECT:
      *reinterpret_cast<RECT*>(lParam) = ToRect(t->ChannelRect());
      break;
    default:
      return FALSE;
  }
  // The set messages with a redraw flag in wParam repaint.
  if (wParam != 0 && (msg == TBM_SETPOS || msg == TBM_SETRANGEMIN || msg == TBM_SETRANGEMAX ||
                      msg == TBM_SETSELSTART || msg == TBM_SETSELEND || msg == TBM_CLEARSEL ||
                      msg == TBM_CLEARTICS))
    t->update();
  *result = r;
  return TRUE;
}

// ---- the class's calls, through the messages -------------------------------------------

namespace {
// The getters are const but SendMessage is not; the cast bridges that.
LRESULT Send(const CSliderCtrl* s, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
  return const_cast<CSliderCtrl*>(s)->SendMessage(msg, wParam, lParam);
}
}  // namespace

int CSliderCtrl::GetPos() const { return (int)Send(this, TBM_GETPOS); }
void CSliderCtrl::SetPos(int pos) { SendMessage(TBM_SETPOS, TRUE, pos); }
// Qt keeps the ends in order after each step: from 0..100, a call with 200, 300 passes through
// 200..200 to 200..300. A max below min leaves both ends at max. Only the second message can ask
// for the repaint.
void CSliderCtrl::SetRange(int min, int max, BOOL redraw) {
  SetRangeMin(min, FALSE);
  SetRangeMax(max, redraw);
}
void CSliderCtrl::SetRangeMin(int min, BOOL redraw) { SendMessage(TBM_SETRANGEMIN, redraw, min); }
void CSliderCtrl::SetRangeMax(int max, BOOL redraw) { SendMessage(TBM_SETRANGEMAX, redraw, max); }
void CSliderCtrl::GetRange(int& min, int& max) const {
  min = GetRangeMin();
  max = GetRangeMax();
}
int CSliderCtrl::GetRangeMin() const { return (int)Send(this, TBM_GETRANGEMIN); }
int CSliderCtrl::GetRangeMax() const { return (int)Send(this, TBM_GETRANGEMAX); }
// Neither message asks for a repaint, so the band shows at the next paint.
void CSliderCtrl::SetSelection(int start, int end) {
  SendMessage(TBM_SETSELSTART, FALSE, start);
  SendMessage(TBM_SETSELEND, FALSE, end);
}
void CSliderCtrl::GetSelection(int& start, int& end) const {
  start = (int)Send(this, TBM_GETSELSTART);
  end = (int)Send(this, TBM_GETSELEND);
}
void CSliderCtrl::ClearSel(BOOL redraw) { SendMessage(TBM_CLEARSEL, redraw); }
BOOL CSliderCtrl::SetTic(int value) { return (BOOL)SendMessage(TBM_SETTIC, 0, value); }
void CSliderCtrl::ClearTics(BOOL redraw) { SendMessage(TBM_CLEARTICS, redraw); }
void CSliderCtrl::SetTicFreq(int freq) { SendMessage(TBM_SETTICFREQ, (WPARAM)freq); }
// Range 0..100 at frequency 10 gives 9 inner ticks plus the two ends, 11.
int CSliderCtrl::GetNumTics() const { return (int)Send(this, TBM_GETNUMTICS); }
int CSliderCtrl::GetTic(int index) const { return (int)Send(this, TBM_GETTIC, (WPARAM)index); }
int CSliderCtrl::GetTicPos(int index) const {
  return (int)Send(this, TBM_GETTICPOS, (WPARAM)index);
}
void CSliderCtrl::GetThumbRect(RECT* rect) const { Send(this, TBM_GETTHUMBRECT, 0, (LPARAM)rect); }
void CSliderCtrl::GetChannelRect(RECT* rect) const {
  Send(this, TBM_GETCHANNELRECT, 0, (LPARAM)rect);
}
int CSliderCtrl::SetLineSize(int size) { return (int)SendMessage(TBM_SETLINESIZE, 0, size); }
int CSliderCtrl::GetLineSize() const { return (int)Send(this, TBM_GETLINESIZE); }
int CSliderCtrl::SetPageSize(int size) { return (int)SendMessage(TBM_SETPAGESIZE, 0, size); }
int CSliderCtrl::GetPageSize() const { return (int)Send(this, TBM_GETPAGESIZE); }
