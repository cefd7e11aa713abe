// The parameter form: what it shows for a source, its rate modes, Video CD,
// the values the document takes from it (ApplyParamView), its place beside
// the source window, and its slider's labels.
#include "apps/encoder/labelled_slider.h"
#include "apps/encoder/tests/quillan_test_support.h"

namespace {

class QuillanForm : public QuillanProgram {
 protected:
  // The parameter window of a source opened with its messages.
  CParamView* OpenForm(const std::string& path, const std::vector<UINT>& messages = {}) {
    m_doc = Open(path, messages);
    UiDriver::MenuCommand(m_frame, ID_ENCODING_PARAMS);
    m_form = m_doc->GetParamView();
    return m_form;
  }
  std::vector<std::string> LabelTexts() {
    CLabelledSlider* s = m_form->GetSlider();
    std::vector<std::string> texts;
    for (const TickLabel& l : s->LabelledTickLabels(s->Geometry())) texts.push_back(l.text.str());
    return texts;
  }
  CQuillanDoc* m_doc = nullptr;
  CParamView* m_form = nullptr;
};

const std::vector<std::string> kStereoRates = {"64",  "96",  "112", "128", "160",
                                               "192", "224", "256", "320", "384"};
const std::vector<std::string> kMonoRates = {"32", "48",  "56",  "64",  "80",
                                             "96", "112", "128", "160", "192"};

}  // namespace

// A video-and-audio source shows the audio controls with its channels' list
// and rate; a source without usable audio never shows them.
TEST_F(QuillanForm, ControlsForTheSource) {
  ASSERT_NE(OpenForm(AviFixture("rgb24_352x288_s16_44k.avi")), nullptr);
  EXPECT_EQ(UiDriver::Title(m_form->GetParentFrame()), "Encoding parameters");
  for (UINT id : {IDC_VIDEO_CD, IDC_VIDEO_ONLY, IDC_AUDIO_RATE, IDC_AUDIO_MODE})
    EXPECT_TRUE(UiDriver::Visible(m_form, id)) << id;
  EXPECT_EQ(UiDriver::ComboItems(m_form, IDC_AUDIO_RATE), kStereoRates);
  EXPECT_EQ(UiDriver::ComboSelection(m_form, IDC_AUDIO_RATE), 6);  // 2 x 112
  EXPECT_EQ(UiDriver::Text(m_form, IDC_AUDIO_MODE), "Mode : Stereo");
  EXPECT_EQ(UiDriver::Text(m_form, IDC_RATE_EDIT), "2600");
  EXPECT_EQ(UiDriver::Text(m_form, IDC_RATE_BOX), "Video bitrate");
  EXPECT_EQ(UiDriver::ComboSelection(m_form, IDC_FRAME_RATE), 2);  // 25 PAL
  EXPECT_TRUE(UiDriver::Checked(m_form, IDC_MODEL_FULL));

  OpenForm(AviFixture("pcm_u8_mono.avi"), {IDS_RESOLUTION_CHANGED});
  EXPECT_EQ(UiDriver::ComboItems(m_form, IDC_AUDIO_RATE), kMonoRates);
  EXPECT_EQ(UiDriver::ComboSelection(m_form, IDC_AUDIO_RATE), 6);  // 112
  EXPECT_EQ(UiDriver::Text(m_form, IDC_AUDIO_MODE), "Mode : Mono1");

  OpenForm(AviFixture("adpcm.avi"), {IDS_INVALID_AUDIO, IDS_RESOLUTION_CHANGED});
  for (UINT id : {IDC_VIDEO_CD, IDC_VIDEO_ONLY, IDC_AUDIO_RATE, IDC_AUDIO_MODE})
    EXPECT_FALSE(UiDriver::Visible(m_form, id)) << id;
}

