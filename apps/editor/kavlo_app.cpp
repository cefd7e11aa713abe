// Kavlo's application object: start-up, shut-down, the splash, the About
// box, File New and the placeholder source.
#include "apps/editor/kavlo_app.h"

#include "apps/common/app_utilities.h"
#include "apps/editor/child_frames.h"
#include "apps/editor/editor_kinds.h"
#include "apps/editor/kavlo_resources.h"
#include "apps/editor/main_frame.h"
#include "apps/editor/source_docs.h"
#include "apps/editor/stream_project_doc.h"
#include "apps/common/video_codec_tables.h"
#include "platform/framework/ui_host.h"

// Runs the application from start-up to exit. InitInstance loads the settings, builds a project
// and a source template for each row of kEditorKinds, creates the main frame, and then lets the
// command line open documents. Project templates are registered with the framework, while source
// templates are kept only in m_sourceTemplates, so loops over DocTemplates() meet projects alone.
// The placeholder source and the splash depend on what is open and shown by then, hence their
// place at the end. The map below binds menu commands to the handlers.
BEGIN_MESSAGE_MAP(CKavloApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_FILE_MRU_FILE1, OnOpenRecentFile)
ON_COMMAND(ID_TOOL_MULTIPLEXER, OnToolMultiplexer)
ON_COMMAND(ID_TOOL_DEMULTIPLEXER, OnToolDemultiplexer)
ON_COMMAND(ID_TOOL_TRANSCODER, OnToolTranscoder)
ON_COMMAND(ID_TOOL_VIDEO_CD_CONVERTER, OnToolVideoCdConverter)
ON_COMMAND(ID_HELP_FINDER, OnHelpFinder)
ON_COMMAND(ID_HELP, OnHelp)
ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
ON_COMMAND(ID_DEFAULT_HELP, OnHelpIndex)
END_MESSAGE_MAP()

CKavloApp* KavloApp() { return dynamic_cast<CKavloApp*>(AfxGetApp()); }

// Installs the resource table during construction, before InitInstance loads its first bitmap or
// string through it.
CKavloApp::CKavloApp() : CWinApp("Kavlo") {
  AfxSetResourceTable(&kKavloResources);
  SetExtensionDefaults(ExtensionDefaults::Editor);
}

// Frees the source templates if ExitInstance has not already done so; after it the entries are
// null and the deletes do nothing. The registered project templates are deleted only here.
CKavloApp::~CKavloApp() {
  for (CMultiDocTemplate*& t : m_sourceTemplates) {
    delete t;
    t = nullptr;
  }
  for (CDocTemplate* t : DocTemplates()) delete t;
}

// ---- start-up ---------------------------------------------------------------------

BOOL CKavloApp::InitInstance() {
  AfxEnableControlContainer();
  StartVideoCodecTables();
  LoadSettings();
  Enable3dControls();
  LoadStdProfileSettings(5);
  // The templates must exist before ProcessShellCommand, which opens or creates documents through
  // them.
  CreateTemplates();
  LoadSharedBitmaps();
  auto* frame = new CMainFrame;
  // Set before LoadFrame, and taken back before the delete on failure, so m_pMainWnd does not
  // point to a destroyed frame.
  m_pMainWnd = frame;
  if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
    m_pMainWnd = nullptr;
    delete frame;
    return FALSE;
  }
  CheckScreen();
  CCommandLineInfo info;
  ParseCommandLine(info);
  // Needs the parsed command line as well as the maximised flag read by LoadSettings; the frame
  // stays unshown until the documents are in place.
  m_showCommand = ChooseShowCommand(info);
  if (!ProcessShellCommand(info)) return FALSE;
  // Runs after the shell command because it looks at the documents that command opened.
  OpenPlaceholderSource();
  frame->ShowWindow(m_showCommand);
  frame->UpdateWindow();
  ShowSplash(info);
  return TRUE;
}

