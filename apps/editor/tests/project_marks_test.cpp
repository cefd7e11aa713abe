// Project marks by edit mode, against the picture types ffprobe reports of
// each piece's source: frame accurate marks stay, I/P-accurate marks in go
// back to an I picture and marks out forward to an I or P picture, GOP
// accurate marks in go back to an I picture, and a Video CD project snaps
// in every mode.
#include <sstream>

#include "apps/editor/clipboard.h"
#include "apps/editor/tests/kavlo_project_support.h"
#include "tests/support/stream_test_support.h"

using namespace KavloTest;
using stream_test::Capture;
using stream_test::HaveTool;

namespace {

// The picture types of a stream in display order (I, P or B per picture).
std::string PictureTypes(const std::string& path) {
  std::istringstream lines(
      Capture("ffprobe -v quiet -select_streams v:0 -show_entries "
              "frame=pict_type -of csv=p=0 '" +
              path + "'"));
  std::string types, line;
  while (std::getline(lines, line))
    if (!line.empty() && (line[0] == 'I' || line[0] == 'P' || line[0] == 'B')) types += line[0];
  return types;
}

// The nearest picture of a kind (letters in `kinds`) at or before / at or
// after picture s (from 1) within [lo, hi]; 0 when there is none.
uint32_t Nearest(const std::string& types, uint32_t s, uint32_t lo, uint32_t hi,
                 const std::string& kinds, bool next) {
  for (uint32_t j = s; j >= lo && j <= hi; next ? ++j : --j)
    if (kinds.find(types[j - 1]) != std::string::npos) return j;
  return 0;
}

class ProjectMarks : public ProjectFixture {
 protected:
  // A project of two pieces of the source: pictures 1-12, then 2-11.
  CStreamProjectDoc* TwoPieces(BYTE kind, const std::string& path, int filter) {
    CStreamSourceDoc* source = OpenSourceDoc(path, filter);
    if (source == nullptr) return nullptr;
    CStreamProjectDoc* project = NewProject(kind);
    CopyFromSource(source, 1, 12);
    project->PasteClipboard();
    CopyFromSource(source, 2, 11);
    project->PasteClipboard();
    return project;
  }
  // The source picture of a project frame and its piece's source range.
  struct Place {
    uint32_t s, lo, hi, first;
  };
  static Place PlaceOf(CStreamProjectDoc* project, uint32_t p) {
    const CSequencePreview* piece = project->m_editList->FindContaining(p);
    return {piece->SourceFrameAt(p), piece->GetSourceIn(), piece->m_sourceOut, piece->m_first};
  }
  static uint32_t Back(const Place& at, uint32_t found, uint32_t asked) {
    return found == 0 ? asked : at.first + (found - at.lo);
  }
};

TEST_F(ProjectMarks, ByEditMode) {
  if (!HaveTool("ffprobe")) GTEST_SKIP() << "ffprobe not installed";
  const std::string path = Fixture("kavlo/m2v_25.m2v");
  const std::string types = PictureTypes(path);
  ASSERT_EQ(types.size(), 12u);
  ASSERT_TRUE(Start());
  CStreamProjectDoc* project = TwoPieces(kKindVid2, path, kVid2);
  ASSERT_NE(project, nullptr);
  ASSERT_EQ(project->m_editList->GetLength(), 22u);
  for (int mode : {0, 1, 2}) {
    app->SetEditModeBits(mode);
    for (uint32_t p = 1; p <= 22; ++p) {
      SCOPED_TRACE("mode " + std::to_string(mode) + " frame " + std::to_string(p));
      const Place at = PlaceOf(project, p);
      project->OnUpdateIn(p);
      uint32_t in = mode == 0 ? p : Back(at, Nearest(types, at.s, at.lo, at.hi, "I", false), p);
      EXPECT_EQ(project->m_markIn, in);
      EXPECT_EQ(project->m_currentFrame, in);
      if (mode == 1) {
        project->OnUpdateOut(p);
        EXPECT_EQ(project->m_markOut, Back(at, Nearest(types, at.s, at.lo, at.hi, "IP", true), p));
      } else if (mode == 0) {
        project->OnUpdateOut(p);
        EXPECT_EQ(project->m_markOut, p);
      }
    }
  }
  // Clamped: 0 becomes 1, past the end the last frame.
  app->SetEditModeBits(0);
  project->OnUpdateIn(0);
  EXPECT_EQ(project->m_markIn, 1u);
  project->OnUpdateOut(500);
  EXPECT_EQ(project->m_markOut, 22u);
}

// A Video CD project's marks in go back to an I picture in frame mode too.
TEST_F(ProjectMarks, VideoCdSnapsInEveryMode) {
  if (!HaveTool("ffprobe")) GTEST_SKIP() << "ffprobe not installed";
  const std::string path = Fixture("vcd_mplex.mpg");
  const std::string types = PictureTypes(path);
  ASSERT_FALSE(types.empty());
  ASSERT_TRUE(Start());
  app->SetEditModeBits(0);
  CStreamSourceDoc* source = OpenSourceDoc(path, kVcd1);
  ASSERT_NE(source, nullptr);
  CStreamProjectDoc* project = NewProject(kKindVcd1);
  CopyFromSource(source, 1, source->m_lastFrame);
  ASSERT_TRUE(project->PasteClipboard());
  for (uint32_t p = 1; p <= project->m_editList->GetLength(); ++p) {
    const Place at = PlaceOf(project, p);
    project->OnUpdateIn(p);
    EXPECT_EQ(project->m_markIn, Back(at, Nearest(types, at.s, at.lo, at.hi, "I", false), p)) << p;
  }
}

// An MPEG-1 system source's in marks go back to an I picture in frame mode
// too, but only while a Video CD project is visible.
TEST_F(ProjectMarks, SystemSourceSnapsUnderAVisibleVideoCdProject) {
  if (!HaveTool("ffprobe")) GTEST_SKIP() << "ffprobe not installed";
  const std::string path = Fixture("mpeg1_system.mpg");
  const std::string types = PictureTypes(path);
  ASSERT_FALSE(types.empty());
  ASSERT_TRUE(Start());
  app->SetEditModeBits(0);
  CStreamSourceDoc* source = OpenSourceDoc(path, kSys1);
  ASSERT_NE(source, nullptr);
  const uint32_t last = source->m_lastFrame;
  ASSERT_EQ(last, types.size());
  auto marksIn = [&] {
    std::vector<uint32_t> in;
    for (uint32_t p = 1; p <= last; ++p) {
      source->m_markOut = last;
      source->OnUpdateIn(p);
      in.push_back(source->m_markIn);
    }
    return in;
  };
  std::vector<uint32_t> exact, snapped;
  for (uint32_t p = 1; p <= last; ++p) {
    exact.push_back(p);
    snapped.push_back(Nearest(types, p, 1, last, "I", false));
  }
  ASSERT_NE(exact, snapped);
  EXPECT_EQ(marksIn(), exact) << "no project";
  CStreamProjectDoc* vcd = NewProject(kKindVcd1);
  ASSERT_NE(vcd, nullptr);
  EXPECT_EQ(marksIn(), snapped) << "a Video CD project visible";
  POSITION at = vcd->GetFirstViewPosition();
  CFrameWnd* frame = vcd->GetNextView(at)->GetParentFrame();
  UiDriver::Minimize(frame, true);
  EXPECT_EQ(marksIn(), exact) << "the Video CD project minimised";
}

}  // namespace
