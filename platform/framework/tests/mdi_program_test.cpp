// A small MDI program on the framework, driven headless: two document types,
// menus with update handlers, keys through the accelerators and the update
// gate, activation, the save question and refused opens.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/framework/afx_shell.h"
#include "platform/framework/app.h"
#include "platform/framework/bitmap_button.h"
#include "platform/framework/control_colours.h"
#include "platform/framework/data_exchange.h"
#include "platform/framework/edit_ctrl.h"
#include "platform/framework/form_view.h"
#include "platform/framework/slider_ctrl.h"
#include "platform/framework/status_bar.h"
#include "platform/framework/tooltips.h"
#include "platform/framework/file_dialog.h"
#include "platform/framework/font_dialog.h"
#include "platform/framework/dc.h"
#include "tests/support/fixtures.h"
#include "platform/framework/framework_strings.h"
#include "platform/framework/mdi.h"
#include "platform/framework/qt_internal.h"
#include "platform/framework/ui_test_driver.h"

namespace {

// Builds a complete MDI program from tables of strings, menus, keys, dialogs and bitmaps, then
// drives it without a user. The fixture starts a new application for each test in a scratch
// folder; UiDriver sends the input, and a ScriptedHost gives the answers to dialogs and messages
// that the test queued beforehand. The program's handlers write what reached them to g_log, which
// the tests clear just before the step they examine and then compare whole, so order and surplus
// entries count too. The other globals steer the handlers or keep the last position and clip box
// they saw.
enum : UINT {
  IDR_MAINFRAME = 128,
  IDR_TEXTTYPE = 200,
  IDR_PICTTYPE = 201,
  ID_EDIT_CUT = 300,
  ID_EDIT_COPY = 301,
  ID_EDIT_PASTE = 302,
  ID_EDIT_UNDO = 303,
  ID_VIEW_MARK = 304,
  ID_EDIT_UNHANDLED = 305,
  ID_VIEW_FORM = 306,
  IDR_FORMTYPE = 202,
  IDD_FORM = 320,
  IDC_RATE = 1050,
  IDC_RATE_UNIT = 1051,
  IDC_RATE_SLIDER = 1052,
  IDC_RATE_BOX = 1070,
  IDC_MPEG1 = 1074,
  IDC_CLOSE = 1058,
  IDC_SAVE = 1059,
  IDS_RATE_TIP = 61615,
  IDS_SAVE_TIP = 61616,
};

// The second part of a document string is the base of new titles (Text gives Text1) and the third
// is the name File New offers. The form's string leaves the third to fifth parts empty but keeps
// their newlines, so that the last two stay in place.
const StringRes kStrings[] = {
    {IDR_MAINFRAME, "MDI Test"},
    {IDR_TEXTTYPE, "\nText\nText document\nText files (*.txt)\n.txt\nMdiTest.Text\nText"},
    {IDR_PICTTYPE, "\nPicture\nPicture\nPictures (*.pic)\n.pic\nMdiTest.Picture\nPicture"},
    {IDR_FORMTYPE, "\nParameters\n\n\n\nMdiTest.Form\nForm"},
    {ID_INDICATOR_CAPS, "MAJ"},
    {ID_INDICATOR_NUM, "NUM"},
    {ID_INDICATOR_SCRL, "DEF"},
    {AFX_IDS_IDLEMESSAGE, "For Help, press F1"},
    {IDS_RATE_TIP, "Quantscale or video bitrate"},
    {IDS_SAVE_TIP, "Encode as..."},
};

// Faces of the bitmap buttons: up, down and disabled.
const char* const kFaceUp[] = {"24 12 1 1",
                               "o c #FF8000",
                               "oooooooooooooooooooooooo",
                               "oooooooooooooooooooooooo",
                               "oooooooooooooooooooooooo",
                               "oooooooooooooooooooooooo",
                               "oooooooooooooooooooooooo",
                               "oooooooooooooooooooooooo",
                               "oooooooooooooooooooooooo",
                               "oooooooooooooooooooooooo",
                               "oooooooooooooooooooooooo",
                               "oooooooooooooooooooooooo",
                               "oooooooooooooooooooooooo",
                               "oooooooooooooooooooooooo"};
// XPM pictures: the header says 24 columns, 12 rows, one colour and one character per pixel, so
// there must be twelve strings of 24 characters after the colour line. Each face has a single
// colour, so one pixel from a button's middle tells which face is showing.
const char* const kFaceDown[] = {"24 12 1 1",
                                 "g c #00C000",
                                 "gggggggggggggggggggggggg",
                                 "gggggggggggggggggggggggg",
                                 "gggggggggggggggggggggggg",
                                 "gggggggggggggggggggggggg",
                                 "gggggggggggggggggggggggg",
                                 "gggggggggggggggggggggggg",
                                 "gggggggggggggggggggggggg",
                                 "gggggggggggggggggggggggg",
                                 "gggggggggggggggggggggggg",
                                 "gggggggggggggggggggggggg",
                                 "gggggggggggggggggggggggg",
                                 "gggggggggggggggggggggggg"};
// The colour is 128, 128, 128 in decimal, the value the dark form test expects in the middle of
// the disabled Save button.
const char* const kFaceOff[] = {"24 12 1 1",
                                "x c #808080",
                                "xxxxxxxxxxxxxxxxxxxxxxxx",
                                "xxxxxxxxxxxxxxxxxxxxxxxx",
                                "xxxxxxxxxxxxxxxxxxxxxxxx",
                                "xxxxxxxxxxxxxxxxxxxxxxxx",
                                "xxxxxxxxxxxxxxxxxxxxxxxx",
                                "xxxxxxxxxxxxxxxxxxxxxxxx",
                                "xxxxxxxxxxxxxxxxxxxxxxxx",
                                "xxxxxxxxxxxxxxxxxxxxxxxx",
                                "xxxxxxxxxxxxxxxxxxxxxxxx",
                                "xxxxxxxxxxxxxxxxxxxxxxxx",
                                "xxxxxxxxxxxxxxxxxxxxxxxx",
                                "xxxxxxxxxxxxxxxxxxxxxxxx"};
// The buttons find their faces by caption plus a letter: U for up, D for down, X for disabled. The
// captions are "&Save" and "Cancel", so a changed caption needs changed names here.
const PictureRes kBitmaps[] = {{401, kFaceUp, "SAVEU"},     {402, kFaceDown, "SAVED"},
                               {403, kFaceOff, "SAVEX"},    {404, kFaceUp, "CANCELU"},
                               {405, kFaceDown, "CANCELD"}, {406, kFaceOff, "CANCELX"}};

// The first number is the depth: 0 starts a menu on the bar, and the entries at 1 after it belong
// to that menu. The separator takes a position of its own. Tests count two menus on this bar.
const MenuItemRes kMainMenu[] = {
    {0, "&File", 0, 0},
    {1, "&New", ID_FILE_NEW, 0},
    {1, "&Open...", ID_FILE_OPEN, 0},
    {1, "", 0, MF_SEPARATOR},
    {1, "E&xit", ID_APP_EXIT, 0},
    {0, "&Window", 0, 0},
    {1, "&Cascade", ID_WINDOW_CASCADE, 0},
};
// Edit must stay the second menu, since the menu test reads its items at position 1. The key names
// after the tabs are only text; the keys themselves come from kTextKeys, where Paste has one
// although its item shows none.
const MenuItemRes kTextMenu[] = {
    {0, "&File", 0, 0},
    {1, "&New", ID_FILE_NEW, 0},
    {1, "&Close", ID_FILE_CLOSE, 0},
    {1, "&Save", ID_FILE_SAVE, 0},
    {0, "&Edit", 0, 0},
    {1, "Cu&t\tShift+Del", ID_EDIT_CUT, 0},
    {1, "&Copy\tCtrl+Ins", ID_EDIT_COPY, 0},
    {1, "&Paste", ID_EDIT_PASTE, 0},
    {1, "&Undo\tAlt+Backspace", ID_EDIT_UNDO, 0},
    {1, "&Mark", ID_VIEW_MARK, 0},
    {1, "&Parameters", ID_VIEW_FORM, 0},
    {1, "Nothing", ID_EDIT_UNHANDLED, 0},
    {0, "&Window", 0, 0},
    {1, "&Cascade", ID_WINDOW_CASCADE, 0},
};
// The picture and form types have no menu here. When a picture becomes active the bar therefore
// goes back to the main frame's two menus, which the menu test checks.
const MenuRes kMenus[] = {{IDR_MAINFRAME, kMainMenu, AfxCount(kMainMenu)},
                          {IDR_TEXTTYPE, kTextMenu, AfxCount(kTextMenu)}};
// The modifiers are part of the match: Shift+Delete cuts, while Delete alone finds no entry and
// runs nothing. The letter V is given as a virtual key, so its entry does not depend on upper or
// lower case.
const AccelRes kTextKeys[] = {
    {FVIRTKEY | FCONTROL, VK_INSERT, ID_EDIT_COPY},
    {FVIRTKEY | FSHIFT, VK_DELETE, ID_EDIT_CUT},
    {FVIRTKEY | FALT, VK_BACK, ID_EDIT_UNDO},
    {FVIRTKEY | FCONTROL, 'V', ID_EDIT_PASTE},
    {FVIRTKEY, VK_F6, ID_NEXT_PANE},
};
// The table carries the number of the text type, as its menu does, so these keys belong to text
// documents' frames.
const AccelTableRes kAccels[] = {{IDR_TEXTTYPE, kTextKeys, AfxCount(kTextKeys)}};

// Shared by dialogs 310 and 311. Tests find the edit by its number 1000, and a press on OK arrives
// as IDOK, the command that ends a dialog.
const DlgControl kRangeControls[] = {
    {1000, CtlKind::Edit, "", 10, 10, 40, 12},
    {IDOK, CtlKind::DefPushButton, "OK", 60, 10, 40, 14},
};
// Places and sizes are in dialog units, so the pixels depend on the dialog font and the
// resolution. The two owner-drawn buttons get no picture from this table; the form loads their
// faces when it is first updated.
const DlgControl kFormControls[] = {
    {IDC_RATE_BOX, CtlKind::GroupBox, "Video bitrate", 6, 4, 174, 56},
    {IDC_RATE, CtlKind::Edit, "", 14, 16, 50, 12, kCtlNumber},
    {IDC_RATE_UNIT, CtlKind::LText, "kbits/s", 70, 18, 40, 10},
    {IDC_RATE_SLIDER, CtlKind::TrackBar, nullptr, 14, 34, 160, 20, kCtlAutoTicks},
    {IDC_MPEG1, CtlKind::CheckBox, "MPEG-1", 14, 66, 60, 10},
    {IDC_CLOSE, CtlKind::OwnerDrawButton, "Cancel", 80, 84, 40, 16},
    {IDC_SAVE, CtlKind::OwnerDrawButton, "&Save", 130, 84, 40, 16},
};
// The last value makes a dialog visible from its creation: after Create, 311 can be seen at once,
// while 310 stays hidden until it is shown. The tests of modeless dialogs rely on both.
const DlgTemplate kDialogs[] = {
    {310, "Range", 120, 40, kRangeControls, AfxCount(kRangeControls)},
    {311, "Progress", 100, 30, kRangeControls, AfxCount(kRangeControls), FALSE, TRUE},
    {IDD_FORM, "", 186, 106, kFormControls, AfxCount(kFormControls)},
};

// Each table goes with its length. The program has nothing for the third kind of resource, so that
// slot is a null pointer with a length of 0.
const ResourceTable kResources = {
    kStrings, AfxCount(kStrings), kDialogs, AfxCount(kDialogs), nullptr, 0,
    kBitmaps, AfxCount(kBitmaps), kMenus,   AfxCount(kMenus),   kAccels, AfxCount(kAccels)};

// Shared by all windows of the program, so entries from different handlers stand in the order they
// happened. Opening or activating a child adds entries as well, which is why the tests clear it
// after their setting up.
std::vector<std::string> g_log;  // commands run, activations seen
// InitInstance reads it, so a change takes effect only with the next application.
const char* g_registryKey;       // the key the program's settings go under, if any
// The refusal is made by not calling the base handler; the command is logged all the same.
bool g_refuseSysCommands;        // the child frames refuse every system command
POINT g_lastMove;                // where a child frame's client area last moved to
RECT g_lastClip;                 // what the picture view's last paint covered

// ---- the program ----------------------------------------------------------------

class CTextDoc : public CDocument {
  DECLARE_DYNCREATE(CTextDoc)
 public:
  CString text;
  BOOL marked = FALSE;
  // Writes a tag and then the text, and reads them in the same order. A foreign tag is refused
  // before the text is read, with the exception that leads to the invalid format message. A text
  // cut short fails inside the archive's own read. The user exception ends the load too, but
  // without a message. The fixture's File helper writes this same layout, so both must change
  // together.
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << CString("TXT1") << text;
      return;
    }
    CString tag;
    ar >> tag;
    if (tag != "TXT1") AfxThrowArchiveException(CArchiveException::badIndex);
    ar >> text;
    if (text == "abandon") AfxThrowUserException();  // the reader gave up on purpose
  }
  void OnEditCut() { g_log.push_back("cut"); }
  void OnEditCopy() { g_log.push_back("copy"); }
  // Only a document with text lets Copy run. Cut has a command handler but no update handler, so
  // it counts as enabled whatever the text is.
  void OnUpdateEditCopy(CCmdUI* ui) { ui->Enable(!text.IsEmpty()); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTextDoc, CDocument)
