/*
 * Runs the application's outer window and the child windows inside it, and turns menu commands
 * into actions on the active document. Opening, encoding and closing first ask the application
 * whether it is busy, and a close request during playback only stops the playback. A source's
 * parameter form lives in a child frame of its own: closing that frame applies and hides it, and
 * it is destroyed with the source window. The main frame drives child frames by sending them
 * system commands, so much of the window logic runs through CChildFrame::OnSysCommand.
 */
#include "apps/encoder/main_frame.h"

#include <unistd.h>

#include "apps/encoder/param_view.h"
#include "apps/encoder/quillan_app.h"
#include "apps/encoder/quillan_doc.h"
#include "apps/encoder/quillan_resources.h"
#include "apps/encoder/quillan_view.h"
#include "platform/framework/framework_strings.h"
#include "platform/win32/file_identity.h"
#include "platform/win32/open_sources.h"

// ---- the MDI client ----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMdiClientWnd, CWnd)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CMdiClientWnd::OnEraseBkgnd(CDC* dc) {
  RECT box;
  dc->GetClipBox(&box);
  CBrush black(RGB(0, 0, 0));
  dc->FillRect(&box, &black);
  return TRUE;
}

// ---- the file dialog and folders ------------------------------------------------------

// True when path reaches a file open as a source, by whatever name or link.
static bool IsOpenSource(const CString& path) {
  if (NamesOpenSource(path)) return true;
  for (CQuillanDoc* doc : QuillanApp()->Documents())
    if (SameFile(path, doc->GetPathName())) return true;
  return false;
}

// "/a/b.mpg" gives "/a", "/b.mpg" gives "/" and a bare "b.mpg" gives ".", so the result is never
// empty and can go straight to access().
CString FolderOf(const CString& path) {
  int slash = path.ReverseFind('/');
  return slash < 0 ? CString(".") : slash == 0 ? CString("/") : path.Left(slash);
}

BOOL RunFileDialog(CString& path, UINT titleId, const char* defaultExt, const char* fileName,
                   UINT filterId, int mode, int* filterIndex, const char* initialFolder) {
  if (mode != 0 && mode != 1) return FALSE;
  CString filter, title;
  filter.LoadString(filterId);
  title.LoadString(titleId);
  const DWORD flags = mode == 0 ? OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_EXPLORER
                                : OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER;
  CFileDialog dialog(mode == 0, defaultExt, fileName, flags, filter, AfxGetApp()->m_pMainWnd);
  dialog.m_ofn.lpstrTitle = title;
  dialog.m_ofn.lpstrInitialDir =
      initialFolder != nullptr && *initialFolder ? initialFolder : nullptr;
  // nFilterIndex counts from 1, so a caller's 3 goes in as 4 and a 4 comes back as 3. After a
  // cancel neither path nor filterIndex is changed.
  if (filterIndex != nullptr) dialog.m_ofn.nFilterIndex = (DWORD)(*filterIndex + 1);
  if (dialog.DoModal() != IDOK) return FALSE;
  path = dialog.GetPathName();
  if (filterIndex != nullptr) *filterIndex = (int)dialog.m_ofn.nFilterIndex - 1;
  return TRUE;
}

// ---- the main frame -----------------------------------------------------------------

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
ON_MESSAGE(WM_CREATE, OnCreate)
ON_WM_MOVE()
ON_WM_SIZE()
ON_WM_SYSCOMMAND()
ON_COMMAND(ID_FILE_OPEN, OnFileOpenSource)
ON_COMMAND(ID_FILE_ENCODE_AS, OnEncodeAs)
ON_COMMAND(ID_ENCODING_PARAMS, OnEncodingParams)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
ON_COMMAND_RANGE(ID_TIME_FRAMES, ID_TIME_HMSMS, OnTimeUnit)
ON_UPDATE_COMMAND_UI(ID_FILE_OPEN, OnUpdateNotBusy)
ON_UPDATE_COMMAND_UI(ID_APP_EXIT, OnUpdateNotBusy)
ON_UPDATE_COMMAND_UI(ID_APP_ABOUT, OnUpdateNotBusy)
ON_UPDATE_COMMAND_UI(ID_CONTEXT_HELP, OnUpdateNotBusy)
ON_UPDATE_COMMAND_UI(ID_FILE_ENCODE_AS, OnUpdateEncodable)
ON_UPDATE_COMMAND_UI(ID_ENCODING_PARAMS, OnUpdateEncodable)
ON_UPDATE_COMMAND_UI_RANGE(ID_TIME_FRAMES, ID_TIME_HMSMS, OnUpdateTimeUnit)
END_MESSAGE_MAP()

