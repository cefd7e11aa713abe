// A project shows a title's rendered pictures on exactly the frames under
// it, across a join of pieces, and the source's pictures elsewhere; the
// title comes back from the project file with the same pixels.
#include <cstring>
#include <memory>

#include "apps/editor/effect.h"
#include "apps/editor/sequence_preview.h"
#include "apps/editor/tests/kavlo_project_support.h"
#include "apps/editor/tests/marks_fixtures.h"
#include "apps/editor/tests/title_support.h"
#include "apps/common/vcr/position_slider.h"
#include "apps/common/vcr/vcr_messages.h"
#include "apps/editor/vcr_views.h"
#include "platform/framework/afx_file.h"

using namespace KavloTest;

namespace {

class ProjectTitles : public ProjectFixture {
 protected:
  // The bits of a project frame as shown, or only from the edit list.
  static std::vector<uint8_t> Pixels(CStreamProjectDoc* project, uint32_t p, bool editOnly) {
    CPictureHolder holder;
    if (project->OpenDisplay(p, &holder, editOnly) == 0) return {};
    std::vector<uint8_t> bits;
    if (project->ShowFrame(p, &holder, editOnly) > 0 && holder.Get() != nullptr &&
        holder.Get()->HasValidBits()) {
      const CDibImage* image = holder.Get();
      const auto* b = static_cast<const uint8_t*>(image->Bits()->Lock());
      bits.assign(b, b + image->Header()->biSizeImage);
      image->Bits()->Unlock();
    }
    project->CloseDisplay(editOnly);
    return bits;
  }
  static CTitleEffect* Title(int width, int height) {
    return WhiteTitle("HELLO", POINT{width / 2, height / 2}, width, height, -(height / 4))
        .release();
  }
};

TEST_F(ProjectTitles, TitledFramesExactly) {
  ASSERT_TRUE(Start());
  CStreamSourceDoc* source = OpenSourceDoc(Fixture("kavlo/m2v_25.m2v"), kVid2);
  ASSERT_NE(source, nullptr);
  CStreamProjectDoc* project = NewProject(kKindVid2);
  CopyFromSource(source, 1, 12);
  ASSERT_TRUE(project->PasteClipboard());
  ASSERT_TRUE(project->PasteClipboard());  // a join after frame 12
  const BITMAPINFOHEADER* format = source->GetStreamFile()->GetPictureFormat();
  const uint32_t first = 10, last = 15;
  auto* piece = new CEffectSequence(first, last - first + 1, project->m_frameRate,
                                    Title(format->biWidth, std::abs(format->biHeight)));
  project->m_effectList->PlaceElement(piece);
  for (uint32_t p = 1; p <= project->m_editList->GetLength(); ++p) {
    SCOPED_TRACE(p);
    const std::vector<uint8_t> shown = Pixels(project, p, false);
    const std::vector<uint8_t> plain = Pixels(project, p, true);
    ASSERT_FALSE(plain.empty());
    ASSERT_EQ(shown.size(), plain.size());
    EXPECT_EQ(shown != plain, p >= first && p <= last);
  }
  // Saved and loaded: the same title over the same frames, the same pixels.
  const std::vector<uint8_t> before = Pixels(project, 12, false);
  const std::string path = (root / "titled.p2v").string();
  ASSERT_TRUE(project->OnSaveDocument(path.c_str()));
  project->OnCloseDocument();
  host.ExpectOpen({path});
  UiDriver::MenuCommand(Frame(), ID_FILE_OPEN);
  CStreamProjectDoc* loaded = NewestProject(kKindVid2);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetPathName().str(), path);  // the closed project's address may be reused
  EXPECT_EQ(Pixels(loaded, 12, false), before);
  EXPECT_EQ(Pixels(loaded, 9, false), Pixels(loaded, 9, true));
  loaded->SetModifiedFlag(FALSE);
}

// The stored record of an effect.
std::vector<uint8_t> RecordOf(const CEffect* effect) {
  CMemFile file(1024);
  WriteEffectToFile(effect, file);
  std::vector<uint8_t> bytes((size_t)file.GetLength());
  file.SeekToBegin();
  file.Read(bytes.data(), (UINT)bytes.size());
  return bytes;
}

const CEffect* FirstEffect(CStreamProjectDoc* project) {
  if (project->m_effectList == nullptr || project->m_effectList->IsEmpty()) return nullptr;
  return static_cast<const CEffectSequence*>(project->m_effectList->FindSequenceAt(1))->GetEffect();
}