BEGIN_MESSAGE_MAP(CTextDoc, CDocument)
ON_COMMAND(ID_EDIT_CUT, OnEditCut)
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
END_MESSAGE_MAP()

class CTextView : public CView {
  DECLARE_DYNCREATE(CTextView)
 public:
  CTextDoc* Doc() const { return static_cast<CTextDoc*>(GetDocument()); }
  // Fills the whole client area and does not look at the update region. The painting test depends
  // on that: what lies outside the region can survive only if the context clips the fill.
  void OnDraw(CDC* dc) override {
    RECT r;
    GetClientRect(&r);
    dc->FillSolidRect(&r, RGB(0, 0, 0));
    dc->SetTextColor(RGB(255, 255, 255));
    dc->TextOut(4, 4, Doc()->text);
  }
  void OnEditPaste() { g_log.push_back("paste"); }
  // Paste has a working command handler and is nevertheless disabled at all times. If "paste" ever
  // turned up in the log, a command would have run past its update handler.
  void OnUpdateEditPaste(CCmdUI* ui) { ui->Enable(FALSE); }
  void OnEditUndo() { g_log.push_back("undo"); }
  // The mark is kept in the document and not in the view. The update handler reads it from there
  // each time the menu is brought up to date, so nothing has to touch the menu item here.
  void OnViewMark() { Doc()->marked = !Doc()->marked; }
  void OnUpdateViewMark(CCmdUI* ui) { ui->SetCheck(Doc()->marked); }
  void OnViewForm();
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTextView, CView)
BEGIN_MESSAGE_MAP(CTextView, CView)
ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
ON_COMMAND(ID_VIEW_MARK, OnViewMark)
ON_UPDATE_COMMAND_UI(ID_VIEW_MARK, OnUpdateViewMark)
ON_COMMAND(ID_VIEW_FORM, OnViewForm)
END_MESSAGE_MAP()

class CChildFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CChildFrame)
 public:
  // The lowest four bits of a system command are for the system's own use, so they are masked off
  // before the number is logged; SC_CLOSE becomes "syscommand F060". The log entry comes before
  // the base call, since that call does the work and brings the "size" entry that must follow.
  void OnSysCommand(UINT id, LPARAM lParam) {
    char text[32];
    std::snprintf(text, sizeof text, "syscommand %04X", id & 0xFFF0);
    g_log.push_back(text);
    if (!g_refuseSysCommands) CMDIChildWnd::OnSysCommand(id, lParam);
  }
  void OnSize(UINT type, int, int) { g_log.push_back("size " + std::to_string(type)); }
  void OnMove(int x, int y) { g_lastMove = POINT{x, y}; }
  DECLARE_MESSAGE_MAP()
  BOOL PreCreateWindow(CREATESTRUCT& cs) override {
    cs.cx = 320;
    cs.cy = 200;
    cs.style &= ~(LONG)WS_MAXIMIZEBOX;
    return TRUE;
  }
  // The title is read from the window at the time of the call, so the log shows which frame was
  // told. The base call has to stay, as the framework's own part of the activation is done there.
  void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) override {
    CString title;
    GetWindowText(title);
    g_log.push_back((activate ? "activate " : "deactivate ") + title.str());
    CMDIChildWnd::OnMDIActivate(activate, activated, deactivated);
  }
};
IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)
BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
ON_WM_SYSCOMMAND()
ON_WM_SIZE()
ON_WM_MOVE()
END_MESSAGE_MAP()

// The parameters of a text document in a dark form: a rate in an edit and on
// a slider kept in step, a check box, bitmap buttons, tips.
class CParamForm : public CFormView {
  DECLARE_DYNCREATE(CParamForm)
 public:
  CParamForm() : CFormView(IDD_FORM) {}
  // The rate in force. The edit and the slider show it, but it follows them at different times:
  // the slider sets it at once, the edit only when it loses the focus with a valid number.
  UINT rate = 9000;
  int mpeg1 = 0;
  CBitmapButton save, close;
  // Handed out by handle for each control that is painted, so it has to live as long as the form.
  // A brush local to the handler would be gone before it was used.
  CBrush brush{RGB(57, 58, 62)};
  CSliderCtrl* Slider() { return static_cast<CSliderCtrl*>(GetDlgItem(IDC_RATE_SLIDER)); }

  // The range check must come directly after the transfer it belongs to, since a refusal is tied
  // to the control exchanged last. When reading, the number is already in rate when the check
  // refuses it: 20000 is stored first and then rejected, and OnRateKillFocus has to undo that.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, IDC_RATE, rate);
    DDV_MinMaxUInt(dx, rate, 1, 15000);
    DDX_Check(dx, IDC_MPEG1, mpeg1);
  }
  // The base call writes the members into the controls, so rate has to hold its starting value by
  // then. The layout is brought up to date before the frame is fitted to the template's size. The
  // slider gets its range before its position, so that 9000 lies inside the range when it is set.
  void OnInitialUpdate() override {
    EnableToolTips(TRUE);
    CFormView::OnInitialUpdate();
    GetParentFrame()->RecalcLayout();
    ResizeParentToFit(FALSE);
    save.AutoLoad(IDC_SAVE, this);
    close.AutoLoad(IDC_CLOSE, this);
    Slider()->SetRange(1, 15000);
    Slider()->SetPos((int)rate);
  }
  // Every slider and scroll bar of the form reports here, so the sender is compared first. The
  // rate is taken from the slider itself and not from pos, since not every scroll code carries a
  // position. Then it is written to the edit. The base call follows for any sender.
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (bar == Slider()) {
      rate = (UINT)Slider()->GetPos();
      UpdateData(FALSE);
    }
    CFormView::OnHScroll(code, pos, bar);
  }
  // Runs on each change, so it reads the edit directly and makes no range check: on the way to
  // 1200 the text is 1, 12 and 120, and a check through UpdateData could complain in the middle of
  // typing. An empty edit counts as 0. The rate itself stays as it was.
  void OnRateChange() {
    CString text;
    GetDlgItem(IDC_RATE)->GetWindowText(text);
    Slider()->SetPos(std::atoi(text));
  }
  // A refused value puts the kept one back.
  void OnRateKillFocus() {
    // UpdateData overwrites rate even when it then refuses the number, so the old value has to be
    // copied first. With 1200 in force and 20000 typed, rate is 20000 after the refusal; the copy
    // sets it to 1200 again, and the second UpdateData puts that into the edit.
    UINT kept = rate;
    if (UpdateData(TRUE)) return;
    rate = kept;
    UpdateData(FALSE);
  }
  void OnSave() { g_log.push_back("save form"); }
  // The base answer is kept for edits and list boxes, so they stay in the system's colours. The
  // rest gets white text, and the background colour behind the text is the same as the brush; if
  // the two differed, labels would stand in boxes of another shade.
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    HBRUSH own = CFormView::OnCtlColor(dc, wnd, kind);
    if (kind == CTLCOLOR_EDIT || kind == CTLCOLOR_LISTBOX) return own;
    dc->SetTextColor(RGB(255, 255, 255));
    dc->SetBkColor(RGB(57, 58, 62));
    return (HBRUSH)brush.GetSafeHandle();
  }
  // The notification names the control by window handle, not by number, so the number is looked up
  // from the handle. Controls without a tip get an empty text and a result of 0. The return value
  // is TRUE in both cases, which ends the search for a handler here.
  BOOL OnNeedText(UINT, NMHDR* header, LRESULT* result) {
    auto* tip = reinterpret_cast<TOOLTIPTEXT*>(header);
    UINT id = (UINT)::GetDlgCtrlID((HWND)header->idFrom);
    UINT text = id == IDC_RATE ? IDS_RATE_TIP : id == IDC_SAVE ? IDS_SAVE_TIP : 0;
    CString s;
    if (text != 0) s.LoadString(text);
    std::strncpy(tip->szText, s, sizeof tip->szText - 1);
    *result = s.IsEmpty() ? 0 : 1;
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CParamForm, CFormView)
BEGIN_MESSAGE_MAP(CParamForm, CFormView)
ON_WM_HSCROLL()
ON_WM_CTLCOLOR()
ON_EN_CHANGE(IDC_RATE, OnRateChange)
ON_EN_KILLFOCUS(IDC_RATE, OnRateKillFocus)
ON_BN_CLICKED(IDC_SAVE, OnSave)
ON_NOTIFY_EX(TTN_NEEDTEXT, 0, OnNeedText)
END_MESSAGE_MAP()

// A status bar that puts a progress bar into its first pane and moves it on
// a registered message.
const UINT kProgressMessage = RegisterWindowMessageA("MdiTestProgress");

// Holds a progress bar that does not exist until ShowProgress has made it. Until then the
// registered message is answered with 0 and moves nothing, so a sender need not know whether the
// bar had room.
class CProgressStatusBar : public CStatusBar {
 public:
  CProgressCtrl* progress = nullptr;
  // The progress bar is a child window of this one, and it is deleted here before the base
  // destructor takes its parent apart.
  ~CProgressStatusBar() override { delete progress; }
  // The bar starts behind the measured text plus the offset and ends at half the status bar's
  // width. On a window 300 wide that end is near 150, and with an offset of 100 the text leaves no
  // room; at 800 it is near 400 and there is plenty. The text is set before the width is tested,
  // so it shows even when FALSE comes back, and in that case nothing has been allocated.
  BOOL ShowProgress(const char* text, int offset) {
    SetPaneText(0, text);
    CClientDC dc(this);
    SIZE extent = dc.GetTextExtent(text, (int)std::strlen(text));
    RECT bar;
    GetClientRect(&bar);
    RECT at{extent.cx + offset, 5, bar.right / 2, bar.bottom - 1};
    if (at.right - at.left <= 30) return FALSE;
    progress = new CProgressCtrl;
    return progress->Create(WS_CHILD | WS_VISIBLE, at, this, 1);
  }
  // The message number is given out at run time, so it cannot be a case label and is compared
  // here. The base class handles all other messages; without that call the bar would neither paint
  // nor lay out its panes.
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg != kProgressMessage) return CStatusBar::WindowProc(msg, wParam, lParam);
    if (progress != nullptr) progress->SetPos((int)wParam);
    return 0;
  }
};