namespace {

// The bounds include the screen size itself because a rectangle's right and bottom lie one past
// its last pixel: on a screen 1920 wide a right edge of 1920 passes.
bool OnScreen(LONG x, LONG y) {
  return x >= 0 && y >= 0 && x <= GetSystemMetrics(SM_CXSCREEN) &&
         y <= GetSystemMetrics(SM_CYSCREEN);
}

// The registry key, title, default extension and filter of an output.
struct OutputChoice {
  const char* key;
  UINT title;
  const char* extension;
  UINT filter;
};

// Returns false and leaves out untouched for a kind without an output, so the result must be
// tested before out is read. The MPEG-1 flag picks title and filter for video and system output,
// and for system output the profile key too.
bool ChooseOutput(int kind, BOOL mpeg1, OutputChoice& out) {
  switch (kind) {
    case CQuillanDoc::kOutputVideo:
      out = mpeg1 ? OutputChoice{"FileOutV", IDS_ENCODE_MPEG1_VIDEO, "m2v", IDS_FILTER_MPEG1_VIDEO}
                  : OutputChoice{"FileOutV", IDS_ENCODE_MPEG2_VIDEO, "m2v", IDS_FILTER_MPEG2_VIDEO};
      return true;
    case CQuillanDoc::kOutputAudio:
      out = OutputChoice{"FileOutA", IDS_ENCODE_AUDIO, "mpa", IDS_FILTER_AUDIO};
      return true;
    case CQuillanDoc::kOutputSystem:
      out = mpeg1 ? OutputChoice{"FileOutS", IDS_ENCODE_SYSTEM, "m2p", IDS_FILTER_SYSTEM}
                  : OutputChoice{"FileOutP", IDS_ENCODE_PROGRAM, "m2p", IDS_FILTER_PROGRAM};
      return true;
    default:
      return false;
  }
}

void MessageWithPath(UINT id, const CString& path) {
  CString text;
  text.LoadString(id);
  text += "\n" + path;
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION, id);
}

}  // namespace

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CMDIFrameWnd::PreCreateWindow(cs)) return FALSE;
  // The saved rectangle is used only when it has a positive size and both corners are on the
  // screen; otherwise the framework's placement stands. A rectangle of all zeros fails the size
  // test.
  const RECT& r = QuillanApp()->GetSavedRect();
  if (r.right - r.left > 0 && r.bottom - r.top > 0 && OnScreen(r.left, r.top) &&
      OnScreen(r.right, r.bottom)) {
    cs.x = r.left;
    cs.y = r.top;
    cs.cx = r.right - r.left;
    cs.cy = r.bottom - r.top;
  }
  cs.style |= WS_HSCROLL | WS_VSCROLL;
  return TRUE;
}

LRESULT CMainFrame::OnCreate(WPARAM, LPARAM) {
  static const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                                     ID_INDICATOR_SCRL};
  // A -1 from WM_CREATE makes the window's creation fail, so the frame never runs without its
  // subclassed client or its status bar.
  if (!m_clientWnd.SubclassWindow(m_hWndMDIClient)) return -1;
  if (!m_statusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
      !m_statusBar.SetIndicators(kIndicators, AfxCount(kIndicators)))
    return -1;
  return 0;
}

void CMainFrame::OnMove(int, int) {
  // The normal position is the one the window returns to when restored, so a move caused by
  // minimising or maximising does not overwrite the saved rectangle with the iconic or full-screen
  // one.
  WINDOWPLACEMENT placement{};
  if (GetWindowPlacement(&placement)) QuillanApp()->SetSavedRect(placement.rcNormalPosition);
}

void CMainFrame::OnSize(UINT type, int, int) {
  if (type != SIZE_RESTORED) return;
  RECT r;
  GetWindowRect(&r);
  QuillanApp()->SetSavedRect(r);
  Invalidate(TRUE);
}

BOOL CMainFrame::MayClose() {
  CQuillanApp* app = QuillanApp();
  if (app->IsEncoding()) return FALSE;
  if (app->IsPlaying()) {
    app->StopAllPlayback();
    return FALSE;
  }
  return TRUE;
}

void CMainFrame::OnClose() {
  if (!MayClose()) return;
  WINDOWPLACEMENT placement{};
  GetWindowPlacement(&placement);
  AfxGetApp()->WriteProfileInt("FrameRect", "InitMaximized",
                               placement.showCmd == SW_SHOWMAXIMIZED ? 1 : 0);
  CMDIFrameWnd::OnClose();
}

