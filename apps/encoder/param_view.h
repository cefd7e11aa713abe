// The window "Encoding parameters": the second view of a source document.
// Its members are the edited state; the document takes them
// (CQuillanDoc::ApplyParamView) when encoding starts and when the window
// is closed.
#pragma once

#include "apps/encoder/labelled_slider.h"
#include "platform/framework/bitmap_button.h"
#include "platform/framework/form_view.h"

class CQuillanDoc;
struct EncodeParams;

class CParamView : public CFormView {
  DECLARE_DYNCREATE(CParamView)
 public:
  CParamView();
  ~CParamView() override;

  CQuillanDoc* GetDocument() const;
  void DoDataExchange(CDataExchange* dx) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;

  // Controls to members without the range checks (the document checks the
  // values with its own messages), and members to controls.
  void MoveControlsToMembers();
  void MoveMembersToControls();
  void LoadFromParams();
  // Places the form beside its source window (or centred on it).
  void PlaceBesideSource();

  void OnSave();
  void OnCloseButton();
  void OnBitrateChange();
  void OnBitrateKillFocus();
  void OnConstantBitrate();
  void OnVariableBitrate();
  void OnVideoCd();
  void OnInterlaced();
  void OnMpeg1();
  void OnModelFast();
  void OnModelMiddle();
  void OnModelFull();
  void OnVideoOnly();
  void OnKeepDuration();
  void OnKeepFrames();
  void OnReverseField();
  void OnAudioBitrateSelChange();
  void OnFrameRateSelChange();
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  BOOL OnToolTipNeedText(UINT id, NMHDR* header, LRESULT* result);

  CLabelledSlider* GetSlider() const { return m_slider; }

  UINT m_editValue = 9000;
  int m_audioRateIndex = 0;
  int m_rateMode = 1;  // 0 fixed quantiser, 1 constant bit rate
  int m_modelIndex = 2;
  int m_mpeg1 = 0;
  int m_videoCd = 0;
  int m_videoOnly = 0;
  int m_frameRateIndex = 0;
  int m_keepIndex = 0;
  int m_rememberedQuantiser = 16;
  int m_interlaced = 0;
  int m_reverseField = 0;
  int m_rememberedRate = 0;

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  void ShowRateMode();
  void SetSliderRange(int min, int max, int selStart, int selEnd);
  void ApplyVideoCdTick();
  void FillFrameRateCombo(BOOL videoCd);
  void FillAudioBitrateCombo();
  void SelectAudioBitrate(int channels, int perChannelRate);
  void EnableGroup(const UINT* ids, size_t count, BOOL enable);
  void Show(UINT id, BOOL show);
  void Enable(UINT id, BOOL enable);
  EncodeParams& Params() const;

  CLabelledSlider* m_slider;
  COLORREF m_background = RGB(57, 58, 62);
  CBrush* m_brush = nullptr;
  CBitmapButton m_save;
  CBitmapButton m_cancel;
  BOOL m_checkRanges = TRUE;
};
