// Track bars (sliders). Geometry follows the system's horizontal track bar
// for the control's size: an 11 x 21 thumb (at 96 dots per inch, scaled
// with the screen), a channel 4 pixels high inset from each end by 3 pixels
// and half a thumb, the thumb's centre running over the channel narrowed by
// half a thumb on each side. Ticks: the two ends, every value with
// kCtlAutoTicks (or every SetTicFreq-th), and those set with SetTic;
// GetTicPos and GetTic number the ticks between the ends only.
//
// The owner gets WM_HSCROLL (code in the low word, the position in the high
// word for the thumb codes, the slider's handle in lParam): a drag sends
// SB_THUMBTRACK for each move, then one SB_THUMBPOSITION when the button is
// released; a click beside the thumb sends SB_PAGEUP or SB_PAGEDOWN, the
// arrow keys SB_LINEUP or SB_LINEDOWN, Home and End SB_TOP and SB_BOTTOM.
// The position has changed when the message arrives.
#pragma once

#include "platform/framework/window.h"

#define TBM_GETPOS 0x0400
#define TBM_GETRANGEMIN 0x0401
#define TBM_GETRANGEMAX 0x0402
#define TBM_GETTIC 0x0403
#define TBM_SETTIC 0x0404
#define TBM_SETPOS 0x0405
#define TBM_SETRANGEMIN 0x0407
#define TBM_SETRANGEMAX 0x0408
#define TBM_CLEARTICS 0x0409
#define TBM_SETSELSTART 0x040B
#define TBM_SETSELEND 0x040C
#define TBM_GETTICPOS 0x040F
#define TBM_GETNUMTICS 0x0410
#define TBM_GETSELSTART 0x0411
#define TBM_GETSELEND 0x0412
#define TBM_CLEARSEL 0x0413
#define TBM_SETTICFREQ 0x0414
#define TBM_SETPAGESIZE 0x0415
#define TBM_GETPAGESIZE 0x0416
#define TBM_SETLINESIZE 0x0417
#define TBM_GETLINESIZE 0x0418
#define TBM_GETTHUMBRECT 0x0419
#define TBM_GETCHANNELRECT 0x041A

#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8

#define ON_WM_HSCROLL()                                                         \
  {                                                                             \
    WM_HSCROLL, 0, 0, 0, nullptr,                                               \
        AFX_THUNK(self->OnHScroll((UINT)LOWORD(wParam), (UINT)HIWORD(wParam),   \
                                  (CScrollBar*)CWnd::FromHandle((HWND)lParam)); \
                  return 0;)                                                    \
  }                                                                             \
  ,

class TESBA_VISIBLE CSliderCtrl : public CWnd {
  DECLARE_DYNAMIC(CSliderCtrl)
 public:
  int GetPos() const;
  void SetPos(int pos);  // clamped to the range
  void SetRange(int min, int max, BOOL redraw = FALSE);
  void SetRangeMin(int min, BOOL redraw = FALSE);
  void SetRangeMax(int max, BOOL redraw = FALSE);
  void GetRange(int& min, int& max) const;
  int GetRangeMin() const;
  int GetRangeMax() const;
  // The selection band; cleared it is 0 .. 0.
  void SetSelection(int start, int end);
  void GetSelection(int& start, int& end) const;
  void ClearSel(BOOL redraw = FALSE);
  BOOL SetTic(int value);
  void ClearTics(BOOL redraw = FALSE);  // the ticks set with SetTic
  void SetTicFreq(int freq);
  int GetNumTics() const;          // the two ends included
  int GetTic(int index) const;     // value of a tick between the ends; -1 when none
  int GetTicPos(int index) const;  // its x in client pixels; -1 when none
  void GetThumbRect(RECT* rect) const;
  void GetChannelRect(RECT* rect) const;
  int SetLineSize(int size);  // the previous size
  int GetLineSize() const;
  int SetPageSize(int size);
  int GetPageSize() const;
};