void CMainFrame::OnSysCommand(UINT id, LPARAM lParam) {
  // The system uses the low four bits of a system command itself, so 0xF063 must still match
  // SC_CLOSE, 0xF060.
  switch (id & 0xFFF0) {
    case SC_CLOSE:
      if (!MayClose()) return;
      break;
    case SC_MINIMIZE:
      QuillanApp()->StopAllPlayback();
      break;
    default:
      break;
  }
  CMDIFrameWnd::OnSysCommand(id, lParam);
}

void CMainFrame::OnAppExit() {
  if (MayClose()) SendMessage(WM_CLOSE);
}

void CMainFrame::OnFileClose() {
  if (!MayClose()) return;
  // Sent as a system command so that CChildFrame::OnSysCommand decides: a form is applied and
  // hidden, a source window is closed with its form.
  if (CMDIChildWnd* child = MDIGetActive()) child->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
}

// ---- update handlers --------------------------------------------------------------

void CMainFrame::OnUpdateNotBusy(CCmdUI* ui) { ui->Enable(!QuillanApp()->IsBusy()); }

void CMainFrame::OnUpdateEncodable(CCmdUI* ui) {
  CQuillanDoc* doc = ActiveSourceDocument();
  ui->Enable(doc != nullptr && doc->GetOutputKind() != CQuillanDoc::kOutputNone &&
             !QuillanApp()->IsBusy());
}

void CMainFrame::OnUpdateTimeUnit(CCmdUI* ui) {
  ui->SetCheck(ui->m_nID - ID_TIME_FRAMES == QuillanApp()->GetTimeUnit() ? 1 : 0);
}

void CMainFrame::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) {
  CMDIFrameWnd::OnInitMenuPopup(popup, index, sysMenu);
}

CQuillanDoc* CMainFrame::ActiveSourceDocument() {
  auto* doc = dynamic_cast<CQuillanDoc*>(GetActiveDocument());
  return doc != nullptr && doc->IsOpen() ? doc : nullptr;
}

// ---- commands ---------------------------------------------------------------------

void CMainFrame::OnFileOpenSource() {
  if (QuillanApp()->IsBusy()) return;
  CWinApp* app = AfxGetApp();
  const CString folder = app->GetProfileString("Settings", "OpenDir", "");
  for (;;) {
    CString path;
    int filter = 3;
    if (!RunFileDialog(path, IDS_OPEN_TITLE, nullptr, nullptr, IDS_OPEN_FILTER, 0, &filter, folder))
      return;
    const CString chosen = FolderOf(path);
    // Only the folder is tested here: it must be listable and enterable. A failed test reports the
    // path and asks again, and the folder is stored as OpenDir only once it passes.
    if (access(chosen, R_OK | X_OK) != 0) {
      MessageWithPath(IDS_SOURCE_NOT_FOUND, path);
      continue;
    }
    app->WriteProfileString("Settings", "OpenDir", chosen);
    app->OpenDocumentFile(path);
    return;
  }
}

