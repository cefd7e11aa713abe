// The VCR view driven through its controls: transport, playback, jumps,
// the slider, time-code entry, marks by edit mode, the buttons' and menus'
// enabling, tips and help contexts; every picture shown is the decoder's.
#include <algorithm>
#include <filesystem>

#include "apps/common/vcr/position_slider.h"
#include "apps/common/vcr/vcr_bitmap_button.h"
#include "apps/common/vcr/vcr_messages.h"
#include "apps/editor/kavlo_resources.h"
#include "apps/editor/pro_vcr_view.h"
#include "apps/editor/tests/decoded_pictures.h"
#include "apps/editor/tests/kavlo_test_support.h"
#include "tests/support/expected_values.h"

namespace fs = std::filesystem;
using namespace KavloTest;

namespace {

class VcrTransport : public KavloFixture {
 protected:
  void SetUp() override {
    KavloFixture::SetUp();
    ASSERT_TRUE(Start());
  }
  // Opens a source; its document and view.
  bool Open(const std::string& fixture, int filter) {
    OpenSource(Fixture(fixture), filter);
    doc = ActiveSource();
    if (doc == nullptr) return false;
    POSITION pos = doc->GetFirstViewPosition();
    view = pos != nullptr ? dynamic_cast<CProVcrView*>(doc->GetNextView(pos)) : nullptr;
    path = Fixture(fixture);
    reference.clear();
    return view != nullptr;
  }
  // The decoder's picture n (from 1).
  std::string Expected(uint32_t n) {
    if (reference.empty()) {
      reference = DecodeBench(path, 0, (int)doc->m_lastFrame, root / "bench.bgr");
      EXPECT_FALSE(reference.empty());
    }
    size_t size = reference.size() / doc->m_lastFrame;
    return reference.substr((size_t)(n - 1) * size, size);
  }
  // The view shows picture n: the document is there, the slider and its
  // display follow, and the picture is the decoder's.
  void ExpectShown(uint32_t n) {
    SCOPED_TRACE("frame " + std::to_string(n));
    EXPECT_EQ(doc->m_currentFrame, n);
    EXPECT_EQ(view->GetSlider()->GetPos(), (int)n);
    CTimeCodeEdit* display = view->GetSlider()->GetDisplay();
    EXPECT_EQ(display->PackedToFrame(display->GetTimeCode()), n);
    ASSERT_NE(doc->GetPicture(), nullptr);
    EXPECT_TRUE(TopDownRows(*doc->GetPicture()) == Expected(n));
  }
  void Press(UINT id) { UiDriver::Click(view, id); }
  bool On(UINT id) { return UiDriver::Enabled(view, id); }