// The main window, with the status bar as a member, so the bar object lasts as long as the frame.
// The application makes it with new and does not delete it, because the object deletes itself when
// its window is destroyed.
class CMainFrame : public CMDIFrameWnd {
 public:
  CProgressStatusBar statusBar;
  CToolBar toolBar;  // never created
  BOOL LoadFrame(UINT id, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* parent = nullptr, CCreateContext* context = nullptr) override {
    static const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                                       ID_INDICATOR_SCRL};
    // The steps depend on each other from left to right: the status bar needs the frame's window
    // as its parent, and the panes need the bar. The first failure ends the chain and makes
    // LoadFrame, and with it InitInstance, fail. The separator at the head of the list is the
    // message pane, so the lock keys have the panes 1 to 3.
    return CMDIFrameWnd::LoadFrame(id, style, parent, context) && statusBar.Create(this) &&
           statusBar.SetIndicators(kIndicators, AfxCount(kIndicators));
  }
};

class CPictDoc : public CDocument {
  DECLARE_DYNCREATE(CPictDoc)
};
IMPLEMENT_DYNCREATE(CPictDoc, CDocument)

class CPictView : public CView {
  DECLARE_DYNCREATE(CPictView)
 public:
  // Paints only the clip box and remembers it, so a test can compare the area covered by the last
  // paint with the rectangle it had made invalid.
  void OnDraw(CDC* dc) override {
    dc->GetClipBox(&g_lastClip);
    dc->FillSolidRect(&g_lastClip, RGB(57, 58, 62));
  }
  // One format for all mouse entries: the word, the key flags as a decimal number, then the
  // position. A left press at 10,20 with Shift held reads "down 5 10,20", as the left button
  // counts 1 and Shift 4.
  void Log(const char* what, UINT flags, POINT at) {
    g_log.push_back(std::string(what) + " " + std::to_string(flags) + " " + std::to_string(at.x) +
                    "," + std::to_string(at.y));
  }
  void OnLButtonDown(UINT flags, POINT at) { Log("down", flags, at); }
  void OnLButtonUp(UINT flags, POINT at) { Log("up", flags, at); }
  void OnLButtonDblClk(UINT flags, POINT at) { Log("dblclk", flags, at); }
  void OnRButtonDown(UINT flags, POINT at) { Log("rdown", flags, at); }
  void OnMouseMove(UINT flags, POINT at) { Log("move", flags, at); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CPictView, CView)
BEGIN_MESSAGE_MAP(CPictView, CView)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

class CTestApp : public CWinApp {
 public:
  CTestApp() : CWinApp("MdiTest") {}
  // The registry key comes before the settings are loaded, since it decides where they are read
  // from. The order of the two templates is the order File New offers, so a scripted answer of 0
  // makes a text and 1 a picture. The form's template is kept out of that list; otherwise File New
  // would offer it as a third type.
  BOOL InitInstance() override {
    if (g_registryKey != nullptr) SetRegistryKey(g_registryKey);
    LoadStdProfileSettings(5);
    AddDocTemplate(new CMultiDocTemplate(IDR_TEXTTYPE, RUNTIME_CLASS(CTextDoc),
                                         RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CTextView)));
    AddDocTemplate(new CMultiDocTemplate(IDR_PICTTYPE, RUNTIME_CLASS(CPictDoc),
                                         RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CPictView)));
    formTemplate =
        std::make_unique<CMultiDocTemplate>(IDR_FORMTYPE, RUNTIME_CLASS(CTextDoc),
                                            RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CParamForm));
    auto* frame = new CMainFrame;
    m_pMainWnd = frame;
    if (!frame->LoadFrame(IDR_MAINFRAME)) return FALSE;
    frame->ActivateFrame(SW_SHOWNORMAL);
    return TRUE;
  }
  // The documents close before the windows and templates they are tied to. The loop deletes the
  // registered templates only. The form's template belongs to its own pointer, which is released
  // after this body, when the frames made from it are gone.
  ~CTestApp() override {
    CloseAllDocuments(TRUE);
    if (m_pMainWnd != nullptr) m_pMainWnd->DestroyWindow();  // deletes itself
    for (CDocTemplate* t : DocTemplates()) delete t;
  }
  void FileNew() { OnFileNew(); }
  // Mouse messages come through the queue: the loops show them here first.
  BOOL PreTranslateMessage(MSG* msg) override {
    // The range runs from mouse move to right button up and takes in the left double-click between
    // them. FALSE lets the message go on to its window, so a "queued" entry is followed by the
    // view's own entry if it has a handler.
    if (msg->message >= WM_MOUSEMOVE && msg->message <= WM_RBUTTONUP)
      g_log.push_back("queued " + std::to_string(msg->message));
    return FALSE;
  }
  std::unique_ptr<CMultiDocTemplate> formTemplate;  // not registered: opened by a command
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
END_MESSAGE_MAP()

void CTextView::OnViewForm() {
  // Defined down here because it needs the complete application class. The new frame gets the
  // document of this view, so text view and form work on one document and no second one is
  // created. A null frame means the creation failed, and then there is nothing to update.
  auto* app = static_cast<CTestApp*>(AfxGetApp());
  if (CFrameWnd* frame = app->formTemplate->CreateNewFrame(GetDocument(), nullptr))
    app->formTemplate->InitialUpdateFrame(frame, GetDocument());
}

// ---- the tests -------------------------------------------------------------------

class MdiProgram : public ::testing::Test {
 protected:
  // The folder must be in the environment and the resources in place before the application
  // starts, since it reads both in InitInstance. The globals are put back because they outlast a
  // test: a registry key or a refusal left over would change the next one.
  void SetUp() override {
    m_dir = m_scratch.path();
    setenv("TESBA_WINDIR", m_dir.c_str(), 1);
    AfxSetResourceTable(&kResources);
    AfxInitToolkit();
    g_log.clear();
    g_registryKey = nullptr;
    g_refuseSysCommands = false;
    m_app = std::make_unique<CTestApp>();
    ASSERT_TRUE(m_app->InitInstance());
    m_frame = static_cast<CMDIFrameWnd*>(m_app->m_pMainWnd);
  }
  // Ends the program while the scratch folder still exists, so that settings written on the way
  // out have a place to go. Tests that restart the program do the same thing in their middle.
  void TearDown() override { m_app.reset(); }

  // Writes a file as CTextDoc stores it; another tag makes one that the document refuses. The
  // archive is closed explicitly so that its buffer is in the file before the path is handed back
  // to a caller who may open it at once.
  std::string File(const std::string& name, const std::string& text, const char* tag = "TXT1") {
    std::string path = m_dir + "/" + name;
    CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&f, CArchive::store);
    ar << CString(tag) << CString(text);
    ar.Close();
    return path;
  }
  // Gives null when no document is active or when it is of another type, so tests can use it to
  // check the type as well.
  CTextDoc* ActiveText() { return dynamic_cast<CTextDoc*>(m_frame->GetActiveDocument()); }
  // File New of a picture, its view painted.
  CView* NewPictureView(ScriptedHost& host) {
    // The answer has to be queued before the command, because the File New dialog is asked for
    // while the command runs. The immediate update leaves the view with no paint outstanding that
    // could later cover what a test draws.
    host.ExpectFileNew(1);
    UiDriver::MenuCommand(m_frame, ID_FILE_NEW);
    CView* view = m_frame->MDIGetActive()->GetActiveView();
    view->UpdateWindow();
    return view;
  }

  ScratchFolder m_scratch{"mdi_program"};
  std::string m_dir;
  std::unique_ptr<CTestApp> m_app;
  CMDIFrameWnd* m_frame = nullptr;
};

TEST_F(MdiProgram, FileNewOffersEachTypeAndCancelMakesNothing) {
  ScriptedHost host;
  // The answers are used in this order: the picture, a cancel, the text. After the cancel the
  // count must still be one. The text document is the second in the program but is called Text1,
  // so numbers are counted for each type by itself.
  host.ExpectFileNew(1).ExpectFileNew(-1).ExpectFileNew(0);
  UiDriver::MenuCommand(m_frame, ID_FILE_NEW);
  EXPECT_EQ(host.lastTypeNames, (std::vector<std::string>{"Text document", "Picture"}));
  ASSERT_EQ(UiDriver::MdiChildren(m_frame).size(), 1u);
  EXPECT_NE(dynamic_cast<CPictDoc*>(m_frame->GetActiveDocument()), nullptr);
  UiDriver::MenuCommand(m_frame, ID_FILE_NEW);
  EXPECT_EQ(UiDriver::MdiChildren(m_frame).size(), 1u);
  UiDriver::MenuCommand(m_frame, ID_FILE_NEW);
  ASSERT_EQ(UiDriver::MdiChildren(m_frame).size(), 2u);
  ASSERT_NE(ActiveText(), nullptr);
  EXPECT_EQ(ActiveText()->GetTitle(), "Text1");
}

// The menu follows the active child; update handlers enable and check its
// items, and items without any handler are grey unless auto-enable is off.
TEST_F(MdiProgram, MenuStatesFollowTheActiveDocument) {
  ScriptedHost host;
  std::string a = File("a.txt", "");
  m_app->OpenDocumentFile(a.c_str());
  ASSERT_NE(ActiveText(), nullptr);
  // Looks the item up by command in the Edit menu and gives its enabled and checked states as a
  // pair. A missing item is reported as a failure of its own, so it cannot pass for one that is
  // merely grey.
  auto state = [&](UINT id) {
    for (const auto& item : UiDriver::PopupItems(m_frame, 1))
      if (item.id == id) return std::make_pair(item.enabled, item.checked);
    ADD_FAILURE() << "no item " << id;
    return std::make_pair(false, false);
  };
  struct {
    UINT id;
    bool enabled, checked;
  } cases[] = {{ID_EDIT_CUT, true, false},    {ID_EDIT_COPY, false, false},
               {ID_EDIT_PASTE, false, false}, {ID_EDIT_UNDO, true, false},
               {ID_VIEW_MARK, true, false},   {ID_EDIT_UNHANDLED, false, false}};
  for (auto c : cases) EXPECT_EQ(state(c.id), std::make_pair(c.enabled, c.checked)) << c.id;
  ActiveText()->text = "some";
  UiDriver::MenuCommand(m_frame, ID_VIEW_MARK);
  EXPECT_EQ(state(ID_EDIT_COPY), std::make_pair(true, false));
  EXPECT_EQ(state(ID_VIEW_MARK), std::make_pair(true, true));
  // Without auto-enable (a fresh menu): no handler leaves an item enabled.
  m_frame->m_bAutoMenuEnable = FALSE;
  // A second document is needed, since the flag is meant to be seen on a menu that has not been
  // updated before.
  m_app->OpenDocumentFile(File("b.txt", "").c_str());
  EXPECT_EQ(state(ID_EDIT_UNHANDLED), std::make_pair(true, false));
  EXPECT_EQ(state(ID_EDIT_PASTE), std::make_pair(false, false));  // its handler still decides
  // Another document type: the frame's own menu again (File, Window).
  host.ExpectFileNew(1);
  UiDriver::MenuCommand(m_frame, ID_FILE_NEW);
  EXPECT_EQ(m_frame->GetActiveMenu()->GetMenuItemCount(), 2);
}

