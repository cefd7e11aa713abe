// The VCR-panel controls on a small form: time codes in the three units,
// the slider's steps, labels, bands and display, the jump buttons' place
// and messages, the press modes of the buttons and the display's clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/common/vcr/position_slider.h"
#include "apps/common/vcr/vcr_messages.h"
#include "platform/framework/ui_test_driver.h"

namespace {

enum : UINT {
  IDC_POSITION = 1015,
  IDC_MARK_IN = 1014,
  IDC_SLIDER = 1018,
  IDC_FORWARD = 1042,
  IDC_BACKWARD = 1043,
  IDC_PUSH = 1006,
  IDC_PLAY = 1007,
  IDC_INFO = 1023,
  IDC_TINY = 1030,
  IDB_THUMB = 223,
  IDB_BACKGROUND = 216,
  IDB_UP = 300,
  IDB_DOWN = 301,
  IDB_OFF = 302,
  IDS_FORWARD_TIP = 10097,
  IDS_BACKWARD_TIP = 10098,
};

// Faces of one colour each, so that a face is known by a pixel.
const char* const kUp[] = {"16 12 1 1",        "r c #FF0000",      "rrrrrrrrrrrrrrrr",
                           "rrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrr",
                           "rrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrr",
                           "rrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrr",
                           "rrrrrrrrrrrrrrrr", "rrrrrrrrrrrrrrrr"};
const char* const kDown[] = {"16 12 1 1",        "g c #00FF00",      "gggggggggggggggg",
                             "gggggggggggggggg", "gggggggggggggggg", "gggggggggggggggg",
                             "gggggggggggggggg", "gggggggggggggggg", "gggggggggggggggg",
                             "gggggggggggggggg", "gggggggggggggggg", "gggggggggggggggg",
                             "gggggggggggggggg", "gggggggggggggggg"};
const char* const kOff[] = {"4 4 1 1", "b c #0000FF", "bbbb", "bbbb", "bbbb", "bbbb"};
const char* const kThumb[] = {"7 3 1 1", "y c #FFFF00", "yyyyyyy", "yyyyyyy", "yyyyyyy"};
const char* const kBackground[] = {"2 2 1 1", "k c #303030", "kk", "kk"};

const DlgControl kControls[] = {
    {IDC_BACKWARD, CtlKind::OwnerDrawButton, "", 4, 40, 12, 12},
    {IDC_SLIDER, CtlKind::TrackBar, nullptr, 20, 40, 180, 20, kCtlAutoTicks},
    {IDC_FORWARD, CtlKind::OwnerDrawButton, "", 204, 40, 30, 12},
    {IDC_POSITION, CtlKind::Edit, "", 20, 64, 60, 12, kCtlReadOnly},
    {IDC_MARK_IN, CtlKind::Edit, "", 90, 64, 60, 12, kCtlReadOnly},
    {IDC_TINY, CtlKind::Edit, "", 160, 64, 2, 2, kCtlReadOnly},
    {IDC_PUSH, CtlKind::OwnerDrawButton, "", 4, 4, 12, 12},
    {IDC_PLAY, CtlKind::OwnerDrawButton, "", 24, 4, 12, 12},
    {IDC_INFO, CtlKind::OwnerDrawButton, "", 44, 4, 12, 12},
};
const DlgTemplate kDialogs[] = {{400, "Panel", 240, 82, kControls, AfxCount(kControls)}};
const PictureRes kBitmaps[] = {{IDB_THUMB, kThumb},
                               {IDB_BACKGROUND, kBackground},
                               {IDB_UP, kUp},
                               {IDB_DOWN, kDown},
                               {IDB_OFF, kOff}};
const StringRes kStrings[] = {{IDS_FORWARD_TIP, "Forward jump"},
                              {IDS_BACKWARD_TIP, "Backward jump"}};
const ResourceTable kResources = {
    kStrings, AfxCount(kStrings), kDialogs,          AfxCount(kDialogs), nullptr,
    0,        kBitmaps,           AfxCount(kBitmaps)};

const CFrameRate kPal{250, 10};

// A form holding a position slider and its display, a mark display and
// three buttons, recording what its controls tell it.
class CPanelDlg : public CDialog {
 public:
  CPanelDlg()
      : CDialog(400),
        slider(IDB_THUMB, IDB_BACKGROUND, IDB_UP, IDB_DOWN, IDB_OFF, IDB_UP, IDB_DOWN, IDB_OFF,
               IDS_BACKWARD_TIP, IDS_FORWARD_TIP),
        push(IDB_UP, IDB_DOWN, IDB_OFF, 0, CVcrBitmapButton::kPush, 0),
        play(IDB_UP, IDB_DOWN, IDB_OFF, 0, CVcrBitmapButton::kLatch, 0),
        info(IDB_UP, IDB_DOWN, IDB_OFF, 0, CVcrBitmapButton::kToggle, 0) {}

