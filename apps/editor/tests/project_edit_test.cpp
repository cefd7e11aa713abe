// Projects built through the program's commands on real streams: copy of a
// source's marked range, File New's type choice, paste, delete, cut and
// undo, and the paste checks of every source kind against every project kind.
#include <map>

#include "apps/editor/clipboard.h"
#include "apps/editor/kavlo_resources.h"
#include "apps/editor/project_docs.h"
#include "apps/editor/stream_file.h"
#include "apps/editor/tests/kavlo_project_support.h"

using namespace KavloTest;

namespace {

class ProjectEdit : public ProjectFixture {};

TEST_F(ProjectEdit, PasteIntoANewProjectTakesTheCopysFormatsAndRate) {
  ASSERT_TRUE(Start());
  CStreamSourceDoc* source = OpenSourceDoc(Fixture("kavlo/m2v_gop300.m2v"), kVid2);
  ASSERT_NE(source, nullptr);
  // A new project empties the clipboard: it comes before the copy.
  CStreamProjectDoc* project = NewProject(kKindVid2);
  ASSERT_NE(project, nullptr);
  CopyFromSource(source, 101, 150);
  CSequenceList* clip = GetClipboardList(1);
  ASSERT_NE(clip, nullptr);
  ASSERT_EQ(clip->GetCount(), 1);
  EXPECT_EQ(clip->GetLength(), 50u);
  EXPECT_EQ(Shown(*clip, 1).frame, 101u);
  EXPECT_EQ(Shown(*clip, 50).frame, 150u);

  EXPECT_EQ(project->m_currentFrame, 0u);
  ASSERT_TRUE(project->PasteClipboard());
  EXPECT_EQ(project->m_editList->GetLength(), 50u);
  EXPECT_EQ(project->m_currentFrame, 50u);
  EXPECT_NE(project->m_videoFormat, nullptr);
  EXPECT_EQ(project->m_audioFormat, nullptr);
  const AVIStreamHeader* header = source->GetStreamFile()->GetVideoHeader();
  EXPECT_EQ(project->m_frameRate, (CFrameRate{header->dwRate, header->dwScale}));
  for (uint32_t p = 1; p <= 50; ++p) ASSERT_EQ(Shown(*project->m_editList, p).frame, 100 + p);
  EXPECT_TRUE(project->IsModified());
}

TEST_F(ProjectEdit, PasteDeleteCutAndUndo) {
  ASSERT_TRUE(Start());
  CStreamSourceDoc* source = OpenSourceDoc(Fixture("kavlo/m2v_gop300.m2v"), kVid2);
  ASSERT_NE(source, nullptr);
  CStreamProjectDoc* project = NewProject(kKindVid2);
  CopyFromSource(source, 1, 300);
  ASSERT_TRUE(project->PasteClipboard());
  ASSERT_EQ(project->m_editList->GetLength(), 300u);

  // 25 pictures (401-425) pasted after frame 100.
  CopyFromSource(source, 401, 425);
  project->m_currentFrame = 100;
  ASSERT_TRUE(project->PasteClipboard());
  CSequenceList& list = *project->m_editList;
  EXPECT_EQ(list.GetLength(), 325u);
  EXPECT_EQ(project->m_currentFrame, 125u);
  for (uint32_t p = 1; p <= 325; ++p) {
    uint32_t want = p <= 100 ? p : p <= 125 ? 400 + (p - 100) : p - 25;
    ASSERT_EQ(Shown(list, p).frame, want) << p;
  }

  // Delete closes the gap and brings marks and cursor to the old mark in.
  project->m_markIn = 10;
  project->m_markOut = 19;
  project->m_currentFrame = 200;
  ASSERT_TRUE(project->DeleteSelection(false));
  EXPECT_EQ(list.GetLength(), 315u);
  EXPECT_EQ(project->m_markIn, 10u);
  EXPECT_EQ(project->m_markOut, 10u);
  EXPECT_EQ(project->m_currentFrame, 10u);
  EXPECT_EQ(Shown(list, 10).frame, 20u);
  // The deleted range went to the clipboard.
  EXPECT_EQ(GetClipboardList(1)->GetLength(), 10u);

  // Cut leaves a gap and the marks.
  project->m_markIn = 30;
  project->m_markOut = 39;
  ASSERT_TRUE(project->CutSelection());
  EXPECT_EQ(list.GetLength(), 315u);
  EXPECT_EQ(list.FindContaining(35), nullptr);
  EXPECT_EQ(project->m_markIn, 30u);
  EXPECT_EQ(project->m_markOut, 39u);

  // Undo restores the state before the last paste, a second Undo the paste.
  ASSERT_TRUE(project->Undo());
  EXPECT_EQ(list.GetLength(), 300u);
  EXPECT_EQ(project->m_currentFrame, 100u);
  for (uint32_t p = 1; p <= 300; ++p) ASSERT_EQ(Shown(list, p).frame, p);
  ASSERT_TRUE(project->Undo());
  EXPECT_EQ(list.GetLength(), 315u);
  EXPECT_EQ(list.FindContaining(35), nullptr);
  EXPECT_EQ(Shown(list, 10).frame, 20u);
}

TEST_F(ProjectEdit, RefusalsChangeNothing) {
  ASSERT_TRUE(Start());
  CStreamProjectDoc* project = NewProject(kKindVid2);
  ASSERT_NE(project, nullptr);
  ClearClipboard();
  host.ExpectMessage(IDS_CLIPBOARD_EMPTY);
  EXPECT_FALSE(project->PasteClipboard());

  CStreamSourceDoc* wide = OpenSourceDoc(Fixture("kavlo/m2v_25.m2v"), kVid2);
  ASSERT_NE(wide, nullptr);
  CopyFromSource(wide, 1, 12);
  ASSERT_TRUE(project->PasteClipboard());
  // A stream of another picture size does not fit.
  CStreamSourceDoc* other = OpenSourceDoc(Fixture("kavlo/m2v_gop300.m2v"), kVid2);
  CopyFromSource(other, 1, 5);
  EXPECT_EQ(project->GetPasteCompatibility(), 3);
  EXPECT_FALSE(project->CanPaste());
  host.ExpectMessage(IDS_PASTE_INCOMPATIBLE);
  EXPECT_FALSE(project->PasteClipboard());
  EXPECT_EQ(project->m_editList->GetLength(), 12u);

  project->m_markIn = 8;
  project->m_markOut = 3;
  host.ExpectMessage(IDS_INVALID_SELECTION);
  EXPECT_FALSE(project->CopySelection());
  host.ExpectMessage(IDS_INVALID_SELECTION);
  EXPECT_FALSE(project->CutSelection());
  host.ExpectMessage(IDS_INVALID_SELECTION);
  EXPECT_FALSE(project->DeleteSelection(false));
  EXPECT_EQ(project->m_editList->GetLength(), 12u);
  EXPECT_EQ(host.Pending(), 0u);
}

// Which kind of source fits which kind of project, through the paste
// button's test, with the Video CD project's own compliance checks.
TEST_F(ProjectEdit, CanPasteTable) {
  struct Source {
    const char* path;
    int filter;
  };
  const std::map<BYTE, Source> sources = {
      {kKindAud1, {"mp2_ffmpeg_48k_stereo.mp2", kAud1}}, {kKindVid1, {"m1v_bframes.m1v", kVid1}},
      {kKindSys1, {"mpeg1_system.mpg", kSys1}},          {kKindVcd1, {"vcd_mplex.mpg", kVcd1}},
      {kKindVid2, {"kavlo/m2v_25.m2v", kVid2}},          {kKindPrg2, {"ps2_vob_mp2.vob", kPrg2}},
      {kKindAc3, {"ac3_48k_stereo.ac3", kAc3}},
  };
  const BYTE projects[] = {kKindAud1, kKindVid1, kKindSys1, kKindVcd1,
                           kKindVid2, kKindPrg2, kKindAc3};
  // source kind -> the project kinds that take it when empty. The system
  // stream's 128 kbit/s audio at 176x144 is no Video CD material.
  const std::map<BYTE, std::vector<BYTE>> accepted = {
      {kKindAud1, {kKindAud1}},
      {kKindVid1, {kKindVid1}},
      {kKindSys1, {kKindAud1, kKindVid1, kKindSys1}},
      {kKindVcd1, {kKindAud1, kKindVid1, kKindSys1, kKindVcd1}},
      {kKindVid2, {kKindVid2}},
      {kKindPrg2, {kKindAud1, kKindVid2, kKindPrg2}},
      {kKindAc3, {kKindAc3}},
  };
  ASSERT_TRUE(Start());
  std::map<BYTE, CStreamProjectDoc*> open;
  for (BYTE p : projects) open[p] = NewProject(p);
  for (const auto& [kind, s] : sources) {
    SCOPED_TRACE(s.path);
    CStreamSourceDoc* doc = OpenSourceDoc(Fixture(s.path), s.filter);
    ASSERT_NE(doc, nullptr);
    CopyFromSource(doc, 1, 2);
    for (BYTE p : projects) {
      const auto& yes = accepted.at(kind);
      bool want = std::find(yes.begin(), yes.end(), p) != yes.end();
      EXPECT_EQ(open[p]->CanPaste(), want) << "project kind " << (int)p;
    }
  }
}

}  // namespace
