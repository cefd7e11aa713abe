// Pictures of Quillan's windows and dialogs, saved in the build's bin folder
// for looking at: the main frame, the source view at 96 and 120 dpi with a
// picture and with the panel, the form in its three rate modes, About, the
// start-up notice and the three time-code dialogs.
#include "apps/encoder/tests/quillan_test_support.h"

namespace {

class QuillanLook : public QuillanProgram {
 protected:
  void Save(CWnd* wnd, const std::string& name) { EXPECT_TRUE(UiDriver::SavePng(wnd, Png(name))); }
  // A modal dialog saved as it shows, then closed.
  void SaveDialog(UINT templateId, const std::string& name) {
    m_host->OnDialog(templateId, [this, name](CDialog* d) {
      Save(d, name);
      d->EndDialog(IDOK);
    });
  }
};

}  // namespace

TEST_F(QuillanLook, MainFrameAndSourceView) {
  for (int dpi : {96, 120}) {
    const std::string suffix = "_" + std::to_string(dpi) + ".png";
    Restart(dpi);
    if (dpi == 96) Save(m_frame, "quillan_main_empty.png");
    CQuillanDoc* doc = Open(AviFixture("rgb24_352x288_s16_44k.avi"));
    ASSERT_NE(doc, nullptr);
    CQuillanView* view = doc->GetSourceView();
    UiDriver::Click(view, IDC_STEP);
    Save(m_frame, "quillan_main" + suffix);
    Save(view, "quillan_view_picture" + suffix);
    UiDriver::Click(view, IDC_INFO);
    ASSERT_TRUE(view->IsInfoShown());
    Save(view, "quillan_view_panel" + suffix);
  }
}

TEST_F(QuillanLook, FormInItsRateModes) {
  CQuillanDoc* doc = Open(AviFixture("rgb24_352x288_s16_44k.avi"));
  UiDriver::MenuCommand(m_frame, ID_ENCODING_PARAMS);
  CParamView* form = doc->GetParamView();
  ASSERT_NE(form, nullptr);
  Save(form->GetParentFrame(), "quillan_form_constant.png");
  UiDriver::Click(form, IDC_VARIABLE_RATE);
  Save(form->GetParentFrame(), "quillan_form_variable.png");
  UiDriver::Click(form, IDC_VIDEO_CD);
  Save(form->GetParentFrame(), "quillan_form_video_cd.png");
}

TEST_F(QuillanLook, SmallDialogs) {
  Stop();
  for (int dpi : {96, 120}) {
    const std::string suffix = "_" + std::to_string(dpi) + ".png";
    m_host = std::make_unique<ScriptedHost>();
    m_host->screen.dpiX = m_host->screen.dpiY = dpi;
    SaveDialog(IDD_SPLASH, "quillan_splash" + suffix);
    m_app = std::make_unique<CQuillanApp>();
    ASSERT_TRUE(m_app->InitInstance());
    m_frame = static_cast<CMainFrame*>(m_app->m_pMainWnd);
    UiDriver::PumpUntilIdle();
    SaveDialog(IDD_ABOUT, "quillan_about" + suffix);
    UiDriver::MenuCommand(m_frame, ID_APP_ABOUT);
    Stop();
  }
  Start(96);
  CQuillanView* view = Open(AviFixture("rgb24_352x288_s16_44k.avi"))->GetSourceView();
  const struct {
    UINT unitCommand, dialog;
    const char* name;
  } units[] = {{ID_TIME_FRAMES, IDD_TIME_CODE_FRAMES, "quillan_time_frames.png"},
               {ID_TIME_HMSF, IDD_TIME_CODE_HMSF, "quillan_time_hmsf.png"},
               {ID_TIME_HMSMS, IDD_TIME_CODE_HMSMS, "quillan_time_hmsms.png"}};
  for (const auto& u : units) {
    UiDriver::MenuCommand(m_frame, u.unitCommand);
    SaveDialog(u.dialog, u.name);
    UiDriver::Mouse(view->GetDlgItem(IDC_CURRENT_TIME), WM_LBUTTONDBLCLK, 4, 4);
  }
}