  CPositionSlider slider;
  CTimeCodeEdit markIn, tiny;
  CVcrBitmapButton push, play, info;
  struct Heard {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<Heard> heard;
  std::vector<UINT> scrollCodes;

  LRESULT Record(UINT msg, WPARAM wParam, LPARAM lParam) {
    heard.push_back({msg, wParam, lParam});
    return 0;
  }
  LRESULT OnJumpForward(WPARAM w, LPARAM l) { return Record(WM_VCR_JUMP_FORWARD, w, l); }
  LRESULT OnJumpBackward(WPARAM w, LPARAM l) { return Record(WM_VCR_JUMP_BACKWARD, w, l); }
  LRESULT OnPosition(WPARAM w, LPARAM l) { return Record(WM_VCR_POSITION, w, l); }
  LRESULT OnTimeCode(WPARAM w, LPARAM l) { return Record(WM_VCR_TIME_CODE_CLICKED, w, l); }
  void OnHScroll(UINT code, UINT, CScrollBar*) { scrollCodes.push_back(code); }
  std::vector<Heard> HeardOf(UINT msg) const {
    std::vector<Heard> out;
    for (const Heard& h : heard)
      if (h.msg == msg) out.push_back(h);
    return out;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPanelDlg, CDialog)
ON_MESSAGE(WM_VCR_JUMP_FORWARD, OnJumpForward)
ON_MESSAGE(WM_VCR_JUMP_BACKWARD, OnJumpBackward)
ON_MESSAGE(WM_VCR_POSITION, OnPosition)
ON_MESSAGE(WM_VCR_TIME_CODE_CLICKED, OnTimeCode)
ON_WM_HSCROLL()
END_MESSAGE_MAP()

std::string TextOf(CWnd* wnd) {
  CString text;
  wnd->GetWindowText(text);
  return text.str();
}

RECT RectIn(CWnd* wnd, CWnd* parent) {
  RECT r{};
  wnd->GetWindowRect(&r);
  parent->ScreenToClient(&r);
  return r;
}

// The colour a bitmap shows at its top-left pixel.
COLORREF FaceColour(CBitmap& bitmap) {
  CDC screen, memory;
  screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  memory.CreateCompatibleDC(&screen);
  CBitmap* old = memory.SelectObject(&bitmap);
  COLORREF c = memory.GetPixel(0, 0);
  memory.SelectObject(old);
  return c;
}

constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0);

class VcrControls : public ::testing::Test {
 protected:
  void SetUp() override {
    AfxSetResourceTable(&kResources);
    AfxInitToolkit();
  }
  void Make(int dpi = 96) {
    m_host.screen.dpiX = m_host.screen.dpiY = dpi;
    ASSERT_TRUE(m_dlg.CreateFromTemplate());
    m_dlg.SendMessage(WM_INITDIALOG);
    m_dlg.ShowWindow(SW_SHOW);
    m_backwardRight = RectIn(m_dlg.GetDlgItem(IDC_BACKWARD), &m_dlg).right;
    m_forwardRight = RectIn(m_dlg.GetDlgItem(IDC_FORWARD), &m_dlg).right;
    ASSERT_TRUE(m_dlg.slider.AttachControls(&m_dlg, IDC_SLIDER, IDC_BACKWARD, IDC_FORWARD,
                                            IDC_POSITION, &kPal));
    ASSERT_TRUE(m_dlg.markIn.Attach(&m_dlg, IDC_MARK_IN, &kPal));
    ASSERT_TRUE(m_dlg.tiny.Attach(&m_dlg, IDC_TINY, &kPal));
    ASSERT_TRUE(m_dlg.push.Attach(&m_dlg, IDC_PUSH, TRUE));
    ASSERT_TRUE(m_dlg.play.Attach(&m_dlg, IDC_PLAY, TRUE));
    ASSERT_TRUE(m_dlg.info.Attach(&m_dlg, IDC_INFO, TRUE));
  }
  CTimeCodeEdit* Display() { return m_dlg.slider.GetDisplay(); }