  CStreamSourceDoc* doc = nullptr;
  CProVcrView* view = nullptr;
  std::string path, reference;
};

TEST_F(VcrTransport, StartEndAndStepsAtBothEnds) {
  ASSERT_TRUE(Open("m1v_bframes.m1v", kVid1));
  const uint32_t last = doc->m_lastFrame;
  ASSERT_EQ(last, 15u);
  ExpectShown(1);
  // At the start: start, step back and the backward jump are off.
  EXPECT_FALSE(On(IDC_START));
  EXPECT_FALSE(On(IDC_STEP_BACK));
  EXPECT_FALSE(On(IDC_JUMP_BACK));
  EXPECT_TRUE(On(IDC_STEP_FORWARD));
  EXPECT_TRUE(On(IDC_PLAY));
  EXPECT_FALSE(On(IDC_PAUSE));
  Press(IDC_STEP_FORWARD);
  ExpectShown(2);
  Press(IDC_STEP_FORWARD);
  ExpectShown(3);
  Press(IDC_STEP_BACK);
  ExpectShown(2);
  Press(IDC_END);
  ExpectShown(last);
  // At the end: end, step forward, play and the forward jump are off.
  EXPECT_FALSE(On(IDC_END));
  EXPECT_FALSE(On(IDC_STEP_FORWARD));
  EXPECT_FALSE(On(IDC_PLAY));
  EXPECT_FALSE(On(IDC_JUMP_FORWARD));
  EXPECT_TRUE(On(IDC_STEP_BACK));
  // A step past the end (the command without its button) changes nothing.
  UiDriver::Command(view, IDC_STEP_FORWARD);
  ExpectShown(last);
  Press(IDC_STEP_BACK);
  ExpectShown(last - 1);
  Press(IDC_START);
  ExpectShown(1);
  UiDriver::Command(view, IDC_STEP_BACK);
  ExpectShown(1);
}

// Play one picture before the end: that picture is shown, playing stops and
// the latched play button comes up again.
TEST_F(VcrTransport, PlayToTheEndReleasesThePlayButton) {
  ASSERT_TRUE(Open("m1v_bframes.m1v", kVid1));
  const uint32_t last = doc->m_lastFrame;
  std::vector<uint32_t> steps;
  host.OnMessage([&](HWND wnd, UINT msg, WPARAM, LPARAM) {
    if (msg != WM_VCR_PLAY_STEP || wnd != view->m_hWnd) return;
    steps.push_back(doc->m_currentFrame);
  });
  // Also from further back: every picture on the way is the decoder's.
  for (uint32_t from : {last - 1, 5u}) {
    SCOPED_TRACE(from);
    steps.clear();
    view->GetSlider()->SendMessage(WM_VCR_POSITION, 0, from);
    ExpectShown(from);
    Press(IDC_PLAY);
    ExpectShown(last);
    EXPECT_FALSE(doc->IsPlaying());
    EXPECT_EQ(view->GetButton(kButtonPlay)->GetState(), 1);
    EXPECT_FALSE(On(IDC_PLAY));
    EXPECT_FALSE(On(IDC_PAUSE));
    // One step message per picture shown.
    std::vector<uint32_t> expected;
    for (uint32_t n = from; n < last; ++n) expected.push_back(n);
    EXPECT_EQ(steps, expected);
  }
}

// Pause while playing clears the play bit, which the next step sees; the
// transport works again from the picture reached.
TEST_F(VcrTransport, PauseDuringPlay) {
  ASSERT_TRUE(Open("m1v_bframes.m1v", kVid1));
  int steps = 0;
  bool busyWhilePlaying = false;
  host.OnMessage([&](HWND wnd, UINT msg, WPARAM, LPARAM) {
    if (msg != WM_VCR_PLAY_STEP || wnd != view->m_hWnd) return;
    if (++steps == 4) {
      busyWhilePlaying = On(IDC_PAUSE) && !On(IDC_STEP_FORWARD) && !On(IDC_START) &&
                         !On(IDC_JUMP_FORWARD) && !On(IDC_CLOSE) && !On(IDC_MARK_IN);
      view->PostMessage(WM_COMMAND, IDC_PAUSE);
    }
  });
  Press(IDC_PLAY);
  EXPECT_TRUE(busyWhilePlaying);
  EXPECT_FALSE(doc->IsPlaying());
  EXPECT_EQ(steps, 4);
  ExpectShown(4);
  EXPECT_EQ(view->GetButton(kButtonPlay)->GetState(), 1);
  EXPECT_TRUE(On(IDC_PLAY));
  EXPECT_FALSE(On(IDC_PAUSE));
  Press(IDC_STEP_FORWARD);
  ExpectShown(5);
}

// The jump buttons move by a page (a tenth of the range), clamped at the
// ends; the slider dragged moves only its display until it is let go.
TEST_F(VcrTransport, JumpsAndTheSlider) {
  ASSERT_TRUE(Open("kavlo/m2v_gop300.m2v", kVid2));
  const uint32_t last = doc->m_lastFrame;
  ASSERT_EQ(last, 620u);
  CPositionSlider* slider = view->GetSlider();
  EXPECT_EQ(slider->GetPageSize(), 61);
  Press(IDC_JUMP_FORWARD);
  ExpectShown(62);
  Press(IDC_JUMP_FORWARD);
  ExpectShown(123);
  Press(IDC_JUMP_BACK);
  ExpectShown(62);
  Press(IDC_JUMP_BACK);
  ExpectShown(1);
  view->GetSlider()->SendMessage(WM_VCR_POSITION, 0, 600);
  ExpectShown(600);
  Press(IDC_JUMP_FORWARD);
  ExpectShown(last);
  // Dragging: the display follows the thumb, the document stays; the
  // position arrives when the thumb is let go.
  std::vector<uint32_t> seen;
  host.OnMessage([&](HWND, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_MOUSEMOVE) seen.push_back(doc->m_currentFrame);
  });
  UiDriver::DragSlider(view, IDC_SLIDER, {500, 300, 200});
  const int released = slider->GetPos();
  EXPECT_NEAR(released, 200, 2);  // a pixel holds more than one picture
  ASSERT_FALSE(seen.empty());
  for (uint32_t frame : seen) EXPECT_EQ(frame, last);
  ExpectShown((uint32_t)released);
}

