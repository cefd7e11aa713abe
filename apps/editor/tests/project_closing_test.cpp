// Closing a source that projects, the clipboard or undo copies use: the
// questions asked, what Yes takes away and what No keeps; a playing project
// holds its sources; a cancelled exit leaves the questions on.
#include "apps/editor/clipboard.h"
#include "apps/editor/tests/kavlo_project_support.h"
#include "platform/framework/framework_strings.h"

using namespace KavloTest;

namespace {

class ProjectClosing : public ProjectFixture {
 protected:
  bool IsOpen(CStreamSourceDoc* doc) {
    for (CStreamSourceDoc* d : Sources())
      if (d == doc) return true;
    return false;
  }
};

// Where the source is used before its close, the questions and the answer.
TEST_F(ProjectClosing, QuestionsByUse) {
  enum Use { kProject = 1, kClipboard = 2, kUndo = 4 };
  struct Case {
    const char* name;
    int use;
    std::vector<UINT> questions;
    int answer;
  };
  const Case cases[] = {
      {"project, yes", kProject, {IDS_CLOSE_USED_SOURCE}, IDYES},
      {"project, no", kProject, {IDS_CLOSE_USED_SOURCE}, IDNO},
      {"clipboard, yes", kClipboard, {IDS_CLOSE_CLIPBOARD_SOURCE}, IDYES},
      {"clipboard, no", kClipboard, {IDS_CLOSE_CLIPBOARD_SOURCE}, IDNO},
      {"project and clipboard: one question",
       kProject | kClipboard,
       {IDS_CLOSE_USED_SOURCE},
       IDYES},
      {"undo, yes", kUndo, {IDS_CLOSE_UNDO_SOURCE}, IDYES},
      {"undo, no", kUndo, {IDS_CLOSE_UNDO_SOURCE}, IDNO},
      // The project left empty is reset, undo copy included.
      {"project and undo", kProject | kUndo, {IDS_CLOSE_USED_SOURCE}, IDYES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Start());
    CStreamSourceDoc* source = OpenSourceDoc(Fixture("kavlo/m2v_25.m2v"), kVid2);
    ASSERT_NE(source, nullptr);
    CStreamProjectDoc* project = NewProject(kKindVid2);
    CopyFromSource(source, 1, 5);
    if (c.use & kProject) {
      ASSERT_TRUE(project->PasteClipboard());
      if (c.use & kUndo) ASSERT_TRUE(project->PasteClipboard());
    } else if (c.use & kUndo) {
      ASSERT_TRUE(project->PasteClipboard());
      ASSERT_TRUE(project->PasteClipboard());
      ASSERT_TRUE(project->Undo());
      project->m_markIn = 1;
      project->m_markOut = 5;
      ASSERT_TRUE(project->DeleteSelection(false));
      ASSERT_TRUE(project->IsEditListEmpty());
    }
    if (!(c.use & kClipboard)) ClearClipboard();
    const bool withUndo = project->HasUndoPieces();
    ASSERT_EQ(withUndo, (c.use & kUndo) != 0);
    for (UINT q : c.questions) host.ExpectMessage(q, c.answer);
    source->OnCloseDocument();
    UiDriver::PumpUntilIdle();
    EXPECT_EQ(host.Pending(), 0u);
    const bool yes = c.answer == IDYES;
    EXPECT_EQ(IsOpen(source), !yes);
    if (c.use & kProject) EXPECT_EQ(project->IsEditListEmpty(), yes);
    if (c.use & kClipboard) EXPECT_EQ(GetClipboardCount() == 0, yes);
    if (c.use & kUndo) EXPECT_EQ(project->HasUndoPieces(), !yes);
    project->SetModifiedFlag(FALSE);
    ClearClipboard();
    Stop();
  }
}

// A source that a playing project uses stays open, with 10132.
TEST_F(ProjectClosing, PlayingProjectHoldsItsSource) {
  ASSERT_TRUE(Start());
  CStreamSourceDoc* source = OpenSourceDoc(Fixture("kavlo/m2v_25.m2v"), kVid2);
  ASSERT_NE(source, nullptr);
  CStreamProjectDoc* project = NewProject(kKindVid2);
  CopyFromSource(source, 1, 5);
  ASSERT_TRUE(project->PasteClipboard());
  ClearClipboard();
  project->m_state.Set(kDocPlaying);
  host.ExpectMessage(IDS_CLOSE_SOURCE_DECODING);
  source->OnCloseDocument();
  EXPECT_TRUE(IsOpen(source));
  EXPECT_FALSE(project->IsEditListEmpty());
  project->m_state.Clear(kDocPlaying);
  project->SetModifiedFlag(FALSE);
}

// Exit asks to save the project; after Cancel the program stays, and a
// source's close asks again instead of taking the pieces silently.
TEST_F(ProjectClosing, CancelledExitKeepsTheQuestions) {
  ASSERT_TRUE(Start());
  CStreamSourceDoc* source = OpenSourceDoc(Fixture("kavlo/m2v_25.m2v"), kVid2);
  ASSERT_NE(source, nullptr);
  CStreamProjectDoc* project = NewProject(kKindVid2);
  CopyFromSource(source, 1, 5);
  ASSERT_TRUE(project->PasteClipboard());
  ClearClipboard();
  host.ExpectMessage(AFX_IDP_ASK_TO_SAVE, IDCANCEL);
  UiDriver::MenuCommand(Frame(), ID_APP_EXIT);
  ASSERT_NE(Frame(), nullptr);
  EXPECT_EQ(host.Pending(), 0u);
  host.ExpectMessage(IDS_CLOSE_USED_SOURCE, IDNO);
  source->OnCloseDocument();
  EXPECT_EQ(host.Pending(), 0u);
  EXPECT_TRUE(IsOpen(source));
  EXPECT_FALSE(project->IsEditListEmpty());
  project->SetModifiedFlag(FALSE);
}

}  // namespace
