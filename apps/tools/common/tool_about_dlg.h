// The tools' About box: an enlarged program icon on an owner-drawn button,
// a version line with the build date, a title line and a masked logo.
#pragma once

#include "platform/framework/dc.h"
#include "platform/framework/window.h"

// The main dialogs' window set-up: the About item (string 101, command 16)
// appended to the system menu when its text is not empty, and the program
// icon as big and small icon.
void AddAboutItemAndIcon(CWnd* dialog, HICON icon);
// A minimised main dialog's paint: the icon centred in the client area.
void PaintIconicDialog(CWnd* dialog, HICON icon);

// The owner-drawn button showing the program icon twice its size with a frame
// and a shadow.
class CAboutIconButton : public CButton {
 public:
  explicit CAboutIconButton(UINT iconId) : m_iconId(iconId) {}
  void DrawItem(LPDRAWITEMSTRUCT item) override;
  BOOL OnEraseBkgnd(CDC* dc);
  DECLARE_MESSAGE_MAP()

 private:
  UINT m_iconId;
};

// The multiplexer's name for the same button.
class CLogoButton : public CAboutIconButton {
 public:
  using CAboutIconButton::CAboutIconButton;
};

struct ToolAboutInfo {
  UINT templateId;
  UINT iconId;
  UINT iconButtonId;  // 0: the template shows the icon as a picture
  UINT versionId;     // the version line
  const char* buildDate;
  UINT titleStringId;  // 0: the title line stays as in the template
  UINT maskBitmapId;   // 0: no logo
  UINT imageBitmapId;
};

class CToolAboutDlg : public CDialog {
 public:
  explicit CToolAboutDlg(const ToolAboutInfo& info, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnPaint();
  DECLARE_MESSAGE_MAP()

 protected:
  ToolAboutInfo m_info;
  CAboutIconButton m_iconButton;
};
