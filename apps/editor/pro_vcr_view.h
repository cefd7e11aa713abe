// The VCR view: the form that shows one source or one project, with its
// picture area (the current decoded picture scaled in, or a placeholder),
// the transport row, the position slider with its jump buttons and display,
// the marks and the per-kind buttons. The fourteen per-kind views derive
// from it (vcr_views.h).
#pragma once

#include <array>
#include <initializer_list>
#include <vector>
#include <cstdint>

#include "apps/editor/stream_doc.h"
#include "apps/editor/stream_info_panel.h"
#include "mpeglib/base/flags.h"
#include "platform/framework/form_view.h"

class CPositionSlider;
class CTimeCodeEdit;
class CVcrBitmapButton;

// The buttons, in the order of their fields.
enum VcrButton : int {
  kButtonStart,
  kButtonStepBack,
  kButtonStepForward,
  kButtonPlay,
  kButtonEnd,
  kButtonPause,
  kButtonMarkIn,
  kButtonMarkOut,
  kButtonOpen,
  kButtonSave,
  kButtonProperties,
  kButtonCreate,
  kButtonClose,
  kButtonPaste,
  kButtonUndo,
  kButtonCopy,
  kButtonEffects,
  kButtonCount,
};

// What the picture area shows when there is no decoded picture.
enum Placeholder : int {
  kPlaceholderPicture = 0,  // a decoded picture is shown
  kPlaceholderNothing = 1,  // an empty project, a source without stream
  kPlaceholderNoPicture = 2,
  kPlaceholderBeforeFirst = 3,  // a project positioned at 0
};

// The view's state word.
enum : uint32_t {
  kViewPlaceholder1 = 0x1,
  kViewPlaceholder2 = 0x2,
  kViewRedrawBackground = 0x4,
  kViewPropertiesShown = 0x8,
  kViewPlaceholder3 = 0x10,
};

// The help contexts of the view's hit test.
enum : LRESULT {
  kHelpNoControl = 0x20005,
  kHelpProjectClose = 0x1E102,
  kHelpSourceClose = 0x18008,
  kHelpProjectOpen = 0x1E101,
  kHelpSourceOpen = 0x18006,
  kHelpControlBase = 0x40000,
};

class CProVcrView : public CFormView {
  DECLARE_DYNAMIC(CProVcrView)
 public:
  ~CProVcrView() override;

  void OnInitialUpdate() override;
  void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
  void OnDraw(CDC* dc) override;
  // The records of the properties panel (drawn by the per-kind views).
  virtual void ShowProperties(CDC* dc);
  virtual void UpdateTimeUnit();
  virtual void UpdateButtons(LPARAM hint);
  void DoDataExchange(CDataExchange*) override {}

  // Parts 1 and 4 draw the picture (or its placeholder) into the picture
  // area; update: the area being repainted, or nullptr.
  void DrawPicture(CDC* dc, int part, const RECT* update);
  CStreamDoc* GetStreamDoc() const { return static_cast<CStreamDoc*>(GetDocument()); }

  // What the view shows, for those who read rather than look.
  int GetPlaceholder() const;
  const RECT& FrameRect() const { return m_frameRect; }
  const RECT& InnerRect() const { return m_innerRect; }
  // The destination of the picture (nullptr until computed).
  const RECT* DisplayRect() const { return m_displayRect; }
  CPositionSlider* GetSlider() const { return m_slider; }
  CVcrBitmapButton* GetButton(VcrButton which) const { return m_buttons[which]; }

  CTimeCodeEdit* GetInDisplay() const { return m_inDisplay; }
  CTimeCodeEdit* GetOutDisplay() const { return m_outDisplay; }
  bool IsPropertiesShown() const { return m_viewState.IsSet(kViewPropertiesShown); }
  // The panel's texts and line height as last drawn.
  const std::vector<PanelText>& PanelTexts() const { return m_panelTexts; }
  int PanelLineHeight() const { return m_panelLineHeight; }

  // Paints the properties panel of records into the inner rectangle, its
  // font shrunk until the lines fit (never below a height of 1).
  void DrawStreamInfo(CDC* dc, const StreamInfoRecords& records);

  // Transport, marks and panel (the buttons' commands).
  void OnStart();
  void OnStepBack();
  void OnStepForward();
  void OnPlay();
  void OnPause();
  void OnEnd();
  void OnMarkIn();
  void OnMarkOut();
  void OnCloseButton();
  void OnOpenButton();
  void OnSaveButton();
  void OnCreateButton();
  void OnCopy();
  void OnInfo();
  void OnProperties();
  void CloseInfoPanel();
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  LRESULT OnJumpBackward(WPARAM, LPARAM);
  LRESULT OnJumpForward(WPARAM, LPARAM);
  LRESULT OnPositionChanged(WPARAM, LPARAM);
  LRESULT OnTimeCode(WPARAM wParam, LPARAM);
  LRESULT OnPlayStep(WPARAM, LPARAM);
  LRESULT OnHelpHitTest(WPARAM, LPARAM lParam);
  BOOL OnToolTipNeedText(UINT id, NMHDR* header, LRESULT* result);
  void OnUpdateEditPaste(CCmdUI* ui);
  void OnUpdateEditUndo(CCmdUI* ui);
  void OnUpdateOpenSource(CCmdUI* ui);
  void OnUpdateEditCopy(CCmdUI* ui);
  void OnUpdateProperties(CCmdUI* ui);
  void OnUpdateCreate(CCmdUI* ui);
  void OnUpdateTitling(CCmdUI* ui);
  void OnUpdateFileClose(CCmdUI* ui);
  void OnUpdateCloseSource(CCmdUI* ui);
  void OnUpdateAlways(CCmdUI* ui);

  // The picture's place, scaled and centred in inner: the widths of
  // half-width PAL/NTSC pictures doubled, then the heights of half-height
  // ones, both scaled down by one whole even factor.
  static RECT FitPicture(int width, int height, const RECT& inner);

 protected:
  explicit CProVcrView(UINT templateId);
  // The busy document (playing, or needed by a creation) waits: the
  // transport does nothing and the commands are greyed.
  bool IsBusy() const;
  // A button of the kind, made with its faces, tip (tipId, 0: the table's)
  // and press mode.
  static CVcrBitmapButton* MakeButton(VcrButton which, UINT tipId = 0);
  // Attaches the buttons given to their controls, each sized to its bitmap.
  void AttachButtons(std::initializer_list<VcrButton> which);
  void EnableButton(VcrButton which, bool enable);
  bool IsButtonEnabled(VcrButton which) const;
  // The last position a slider or a project may take.
  uint32_t EndFrame() const;
  bool IsEmptyProject() const;
  // The slider's selection and the mark displays follow the marks.
  void ShowSelection();
  void SetPlaceholder(int kind);
  void FreeDisplayRect();
  // The frame rate handed to the slider's and the marks' displays.
  void HandRateToDisplays();

  CPositionSlider* m_slider = nullptr;
  std::array<CVcrBitmapButton*, kButtonCount> m_buttons{};
  CTimeCodeEdit* m_inDisplay = nullptr;
  CTimeCodeEdit* m_outDisplay = nullptr;
  RECT m_innerRect{};
  RECT m_frameRect{};
  CFlags32 m_viewState;
  RECT* m_displayRect = nullptr;
  // The panel as last drawn.
  std::vector<PanelText> m_panelTexts;
  int m_panelLineHeight = 0;

  DECLARE_MESSAGE_MAP()
};
