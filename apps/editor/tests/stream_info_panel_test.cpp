// The stream properties panel: its lines for each source kind against the
// fixtures' figures from independent tools, the records' rarer values, the
// lengths with their carry, and the font shrinking until the lines fit.
#include <algorithm>
#include <cstdio>

#include "apps/common/vcr/vcr_bitmap_button.h"
#include "apps/editor/kavlo_resources.h"
#include "apps/editor/pro_vcr_view.h"
#include "apps/editor/stream_info_panel.h"
#include "apps/editor/tests/kavlo_test_support.h"
#include "tests/support/expected_values.h"

using namespace KavloTest;

namespace {

// Checks the texts that stream records turn into, at two levels. The first suite fills records by
// hand and calls the layout and length functions directly, so it can reach values that real
// streams seldom hold. The second starts the editor, where PanelOf opens a fixture, clicks the
// properties button, draws the view and returns the texts it then holds. Texts reduces a panel to
// plain strings for Shows and ShowsPart to search. Expected figures from the fixtures go through
// printf formats, so decimals and rounding must agree with the panel's too.
std::string Format(const char* format, double value) {
  char buf[64];
  snprintf(buf, sizeof buf, format, value);
  return buf;
}

// The texts of the panel, one string per text.
std::vector<std::string> Texts(const std::vector<PanelText>& panel) {
  std::vector<std::string> out;
  for (const PanelText& t : panel) out.push_back(t.text.str());
  return out;
}

// Matches a whole text, so a label with anything extra after its value fails.
bool Shows(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Matches inside a text. The length block needs this, as its three lines form a single text.
// Callers end the part with a newline so that a count of 25 does not match 250.
bool ShowsPart(const std::vector<std::string>& texts, const std::string& part) {
  for (const std::string& t : texts)
    if (t.find(part) != std::string::npos) return true;
  return false;
}

// The panel's texts come from the program's strings.
class StreamInfoPanel : public ::testing::Test {
 protected:
  void SetUp() override { AfxSetResourceTable(&kKavloResources); }
};

// Coded values against their display: a bit rate of 2880 units of 400 bits/s is 1.152 Mbits/s, and
// a VBV value of 20 units of 2 kbytes is 40.
TEST_F(StreamInfoPanel, VideoRecordOfTheExample) {
  VideoFormatRecord v{};
  v.horizontalSize = 352;
  v.verticalSize = 288;
  v.aspectRatioInformation = 8;
  v.frameRateCode = 3;
  v.bitRateValue = 2880;
  v.vbvBufferSizeValue = 20;
  v.constrainedParametersFlag = 1;
  // The first two words are the low and high halves of the size in bytes, the third is the picture
  // count. All ones means an unknown size, which is then estimated: 250 pictures at 25 fr/s last
  // 10 s, and 1.152 Mbits/s for 10 s is 1440 kbytes.
  StreamInfoWords info{{0xFFFFFFFFu, 0xFFFFFFFFu, 250, 0}};
  std::vector<PanelText> panel =
      LayOutStreamInfo(StreamInfoRecords{&v, nullptr, &info, nullptr}, RECT{10, 20, 310, 220}, 12);
  // The title, six figures and the length block, which is one text although it takes three lines.
  ASSERT_EQ(panel.size(), 8u);
  std::vector<std::string> t = Texts(panel);
  EXPECT_EQ(t[1], "Resolution (in pixels) : 352 x 288");
  EXPECT_EQ(t[2], "Pixel aspect : 0.92");
  EXPECT_EQ(t[3], "Binary rate : 1.152 Mbits/s");
  EXPECT_EQ(t[4], "VBV size : 40 kbytes");
  EXPECT_EQ(t[5], "Frame rate : 25.00 fr/s");
  EXPECT_EQ(t[6], "Constrained params : 1");
  EXPECT_EQ(t[7],
            "Stream length (in H:M:S:F) = 0:0:10:0\nStream length (in Frames) = 250\n"
            "Stream size (in kbytes) = 1440.000 (Estimation)\n");
  // Places: the title 5 below the top, centred and framed; the first line 5
  // below it; labels left, values right, 2 pixels from the right edge.
  EXPECT_TRUE(panel[0].title);
  EXPECT_EQ(panel[0].rect.top, 25);
  EXPECT_EQ(panel[0].rect.bottom, 37);
  EXPECT_EQ(panel[0].format, (UINT)DT_CENTER);
  EXPECT_EQ(panel[1].rect.top, 42);
  EXPECT_EQ(panel[1].rect.right, 308);
  EXPECT_EQ(panel[1].colour, kPanelLabel);
  // Figures go two to a row: entry 1 is on the left and entry 2 on the right of the same row, so
  // entry 3 starts the next row at 42 + 12 = 54.
  EXPECT_EQ(panel[2].colour, kPanelValue);
  EXPECT_EQ(panel[2].format, (UINT)DT_RIGHT);
  EXPECT_EQ(panel[3].rect.top, 54);
  EXPECT_EQ(panel[7].colour, kPanelLength);
  // Three lines of 12.
  EXPECT_EQ(panel[7].rect.bottom - panel[7].rect.top, 36);
}

// Aspect and rate codes outside their tables must give a word such as None, Unknown or Res., and a
// known size must replace the estimate.
TEST_F(StreamInfoPanel, OutOfRangeAndVariableValues) {
  struct Case {
    uint8_t aspect, rateCode;
    uint32_t bitRate;
    int64_t size;
    std::string aspectText, rateText, frameRateText, sizeText;
  } cases[] = {
      {0, 0, kVariableBitRate, -1, "Pixel aspect : None", "Binary rate : 0.000 Mbits/sVar.",
       "Frame rate : 0.00 fr/sUnknown", "? (Estimation)"},
      {15, 9, 100, -1, "Pixel aspect : Res.", "Binary rate : 0.040 Mbits/s",
       "Frame rate : 0.00 fr/sRes.", "? (Estimation)"},
      {1, 4, 5000, 123456, "Pixel aspect : 1.00", "Binary rate : 2.000 Mbits/s",
       "Frame rate : 29.97 fr/s", "123.456"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.aspectText);
    VideoFormatRecord v{};
    v.aspectRatioInformation = c.aspect;
    v.frameRateCode = c.rateCode;
    v.bitRateValue = c.bitRate;
    // The signed size is split into its two halves, so -1 becomes all ones in both. In the cases
    // with -1 the frame rate is 0, which leaves no duration to estimate from, hence the question
    // mark. A size of 123456 bytes reads 123.456, as a kbyte here is 1000 bytes.
    StreamInfoWords info{{(uint32_t)c.size, (uint32_t)((uint64_t)c.size >> 32), 100, 0}};
    std::vector<std::string> t = Texts(
        LayOutStreamInfo(StreamInfoRecords{&v, nullptr, &info, nullptr}, RECT{0, 0, 300, 300}, 10));
    EXPECT_TRUE(Shows(t, c.aspectText));
    EXPECT_TRUE(Shows(t, c.rateText));
    EXPECT_TRUE(Shows(t, c.frameRateText));
    EXPECT_TRUE(ShowsPart(t, "Stream size (in kbytes) = " + c.sizeText + "\n"));
  }
  // No information, or no pictures: the length block is empty.
  VideoFormatRecord v{};
  const StreamInfoWords none{{0, 0, 0, 0}};
  // The cast gives both list elements one type; a bare nullptr would keep the loop from compiling.
  for (const StreamInfoWords* info : {(const StreamInfoWords*)nullptr, &none}) {
    std::vector<PanelText> panel =
        LayOutStreamInfo(StreamInfoRecords{&v, nullptr, info, nullptr}, RECT{0, 0, 300, 300}, 10);
    // The block keeps its place as the last entry even when its text is empty.
    EXPECT_EQ(panel.back().text.str(), "");
  }
}

// Worked example: 539 / 29.97 is 17.98 s, so 17 whole seconds leave 29.51 pictures, which round to
// 30. With carry that becomes 18 s and 0 frames; without it the result stays 17 s and 30 frames. A
// rate of 0 gives zeros in every field.
TEST_F(StreamInfoPanel, LengthsAndTheirCarry) {
  struct Case {
    double n, rate;
    bool carry;
    PanelLength expected;
  } cases[] = {
      {250, 25, true, {0, 0, 10, 0}},
      {90000, 25, true, {1, 0, 0, 0}},
      {26, 25, true, {0, 0, 1, 1}},
      // At 29.97 the remainder of 539 pictures rounds to 30 frames: next second.
      {539, 29.97, true, {0, 0, 18, 0}},
      {539, 29.97, false, {0, 0, 17, 30}},
      {107892, 29.97, true, {1, 0, 0, 0}},
      {1000, 0, true, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " at " + std::to_string(c.rate));
    PanelLength l = PanelLengthOf(c.n, c.rate, c.carry);
    EXPECT_EQ(l.hours, c.expected.hours);
    EXPECT_EQ(l.minutes, c.expected.minutes);
    EXPECT_EQ(l.seconds, c.expected.seconds);
    EXPECT_EQ(l.frames, c.expected.frames);
  }
}

// AC-3 records: four figure lines, coding mode and low-frequency effects.
TEST_F(StreamInfoPanel, Ac3AndMpegAudioLines) {
  AudioFormatRecord a{};
  a.audioKind = kAudioKindAc3;
  a.samplingRate = 44100;
  a.bitRate = 384000;
  // Frames per million seconds, so 28710937 is shown as 28.711 fr/s.
  a.framesPerMegaSecond = 28710937;
  a.acmod = 7;
  a.lfeon = 1;
  a.origbs = 1;
  a.copyrightb = 0;
  StreamInfoWords info{{13374, 0, 8, 0}};
  // The order is video record, audio record, video information, audio information. Records left
  // null get no section.
  StreamInfoRecords records{nullptr, &a, nullptr, &info};
  // One title, four rows of figures and three length lines. The seven figures fill the rows in
  // pairs, the last one alone.
  EXPECT_EQ(StreamInfoLineCount(records), 8);
  std::vector<std::string> t = Texts(LayOutStreamInfo(records, RECT{0, 0, 300, 300}, 10));
  std::vector<std::string> expected = {
      " AC-3 Audio stream ",
      "Sampling frequency : 44.1 kHz",
      "Binary rate : 384 kbits/s",
      "Mode : Mc 3/2",
      "Frame rate : 28.711 fr/s",
      "Original : 1",
      "Copyright : No",
      "Low frequency : Yes",
      "Stream length (in H:M:S:F) = 0:0:0:8\nStream length (in Frames) = 8\n"
      "Stream size (in kbytes) = 13.374"};
  // Comparing the whole list also fixes the order of the texts. The size here was given, so no
  // estimation mark follows it, and unlike the video block this one ends without a newline.
  EXPECT_EQ(t, expected);
  // MPEG audio: five lines; out-of-range values read as such.
  AudioFormatRecord m{};
  m.audioKind = kAudioKindMpeg1;
  m.layer = 0;
  m.channelMode = 7;
  m.bound = 40;
  m.emphasis = 9;
  records = StreamInfoRecords{nullptr, &m, nullptr, nullptr};
  // One title, five rows and three length lines: the length lines are counted even though no
  // information is given and their text is empty.
  EXPECT_EQ(StreamInfoLineCount(records), 9);
  t = Texts(LayOutStreamInfo(records, RECT{0, 0, 300, 300}, 10));
  for (const char* s :
       {"Layer : Reserved", "Mode : Err.", "Extension mode : No", "Emphasis : Err."})
    EXPECT_TRUE(Shows(t, s)) << s;
  EXPECT_EQ(t.back(), "");
}

// Runs against the editor itself, so a test has to call Start before it opens a source or a view.
class StreamInfoPanels : public KavloFixture {
 protected:
  // Looks at the first view only, and gives null when there is none or it is of another class.
  CProVcrView* ViewOf(CStreamDoc* doc) {
    POSITION pos = doc->GetFirstViewPosition();
    return pos != nullptr ? dynamic_cast<CProVcrView*>(doc->GetNextView(pos)) : nullptr;
  }
  // The panel of the source opened from fixture, shown with its button.
  std::vector<std::string> PanelOf(const std::string& fixture, int filter, CProVcrView** out) {
    OpenSource(Fixture(fixture), filter);
    CStreamSourceDoc* doc = ActiveSource();
    // The caller's view pointer is left as it was, so the caller sees its own null and fails
    // there.
    if (doc == nullptr) return {};
    CProVcrView* view = ViewOf(doc);
    UiDriver::Click(view, IDC_PROPERTIES);
    CClientDC dc(view);
    // Drawing comes after the click and before PanelTexts, which returns what the view laid out.
    view->OnDraw(&dc);
    *out = view;
    // Copied out before the document closes, as its views go with it.
    std::vector<std::string> texts = Texts(view->PanelTexts());
    doc->OnCloseDocument();
    return texts;
  }
};

TEST_F(StreamInfoPanels, EachSourceKindAgainstTheFixturesFigures) {
  ASSERT_TRUE(Start());
  struct Case {
    const char* fixture;
    int filter;
    bool video, audio;
  } cases[] = {
      {"m2v_progressive.m2v", kVid2, true, false},
      {"m1v_bframes.m1v", kVid1, true, false},
      {"mp2_twolame_48k_joint_crc.mp2", kAud1, false, true},
      {"mp1_mp2enc_44k_stereo.mp1", kAud1, false, true},
      {"ac3_48k_stereo.ac3", kAc3, false, true},
      {"ac3_44k_5_1.ac3", kAc3, false, true},
      {"ps2_vob_mp2.vob", kPrg2, true, true},
      {"vcd_ffmpeg.mpg", kVcd1, true, true},
      {"mpeg1_system.mpg", kSys1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    expected::Values e = expected::Load(Fixture(std::string("expected/") + c.fixture + ".txt"));
    CProVcrView* view = nullptr;
    std::vector<std::string> t = PanelOf(c.fixture, c.filter, &view);
    // The document is closed by now, so the pointer serves only to tell whether a source was
    // found.
    ASSERT_NE(view, nullptr);
    if (c.video) {
      // Elementary streams carry scan.py's sequence header figures too.
      const std::string v =
          "ffprobe.stream." + std::to_string(expected::StreamOfType(e, "video")) + ".";
      EXPECT_TRUE(
          Shows(t, "Resolution (in pixels) : " + e.at(v + "width") + " x " + e.at(v + "height")));
      EXPECT_TRUE(ShowsPart(t, "Stream length (in Frames) = " + e.at(v + "nb_read_frames") + "\n"));
      const std::string s = "scan.video.seq.";
      // Sources without these scan figures are held to the resolution and picture count alone for
      // their video part.
      if (expected::Has(e, s + "bit_rate_value")) {
        EXPECT_TRUE(Shows(t, Format("VBV size : %2.0f kbytes",
                                    expected::Int(e, s + "vbv_buffer_size_value") * 2.0)));
        // The value is in units of 400 bits/s, hence the factor 0.0004 for Mbits/s. All 18 bits
        // set marks a variable rate, which the panel shows as zero followed by Var.
        long bitRate = expected::Int(e, s + "bit_rate_value");
        EXPECT_TRUE(Shows(t, bitRate == 0x3FFFF
                                 ? "Binary rate : 0.000 Mbits/sVar."
                                 : Format("Binary rate : %2.3f Mbits/s", bitRate * 0.0004)));
        EXPECT_TRUE(Shows(t, "Constrained params : " + e.at(s + "constrained_parameters_flag")));
      }
    }
    if (c.audio) {
      int stream = expected::StreamOfType(e, "audio");
      const std::string p = "ffprobe.stream." + std::to_string(stream) + ".";
      EXPECT_TRUE(Shows(t, Format("Sampling frequency : %2.1f kHz",
                                  expected::Int(e, p + "sample_rate") * 0.001)));
      if (expected::Has(e, p + "bit_rate"))
        EXPECT_TRUE(
            Shows(t, "Binary rate : " + std::to_string(expected::Int(e, p + "bit_rate") / 1000) +
                         " kbits/s"));
      if (expected::Has(e, "scan.mpa.first.layer")) {
        const std::string m = "scan.mpa.first.";
        static const char* kModes[] = {"Stereo", "Combined Stereo", "Mono 2", "Mono 1"};
        EXPECT_TRUE(Shows(t, "Layer : " + e.at(m + "layer")));
        EXPECT_TRUE(Shows(t, "Binary rate : " + e.at(m + "bitrate_kbps") + " kbits/s"));
        // scan.py counts modes as the header does: 0 stereo ... 3 single channel.
        EXPECT_TRUE(Shows(t, std::string("Mode : ") + kModes[expected::Int(e, m + "mode")]));
        EXPECT_TRUE(Shows(t, "Original : " + e.at(m + "original")));
        EXPECT_TRUE(
            Shows(t, std::string("Copyright : ") + (e.at(m + "copyright") == "1" ? "Yes" : "No")));
        // The header bit is shown as it stands; in MPEG audio a 0 means that a CRC is present.
        EXPECT_TRUE(Shows(t, "Error code : " + e.at(m + "protection_bit")));
        static const char* kEmphasis[] = {"No", "50/15 \u00b5s", "Reserved", "CCITT J.17"};
        EXPECT_TRUE(
            Shows(t, std::string("Emphasis : ") + kEmphasis[expected::Int(e, m + "emphasis")]));
        // For sources with both kinds, only the picture count is compared, in the video part
        // above.
        if (!c.video) {
          EXPECT_TRUE(
              ShowsPart(t, "Stream length (in Frames) = " + e.at("scan.mpa.frames") + "\n"));
        }
      } else if (expected::Has(e, "scan.ac3.first.acmod")) {
        const std::string a = "scan.ac3.first.";
        // Indexed by acmod: front channels before the slash, surround channels after it.
        static const char* kModes[] = {"Mc 1+1", "Mc 1/0 (Mono)", "Mc 2/0 (Stereo)", "Mc 3/0",
                                       "Mc 2/1", "Mc 3/1",        "Mc 2/2",          "Mc 3/2"};
        EXPECT_TRUE(Shows(t, "Binary rate : " + e.at(a + "bitrate_kbps") + " kbits/s"));
        EXPECT_TRUE(Shows(t, std::string("Mode : ") + kModes[expected::Int(e, a + "acmod")]));
        EXPECT_TRUE(
            Shows(t, std::string("Low frequency : ") + (e.at(a + "lfeon") == "1" ? "Yes" : "No")));
        EXPECT_TRUE(ShowsPart(t, "Stream length (in Frames) = " + e.at("scan.ac3.frames") + "\n"));
      }
    }
  }
}

// The font shrinks one unit at a time until the lines fit the room, and
// never below a height of 1.
TEST_F(StreamInfoPanels, TheFontShrinksToFit) {
  ASSERT_TRUE(Start());
  VideoFormatRecord v{};
  AudioFormatRecord a{};
  a.audioKind = kAudioKindMpeg1;
  StreamInfoRecords records{&v, &a, nullptr, nullptr};
  // Seven lines for video (title, three rows, three length lines) and nine for MPEG audio. These
  // must follow the layout if rows are added, since the bounds below are worked out from them.
  const int lines = 16, sections = 3;
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  dc.SelectObject(GetStockObject(ANSI_VAR_FONT));
  // The 14 is the length of the text with its outer spaces; only the height matters here.
  const int stock = dc.GetTextExtent(" Video stream ", 14).cy;
  int previous = 1 << 20;
  // The rooms must run from large to small, because each height is compared with the one before.
  // The second is exactly what the stock font needs. For 100, h * 16 + 15 <= 100 allows a height
  // of at most 5.
  for (int room : {2000, stock * lines + 5 * sections, 150, 100, 40, 0}) {
    SCOPED_TRACE(room);
    // Every round starts from the stock font, otherwise the font made for the previous room would
    // be the starting point.
    dc.SelectObject(GetStockObject(ANSI_VAR_FONT));
    CFont* made = nullptr;
    int h = FitStreamInfoFont(&dc, records, room, &made);
    EXPECT_GE(h, 1);
    EXPECT_LE(h, previous);
    // At a height of 1 the lines may still not fit, as with a room of 0, so only larger heights
    // are held to the room.
    if (h > 1) {
      EXPECT_LE(h * lines + 5 * sections, room);
    }
    // The stock font is kept when it fits at once.
    EXPECT_EQ(made == nullptr, room >= stock * lines + 5 * sections);
    // A font must not be deleted while it is selected into a device context, so the stock font
    // goes back first. When no font was made, deleting null does nothing.
    dc.SelectObject(GetStockObject(ANSI_VAR_FONT));
    delete made;
    previous = h;
  }
}

}  // namespace