// Keys go through the accelerators and the update gate: what the menu
// would grey does not run from a key either.
TEST_F(MdiProgram, KeysRunCommandsThroughTheGate) {
  ScriptedHost host;
  m_app->OpenDocumentFile(File("k.txt", "").c_str());
  CView* view = m_frame->MDIGetActive()->GetActiveView();
  struct {
    int key;
    bool ctrl, shift, alt;
    const char* ran;  // nullptr: nothing
  } cases[] = {
      {Qt::Key_Insert, true, false, false, nullptr},  // copy: no text yet
      {Qt::Key_Delete, false, true, false, "cut"},
      {Qt::Key_Backspace, false, false, true, "undo"},
      {Qt::Key_V, true, false, false, nullptr},        // paste: disabled by its handler
      {Qt::Key_Delete, false, false, false, nullptr},  // no accelerator
  };
  for (auto c : cases) {
    // Opening the file has already logged an activation, and each key must be judged alone.
    g_log.clear();
    UiDriver::PressKey(view, c.key, c.ctrl, c.shift, c.alt);
    EXPECT_EQ(g_log, c.ran ? std::vector<std::string>{c.ran} : std::vector<std::string>{}) << c.key;
  }
  // The same Ctrl+Insert that did nothing in the table now copies. Only the text has changed, so
  // it was the update handler that held the key back.
  ActiveText()->text = "now";
  g_log.clear();
  UiDriver::PressKey(view, Qt::Key_Insert, true);
  EXPECT_EQ(g_log, std::vector<std::string>{"copy"});
}

TEST_F(MdiProgram, ActivationOrderAndPostedMinimise) {
  ScriptedHost host;
  m_app->OpenDocumentFile(File("first.txt", "1").c_str());
  m_app->OpenDocumentFile(File("second.txt", "2").c_str());
  UiDriver::PumpUntilIdle();
  // The list begins with the active child, so the file opened last comes first. The pointers are
  // kept from here on: children[1] remains first.txt even when it moves to the front.
  std::vector<CWnd*> children = UiDriver::MdiChildren(m_frame);
  ASSERT_EQ(children.size(), 2u);
  CString title;
  children[0]->GetWindowText(title);
  EXPECT_EQ(title, "second.txt");
  g_log.clear();
  static_cast<CMDIChildWnd*>(children[1])->MDIActivate();
  UiDriver::PumpUntilIdle();
  // The frame that loses the activation is told before the one that gains it. Both entries have to
  // be there, each of them once.
  EXPECT_EQ(g_log, (std::vector<std::string>{"deactivate second.txt", "activate first.txt"}));
  EXPECT_EQ(UiDriver::MdiChildren(m_frame)[0], children[1]);
  // A posted minimise acts when the queue is pumped, not before.
  children[0]->PostMessage(WM_SYSCOMMAND, SC_MINIMIZE);
  EXPECT_FALSE(children[0]->IsIconic());
  UiDriver::PumpUntilIdle();
  EXPECT_TRUE(children[0]->IsIconic());
}

// Title-bar buttons arrive as WM_SYSCOMMAND: a refused one changes
// nothing; the restored rectangle survives maximising and minimising.
TEST_F(MdiProgram, FrameButtonsAreSystemCommands) {
  ScriptedHost host;
  m_app->OpenDocumentFile(File("buttons.txt", "b").c_str());
  CMDIChildWnd* child = m_frame->MDIGetActive();
  ASSERT_NE(child, nullptr);
  // A known place to compare with: position 10,20 and size 300 by 180, so the normal rectangle
  // must end at 20 + 180 = 200.
  child->SetWindowPos(nullptr, 10, 20, 300, 180, SWP_NOZORDER);
  WINDOWPLACEMENT normal;
  ASSERT_TRUE(child->GetWindowPlacement(&normal));
  EXPECT_EQ(normal.showCmd, (UINT)SW_SHOWNORMAL);
  EXPECT_EQ(normal.rcNormalPosition.left, 10);
  EXPECT_EQ(normal.rcNormalPosition.bottom, 200);
  // WM_MOVE tells where the client area went: inside the frame's border and title.
  EXPECT_GE(g_lastMove.x, 10);
  EXPECT_GT(g_lastMove.y, 20);
  EXPECT_LT(g_lastMove.y, 80);
  struct {
    UINT button;
    bool zoomed, iconic;
    UINT size;  // the WM_SIZE type that follows an accepted command
  } steps[] = {{SC_MAXIMIZE, true, false, SIZE_MAXIMIZED},
               {SC_RESTORE, false, false, SIZE_RESTORED},
               {SC_MINIMIZE, false, true, SIZE_MINIMIZED},
               {SC_RESTORE, false, false, SIZE_RESTORED}};
  // The refused round goes first, while the child is in its normal state, and must leave it there.
  // Restore is skipped in that round, since with the other commands refused there is nothing to
  // restore.
  for (bool refuse : {true, false}) {
    g_refuseSysCommands = refuse;
    for (auto s : steps) {
      SCOPED_TRACE(testing::Message() << (refuse ? "refused " : "") << std::hex << s.button);
      if (refuse && s.button == SC_RESTORE) continue;
      g_log.clear();
      UiDriver::FrameButton(child, s.button);
      char want[32];
      std::snprintf(want, sizeof want, "syscommand %04X", s.button);
      std::vector<std::string> told{want};
      // An accepted command gives two entries, the command and then the size it led to. A refused
      // one gives the first alone, so a stray resize would show up as well.
      if (!refuse) told.push_back("size " + std::to_string(s.size));
      EXPECT_EQ(g_log, told);
      EXPECT_EQ(child->IsZoomed(), refuse ? FALSE : (BOOL)s.zoomed);
      EXPECT_EQ(child->IsIconic(), refuse ? FALSE : (BOOL)s.iconic);
      WINDOWPLACEMENT now;
      child->GetWindowPlacement(&now);
      EXPECT_EQ(std::memcmp(&now.rcNormalPosition, &normal.rcNormalPosition, sizeof(RECT)), 0);
    }
  }
  // The program's own changes are no system commands.
  g_log.clear();
  // The same change made by a call instead of a button gives only "size 2", the type for
  // maximised. A system command in the log here would mean that calls and buttons had been mixed
  // up.
  child->ShowWindow(SW_SHOWMAXIMIZED);
  UiDriver::PumpUntilIdle();
  EXPECT_TRUE(child->IsZoomed());
  EXPECT_EQ(g_log, std::vector<std::string>{"size 2"});
  // A placement set while maximised comes back after a restore.
  WINDOWPLACEMENT moved = normal;
  moved.showCmd = SW_SHOWMAXIMIZED;
  // The rectangle is stored while the child stays maximised. After the restore the size must be
  // 250 - 30 = 220 by 200 - 40 = 160.
  moved.rcNormalPosition = RECT{30, 40, 250, 200};
  ASSERT_TRUE(child->SetWindowPlacement(&moved));
  EXPECT_TRUE(child->IsZoomed());
  child->ShowWindow(SW_RESTORE);
  RECT r;
  child->GetWindowRect(&r);
  EXPECT_EQ(r.right - r.left, 220);
  EXPECT_EQ(r.bottom - r.top, 160);
  // A greyed Close in the system menu refuses the close button.
  g_log.clear();
  // While the entry is grey the button must not even send the command, so the log stays empty.
  // Once it is enabled again the same press is logged and the child is gone.
  child->GetSystemMenu(FALSE)->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  UiDriver::FrameButton(child, SC_CLOSE);
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(UiDriver::MdiChildren(m_frame).size(), 1u);
  child->GetSystemMenu(FALSE)->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
  UiDriver::FrameButton(child, SC_CLOSE);
  EXPECT_EQ(g_log, std::vector<std::string>{"syscommand F060"});
  EXPECT_TRUE(UiDriver::MdiChildren(m_frame).empty());
}

// The main window keeps its restored rectangle through maximising, as a
// program saving it at exit and restoring it at start relies on; its
// title-bar buttons are system commands too.
TEST_F(MdiProgram, MainWindowPlacementSurvivesMaximising) {
  ScriptedHost host;
  // The window is to be maximised now and to remember 40,30 to 540,430 for later. Reading the
  // placement back must give that rectangle and not the maximised one, or a program that saves it
  // on exit would lose its normal size.
  WINDOWPLACEMENT p{sizeof p, 0, SW_SHOWMAXIMIZED, {}, {}, RECT{40, 30, 540, 430}};
  ASSERT_TRUE(m_frame->SetWindowPlacement(&p));
  UiDriver::PumpUntilIdle();
  EXPECT_TRUE(m_frame->IsZoomed());
  WINDOWPLACEMENT now{};
  ASSERT_TRUE(m_frame->GetWindowPlacement(&now));
  EXPECT_EQ(now.showCmd, (UINT)SW_SHOWMAXIMIZED);
  EXPECT_EQ(std::memcmp(&now.rcNormalPosition, &p.rcNormalPosition, sizeof(RECT)), 0);
  std::vector<WPARAM> commands;
  // The main frame does not log its commands, so the host watches the messages instead. Exactly
  // one restore must pass, and the window must then stand at the rectangle given above.
  host.OnMessage([&](HWND, UINT m, WPARAM w, LPARAM) {
    if (m == WM_SYSCOMMAND) commands.push_back(w);
  });
  UiDriver::FrameButton(m_frame, SC_RESTORE);
  EXPECT_EQ(commands, std::vector<WPARAM>{SC_RESTORE});
  EXPECT_FALSE(m_frame->IsZoomed());
  RECT r;
  m_frame->GetWindowRect(&r);
  EXPECT_EQ(std::memcmp(&r, &p.rcNormalPosition, sizeof(RECT)), 0)
      << r.left << "," << r.top << "," << r.right << "," << r.bottom;
}

// Mouse input reaches a view as queued messages with key flags and client
// coordinates: down, up, double-click, up, move.
TEST_F(MdiProgram, MouseMessagesAreQueued) {
  ScriptedHost host;
  CView* view = NewPictureView(host);
  g_log.clear();
  // The flags a view sees are the held keys plus the button just pressed: Shift 4 and left 1 make
  // 5, Control 8 and left 1 make 9, and the right button alone is 2. On release the button no
  // longer counts, so 0 is left.
  UiDriver::Mouse(view, WM_LBUTTONDOWN, 10, 20, MK_SHIFT);
  UiDriver::Mouse(view, WM_LBUTTONUP, 10, 20);
  UiDriver::Mouse(view, WM_LBUTTONDBLCLK, 11, 21, MK_CONTROL);
  UiDriver::Mouse(view, WM_LBUTTONUP, 11, 21);
  UiDriver::Mouse(view, WM_RBUTTONDOWN, 3, 4);
  UiDriver::Mouse(view, WM_RBUTTONUP, 3, 4);
  UiDriver::Mouse(view, WM_MOUSEMOVE, 30, 40);
  auto q = [](UINT m) { return "queued " + std::to_string(m); };
  // Each message shows up in the queue before the view gets it. The view has no handler for the
  // right button's release, so that one appears as queued only.
  EXPECT_EQ(g_log, (std::vector<std::string>{q(WM_LBUTTONDOWN), "down 5 10,20", q(WM_LBUTTONUP),
                                             "up 0 10,20", q(WM_LBUTTONDBLCLK), "dblclk 9 11,21",
                                             q(WM_LBUTTONUP), "up 0 11,21", q(WM_RBUTTONDOWN),
                                             "rdown 2 3,4", q(WM_RBUTTONUP), q(WM_MOUSEMOVE),
                                             "move 0 30,40"}));
}