// Time codes typed in each display: the position moves the picture, the
// mark displays move the picture and set their mark; an equal value does
// nothing.
TEST_F(VcrTransport, TimeCodeEntryInEachDisplay) {
  ASSERT_TRUE(Open("kavlo/m2v_gop300.m2v", kVid2));
  UiDriver::MenuCommand(Frame(), ID_EDIT_MODE_FRAME);
  int shown = 0;
  auto enter = [&](UINT display, UINT dialogId, std::vector<std::pair<UINT, std::string>> edits) {
    host.OnDialog(dialogId, [&, edits](CDialog* d) {
      ++shown;
      for (auto& [id, text] : edits) UiDriver::TypeText(d, id, text);
      UiDriver::Click(d, IDOK);
    });
    UiDriver::Mouse(view->GetDlgItem((int)display), WM_LBUTTONDBLCLK, 4, 4);
  };
  auto unit = [&](UINT command) { UiDriver::MenuCommand(Frame(), command); };
  struct Case {
    UINT unitCommand, dialog;
    std::vector<std::pair<UINT, std::string>> position, in, out;
    uint32_t positionFrame, inFrame, outFrame;
  } cases[] = {
      {ID_TIME_UNIT_FRAMES,
       IDD_TIME_CODE_FRAME,
       {{IDC_TC_FRAME_NUMBER, "101"}},
       {{IDC_TC_FRAME_NUMBER, "40"}},
       {{IDC_TC_FRAME_NUMBER, "300"}},
       101,
       40,
       300},
      // 25 pictures/s: 0:0:8:5 is picture 205 (0:0:0:1 is picture 1).
      {ID_TIME_UNIT_HMSF,
       IDD_TIME_CODE_HMSF,
       {{IDC_TC_HOURS, "0"}, {IDC_TC_MINUTES, "0"}, {IDC_TC_SECONDS, "8"}, {IDC_TC_FRAMES, "5"}},
       {{IDC_TC_SECONDS, "2"}, {IDC_TC_FRAMES, "0"}},
       {{IDC_TC_SECONDS, "20"}, {IDC_TC_FRAMES, "1"}},
       205,
       50,
       501},
      // 1000 ms is picture 26 (picture 1 is 0 ms).
      {ID_TIME_UNIT_HMSMS,
       IDD_TIME_CODE_HMSMS,
       {{IDC_TC_SECONDS, "1"}, {IDC_TC_MILLISECONDS, "0"}},
       {{IDC_TC_SECONDS, "0"}, {IDC_TC_MILLISECONDS, "400"}},
       {{IDC_TC_SECONDS, "4"}, {IDC_TC_MILLISECONDS, "0"}},
       26,
       11,
       101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    unit(c.unitCommand);
    shown = 0;
    enter(IDC_POSITION_DISPLAY, c.dialog, c.position);
    ExpectShown(c.positionFrame);
    enter(IDC_IN_DISPLAY, c.dialog, c.in);
    EXPECT_EQ(doc->m_markIn, c.inFrame);
    ExpectShown(c.inFrame);
    enter(IDC_OUT_DISPLAY, c.dialog, c.out);
    EXPECT_EQ(doc->m_markOut, c.outFrame);
    ExpectShown(c.outFrame);
    EXPECT_EQ(shown, 3);
    // The same value again: nothing moves.
    view->GetSlider()->SendMessage(WM_VCR_POSITION, 0, 7);
    enter(IDC_OUT_DISPLAY, c.dialog, {});
    EXPECT_EQ(doc->m_markOut, c.outFrame);
    ExpectShown(7);
    EXPECT_EQ(shown, 4);
  }
}

// Marks by edit mode, against the picture types ffprobe reports: frame
// accurate marks stay, "Min=I" puts the in mark on the I before and the
// out mark on the next I or P; a Video CD source is always GOP accurate.
// After a change to a coarser mode, Copy snaps the marks again first.
TEST_F(VcrTransport, MarksByEditMode) {
  const std::string types =
      expected::Load(Fixture("kavlo/expected.txt")).at("m2v_gop300.m2v.types");
  auto previousI = [&](uint32_t n) {
    while (n > 1 && types[n - 1] != 'I') --n;
    return n;
  };
  auto nextIP = [&](uint32_t n) {
    while (n < types.size() && types[n - 1] == 'B') ++n;
    return n;
  };
  ASSERT_TRUE(Open("kavlo/m2v_gop300.m2v", kVid2));
  struct Case {
    UINT mode;
    uint32_t in, out;
    uint32_t expectedIn, expectedOut;
  } cases[] = {
      {ID_EDIT_MODE_FRAME, 200, 350, 200, 350},
      {ID_EDIT_MODE_IP, 200, 350, previousI(200), nextIP(350)},
      {ID_EDIT_MODE_IP, 305, 401, previousI(305), nextIP(401)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.in) + "-" + std::to_string(c.out));
    UiDriver::MenuCommand(Frame(), c.mode);
    view->GetSlider()->SendMessage(WM_VCR_POSITION, 0, c.in);
    Press(IDC_MARK_IN);
    view->GetSlider()->SendMessage(WM_VCR_POSITION, 0, c.out);
    Press(IDC_MARK_OUT);
    EXPECT_EQ(doc->m_markIn, c.expectedIn);
    EXPECT_EQ(doc->m_markOut, c.expectedOut);
    int start = 0, end = 0;
    view->GetSlider()->GetSelection(start, end);
    EXPECT_EQ(start, (int)c.expectedIn);
    EXPECT_EQ(end, (int)c.expectedOut);
    CTimeCodeEdit* in = view->GetInDisplay();
    EXPECT_EQ(in->PackedToFrame(in->GetTimeCode()), c.expectedIn);
  }
  // Frame marks, then a coarser mode: Copy snaps them again first.
  UiDriver::MenuCommand(Frame(), ID_EDIT_MODE_FRAME);
  view->GetSlider()->SendMessage(WM_VCR_POSITION, 0, 200);
  Press(IDC_MARK_IN);
  view->GetSlider()->SendMessage(WM_VCR_POSITION, 0, 350);
  Press(IDC_MARK_OUT);
  UiDriver::MenuCommand(Frame(), ID_EDIT_MODE_IP);
  EXPECT_TRUE(doc->m_state.IsSet(kDocMarksToSnap));
  EXPECT_EQ(doc->m_markIn, 200u);
  Press(IDC_COPY);
  EXPECT_FALSE(doc->m_state.IsSet(kDocMarksToSnap));
  EXPECT_EQ(doc->m_markIn, previousI(200));
  EXPECT_EQ(doc->m_markOut, nextIP(350));
  UiDriver::MenuCommand(Frame(), ID_EDIT_MODE_FRAME);
}

