// Quillan's small dialogs: About, the start-up notice (both paint their
// logos into hidden frames chosen by the screen's fonts) and the time-code
// entry in the current time unit.
#pragma once

#include "platform/framework/window.h"

class CQuillanAboutDlg : public CDialog {
 public:
  explicit CQuillanAboutDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnPaint();

 protected:
  DECLARE_MESSAGE_MAP()
};

class CQuillanSplashDlg : public CDialog {
 public:
  // Template 123 when templateId is 0.
  explicit CQuillanSplashDlg(UINT templateId, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnPaint();

 protected:
  DECLARE_MESSAGE_MAP()
};

class CQuillanTimeCodeDlg : public CDialog {
 public:
  CQuillanTimeCodeDlg(UINT templateId, CWnd* parent);
  void DoDataExchange(CDataExchange* dx) override;

  UINT m_pictureNumber = 1;
  BYTE m_frames = 0;
  BYTE m_hours = 0;
  UINT m_milliseconds = 0;
  BYTE m_minutes = 0;
  BYTE m_seconds = 0;
};

// The frame a logo of the About box (index 0 or 1) or of the start-up
// notice (index 0) is painted into, by the screen's fonts.
UINT LogoFrame(BOOL smallFonts, int logo);
