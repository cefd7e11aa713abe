// The project and source child frames.
#include "apps/editor/child_frames.h"

#include <vector>

#include "apps/common/app_utilities.h"
#include "apps/editor/kavlo_app.h"
#include "apps/editor/kavlo_resources.h"
#include "apps/editor/main_frame.h"
#include "apps/editor/stream_project_doc.h"
#include "apps/editor/stream_project_doc.h"

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CChildFrameSource, CChildFrame)

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_MOVE()
ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

namespace {

constexpr int kFrameWidth = 398;
constexpr int kFrameHeight = 477;

// Two opposite corners are enough for an upright rectangle. Right and bottom are tested as points
// on the display, so on a screen 1024 wide a right edge of 1023 passes and 1024 fails.
bool CornersOnDisplay(const RECT& r) {
  int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
  auto inside = [&](LONG x, LONG y) { return x >= 0 && y >= 0 && x < width && y < height; };
  return inside(r.left, r.top) && inside(r.right, r.bottom);
}

// Goes by the document's first view; the result is nullptr for a document without views or one
// whose frame is of another class.
CChildFrame* FrameOf(CDocument* doc) {
  POSITION pos = doc->GetFirstViewPosition();
  CView* view = pos != nullptr ? doc->GetNextView(pos) : nullptr;
  return view != nullptr ? dynamic_cast<CChildFrame*>(view->GetParentFrame()) : nullptr;
}

// Templates in a walking order: the registered (project) ones, or the
// source templates in the order of the kinds given.
std::vector<CDocTemplate*> ProjectTemplates() {
  std::vector<CDocTemplate*> out;
  if (CKavloApp* app = KavloApp())
    for (CDocTemplate* t : app->DocTemplates()) out.push_back(t);
  return out;
}

// Kinds without a template are left out. The order given matters, because MinimizeFramesOf stops
// at the first template that had an open frame.
std::vector<CDocTemplate*> SourceTemplates(std::initializer_list<BYTE> kinds) {
  std::vector<CDocTemplate*> out;
  if (CKavloApp* app = KavloApp())
    for (BYTE k : kinds)
      if (CDocTemplate* t = app->SourceTemplate(k)) out.push_back(t);
  return out;
}

// Posts a minimise to every frame of the templates that is open and not
// `except`, stopping after the first template in which one was minimised.
void MinimizeFramesOf(const std::vector<CDocTemplate*>& templates, CWnd* except) {
  for (CDocTemplate* t : templates) {
    bool any = false;
    POSITION pos = t->GetFirstDocPosition();
    while (pos != nullptr) {
      CDocument* doc = t->GetNextDoc(pos);
      CChildFrame* frame = FrameOf(doc);
      // A frame that is already an icon does not count, so the walk goes on to the next template.
      if (frame == nullptr || frame == except || frame->IsIconic()) continue;
      // Posted, so the frames are still open when this function returns. The command later passes
      // through the frame's own OnSysCommand, where a busy document can refuse it.
      frame->PostMessage(WM_SYSCOMMAND, SC_MINIMIZE);
      any = true;
    }
    if (any) return;
  }
}

}  // namespace

CChildFrame::CChildFrame() = default;
// 0 makes IsProjectFrame false, and with it selects the source rectangle, messages and templates
// throughout the base class.
CChildFrameSource::CChildFrameSource() { m_project = 0; }

CStreamDoc* CChildFrame::GetStreamDoc() { return dynamic_cast<CStreamDoc*>(GetActiveDocument()); }

// Returns a reference into the application object, so PreCreateWindow and OnMove change the
// remembered rectangle directly. Without an application the writes go to a static rectangle.
RECT& CChildFrame::SavedRect() {
  static RECT none{};
  CKavloApp* app = KavloApp();
  if (app == nullptr) return none;
  return IsProjectFrame() ? app->m_projectRect : app->m_sourceRect;
}

// Centres a project frame at three quarters of the width and a source frame at one quarter, so the
// two families lie side by side. For 1024 x 768 a project gets x = (1536 - 398) / 2 = 569 and a
// source (512 - 398) / 2 = 57. For both, y starts as (1152 - 477) / 2 = 337, which would pass the
// bottom, and becomes 768 - 507 = 261. A client area too small for this gives 0.
POINT CChildFrame::DefaultPlace(bool project, int width, int height) {
  int x = ((project ? 3 * width / 2 : width / 2) - kFrameWidth) / 2;
  if (x < 0) x = 0;
  int y = (3 * height / 2 - kFrameHeight) / 2;
  if (y + 507 > height) y = height - 507;
  if (y < 0) y = 0;
  return POINT{x, y};
}

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CMDIChildWnd::PreCreateWindow(cs)) return FALSE;
  // Without the sizing border and the maximise box the user cannot change the frame's size.
  cs.style &= ~(LONG)(WS_THICKFRAME | WS_MAXIMIZEBOX);
  RECT& saved = SavedRect();
  // An empty rectangle, as before the first frame, or one that is off the display falls through to
  // the default place.
  if (saved.right - saved.left >= 1 && saved.bottom - saved.top >= 1 && CornersOnDisplay(saved)) {
    cs.x = saved.left;
    cs.y = saved.top;
    return TRUE;
  }
  if (CWnd* parent = CWnd::FromHandle(cs.hwndParent)) {
    RECT client;
    parent->GetClientRect(&client);
    POINT at = DefaultPlace(IsProjectFrame(), client.right, client.bottom);
    cs.x = at.x;
    cs.y = at.y;
    // Remembered with its full size because OnMove keeps the width and height found here and
    // changes the position.
    saved = RECT{at.x, at.y, at.x + kFrameWidth, at.y + kFrameHeight};
  }
  return TRUE;
}

