// The MDI client area as a window of its own: there before the frame's
// WM_CREATE, subclassed by a program that paints its background, parent of
// the child frames, with scroll bars by the frame's style.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAbstractScrollArea>
#include <QImage>
#include <QMdiArea>
#include <QScrollBar>
#include <QWidget>

#include <memory>
#include <string>

#include "platform/framework/app.h"
#include "platform/framework/dc.h"
#include "platform/framework/mdi.h"
#include "platform/framework/qt_internal.h"
#include "platform/framework/ui_test_driver.h"

namespace {

// Runs a one-document-type MDI program headless and checks the window that holds its child frames.
// Start stores the wanted styles and subclassing in globals, then builds the application; the
// frame's PreCreateWindow and WM_CREATE handler read them while LoadFrame runs, so they have to be
// set first. Opening a document makes a child frame that records its parent's client size on the
// way. The tests then compare the framework's answers with the Qt widget underneath.
enum : UINT { IDR_MAINFRAME = 128, IDR_NOTE = 200 };

// A document string has seven parts split by newlines, among them the base of new titles, the File
// New name, the file filter and the extension. An empty part still needs its newline, or the later
// parts move up.
const StringRes kStrings[] = {
    {IDR_MAINFRAME, "Client Test"},
    {IDR_NOTE, "\nNote\nNote\nNotes (*.note)\n.note\nClientTest.Note\nNote"},
};
// A menu with sub-menus two levels deep.
const MenuItemRes kMainMenu[] = {
    {0, "&File", 0, 0},
    {1, "&New", ID_FILE_NEW, 0},
    {1, "&Preferences", 0, MF_POPUP},
    {2, "&Mode", 0, MF_POPUP},
    {3, "&Fast", 40001, 0},
    {3, "&Slow", 40002, 0},
    {2, "&Units...", 40003, 0},
    {1, "E&xit", ID_APP_EXIT, 0},
    {0, "&Help", 0, 0},
    {1, "&About", ID_APP_ABOUT, 0},
};
const MenuRes kMenus[] = {{IDR_MAINFRAME, kMainMenu, AfxCount(kMainMenu)}};
const ResourceTable kResources = {kStrings, AfxCount(kStrings), nullptr, 0, nullptr, 0, nullptr, 0,
                                  kMenus,   AfxCount(kMenus)};

bool g_scrollStyles;
bool g_subclass;
// Read by the frame's WM_CREATE handler and by Start as the expected outcome. It outlives a test,
// so a test that sets it has to clear it again.
bool g_failCreation;
RECT g_parentClient;  // what the child frame saw of its parent before creation

class CNoteDoc : public CDocument {
  DECLARE_DYNCREATE(CNoteDoc)
};
IMPLEMENT_DYNCREATE(CNoteDoc, CDocument)

class CNoteView : public CView {
  DECLARE_DYNCREATE(CNoteView)
 public:
  void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CNoteView, CView)

class CNoteFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CNoteFrame)
 public:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override {
    // Stays at -1 when no parent is found, which no real client rectangle could give.
    g_parentClient = RECT{-1, -1, -1, -1};
    if (CWnd* parent = CWnd::FromHandle(cs.hwndParent)) parent->GetClientRect(&g_parentClient);
    cs.style &= ~(LONG)(WS_THICKFRAME | WS_MAXIMIZEBOX);
    // The main frame is 640 wide, so a child from 700 to 900 gives the area something to scroll to
    // sideways; from 10 to 160 downwards it fits.
    cs.x = 700;  // beyond the client area's right edge
    cs.y = 10;
    cs.cx = 200;
    cs.cy = 150;
    return TRUE;
  }
};
IMPLEMENT_DYNCREATE(CNoteFrame, CMDIChildWnd)

