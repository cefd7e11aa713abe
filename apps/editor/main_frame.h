// Kavlo's main window: the MDI frame with its black client area and status
// bar, the program-wide source list, the commands that concern the whole
// program (open and close a source, edit mode, time unit), the guard on
// closing, its own placement, and the helpers that take a closing source out
// of the open projects.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/framework/mdi.h"
#include "platform/framework/status_bar.h"

class CStreamDoc;
class CStreamFile;
class CStreamProjectDoc;

// The client area's window: its whole background black.
class CBlackClientWnd : public CWnd {
 public:
  BOOL OnEraseBkgnd(CDC* dc);
  DECLARE_MESSAGE_MAP()
};

// Results of OpenSource.
enum OpenSourceResult : BYTE {
  kSourceOpened = 0,
  kSourceRefused = 1,
  kSourceNoWindow = 2,
  kSourceNotMade = 3,
  // 5 to 10 and 12: open again as the kind found (5 Sys1, 6 Vid1, 7 Aud1,
  // 8 Vcd1, 9 Prg2, 10 Vid2, 12 Ac3).
};

class CMainFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  CMainFrame();
  ~CMainFrame() override;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) override;
  void OnClose() override;

  // An unopened stream file becomes an open source document (see the
  // results above); the stream file is deleted on every other result.
  BYTE OpenSource(CStreamFile* file, BYTE expectedKind);
  // The stream file of kind for path, opened through OpenSource: 0 with its
  // source number, 1 when none could be made, else OpenSource's result + 1.
  int CreateStreamFile(const char* path, BYTE kind, uint32_t* number, BYTE expectedKind);
  // A stream file of the source list has exactly this path.
  bool IsFileNameInUse(const char* path) const;

  // Projects using a source: 0 none, 1 the first that does is idle, 2 it is busy.
  int GetSourceUseInProjects(uint32_t number);
  void RemoveSourceFromProjects(uint32_t number);
  bool IsSourceInUndoLists(uint32_t number);
  void RemoveSourceFromUndoLists(uint32_t number);
  // Stores the mode; a coarser one empties the copy buffer and marks every
  // document's marks to be snapped again, a finer one clears the marks.
  void SetEditMode(int mode);
  // The first open project with a view whose frame is not minimised.
  CStreamProjectDoc* FindVisibleProject();

  // Every document of the registered templates and of the source templates.
  void ForEachDocument(const std::function<void(CDocument*)>& action);

  // Commands.
  void OnOpenSource();
  void OnCloseSource();
  void OnEditModeFrame();
  void OnEditModeIp();
  void OnEditModeGop();
  void OnTimeUnitFrames();
  void OnTimeUnitHmsf();
  void OnTimeUnitHmsMs();
  void OnCreateMovie();
  void OnDestinationDirectories();
  LRESULT OnCreate(WPARAM wParam, LPARAM lParam);
  void OnPaint();
  void OnMove(int x, int y);
  void OnSize(UINT type, int cx, int cy);

  CStatusBar m_statusBar;
  CBlackClientWnd m_clientWnd;

  DECLARE_MESSAGE_MAP()

 private:
  void SetTimeUnit(int unit);
  void CheckModeItems(CMenu* menu, UINT first, int chosen);
  // The open-source dialog and the road from a chosen file to a source.
  bool ChooseSourceFile(BYTE kind, std::string& path, int& filterIndex);
  BYTE OpenSourceAs(const std::string& path, int& filterIndex);
};

// The program's main frame (nullptr before it exists).
CMainFrame* KavloMainFrame();