// Out-of-range numbers are refused with the document's messages and the
// stored value comes back; good ones reach the parameters.
TEST_F(QuillanForm, RatesAndQuantisersTheDocumentTakes) {
  OpenForm(AviFixture("rgb24_352x288_s16_44k.avi"));
  struct {
    UINT mode;  // the radio clicked first
    const char* typed;
    UINT message;  // 0: taken
    std::string shownAfter;
  } cases[] = {
      {IDC_CONSTANT_RATE, "0", IDS_INVALID_BITRATE, "2600"},
      {IDC_CONSTANT_RATE, "15001", IDS_INVALID_BITRATE, "2600"},
      {IDC_CONSTANT_RATE, "1152", 0, "1152"},
      {IDC_VARIABLE_RATE, "32", IDS_INVALID_QUANTSCALE, "8"},
      {IDC_VARIABLE_RATE, "0", IDS_INVALID_QUANTSCALE, "8"},
      {IDC_VARIABLE_RATE, "31", 0, "31"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    UiDriver::Click(m_form, c.mode);
    UiDriver::TypeText(m_form, IDC_RATE_EDIT, c.typed);
    if (c.message != 0) m_host->ExpectMessage(c.message);
    EXPECT_EQ(m_doc->ApplyParamView(), c.message == 0);
    EXPECT_EQ(UiDriver::Text(m_form, IDC_RATE_EDIT), c.shownAfter);
  }
  const EncodeParams& p = m_doc->GetParams();
  EXPECT_EQ(p.videoBitRate, 1152);
  EXPECT_EQ(p.quantiserI, 31);
  EXPECT_EQ(p.quantiserP, 8);  // the P and B quantisers keep theirs
  EXPECT_EQ(p.constantBitRate, 0);
}

// Model radios, frame-rate and audio-rate choices, Video only and MPEG-1.
TEST_F(QuillanForm, ChoicesTheDocumentTakes) {
  OpenForm(AviFixture("rgb24_352x288_s16_44k.avi"));
  struct {
    UINT model;
    int32_t bCount;
  } models[] = {{IDC_MODEL_FAST, -1}, {IDC_MODEL_MIDDLE, 0}, {IDC_MODEL_FULL, 2}};
  for (auto m : models) {
    UiDriver::Click(m_form, m.model);
    ASSERT_TRUE(m_doc->ApplyParamView());
    EXPECT_EQ(m_doc->GetParams().bCount, m.bCount);
  }
  UiDriver::SelectCombo(m_form, IDC_FRAME_RATE, 3);
  UiDriver::SelectCombo(m_form, IDC_AUDIO_RATE, 3);
  UiDriver::Click(m_form, IDC_KEEP_FRAMES);
  ASSERT_TRUE(m_doc->ApplyParamView());
  EXPECT_EQ(m_doc->GetParams().frameRateCode, 4);
  EXPECT_EQ(m_doc->GetParams().audioBitRate, 64);  // per channel
  EXPECT_EQ(m_doc->GetParams().keepFrames, 1);
  // MPEG-1 turns interlacing off; Video only leaves a video output.
  UiDriver::Click(m_form, IDC_INTERLACED);
  EXPECT_TRUE(UiDriver::Enabled(m_form, IDC_REVERSE_FIELD));
  UiDriver::Click(m_form, IDC_MPEG1);
  EXPECT_FALSE(UiDriver::Enabled(m_form, IDC_INTERLACED));
  EXPECT_FALSE(UiDriver::Enabled(m_form, IDC_REVERSE_FIELD));
  EXPECT_FALSE(UiDriver::Checked(m_form, IDC_INTERLACED));
  UiDriver::Click(m_form, IDC_MPEG1);
  EXPECT_TRUE(UiDriver::Enabled(m_form, IDC_INTERLACED));
  EXPECT_FALSE(UiDriver::Enabled(m_form, IDC_REVERSE_FIELD));
  UiDriver::Click(m_form, IDC_VIDEO_ONLY);
  EXPECT_FALSE(UiDriver::Enabled(m_form, IDC_AUDIO_RATE));
  ASSERT_TRUE(m_doc->ApplyParamView());
  EXPECT_EQ(m_doc->GetOutputKind(), CQuillanDoc::kOutputVideo);
}

// Leaving constant bit rate with 15000 and coming back shows the stored
// rate; leaving the quantiser at 31 and coming back shows 16.
TEST_F(QuillanForm, RememberedValuesOfTheRateModes) {
  OpenForm(AviFixture("rgb24_352x288_s16_44k.avi"));
  UiDriver::TypeText(m_form, IDC_RATE_EDIT, "15000");
  UiDriver::Click(m_form, IDC_VARIABLE_RATE);
  EXPECT_EQ(UiDriver::Text(m_form, IDC_RATE_BOX), "Quantscale");
  EXPECT_FALSE(UiDriver::Visible(m_form, IDC_RATE_UNIT));
  EXPECT_EQ(UiDriver::Text(m_form, IDC_RATE_EDIT), "8");
  UiDriver::TypeText(m_form, IDC_RATE_EDIT, "31");
  UiDriver::Click(m_form, IDC_CONSTANT_RATE);
  EXPECT_EQ(UiDriver::Text(m_form, IDC_RATE_EDIT), "2600");
  UiDriver::Click(m_form, IDC_VARIABLE_RATE);
  EXPECT_EQ(UiDriver::Text(m_form, IDC_RATE_EDIT), "16");
}

// Video CD: stereo at 224, 1152 kbit/s in a greyed edit, three frame rates,
// and a constant bit rate even after "Variable bitrate"; clearing it brings
// the full list back with MPEG-1 still ticked.
TEST_F(QuillanForm, VideoCdMode) {
  OpenForm(AviFixture("rgb24_352x288_s16_44k.avi"));
  UiDriver::Click(m_form, IDC_VARIABLE_RATE);
  UiDriver::Click(m_form, IDC_VIDEO_CD);
  EXPECT_EQ(UiDriver::ComboSelection(m_form, IDC_AUDIO_RATE), 6);
  EXPECT_EQ(UiDriver::Text(m_form, IDC_RATE_EDIT), "1152");
  EXPECT_FALSE(UiDriver::Enabled(m_form, IDC_RATE_EDIT));
  EXPECT_EQ(UiDriver::ComboItems(m_form, IDC_FRAME_RATE),
            (std::vector<std::string>{"23.976", "25 PAL", "29.97 NTSC"}));
  ASSERT_TRUE(m_doc->ApplyParamView());
  const EncodeParams& p = m_doc->GetParams();
  EXPECT_EQ(p.videoCd, 1);
  EXPECT_EQ(p.constantBitRate, 1);
  EXPECT_EQ(p.videoBitRate, 1152);
  EXPECT_EQ(p.mpeg1, 1);
  EXPECT_EQ(std::make_pair(p.width, p.height), std::make_pair(352, 288));
  EXPECT_EQ(p.frameRateCode, 3);
  EXPECT_EQ(p.channels, 2);
  EXPECT_EQ(p.audioBitRate, 112);
  UiDriver::Click(m_form, IDC_VIDEO_CD);
  EXPECT_EQ(UiDriver::ComboItems(m_form, IDC_FRAME_RATE).size(), 7u);
  EXPECT_TRUE(UiDriver::Checked(m_form, IDC_MPEG1));
  EXPECT_FALSE(UiDriver::Checked(m_form, IDC_INTERLACED));
}

// Video CD carries 44.1 kHz audio only: another rate takes nothing.
TEST_F(QuillanForm, VideoCdNeeds44100Hz) {
  OpenForm(AviFixture("pcm_s16_stereo.avi"), {IDS_RESOLUTION_CHANGED});
  const EncodeParams before = m_doc->GetParams();
  UiDriver::Click(m_form, IDC_VIDEO_CD);
  EXPECT_FALSE(m_doc->ApplyParamView());
  EXPECT_EQ(m_doc->GetParams().videoCd, 0);
  EXPECT_EQ(m_doc->GetParams().mpeg1, before.mpeg1);
  EXPECT_EQ(m_doc->GetParams().videoBitRate, before.videoBitRate);
}

// The slider's labels over 1..15000 and over 1..31.
TEST_F(QuillanForm, SliderLabels) {
  OpenForm(AviFixture("rgb24_352x288_s16_44k.avi"));
  EXPECT_EQ(LabelTexts(), (std::vector<std::string>{"1", "15000", "5000", "9999"}));
  UiDriver::Click(m_form, IDC_VARIABLE_RATE);
  std::vector<std::string> expected = {"1", "31"};
  for (int v = 4; v <= 28; v += 3) expected.push_back(std::to_string(v));
  EXPECT_EQ(LabelTexts(), expected);
}

// The form sits right of its source window when there is room, else left
// of it, else centred on it; always centred vertically on it.
TEST_F(QuillanForm, PlacedBesideTheSource) {
  OpenForm(AviFixture("rgb24_352x288_s16_44k.avi"));
  auto rectOf = [&](CWnd* w) {
    RECT r;
    w->GetWindowRect(&r);
    return r;
  };
  CWnd* source = m_doc->GetSourceView()->GetParentFrame();
  CWnd* form = m_form->GetParentFrame();
  m_frame->MoveWindow(0, 0, 1400, 900);
  UiDriver::PumpUntilIdle();
  m_form->PlaceBesideSource();
  RECT s = rectOf(source), f = rectOf(form);
  EXPECT_EQ(f.left, s.right - 2);
  EXPECT_EQ((f.top + f.bottom) / 2, (s.top + s.bottom) / 2);
  m_frame->MoveWindow(0, 0, 700, 700);
  UiDriver::PumpUntilIdle();
  m_form->PlaceBesideSource();
  s = rectOf(source), f = rectOf(form);
  EXPECT_EQ((f.left + f.right) / 2, (s.left + s.right) / 2);
}