// Position i in m_sourceTemplates belongs to row i of kEditorKinds, which SourceTemplate relies
// on. The source templates are not registered, so the application owns and deletes them itself.
void CKavloApp::CreateTemplates() {
  for (size_t i = 0; i < std::size(kEditorKinds); ++i) {
    const EditorKindRow& row = kEditorKinds[i];
    AddDocTemplate(new CMultiDocTemplate(row.projectTemplate, row.projectDoc,
                                         RUNTIME_CLASS(CChildFrame), row.projectView));
    m_sourceTemplates[i] = new CMultiDocTemplate(row.sourceTemplate, row.sourceDoc,
                                                 RUNTIME_CLASS(CChildFrameSource), row.sourceView);
  }
}

void CKavloApp::LoadSharedBitmaps() {
  // Must list the same ids in the same order as the table in SharedBitmap: slot i is loaded from
  // one and looked up by the other.
  static const UINT kIds[] = {IDB_PICTURE_FRAME, IDB_NOTHING_TO_SHOW, IDB_NO_PICTURE,
                              IDB_BEFORE_FIRST};
  for (size_t i = 0; i < m_bitmaps.size(); ++i) m_bitmaps[i].LoadBitmap(kIds[i]);
}

CBitmap* CKavloApp::SharedBitmap(UINT id) {
  static const UINT kIds[] = {IDB_PICTURE_FRAME, IDB_NOTHING_TO_SHOW, IDB_NO_PICTURE,
                              IDB_BEFORE_FIRST};
  for (size_t i = 0; i < m_bitmaps.size(); ++i)
    if (kIds[i] == id) return &m_bitmaps[i];
  return nullptr;
}

// Draws the whole bitmap scaled to the rectangle. It returns false, with nothing drawn, for an
// unknown id or a bitmap that did not load.
bool CKavloApp::StretchSharedBitmap(CDC* dc, UINT id, const RECT& rect) {
  CBitmap* bitmap = SharedBitmap(id);
  BITMAP size{};
  if (bitmap == nullptr || !bitmap->GetBitmap(&size)) return false;
  CDC memory;
  memory.CreateCompatibleDC(dc);
  CBitmap* old = memory.SelectObject(bitmap);
  dc->StretchBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, &memory, 0, 0,
                 size.bmWidth, size.bmHeight, SRCCOPY);
  // Takes the shared bitmap out of the temporary context before that is destroyed; a bitmap can be
  // selected into only one context at a time, so the next call needs it free.
  memory.SelectObject(old);
  return true;
}

CMultiDocTemplate* CKavloApp::SourceTemplate(BYTE kind) const {
  for (size_t i = 0; i < std::size(kEditorKinds); ++i)
    if (kEditorKinds[i].kind == kind) return m_sourceTemplates[i];
  return nullptr;
}

// Small fonts at 96 dots per inch, large at 120; anything else works badly.
void CKavloApp::CheckScreen() {
  ScreenFacts screen = AfxGetUiHost()->Screen();
  if (screen.dpiX == 120 && screen.dpiY == 120) {
    m_options.Clear(kOptionSmallFonts);
  } else if (screen.dpiX == 96 && screen.dpiY == 96) {
    m_options.Set(kOptionSmallFonts);
  } else {
    AfxMessageBox(IDS_FONTS_WARNING, MB_OK);
  }
}

// The saved maximised flag replaces the start command only when that command shows the window
// normally. SW_SHOWNORMAL with the flag set becomes SW_SHOWMAXIMIZED, while a minimised start
// stays minimised.
int CKavloApp::ChooseShowCommand(const CCommandLineInfo& info) const {
  if (info.m_bRunEmbedded) return SW_SHOWNORMAL;
  switch (m_nCmdShow) {
    case SW_SHOWNORMAL:
    case SW_SHOWMAXIMIZED:
    case SW_SHOWNOACTIVATE:
    case SW_SHOW:
    case SW_SHOWNA:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
      return m_maximized != 0 ? SW_SHOWMAXIMIZED : m_nCmdShow;
    default:
      return m_nCmdShow;
  }
}

