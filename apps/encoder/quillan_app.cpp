/*
 * Runs the application from start to exit and decides when a source may be opened. InitInstance
 * brings up resources, settings and codec libraries before the main frame and the command line,
 * which may already open a file; ExitInstance undoes this once nothing plays or encodes. The
 * documents set the two busy flags, and opening, File New and the recent files are refused while
 * either is on. OpenDocumentFile closes the earlier source's window only after the new source has
 * opened.
 */
#include "apps/encoder/quillan_app.h"

#include <unistd.h>

#include "apps/common/video_codec_tables.h"
#include "apps/encoder/main_frame.h"
#include "apps/encoder/param_view.h"
#include "apps/encoder/quillan_dialogs.h"
#include "apps/encoder/quillan_doc.h"
#include "apps/encoder/quillan_resources.h"
#include "apps/encoder/quillan_view.h"
#include "libs/audioenc/selvane.h"
#include "platform/framework/command_line.h"

BEGIN_MESSAGE_MAP(CQuillanApp, CWinApp)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_STOP_PLAYBACK, OnStopPlayback)
ON_COMMAND(ID_HELP_FINDER, OnHelpFinder)
ON_COMMAND(ID_HELP, OnHelp)
ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
END_MESSAGE_MAP()

namespace {

// The absolute form of a path (the current folder before a relative one).
CString AbsolutePath(const char* path) {
  if (path == nullptr || *path == '/') return CString(path);
  char here[MAX_PATH];
  if (getcwd(here, sizeof here) == nullptr) return CString(path);
  // From /home/a the path b.avi becomes /home/a/b.avi. Dots and links are not resolved, so two
  // spellings of one file stay different.
  return CString(here) + "/" + path;
}

}  // namespace

// The cast is unchecked: the process's application object has to be a CQuillanApp.
CQuillanApp* QuillanApp() { return static_cast<CQuillanApp*>(AfxGetApp()); }

CQuillanApp::CQuillanApp() : CWinApp("Quillan") {}

CQuillanApp::~CQuillanApp() { delete m_sourceTemplate; }

void CQuillanApp::LoadWindowSettings() {
  // Comes before the reads below, which then go to the registry under this key.
  SetRegistryKey("TESBA VIROZIDUDE");
  RECT r{(LONG)GetProfileInt("FrameRect", "RectLeft", 0),
         (LONG)GetProfileInt("FrameRect", "RectTop", 0),
         (LONG)GetProfileInt("FrameRect", "RectRight", 0),
         (LONG)GetProfileInt("FrameRect", "RectBottom", 0)};
  // A rectangle too small to use is forgotten.
  if (r.right - r.left < 120 || r.bottom - r.top < 120) r = RECT{0, 0, 0, 0};
  // All zeros stands for no usable saved place; a first run ends here too, as missing values read
  // as 0.
  m_rect = r;
  m_timeUnit = (BYTE)GetProfileInt("Options", "Time", 0);
  // This value is only read; SaveWindowSettings does not write it back.
  m_initMaximized = GetProfileInt("FrameRect", "InitMaximized", 0) == 1;
}

void CQuillanApp::SaveWindowSettings() {
  WriteProfileInt("FrameRect", "RectLeft", m_rect.left);
  WriteProfileInt("FrameRect", "RectRight", m_rect.right);
  WriteProfileInt("FrameRect", "RectTop", m_rect.top);
  WriteProfileInt("FrameRect", "RectBottom", m_rect.bottom);
  WriteProfileInt("Options", "Time", m_timeUnit);
}

// The layouts are made for 96 and 120 dots per inch.
void CQuillanApp::CheckScreen() {
  // Needs the main window's device context, so InitInstance calls this after LoadFrame.
  CDC* dc = m_pMainWnd->GetDC();
  const int x = dc->GetDeviceCaps(LOGPIXELSX), y = dc->GetDeviceCaps(LOGPIXELSY);
  m_pMainWnd->ReleaseDC(dc);
  // Any other resolution, or unequal ones such as 96 by 120, brings the message and keeps the
  // large-font layout.
  m_smallFonts = FALSE;
  if (x == 120 && y == 120) return;
  if (x == 96 && y == 96)
    m_smallFonts = TRUE;
  else
    AfxMessageBox(IDS_SCREEN_FONTS, MB_OK | MB_ICONEXCLAMATION);
}

BOOL CQuillanApp::InitInstance() {
  // Has to be first: the title, the frame and the messages below are all loaded from this table.
  AfxSetResourceTable(&kQuillanResources);
  CString title;
  title.LoadString(IDS_APP_TITLE);
  m_pszAppName = title;
  LoadWindowSettings();
  // The codec libraries are started before the command line can open a source; ExitInstance closes
  // them.
  StartVideoCodecTables();
  MpegAudCompressInitDLL();
  Enable3dControls();
  // Five recent files, the same count that OnCmdMsg holds back while busy.
  LoadStdProfileSettings(5);
  m_sourceTemplate = new CMultiDocTemplate(IDR_QUILLANTYPE, RUNTIME_CLASS(CQuillanDoc),
                                           RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CQuillanView));
  AddDocTemplate(m_sourceTemplate);
  // Not added to the framework, so Documents does not list its documents and ExitInstance frees it
  // itself.
  m_paramTemplate =
      std::make_unique<CMultiDocTemplate>(IDR_QUILLANTYPE, RUNTIME_CLASS(CQuillanDoc),
                                          RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CParamView));
  auto* frame = new CMainFrame;
  m_pMainWnd = frame;
  if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) return FALSE;
  CheckScreen();
  CCommandLineInfo info;
  ParseCommandLine(info);
  if (!ProcessShellCommand(info)) return FALSE;
  frame->ShowWindow(m_initMaximized ? SW_SHOWMAXIMIZED : m_nCmdShow);
  frame->UpdateWindow();
  frame->DragAcceptFiles(TRUE);
  // Lets the main window paint before the modal notice takes over.
  AfxPumpMessages();
  CQuillanSplashDlg splash(IDD_SPLASH, frame);
  splash.DoModal();
  return TRUE;
}