void CChildFrame::OnPaint() { CPaintDC dc(this); }

BOOL CChildFrame::OnEraseBkgnd(CDC* dc) { return CMDIChildWnd::OnEraseBkgnd(dc); }

void CChildFrame::OnMove(int, int) {
  Default();
  WINDOWPLACEMENT placement{};
  // The normal position is that of the restored window, so the place of a minimised icon does not
  // get into the saved rectangle. A move to 50, 40 turns 10, 10, 408, 487 into 50, 40, 448, 517.
  if (!GetWindowPlacement(&placement)) return;
  RECT& saved = SavedRect();
  LONG width = saved.right - saved.left, height = saved.bottom - saved.top;
  saved.left = placement.rcNormalPosition.left;
  saved.top = placement.rcNormalPosition.top;
  saved.right = saved.left + width;
  saved.bottom = saved.top + height;
}

// Shows the reason and returns true when the command must be dropped. Creation is tested before
// playback, and the close command has its own texts. A frame without a stream document refuses
// nothing.
bool CChildFrame::RefusedWhileBusy(UINT command) {
  CStreamDoc* doc = GetStreamDoc();
  if (doc == nullptr) return false;
  // Windows uses the low four bits of a system command itself, so they are masked off before
  // comparing.
  bool close = (command & 0xFFF0) == SC_CLOSE;
  bool project = IsProjectFrame();
  UINT message = 0;
  if (doc->m_state.IsSet(kDocCreating))
    message = close ? (project ? IDS_CLOSE_PROJECT_IN_CREATION : IDS_CLOSE_SOURCE_IN_CREATION)
                    : (project ? IDS_PROJECT_IN_CREATION : IDS_SOURCE_IN_CREATION);
  else if (doc->IsPlaying())
    message = close ? (project ? IDS_CLOSE_PROJECT_DECODING : IDS_CLOSE_SOURCE_DECODING)
                    : (project ? IDS_PROJECT_DECODING : IDS_SOURCE_DECODING);
  if (message == 0) return false;
  AfxMessageBox(message, MB_OK);
  return true;
}

void CChildFrame::OnSysCommand(UINT command, LPARAM lParam) {
  // Comes before any other step, so a refused close or restore leaves the modified flag and the
  // other frames as they were.
  if (RefusedWhileBusy(command)) return;
  UINT what = command & 0xFFF0;
  HWND self = m_hWnd;
  if (IsProjectFrame()) {
    // A project with an empty edit list has nothing to save; clearing the flag keeps the framework
    // from asking about it on closing.
    if (what == SC_CLOSE)
      if (auto* project = dynamic_cast<CStreamProjectDoc*>(GetStreamDoc());
          project != nullptr && project->IsEditListEmpty())
        project->SetModifiedFlag(FALSE);
    // The other frames get their minimise by post, so this one is restored first.
    if (what == SC_RESTORE) MinimizeFramesOf(ProjectTemplates(), this);
    CMDIChildWnd::OnSysCommand(command, lParam);
    // Closing may have taken this frame away; the check concerns the program.
    if (CMainFrame* main = KavloMainFrame())
      if (CStreamDoc* visible = main->FindVisibleProject();
          visible != nullptr && visible->GetKind() == kKindVcd1)
        main->SetEditMode(2);
    (void)self;
    return;
  }
  if (what == SC_RESTORE)
    MinimizeFramesOf(SourceTemplates({kKindAud1, kKindVid1, kKindSys1, kKindVcd1, kKindVid2,
                                      kKindPrg2, kKindAc3}),
                     this);
  CMDIChildWnd::OnSysCommand(command, lParam);
}

// Both frames of a change receive this call: the one being left with activate FALSE, the one being
// entered with TRUE. Each handles its own case below. When either side is missing or is another
// kind of window, as with the first frame opened, nothing is minimised.
void CChildFrame::OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) {
  CMDIChildWnd::OnMDIActivate(activate, activated, deactivated);
  auto* in = dynamic_cast<CChildFrame*>(activated);
  auto* out = dynamic_cast<CChildFrame*>(deactivated);
  if (in == nullptr || out == nullptr) return;
  const bool project = IsProjectFrame();
  auto family = [&] {
    return project ? ProjectTemplates()
                   : SourceTemplates({kKindAud1, kKindVid1, kKindSys1, kKindVcd1, kKindVid2,
                                      kKindPrg2, kKindAc3});
  };
  if (!activate && out == this && in->IsProjectFrame() == project) {
    // Leaving for another window of the same family.
    if (!IsIconic())
      PostMessage(WM_SYSCOMMAND, SC_MINIMIZE);
    else
      MinimizeFramesOf(family(), in);
  } else if (activate && in == this && out->IsProjectFrame() != project) {
    // Coming from the other family.
    MinimizeFramesOf(project ? family()
                             : SourceTemplates({kKindSys1, kKindVcd1, kKindPrg2, kKindAud1,
                                                kKindAc3, kKindVid1, kKindVid2}),
                     in);
  }
}