  ScriptedHost m_host;
  CPanelDlg m_dlg;
  LONG m_backwardRight = 0, m_forwardRight = 0;
};

// The text of a display for a frame, in each unit, at the usual rates;
// 30000/1001 and 24000/1001 carry a frame count that rounds up to the rate
// into the next second (and minute).
TEST_F(VcrControls, TimeCodeTexts) {
  Make();
  struct Case {
    CFrameRate rate;
    DWORD frame;
    int mode;
    const char* text;
  } cases[] = {
      {{250, 10}, 1, CTimeCodeEdit::kHmsf, "00:00:00:01"},
      {{250, 10}, 25, CTimeCodeEdit::kHmsf, "00:00:01:00"},
      {{250, 10}, 26, CTimeCodeEdit::kHmsf, "00:00:01:01"},
      {{250, 10}, 90000, CTimeCodeEdit::kHmsf, "01:00:00:00"},
      {{250, 10}, 1, CTimeCodeEdit::kHmsMs, "00:00:00:000"},
      {{250, 10}, 26, CTimeCodeEdit::kHmsMs, "00:00:01:000"},
      {{250, 10}, 90000, CTimeCodeEdit::kHmsMs, "00:59:59:960"},
      {{250, 10}, 90000, CTimeCodeEdit::kFrames, "90000"},
      {{25, 1}, 25, CTimeCodeEdit::kHmsf, "00:00:01:00"},
      {{25, 1}, 26, CTimeCodeEdit::kHmsMs, "00:00:01:000"},
      {{30000, 1001}, 29, CTimeCodeEdit::kHmsf, "00:00:00:29"},
      {{30000, 1001}, 30, CTimeCodeEdit::kHmsf, "00:00:01:00"},
      {{30000, 1001}, 539, CTimeCodeEdit::kHmsf, "00:00:18:00"},
      {{30000, 1001}, 1798, CTimeCodeEdit::kHmsf, "00:01:00:00"},
      {{30000, 1001}, 1799, CTimeCodeEdit::kHmsf, "00:01:00:01"},
      {{30000, 1001}, 1798, CTimeCodeEdit::kHmsMs, "00:00:59:960"},
      {{24000, 1001}, 24, CTimeCodeEdit::kHmsf, "00:00:01:00"},
      {{24000, 1001}, 527, CTimeCodeEdit::kHmsf, "00:00:22:00"},
      {{24000, 1001}, 90000, CTimeCodeEdit::kHmsMs, "01:02:33:709"},
  };
  CTimeCodeEdit& d = m_dlg.markIn;
  d.SetMaximum(1000000);
  for (const Case& c : cases) {
    d.SetRate(c.rate);
    d.SetDisplayMode(c.mode);
    d.SendMessage(WM_VCR_SHOW_FRAME, 0, c.frame);
    EXPECT_EQ(TextOf(&d), c.text) << c.rate.rate << "/" << c.rate.scale << " frame " << c.frame;
  }
}

// Every frame comes back from its time code, at each rate.
TEST_F(VcrControls, TimeCodesGiveTheirFramesBack) {
  Make();
  CTimeCodeEdit& d = m_dlg.markIn;
  d.SetMaximum(0xFFFFFFFFu);
  for (CFrameRate rate :
       {CFrameRate{250, 10}, CFrameRate{30000, 1001}, CFrameRate{24000, 1001}, CFrameRate{60, 1}}) {
    d.SetRate(rate);
    int wrong = 0;
    for (DWORD n = 1; n <= 200000; ++n) wrong += d.PackedToFrame(d.FrameToPacked(n)) != n;
    EXPECT_EQ(wrong, 0) << rate.rate << "/" << rate.scale;
  }
}

// A rate or scale of 0 converts to 0 everywhere.
TEST_F(VcrControls, ZeroRateConvertsToZero) {
  Make();
  CTimeCodeEdit& d = m_dlg.markIn;
  d.SetMaximum(100000);
  for (CFrameRate rate : {CFrameRate{0, 1}, CFrameRate{25, 0}}) {
    d.SetRate(rate);
    EXPECT_EQ(d.FrameToPacked(5000), PackedTimeCode{});
    EXPECT_EQ(d.PackedToFrame(PackedTimeCode{1, 2, 3, 4}), 0u);
    d.SetDisplayMode(CTimeCodeEdit::kHmsMs);
    d.SetPosition(5000);
    EXPECT_EQ(TextOf(&d), "00:00:00:000");
  }
}

// The slider's display keeps to the range; another display shows the frame
// it is given (its time code still clamped).
TEST_F(VcrControls, OnlyTheSlidersDisplayClampsItsText) {
  Make();
  m_dlg.slider.SetRange(1, 100, TRUE);
  Display()->SetDisplayMode(CTimeCodeEdit::kFrames);
  m_dlg.slider.SetPos(500);
  EXPECT_EQ(TextOf(Display()), "100");
  m_dlg.markIn.SetMaximum(100);
  m_dlg.markIn.SetDisplayMode(CTimeCodeEdit::kFrames);
  m_dlg.markIn.SetPosition(500);
  EXPECT_EQ(TextOf(&m_dlg.markIn), "500");
  EXPECT_EQ(m_dlg.markIn.PackedToFrame(m_dlg.markIn.GetTimeCode()), 100u);
}

TEST_F(VcrControls, LineAndPageSizesFollowTheRange) {
  Make();
  struct {
    int min, max, line, page;
  } cases[] = {{0, 100, 5, 10},    {0, 101, 5, 10},    {0, 500, 25, 50},    {0, 999, 49, 99},
               {0, 1000, 10, 100}, {0, 5000, 50, 500}, {1000, 1050, 5, 10}, {1, 15000, 149, 1499}};
  for (auto c : cases) {
    m_dlg.slider.SetRange(c.min, c.max, FALSE);
    EXPECT_EQ(m_dlg.slider.GetLineSize(), c.line) << c.min << ".." << c.max;
    EXPECT_EQ(m_dlg.slider.GetPageSize(), c.page) << c.min << ".." << c.max;
  }
  m_dlg.slider.SetRange(0, 100, FALSE);
  m_dlg.slider.SetRangeMax(5000, FALSE);
  EXPECT_EQ(m_dlg.slider.GetLineSize(), 50);
  EXPECT_EQ(Display()->GetMaximum(), 5000u);
}

// Tick labels name value + 1 in the shortest form of the display's unit.
TEST_F(VcrControls, TickLabelsInEachUnit) {
  Make();
  m_dlg.slider.SetRange(0, 100000, FALSE);
  struct {
    int value;
    const char *frames, *hmsf, *hmsms;
  } cases[] = {{0, "1", "1", "0"},
               {24, "25", "1:0", "960"},
               {1499, "1500", "1:0:0", "59:960"},
               {89999, "90000", "1:0:0:0", "59:59:960"}};
  for (auto c : cases) {
    Display()->SetDisplayMode(CTimeCodeEdit::kFrames);
    EXPECT_EQ(m_dlg.slider.FormatTickLabel(c.value), c.frames);
    Display()->SetDisplayMode(CTimeCodeEdit::kHmsf);
    EXPECT_EQ(m_dlg.slider.FormatTickLabel(c.value), c.hmsf);
    Display()->SetDisplayMode(CTimeCodeEdit::kHmsMs);
    EXPECT_EQ(m_dlg.slider.FormatTickLabel(c.value), c.hmsms);
  }
}

// The marks of a slider with a display: both ends at the channel's ends,
// then every twentieth value of 1..100 at its tick.
TEST_F(VcrControls, TickMarksAndTheirPlaces) {
  Make();
  m_dlg.slider.SetRange(1, 100, FALSE);
  Display()->SetDisplayMode(CTimeCodeEdit::kFrames);
  SliderGeometry g = m_dlg.slider.Geometry();
  std::vector<TickLabel> labels = m_dlg.slider.TickLabels(g);
  std::vector<std::string> texts;
  for (const TickLabel& l : labels) texts.push_back(l.text.str());
  EXPECT_EQ(texts, (std::vector<std::string>{"1", "100", "21", "41", "61", "81"}));
  EXPECT_EQ(labels[0].markX, g.channel.left + g.halfThumb);
  EXPECT_EQ(labels[1].markX, g.channel.right - g.halfThumb);
  for (size_t i = 2; i < labels.size(); ++i) {
    EXPECT_EQ(labels[i].markX, m_dlg.slider.GetTicPos(19 + 20 * ((int)i - 2)));
    EXPECT_GT(labels[i].markX, labels[0].markX);
    EXPECT_LT(labels[i].markX, labels[1].markX);
  }
}

// The selection band runs between the ticks of its ends; a project's
// channel band starts at the first tick.
TEST_F(VcrControls, SelectionAndChannelBands) {
  Make();
  CPositionSlider& s = m_dlg.slider;
  s.SetRange(0, 50, FALSE);
  SliderGeometry g = s.Geometry();
  s.SetSelection(10, 20);
  RECT band = s.SelectionBand(g);
  EXPECT_EQ(band.left, s.GetTicPos(9));
  EXPECT_EQ(band.right, s.GetTicPos(19));
  s.SetSelection(0, 20);  // a start of 0 is no selection
  band = s.SelectionBand(g);
  EXPECT_EQ(band.right - band.left, 0);
  s.SetRange(5, 50, FALSE);
  s.SetSelection(5, 50);
  band = s.SelectionBand(g);
  EXPECT_EQ(band.left, g.channel.left + g.halfThumb);
  EXPECT_EQ(band.right, g.channel.right - g.halfThumb);

  s.SetRange(0, 50, FALSE);
  EXPECT_EQ(s.ChannelBand(g).left, g.channel.left + g.halfThumb);
  s.SetProjectFlag(1);
  EXPECT_EQ(s.ChannelBand(g).left, s.GetTicPos(0));
  s.SetRange(0, 1, FALSE);
  RECT empty = s.ChannelBand(g);
  EXPECT_EQ(empty.right - empty.left, 0);
}

// The jump buttons take their bitmaps' size, the forward one keeping its
// right edge; the slider lies between them, 2 pixels from each.
TEST_F(VcrControls, PositionSliderSitsBetweenItsButtons) {
  Make();
  RECT back = RectIn(m_dlg.slider.GetBackwardButton(), &m_dlg);
  RECT fwd = RectIn(m_dlg.slider.GetForwardButton(), &m_dlg);
  RECT slider = RectIn(&m_dlg.slider, &m_dlg);
  EXPECT_EQ(back.right - back.left, 16);
  EXPECT_EQ(fwd.right - fwd.left, 16);
  EXPECT_EQ(fwd.right, m_forwardRight);
  EXPECT_EQ(slider.left, back.right + 2);
  EXPECT_EQ(slider.right, fwd.left - 2);

  m_dlg.slider.EnableButtons(1, FALSE);
  EXPECT_FALSE(UiDriver::Enabled(&m_dlg, IDC_BACKWARD));
  EXPECT_TRUE(UiDriver::Enabled(&m_dlg, IDC_FORWARD));
  m_dlg.slider.EnableButtons(0, TRUE);
  EXPECT_TRUE(UiDriver::Enabled(&m_dlg, IDC_BACKWARD));
  EXPECT_EQ(m_dlg.slider.GetForwardButton()->GetToolTip(), "Forward jump");
  EXPECT_EQ(m_dlg.slider.GetBackwardButton()->GetToolTip(), "Backward jump");
}

// The jump buttons tell their parent with the button's id.
TEST_F(VcrControls, JumpButtonsNotifyTheirParent) {
  Make();
  UiDriver::Click(&m_dlg, IDC_FORWARD);
  UiDriver::Click(&m_dlg, IDC_BACKWARD);
  ASSERT_EQ(m_dlg.heard.size(), 2u);
  EXPECT_EQ(m_dlg.heard[0].msg, (UINT)WM_VCR_JUMP_FORWARD);
  EXPECT_EQ(m_dlg.heard[0].lParam, (LPARAM)IDC_FORWARD);
  EXPECT_EQ(m_dlg.heard[1].msg, (UINT)WM_VCR_JUMP_BACKWARD);
  EXPECT_EQ(m_dlg.heard[1].lParam, (LPARAM)IDC_BACKWARD);
}

// Push comes back up; toggle flips its faces at each press; latch stays
// down until its owner releases it.
TEST_F(VcrControls, PressModes) {
  Make();
  struct Step {
    CVcrBitmapButton* button;
    UINT id;
    int state;  // after the click
    COLORREF upFace, downFace;
  } steps[] = {
      {&m_dlg.push, IDC_PUSH, 1, kRed, kGreen},   {&m_dlg.info, IDC_INFO, 0, kGreen, kRed},
      {&m_dlg.info, IDC_INFO, 1, kRed, kGreen},   {&m_dlg.play, IDC_PLAY, 0, kGreen, kGreen},
      {&m_dlg.play, IDC_PLAY, 0, kGreen, kGreen},
  };
  int n = 0;
  for (const Step& s : steps) {
    UiDriver::Click(&m_dlg, s.id);
    EXPECT_EQ(s.button->GetState(), s.state) << "step " << n;
    EXPECT_EQ(FaceColour(s.button->m_bitmap), s.upFace) << "step " << n;
    EXPECT_EQ(FaceColour(s.button->m_bitmapSel), s.downFace) << "step " << n;
    ++n;
  }
  m_dlg.play.Release();
  EXPECT_EQ(m_dlg.play.GetState(), 1);
  EXPECT_EQ(FaceColour(m_dlg.play.m_bitmap), kRed);
  EXPECT_EQ(FaceColour(m_dlg.play.m_bitmapSel), kRed);
  m_dlg.info.Toggle();
  EXPECT_EQ(m_dlg.info.GetState(), 0);
  EXPECT_EQ(FaceColour(m_dlg.info.m_bitmap), kGreen);
}

// A click of any button leaves the display without focus or a new caret
// place; a double click asks the parent for the time-code entry.
TEST_F(VcrControls, DisplayTakesNoClickButADoubleClick) {
  Make();
  Display()->SetPosition(1);
  int start = 0, end = 0;
  Display()->GetSel(start, end);
  ASSERT_GT(end, 0);
  for (UINT down : {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN}) {
    UiDriver::Mouse(Display(), down, 1, 5);
    UiDriver::Mouse(Display(), down + 1, 1, 5);
    EXPECT_NE(CWnd::GetFocus(), Display()) << down;
    int s = 0, e = 0;
    Display()->GetSel(s, e);
    EXPECT_EQ(std::make_pair(s, e), std::make_pair(start, end)) << down;
  }
  EXPECT_TRUE(m_dlg.HeardOf(WM_VCR_TIME_CODE_CLICKED).empty());
  UiDriver::Mouse(Display(), WM_LBUTTONDBLCLK, 5, 5);
  auto clicks = m_dlg.HeardOf(WM_VCR_TIME_CODE_CLICKED);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].wParam, (WPARAM)IDC_POSITION);
}

