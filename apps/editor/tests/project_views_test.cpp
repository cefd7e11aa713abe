// The project views: their buttons by the project's state, the notice of a
// clipboard that stops fitting, the records of the properties panel, the
// editing commands pressed in them, and their pictures.
#include <cmath>
#include <cstring>
#include <map>

#include "apps/common/vcr/position_slider.h"
#include "apps/common/vcr/vcr_messages.h"
#include "apps/editor/clipboard.h"
#include "apps/editor/tests/kavlo_project_support.h"
#include "apps/editor/vcr_views.h"

using namespace KavloTest;

namespace {

struct KindSource {
  BYTE kind;
  const char* name;
  const char* path;
  int filter;
};
// A source of each kind that an empty project of the same kind takes.
const KindSource kKindSources[] = {
    {kKindAud1, "aud1", "mp2_ffmpeg_48k_stereo.mp2", kAud1},
    {kKindVid1, "vid1", "m1v_bframes.m1v", kVid1},
    {kKindSys1, "sys1", "mpeg1_system.mpg", kSys1},
    {kKindVcd1, "vcd1", "vcd_mplex.mpg", kVcd1},
    {kKindVid2, "vid2", "kavlo/m2v_25.m2v", kVid2},
    {kKindPrg2, "prg2", "ps2_vob_mp2.vob", kPrg2},
    {kKindAc3, "ac3", "ac3_48k_stereo.ac3", kAc3},
};

class ProjectViews : public ProjectFixture {
 protected:
  static CKindVcrView* ViewOf(CDocument* doc) {
    POSITION pos = doc->GetFirstViewPosition();
    return pos != nullptr ? dynamic_cast<CKindVcrView*>(doc->GetNextView(pos)) : nullptr;
  }
  // What the copy command tells every document.
  void NotifyClipboard() {
    for (CStreamProjectDoc* doc : Projects()) doc->UpdateAllViews(nullptr, kHintClipboard);
    for (CStreamSourceDoc* doc : Sources()) doc->UpdateAllViews(nullptr, kHintClipboard);
    UiDriver::PumpUntilIdle();
  }
  void Copy(CStreamSourceDoc* source, uint32_t in, uint32_t out) {
    CopyFromSource(source, in, out);
    NotifyClipboard();
  }
  // The program started, a Vid2 project with pictures 1-12 of a source
  // pasted through its view; its view.
  CKindVcrView* PastedProject(CStreamProjectDoc** project) {
    CStreamSourceDoc* source =
        Start() ? OpenSourceDoc(Fixture("kavlo/m2v_25.m2v"), kVid2) : nullptr;
    *project = source != nullptr ? NewProject(kKindVid2) : nullptr;
    CKindVcrView* view = *project != nullptr ? ViewOf(*project) : nullptr;
    if (view == nullptr) return nullptr;
    Copy(source, 1, 12);
    UiDriver::Click(view, IDC_PASTE);
    return view;
  }
  // The project buttons enabled, in the order of the table below.
  static std::string Buttons(CKindVcrView* view) {
    static const UINT kIds[] = {IDC_OPEN, IDC_CLOSE,  IDC_PASTE,   IDC_UNDO,     IDC_PROPERTIES,
                                IDC_SAVE, IDC_CREATE, IDC_MARK_IN, IDC_MARK_OUT, IDC_EFFECTS};
    std::string s;
    for (UINT id : kIds) s += UiDriver::Enabled(view, id) ? '1' : '0';
    return s;
  }
};

// The enabling table of the project buttons, step by step through the
// commands: open close paste undo properties save create in out effects.
TEST_F(ProjectViews, ButtonsFollowTheProject) {
  ASSERT_TRUE(Start());
  CStreamSourceDoc* source = OpenSourceDoc(Fixture("kavlo/m2v_25.m2v"), kVid2);
  ASSERT_NE(source, nullptr);
  CStreamProjectDoc* project = NewProject(kKindVid2);
  ASSERT_NE(project, nullptr);
  CKindVcrView* view = ViewOf(project);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Buttons(view), "1100000000") << "fresh, empty clipboard";
  Copy(source, 3, 7);
  EXPECT_EQ(Buttons(view), "1110000000") << "a clipboard that fits";
  UiDriver::Click(view, IDC_PASTE);
  ASSERT_EQ(project->m_editList->GetLength(), 5u);
  project->m_markIn = 2;
  project->m_markOut = 4;
  project->UpdateAllViews(nullptr, kHintMarkOut);
  EXPECT_EQ(Buttons(view), "1111111111") << "pieces, marks in order";
  project->m_markIn = 5;
  project->UpdateAllViews(nullptr, kHintMarkIn);
  EXPECT_EQ(Buttons(view), "1111111110") << "inverted marks";
  project->m_state.Set(kDocPlaying);
  project->UpdateAllViews(nullptr, kHintClipboard);
  EXPECT_EQ(Buttons(view), "0000000000") << "playing";
  project->m_state.Clear(kDocPlaying);
  project->UpdateAllViews(nullptr, kHintClipboard);
  UiDriver::Click(view, IDC_UNDO);
  EXPECT_TRUE(project->IsEditListEmpty());
  EXPECT_EQ(Buttons(view), "1111000000") << "emptied by undo: undo stays for the copy";
  ClearClipboard();
  NotifyClipboard();
  EXPECT_EQ(Buttons(view), "1101000000") << "empty clipboard: no notice";
  EXPECT_EQ(host.Pending(), 0u);
}