// A control whose program handles the mouse gets it as messages; what it
// leaves to the default processing reaches the control as before.
class CGatedButton : public CButton {
 public:
  bool pass = false;
  // Default hands the current message on to the control's normal processing. Without that call the
  // button never learns of the press, and the release that follows makes no click.
  void OnLButtonDown(UINT flags, POINT at) {
    g_log.push_back("button down " + std::to_string(flags) + " " + std::to_string(at.x) + "," +
                    std::to_string(at.y));
    if (pass) Default();
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CGatedButton, CButton)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

TEST_F(MdiProgram, ControlsHandlingTheMouseGetMessages) {
  ScriptedHost host;
  CDialog d;
  // Dialog 311 is used because it is visible from its creation; the test tells a click by the
  // dialog disappearing.
  ASSERT_TRUE(d.Create(311, m_frame));
  CGatedButton ok;
  ASSERT_TRUE(ok.SubclassDlgItem(IDOK, &d));
  g_log.clear();
  UiDriver::Mouse(&ok, WM_LBUTTONDOWN, 5, 6);
  UiDriver::Mouse(&ok, WM_LBUTTONUP, 5, 6);
  EXPECT_TRUE(d.IsWindowVisible());  // the press was kept from the button: no click
  ok.pass = true;
  UiDriver::Mouse(&ok, WM_LBUTTONDOWN, 5, 6);
  UiDriver::Mouse(&ok, WM_LBUTTONUP, 5, 6);
  EXPECT_FALSE(d.IsWindowVisible());  // clicked: OK ended the dialog
  auto q = [](UINT m) { return "queued " + std::to_string(m); };
  // The log is the same for both rounds, with and without passing the press on. The difference
  // shows in the dialog alone. The release has no handler in this class, so it appears as queued
  // only.
  EXPECT_EQ(g_log,
            (std::vector<std::string>{q(WM_LBUTTONDOWN), "button down 1 5,6", q(WM_LBUTTONUP),
                                      q(WM_LBUTTONDOWN), "button down 1 5,6", q(WM_LBUTTONUP)}));
}

// F1 asks the focused window for help; the request climbs to the main
// window and, with no ID_HELP handler anywhere, the application's help
// shows the active frame's context.
TEST_F(MdiProgram, F1RunsTheHelpCommand) {
  ScriptedHost host;
  m_app->OpenDocumentFile(File("help.txt", "h").c_str());
  // The context is set on the main frame, and the request has to carry it: the base for resources
  // plus this number.
  m_frame->m_nIDHelp = IDR_MAINFRAME;
  CView* view = m_frame->MDIGetActive()->GetActiveView();
  UiDriver::PressKey(view, Qt::Key_F1, false, true);  // Shift+F1: no accelerator here
  EXPECT_TRUE(host.helpRequests.empty());
  UiDriver::PressKey(view, Qt::Key_F1);
  ASSERT_EQ(host.helpRequests.size(), 1u);
  EXPECT_EQ(host.helpRequests[0].command, HELP_CONTEXT);
  EXPECT_EQ(host.helpRequests[0].data, HID_BASE_RESOURCE + IDR_MAINFRAME);
  // In a dialog too.
  CDialog d(310, m_frame);
  ASSERT_TRUE(d.Create(310, m_frame));
  d.ShowWindow(SW_SHOW);
  // The key goes to the edit inside the dialog, so the request has to climb from a control through
  // a dialog as well. The count of two shows that it arrived once.
  UiDriver::PressKey(d.GetDlgItem(1000), Qt::Key_F1);
  EXPECT_EQ(host.helpRequests.size(), 2u);
}

// A modeless dialog lives beside the program: the program's loop hands it
// its messages; ending it hides it; it centres on its owner.
TEST_F(MdiProgram, ModelessDialogs) {
  ScriptedHost host;
  CDialog hidden, shown;
  ASSERT_TRUE(hidden.Create(310, m_frame));
  ASSERT_TRUE(shown.Create(311, m_frame));
  EXPECT_FALSE(hidden.IsWindowVisible());
  EXPECT_TRUE(shown.IsWindowVisible());
  m_frame->SetWindowPos(nullptr, 100, 50, 600, 400, SWP_NOZORDER);
  // Centring is checked to within one pixel, since a difference of odd size cannot be split
  // evenly.
  shown.CenterWindow();
  RECT f, d;
  m_frame->GetClientRect(&f);
  RECT inner{0, 0, f.right, f.bottom};
  m_frame->GetWindowRect(&f);
  shown.GetWindowRect(&d);
  (void)inner;
  EXPECT_NEAR((d.left + d.right) / 2.0, (f.left + f.right) / 2.0, 1.0);
  EXPECT_NEAR((d.top + d.bottom) / 2.0, (f.top + f.bottom) / 2.0, 1.0);
  // The dialog's own messages go to it; others are left to the caller.
  shown.PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
  m_frame->PostMessage(WM_NULL);
  std::vector<bool> taken;
  MSG msg;
  while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) taken.push_back(shown.IsDialogMessage(&msg));
  EXPECT_EQ(taken, (std::vector<bool>{true, false}));
  EXPECT_TRUE(shown.IsModalEnded());
  EXPECT_FALSE(shown.IsWindowVisible());
  // Ending a modeless dialog hides it but does not destroy it. The window handle stays valid, and
  // the owner still has to get rid of the window.
  EXPECT_NE(shown.GetSafeHwnd(), 0u);
  // Focus moves to the control given it.
  CWnd* edit = hidden.GetDlgItem(1000);
  hidden.ShowWindow(SW_SHOW);
  edit->SetFocus();
  EXPECT_EQ(CWnd::GetFocus(), edit);
}

// Client coordinates of a child window map to the screen through its
// parents' offsets, and back.
TEST_F(MdiProgram, ClientToScreenUndoesScreenToClient) {
  ScriptedHost host;
  m_frame->SetWindowPos(nullptr, 100, 50, 600, 400, SWP_NOZORDER);
  CView* view = NewPictureView(host);
  RECT window;
  view->GetWindowRect(&window);
  POINT origin{0, 0};
  view->ClientToScreen(&origin);
  EXPECT_GE(origin.x, window.left);
  EXPECT_GE(origin.y, window.top);
  EXPECT_GT(origin.x, 100);  // inside the frame, not at the screen's corner
  // Both corners have to move by the same offset, so the size stays 30 - 3 = 27 by 40 - 4 = 36.
  // Going back must give exactly the starting numbers.
  RECT r{3, 4, 30, 40};
  view->ClientToScreen(&r);
  EXPECT_EQ(r.left, origin.x + 3);
  EXPECT_EQ(r.top, origin.y + 4);
  EXPECT_EQ(r.right - r.left, 27);
  EXPECT_EQ(r.bottom - r.top, 36);
  view->ScreenToClient(&r);
  EXPECT_EQ(r.left, 3);
  EXPECT_EQ(r.top, 4);
  EXPECT_EQ(r.right, 30);
  EXPECT_EQ(r.bottom, 40);
}

// A window's own context stays the same object and draws into its picture.
TEST_F(MdiProgram, WindowContextLastsTheWindowsLife) {
  ScriptedHost host;
  CView* view = NewPictureView(host);
  CDC* dc = view->GetDC();
  ASSERT_NE(dc, nullptr);
  RECT r{0, 0, 5, 5};
  // A colour that the view never paints itself, so finding it later proves that it came from this
  // context. Validating the view keeps a paint from covering the square before it is read through
  // the second context.
  dc->FillSolidRect(&r, RGB(1, 2, 3));
  EXPECT_EQ(view->ReleaseDC(dc), 1);
  view->ValidateRect(nullptr);
  EXPECT_EQ(view->GetDC(), dc);
  CClientDC other(view);
  EXPECT_EQ(other.GetPixel(2, 2), RGB(1, 2, 3));
}

TEST_F(MdiProgram, SaveQuestionOnClose) {
  ScriptedHost host;
  std::string path = File("s.txt", "old");
  m_app->OpenDocumentFile(path.c_str());
  ActiveText()->text = "new";
  // Without the flag the document would count as unchanged, and closing it would ask nothing.
  ActiveText()->SetModifiedFlag();
  // Each answer is queued right before the close that needs it. Cancel stops the close and keeps
  // the child; Yes saves under the existing path and then lets it close.
  host.ExpectMessage(AFX_IDP_ASK_TO_SAVE, IDCANCEL);
  UiDriver::MenuCommand(m_frame, ID_FILE_CLOSE);
  EXPECT_EQ(UiDriver::MdiChildren(m_frame).size(), 1u);
  host.ExpectMessage(AFX_IDP_ASK_TO_SAVE, IDYES);
  UiDriver::MenuCommand(m_frame, ID_FILE_CLOSE);
  EXPECT_EQ(UiDriver::MdiChildren(m_frame).size(), 0u);
  // Saved: it reads back with the new text.
  m_app->OpenDocumentFile(path.c_str());
  ASSERT_NE(ActiveText(), nullptr);
  EXPECT_EQ(ActiveText()->text, "new");
}

// A refused file leaves no document, frame or recent entry; a user abort
// says nothing; the same path opens once, another case is another file.
TEST_F(MdiProgram, RefusedOpensAndTheSameFile) {
  ScriptedHost host;
  std::string foreign = File("foreign.txt", "x", "SEQ9");
  std::string abandoned = File("abandoned.txt", "abandon");
  // This file is made by hand: a length of 4 with the tag, then a length of 9 with no characters
  // after it. The tag passes, and the read of the text runs into the end of the file.
  std::string cut = m_dir + "/cut.txt";
  { std::ofstream(cut, std::ios::binary) << std::string("\x04TXT1\x09", 6); }
  // Two messages for three refused files: the wrong tag and the cut text each show the invalid
  // format message, while the one given up on purpose shows none.
  host.ExpectMessage(AFX_IDP_FAILED_INVALID_FORMAT).ExpectMessage(AFX_IDP_FAILED_INVALID_FORMAT);
  EXPECT_EQ(m_app->OpenDocumentFile(foreign.c_str()), nullptr);
  EXPECT_EQ(m_app->OpenDocumentFile(cut.c_str()), nullptr);
  EXPECT_EQ(m_app->OpenDocumentFile(abandoned.c_str()), nullptr);
  EXPECT_TRUE(UiDriver::MdiChildren(m_frame).empty());
  EXPECT_TRUE(m_app->RecentFiles().empty());

  std::string lower = File("same.txt", "l"), upper = File("SAME.txt", "u");
  CDocument* first = m_app->OpenDocumentFile(lower.c_str());
  // The path is written differently but leads to the same file, so the document already open has
  // to come back. The next file differs in case only and counts as another one, which needs a file
  // system that tells case apart.
  EXPECT_EQ(m_app->OpenDocumentFile((m_dir + "/./same.txt").c_str()), first);
  CDocument* other = m_app->OpenDocumentFile(upper.c_str());
  EXPECT_NE(other, first);
  EXPECT_EQ(UiDriver::MdiChildren(m_frame).size(), 2u);
}

TEST_F(MdiProgram, RecentFilesKeepTheirOrderOverARestart) {
  ScriptedHost host;
  std::vector<std::string> paths;
  for (const char* n : {"r1.txt", "r2.txt", "r3.txt", "r4.txt", "r5.txt", "r6.txt"})
    paths.push_back(File(n, n));
  for (const std::string& p : paths) m_app->OpenDocumentFile(p.c_str());
  m_app->OpenDocumentFile(paths[2].c_str());  // already open: moves nothing
  // The old application has to end before the new one starts, so that the list is written before
  // it is read. The frame pointer belongs to the old one and must be fetched again.
  m_app.reset();
  m_app = std::make_unique<CTestApp>();
  ASSERT_TRUE(m_app->InitInstance());
  m_frame = static_cast<CMDIFrameWnd*>(m_app->m_pMainWnd);
  std::vector<std::string> recent;
  for (const CString& p : m_app->RecentFiles()) recent.push_back(p.str());
  // The list holds five names, the newest first. Six files were opened, so r1 has dropped out, and
  // opening r3 a second time has left it in its place between r4 and r2.
  EXPECT_EQ(recent, (std::vector<std::string>{paths[5], paths[4], paths[3], paths[2], paths[1]}));
  // The menu shows them; the first opens its file.
  auto items = UiDriver::PopupItems(m_frame, 0);
  UiDriver::MenuCommand(m_frame, ID_FILE_MRU_FILE1);
  ASSERT_NE(ActiveText(), nullptr);
  EXPECT_EQ(ActiveText()->GetPathName(), paths[5].c_str());
}

