// Controls of forms: edits read through their messages, track bars with the
// system's geometry and scroll codes, data exchange with range checks,
// bitmap buttons, tips and colours chosen by the parent.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <cstring>
#include <string>
#include <vector>

#include "platform/framework/bitmap_button.h"
#include "platform/framework/control_colours.h"
#include "platform/framework/data_exchange.h"
#include "platform/framework/edit_ctrl.h"
#include "platform/framework/framework_strings.h"
#include "platform/framework/mdi.h"
#include "platform/framework/qt_internal.h"
#include "platform/framework/slider_ctrl.h"
#include "platform/framework/tooltips.h"
#include "platform/framework/ui_test_driver.h"
#include "platform/framework/window_hit_test.h"

namespace {

enum : UINT {
  IDC_NUMBER = 1000,
  IDC_LINES = 1001,
  IDC_SLIDER = 1002,
  IDC_LIST = 1003,
  IDC_SAVE = 1004,
  IDC_FIRST = 1005,
  IDC_SECOND = 1006,
  IDC_CHECK = 1007,
  IDC_LABEL = 1008,
  IDC_HIDDEN = 1009,
  IDC_THROUGH = 1010,
  IDS_NUMBER_TIP = 700,
};

// XPM pictures: 8 wide, 6 high, one colour, one character per pixel. As each face is one solid
// colour, a single pixel tells which one was drawn.
const char* const kUp[] = {"8 6 1 1",  "r c #FF0000", "rrrrrrrr", "rrrrrrrr",
                           "rrrrrrrr", "rrrrrrrr",    "rrrrrrrr", "rrrrrrrr"};
const char* const kDown[] = {"8 6 1 1",  "g c #00FF00", "gggggggg", "gggggggg",
                             "gggggggg", "gggggggg",    "gggggggg", "gggggggg"};
const char* const kOff[] = {"8 6 1 1",  "b c #0000FF", "bbbbbbbb", "bbbbbbbb",
                            "bbbbbbbb", "bbbbbbbb",    "bbbbbbbb", "bbbbbbbb"};
// The null ends the list, since no count goes with it into the template.
const char* const kItems[] = {"one", "two", nullptr};

// Places and sizes are in dialog units, which become pixels by the screen's resolution. The order
// of the rows counts: it is the order in which the focus moves, and the radio buttons are numbered
// from the one with kCtlGroup.
const DlgControl kControls[] = {
    {IDC_NUMBER, CtlKind::Edit, "", 10, 10, 50, 12, kCtlNumber},
    {IDC_LINES, CtlKind::MultiEdit, "", 10, 26, 100, 40},
    {IDC_SLIDER, CtlKind::TrackBar, nullptr, 10, 70, 80, 16, kCtlAutoTicks},
    {IDC_LIST, CtlKind::DropDownList, nullptr, 10, 90, 60, 40, 0, kItems},
    {IDC_SAVE, CtlKind::OwnerDrawButton, "&Save", 120, 10, 40, 14},
    {IDC_FIRST, CtlKind::RadioButton, "First", 120, 30, 40, 10, kCtlGroup},
    {IDC_SECOND, CtlKind::RadioButton, "Second", 120, 42, 40, 10},
    {IDC_CHECK, CtlKind::CheckBox, "Check", 120, 54, 40, 10},
    {IDC_LABEL, CtlKind::LText, "Label", 120, 70, 40, 10},
    {IDC_HIDDEN, CtlKind::Frame, nullptr, 10, 110, 30, 10, kCtlHidden},
    {IDC_THROUGH, CtlKind::Frame, nullptr, 50, 110, 30, 10},
    {IDOK, CtlKind::DefPushButton, "OK", 120, 90, 40, 14},
    {IDCANCEL, CtlKind::PushButton, "Cancel", 120, 106, 40, 14},
};
const DlgTemplate kDialogs[] = {{400, "Form", 170, 125, kControls, AfxCount(kControls)}};
// The names are the caption "&Save" without its ampersand, plus U, D or X for the face. The
// lower-case "saved" is there to check that case does not matter.
const PictureRes kBitmaps[] = {{151, kUp, "SAVEU"}, {152, kDown, "saved"}, {153, kOff, "SAVEX"}};
const StringRes kStrings[] = {{IDS_NUMBER_TIP, "Quantscale"}};
const ResourceTable kResources = {
    kStrings, AfxCount(kStrings), kDialogs,          AfxCount(kDialogs), nullptr,
    0,        kBitmaps,           AfxCount(kBitmaps)};

// QRgb and COLORREF keep red and blue at opposite ends of the number, so the parts are taken out
// and put together again. Alpha is dropped.
COLORREF RefOf(QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); }

