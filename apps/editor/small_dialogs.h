// The editor's small dialogs: the About box, the splash window of the
// start, and the time-code entry with which a VCR view jumps to a position.
#pragma once

#include <cstdint>

#include "platform/framework/dc.h"
#include "platform/framework/window.h"

// The About box (modal).
class CAboutDlg : public CDialog {
 public:
  explicit CAboutDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnPaint();
  DECLARE_MESSAGE_MAP()
};

// The splash window: modeless, removed by the first click or key.
class CSplashDlg : public CDialog {
 public:
  CSplashDlg();
  BOOL OnInitDialog() override;
  void OnPaint();
  // Makes and shows the window, owned by parent.
  BOOL Show(CWnd* parent);
  BOOL Exists() const { return m_hWnd != 0; }
  DECLARE_MESSAGE_MAP()
};

// One class for the three time-code dialogs (frame number, H:M:S:F and
// H:M:S:ms), chosen by the template id; the fields of the other two stay
// hidden, so that one field exchange serves all three.
class CTimeCodeDlg : public CDialog {
 public:
  CTimeCodeDlg(UINT templateId, CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* dx) override;

  UINT m_frameNumber = 1;
  BYTE m_frames = 0;
  BYTE m_hours = 0;
  UINT m_milliseconds = 0;
  BYTE m_minutes = 0;
  BYTE m_seconds = 0;
};

// The About and splash logo: the mask combined by AND, then the picture by
// OR, both stretched into the logo control of the screen's size.
void DrawEditorLogo(CWnd* dialog, CDC* dc);