// With a registry key the settings live in the registry file, a key per
// section, names compared without case; binary values keep their length.
TEST_F(MdiProgram, SettingsInTheRegistryFile) {
  ScriptedHost host;
  // The application from SetUp ran without a key. Since the key is read only at the start, it has
  // to be replaced before the settings can go to the registry file.
  m_app.reset();
  g_registryKey = "TESBA VIROZIDUDE";
  m_app = std::make_unique<CTestApp>();
  ASSERT_TRUE(m_app->InitInstance());
  m_frame = static_cast<CMDIFrameWnd*>(m_app->m_pMainWnd);
  std::string a = File("a.txt", "a"), b = File("b.txt", "b");
  m_app->OpenDocumentFile(a.c_str());
  m_app->OpenDocumentFile(b.c_str());
  EXPECT_TRUE(m_app->WriteProfileString("Compress", "FileOutV", "/out/v.m2v"));
  EXPECT_TRUE(m_app->WriteProfileInt("FrameRect", "RectLeft", -20));
  // The bytes contain zeros at the start and the end, so a value stored as text up to the first
  // zero would come back short. The lengths 0, 1 and 4 are each written under a name of their own.
  const BYTE blob[] = {0, 1, 0xFF, 0};
  for (UINT n : {0u, 1u, 4u})
    EXPECT_TRUE(m_app->WriteProfileBinary("Bin", ("B" + std::to_string(n)).c_str(), blob, n));
  m_app.reset();
  m_app = std::make_unique<CTestApp>();
  ASSERT_TRUE(m_app->InitInstance());
  m_frame = static_cast<CMDIFrameWnd*>(m_app->m_pMainWnd);
  std::vector<std::string> recent;
  for (const CString& p : m_app->RecentFiles()) recent.push_back(p.str());
  EXPECT_EQ(recent, (std::vector<std::string>{b, a}));
  // Section and name are asked for in another case than they were written in and must still be
  // found. Missing names give the default passed in, as the next lines check for both kinds of
  // value.
  EXPECT_EQ(m_app->GetProfileString("COMPRESS", "fileoutv").str(), "/out/v.m2v");
  EXPECT_EQ(m_app->GetProfileString("COMPRESS", "FileOutA", "none").str(), "none");
  // The function returns an unsigned number, so -20 comes back as a very large one; the cast gives
  // the sign back.
  EXPECT_EQ((int)m_app->GetProfileInt("framerect", "RECTLEFT", 0), -20);
  EXPECT_EQ(m_app->GetProfileInt("FrameRect", "RectTop", 7), 7u);
  for (UINT n : {0u, 1u, 4u}) {
    BYTE* data = nullptr;
    // Starts at a length that was never written, so a 0 for the empty value shows that the call
    // really set it.
    UINT bytes = 99;
    ASSERT_TRUE(m_app->GetProfileBinary("BIN", ("b" + std::to_string(n)).c_str(), &data, &bytes));
    EXPECT_EQ(bytes, n);
    EXPECT_EQ(std::memcmp(data, blob, n), 0);
    // The buffer is allocated by the call and belongs to the caller from then on.
    delete[] data;
  }
  // One registry file holds them; no settings file of the program's own.
  std::ifstream registry(m_dir + "/registry.ini");
  std::string text((std::istreambuf_iterator<char>(registry)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\TESBA VIROZIDUDE\\MdiTest\\Recent File List]"),
            std::string::npos);
  EXPECT_NE(access((m_dir + "/registry.ini").c_str(), F_OK), -1);
  EXPECT_EQ(access((m_dir + "/MdiTest.ini").c_str(), F_OK), -1);
  EXPECT_EQ(access((m_dir + "/MdiTest").c_str(), F_OK), -1);
}

TEST_F(MdiProgram, WindowPictures) {
  ScriptedHost host;
  m_app->OpenDocumentFile(File("picture.txt", "Hello").c_str());
  host.ExpectFileNew(1);
  UiDriver::MenuCommand(m_frame, ID_FILE_NEW);
  UiDriver::PumpUntilIdle();
  EXPECT_TRUE(UiDriver::SavePng(m_frame, m_dir + "/mdi_96.png"));
  CView* pict = m_frame->MDIGetActive()->GetActiveView();
  pict->UpdateWindow();
  CClientDC dc(pict);
  EXPECT_EQ(dc.GetPixel(5, 5), RGB(57, 58, 62));
}

// The system's file dialogs on a caller's buffer: the chosen index comes
// back, a path that does not fit is refused (not cut), Cancel says so.
// Drawing validated outside a paint survives later paints; a paint erases
// and draws only its update region.
TEST_F(MdiProgram, PaintingTakesTheUpdateRegion) {
  ScriptedHost host;
  CView* view = NewPictureView(host);
  CClientDC dc(view);
  EXPECT_EQ(dc.GetPixel(5, 5), RGB(57, 58, 62));
  RECT mark{0, 0, 20, 20}, invalid{40, 30, 60, 50}, bounds;
  // Red on the view's dark background, well away from the rectangle made invalid next. It stays
  // only if the later paint keeps to its region, so the pixel at 5,5 is the witness and the one at
  // 45,35 shows that the paint happened.
  dc.FillSolidRect(&mark, RGB(255, 0, 0));
  view->ValidateRect(nullptr);
  EXPECT_FALSE(view->GetUpdateRect(&bounds));
  view->InvalidateRect(&invalid, TRUE);
  ASSERT_TRUE(view->GetUpdateRect(&bounds));
  EXPECT_EQ(std::memcmp(&bounds, &invalid, sizeof bounds), 0);
  view->UpdateWindow();
  EXPECT_EQ(std::memcmp(&g_lastClip, &invalid, sizeof bounds), 0);
  EXPECT_EQ(dc.GetPixel(5, 5), RGB(255, 0, 0));
  EXPECT_EQ(dc.GetPixel(45, 35), RGB(57, 58, 62));
  EXPECT_FALSE(view->GetUpdateRect(&bounds));
}

// A view that paints its whole client area still changes only the update
// region; a posted WM_PAINT with nothing invalid changes nothing.
TEST_F(MdiProgram, PaintsKeepDrawingOutsideTheUpdateRegion) {
  ScriptedHost host;
  m_app->OpenDocumentFile(File("paint.txt", "").c_str());
  CView* view = m_frame->MDIGetActive()->GetActiveView();
  view->UpdateWindow();
  CClientDC dc(view);
  EXPECT_EQ(dc.GetPixel(50, 50), RGB(0, 0, 0));
  RECT mark{40, 40, 60, 60}, invalid{0, 0, 10, 10};
  // Two green squares: the one around 50,50 lies outside the later update region, the other one
  // fills it. After the paint the first must still be green and the second black, although the
  // view fills its whole area both times.
  dc.FillSolidRect(&mark, RGB(0, 255, 0));
  dc.FillSolidRect(&invalid, RGB(0, 255, 0));
  view->ValidateRect(nullptr);
  // The view was validated just before, so this paint message finds nothing to do. If it painted
  // the whole view all the same, the green at 50,50 would be gone.
  view->PostMessage(WM_PAINT);
  UiDriver::PumpUntilIdle();
  EXPECT_EQ(dc.GetPixel(50, 50), RGB(0, 255, 0));
  view->InvalidateRect(&invalid, FALSE);
  view->UpdateWindow();
  EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 0, 0));
  EXPECT_EQ(dc.GetPixel(50, 50), RGB(0, 255, 0));
}

TEST_F(MdiProgram, FileDialogsOnACallersBuffer) {
  ScriptedHost host;
  // More than 300 characters long, and the second case expects it to fit a buffer of MAX_PATH, so
  // MAX_PATH has to be larger than that on this platform.
  std::string longName = m_dir + "/" + std::string(300, 'n') + ".mpg";
  struct {
    std::vector<std::string> chosen;
    int filterChosen;
    DWORD bufferSize;
    BOOL result;
    DWORD error;
  } cases[] = {
      {{m_dir + "/clip.mpg"}, 3, MAX_PATH, TRUE, 0},
      {{longName}, 2, MAX_PATH, TRUE, 0},
      {{longName}, 2, (DWORD)longName.size(), FALSE, FNERR_BUFFERTOOSMALL},
      {{longName}, 2, (DWORD)longName.size() + 1, TRUE, 0},
      {{}, 0, MAX_PATH, FALSE, 0},
  };
  // Pairs of description and pattern, each closed by a zero, with an empty string at the end of
  // the list. Filters are counted from 1, so the index 2 passed in stands for System, and the
  // user's choice comes back in the same field.
  const char filter[] = "Video\0*.m1v\0System\0*.mpg\0All\0*.*\0";
  for (auto& c : cases) {
    std::vector<char> buffer(c.bufferSize, 0);
    OPENFILENAME ofn;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = c.bufferSize;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 2;
    ofn.Flags = OFN_NOCHANGEDIR;
    host.ExpectOpen(c.chosen, c.filterChosen);
    EXPECT_EQ(GetSaveFileName(&ofn), c.result);
    EXPECT_EQ(CommDlgExtendedError(), c.error);
    EXPECT_EQ(host.log.back().request.filterIndex, 2);
    if (!c.result) continue;
    EXPECT_EQ(std::string(buffer.data()), c.chosen[0]);
    EXPECT_EQ(ofn.nFilterIndex, (DWORD)c.filterChosen);
    // Both offsets count from the start of the buffer: the name begins after the folder and its
    // slash, the extension after the dot.
    EXPECT_EQ(ofn.nFileOffset, m_dir.size() + 1);
    EXPECT_EQ(std::string(buffer.data() + ofn.nFileExtension), "mpg");
  }
}

// OK takes the dialog's font and colour; Cancel leaves both as they were.
TEST_F(MdiProgram, FontDialogOkAndCancel) {
  ScriptedHost host;
  LOGFONT initial{}, chosen{};
  initial.lfHeight = -12;
  std::strcpy(initial.lfFaceName, "Arial");
  chosen.lfHeight = -20;
  std::strcpy(chosen.lfFaceName, "Times New Roman");
  host.ExpectFont(chosen, RGB(255, 0, 0)).ExpectFontCancel();
  CFontDialog ok(&initial);
  ok.m_cf.rgbColors = RGB(0, 0, 255);
  ASSERT_EQ(ok.DoModal(), IDOK);
  EXPECT_EQ(ok.GetFaceName(), "Times New Roman");
  EXPECT_EQ(ok.GetColor(), RGB(255, 0, 0));
  // The size is in tenths of a point: 20 pixels x 72 / 96 = 15 points, which gives 150.
  EXPECT_EQ(ok.GetSize(), 150);  // 20 pixels at 96 dots per inch
  CFontDialog cancel(&initial);
  cancel.m_cf.rgbColors = RGB(0, 0, 255);
  ASSERT_EQ(cancel.DoModal(), IDCANCEL);
  LOGFONT after;
  cancel.GetCurrentFont(&after);
  EXPECT_EQ(std::memcmp(&after, &initial, sizeof after), 0);
  EXPECT_EQ(cancel.GetColor(), RGB(0, 0, 255));
}

