// Quillan's main frame: the status bar, the black MDI client, placement
// kept for the next start, and the commands of the File, Parameters and ?
// menus; and the source windows' frame.
#pragma once

#include "platform/framework/file_dialog.h"
#include "apps/encoder/progress_dialog.h"

// The MDI client: a black background and nothing else.
class CMdiClientWnd : public CWnd {
 public:
  BOOL OnEraseBkgnd(CDC* dc);

 protected:
  DECLARE_MESSAGE_MAP()
};

class CMainFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  LRESULT OnCreate(WPARAM wParam, LPARAM lParam);
  void OnMove(int x, int y);
  void OnSize(UINT type, int cx, int cy);
  void OnClose() override;
  void OnSysCommand(UINT id, LPARAM lParam);

  void OnFileOpenSource();
  void OnEncodeAs();
  void OnEncodingParams();
  void OnAppExit();
  void OnFileClose();
  void OnTimeUnit(UINT id);
  void OnUpdateNotBusy(CCmdUI* ui);
  void OnUpdateEncodable(CCmdUI* ui);
  void OnUpdateTimeUnit(CCmdUI* ui);
  void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) override;

  CProgressStatusBar& StatusBar() { return m_statusBar; }
  BOOL ShowStatusProgress(int lower, int upper, const char* text) {
    return m_statusBar.ShowProgress(lower, upper, text);
  }
  BOOL HideStatusProgress() { return m_statusBar.HideProgress(); }

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  // The active source document holding an open source, else nullptr.
  class CQuillanDoc* ActiveSourceDocument();
  // The busy guard of Exit, Close and the window's close: FALSE while
  // encoding, and while playing after stopping it.
  BOOL MayClose();

  CProgressStatusBar m_statusBar;
  CToolBar m_toolBar;  // never created
  CMdiClientWnd m_clientWnd;
};

class CChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CChildFrame)
 public:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnUpdateFrameTitle(BOOL addToTitle) override;
  void OnSysCommand(UINT id, LPARAM lParam);
  BOOL IsMinimised() const { return m_minimised; }

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  void CloseSourceWindow(class CQuillanDoc* doc);
  BOOL m_minimised = FALSE;
};

// The shared file dialog: mode 0 opens (the file must exist), 1 saves
// (asking before overwriting), any other mode chooses nothing. The filter
// index is 0-based in and out. TRUE when a file was chosen.
BOOL RunFileDialog(CString& path, UINT titleId, const char* defaultExt, const char* fileName,
                   UINT filterId, int mode, int* filterIndex, const char* initialFolder);

// The folder of a path (up to its last '/'), and whether it can be read or written.
CString FolderOf(const CString& path);