// Without an Aud1, Vid2 or Prg2 source, the kind of the first open document
// of the registered templates gets an "Empty Source" window.
void CKavloApp::OpenPlaceholderSource() {
  for (BYTE kind : {kKindAud1, kKindVid2, kKindPrg2})
    if (CMultiDocTemplate* t = SourceTemplate(kind); t != nullptr && t->GetFirstDocPosition())
      return;
  BYTE kind = 0;
  for (CDocTemplate* t : DocTemplates()) {
    POSITION pos = t->GetFirstDocPosition();
    if (pos == nullptr) continue;
    if (auto* doc = dynamic_cast<CStreamDoc*>(t->GetNextDoc(pos))) kind = doc->GetKind();
    // Stops at the first template with an open document, even when that document is no CStreamDoc
    // and kind stays 0.
    break;
  }
  CMultiDocTemplate* templ = SourceTemplate(kind);
  if (templ == nullptr) return;
  auto* doc = dynamic_cast<CStreamSourceDoc*>(templ->CreateNewDocument());
  if (doc == nullptr) return;
  InitializeSourceDoc(doc);
  CString title;
  title.LoadString(IDS_EMPTY_SOURCE);
  doc->SetTitle(title);
  // Without a frame no window would ever close the new document, so it is closed here.
  if (CFrameWnd* frame = templ->CreateNewFrame(doc, nullptr))
    templ->InitialUpdateFrame(frame, doc, TRUE);
  else
    doc->OnCloseDocument();
}

void CKavloApp::ShowSplash(const CCommandLineInfo& info) {
  if (m_pMainWnd == nullptr || m_pMainWnd->IsIconic() || !info.m_bShowSplash) return;
  m_splash.Show(m_pMainWnd);
}

// A click or a key anywhere takes the splash away.
BOOL CKavloApp::PreTranslateMessage(MSG* msg) {
  // The base class handles the message first and its answer is returned unchanged, so the click
  // that removes the splash still reaches its target.
  BOOL taken = CWinApp::PreTranslateMessage(msg);
  if (m_splash.Exists()) {
    switch (msg->message) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
      case WM_NCLBUTTONDOWN:
      case WM_NCRBUTTONDOWN:
      case WM_NCMBUTTONDOWN:
        m_splash.DestroyWindow();
        // Repaints at once the area the splash had covered.
        if (m_pMainWnd != nullptr) m_pMainWnd->UpdateWindow();
        break;
      default:
        break;
    }
  }
  return taken;
}

// ---- shut-down --------------------------------------------------------------------

int CKavloApp::ExitInstance() {
  // Comes before the teardown, while the application's state is still complete.
  SaveSettings();
  for (CMultiDocTemplate*& t : m_sourceTemplates) {
    delete t;
    // Nulling the entries keeps the destructor from deleting the same templates again.
    t = nullptr;
  }
  for (CBitmap& b : m_bitmaps) b.DeleteObject();
  StopVideoCodecTables();
  return CWinApp::ExitInstance();
}

void CKavloApp::WinHelp(uintptr_t data, UINT command) { CWinApp::WinHelp(data, command); }
BOOL CKavloApp::SaveAllModified() { return CWinApp::SaveAllModified(); }

// ---- commands ---------------------------------------------------------------------

void CKavloApp::OnAppAbout() {
  CAboutDlg about(m_pMainWnd);
  about.DoModal();
}

void CKavloApp::OnFileNew() { CWinApp::OnFileNew(); }

void CKavloApp::CloseEmptyProjects(BYTE kind) {
  for (CDocTemplate* t : DocTemplates()) {
    // Documents are gathered first and closed afterwards, because closing one removes it from the
    // list that the position walks.
    std::vector<CStreamProjectDoc*> empty;
    for (POSITION pos = t->GetFirstDocPosition(); pos != nullptr;)
      if (auto* doc = dynamic_cast<CStreamProjectDoc*>(t->GetNextDoc(pos));
          doc != nullptr && (kind == 0 || doc->GetKind() == kind) && doc->IsEditListEmpty())
        empty.push_back(doc);
    for (CStreamProjectDoc* doc : empty) {
      // With the modified flag cleared, the document counts as having nothing to save when it
      // closes.
      doc->SetModifiedFlag(FALSE);
      doc->OnCloseDocument();
    }
  }
}

void CKavloApp::OnOpenRecentFile() {
  if (RecentFiles().empty() || RecentFiles()[0].IsEmpty()) return;
  // Works on a copy of the path, so changes to the recent list while projects close and the file
  // opens cannot affect it.
  CString path = RecentFiles()[0];
  CloseEmptyProjects(0);
  OpenDocumentFile(path);
}
