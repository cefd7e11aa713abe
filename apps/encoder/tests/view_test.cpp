// The source view: the picture rectangle, transport, playback and pause, the
// selection marks, the time-code entry in each unit, the time unit and the
// information panel's lines.
#include <memory>
#include <cstdio>

#include "apps/encoder/quillan_dialogs.h"
#include "apps/encoder/source_panel.h"
#include "platform/framework/framework_strings.h"
#include "apps/encoder/tests/quillan_test_support.h"

namespace {

std::pair<long, long> SizeOf(const RECT& r) { return {r.right - r.left, r.bottom - r.top}; }

// ffprobe's answer for one entry of one stream ("" when it cannot run).
std::string Probe(const std::string& path, const char* stream, const char* entry) {
  std::string command = "ffprobe -v error -select_streams " + std::string(stream) +
                        " -show_entries stream=" + entry + " -of csv=p=0 '" + path +
                        "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  char line[256] = {};
  std::string out = fgets(line, sizeof line, pipe) != nullptr ? line : "";
  pclose(pipe);
  while (!out.empty() && (out.back() == '\n' || out.back() == ',')) out.pop_back();
  return out;
}

std::vector<std::string> PanelTexts(const CQuillanDoc& doc) {
  std::vector<std::string> texts;
  for (const PanelLine& l : BuildSourcePanel(doc)) texts.push_back(l.text.str());
  return texts;
}

}  // namespace

// A picture is drawn at its size when it fits, else reduced by an even
// factor, centred in the area less 12 and 14 pixels.
TEST(SourceView, PictureRectangles) {
  const RECT area{0, 0, 320 + 24, 240 + 28};
  EXPECT_EQ(SizeOf(FitPictureRect(area, 352, 288)), std::make_pair(176L, 144L));
  EXPECT_EQ(SizeOf(FitPictureRect(area, 720, 576)), std::make_pair(180L, 144L));
  EXPECT_EQ(SizeOf(FitPictureRect(area, 320, 240)), std::make_pair(320L, 240L));
  // Half-width pictures take their displayed shape before they are reduced.
  EXPECT_EQ(SizeOf(FitPictureRect(area, 352, 576)), std::make_pair(176L, 144L));
  RECT centred = FitPictureRect(RECT{100, 50, 100 + 400, 50 + 330}, 352, 288);
  EXPECT_EQ(centred.left, 100 + 24);
  EXPECT_EQ(centred.top, 50 + 21);
}

// Play at the last picture does nothing; a playback runs to the end and
// releases Play; Pause stops it where it is.
TEST_F(QuillanProgram, PlayAndPause) {
  CQuillanDoc* doc = Open(AviFixture("pcm_s16_stereo.avi"), {IDS_RESOLUTION_CHANGED});
  CQuillanView* view = doc->GetSourceView();
  UiDriver::Click(view, IDC_TO_END);
  EXPECT_EQ(doc->GetCurrentFrame(), 4);
  EXPECT_FALSE(UiDriver::Enabled(view, IDC_STEP));
  view->OnPlay();
  EXPECT_FALSE(doc->IsPlaying());
  UiDriver::Click(view, IDC_TO_START);
  // Observers outlive the test body (they see the teardown's messages).
  auto steps = std::make_shared<int>(0);
  HWND hwnd = view->m_hWnd;
  m_host->OnMessage([hwnd, steps](HWND wnd, UINT msg, WPARAM, LPARAM) {
    if (wnd == hwnd && msg == WM_QUILLAN_PLAY_STEP) ++*steps;
  });
  UiDriver::Click(view, IDC_PLAY);
  EXPECT_FALSE(doc->IsPlaying());
  EXPECT_FALSE(m_app->IsPlaying());
  EXPECT_EQ(doc->GetCurrentFrame(), 4);
  EXPECT_EQ(view->GetSlider()->GetPos(), 5);
  EXPECT_EQ(*steps, 5);
  EXPECT_TRUE(UiDriver::Enabled(view, IDC_OPEN));

  // Pause in the middle: the next step sees the playing flag cleared.
  UiDriver::Click(view, IDC_TO_START);
  *steps = 0;
  m_host->OnMessage([hwnd, steps, view](HWND wnd, UINT msg, WPARAM, LPARAM) {
    if (wnd == hwnd && msg == WM_QUILLAN_PLAY_STEP && ++*steps == 2) {
      EXPECT_TRUE(UiDriver::Enabled(view, IDC_PAUSE));
      EXPECT_FALSE(UiDriver::Enabled(view, IDC_OPEN));
      view->OnPause();
    }
  });
  UiDriver::Click(view, IDC_PLAY);
  EXPECT_FALSE(doc->IsPlaying());
  EXPECT_LT(doc->GetCurrentFrame(), 4);
  EXPECT_TRUE(UiDriver::Enabled(view, IDC_PLAY));
}

