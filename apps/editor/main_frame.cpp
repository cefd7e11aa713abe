// The main frame: creation, placement, edit mode and time unit, menus,
// closing, and the projects' side of closing a source.
#include "apps/editor/main_frame.h"

#include <algorithm>

#include "apps/common/app_utilities.h"
#include "apps/editor/kavlo_app.h"
#include "apps/editor/kavlo_resources.h"
#include "apps/editor/clipboard.h"
#include "apps/editor/sequence_list.h"
#include "apps/editor/source_list.h"
#include "apps/editor/stream_project_doc.h"
#include "apps/editor/stream_source_doc.h"

// Ties the application's top window to its settings and open documents. The window is placed from
// the rectangle kept in the application object, and later moves and size changes are written back
// there. Edit mode and time unit live in the application's option bits; a menu choice changes the
// bits first and then walks the documents so that their views follow. Opening a menu also brings
// the check marks up to date and can itself change the edit mode. For a source in use, one pair of
// methods reports on and clears the projects' edit lists, another their undo lists.
IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CBlackClientWnd, CWnd)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CBlackClientWnd::OnEraseBkgnd(CDC* dc) {
  RECT box;
  dc->GetClipBox(&box);
  CBrush black(RGB(0, 0, 0));
  dc->FillRect(&box, &black);
  // TRUE reports the background as erased, so Windows does not mark it for erasing again.
  return TRUE;
}

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
ON_MESSAGE(WM_CREATE, OnCreate)
ON_WM_PAINT()
ON_COMMAND(ID_OPEN_SOURCE, OnOpenSource)
ON_COMMAND(ID_CLOSE_SOURCE, OnCloseSource)
ON_COMMAND(ID_EDIT_MODE_FRAME, OnEditModeFrame)
ON_COMMAND(ID_EDIT_MODE_IP, OnEditModeIp)
ON_COMMAND(ID_EDIT_MODE_GOP, OnEditModeGop)
ON_COMMAND(ID_TIME_UNIT_FRAMES, OnTimeUnitFrames)
ON_COMMAND(ID_TIME_UNIT_HMSF, OnTimeUnitHmsf)
ON_COMMAND(ID_TIME_UNIT_HMSMS, OnTimeUnitHmsMs)
ON_COMMAND(ID_CREATE_MOVIE, OnCreateMovie)
ON_COMMAND(ID_DESTINATION_DIRECTORIES, OnDestinationDirectories)
ON_WM_MOVE()
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {
// Set by the constructor; the destructor resets it only if it still points to the frame being
// destroyed.
CMainFrame* g_mainFrame = nullptr;

// The upper bounds are exclusive: on a screen 1920 wide, x = 1919 is inside and x = 1920 is not.
bool InsideDisplay(LONG x, LONG y) {
  return x >= 0 && y >= 0 && x < GetSystemMetrics(SM_CXSCREEN) && y < GetSystemMetrics(SM_CYSCREEN);
}
}  // namespace

CMainFrame* KavloMainFrame() { return g_mainFrame; }

CMainFrame::CMainFrame() {
  g_mainFrame = this;
  // The frame owns this list; the destructor deletes it and then clears the pointer, so later
  // callers find null and not a freed list.
  SetSourceList(new CFichierListe);
}

CMainFrame::~CMainFrame() {
  delete SourceList();
  SetSourceList(nullptr);
  ClearClipboard();
  if (g_mainFrame == this) g_mainFrame = nullptr;
}

// ---- creation and placement -------------------------------------------------------

LRESULT CMainFrame::OnCreate(WPARAM, LPARAM) {
  static const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                                     ID_INDICATOR_SCRL};
  // The MDI client window must already exist here. Subclassing sends its erase messages to
  // CBlackClientWnd; a result of -1 makes the window creation fail.
  if (!m_clientWnd.SubclassWindow(m_hWndMDIClient)) return -1;
  if (!m_statusBar.Create(this) || !m_statusBar.SetIndicators(kIndicators, AfxCount(kIndicators)))
    return -1;
  // With automatic enabling off, the framework does not gray items merely because they lack a
  // command handler.
  m_bAutoMenuEnable = FALSE;
  return 0;
}