// The dialog under test. Its public members are both the values exchanged with the controls and a
// log of the messages its handlers received, which the tests clear and compare.
class CFormDlg : public CDialog {
 public:
  CFormDlg() : CDialog(400) {}
  UINT number = 9000;
  UINT low = 1, high = 15000;
  int mode = 1, checked = 0, listIndex = -1;
  std::vector<std::pair<UINT, UINT>> scrolls;  // code, position
  std::vector<int> posSeen;                    // the slider's position at each
  std::vector<WORD> editCodes;
  bool dark = false;
  // A member, because OnCtlColor returns its handle and the painting happens after that call has
  // ended.
  CBrush darkBrush{RGB(57, 58, 62)};

  // The order is part of what the tests check. The range check directly follows the exchange of
  // its own control, as it is that control whose text gets selected on a refusal. A refusal leaves
  // the function, so the three members below it are not reached.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, IDC_NUMBER, number);
    DDV_MinMaxUInt(dx, number, low, high);
    DDX_Radio(dx, IDC_FIRST, mode);
    DDX_Check(dx, IDC_CHECK, checked);
    DDX_CBIndex(dx, IDC_LIST, listIndex);
  }
  // The cast relies on the template's TrackBar row producing a CSliderCtrl. The same holds for the
  // edit below.
  CSliderCtrl* Slider() { return static_cast<CSliderCtrl*>(GetDlgItem(IDC_SLIDER)); }
  CEdit* Lines() { return static_cast<CEdit*>(GetDlgItem(IDC_LINES)); }
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    // The position is read from the control during the message as well, so a test can see whether
    // the slider had moved before its parent was told.
    if (bar == Slider()) scrolls.emplace_back(code, pos), posSeen.push_back(Slider()->GetPos());
  }
  // The edit handlers share one log, which lets a test check the order of the codes as well as
  // their number.
  void OnLinesChange() { editCodes.push_back(EN_CHANGE); }
  void OnLinesMax() { editCodes.push_back(EN_MAXTEXT); }
  void OnNumberLeft() { editCodes.push_back(EN_KILLFOCUS); }
  // Answers a request for tip text in two ways: characters copied into the structure, or a string
  // id in place of a pointer. The result says whether a text was given; returning TRUE only says
  // that the message was handled.
  BOOL OnNeedText(UINT, NMHDR* header, LRESULT* result) {
    auto* tip = reinterpret_cast<TOOLTIPTEXT*>(header);
    // For these tips idFrom holds the control's window handle, not its id, so the id has to be
    // looked up.
    UINT id = (UINT)::GetDlgCtrlID((HWND)header->idFrom);
    *result = 1;
    if (id == IDC_SAVE)
      std::strcpy(tip->szText, "Encode as...");
    else if (id == IDC_NUMBER)
      tip->lpszText = reinterpret_cast<char*>((uintptr_t)IDS_NUMBER_TIP);
    else
      *result = 0;
    return TRUE;
  }
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    // The base class supplies the ordinary brush, which is also the answer for edits and list
    // boxes in the dark state.
    HBRUSH brush = CDialog::OnCtlColor(dc, wnd, kind);
    if (!dark || kind == CTLCOLOR_EDIT || kind == CTLCOLOR_LISTBOX) return brush;
    dc->SetTextColor(RGB(255, 255, 255));
    // The background colour must equal the brush, or the text would stand in a box of another
    // shade.
    dc->SetBkColor(RGB(57, 58, 62));
    return (HBRUSH)darkBrush.GetSafeHandle();
  }
  DECLARE_MESSAGE_MAP()
};
// EN_CHANGE is mapped for IDC_LINES alone, so typing in the number field leaves no entry in
// editCodes. Tip requests are mapped to id 0, as they do not come under a control's id.
BEGIN_MESSAGE_MAP(CFormDlg, CDialog)
ON_WM_HSCROLL()
ON_EN_CHANGE(IDC_LINES, OnLinesChange)
ON_EN_MAXTEXT(IDC_LINES, OnLinesMax)
ON_EN_KILLFOCUS(IDC_NUMBER, OnNumberLeft)
ON_NOTIFY_EX(TTN_NEEDTEXT, 0, OnNeedText)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

class CBlueEdit : public CEdit {
 public:
  // Fills the whole client area and does not call the base class, so nothing of the ordinary edit
  // should remain visible.
  void OnPaint() {
    CPaintDC dc(this);
    RECT r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, RGB(0, 0, 255));
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBlueEdit, CEdit)
ON_WM_PAINT()
END_MESSAGE_MAP()

