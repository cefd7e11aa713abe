// The source window: a picture area (or the information panel), the
// transport buttons, the position slider with its jump buttons and the
// three time fields. It previews and plays the source and sets the
// selection that is encoded.
#pragma once

#include "apps/common/vcr/position_slider.h"
#include "apps/common/vcr/vcr_bitmap_button.h"
#include "platform/framework/form_view.h"
#include "platform/vfw/vfw.h"

class CQuillanDoc;

// Playback steps a source view posts (or sends) to itself.
constexpr UINT WM_QUILLAN_PLAY_STEP = 20007;

// Where a picture of width x height is drawn in a picture area: the area
// less 12 pixels left and right and 14 top and bottom, the picture reduced
// by an even factor (or 1) until it fits, centred.
RECT FitPictureRect(const RECT& area, int width, int height);

class CQuillanView : public CFormView {
  DECLARE_DYNCREATE(CQuillanView)
 public:
  CQuillanView();
  ~CQuillanView() override;

  CQuillanDoc* GetDocument() const;
  void OnInitialUpdate() override;
  void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
  void OnDraw(CDC* dc) override;

  // Ends a playback: Play up again, the buttons updated.
  void StopPlaying();
  void UpdateButtons();
  // Draws the current picture; FALSE when it could not be drawn.
  BOOL DrawPicture();
  BOOL IsInfoShown() const { return m_info; }
  const RECT& GetPictureRect() const { return m_pictureRect; }
  const RECT& GetPictureArea() const { return m_pictureArea; }
  CPositionSlider* GetSlider() const { return m_slider; }
  CTimeCodeEdit* GetSelectionStartField() const { return m_startField; }
  CTimeCodeEdit* GetSelectionEndField() const { return m_endField; }

  void OnOpen();
  void OnInfo();
  void OnMpeg();
  void OnPlay();
  void OnPause();
  void OnToStart();
  void OnToEnd();
  void OnRevStep();
  void OnStep();
  void OnMarkIn();
  void OnMarkOut();
  LRESULT OnPlayStep(WPARAM wParam, LPARAM lParam);
  LRESULT OnJumpForward(WPARAM wParam, LPARAM lParam);
  LRESULT OnJumpBackward(WPARAM wParam, LPARAM lParam);
  LRESULT OnTimeCode(WPARAM wParam, LPARAM lParam);
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  BOOL OnToolTipNeedText(UINT id, NMHDR* header, LRESULT* result);

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  void LayoutSource();
  void DisableControls();
  void RedrawBackground();
  void DrawPanel(CDC* dc);
  // Moves to picture n (from 0): the slider follows, the picture is drawn.
  void MoveTo(LONG n);
  void SliderScrolled();
  void Jump(int direction);
  void ShowSelection();
  void Enable(UINT id, BOOL enable);
  void ShowControl(UINT id, BOOL show);
  // Time fields: 1-based frames of the current position and the selection.
  DWORD FieldFrame(UINT fieldId) const;
  CTimeCodeEdit* Field(UINT fieldId) const;

  CPositionSlider* m_slider;
  CTimeCodeEdit* m_startField;
  CTimeCodeEdit* m_endField;
  CVcrBitmapButton* m_play = nullptr;
  CVcrBitmapButton* m_infoButton = nullptr;
  std::vector<CBitmapButton*> m_buttons;  // the others, loaded by their captions
  HDRAWDIB m_drawDib = nullptr;
  CDC m_sourceBackground, m_emptyBackground;
  CBitmap m_sourceBitmap, m_emptyBitmap;
  SIZE m_backgroundSize{0, 0};
  RECT m_pictureArea{0, 0, 0, 0};
  RECT m_pictureRect{0, 0, 0, 0};
  BOOL m_info = FALSE;
  CBrush m_brush;
};
