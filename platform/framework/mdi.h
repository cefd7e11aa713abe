// Documents, views, their templates, and the frames that hold them: one MDI
// frame with a child frame per open view. Commands route from the active
// view to its document, its child frame, the main frame and the application.
#pragma once

#include "platform/framework/afx_archive.h"
#include "platform/framework/cmd_ui.h"
#include "platform/framework/window.h"

class CDocument;
class CView;
class CDocTemplate;
class CFrameWnd;
class CMDIFrameWnd;
class CMDIChildWnd;

struct CCreateContext {
  const CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};

// Window styles the frames understand.
#define WS_OVERLAPPED 0x00000000u
#define WS_MAXIMIZE 0x01000000u
#define WS_MINIMIZE 0x20000000u
#define WS_VISIBLE 0x10000000u
#define WS_CHILD 0x40000000u
#define WS_CAPTION 0x00C00000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
#define WS_MINIMIZEBOX 0x00020000u
#define WS_MAXIMIZEBOX 0x00010000u
// On an MDI frame: the client area shows scroll bars when children lie beyond it.
#define WS_HSCROLL 0x00100000u
#define WS_VSCROLL 0x00200000u
#define WS_OVERLAPPEDWINDOW \
  (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define FWS_ADDTOTITLE 0x00008000u
#define CW_USEDEFAULT ((int)0x80000000)

struct CREATESTRUCT {
  LPVOID lpCreateParams;
  HWND hwndParent;
  int cy, cx, y, x;
  LONG style;
  const char* lpszName;
};

// ---- documents ---------------------------------------------------------------

class TESBA_VISIBLE CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)
 public:
  CDocument();
  ~CDocument() override;

  const CString& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(const char* title);
  const CString& GetPathName() const { return m_strPathName; }
  // Keeps the absolute path; the title becomes the file's name.
  virtual void SetPathName(const char* path, BOOL addToRecent = TRUE);
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
  virtual BOOL IsModified() { return m_bModified; }
  virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }

  void AddView(CView* view);
  void RemoveView(CView* view);
  POSITION GetFirstViewPosition() const;
  CView* GetNextView(POSITION& pos) const;
  int GetViewCount() const { return (int)m_viewList.size(); }
  // Calls OnUpdate of every view but sender.
  void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);

  virtual BOOL OnNewDocument();
  // Reads the file through Serialize. A file or archive exception is
  // reported (by its string id) and fails; a user exception fails silently.
  virtual BOOL OnOpenDocument(const char* path);
  virtual BOOL OnSaveDocument(const char* path);
  virtual void OnCloseDocument();  // closes the frames, then deletes this
  virtual void DeleteContents() {}
  virtual void Serialize(CArchive& ar) {}
  // Asks "save changes?" (Yes, No, Cancel) when modified; FALSE on Cancel or a failed save.
  virtual BOOL SaveModified();
  virtual BOOL CanCloseFrame(CFrameWnd* frame);
  virtual BOOL DoFileSave();
  virtual BOOL DoSave(const char* path, BOOL replace = TRUE);
  // Reports an exception caught by the open or save of path; user aborts say nothing.
  virtual void ReportSaveLoadException(const char* path, CException* e, BOOL saving,
                                       UINT defaultId);

  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  void OnFileClose();
  void OnFileSave();
  void OnFileSaveAs();

  CString m_strTitle;
  CString m_strPathName;
  CDocTemplate* m_pDocTemplate = nullptr;
  BOOL m_bModified = FALSE;
  BOOL m_bAutoDelete = TRUE;

  static const AFX_MSGMAP* GetThisMessageMap();
  const AFX_MSGMAP* GetMessageMap() const override;

 protected:
  std::vector<CView*> m_viewList;
};

// ---- views -----------------------------------------------------------------------

class TESBA_VISIBLE CView : public CWnd {
  DECLARE_DYNAMIC(CView)
 public:
  ~CView() override;
  CDocument* GetDocument() const { return m_pDocument; }
  CFrameWnd* GetParentFrame() const;
  virtual void OnDraw(CDC* dc) = 0;
  virtual void OnInitialUpdate();
  virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
  virtual void OnActivateView(BOOL activate, CView* activated, CView* deactivated) {}
  // Makes the view's window inside frame (called by the frame's creation).
  virtual BOOL CreateInFrame(CFrameWnd* frame, CCreateContext* context);

  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  void OnPaint();

  static const AFX_MSGMAP* GetThisMessageMap();
  const AFX_MSGMAP* GetMessageMap() const override;

  CDocument* m_pDocument = nullptr;
};

// ---- templates -----------------------------------------------------------------