// With CF_FORCEFONTEXIST a face that is not installed is refused and asked
// again; OK reports a screen font of its weight and slant.
TEST_F(MdiProgram, FontDialogForcesAnExistingFace) {
  // Three answers for the table below: a face that is not installed, a bold one and a slanted one.
  // The missing one has no weight set, and it is expected to be reported as regular.
  LOGFONT missing{}, bold{}, italic{};
  std::strcpy(missing.lfFaceName, "Nowhere Sans");
  bold.lfHeight = italic.lfHeight = -16;
  bold.lfWeight = FW_BOLD;
  std::strcpy(bold.lfFaceName, "Times New Roman");
  italic.lfWeight = FW_NORMAL;
  italic.lfItalic = 1;
  std::strcpy(italic.lfFaceName, "Arial");
  struct {
    DWORD flags;
    LOGFONT first;
    bool refused;  // the first answer is refused, the second one taken
    LOGFONT taken;
    WORD type;
  } cases[] = {
      {CF_SCREENFONTS | CF_FORCEFONTEXIST, missing, true, bold, SCREEN_FONTTYPE | BOLD_FONTTYPE},
      {CF_SCREENFONTS, missing, false, missing, SCREEN_FONTTYPE | REGULAR_FONTTYPE},
      {CF_SCREENFONTS | CF_FORCEFONTEXIST, italic, false, italic,
       SCREEN_FONTTYPE | ITALIC_FONTTYPE | REGULAR_FONTTYPE},
  };
  for (const auto& c : cases) {
    ScriptedHost host;
    host.ExpectFont(c.first, RGB(1, 2, 3));
    // A refusal shows a message and then asks again, so the script needs the message and a second
    // font in that order. Nothing may be left pending at the end, which proves that the second
    // question was asked exactly where it was expected.
    if (c.refused) host.ExpectMessage(AFX_IDP_NO_SUCH_FONT).ExpectFont(c.taken, RGB(4, 5, 6));
    CFontDialog dialog(&italic, c.flags);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetFaceName(), c.taken.lfFaceName);
    EXPECT_EQ(dialog.m_cf.nFontType, c.type) << c.first.lfFaceName;
    EXPECT_EQ(host.Pending(), 0u) << c.first.lfFaceName;
  }
}

// Takes the scripted host's recording of help requests away again by calling the general host's
// version, so a request is handled as on a host that offers no help. Everything else stays
// scripted.
struct NoHelpHost : ScriptedHost {
  BOOL Help(HWND owner, const char* file, UINT command, ULONG_PTR data) override {
    return UiHost::Help(owner, file, command, data);
  }
};

TEST_F(MdiProgram, HelpRequestsPrintSetupAndDroppedFiles) {
  {
    // The block ends this host before the second one is made below.
    ScriptedHost host;
    m_app->OnHelpIndex();
    m_frame->m_nIDHelp = IDR_MAINFRAME;
    // No window has a handler for help here, so the request uses the context of the main frame,
    // set on the line before.
    m_app->OnHelp();
    ASSERT_EQ(host.helpRequests.size(), 2u);
    EXPECT_EQ(host.helpRequests[0].file, "MdiTest.HLP");
    EXPECT_EQ(host.helpRequests[0].command, HELP_CONTENTS);
    EXPECT_EQ(host.helpRequests[1].command, HELP_CONTEXT);
    EXPECT_EQ(host.helpRequests[1].data, HID_BASE_RESOURCE + IDR_MAINFRAME);
    // No printer: print setup is greyed and does not run.
    EXPECT_FALSE(AfxCommandEnabled(m_frame, ID_FILE_PRINT_SETUP, TRUE));
    // Dropped files open only once the frame accepts them.
    UiDriver::DropFiles(m_frame, {File("d1.txt", "1"), File("d2.txt", "2")});
    EXPECT_TRUE(UiDriver::MdiChildren(m_frame).empty());
    m_frame->DragAcceptFiles();
    UiDriver::DropFiles(m_frame, {File("d1.txt", "1"), File("d2.txt", "2")});
    EXPECT_EQ(UiDriver::MdiChildren(m_frame).size(), 2u);
    m_frame->DragAcceptFiles(FALSE);
    UiDriver::DropFiles(m_frame, {File("d3.txt", "3")});
    EXPECT_EQ(UiDriver::MdiChildren(m_frame).size(), 2u);
  }
  NoHelpHost none;
  none.ExpectMessage(AFX_IDP_NO_HELP);
  m_app->OnHelpIndex();
}