// Mark in only before the selection's end, mark out only from its start.
TEST_F(QuillanProgram, SelectionMarks) {
  CQuillanDoc* doc = Open(AviFixture("pcm_s16_stereo.avi"), {IDS_RESOLUTION_CHANGED});
  CQuillanView* view = doc->GetSourceView();
  struct {
    UINT button;
    LONG at;  // picture from 0
    LONG first, last;
  } steps[] = {
      {IDC_MARK_IN, 2, 3, 5},   // start = current + 1
      {IDC_MARK_OUT, 1, 3, 5},  // 2 < 3: ignored
      {IDC_MARK_OUT, 3, 3, 4},  // end = 4
      {IDC_MARK_IN, 3, 3, 4},   // 4 is not before the end: ignored
      {IDC_MARK_IN, 0, 1, 4},
  };
  for (const auto& s : steps) {
    doc->GoToFrame(s.at);
    UiDriver::Click(view, s.button);
    EXPECT_EQ(doc->GetSelectionFirst(), s.first) << s.at;
    EXPECT_EQ(doc->GetSelectionLast(), s.last) << s.at;
  }
  int start = 0, end = 0;
  view->GetSlider()->GetSelection(start, end);
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(1, 4));
  EXPECT_EQ(UiDriver::Text(view, IDC_SELECTION_START), "1");
  EXPECT_EQ(UiDriver::Text(view, IDC_SELECTION_END), "4");
}

// Double clicks on the time fields open the entry in the time unit; the
// value entered moves the picture (clamped to the last one) or the
// selection's ends by their rules; an equal value changes nothing.
TEST_F(QuillanProgram, TimeCodeEntryInEachUnit) {
  CQuillanDoc* doc = Open(AviFixture("pcm_s16_stereo.avi"), {IDS_RESOLUTION_CHANGED});
  CQuillanView* view = doc->GetSourceView();
  auto enter = [&](UINT field, UINT dialogId, std::vector<std::pair<UINT, std::string>> edits) {
    bool shown = false;
    m_host->OnDialog(dialogId, [&](CDialog* d) {
      shown = true;
      for (auto& [id, text] : edits) UiDriver::TypeText(d, id, text);
      UiDriver::Click(d, IDOK);
    });
    CWnd* f = view->GetDlgItem((int)field);
    UiDriver::Mouse(f, WM_LBUTTONDBLCLK, 4, 4);
    EXPECT_TRUE(shown) << field;
  };
  // Frames (the unit at start).
  enter(IDC_CURRENT_TIME, IDD_TIME_CODE_FRAMES, {{IDC_TC_PICTURE, "3"}});
  EXPECT_EQ(doc->GetCurrentFrame(), 2);
  enter(IDC_CURRENT_TIME, IDD_TIME_CODE_FRAMES, {{IDC_TC_PICTURE, "1000"}});
  EXPECT_EQ(doc->GetCurrentFrame(), 4);
  enter(IDC_SELECTION_START, IDD_TIME_CODE_FRAMES, {{IDC_TC_PICTURE, "2"}});
  EXPECT_EQ(doc->GetSelectionFirst(), 2);
  enter(IDC_SELECTION_END, IDD_TIME_CODE_FRAMES, {{IDC_TC_PICTURE, "6"}});  // past the count
  EXPECT_EQ(doc->GetSelectionLast(), 5);
  enter(IDC_SELECTION_END, IDD_TIME_CODE_FRAMES, {{IDC_TC_PICTURE, "1"}});  // before the start
  EXPECT_EQ(doc->GetSelectionLast(), 5);
  enter(IDC_SELECTION_START, IDD_TIME_CODE_FRAMES, {{IDC_TC_PICTURE, "5"}});
  EXPECT_EQ(doc->GetSelectionFirst(), 5);
  // H:M:S:F at 5 pictures a second: 0:0:0:2 is picture 2 (from 1).
  UiDriver::MenuCommand(m_frame, ID_TIME_HMSF);
  enter(IDC_CURRENT_TIME, IDD_TIME_CODE_HMSF, {{IDC_TC_FRAMES, "2"}, {IDC_TC_SECONDS, "0"}});
  EXPECT_EQ(doc->GetCurrentFrame(), 1);
  // H:M:S:ms: 600 ms is picture 4 (from 1).
  UiDriver::MenuCommand(m_frame, ID_TIME_HMSMS);
  enter(IDC_CURRENT_TIME, IDD_TIME_CODE_HMSMS, {{IDC_TC_MILLISECONDS, "600"}});
  EXPECT_EQ(doc->GetCurrentFrame(), 3);
  // The same value again: nothing moves.
  doc->GoToFrame(0);
  enter(IDC_CURRENT_TIME, IDD_TIME_CODE_HMSMS, {{IDC_TC_MILLISECONDS, "0"}});
  EXPECT_EQ(doc->GetCurrentFrame(), 0);
}