class TESBA_VISIBLE CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)
 public:
  enum DocStringIndex {
    windowTitle,
    docName,
    fileNewName,
    filterName,
    filterExt,
    regFileTypeId,
    regFileTypeName
  };
  enum Confidence {
    noAttempt,
    maybeAttemptForeign,
    maybeAttemptNative,
    yesAttemptForeign,
    yesAttemptNative,
    yesAlreadyOpen
  };

  CDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
               const CRuntimeClass* viewClass);
  ~CDocTemplate() override;

  // Part n of string resourceId: "\nDocName\nFileNewName\nFilter\n.ext\nId\nType".
  virtual BOOL GetDocString(CString& out, DocStringIndex index) const;
  // yesAlreadyOpen (with the document) for a path open in this template,
  // yesAttemptNative for the template's extension, else maybeAttemptForeign.
  virtual Confidence MatchDocType(const char* path, CDocument*& match);
  virtual CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE);
  virtual CDocument* CreateNewDocument();
  virtual CFrameWnd* CreateNewFrame(CDocument* doc, CFrameWnd* other);
  virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible = TRUE);
  void AddDocument(CDocument* doc);
  void RemoveDocument(CDocument* doc);
  POSITION GetFirstDocPosition() const;
  CDocument* GetNextDoc(POSITION& pos) const;
  virtual void CloseAllDocuments(BOOL endSession);
  virtual BOOL SaveAllModified();
  UINT GetResourceId() const { return m_nIDResource; }

 protected:
  UINT m_nIDResource;
  const CRuntimeClass* m_pDocClass;
  const CRuntimeClass* m_pFrameClass;
  const CRuntimeClass* m_pViewClass;
  std::vector<CDocument*> m_docList;
  int m_nUntitledCount = 0;
};

class TESBA_VISIBLE CMultiDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CMultiDocTemplate)
 public:
  using CDocTemplate::CDocTemplate;
};

// ---- frames ---------------------------------------------------------------------

class TESBA_VISIBLE CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
 public:
  CFrameWnd();
  ~CFrameWnd() override;

  // Makes the window, its menu (menu resourceId) and accelerators
  // (accelerator resourceId), and with a context its view.
  virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* parent = nullptr, CCreateContext* context = nullptr);
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs) { return TRUE; }
  // The style the window was made with (after PreCreateWindow).
  DWORD GetStyle() const { return m_style; }
  CView* GetActiveView() const { return m_pViewActive; }
  void SetActiveView(CView* view, BOOL notify = TRUE);
  virtual CDocument* GetActiveDocument();
  virtual CFrameWnd* GetActiveFrame() { return this; }
  CFrameWnd* GetParentFrame() const;
  virtual void ActivateFrame(int cmdShow = -1);
  virtual void OnUpdateFrameTitle(BOOL addToTitle);
  virtual void RecalcLayout(BOOL notify = TRUE);
  CMenu* GetMenu() { return &m_menu; }
  void SetMessageText(const char* text);

  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  // Menu and key commands pass the update gate first.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  virtual void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
  virtual void OnClose();

  // Frames delete themselves when their window is destroyed, with their views.
  void PostNcDestroy() override;

  BOOL m_bAutoMenuEnable = TRUE;
  CString m_strTitle;
  UINT m_nIDHelp = 0;
  // The window inside which views and bars live (toolkit side).
  void* ClientArea() const { return m_client; }

 protected:
  virtual CView* CreateView(CCreateContext* context);
  // What fills the frame, made after its window and before WM_CREATE: the
  // context's view (an MDI frame makes its client area instead).
  virtual BOOL OnCreateClient(const CREATESTRUCT& cs, CCreateContext* context);
  BOOL CreateFrameWidget(const CREATESTRUCT& cs, CWnd* parent);
  DWORD m_style = 0;
  CMenu m_menu;
  const AccelTableRes* m_accel = nullptr;
  CView* m_pViewActive = nullptr;
  void* m_client = nullptr;
  std::vector<CView*> m_views;
  bool m_autoDelete = true;
  friend class CView;
};

class TESBA_VISIBLE CMDIChildWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIChildWnd)
 public:
  BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* parent = nullptr, CCreateContext* context = nullptr) override;
  CMDIFrameWnd* GetMDIFrame() const { return m_pMDIFrame; }
  void MDIActivate();
  void MDIDestroy() { DestroyWindow(); }
  void MDIMaximize();
  void MDIRestore();
  void ActivateFrame(int cmdShow = -1) override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  void OnUpdateFrameTitle(BOOL addToTitle) override;
  void OnClose() override;
  // WM_MDIACTIVATE: wParam the child losing activation, lParam the one gaining it.
  virtual void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated);
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 protected:
  CMDIFrameWnd* m_pMDIFrame = nullptr;
};

class TESBA_VISIBLE CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIFrameWnd)
 public:
  BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* parent = nullptr, CCreateContext* context = nullptr) override;
  CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
  void MDIActivate(CWnd* child);
  void MDINext();
  void MDICascade();
  void MDITile();
  void MDIIconArrange();
  // The children in activation order, most recent first.
  std::vector<CMDIChildWnd*> MDIChildren() const;
  CFrameWnd* GetActiveFrame() override;
  BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnClose() override;
  // The menu the bar shows: the active child's, else the frame's own.
  CMenu* GetActiveMenu();
  void RefreshMenuBar();

  // The client area: the window the children live in, made before the
  // frame's WM_CREATE (programs may subclass it, CWnd::SubclassWindow). Its
  // paints erase through WM_ERASEBKGND; scroll bars show with the frame's
  // WS_HSCROLL and WS_VSCROLL styles.
  HWND m_hWndMDIClient = 0;

 protected:
  BOOL OnCreateClient(const CREATESTRUCT& cs, CCreateContext* context) override;

 private:
  std::vector<CMDIChildWnd*> WindowListOrder() const;
  CMenu* m_shownMenu = nullptr;
  CWnd m_client;  // the client area's own object until a program subclasses it
};
