// The VCR view: the form that shows one source or one project, with its
// picture area (the current decoded picture scaled in, or a placeholder),
// the transport row, the position slider with its jump buttons and display,
// the marks and the per-kind buttons. The fourteen per-kind views derive
// from it (vcr_views.h).
#pragma once

#include <array>
#include <cstdint>

#include "apps/editor/stream_doc.h"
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

  // The picture's place, scaled and centred in inner: the widths of
  // half-width PAL/NTSC pictures doubled, then the heights of half-height
  // ones, both scaled down by one whole even factor.
  static RECT FitPicture(int width, int height, const RECT& inner);

 protected:
  explicit CProVcrView(UINT templateId);
  // The busy document waits: the transport does nothing.
  bool IsBusy() const;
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
};