// Checks that a path is cut at its last slash and the name at its last dot. The folder keeps its
// closing slash and the extension its dot, so the parts joined together give the path again. In
// "/a.b/clip" the dot belongs to the folder, so there is no extension. The drive stays empty for
// these paths.
TEST(Framework, SplitPath) {
  struct {
    const char* path;
    const char *dir, *name, *ext;
  } cases[] = {{"/a/b/clip.mpg", "/a/b/", "clip", ".mpg"},
               {"clip", "", "clip", ""},
               {"/a.b/clip", "/a.b/", "clip", ""},
               {"/x/.hidden.txt", "/x/", ".hidden", ".txt"}};
  for (auto c : cases) {
    char drive[_MAX_DRIVE], dir[_MAX_DIR], name[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath(c.path, drive, dir, name, ext);
    EXPECT_STREQ(drive, "");
    EXPECT_STREQ(dir, c.dir) << c.path;
    EXPECT_STREQ(name, c.name) << c.path;
    EXPECT_STREQ(ext, c.ext) << c.path;
  }
}

// A title drawn on an 8-bit picture the way the editor's titling does it
// (bits into a DIB section, text through a memory context, bits and colour
// table read back), then shown in a view: at both resolutions the picture
// keeps every index the text missed, and the saved window shows both.
TEST_F(MdiProgram, TitleOnAnEightBitPicture) {
  const int w = 64, h = 32;
  // A BITMAPINFO declares room for one colour only, so this struct puts all 256 right behind the
  // header and is passed on by a cast. The height is positive, which means the rows are stored
  // from the bottom up.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } info{{40, w, h, 1, 8, BI_RGB, 0, 0, 0, 256, 256}, {}};
  // An RGBQUAD begins with blue, so entry i has blue i, green 255 - i and red 40. With red at 40
  // throughout, the entry set to white below is the only white one, and white text can only become
  // index 200.
  for (int i = 0; i < 256; ++i) info.colours[i] = RGBQUAD{(BYTE)i, (BYTE)(255 - i), 40, 0};
  info.colours[200] = RGBQUAD{255, 255, 255, 0};  // the title's white
  std::vector<BYTE> picture((size_t)w * h);
  // The picture uses the indices 10 to 16 alone, so a 200 found later must come from the text. The
  // width of 64 is a multiple of four, so the rows need no padding and the vector has exactly the
  // right size.
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = (BYTE)(i % 7 + 10);
  auto* bmi = reinterpret_cast<BITMAPINFO*>(&info);
  for (int dpi : {96, 120}) {
    SCOPED_TRACE(dpi);
    ScriptedHost host;
    host.screen.dpiX = host.screen.dpiY = dpi;
    std::vector<BYTE> bits = picture;
    CDC display, memory;
    ASSERT_TRUE(display.CreateDC("DISPLAY", nullptr, nullptr, nullptr));
    void* sectionBits = nullptr;
    HBITMAP section = CreateDIBSection(display.m_hDC, bmi, DIB_RGB_COLORS, &sectionBits, 0, 0);
    ASSERT_NE(section, 0u);
    memory.CreateCompatibleDC(&display);
    ASSERT_EQ(SetDIBits(display.m_hDC, section, 0, h, bits.data(), bmi, DIB_RGB_COLORS), h);
    HGDIOBJ old = memory.SelectObject((HGDIOBJ)section);
    // Without this the text's cell would be filled with the background colour, and pixels beside
    // the letters would change as well.
    memory.SetBkMode(TRANSPARENT);
    memory.SetTextAlign(TA_BASELINE | TA_CENTER);
    CFont font;
    font.CreatePointFont(120, "Arial");
    CFont* oldFont = memory.SelectObject(&font);
    memory.SetTextColor(RGB(255, 255, 255));
    RECT clip{0, 0, w, h};
    memory.ExtTextOut(w / 2, h - 8, ETO_CLIPPED, &clip, "Hi", 2);
    memory.SelectObject(oldFont);
    // The section has to be out of the context before its bits are read back, and before it is
    // deleted below.
    memory.SelectObject(old);
    auto back = info;
    ASSERT_EQ(GetDIBits(display.m_hDC, section, 0, h, bits.data(),
                        reinterpret_cast<BITMAPINFO*>(&back), DIB_RGB_COLORS),
              h);
    DeleteObject(section);
    int drawn = 0;
    for (size_t i = 0; i < bits.size(); ++i) {
      // A pixel is either untouched or pure white. Smoothed letter edges would leave other indices
      // and fail here, so text on an 8-bit picture must be drawn without them.
      if (bits[i] == picture[i]) continue;
      ++drawn;
      ASSERT_EQ(bits[i], 200) << i;
    }
    EXPECT_GT(drawn, 10);
    EXPECT_EQ(std::memcmp(back.colours, info.colours, sizeof info.colours), 0);

    CView* view = NewPictureView(host);
    CClientDC dc(view);
    ASSERT_EQ(StretchDIBits(dc.m_hDC, 0, 0, 2 * w, 2 * h, 0, 0, w, h, bits.data(), bmi,
                            DIB_RGB_COLORS, SRCCOPY),
              2 * h);
    view->ValidateRect(nullptr);
    std::string png = m_dir + "/title_" + std::to_string(dpi) + ".png";
    ASSERT_TRUE(UiDriver::SavePng(m_frame, png));
    QImage saved(QString::fromStdString(png));
    ASSERT_FALSE(saved.isNull());
    RECT vr;
    view->GetWindowRect(&vr);
    RECT fr;
    m_frame->GetWindowRect(&fr);
    // The saved picture shows the whole main window, so the view's place is worked out from the
    // difference of the two window rectangles.
    QPoint origin(vr.left - fr.left, vr.top - fr.top);
    auto probe = [&](int x, int y) {
      QRgb c = saved.pixel(origin + QPoint(x, y));
      return RGB(qRed(c), qGreen(c), qBlue(c));
    };
    // With rows stored from the bottom up, the top-left pixel is the first of the last row: 64 x
    // 31 = 1984, and 1984 % 7 + 10 = 13, so the colour expected is that of entry 13.
    const RGBQUAD& first = info.colours[picture[0 + (size_t)w * (h - 1)]];  // top-left
    EXPECT_EQ(probe(0, 0), RGB(first.rgbRed, first.rgbGreen, first.rgbBlue));
    EXPECT_EQ(probe(2 * w + 5, 5), RGB(57, 58, 62));  // the view's own background
    bool white = false;
    for (int y = 0; y < 2 * h && !white; ++y)
      for (int x = 0; x < 2 * w && !white; ++x) white = probe(x, y) == RGB(255, 255, 255);
    EXPECT_TRUE(white);
  }
}

// Dialog units follow the dialog font ("MS Sans Serif" 8, DejaVu Sans of 11
// pixels at 96 dots per inch and 13 at 120): a quarter of its average
// character width, 7 and 8 pixels; the pictures of both are kept.
TEST_F(MdiProgram, DialogUnitsAndPicturesAt96And120Dpi) {
  RECT at[2];
  int k = 0;
  for (int dpi : {96, 120}) {
    ScriptedHost host;
    host.screen.dpiX = host.screen.dpiY = dpi;
    CDialog d(310);
    ASSERT_TRUE(d.CreateFromTemplate());
    at[k++] = UiDriver::ControlRect(&d, 1000);
    d.ShowWindow(SW_SHOW);
    UiDriver::PumpUntilIdle();
    EXPECT_TRUE(UiDriver::SavePng(&d, m_dir + "/range_" + std::to_string(dpi) + ".png"));
    m_app->OpenDocumentFile(File("dpi" + std::to_string(dpi) + ".txt", "Text").c_str());
    EXPECT_TRUE(UiDriver::SavePng(m_frame, m_dir + "/mdi_" + std::to_string(dpi) + ".png"));
    d.DestroyWindow();
  }
  // The edit begins at 10 units: 10 x 7 / 4 = 17.5, rounded to 18, and 10 x 8 / 4 = 20. Its 40
  // units of width become about 70 and 80 pixels, which is the ratio checked below.
  EXPECT_EQ(at[0].left, 18);
  EXPECT_EQ(at[1].left, 20);
  EXPECT_NEAR((double)(at[1].right - at[1].left) / (at[0].right - at[0].left), 8.0 / 7, 0.03);
}

// ---- forms and the status bar ----------------------------------------------------------

class FormProgram : public MdiProgram {
 protected:
  // Opens a text document and its parameter form; the form's view.
  CParamForm* OpenForm() {
    // Each call needs a new file name, since opening a path that is already open gives back the
    // same document. The form's frame is the active one after the command, and the cast gives null
    // if it is not.
    m_app->OpenDocumentFile(File("form" + std::to_string(++m_count) + ".txt", "x").c_str());
    UiDriver::MenuCommand(m_frame, ID_VIEW_FORM);
    UiDriver::PumpUntilIdle();
    CMDIChildWnd* child = m_frame->MDIGetActive();
    return child != nullptr ? dynamic_cast<CParamForm*>(child->GetActiveView()) : nullptr;
  }
  static COLORREF Pixel(const QImage& image, int x, int y) {
    QRgb c = image.pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
  }
  int m_count = 0;
};

// The form's frame fits the template; slider and edit keep in step both
// ways; a value out of range is refused when the edit is left and the kept
// one comes back; tips come from the form; buttons reach its map.
TEST_F(FormProgram, FormViewWithEditSliderAndBitmapButtons) {
  ScriptedHost host;
  CParamForm* form = OpenForm();
  ASSERT_NE(form, nullptr);
  RECT client;
  form->GetClientRect(&client);
  // The template is 186 by 106 units. 186 x 7 / 4 = 325.5 rounds to 326, and 106 x 13 / 8 = 172.25
  // gives 172, so the frame has been fitted to the template without scroll bars.
  EXPECT_EQ(client.right, 326);
  EXPECT_EQ(client.bottom, 172);
  EXPECT_EQ(UiDriver::Text(form, IDC_RATE), "9000");
  EXPECT_EQ(form->Slider()->GetPos(), 9000);
  UiDriver::DragSlider(form, IDC_RATE_SLIDER, {3000, 6000});
  // The slider is 160 units wide, about 280 pixels for 15000 values, so one pixel stands for some
  // 54 of them. The tolerance of 60 allows for one pixel.
  EXPECT_NEAR(form->rate, 6000, 15000 / 250);  // a pixel holds several values
  EXPECT_EQ(form->rate, (UINT)form->Slider()->GetPos());
  EXPECT_EQ(UiDriver::Text(form, IDC_RATE), std::to_string(form->rate));
  // Typing moves the slider at once, while the rate follows only after the control is left. That
  // is why the two are checked on either side of LeaveControl.
  UiDriver::TypeText(form, IDC_RATE, "1200");
  EXPECT_EQ(form->Slider()->GetPos(), 1200);
  UiDriver::LeaveControl(form, IDC_RATE);
  EXPECT_EQ(form->rate, 1200u);
  host.ExpectMessage(AFX_IDP_PARSE_INT_RANGE);
  UiDriver::TypeText(form, IDC_RATE, "20000");
  UiDriver::LeaveControl(form, IDC_RATE);
  EXPECT_EQ(host.Pending(), 0u);
  EXPECT_EQ(form->rate, 1200u);
  EXPECT_EQ(UiDriver::Text(form, IDC_RATE), "1200");
  EXPECT_EQ(UiDriver::ToolTip(form, IDC_RATE), "Quantscale or video bitrate");
  EXPECT_EQ(UiDriver::ToolTip(form, IDC_SAVE), "Encode as...");
  EXPECT_EQ(UiDriver::ToolTip(form, IDC_MPEG1), "");
  g_log.clear();
  UiDriver::Click(form, IDC_SAVE);
  EXPECT_EQ(g_log, std::vector<std::string>{"save form"});
}

// The framework's range check in a modal dialog keeps it open until the
// value fits.
TEST_F(FormProgram, ModalDialogWithRangeCheck) {
  // A dialog that holds one number, with the same pair of transfer and range check as the form.
  // The check allows 1 to 31.
  struct CRangeDlg : CDialog {
    CRangeDlg() : CDialog(310) {}
    UINT value = 5;
    void DoDataExchange(CDataExchange* dx) override {
      DDX_Text(dx, 1000, value);
      DDV_MinMaxUInt(dx, value, 1, 31);
    }
  } dlg;
  ScriptedHost host;
  host.ExpectMessage(AFX_IDP_PARSE_INT_RANGE);
  // The function runs while DoModal waits, so it has to be in place before that call. 40 is
  // outside the range: the message queued above is used up and the dialog stays open. 12 passes,
  // ends the dialog and is left in the member.
  host.OnDialog(310, [](CDialog* d) {
    EXPECT_EQ(UiDriver::Text(d, 1000), "5");
    UiDriver::TypeText(d, 1000, "40");
    UiDriver::Click(d, IDOK);
    EXPECT_FALSE(d->IsModalEnded());
    UiDriver::TypeText(d, 1000, "12");
    UiDriver::Click(d, IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.value, 12u);
}

// Pictures of the dark form at both resolutions: background and labels in
// the form's colour, the edit in the system's, the buttons' faces.
TEST_F(FormProgram, DarkFormPicturesAt96And120Dpi) {
  for (int dpi : {96, 120}) {
    ScriptedHost host;
    host.screen.dpiX = host.screen.dpiY = dpi;
    CParamForm* form = OpenForm();
    ASSERT_NE(form, nullptr);
    // Disabling one button makes it show its third face, so a single picture covers the up face on
    // Close and the disabled one on Save.
    form->save.EnableWindow(FALSE);
    UiDriver::PumpUntilIdle();
    EXPECT_TRUE(
        UiDriver::SavePng(form->GetParentFrame(), m_dir + "/form_" + std::to_string(dpi) + ".png"));
    QImage shot = WndImpl::Widget(form)->grab().toImage();
    RECT unit = UiDriver::ControlRect(form, IDC_RATE_UNIT);
    RECT edit = UiDriver::ControlRect(form, IDC_RATE);
    RECT save = UiDriver::ControlRect(form, IDC_SAVE);
    RECT close = UiDriver::ControlRect(form, IDC_CLOSE);
    EXPECT_EQ(Pixel(shot, 2, 2), RGB(57, 58, 62)) << dpi;
    EXPECT_EQ(Pixel(shot, shot.width() - 3, shot.height() - 3), RGB(57, 58, 62)) << dpi;
    // Labels are probed near their lower right corner, where no letter reaches, so the pixel shows
    // the background the form gave them. The edit is probed to the right of its digits for the
    // same reason.
    EXPECT_EQ(Pixel(shot, unit.right - 2, unit.bottom - 2), RGB(57, 58, 62)) << dpi;
    RECT check = UiDriver::ControlRect(form, IDC_MPEG1);
    EXPECT_EQ(Pixel(shot, check.right - 2, check.bottom - 2), RGB(57, 58, 62)) << dpi;
    EXPECT_EQ(Pixel(shot, edit.right - 4, (edit.top + edit.bottom) / 2), RGB(255, 255, 255)) << dpi;
    EXPECT_EQ(Pixel(shot, (close.left + close.right) / 2, (close.top + close.bottom) / 2),
              RGB(255, 128, 0))
        << dpi;
    EXPECT_EQ(Pixel(shot, (save.left + save.right) / 2, (save.top + save.bottom) / 2),
              RGB(128, 128, 128))
        << dpi;
  }
}

// Panes: the message pane first, the lock keys as the host reports them;
// a progress bar at a rectangle of the bar moves on the bar's own message.
TEST_F(FormProgram, StatusBarPanesAndAChildProgressBar) {
  ScriptedHost host;
  // Caps Lock is reported as on and Num Lock as off; Scroll Lock is left alone. Only the pane of a
  // lock that is on shows its text, so the other two must be empty.
  host.keyLocks[VK_CAPITAL] = 1;
  host.keyLocks[VK_NUMLOCK] = 0;
  auto* main = static_cast<CMainFrame*>(m_frame);
  CStatusBar& bar = main->statusBar;
  EXPECT_EQ(m_frame->GetDlgItem(AFX_IDW_STATUS_BAR), &bar);
  EXPECT_EQ(bar.GetDlgCtrlID(), 59393u);
  std::vector<std::string> panes;
  for (int i = 0; i < bar.GetCount(); ++i) panes.push_back(UiDriver::StatusText(m_frame, i));
  EXPECT_EQ(panes, (std::vector<std::string>{"For Help, press F1", "MAJ", "", ""}));
  EXPECT_EQ(bar.CommandToIndex(ID_INDICATOR_SCRL), 3);
  // View > Status bar hides and shows it, checked while it shows.
  UiDriver::MenuCommand(m_frame, AFX_IDW_STATUS_BAR);
  EXPECT_FALSE(bar.IsWindowVisible());
  UiDriver::MenuCommand(m_frame, AFX_IDW_STATUS_BAR);
  EXPECT_TRUE(bar.IsWindowVisible());
  m_frame->SetMessageText("Working");
  EXPECT_EQ(UiDriver::StatusText(m_frame, 0), "Working");
  RECT bounds, first, last;
  bar.GetClientRect(&bounds);
  bar.GetItemRect(0, &first);
  bar.GetItemRect(3, &last);
  // The last pane ends two pixels before the bar's edge, and the first must end before the last
  // begins, so the message pane takes only what the lock keys leave.
  EXPECT_EQ(last.right, bounds.right - 2);
  EXPECT_LT(first.right, last.left);

  // Too narrow for a bar of more than 30 pixels: the text alone.
  auto* status = static_cast<CProgressStatusBar*>(&bar);
  // The layout needs the queue to run after the move; only then does the bar have the new width
  // that ShowProgress divides by two.
  main->MoveWindow(0, 0, 300, 400);
  UiDriver::PumpUntilIdle();
  EXPECT_FALSE(status->ShowProgress("Video encoding", 100));
  main->MoveWindow(0, 0, 800, 400);
  UiDriver::PumpUntilIdle();
  ASSERT_TRUE(status->ShowProgress("Video encoding", 100));
  // The progress bar was created with number 1, which is how the driver finds it inside the status
  // bar.
  RECT at = UiDriver::ControlRect(&bar, 1);
  bar.GetClientRect(&bounds);
  EXPECT_EQ(at.right, bounds.right / 2);
  EXPECT_EQ(at.top, 5);
  EXPECT_EQ(at.bottom, bounds.bottom - 1);
  bar.SendMessage(kProgressMessage, 42);
  EXPECT_EQ(UiDriver::Progress(&bar, 1), 42);
  EXPECT_EQ(UiDriver::StatusText(m_frame, 0), "Video encoding");
}

// The application takes its start command from the host while it is being constructed, so the host
// has to exist and carry the value before that. InitInstance is not called here, so the
// constructor alone must have set it.
TEST(Framework, StartShowCommandComesFromTheHost) {
  ScriptedHost host;
  host.startShow = SW_SHOWMAXIMIZED;
  CWinApp app("ShowTest");
  EXPECT_EQ(app.m_nCmdShow, SW_SHOWMAXIMIZED);
}

}  // namespace