// Constructing the CPaintDC validates the update region; without it Windows would keep sending
// WM_PAINT.
void CMainFrame::OnPaint() { CPaintDC dc(this); }

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CMDIFrameWnd::PreCreateWindow(cs)) return FALSE;
  CKavloApp* app = KavloApp();
  if (app != nullptr && app->m_maximized == 0) {
    const RECT& r = app->m_frameRect;
    // Both corners must be on the screen, a stricter test than KeepOnScreen, and an all-zero
    // rectangle fails the size test; otherwise the default placement stands. A rectangle 100, 50,
    // 1100, 850 gives position 100, 50 and size 1000 x 800.
    if (r.right - r.left > 0 && r.bottom - r.top > 0 && InsideDisplay(r.left, r.top) &&
        InsideDisplay(r.right, r.bottom)) {
      cs.x = r.left;
      cs.y = r.top;
      cs.cx = r.right - r.left;
      cs.cy = r.bottom - r.top;
    }
  }
  cs.style |= WS_HSCROLL | WS_VSCROLL;
  return TRUE;
}

// The normal position is the restored one even while the window is maximised or minimised, so
// those states do not overwrite the rectangle to be saved.
void CMainFrame::OnMove(int, int) {
  WINDOWPLACEMENT placement{};
  if (CKavloApp* app = KavloApp(); app != nullptr && GetWindowPlacement(&placement))
    app->m_frameRect = placement.rcNormalPosition;
}

void CMainFrame::OnSize(UINT type, int, int) {
  CKavloApp* app = KavloApp();
  if (app == nullptr) return;
  app->m_maximized = type == SIZE_MAXIMIZED ? 1 : 0;
  // Only a restored window has a size worth keeping; the maximised or minimised extent is not
  // recorded.
  if (type == SIZE_RESTORED) GetWindowRect(&app->m_frameRect);
}

// ---- documents --------------------------------------------------------------------

void CMainFrame::ForEachDocument(const std::function<void(CDocument*)>& action) {
  CKavloApp* app = KavloApp();
  if (app == nullptr) return;
  // Templates and documents are copied into vectors before the action runs, so an action that
  // closes its own document does not upset the walk. It must not destroy another document of the
  // same template, whose pointer may still be waiting in the vector.
  std::vector<CDocTemplate*> templates(app->DocTemplates().begin(), app->DocTemplates().end());
  for (CMultiDocTemplate* t : app->SourceTemplates())
    if (t != nullptr) templates.push_back(t);
  for (CDocTemplate* t : templates) {
    std::vector<CDocument*> docs;
    for (POSITION pos = t->GetFirstDocPosition(); pos != nullptr;)
      docs.push_back(t->GetNextDoc(pos));
    for (CDocument* doc : docs) action(doc);
  }
}

// Visible means that at least one view sits in a frame that is not minimised; the project need not
// be the active one.
CStreamProjectDoc* CMainFrame::FindVisibleProject() {
  CKavloApp* app = KavloApp();
  if (app == nullptr) return nullptr;
  for (CDocTemplate* t : app->DocTemplates())
    for (POSITION pos = t->GetFirstDocPosition(); pos != nullptr;) {
      auto* doc = dynamic_cast<CStreamProjectDoc*>(t->GetNextDoc(pos));
      if (doc == nullptr) continue;
      for (POSITION v = doc->GetFirstViewPosition(); v != nullptr;) {
        CFrameWnd* frame = doc->GetNextView(v)->GetParentFrame();
        if (frame != nullptr && !frame->IsIconic()) return doc;
      }
    }
  return nullptr;
}

namespace {
// The open projects.
std::vector<CStreamProjectDoc*> OpenProjects() {
  std::vector<CStreamProjectDoc*> out;
  if (CKavloApp* app = KavloApp())
    for (CDocTemplate* t : app->DocTemplates())
      for (POSITION pos = t->GetFirstDocPosition(); pos != nullptr;)
        if (auto* doc = dynamic_cast<CStreamProjectDoc*>(t->GetNextDoc(pos))) out.push_back(doc);
  return out;
}
}  // namespace