// Paints the client area's background in one colour.
class CDarkClient : public CWnd {
 public:
  int erased = 0;
  // Fills just the clip box, the part being erased. TRUE says the background is done, so no
  // default colour goes over the black.
  BOOL OnEraseBkgnd(CDC* dc) {
    ++erased;
    RECT box;
    dc->GetClipBox(&box);
    dc->FillSolidRect(&box, RGB(0, 0, 0));
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDarkClient, CWnd)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

class CClientFrame : public CMDIFrameWnd {
 public:
  CDarkClient client;
  HWND clientAtCreate = 0;
  BOOL subclassed = FALSE;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override {
    cs.cx = 640;
    cs.cy = 480;
    if (g_scrollStyles) cs.style |= WS_HSCROLL | WS_VSCROLL;
    return TRUE;
  }
  // Runs inside LoadFrame. The client window's handle is recorded before anything else, as proof
  // that it exists by then; -1 makes the creation fail and LoadFrame return FALSE.
  LRESULT OnCreate(WPARAM, LPARAM) {
    clientAtCreate = m_hWndMDIClient;
    if (g_subclass) subclassed = client.SubclassWindow(m_hWndMDIClient);
    return g_failCreation ? -1 : 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CClientFrame, CMDIFrameWnd)
ON_MESSAGE(WM_CREATE, OnCreate)
END_MESSAGE_MAP()

class CClientApp : public CWinApp {
 public:
  CClientApp() : CWinApp("ClientTest") {}
  // Documents close first, with their child frames, then the main window goes, and the templates
  // the documents came from are deleted last.
  ~CClientApp() override {
    CloseAllDocuments(TRUE);
    if (m_pMainWnd != nullptr) m_pMainWnd->DestroyWindow();
    for (CDocTemplate* t : DocTemplates()) delete t;
  }
  BOOL InitInstance() override {
    AddDocTemplate(new CMultiDocTemplate(IDR_NOTE, RUNTIME_CLASS(CNoteDoc),
                                         RUNTIME_CLASS(CNoteFrame), RUNTIME_CLASS(CNoteView)));
    frame = new CClientFrame;
    m_pMainWnd = frame;
    if (!frame->LoadFrame(IDR_MAINFRAME)) return FALSE;
    frame->ActivateFrame(SW_SHOWNORMAL);
    return TRUE;
  }
  CClientFrame* frame = nullptr;
};

class MdiClient : public ::testing::Test {
 protected:
  // mkdtemp writes the folder's real name over the six X characters in m_dir. The folder goes into
  // the environment and the resource table is set before the application exists, since
  // InitInstance loads its strings and menu from that table.
  void Start(bool scrollStyles, bool subclass) {
    m_dir = ::testing::TempDir() + "mdi_client_XXXXXX";
    ASSERT_NE(mkdtemp(m_dir.data()), nullptr);
    setenv("TESBA_WINDIR", m_dir.c_str(), 1);
    AfxSetResourceTable(&kResources);
    AfxInitToolkit();
    g_scrollStyles = scrollStyles;
    g_subclass = subclass;
    m_app = std::make_unique<CClientApp>();
    ASSERT_EQ(m_app->InitInstance(), !g_failCreation);
  }
  void TearDown() override { m_app.reset(); }
  QMdiArea* Area() { return WndImpl::Widget(m_app->frame)->findChild<QMdiArea*>(); }
  std::string m_dir;
  std::unique_ptr<CClientApp> m_app;
};

TEST_F(MdiClient, SubclassedClientPaintsItsBackground) {
  Start(false, true);
  CClientFrame* frame = m_app->frame;
  ASSERT_NE(frame->clientAtCreate, 0u);
  EXPECT_EQ(frame->clientAtCreate, frame->m_hWndMDIClient);
  EXPECT_TRUE(frame->subclassed);
  EXPECT_EQ(CWnd::FromHandle(frame->m_hWndMDIClient), &frame->client);
  EXPECT_FALSE(frame->client.SubclassWindow(frame->m_hWndMDIClient));  // already this object's
  UiDriver::PumpUntilIdle();
  // Grabbing renders the area, so the erase handler must have run by the time its counter is read.
  QImage shot = Area()->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  EXPECT_GT(frame->client.erased, 0);
  EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2), QColor(Qt::black));
  EXPECT_TRUE(UiDriver::SavePng(frame, "mdi_client_black.png"));
}