class FormControls : public ::testing::Test {
 protected:
  void SetUp() override {
    // The table must be in place before a dialog is made, as the template, strings and bitmaps are
    // looked up in it.
    AfxSetResourceTable(&kResources);
    AfxInitToolkit();
  }
  // A dialog made from its template and initialised, at dpi.
  void Make(int dpi = 96) {
    // The resolution has to be set before the dialog is created, because the template's units are
    // turned into pixels then.
    m_host.screen.dpiX = m_host.screen.dpiY = dpi;
    ASSERT_TRUE(m_dlg.CreateFromTemplate());
    m_dlg.SendMessage(WM_INITDIALOG);
  }
  // Declared before the dialog, so it is destroyed after it and is there for the dialog's whole
  // life.
  ScriptedHost m_host;
  CFormDlg m_dlg;
};

// Positions count each line break as two characters, as the text reads.
TEST_F(FormControls, MultiLineEditQueries) {
  Make();
  CEdit* e = m_dlg.Lines();
  // By position: a 0, b 1, break 2 and 3, cde 4 to 6, break 7 and 8, an empty line with its break
  // at 9 and 10, f 11. The end of the text is 12.
  e->SetWindowText("ab\r\ncde\r\n\r\nf");
  EXPECT_EQ(e->GetLineCount(), 4);
  struct {
    int line;
    int index;  // LineIndex(line)
  } starts[] = {{0, 0}, {1, 4}, {2, 9}, {3, 11}, {4, -1}};
  for (auto c : starts) EXPECT_EQ(e->LineIndex(c.line), c.index) << c.line;
  struct {
    int pos;
    int line, length;  // LineFromChar, LineLength
  } chars[] = {{0, 0, 2}, {2, 0, 2}, {3, 0, 2}, {4, 1, 3}, {9, 2, 0}, {11, 3, 1}, {12, 3, 1}};
  for (auto c : chars) {
    EXPECT_EQ(e->LineFromChar(c.pos), c.line) << c.pos;
    EXPECT_EQ(e->LineLength(c.pos), c.length) << c.pos;
  }
  char buffer[8] = {};
  EXPECT_EQ(e->GetLine(1, buffer, sizeof buffer), 3);
  // GetLine writes no terminator, so the string is built from the count it returned.
  EXPECT_EQ(std::string(buffer, 3), "cde");
  EXPECT_EQ(e->GetLine(1, buffer, 2), 2);  // only what fits, no terminator
  e->SetSel(4, 7);
  int start = 0, end = 0;
  e->GetSel(start, end);
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(4, 7));
  // The packed form has the start in the low word and the end in the high word.
  EXPECT_EQ(e->GetSel(), (DWORD)MAKELPARAM(4, 7));
  EXPECT_EQ(e->LineFromChar(-1), 1);
  EXPECT_EQ(e->LineIndex(-1), 4);
  // The three characters "cde" give way to five, of which two are a line break, so the text grows
  // from 12 to 14 positions and gains a line.
  e->ReplaceSel("XY\r\nZ");
  CString text;
  e->GetWindowText(text);
  EXPECT_EQ(text, "ab\r\nXY\r\nZ\r\n\r\nf");
  // An end of -1 selects up to the end of the text.
  e->SetSel(0, -1);
  e->GetSel(start, end);
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, text.GetLength()));
}

// WM_NEXTDLGCTL moves the focus to the control given, or to the next or the
// previous one; an edit control takes it with its whole text selected.
TEST_F(FormControls, NextDialogControlMovesTheFocus) {
  Make();
  m_dlg.GetDlgItem(IDC_NUMBER)->SetWindowText("42");
  m_dlg.Lines()->SetWindowText("ab\r\ncd");
  struct {
    UINT from;
    WPARAM wParam;  // a control's handle with lParam TRUE, else 0 next, 1 previous
    BOOL handle;
    UINT to;
    // "42" ends at 2 and "ab\r\ncd" at 6, as its line break counts as two.
    int selectedEnd;  // the selection [0, end) of an edit that takes the focus
  } cases[] = {
      {IDC_NUMBER, (WPARAM)m_dlg.Lines()->GetSafeHwnd(), TRUE, IDC_LINES, 6},
      {IDC_NUMBER, 0, FALSE, IDC_LINES, 6},
      {IDC_LINES, 1, FALSE, IDC_NUMBER, 2},
  };
  for (const auto& c : cases) {
    CEdit* from = static_cast<CEdit*>(m_dlg.GetDlgItem(c.from));
    from->SetFocus();
    from->SetSel(0, 0);
    CEdit* to = static_cast<CEdit*>(m_dlg.GetDlgItem(c.to));
    // The target starts with just a caret at 1, so a selection of the whole text afterwards must
    // come from the message.
    to->SetSel(1, 1);
    m_dlg.SendMessage(WM_NEXTDLGCTL, c.wParam, c.handle);
    CWnd* focus = CWnd::GetFocus();
    ASSERT_NE(focus, nullptr) << c.from;
    EXPECT_EQ(focus->GetDlgCtrlID(), (int)c.to) << c.from;
    int start = -1, end = -1;
    to->GetSel(start, end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, c.selectedEnd)) << c.from;
  }
}