// Returns 0 for an unused source, 1 for one in use and 2 when the project using it is busy. The
// first project found with the source decides.
int CMainFrame::GetSourceUseInProjects(uint32_t number) {
  for (CStreamProjectDoc* project : OpenProjects())
    if (project->m_editList != nullptr && project->m_editList->UsesSource((int32_t)number))
      return project->IsBusy() ? 2 : 1;
  return 0;
}

void CMainFrame::RemoveSourceFromProjects(uint32_t number) {
  for (CStreamProjectDoc* project : OpenProjects()) {
    CSequenceList* list = project->m_editList;
    // Projects without the source are skipped, so their marks, position and modified flag stay as
    // they are.
    if (list == nullptr || list->IsEmpty() || !list->UsesSource((int32_t)number)) continue;
    list->RemoveSourceElements((int32_t)number);
    if (list->IsEmpty()) project->ResetContents();
    // The list is fetched from the project again, so this does not depend on ResetContents having
    // kept the same object. The length is needed to pull the current frame back: frame 500 in a
    // list cut to 300 becomes 300.
    uint32_t length = project->m_editList->GetLength();
    project->OnUpdateIn(project->m_markIn);
    project->OnUpdateOut(project->m_markOut);
    project->SetCurrentFrame(std::min(project->m_currentFrame, length));
    project->UpdateAllViews(nullptr, kHintAll);
    // An emptied project counts as unmodified, so closing it raises no save question.
    project->SetModifiedFlag(!project->m_editList->IsEmpty());
  }
}

bool CMainFrame::IsSourceInUndoLists(uint32_t number) {
  for (CStreamProjectDoc* project : OpenProjects())
    if (project->HasUndoPieces() && project->m_undoEditList->UsesSource((int32_t)number))
      return true;
  return false;
}

void CMainFrame::RemoveSourceFromUndoLists(uint32_t number) {
  for (CStreamProjectDoc* project : OpenProjects()) {
    if (project->m_undoEditList != nullptr) {
      project->m_undoEditList->RemoveSourceElements((int32_t)number);
      uint32_t length = project->m_undoEditList->GetLength();
      // Saved positions must not point past the shortened list: with a length of 120, position 150
      // becomes 120 and 80 stays.
      for (uint32_t& position : project->m_undoPosition) position = std::min(position, length);
    }
    if (project->m_undoEffectList != nullptr)
      project->m_undoEffectList->RemoveSourceElements((int32_t)number);
  }
}

// ---- edit mode and time unit ------------------------------------------------------

void CMainFrame::SetEditMode(int mode) {
  CKavloApp* app = KavloApp();
  if (app == nullptr) return;
  int current = app->EditMode();
  // Leaving early on an unchanged mode matters because OnInitMenuPopup can ask for the same mode
  // at each menu opening.
  if (mode == current) return;
  // A higher number is a coarser mode: 0 to 2 empties the copy buffer and flags the marks for
  // snapping, while 2 to 1 keeps the buffer and clears that flag.
  bool coarser = mode > current;
  // The mode is stored here, so that a coarser one empties the copy buffer once.
  app->SetEditModeBits(mode);
  if (coarser) ClearClipboard();
  ForEachDocument([coarser](CDocument* doc) {
    auto* stream = dynamic_cast<CStreamDoc*>(doc);
    if (stream == nullptr) return;
    if (coarser) {
      stream->m_state.Set(kDocMarksToSnap);
      stream->UpdateAllViews(nullptr, kHintClipboard);
    } else {
      stream->m_state.Clear(kDocMarksToSnap);
    }
  });
}

// The three command ids must be consecutive, starting at first. Ids that the menu does not contain
// are simply not found, so any popup may be passed.
void CMainFrame::CheckModeItems(CMenu* menu, UINT first, int chosen) {
  if (menu == nullptr) return;
  for (int i = 0; i < 3; ++i)
    menu->CheckMenuItem(first + (UINT)i, MF_BYCOMMAND | (i == chosen ? MF_CHECKED : MF_UNCHECKED));
}

