// A project shows a title's rendered pictures on exactly the frames under
// it, across a join of pieces, and the source's pictures elsewhere; the
// title comes back from the project file with the same pixels.
#include <cstring>
#include <memory>

#include "apps/editor/effect.h"
#include "apps/editor/sequence_preview.h"
#include "apps/editor/tests/kavlo_project_support.h"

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
    auto* title = static_cast<CTitleEffect*>(CreateEffect(kEffectTitling));
    title->m_lineCount = 1;
    title->m_text[0] = "HELLO";
    title->m_colour[0] = RGB(255, 255, 255);
    title->m_position[0] = {width / 2, height / 2};
    title->m_font[0].lfHeight = -(height / 4);
    std::strcpy(title->m_font[0].lfFaceName, "Arial");
    title->m_alignment = TA_BASELINE | TA_CENTER;
    title->m_scaled = 1;
    title->m_designWidth = (uint32_t)width;
    title->m_designHeight = (uint32_t)height;
    title->m_edited = 1;
    return title;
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
  ASSERT_NE(loaded, project);
  EXPECT_EQ(Pixels(loaded, 12, false), before);
  EXPECT_EQ(Pixels(loaded, 9, false), Pixels(loaded, 9, true));
  loaded->SetModifiedFlag(FALSE);
}

}  // namespace