// Every change of the text tells the parent; typing past the limit is refused.
TEST_F(FormControls, EditNotificationsAndLimit) {
  Make();
  CEdit* e = m_dlg.Lines();
  // Drops what was logged while the dialog was being made.
  m_dlg.editCodes.clear();
  e->SetWindowText("abc");
  EXPECT_EQ(m_dlg.editCodes, std::vector<WORD>{EN_CHANGE});
  // The text already has three characters: "d" is the fourth and fits, "e" would be the fifth.
  e->LimitText(4);
  e->SetSel(3, 3);
  m_dlg.editCodes.clear();
  // The keys go to the Qt widget behind the control, as real typing would, because the limit is
  // tested on input and not on SetWindowText.
  QWidget* w = WndImpl::Widget(e);
  for (const char* key : {"d", "e"}) {
    QKeyEvent press(QEvent::KeyPress, key[0] == 'd' ? Qt::Key_D : Qt::Key_E, Qt::NoModifier, key);
    QApplication::sendEvent(w, &press);
  }
  CString text;
  e->GetWindowText(text);
  EXPECT_EQ(text, "abcd");
  // The refused key gives EN_MAXTEXT without another EN_CHANGE, since the text stayed as it was.
  EXPECT_EQ(m_dlg.editCodes, (std::vector<WORD>{EN_CHANGE, EN_MAXTEXT}));
  m_dlg.editCodes.clear();
  UiDriver::TypeText(&m_dlg, IDC_NUMBER, "12");
  UiDriver::LeaveControl(&m_dlg, IDC_NUMBER);
  EXPECT_EQ(m_dlg.editCodes, std::vector<WORD>{EN_KILLFOCUS});
}

// Thumb and channel follow the system's geometry for the control's size,
// at both screen resolutions; ticks number those between the ends.
TEST_F(FormControls, SliderGeometryAndTicks) {
  // The track bar is 80 by 16 dialog units. At 96 dpi that is 80 * 7 / 4 = 140 by 16 * 13 / 8 = 26
  // pixels; at 120 dpi it is 80 * 8 / 4 = 160 by 16 * 15 / 8 = 30.
  struct {
    int dpi;
    RECT thumbAtMin, channel;
    int maxCentre;
  } cases[] = {
      {96, {8, 2, 19, 23}, {8, 10, 132, 14}, 127},     // 140 x 26 pixels
      {120, {11, 2, 25, 28}, {11, 12, 149, 17}, 142},  // 160 x 30 pixels
  };
  for (auto c : cases) {
    // Each row needs a new dialog, since one already made keeps the size it got from the earlier
    // resolution.
    CFormDlg dlg;
    m_host.screen.dpiX = m_host.screen.dpiY = c.dpi;
    ASSERT_TRUE(dlg.CreateFromTemplate());
    CSliderCtrl* s = dlg.Slider();
    s->SetRange(0, 100);
    s->SetPos(0);
    RECT thumb, channel;
    s->GetThumbRect(&thumb);
    s->GetChannelRect(&channel);
    EXPECT_EQ(std::memcmp(&thumb, &c.thumbAtMin, sizeof thumb), 0)
        << c.dpi << ": " << thumb.left << "," << thumb.top << "," << thumb.right << ","
        << thumb.bottom;
    EXPECT_EQ(std::memcmp(&channel, &c.channel, sizeof channel), 0)
        << c.dpi << ": " << channel.left << "," << channel.top << "," << channel.right << ","
        << channel.bottom;
    s->SetPos(100);
    s->GetThumbRect(&thumb);
    // The division drops the half pixel that a thumb of odd width leaves at its centre.
    EXPECT_EQ((thumb.left + thumb.right) / 2, c.maxCentre) << c.dpi;
  }
  Make();
  CSliderCtrl* s = m_dlg.Slider();
  s->SetRange(1, 31);
  // The count includes both ends, while GetTic numbers the ticks between them from 0. For 1 to 31
  // these are 2 to 30, so index 28 is the last and 29 gives -1.
  EXPECT_EQ(s->GetNumTics(), 31);
  EXPECT_EQ(s->GetTic(0), 2);
  EXPECT_EQ(s->GetTic(28), 30);
  EXPECT_EQ(s->GetTic(29), -1);
  EXPECT_EQ(s->GetTicPos(29), -1);
  EXPECT_LT(s->GetTicPos(0), s->GetTicPos(1));
  s->SetRange(0, 100);
  s->SetTicFreq(10);
  s->SetTic(55);
  // Ticks at 10 to 90 are nine, the added 55 makes ten, and the two ends make twelve. The added
  // tick takes its place by value, right after 50.
  EXPECT_EQ(s->GetNumTics(), 12);
  EXPECT_EQ(s->GetTic(4), 50);
  EXPECT_EQ(s->GetTic(5), 55);
  // A position beyond the range is moved to its nearest end.
  s->SetPos(250);
  EXPECT_EQ(s->GetPos(), 100);
  s->SetSelection(20, 40);
  int a = 0, b = 0;
  s->GetSelection(a, b);
  EXPECT_EQ(std::make_pair(a, b), std::make_pair(20, 40));
  s->ClearSel(TRUE);
  s->GetSelection(a, b);
  EXPECT_EQ(std::make_pair(a, b), std::make_pair(0, 0));
  // The call returns the page size it replaces, here 20, a fifth of the range.
  EXPECT_EQ(s->SetPageSize(10), 20);
  EXPECT_EQ(s->GetPageSize(), 10);
}