TEST_F(MdiClient, ChildFramesLiveInTheClientWithScrollBarsByStyle) {
  for (bool styles : {false, true}) {
    SCOPED_TRACE(styles);
    Start(styles, false);
    EXPECT_EQ(m_app->frame->GetStyle() & (WS_HSCROLL | WS_VSCROLL),
              styles ? (WS_HSCROLL | WS_VSCROLL) : 0u);
    ScriptedHost host;
    m_app->OnFileNew();
    UiDriver::PumpUntilIdle();
    // The child's parent window is the client area, with the area's size.
    RECT client;
    CWnd::FromHandle(m_app->frame->m_hWndMDIClient)->GetClientRect(&client);
    // The width was seen before the child existed and must still hold; the height may differ by
    // the horizontal bar.
    EXPECT_EQ(g_parentClient.right, client.right);
    // (less the horizontal bar that shows once the child is in)
    EXPECT_EQ(g_parentClient.bottom - client.bottom,
              styles ? Area()->horizontalScrollBar()->height() : 0);
    EXPECT_GT(client.right, 300);
    auto children = UiDriver::MdiChildren(m_app->frame);
    ASSERT_EQ(children.size(), 1u);
    auto* child = static_cast<CFrameWnd*>(children[0]);
    EXPECT_EQ(child->GetStyle() & (WS_THICKFRAME | WS_MAXIMIZEBOX), 0u);
    EXPECT_FALSE(WndImpl::Widget(child)->windowFlags() & Qt::WindowMaximizeButtonHint);
    // The child lies partly beyond the right edge: a horizontal bar shows only with the style.
    EXPECT_EQ(Area()->horizontalScrollBar()->isVisible(), styles);
    EXPECT_EQ(Area()->horizontalScrollBarPolicy(),
              styles ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(Area()->verticalScrollBarPolicy(),
              styles ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Each round needs a new application, and this one ends while its host still exists.
    m_app.reset();
  }
}

// A creation handler answering -1 leaves the frame unmade.
TEST_F(MdiClient, RefusedCreationFailsTheFrame) {
  g_failCreation = true;
  Start(false, false);
  // Cleared after Start, which compares InitInstance's result with it.
  g_failCreation = false;
}

TEST_F(MdiClient, MenusNestPopups) {
  Start(false, false);
  CMenu* bar = m_app->frame->GetMenu();
  // Counts are per level: File holds New, Preferences and Exit, and the entries inside Preferences
  // are not added.
  ASSERT_EQ(bar->GetMenuItemCount(), 2);
  CMenu* file = bar->GetSubMenu(0);
  ASSERT_EQ(file->GetMenuItemCount(), 3);
  CMenu* preferences = file->GetSubMenu(1);
  ASSERT_NE(preferences, nullptr);
  ASSERT_EQ(preferences->GetMenuItemCount(), 2);
  CMenu* mode = preferences->GetSubMenu(0);
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->GetMenuItemID(1), 40002u);
  EXPECT_EQ(preferences->GetMenuItemID(1), 40003u);
  EXPECT_EQ(file->GetMenuItemID(2), (UINT)ID_APP_EXIT);
  // Commands are found through every level.
  EXPECT_NE(bar->CheckMenuItem(40002, MF_BYCOMMAND | MF_CHECKED), (UINT)-1);
  // The check was set through the menu bar by command number and is read from the innermost menu,
  // so both reach the same item.
  EXPECT_TRUE(mode->GetMenuState(40002, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_EQ(bar->GetSubMenu(1)->GetMenuItemID(0), (UINT)ID_APP_ABOUT);
}

}  // namespace