// A fresh audio project has no marks or effects; a paste brings the
// properties, save and create buttons. The Video CD project hides effects.
TEST_F(ProjectViews, AudioAndVideoCdForms) {
  ASSERT_TRUE(Start());
  CStreamSourceDoc* mp2 = OpenSourceDoc(Fixture("mp2_ffmpeg_48k_stereo.mp2"), kAud1);
  ASSERT_NE(mp2, nullptr);
  CStreamProjectDoc* audio = NewProject(kKindAud1);
  CKindVcrView* view = ViewOf(audio);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Buttons(view).substr(0, 7), "1100000");
  Copy(mp2, 1, 20);
  UiDriver::Click(view, IDC_PASTE);
  EXPECT_EQ(Buttons(view).substr(0, 7), "1111111");
  EXPECT_FALSE(UiDriver::Visible(view, IDC_MARK_IN));

  CStreamProjectDoc* vcd = NewProject(kKindVcd1);
  CKindVcrView* vcdView = ViewOf(vcd);
  ASSERT_NE(vcdView, nullptr);
  EXPECT_FALSE(UiDriver::Visible(vcdView, IDC_EFFECTS));
  EXPECT_FALSE(UiDriver::Enabled(vcdView, IDC_EFFECTS));
}

// A clipboard that stops fitting an enabled paste says so once, and not
// while the project's frame is minimised.
TEST_F(ProjectViews, IncompatibleClipboardNoticeOnce) {
  ASSERT_TRUE(Start());
  CStreamSourceDoc* vid2 = OpenSourceDoc(Fixture("kavlo/m2v_25.m2v"), kVid2);
  CStreamSourceDoc* sys1 = OpenSourceDoc(Fixture("mpeg1_system.mpg"), kSys1);
  ASSERT_NE(vid2, nullptr);
  ASSERT_NE(sys1, nullptr);
  CStreamProjectDoc* project = NewProject(kKindVid2);
  CKindVcrView* view = ViewOf(project);
  ASSERT_NE(view, nullptr);
  Copy(vid2, 1, 4);
  ASSERT_TRUE(UiDriver::Enabled(view, IDC_PASTE));
  host.ExpectMessage(IDS_PASTE_INCOMPATIBLE);
  Copy(sys1, 1, 4);
  EXPECT_EQ(host.Pending(), 0u);
  EXPECT_FALSE(UiDriver::Enabled(view, IDC_PASTE));
  Copy(sys1, 2, 5);  // already off: no second notice
  EXPECT_FALSE(UiDriver::Enabled(view, IDC_PASTE));

  Copy(vid2, 1, 4);
  ASSERT_TRUE(UiDriver::Enabled(view, IDC_PASTE));
  UiDriver::Minimize(view->GetParentFrame(), true);
  Copy(sys1, 1, 4);
  EXPECT_FALSE(UiDriver::Enabled(view, IDC_PASTE));
  EXPECT_EQ(host.Pending(), 0u);
}