// A drag gives track codes with the position already moved, then one end
// code; a click beside the thumb pages; the program's own moves send nothing.
TEST_F(FormControls, SliderDragSendsTrackCodesThenOneEnd) {
  Make();
  CSliderCtrl* s = m_dlg.Slider();
  s->SetRange(0, 100);
  s->SetPageSize(10);
  s->SetPos(10);
  EXPECT_TRUE(m_dlg.scrolls.empty());
  UiDriver::DragSlider(&m_dlg, IDC_SLIDER, {20, 40, 60});
  std::vector<std::pair<UINT, UINT>> drag = {
      {SB_THUMBTRACK, 20}, {SB_THUMBTRACK, 40}, {SB_THUMBTRACK, 60}, {SB_THUMBPOSITION, 60}};
  EXPECT_EQ(m_dlg.scrolls, drag);
  // 60 appears twice because the end code reports the position again without moving the slider.
  EXPECT_EQ(m_dlg.posSeen, (std::vector<int>{20, 40, 60, 60}));
  m_dlg.scrolls.clear();
  QWidget* w = WndImpl::Widget(s);
  RECT channel;
  s->GetChannelRect(&channel);
  // Two pixels inside the channel's right end lies well to the right of the thumb at 60, so the
  // click goes towards larger values.
  QPoint beside(channel.right - 2, (channel.top + channel.bottom) / 2);
  QMouseEvent press(QEvent::MouseButtonPress, beside, w->mapToGlobal(beside), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  QApplication::sendEvent(w, &left);
  // Page and line codes carry 0 as their position, unlike the thumb codes, so a handler has to ask
  // the slider itself.
  std::vector<std::pair<UINT, UINT>> clicks = {{SB_PAGEDOWN, 0}, {SB_LINEUP, 0}};
  EXPECT_EQ(m_dlg.scrolls, clicks);
  // The page click adds 10 to 60 and the left arrow takes 1 away.
  EXPECT_EQ(s->GetPos(), 69);
}

// Each text against its range: kept, or refused with the prompt of its
// string id, the text selected and the later members untouched. A number
// out of range reaches its member before the range refuses it; text that
// is no number leaves the member as it was.
TEST_F(FormControls, DataExchangeKeepsOrPrompts) {
  // Blanks around a number are accepted. "0" and "15001" are readable and fail on the range alone.
  // 4294967296 is one more than a 32-bit UINT holds and must be refused, not wrapped to 0, just as
  // "-3" must not become a large number.
  struct {
    const char* text;
    UINT promptId;  // 0: kept
    UINT value;
  } cases[] = {
      {"9000", 0, 9000},
      {" 42 ", 0, 42},
      {"1", 0, 1},
      {"15000", 0, 15000},
      {"0", AFX_IDP_PARSE_INT_RANGE, 0},
      {"15001", AFX_IDP_PARSE_INT_RANGE, 15001},
      {"abc", AFX_IDP_PARSE_UINT, 7},
      {"-3", AFX_IDP_PARSE_UINT, 7},
      {"4294967296", AFX_IDP_PARSE_UINT, 7},
      {"", AFX_IDP_PARSE_UINT, 7},
  };
  Make();
  for (auto c : cases) {
    // 7 is not the value of any text in the table, so finding it afterwards shows that the member
    // was not written.
    m_dlg.number = 7;
    m_dlg.checked = 0;
    m_dlg.SetDlgItemText(IDC_NUMBER, c.text);
    // The box is ticked while its member is 0, so the member turns 1 only if the exchange got past
    // the number.
    m_dlg.CheckDlgButton(IDC_CHECK, BST_CHECKED);
    // The prompt comes up inside UpdateData, so the host must be told to expect it beforehand.
    if (c.promptId != 0) m_host.ExpectMessage(c.promptId);
    EXPECT_EQ(m_dlg.UpdateData(TRUE), c.promptId == 0) << c.text;
    EXPECT_EQ(m_dlg.number, c.value) << c.text;
    EXPECT_EQ(m_dlg.checked, c.promptId == 0 ? 1 : 0) << c.text;
    // Selecting the text belongs to a refusal, so there is nothing more to check for a value that
    // was kept.
    if (c.promptId == 0) continue;
    int start = -1, end = -1;
    static_cast<CEdit*>(m_dlg.GetDlgItem(IDC_NUMBER))->GetSel(start, end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, (int)std::strlen(c.text))) << c.text;
  }
  // The first message belongs to the row "0". Its text has the dialog's low and high filled in.
  EXPECT_EQ(m_host.Messages()[0], "Please enter an integer between 1 and 15000.");
  // Towards the controls, and back.
  m_dlg.number = 31;
  m_dlg.mode = 1;
  m_dlg.listIndex = 0;
  // mode 1 means the second button of the group, as the numbering begins at 0 with IDC_FIRST.
  m_dlg.UpdateData(FALSE);
  EXPECT_EQ(UiDriver::Text(&m_dlg, IDC_NUMBER), "31");
  EXPECT_TRUE(UiDriver::Checked(&m_dlg, IDC_SECOND));
  EXPECT_EQ(UiDriver::ComboSelection(&m_dlg, IDC_LIST), 0);
  UiDriver::Click(&m_dlg, IDC_FIRST);
  UiDriver::SelectCombo(&m_dlg, IDC_LIST, 1);
  ASSERT_TRUE(m_dlg.UpdateData(TRUE));
  EXPECT_EQ(m_dlg.mode, 0);
  EXPECT_EQ(m_dlg.listIndex, 1);
}