int CQuillanApp::ExitInstance() {
  // During an encoding nothing is saved or torn down, and during playback only the playback is
  // stopped; the steps below need both flags clear.
  if (m_encoding) return 0;
  if (m_playing) {
    StopAllPlayback();
    return 0;
  }
  SaveWindowSettings();
  m_paramTemplate.reset();
  StopVideoCodecTables();
  MpegAudCompressCloseDLL();
  return CWinApp::ExitInstance();
}

std::vector<CQuillanDoc*> CQuillanApp::Documents() const {
  // A copy of the list, so callers do not hold a position in the template while they act on
  // documents. The pointers are not owned.
  std::vector<CQuillanDoc*> docs;
  if (m_sourceTemplate == nullptr) return docs;
  for (POSITION pos = m_sourceTemplate->GetFirstDocPosition(); pos != nullptr;)
    if (auto* doc = dynamic_cast<CQuillanDoc*>(m_sourceTemplate->GetNextDoc(pos)))
      docs.push_back(doc);
  return docs;
}

void CQuillanApp::StopAllPlayback() {
  for (CQuillanDoc* doc : Documents())
    if (doc->IsPlaying()) doc->StopPlayback();
}

CDocument* CQuillanApp::OpenDocumentFile(const char* path) {
  if (IsBusy() || path == nullptr) return nullptr;
  // The same file is the same absolute path, exactly.
  const CString absolute = AbsolutePath(path);
  for (CQuillanDoc* doc : Documents()) {
    if (doc->GetPathName() != absolute) continue;
    if (CQuillanView* view = doc->GetSourceView()) {
      auto* frame = static_cast<CMDIChildWnd*>(view->GetParentFrame());
      // A minimised window is restored first, or activating it would leave it an icon.
      if (frame->IsIconic()) frame->SendMessage(WM_SYSCOMMAND, SC_RESTORE);
      frame->MDIActivate();
    }
    return doc;
  }
  CFile file;
  // Opened here only to show that it can be read and to learn its size; the document opens it
  // again itself.
  if (!file.Open(absolute, CFile::modeRead | CFile::shareDenyWrite)) {
    AfxMessageBox(IDS_CANNOT_OPEN_FILE, MB_OK | MB_ICONEXCLAMATION);
    return nullptr;
  }
  // Kept in a member because the document reads it through GetOpeningFileSize while the template
  // opens it.
  m_fileSize = file.GetLength();
  file.Close();
  if (m_fileSize == 0) return nullptr;
  // Taken before the new document joins the list; afterwards the last entry could be the new one.
  std::vector<CQuillanDoc*> before = Documents();
  CFrameWnd* previous = nullptr;
  if (!before.empty())
    if (CQuillanView* view = before.back()->GetSourceView()) previous = view->GetParentFrame();
  auto* doc = static_cast<CQuillanDoc*>(m_sourceTemplate->OpenDocumentFile(absolute));
  if (doc == nullptr) return nullptr;
  if (!doc->IsOpen()) {
    // Posted, not sent, so the half-made window closes after this call has returned.
    if (CQuillanView* view = doc->GetSourceView())
      view->GetParentFrame()->PostMessage(WM_SYSCOMMAND, SC_CLOSE);
    return nullptr;
  }
  m_pictureDisplay = TRUE;
  const int slash = absolute.ReverseFind('/');
  // Without a slash ReverseFind gives -1, and Mid(0) keeps the whole name.
  doc->SetTitle(absolute.Mid(slash + 1));
  doc->UpdateAllViews(nullptr, 0);
  // The old source goes last, so that a failed open leaves it on screen.
  if (previous != nullptr) previous->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
  return doc;
}

void CQuillanApp::OnFileNew() {
  if (IsBusy()) return;
  CloseAllDocuments(FALSE);
  if (m_sourceTemplate != nullptr) m_sourceTemplate->OpenDocumentFile(nullptr);
}

void CQuillanApp::OnAppAbout() {
  AfxPumpMessages();
  CQuillanAboutDlg about(m_pMainWnd);
  about.DoModal();
}

void CQuillanApp::OnStopPlayback() {
  // Ignored during an encoding, whose busy state is not playback's to clear.
  if (!m_encoding) StopAllPlayback();
}

BOOL CQuillanApp::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  // The recent files wait while a source plays or encodes.
  if (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + 5 && IsBusy()) {
    if (code == CN_UPDATE_COMMAND_UI && extra != nullptr && handlerInfo == nullptr) {
      // The base class fills in the menu entry first; greying it before that could be undone.
      CWinApp::OnCmdMsg(id, code, extra, handlerInfo);
      static_cast<CCmdUI*>(extra)->Enable(FALSE);
    }
    // Reporting the command as handled keeps it from reaching any other target.
    return TRUE;
  }
  return CWinApp::OnCmdMsg(id, code, extra, handlerInfo);
}