void CMainFrame::OnEditModeFrame() {
  SetEditMode(0);
  CheckModeItems(GetActiveMenu(), ID_EDIT_MODE_FRAME, 0);
}
void CMainFrame::OnEditModeIp() {
  SetEditMode(1);
  CheckModeItems(GetActiveMenu(), ID_EDIT_MODE_FRAME, 1);
}
void CMainFrame::OnEditModeGop() {
  SetEditMode(2);
  CheckModeItems(GetActiveMenu(), ID_EDIT_MODE_FRAME, 2);
}

// Unlike SetEditMode, this does not compare with the current unit, so every choice refreshes all
// views.
void CMainFrame::SetTimeUnit(int unit) {
  if (CKavloApp* app = KavloApp()) app->SetTimeUnitBits(unit);
  CheckModeItems(GetActiveMenu(), ID_TIME_UNIT_FRAMES, unit);
  ForEachDocument([](CDocument* doc) { doc->UpdateAllViews(nullptr, kHintTimeUnit); });
}
void CMainFrame::OnTimeUnitFrames() { SetTimeUnit(0); }
void CMainFrame::OnTimeUnitHmsf() { SetTimeUnit(1); }
void CMainFrame::OnTimeUnitHmsMs() { SetTimeUnit(2); }

void CMainFrame::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) {
  CMDIFrameWnd::OnInitMenuPopup(popup, index, sysMenu);
  CKavloApp* app = KavloApp();
  if (popup == nullptr || sysMenu || app == nullptr) return;
  CheckModeItems(popup, ID_EDIT_MODE_FRAME, app->EditMode());
  CStreamProjectDoc* visible = FindVisibleProject();
  bool videoCd = visible != nullptr && visible->GetKind() == kKindVcd1;
  if (videoCd) {
    // While a project of this kind is visible, mode 2 is forced as soon as a menu opens, which may
    // empty the copy buffer. The items were already checked for the earlier mode, hence the second
    // marking.
    SetEditMode(2);
    CheckModeItems(popup, ID_EDIT_MODE_FRAME, 2);
  }
  for (UINT id : {ID_EDIT_MODE_FRAME, ID_EDIT_MODE_IP})
    popup->EnableMenuItem(id, MF_BYCOMMAND | (videoCd ? MF_GRAYED : MF_ENABLED));
  CheckModeItems(popup, ID_TIME_UNIT_FRAMES, app->TimeUnit());
  // The item is gone after the first opening; later calls find nothing to remove and have no
  // effect.
  popup->RemoveMenu(ID_OUTPUT_STREAMS, MF_BYCOMMAND);
}

// ---- closing ----------------------------------------------------------------------

void CMainFrame::OnClose() {
  CKavloApp* app = KavloApp();
  if (app != nullptr && app->Options().IsSet(kOptionCreating)) {
    AfxMessageBox(IDS_EXIT_DURING_CREATION, MB_OK);
    return;
  }
  // Every document is asked, projects and sources alike; a single busy one keeps the program open.
  bool busy = false;
  ForEachDocument([&busy](CDocument* doc) {
    if (auto* stream = dynamic_cast<CStreamDoc*>(doc); stream != nullptr && stream->IsBusy())
      busy = true;
  });
  if (busy) {
    AfxMessageBox(IDS_EXIT_DURING_DECODING, MB_OK);
    return;
  }
  // The flag is set before the base class starts closing, so it already holds while the documents
  // are being closed.
  if (app != nullptr) app->Options().Set(kOptionClosing);
  // The base call may destroy the window and this object with it, so the handle is kept in a local
  // and no member is read afterwards.
  HWND self = m_hWnd;
  CMDIFrameWnd::OnClose();
  // Still there: the user kept the program at a save question.
  if (app != nullptr && IsWindow(self) && CWnd::FromHandle(self) == this)
    app->Options().Clear(kOptionClosing);
}

void CMainFrame::OnCloseSource() {
  CDocument* doc = GetActiveDocument();
  auto* stream = dynamic_cast<CStreamDoc*>(doc);
  // With no active document the cast gives null and nothing happens; a project is left open too.
  // Closing can delete the document, so stream must not be used after this call.
  if (stream != nullptr && !stream->IsProject()) stream->OnCloseDocument();
}
