// The VCR views' picture area: where a picture is drawn, which placeholder
// shows, the templates by the screen's fonts; and the pictures of the
// program's windows (PNGs in the build's bin folder, for people to look at).

#include "apps/common/vcr/vcr_messages.h"
#include "apps/editor/kavlo_resources.h"
#include "apps/editor/pro_vcr_view.h"
#include "apps/editor/small_dialogs.h"
#include "apps/editor/tests/kavlo_test_support.h"

using namespace KavloTest;

namespace {

TEST(VcrView, PicturesFitTheirArea) {
  struct Case {
    int width, height;
    RECT inner;
    int drawnWidth, drawnHeight;
  } cases[] = {
      {352, 576, {0, 0, 400, 300}, 352, 288},    // half width: doubled, then halved
      {720, 576, {0, 0, 250, 200}, 180, 144},    // factors 3 become 4
      {352, 288, {10, 10, 400, 300}, 352, 288},  // fits as it is
      {352, 288, {10, 10, 390, 290}, 176, 144},  // 8 pixels too high: halved
      {720, 288, {0, 0, 800, 600}, 720, 576},    // half height: doubled
      {704, 240, {0, 0, 360, 300}, 352, 240},   {350, 250, {0, 0, 380, 300}, 350, 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    RECT r = CProVcrView::FitPicture(c.width, c.height, c.inner);
    EXPECT_EQ(r.right - r.left, c.drawnWidth);
    EXPECT_EQ(r.bottom - r.top, c.drawnHeight);
    // Centred: the centres agree (halves rounded toward zero).
    EXPECT_EQ((r.left + r.right) / 2, (c.inner.left + c.inner.right) / 2);
    EXPECT_EQ((r.top + r.bottom) / 2, (c.inner.top + c.inner.bottom) / 2);
  }
}

class VcrViews : public KavloFixture {
 protected:
  CProVcrView* ViewOf(CStreamDoc* doc) {
    POSITION pos = doc->GetFirstViewPosition();
    return pos != nullptr ? dynamic_cast<CProVcrView*>(doc->GetNextView(pos)) : nullptr;
  }
};

TEST_F(VcrViews, PlaceholdersAndThePicture) {
  ASSERT_TRUE(Start());
  // A source with a picture: the picture, inside the picture area.
  OpenSource(Fixture("m2v_progressive.m2v"), kVid2);
  CProVcrView* view = ViewOf(Sources()[0]);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetPlaceholder(), kPlaceholderPicture);
  ASSERT_NE(view->DisplayRect(), nullptr);
  const RECT frame = view->FrameRect(), inner = view->InnerRect();
  EXPECT_GT(frame.right - frame.left, 300);
  EXPECT_LT(frame.left, inner.left);
  EXPECT_LT(inner.bottom, frame.bottom);
  const RECT& shown = *view->DisplayRect();
  EXPECT_GE(shown.left, inner.left);
  EXPECT_LE(shown.right, inner.right);
  // The middle of the picture shows the decoded picture, not the background.
  UiDriver::PumpUntilIdle();
  view->UpdateWindow();
  CDibImage* picture = Sources()[0]->GetPicture();
  const int cx = (shown.left + shown.right) / 2, cy = (shown.top + shown.bottom) / 2;
  const BITMAPINFOHEADER* h = picture->Header();
  const int px = (cx - shown.left) * h->biWidth / (shown.right - shown.left);
  const int py = (cy - shown.top) * h->biHeight / (shown.bottom - shown.top);
  const auto* bits = static_cast<const BYTE*>(picture->Bits()->Lock());
  const BYTE* p = bits + (size_t)(h->biHeight - 1 - py) * DibRowBytes(h->biWidth, 24) + px * 3;
  CClientDC dc(view);
  EXPECT_EQ(dc.GetPixel(cx, cy), RGB(p[2], p[1], p[0]));
  picture->Bits()->Unlock();
  // A source whose pictures the decoder refuses: "no picture".
  OpenSource(Fixture("decoder/m2v_422.m2v"), kVid2);
  CProVcrView* refused = ViewOf(Sources()[1]);
  UiDriver::PumpUntilIdle();
  EXPECT_EQ(refused->GetPlaceholder(), kPlaceholderNoPicture);
  EXPECT_EQ(refused->DisplayRect(), nullptr);
  // An empty project: "nothing to show".
  host.ExpectFileNew(4);
  UiDriver::MenuCommand(Frame(), ID_FILE_NEW);
  UiDriver::PumpUntilIdle();
  auto* project = dynamic_cast<CStreamDoc*>(Frame()->GetActiveDocument());
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(ViewOf(project)->GetPlaceholder(), kPlaceholderNothing);
}

// Every view takes the second template of its pair on a 96 dpi screen.
TEST_F(VcrViews, TemplatesByTheScreensFonts) {
  struct Case {
    const char* file;
    int filter;
    UINT normal, smallFonts;
  } cases[] = {
      {"mp2_ffmpeg_48k_stereo.mp2", kAud1, IDD_AUDIO_SOURCE_FORM, IDD_AUDIO_SOURCE_FORM_SMALL},
      {"m2v_progressive.m2v", kVid2, IDD_VIDEO_SOURCE_FORM, IDD_VIDEO_SOURCE_FORM_SMALL},
      {"ps2_vob_mp2.vob", kPrg2, IDD_MUX_SOURCE_FORM, IDD_MUX_SOURCE_FORM_SMALL},
  };
  for (int dpi : {96, 120}) {
    ASSERT_TRUE(Start({}, dpi));
    for (const Case& c : cases) {
      OpenSource(Fixture(c.file), c.filter);
      CStreamDoc* doc = dynamic_cast<CStreamDoc*>(Frame()->GetActiveDocument());
      ASSERT_NE(doc, nullptr) << c.file;
      EXPECT_EQ(ViewOf(doc)->GetTemplateId(), dpi == 96 ? c.smallFonts : c.normal) << c.file;
    }
    Stop();
  }
}

// The main frame, a source window of each kind at 96 and 120 dots per
// inch, the About box and the splash window.
TEST_F(VcrViews, PicturesOfTheWindows) {
  struct Case {
    const char* file;
    int filter;
    const char* name;
  } cases[] = {
      {"mp2_twolame_48k_joint_crc.mp2", kAud1, "aud1"},
      {"m1v_bframes.m1v", kVid1, "vid1"},
      {"mpeg1_system.mpg", kSys1, "sys1"},
      {"vcd_mplex.mpg", kVcd1, "vcd1"},
      {"m2v_interlaced.m2v", kVid2, "vid2"},
      {"kavlo/ps2_350x250_options_mp2.vob", kPrg2, "prg2"},
      {"ac3_48k_stereo.ac3", kAc3, "ac3"},
  };
  for (int dpi : {96, 120}) {
    ASSERT_TRUE(Start({}, dpi));
    EXPECT_TRUE(
        UiDriver::SavePng(&app->m_splash, BinFile("kavlo_splash_" + std::to_string(dpi) + ".png")));
    for (const Case& c : cases) {
      OpenSource(Fixture(c.file), c.filter);
      CMDIChildWnd* child = Frame()->MDIGetActive();
      ASSERT_NE(child, nullptr);
      UiDriver::PumpUntilIdle();
      const std::string name = std::string("kavlo_source_") + c.name + "_" + std::to_string(dpi);
      EXPECT_TRUE(UiDriver::SavePng(child, BinFile(name + ".png")));
      CProVcrView* view = ViewOf(Sources()[0]);
      // Playing (the picture of the third step), then the properties panel.
      bool saved = false;
      int steps = 0;
      host.OnMessage([&](HWND wnd, UINT msg, WPARAM, LPARAM) {
        if (msg == WM_VCR_PLAY_STEP && wnd == view->m_hWnd && ++steps == 3)
          saved = UiDriver::SavePng(child, BinFile(name + "_playing.png"));
      });
      if (UiDriver::Enabled(view, IDC_PLAY)) {
        UiDriver::Click(view, IDC_PLAY);
        EXPECT_TRUE(saved) << c.name;
      }
      UiDriver::Click(view, IDC_PROPERTIES);
      view->UpdateWindow();
      EXPECT_TRUE(UiDriver::SavePng(child, BinFile(name + "_panel.png")));
      UiDriver::Click(view, IDC_PROPERTIES);
      Sources()[0]->OnCloseDocument();
    }
    if (dpi == 96) {
      OpenSource(Fixture("m2v_progressive.m2v"), kVid2);
      EXPECT_TRUE(UiDriver::SavePng(Frame(), BinFile("kavlo_main_frame.png")));
      host.OnDialog(IDD_ABOUTBOX, [&](CDialog* about) {
        EXPECT_TRUE(UiDriver::SavePng(about, BinFile("kavlo_about.png")));
        UiDriver::Click(about, IDOK);
      });
      UiDriver::MenuCommand(Frame(), ID_APP_ABOUT);
      // The time-code entry of each unit.
      struct Entry {
        UINT unit, dialog;
        const char* name;
      } entries[] = {{ID_TIME_UNIT_FRAMES, IDD_TIME_CODE_FRAME, "frame"},
                     {ID_TIME_UNIT_HMSF, IDD_TIME_CODE_HMSF, "hmsf"},
                     {ID_TIME_UNIT_HMSMS, IDD_TIME_CODE_HMSMS, "hmsms"}};
      CProVcrView* view = ViewOf(Sources()[0]);
      for (const Entry& e : entries) {
        UiDriver::MenuCommand(Frame(), e.unit);
        bool shown = false;
        host.OnDialog(e.dialog, [&](CDialog* d) {
          shown = UiDriver::SavePng(d, BinFile(std::string("kavlo_time_code_") + e.name + ".png"));
          UiDriver::Click(d, IDCANCEL);
        });
        UiDriver::Mouse(view->GetDlgItem(IDC_POSITION_DISPLAY), WM_LBUTTONDBLCLK, 4, 4);
        EXPECT_TRUE(shown) << e.name;
      }
    }
    Stop();
  }
}

}  // namespace