// A frame sent to the slider moves it and its display and goes on to the
// parent; SetPos says whether the display changed.
TEST_F(VcrControls, PositionMessageMovesSliderAndDisplay) {
  Make();
  m_dlg.slider.SetRange(1, 250, TRUE);
  m_dlg.slider.SendMessage(WM_VCR_POSITION, 7, 42);
  EXPECT_EQ(m_dlg.slider.GetPos(), 42);
  EXPECT_EQ(TextOf(Display()), "00:00:01:17");
  auto heard = m_dlg.HeardOf(WM_VCR_POSITION);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].wParam, 7u);
  EXPECT_EQ(heard[0].lParam, 42);
  EXPECT_EQ(m_dlg.slider.SetPos(42), 0);
  EXPECT_EQ(m_dlg.slider.SetPos(43), 1);
}

// Dragging moves the display at every step, not the parent's position; the
// track bar tells the end once.
TEST_F(VcrControls, DragUpdatesTheDisplayOnly) {
  Make();
  m_dlg.slider.SetRange(1, 200, TRUE);
  Display()->SetDisplayMode(CTimeCodeEdit::kFrames);
  std::vector<LPARAM> shown;
  HWND display = Display()->m_hWnd;
  m_host.OnMessage([&](HWND wnd, UINT msg, WPARAM, LPARAM lParam) {
    if (wnd == display && msg == WM_VCR_SHOW_FRAME) shown.push_back(lParam);
  });
  m_dlg.heard.clear();
  UiDriver::DragSlider(&m_dlg, IDC_SLIDER, {20, 60, 120});
  EXPECT_EQ(shown, (std::vector<LPARAM>{20, 60, 120}));
  EXPECT_EQ(TextOf(Display()), "120");
  EXPECT_TRUE(m_dlg.HeardOf(WM_VCR_POSITION).empty());
  ASSERT_FALSE(m_dlg.scrollCodes.empty());
  EXPECT_EQ(m_dlg.scrollCodes.back(), (UINT)SB_THUMBPOSITION);
  EXPECT_EQ(std::count(m_dlg.scrollCodes.begin(), m_dlg.scrollCodes.end(), SB_THUMBPOSITION), 1);
}

// Fonts fitted on the first paint: a display too small for the text gets a
// smaller one, and the smallest stops at a height of 1.
TEST_F(VcrControls, DisplayFontsShrinkToFit) {
  Make();
  auto heightOf = [](CTimeCodeEdit& d) {
    d.UpdateWindow();
    LOGFONT lf{};
    if (d.GetFont() == nullptr) return 0L;
    d.GetFont()->GetLogFont(&lf);
    return (long)lf.lfHeight;
  };
  LOGFONT stock{};
  GetObject(GetStockObject(SYSTEM_FONT), sizeof stock, &stock);
  long wide = heightOf(m_dlg.markIn);
  EXPECT_LT(wide, 0);
  EXPECT_GE(wide, stock.lfHeight);
  EXPECT_EQ(heightOf(m_dlg.tiny), -1);
  UiDriver::SavePng(&m_dlg, TESBA_BIN_DIR "/vcr_panel.png");
}

}  // namespace