// AutoLoad finds the faces by the caption (any case), sizes the button to
// them, and draws the face of the button's state.
TEST_F(FormControls, BitmapButtonFaces) {
  Make();
  CBitmapButton save;
  ASSERT_TRUE(save.AutoLoad(IDC_SAVE, &m_dlg));
  RECT r = UiDriver::ControlRect(&m_dlg, IDC_SAVE);
  // The button was 40 by 14 dialog units in the template and now has the 8 by 6 pixels of its
  // picture.
  EXPECT_EQ(r.right - r.left, 8);
  EXPECT_EQ(r.bottom - r.top, 6);
  auto* button = qobject_cast<QPushButton*>(WndImpl::Widget(&save));
  ASSERT_NE(button, nullptr);
  // Each call draws the button afresh, so it shows the state at that moment. The pixel at 4, 3 is
  // near the middle of the face.
  auto face = [&] { return RefOf(button->grab().toImage().pixel(4, 3)); };
  EXPECT_EQ(face(), RGB(255, 0, 0));
  button->setDown(true);
  EXPECT_EQ(face(), RGB(0, 255, 0));
  // Released before it is disabled, so that the blue face can come from the disabled state alone.
  button->setDown(false);
  save.EnableWindow(FALSE);
  EXPECT_EQ(face(), RGB(0, 0, 255));
  CBitmapButton missing;
  EXPECT_FALSE(missing.LoadBitmaps("NONEU"));
}