// Titling from the menu over marks 10-15 of a project joined at 12: the view
// shows the title on those frames only; Undo removes it and Undo again
// brings it back; inverted marks are refused; a cancelled or blank title
// leaves no effect and no undo copy; the title comes back from the project
// file with the same record.
TEST_F(ProjectTitles, TitlingThroughTheMenu) {
  ASSERT_TRUE(Start());
  CStreamSourceDoc* source = OpenSourceDoc(MarksFixture("ps2_marks.mpg"), kPrg2);
  ASSERT_NE(source, nullptr);
  CStreamProjectDoc* project = NewProject(kKindPrg2);
  ASSERT_NE(project, nullptr);
  CopyFromSource(source, 1, 12);
  ASSERT_TRUE(project->PasteClipboard());
  ASSERT_TRUE(project->PasteClipboard());
  const uint32_t length = project->m_editList->GetLength();
  project->m_markIn = 10;
  project->m_markOut = 15;
  project->UpdateAllViews(nullptr, kHintEditList);

  auto title = [&](const char* text, bool ok) {
    host.OnDialog(IDD_TITLE, [=](CDialog* d) {
      UiDriver::TypeText(d, IDC_TITLE_TEXT, text);
      UiDriver::PumpUntilIdle();
      UiDriver::Click(d, ok ? IDOK : IDCANCEL);
    });
    UiDriver::MenuCommand(Frame(), ID_TITLING);
    UiDriver::PumpUntilIdle();
  };
  // Cancelled and blank titles: nothing laid, Undo still takes back the paste.
  title("HELLO", false);
  title("   ", true);
  EXPECT_EQ(FirstEffect(project), nullptr);
  ASSERT_NE(project->m_undoEditList, nullptr);
  EXPECT_EQ(project->m_undoEditList->GetLength(), 12u);  // the copy the second paste made

  title("HELLO", true);
  ASSERT_NE(FirstEffect(project), nullptr);
  auto titled = [&] {
    std::string frames;
    for (uint32_t p = 1; p <= length; ++p)
      frames += Pixels(project, p, false) != Pixels(project, p, true) ? 'T' : '.';
    return frames;
  };
  EXPECT_EQ(titled(), ".........TTTTTT.........");
  // The view shows the title from its first frame to its last.
  POSITION at = project->GetFirstViewPosition();
  auto* view = dynamic_cast<CKindVcrView*>(project->GetNextView(at));
  ASSERT_NE(view, nullptr);
  for (uint32_t p : {9u, 10u, 15u, 16u, 12u}) {
    SCOPED_TRACE(p);
    view->GetSlider()->SendMessage(WM_VCR_POSITION, 0, p);
    UiDriver::PumpUntilIdle();
    ASSERT_EQ(project->m_currentFrame, p);
    const CDibImage* shown = project->GetPicture();
    ASSERT_TRUE(shown != nullptr && shown->HasValidBits());
    const auto* bits = static_cast<const uint8_t*>(shown->Bits()->Lock());
    const std::vector<uint8_t> viewed(bits, bits + shown->Header()->biSizeImage);
    shown->Bits()->Unlock();
    EXPECT_EQ(viewed, Pixels(project, p, p < 10 || p > 15));
  }
  EXPECT_TRUE(UiDriver::SavePng(view->GetParentFrame(), BinFile("kavlo_title_project_view.png")));

  const std::vector<uint8_t> record = RecordOf(FirstEffect(project));
  project->Undo();
  EXPECT_EQ(titled(), std::string(length, '.'));
  project->Undo();
  EXPECT_EQ(titled(), ".........TTTTTT.........");
  EXPECT_EQ(project->m_editList->GetLength(), length);

  project->m_markIn = 15;
  project->m_markOut = 10;
  host.ExpectMessage(IDS_INVALID_SELECTION);
  EXPECT_FALSE(project->ApplyEffect(kEffectTitling));

  const std::string path = (root / "titled.p2p").string();
  ASSERT_TRUE(project->OnSaveDocument(path.c_str()));
  const std::vector<uint8_t> before = Pixels(project, 12, false);
  project->OnCloseDocument();
  host.ExpectOpen({path});
  UiDriver::MenuCommand(Frame(), ID_FILE_OPEN);
  CStreamProjectDoc* loaded = NewestProject(kKindPrg2);
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(FirstEffect(loaded), nullptr);
  EXPECT_EQ(RecordOf(FirstEffect(loaded)), record);
  EXPECT_EQ(Pixels(loaded, 12, false), before);
  loaded->SetModifiedFlag(FALSE);
}

// Video CD and audio projects offer no Titling: the menu command reaches no
// dialog and lays nothing.
TEST_F(ProjectTitles, NoTitlingForVideoCdOrAudio) {
  ASSERT_TRUE(Start());
  CStreamSourceDoc* vcd = OpenSourceDoc(MarksFixture("vcd_marks.mpg"), kVcd1);
  CStreamSourceDoc* mp2 = OpenSourceDoc(Fixture("mp2_ffmpeg_48k_stereo.mp2"), kAud1);
  ASSERT_NE(vcd, nullptr);
  ASSERT_NE(mp2, nullptr);
  for (auto [source, kind] : {std::pair{vcd, kKindVcd1}, std::pair{mp2, kKindAud1}}) {
    SCOPED_TRACE(kind);
    CStreamProjectDoc* project = NewProject(kind);
    ASSERT_NE(project, nullptr);
    CopyFromSource(source, 1, 24);
    ASSERT_TRUE(project->PasteClipboard());
    project->m_markIn = 2;
    project->m_markOut = 12;
    project->UpdateAllViews(nullptr, kHintEditList);
    UiDriver::MenuCommand(Frame(), ID_TITLING);
    UiDriver::PumpUntilIdle();
    EXPECT_EQ(FirstEffect(project), nullptr);
    project->SetModifiedFlag(FALSE);
  }
}

}  // namespace