// The panel's records: each kind's formats from its first frame's source,
// counts of project frames, and the multiplexed project's audio frames
// estimated from its pictures at both rates.
TEST_F(ProjectViews, PanelRecords) {
  ASSERT_TRUE(Start());
  struct Case {
    BYTE kind;
    const char* path;
    int filter;
    bool video, audio;
  };
  const Case cases[] = {
      {kKindAud1, "mp2_ffmpeg_48k_stereo.mp2", kAud1, false, true},
      {kKindVid2, "kavlo/m2v_25.m2v", kVid2, true, false},
      {kKindPrg2, "ps2_vob_mp2.vob", kPrg2, true, true},
      {kKindSys1, "mpeg1_system.mpg", kSys1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CStreamSourceDoc* source = OpenSourceDoc(Fixture(c.path), c.filter);
    ASSERT_NE(source, nullptr);
    CStreamProjectDoc* project = NewProject(c.kind);
    EXPECT_EQ(ProjectPanelOf(project).video, nullptr) << "empty project";
    CopyFromSource(source, 1, 10);
    ASSERT_TRUE(project->PasteClipboard());
    const int32_t total = (int32_t)project->m_editList->GetLength();
    ProjectPanelRecords r = ProjectPanelOf(project);
    ASSERT_EQ(r.video != nullptr, c.video);
    ASSERT_EQ(r.audio != nullptr, c.audio);
    if (c.video) {
      std::unique_ptr<VideoFormatRecord> own(source->GetStreamFile()->CopyVideoFormat());
      EXPECT_EQ(0, std::memcmp(r.video.get(), own.get(), sizeof(VideoFormatRecord)));
      EXPECT_EQ(r.videoInfo.Size(), -1);
      EXPECT_EQ((int32_t)r.videoInfo.Count(), total);
    }
    if (c.audio) {
      EXPECT_EQ(r.audioInfo.Size(), -1);
      int32_t want = total;
      if (c.video) {
        // Seconds of pictures times audio frames per second.
        const AVIStreamHeader* v = source->GetStreamFile()->GetVideoHeader();
        const double seconds = total * (double)v->dwScale / v->dwRate;
        want = (int32_t)(seconds * r.audio->framesPerMegaSecond / 1e6 + 0.5);
        EXPECT_NE(want, total);
      }
      EXPECT_EQ((int32_t)r.audioInfo.Count(), want);
    }
    // The view draws those records, each under a title of its own.
    CKindVcrView* view = ViewOf(project);
    ASSERT_NE(view, nullptr);
    project->UpdateAllViews(nullptr, kHintEditList);
    UiDriver::PumpUntilIdle();
    UiDriver::Click(view, IDC_PROPERTIES);
    ASSERT_TRUE(view->IsPropertiesShown());
    CClientDC dc(view);
    view->OnDraw(&dc);
    int titles = 0;
    for (const PanelText& t : view->PanelTexts()) titles += t.title ? 1 : 0;
    EXPECT_EQ(titles, (c.video ? 1 : 0) + (c.audio ? 1 : 0));
    if (c.kind == kKindPrg2)
      EXPECT_TRUE(
          UiDriver::SavePng(view->GetParentFrame(), BinFile("kavlo_project_panel_prg2.png")));
    project->SetModifiedFlag(FALSE);
  }
  // Frame-rate codes without a picture rate give no estimate.
  EXPECT_EQ(EstimatedAudioFrames(250, 0, 41666666), -1);
  EXPECT_EQ(EstimatedAudioFrames(250, 9, 41666666), -1);
  EXPECT_EQ(EstimatedAudioFrames(250, 3, 41666666), 417);
}

// Paste, cut, delete and undo pressed in the view and chosen in the menu.
TEST_F(ProjectViews, EditingThroughTheView) {
  CStreamProjectDoc* project = nullptr;
  CKindVcrView* view = PastedProject(&project);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(project->m_editList->GetLength(), 12u);
  UiDriver::MenuCommand(Frame(), ID_EDIT_PASTE);
  ASSERT_EQ(project->m_editList->GetLength(), 24u);
  EXPECT_EQ(project->m_currentFrame, 24u);
  project->m_markIn = 3;
  project->m_markOut = 7;
  UiDriver::Command(view, IDC_CUT);
  EXPECT_EQ(project->m_editList->GetLength(), 24u) << "a cut leaves a gap";
  EXPECT_EQ(Shown(*project->m_editList, 3), ShownFrame{});
  EXPECT_EQ(GetClipboardList(1)->GetLength(), 5u);
  // A cut saves no undo copy: Undo takes back the last paste.
  UiDriver::MenuCommand(Frame(), ID_EDIT_UNDO);
  EXPECT_EQ(project->m_editList->GetLength(), 12u);
  EXPECT_EQ(Shown(*project->m_editList, 3).frame, 3u);
  project->m_markIn = 3;
  project->m_markOut = 7;
  UiDriver::Command(view, IDC_DELETE);
  EXPECT_EQ(project->m_editList->GetLength(), 7u) << "a delete closes the gap";
  EXPECT_EQ(Shown(*project->m_editList, 3).frame, 8u);
  EXPECT_EQ(host.Pending(), 0u);
}

// Each project view, empty and with pieces, at 96 and 120 dots per inch.
TEST_F(ProjectViews, Pictures) {
  for (int dpi : {96, 120}) {
    ASSERT_TRUE(Start({}, dpi));
    for (const KindSource& k : kKindSources) {
      SCOPED_TRACE(k.name);
      CStreamSourceDoc* source = OpenSourceDoc(Fixture(k.path), k.filter);
      ASSERT_NE(source, nullptr);
      CStreamProjectDoc* project = NewProject(k.kind);
      CKindVcrView* view = ViewOf(project);
      ASSERT_NE(view, nullptr);
      const std::string stem =
          std::string("kavlo_project_") + k.name + "_" + std::to_string(dpi) + "dpi_";
      EXPECT_TRUE(UiDriver::SavePng(view->GetParentFrame(), BinFile(stem + "empty.png")));
      Copy(source, 1, 10);
      UiDriver::Click(view, IDC_PASTE);
      EXPECT_FALSE(project->IsEditListEmpty());
      project->SetCurrentFrame(5);
      UiDriver::PumpUntilIdle();
      EXPECT_TRUE(UiDriver::SavePng(view->GetParentFrame(), BinFile(stem + "pieces.png")));
      project->SetModifiedFlag(FALSE);
      project->OnCloseDocument();
      ClearClipboard();
      source->OnCloseDocument();
      UiDriver::PumpUntilIdle();
    }
    Stop();
  }
}

// A project with pieces at position 0 shows the "before the first frame"
// picture (265) stretched over its picture area; at frame 1 the picture.
TEST_F(ProjectViews, BeforeTheFirstFramePlaceholder) {
  CStreamProjectDoc* project = nullptr;
  CKindVcrView* view = PastedProject(&project);
  ASSERT_NE(view, nullptr);
  view->GetSlider()->SendMessage(WM_VCR_POSITION, 0, 0);
  UiDriver::PumpUntilIdle();
  ASSERT_EQ(project->m_currentFrame, 0u);
  EXPECT_EQ(view->GetPlaceholder(), kPlaceholderBeforeFirst);
  // The placeholder's bright start bar, columns 10-13 of its 80.
  const RECT& r = view->FrameRect();
  const int w = r.right - r.left, h = r.bottom - r.top;
  CDC* dc = view->GetDC();
  EXPECT_EQ(dc->GetPixel(r.left + w * 12 / 80, r.top + h / 2), RGB(0xD0, 0xD0, 0xD8));
  EXPECT_EQ(dc->GetPixel(r.left + w * 30 / 80, r.top + h / 4), RGB(0x20, 0x20, 0x28));
  view->ReleaseDC(dc);
  view->GetSlider()->SendMessage(WM_VCR_POSITION, 0, 1);
  UiDriver::PumpUntilIdle();
  EXPECT_EQ(view->GetPlaceholder(), kPlaceholderPicture);
}

}  // namespace