// The child under a point, invisible, disabled and transparent ones
// skipped when asked; the window itself where no child is.
TEST_F(FormControls, ChildWindowFromPoint) {
  Make();
  auto centre = [&](UINT id) {
    RECT r = UiDriver::ControlRect(&m_dlg, id);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  // The states are set before the table is built: one control disabled, one letting the mouse
  // through, and one hidden by its template. Each skip flag is then tried on the control it
  // concerns, and some on controls it must not affect.
  m_dlg.GetDlgItem(IDC_CHECK)->EnableWindow(FALSE);
  WndImpl::Widget(m_dlg.GetDlgItem(IDC_THROUGH))->setAttribute(Qt::WA_TransparentForMouseEvents);
  struct Case {
    POINT at;
    UINT flags;
    CWnd* expected;
  };
  const Case cases[] = {
      {centre(IDC_SAVE), CWP_ALL, m_dlg.GetDlgItem(IDC_SAVE)},
      {centre(IDC_SAVE), CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT, m_dlg.GetDlgItem(IDC_SAVE)},
      {centre(IDC_HIDDEN), CWP_ALL, m_dlg.GetDlgItem(IDC_HIDDEN)},
      {centre(IDC_HIDDEN), CWP_SKIPINVISIBLE, &m_dlg},
      {centre(IDC_THROUGH), CWP_SKIPINVISIBLE, m_dlg.GetDlgItem(IDC_THROUGH)},
      {centre(IDC_THROUGH), CWP_SKIPTRANSPARENT, &m_dlg},
      {centre(IDC_CHECK), CWP_SKIPINVISIBLE, m_dlg.GetDlgItem(IDC_CHECK)},
      {centre(IDC_CHECK), CWP_SKIPDISABLED, &m_dlg},
      {POINT{1, 1}, CWP_ALL, &m_dlg},
      {POINT{-5, 3}, CWP_ALL, nullptr},
      {POINT{5000, 3}, CWP_ALL, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << " flags " << c.flags);
    // Inside the dialog but off its controls the answer is the dialog itself; outside its area it
    // is null.
    EXPECT_EQ(ChildWindowFromPoint(&m_dlg, c.at, c.flags), c.expected);
  }
}

// A control whose class paints shows what it painted, not the toolkit's face.
TEST_F(FormControls, ControlsOfAPaintingClassPaintThemselves) {
  Make();
  CBlueEdit edit;
  // Takes over the edit that the template made, so its messages now go through CBlueEdit's map.
  ASSERT_TRUE(edit.SubclassDlgItem(IDC_NUMBER, &m_dlg));
  // grab draws the widget into a picture, so the dialog need not be shown.
  QImage face = WndImpl::Widget(&edit)->grab().toImage();
  EXPECT_EQ(RefOf(face.pixel(face.width() / 2, face.height() / 2)), RGB(0, 0, 255));
}

// A font set on a control is what its text shows in.
TEST_F(FormControls, ControlFont) {
  Make();
  LOGFONT lf{};
  // A negative height means the height of the characters in pixels, which is why the widget's font
  // must report 20.
  lf.lfHeight = -20;
  std::strcpy(lf.lfFaceName, "Arial");
  CFont font;
  ASSERT_TRUE(font.CreateFontIndirect(&lf));
  CWnd* edit = m_dlg.GetDlgItem(IDC_NUMBER);
  // Until a font is set the control uses a default one and has no CFont to return.
  EXPECT_EQ(edit->GetFont(), nullptr);
  edit->SetFont(&font);
  EXPECT_EQ(edit->GetFont(), &font);
  EXPECT_EQ(WndImpl::Widget(edit)->font().pixelSize(), 20);
  edit->SetWindowText("77");
  CString text;
  // The return value is the length of the text; an id without a control gives 0.
  EXPECT_EQ(m_dlg.GetDlgItemText(IDC_NUMBER, text), 2);
  EXPECT_EQ(text, "77");
  EXPECT_EQ(m_dlg.GetDlgItemText(4242, text), 0);
}

TEST_F(FormControls, ComboInsertAndDelete) {
  Make();
  auto* combo = static_cast<CComboBox*>(m_dlg.GetDlgItem(IDC_LIST));
  // Removes the template's two items, so the indexes below start from an empty list.
  combo->ResetContent();
  EXPECT_EQ(combo->InsertString(0, "23.976"), 0);
  EXPECT_EQ(combo->InsertString(1, "29.97"), 1);
  EXPECT_EQ(combo->InsertString(1, "25"), 1);
  // "25" has pushed "29.97" to index 2, and -1 appends, giving 3. Index 9 lies beyond the four
  // items and is refused.
  EXPECT_EQ(combo->InsertString(-1, "60"), 3);
  EXPECT_EQ(combo->InsertString(9, "x"), CB_ERR);
  EXPECT_EQ(UiDriver::ComboItems(&m_dlg, IDC_LIST),
            (std::vector<std::string>{"23.976", "25", "29.97", "60"}));
  // The result is the number of items left, not the index. With three left, index 3 no longer
  // exists and the second call fails.
  EXPECT_EQ(combo->DeleteString(3), 3);
  EXPECT_EQ(combo->DeleteString(3), CB_ERR);
}

// Tips come from the parent, as text or as a string id; none without
// EnableToolTips or when the parent gives none.
TEST_F(FormControls, ToolTipsAskTheParent) {
  Make();
  m_dlg.ShowWindow(SW_SHOW);
  EXPECT_EQ(UiDriver::ToolTip(&m_dlg, IDC_SAVE), "");
  m_dlg.EnableToolTips(TRUE);
  EXPECT_EQ(UiDriver::ToolTip(&m_dlg, IDC_SAVE), "Encode as...");
  // The parent answers with IDS_NUMBER_TIP here, so the text must have been fetched from the
  // string table.
  EXPECT_EQ(UiDriver::ToolTip(&m_dlg, IDC_NUMBER), "Quantscale");
  EXPECT_EQ(UiDriver::ToolTip(&m_dlg, IDC_SLIDER), "");
  m_dlg.EnableToolTips(FALSE);
}

// A dark dialog: its background and labels take the parent's brush and
// text colour; edits keep the system's.
TEST_F(FormControls, ParentChoosesControlColours) {
  Make();
  // Set before the dialog is shown and drawn, so that OnCtlColor already answers with the dark
  // brush.
  m_dlg.dark = true;
  m_dlg.ShowWindow(SW_SHOW);
  QImage shot = WndImpl::Widget(&m_dlg)->grab().toImage();
  RECT label = UiDriver::ControlRect(&m_dlg, IDC_LABEL);
  RECT edit = UiDriver::ControlRect(&m_dlg, IDC_NUMBER);
  EXPECT_EQ(RefOf(shot.pixel(2, 2)), RGB(57, 58, 62));
  // The label's lower right corner is clear of its text, so this samples the background. The
  // edit's pixel below is likewise chosen inside the border, towards the empty right side.
  EXPECT_EQ(RefOf(shot.pixel(label.right - 2, label.bottom - 2)), RGB(57, 58, 62));
  EXPECT_EQ(RefOf(shot.pixel(edit.right - 4, (edit.top + edit.bottom) / 2)), RGB(255, 255, 255));
  QWidget* labelWidget = WndImpl::Widget(m_dlg.GetDlgItem(IDC_LABEL));
  // The samples above hit background, so the text colour is taken from the widget's palette.
  EXPECT_EQ(labelWidget->palette().color(QPalette::WindowText), QColor(255, 255, 255));
}

// A control's safe owner is the top window above it; without a parent it
// is the main window, and without either there is none.
TEST_F(FormControls, SafeOwnerIsTheTopWindow) {
  Make();
  CWnd* label = m_dlg.GetDlgItem(IDC_LABEL);
  HWND top = 0;
  EXPECT_EQ(CWnd::GetSafeOwner(label, &top), &m_dlg);
  EXPECT_EQ(top, m_dlg.m_hWnd);
  EXPECT_EQ(CWnd::GetSafeOwner(&m_dlg), &m_dlg);
  EXPECT_EQ(CWnd::GetSafeOwner(nullptr, &top), nullptr);
  // top still held the dialog's handle from the first call, so 0 shows that it is also written
  // when no owner is found.
  EXPECT_EQ(top, HWND(0));
  CWinApp app("SafeOwner");
  app.m_pMainWnd = &m_dlg;
  EXPECT_EQ(CWnd::GetSafeOwner(), &m_dlg);
  // app is destroyed before the fixture's dialog, so it lets go of the pointer first.
  app.m_pMainWnd = nullptr;
}

TEST_F(FormControls, ProgressStepKeepsThePosition) {
  Make();
  CProgressCtrl bar;
  // This bar is created directly in pixels and is not part of the template.
  ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 110, 20}, &m_dlg, 1100));
  bar.SetPos(40);
  // SetStep returns the step it replaces: 10 to begin with, then the 2 just set.
  EXPECT_EQ(bar.SetStep(2), 10);
  EXPECT_EQ(bar.SetStep(5), 2);
  EXPECT_EQ(bar.GetPos(), 40);
}

// Enter presses the button MB_DEFBUTTONn names.
TEST_F(FormControls, MessageBoxDefaultButton) {
  struct Case {
    UINT type;
    QMessageBox::StandardButton preferred;
  };
  const Case cases[] = {
      {MB_YESNO, QMessageBox::Yes},
      {MB_YESNO | MB_DEFBUTTON2, QMessageBox::No},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, QMessageBox::Cancel},
      {MB_OKCANCEL | MB_DEFBUTTON2, QMessageBox::Cancel},
  };
  for (const Case& c : cases) {
    QMessageBox box;
    // The box is only set up and never run, so the test can ask for its default button without
    // waiting for input.
    AfxSetUpMessageBox(box, "Keep the streams?", "Quillan", c.type);
    ASSERT_NE(box.defaultButton(), nullptr) << c.type;
    EXPECT_EQ(box.standardButton(box.defaultButton()), c.preferred) << c.type;
  }
}

}  // namespace