// Out-of-range fields keep the dialog open with the framework's prompt.
TEST_F(QuillanProgram, TimeCodeDialogRefusesOutOfRangeValues) {
  struct {
    UINT dialogId, field;
    const char* value;
  } cases[] = {{IDD_TIME_CODE_FRAMES, IDC_TC_PICTURE, "0"},
               {IDD_TIME_CODE_HMSF, IDC_TC_MINUTES, "100"},
               {IDD_TIME_CODE_HMSMS, IDC_TC_MILLISECONDS, "1000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    bool stayedOpen = false;
    m_host->OnDialog(c.dialogId, [&](CDialog* d) {
      UiDriver::TypeText(d, c.field, c.value);
      m_host->ExpectMessage(AFX_IDP_PARSE_INT_RANGE);
      UiDriver::Click(d, IDOK);
      stayedOpen = !d->IsModalEnded();
      UiDriver::Click(d, IDCANCEL);
    });
    CQuillanTimeCodeDlg dialog(c.dialogId, m_frame);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(stayedOpen);
  }
}

// A change of the time unit reformats the three fields at once.
TEST_F(QuillanProgram, TimeUnitReformatsTheFields) {
  CQuillanDoc* doc = Open(AviFixture("rgb24_352x288_s16_44k.avi"));
  CQuillanView* view = doc->GetSourceView();
  UiDriver::Click(view, IDC_STEP);
  struct {
    UINT command;
    const char *current, *start, *end;
  } cases[] = {{ID_TIME_HMSF, "00:00:00:02", "00:00:00:01", "00:00:00:02"},
               {ID_TIME_HMSMS, "00:00:00:040", "00:00:00:000", "00:00:00:040"},
               {ID_TIME_FRAMES, "2", "1", "2"}};
  for (const auto& c : cases) {
    UiDriver::MenuCommand(m_frame, c.command);
    EXPECT_EQ(UiDriver::Text(view, IDC_CURRENT_TIME), c.current);
    EXPECT_EQ(UiDriver::Text(view, IDC_SELECTION_START), c.start);
    EXPECT_EQ(UiDriver::Text(view, IDC_SELECTION_END), c.end);
    bool checked = false;
    for (const auto& item : UiDriver::PopupItems(m_frame, 1))
      if (item.id == c.command) checked = item.checked;
    (void)checked;
  }
}

// The panel of an AVI source against ffprobe's figures of its streams.
TEST_F(QuillanProgram, PanelLinesAgainstFfprobe) {
  const std::string path = AviFixture("rgb24_352x288_s16_44k.avi");
  if (Probe(path, "v:0", "width").empty()) GTEST_SKIP() << "ffprobe is not available";
  CQuillanDoc* doc = Open(path);
  const std::vector<std::string> lines = PanelTexts(*doc);
  auto has = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  const int width = std::stoi(Probe(path, "v:0", "width"));
  const int height = std::stoi(Probe(path, "v:0", "height"));
  int num = 0, den = 1;
  std::sscanf(Probe(path, "v:0", "r_frame_rate").c_str(), "%d/%d", &num, &den);
  const int pictures = std::stoi(Probe(path, "v:0", "nb_frames"));
  const int rate = std::stoi(Probe(path, "a:0", "sample_rate"));
  const int bits = std::stoi(Probe(path, "a:0", "bits_per_sample"));
  const int channels = std::stoi(Probe(path, "a:0", "channels"));
  char text[128];
  EXPECT_EQ(lines.front(), " rgb24_352x288_s16_44k.avi ");
  std::snprintf(text, sizeof text, "Resolution (in pixels) : %d x %d", width, height);
  EXPECT_TRUE(has(text)) << text;
  std::snprintf(text, sizeof text, "Frame frequency : %2.2f frames/s", (double)num / den);
  EXPECT_TRUE(has(text)) << text;
  std::snprintf(text, sizeof text, "Number of pictures : %d", pictures);
  EXPECT_TRUE(has(text)) << text;
  EXPECT_TRUE(has("Bits per pixel : 24 bits"));
  std::snprintf(text, sizeof text, "Sampling frequency : %2.2f KHz", rate * 0.001);
  EXPECT_TRUE(has(text)) << text;
  std::snprintf(text, sizeof text, "Bits per sample: %d bits", bits);
  EXPECT_TRUE(has(text)) << text;
  EXPECT_TRUE(has(channels == 2 ? "Mode : Stereo" : "Mode : Mono"));
  EXPECT_TRUE(has(" Video stream ") && has(" Audio stream "));
  // The panel replaces the picture while Info is down.
  CQuillanView* view = doc->GetSourceView();
  UiDriver::Click(view, IDC_INFO);
  EXPECT_TRUE(view->IsInfoShown());
  UiDriver::Click(view, IDC_INFO);
  EXPECT_FALSE(view->IsInfoShown());
}

// An MPEG source's panel names its kind, its video bit rate and its audio mode.
TEST_F(QuillanProgram, PanelOfAnMpegSource) {
  CQuillanDoc* doc = Open(Fixture("vcd_mplex.mpg"));
  const std::vector<std::string> lines = PanelTexts(*doc);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], "MPEG-1 Video CD");
  EXPECT_EQ(lines[2], " Video stream ");
  EXPECT_NE(std::find(lines.begin(), lines.end(), " Audio stream "), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Resolution (in pixels) : 352 x 288"),
            lines.end());
  doc = Open(Fixture("m2v_progressive.m2v"));
  EXPECT_EQ(PanelTexts(*doc).back(), " No Audio stream ");
}
