// A read-only display of a frame position in frames, H:M:S:F or H:M:S:ms.
// Clicks do not reach it (no focus, no caret); a double click asks its
// parent for the time-code entry (WM_VCR_TIME_CODE_CLICKED). A slider's
// display has the slider as owner and keeps its value inside the range.
#pragma once

#include "mpeglib/access/frame_rate.h"
#include "platform/framework/dc.h"
#include "platform/framework/edit_ctrl.h"
#include "platform/framework/window_input.h"

// Hours, minutes, seconds and frames of a position, a byte each.
struct PackedTimeCode {
  BYTE hours = 0;
  BYTE minutes = 0;
  BYTE seconds = 0;
  BYTE frames = 0;
  bool operator==(const PackedTimeCode&) const = default;
};

class CTimeCodeEdit : public CEdit {
 public:
  enum DisplayMode : int { kFrames = 0, kHmsf = 1, kHmsMs = 2 };

  CTimeCodeEdit();
  ~CTimeCodeEdit() override;

  // Takes over control id of parent; rate (when given) becomes the display's.
  BOOL Attach(CWnd* parent, UINT id, const CFrameRate* rate);
  void SetPosition(DWORD frame);
  void SetDisplayMode(int mode);
  int GetDisplayMode() const { return m_displayMode; }
  // The time code of frame (clamped to the range); frame 1 is 0:0:0:1. A
  // rate or scale of 0 gives 0:0:0:0.
  PackedTimeCode FrameToPacked(DWORD frame) const;
  // The frame of a time code; 0 for a rate or scale of 0.
  DWORD PackedToFrame(const PackedTimeCode& code) const;
  const PackedTimeCode& GetTimeCode() const { return m_timeCode; }

  void SetRate(const CFrameRate& rate) { *m_rate = rate; }
  const CFrameRate& GetRate() const { return *m_rate; }
  void SetMinimum(DWORD frame) { m_minFrame = frame; }
  void SetMaximum(DWORD frame) { m_maxFrame = frame; }
  DWORD GetMinimum() const { return m_minFrame; }
  DWORD GetMaximum() const { return m_maxFrame; }

  LRESULT OnShowFrame(WPARAM wParam, LPARAM lParam);
  void OnLButtonDown(UINT flags, POINT point) {}
  void OnRButtonDown(UINT flags, POINT point) {}
  void OnMButtonDown(UINT flags, POINT point) {}
  void OnLButtonDblClk(UINT flags, POINT point);
  void OnPaint();

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  // The slider's display (its owner is not its parent) keeps to the range.
  bool KeepsToRange() const { return GetOwner() != nullptr && GetOwner() != GetParent(); }
  DWORD Clamp(DWORD frame) const;
  void BuildFonts(CDC* dc);
  CFont* FontOfMode() const { return m_displayMode == kHmsMs ? m_msFont : m_frameFont; }

  UINT m_id = 0;
  COLORREF m_savedTextColour = 0;
  COLORREF m_savedBackColour = 0;
  CFont* m_frameFont = nullptr;  // frames and H:M:S:F
  CFont* m_msFont = nullptr;     // H:M:S:ms
  BOOL m_fontsBuilt = FALSE;
  int m_displayMode = kHmsf;
  DWORD m_maxFrame = 1;
  DWORD m_minFrame = 1;
  CFrameRate* m_rate;
  PackedTimeCode m_timeCode{0, 0, 0, 1};
};
