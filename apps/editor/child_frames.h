// The MDI child frames of projects and sources: a fixed size style, their
// first placement and the remembered rectangle, at most one open window per
// family (the others minimised), and system commands refused while a
// creation or a playback needs the document.
#pragma once

#include <cstdint>

#include "platform/framework/mdi.h"
#include "platform/framework/window_input.h"

class CStreamDoc;

class CChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CChildFrame)
 public:
  CChildFrame();

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) override;
  void OnSysCommand(UINT command, LPARAM lParam);
  void OnMove(int x, int y);
  void OnPaint();
  BOOL OnEraseBkgnd(CDC* dc);

  bool IsProjectFrame() const { return m_project == 1; }
  CStreamDoc* GetStreamDoc();

  // Where a new frame goes in a client area of width x height when no
  // saved rectangle can be used (the rectangle becomes 398 x 477).
  static POINT DefaultPlace(bool project, int width, int height);

  DECLARE_MESSAGE_MAP()

 protected:
  uint32_t m_project = 1;

 private:
  RECT& SavedRect();
  bool RefusedWhileBusy(UINT command);
  // Minimises the other frames of this family that are not minimised.
  void MinimizeOthers(CWnd* except, bool sourceOrderFromProject);
};

class CChildFrameSource : public CChildFrame {
  DECLARE_DYNCREATE(CChildFrameSource)
 public:
  CChildFrameSource();
};