TEST_F(VcrTransport, VideoCdSourcesAreAlwaysGopAccurate) {
  const expected::Values e = expected::Load(Fixture("expected/vcd_ffmpeg.mpg.txt"));
  ASSERT_TRUE(Open("vcd_ffmpeg.mpg", kVcd1));
  ASSERT_GE(doc->m_lastFrame, 3u);
  view->GetSlider()->SendMessage(WM_VCR_POSITION, 0, 3);
  Press(IDC_MARK_IN);
  // Every GOP of this stream starts with its only I picture, the first.
  EXPECT_EQ(doc->m_markIn, 1u);
}

// The source buttons by state: no stream, busy, marks in and out of order.
TEST_F(VcrTransport, SourceButtonsByState) {
  ASSERT_TRUE(Open("m1v_bframes.m1v", kVid1));
  struct Case {
    const char* what;
    uint32_t in, out;
    bool busy;
    bool open, properties, close, markIn, markOut, copy;
  } cases[] = {
      {"marks in order", 2, 9, false, true, true, true, true, true, true},
      {"equal marks", 5, 5, false, true, true, true, true, true, true},
      {"inverted marks", 9, 2, false, true, true, true, true, true, false},
      {"busy creating", 2, 9, true, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc->m_markIn = c.in;
    doc->m_markOut = c.out;
    if (c.busy) doc->m_state.Set(kDocCreating);
    view->UpdateButtons(kHintAll);
    EXPECT_EQ(On(IDC_OPEN), c.open);
    EXPECT_EQ(On(IDC_PROPERTIES), c.properties);
    EXPECT_EQ(On(IDC_CLOSE), c.close);
    EXPECT_EQ(On(IDC_MARK_IN), c.markIn);
    EXPECT_EQ(On(IDC_MARK_OUT), c.markOut);
    EXPECT_EQ(On(IDC_COPY), c.copy);
    // Busy: the transport waits too.
    EXPECT_EQ(On(IDC_STEP_FORWARD), !c.busy);
    doc->m_state.Clear(kDocCreating);
  }
  // A movie being created (option 0x800) counts as busy as well.
  app->Options().Set(kOptionCreating);
  view->UpdateButtons(kHintAll);
  EXPECT_FALSE(On(IDC_STEP_FORWARD));
  EXPECT_FALSE(On(IDC_CLOSE));
  uint32_t before = doc->m_currentFrame;
  UiDriver::Command(view, IDC_STEP_FORWARD);
  EXPECT_EQ(doc->m_currentFrame, before);
  app->Options().Clear(kOptionCreating);
  // An emptied source: only open.
  doc->EmptyDocument();
  UiDriver::PumpUntilIdle();
  view->UpdateButtons(kHintAll);
  EXPECT_TRUE(On(IDC_OPEN));
  for (UINT id :
       std::initializer_list<UINT>{IDC_PROPERTIES, IDC_CLOSE, IDC_MARK_IN, IDC_MARK_OUT, IDC_COPY})
    EXPECT_FALSE(On(id)) << id;
}

// Menu entries of a source's menus follow the buttons and grey while the
// document is busy.
TEST_F(VcrTransport, MenuEntriesFollowTheButtons) {
  ASSERT_TRUE(Open("m1v_bframes.m1v", kVid1));
  auto entry = [&](UINT id) -> int {
    for (int popup = 0; popup < 6; ++popup)
      for (const UiDriver::MenuItemState& item : UiDriver::PopupItems(Frame(), popup))
        if (item.id == id) return item.enabled ? 1 : 0;
    return -1;
  };
  doc->m_markIn = 2;
  doc->m_markOut = 9;
  view->UpdateButtons(kHintAll);
  EXPECT_EQ(entry(ID_EDIT_COPY), 1);
  EXPECT_EQ(entry(ID_CLOSE_SOURCE), 1);
  EXPECT_EQ(entry(ID_FILE_NEW), 1);
  doc->m_markIn = 9;
  doc->m_markOut = 2;
  view->UpdateButtons(kHintAll);
  EXPECT_EQ(entry(ID_EDIT_COPY), 0);
  doc->m_markIn = 2;
  doc->m_state.Set(kDocCreating);
  view->UpdateButtons(kHintAll);
  for (UINT id : std::initializer_list<UINT>{ID_EDIT_COPY, ID_CLOSE_SOURCE, ID_FILE_NEW})
    EXPECT_EQ(entry(id), 0) << id;
  doc->m_state.Clear(kDocCreating);
}

TEST_F(VcrTransport, TipsAndHelpContexts) {
  ASSERT_TRUE(Open("m1v_bframes.m1v", kVid1));
  struct Tip {
    UINT control;
    const char* text;
  } tips[] = {
      {IDC_START, "Start"},
      {IDC_STEP_BACK, "Previous image"},
      {IDC_STEP_FORWARD, "Next image"},
      {IDC_PLAY, "Play"},
      {IDC_END, "End"},
      {IDC_PAUSE, "Pause"},
      {IDC_MARK_IN, "Selection start"},
      {IDC_MARK_OUT, "Selection end"},
      {IDC_OPEN, "Open source"},
      {IDC_CLOSE, "Close source"},
      {IDC_COPY, "Copy sequence"},
      {IDC_PROPERTIES, "Project properties"},
      {IDC_JUMP_BACK, "Backward jump"},
      {IDC_JUMP_FORWARD, "Forward jump"},
      {IDC_SLIDER, ""},
      {IDC_POSITION_DISPLAY, ""},
      {IDC_IN_DISPLAY, ""},
      {IDC_OUT_DISPLAY, ""},
  };
  for (const Tip& t : tips) {
    std::string tip = UiDriver::ToolTip(view, t.control);
    EXPECT_EQ(tip, t.text) << t.control;
    EXPECT_LE(tip.size(), 79u);
  }
  auto help = [&](POINT at) {
    return view->SendMessage(WM_HELPHITTEST, 0, MAKELPARAM(at.x, at.y));
  };
  auto centre = [&](UINT id) {
    RECT r = UiDriver::ControlRect(view, id);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  EXPECT_EQ(help(centre(IDC_CLOSE)), kHelpSourceClose);
  EXPECT_EQ(help(centre(IDC_OPEN)), kHelpSourceOpen);
  EXPECT_EQ(help(centre(IDC_PICTURE)), 0);
  EXPECT_EQ(help(centre(IDC_STEP_FORWARD)), (LRESULT)kHelpControlBase + IDC_STEP_FORWARD);
  EXPECT_EQ(help(centre(IDC_SLIDER)), (LRESULT)kHelpControlBase + IDC_SLIDER);
  RECT client;
  view->GetClientRect(&client);
  EXPECT_EQ(help(POINT{client.right - 1, client.bottom - 1}), 0);
  EXPECT_EQ(help(POINT{client.right + 50, 5}), kHelpNoControl);
}

// The properties button shows the panel in place of the picture; any
// transport button hides it first. An audio view's frame grows by the
// panel's height and shrinks back.
TEST_F(VcrTransport, PropertiesPanelOpensAndCloses) {
  ASSERT_TRUE(Open("m1v_bframes.m1v", kVid1));
  Press(IDC_PROPERTIES);
  EXPECT_TRUE(view->IsPropertiesShown());
  EXPECT_EQ(view->GetButton(kButtonProperties)->GetState(), 0);
  Press(IDC_STEP_FORWARD);
  EXPECT_FALSE(view->IsPropertiesShown());
  EXPECT_EQ(view->GetButton(kButtonProperties)->GetState(), 1);
  ExpectShown(2);
  UiDriver::MenuCommand(Frame(), ID_PROPERTIES);
  EXPECT_TRUE(view->IsPropertiesShown());
  UiDriver::MenuCommand(Frame(), ID_PROPERTIES);
  EXPECT_FALSE(view->IsPropertiesShown());

  ASSERT_TRUE(Open("mp2_twolame_48k_joint_crc.mp2", kAud1));
  CFrameWnd* frame = view->GetParentFrame();
  auto height = [&] {
    WINDOWPLACEMENT p{};
    p.length = sizeof p;
    frame->GetWindowPlacement(&p);
    return (int)(p.rcNormalPosition.bottom - p.rcNormalPosition.top);
  };
  const int before = height();
  const int panel = view->FrameRect().bottom - view->FrameRect().top;
  EXPECT_GT(panel, 50);
  Press(IDC_PROPERTIES);
  EXPECT_EQ(height(), before + panel);
  Press(IDC_PROPERTIES);
  EXPECT_EQ(height(), before);
  // Audio views never play.
  EXPECT_FALSE(On(IDC_PLAY));
}

}  // namespace