void CMainFrame::OnEncodingParams() {
  CQuillanApp* app = QuillanApp();
  if (app->IsBusy()) return;
  CQuillanDoc* doc = ActiveSourceDocument();
  if (doc == nullptr) {
    AfxMessageBox(IDS_NO_SOURCE, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (CQuillanView* source = doc->GetSourceView()) {
    CFrameWnd* frame = source->GetParentFrame();
    if (frame->IsIconic()) frame->SendMessage(WM_SYSCOMMAND, SC_RESTORE);
  }
  // A form closed earlier was only hidden, so it is brought back here instead of being created
  // twice.
  if (CParamView* form = doc->GetParamView()) {
    auto* frame = static_cast<CMDIChildWnd*>(form->GetParentFrame());
    if (MDIGetActive() != frame) frame->MDIActivate();
    // ShowWindow is called directly because sending SC_RESTORE would reach
    // CChildFrame::OnSysCommand, which would minimise this form's own source window and in turn
    // close the form.
    frame->ShowWindow(SW_RESTORE);
    return;
  }
  CFrameWnd* frame = app->ParamTemplate()->CreateNewFrame(doc, nullptr);
  if (frame == nullptr) {
    AfxMessageBox(AfxFrameworkString(AFX_IDP_COMMAND_FAILURE), MB_OK | MB_ICONEXCLAMATION,
                  AFX_IDP_COMMAND_FAILURE);
    return;
  }
  app->ParamTemplate()->InitialUpdateFrame(frame, doc);
}

void CMainFrame::OnEncodeAs() {
  if (QuillanApp()->IsBusy()) return;
  CQuillanDoc* doc = ActiveSourceDocument();
  if (doc == nullptr) {
    AfxMessageBox(IDS_NO_SOURCE, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  CParamView* form = doc->GetParamView();
  // Values in the form go to the document first; if ApplyParamView fails, the command ends before
  // a file is asked for.
  if (form != nullptr && !doc->ApplyParamView()) return;
  OutputChoice choice;
  if (!ChooseOutput(doc->GetOutputKind(), doc->GetParams().mpeg1, choice)) {
    AfxMessageBox(IDS_INVALID_FILE_FORMAT, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  CString last = AfxGetApp()->GetProfileString("COMPRESS", choice.key, "");
  CString path;
  for (;;) {
    int filter = 0;
    if (!RunFileDialog(path, choice.title, choice.extension, last, choice.filter, 1, &filter,
                       nullptr))
      return;
    // Neither an unwritable folder nor the source itself can take the output.
    if (access(FolderOf(path), W_OK | X_OK) != 0 || IsOpenSource(path)) {
      MessageWithPath(IDS_INVALID_PATH, path);
      last = path;
      continue;
    }
    break;
  }
  doc->SetOutputPath(path);
  // SendMessage returns only when the form's frame has handled the close. This has to come before
  // Encode, since CChildFrame::OnSysCommand ignores SC_CLOSE while encoding.
  if (form != nullptr) form->GetParentFrame()->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
  doc->Encode();
}

void CMainFrame::OnTimeUnit(UINT id) {
  // The unit is stored before the views update, so they already find the new one; the null sender
  // leaves no view out.
  QuillanApp()->SetTimeUnit((BYTE)(id - ID_TIME_FRAMES));
  for (CQuillanDoc* doc : QuillanApp()->Documents()) doc->UpdateAllViews(nullptr, 8);
}

// ---- the source windows' frame ---------------------------------------------------------

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CMDIChildWnd::PreCreateWindow(cs)) return FALSE;
  cs.style &= ~(LONG)(WS_MAXIMIZEBOX | WS_THICKFRAME);
  cs.x = cs.y = 0;
  return TRUE;
}

// The parameter window keeps its own title.
void CChildFrame::OnUpdateFrameTitle(BOOL addToTitle) {
  if (dynamic_cast<CParamView*>(GetActiveView()) != nullptr) {
    CString title;
    title.LoadString(IDS_PARAMETERS_TITLE);
    SetWindowText(title);
    return;
  }
  CMDIChildWnd::OnUpdateFrameTitle(addToTitle);
}

// Runs before the base class handles the close, so the document still counts itself: a size of 1
// means the last one is going. ID_FILE_NEW is posted, not sent, to be handled after this system
// command returns.
void CChildFrame::CloseSourceWindow(CQuillanDoc* doc) {
  if (CParamView* form = doc->GetParamView()) form->GetParentFrame()->DestroyWindow();
  if (QuillanApp()->Documents().size() == 1)
    AfxGetApp()->m_pMainWnd->PostMessage(WM_COMMAND, ID_FILE_NEW);
}

void CChildFrame::OnSysCommand(UINT id, LPARAM lParam) {
  auto* doc = dynamic_cast<CQuillanDoc*>(GetActiveDocument());
  if (doc == nullptr) return;
  const bool form = dynamic_cast<CParamView*>(GetActiveView()) != nullptr;
  CQuillanApp* app = QuillanApp();
  switch (id & 0xFFF0) {
    case SC_CLOSE:
      if (app->IsEncoding()) return;
      if (app->IsPlaying()) {
        app->StopAllPlayback();
        return;
      }
      if (form) {
        // The form is hidden whatever ApplyParamView returns, and the base class is skipped
        // because it would close the window for good. OnEncodingParams can then show it again.
        doc->ApplyParamView();
        ShowWindow(SW_HIDE);
        return;
      }
      CloseSourceWindow(doc);
      break;
    case SC_MINIMIZE:
      m_minimised = TRUE;
      app->StopAllPlayback();
      // Posted so that this window has finished minimising before the form's frame handles its own
      // close.
      if (CParamView* view = doc->GetParamView())
        view->GetParentFrame()->PostMessage(WM_SYSCOMMAND, SC_CLOSE);
      break;
    case SC_RESTORE:
      m_minimised = FALSE;
      // Keeps to one open source window: each other one that is not iconic gets SC_MINIMIZE
      // through this same handler, which also stops playback and closes its form.
      for (CQuillanDoc* other : app->Documents()) {
        CQuillanView* view = other->GetSourceView();
        CFrameWnd* frame = view != nullptr ? view->GetParentFrame() : nullptr;
        if (frame != nullptr && frame != this && !frame->IsIconic())
          frame->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
      }
      break;
    default:
      break;
  }
  CMDIChildWnd::OnSysCommand(id, lParam);
}
