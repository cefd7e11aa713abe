// kavlo_bench edit: a project built through the editing commands, undone,
// saved and reloaded; with --title, a title laid over a stretch of it
// through Titling and the project view stepped across it.
#include <cstdio>
#include <string>
#include <vector>

#include "apps/common/vcr/position_slider.h"
#include "apps/common/vcr/vcr_messages.h"
#include "apps/editor/dib_image.h"
#include "apps/editor/kavlo_app.h"
#include "apps/editor/kavlo_resources.h"
#include "apps/editor/main_frame.h"
#include "apps/editor/pro_vcr_view.h"
#include "apps/editor/stream_project_doc.h"
#include "apps/editor/stream_source_doc.h"
#include "bench/kavlo/kavlo_bench.h"
#include "platform/framework/app.h"

namespace {

// Walks the documents of the program's templates and keeps the last project met, or returns null
// when there is none.
CStreamProjectDoc* NewestProject() {
  CStreamProjectDoc* found = nullptr;
  for (CDocTemplate* t : KavloApp()->DocTemplates())
    for (POSITION pos = t->GetFirstDocPosition(); pos != nullptr;)
      if (auto* d = dynamic_cast<CStreamProjectDoc*>(t->GetNextDoc(pos))) found = d;
  return found;
}

CProVcrView* ViewOf(CDocument* doc) {
  POSITION pos = doc->GetFirstViewPosition();
  return pos != nullptr ? dynamic_cast<CProVcrView*>(doc->GetNextView(pos)) : nullptr;
}

// The titling dialog as a user fills it: "TITLE" typed, then OK.
void TypeTitle(CDialog* dialog) {
  // A dialog made from another template is left alone, so the text and the OK go to titling alone.
  if (dialog->GetTemplateId() != IDD_TITLE && dialog->GetTemplateId() != IDD_TITLE_SMALL_FONTS)
    return;
  if (CWnd* text = dialog->GetDlgItem(IDC_TITLE_TEXT)) text->SetWindowText("TITLE");
  AfxPumpMessages();
  dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// Lays the title, then steps the project view from frame 1 to the title's
// last frame: the step times before and inside the title, and the memory
// grown over the titled steps.
int StepAcrossTitle(const EditOptions& o, BenchHost& host, CStreamProjectDoc* project) {
  if (o.titleLast > project->m_lastFrame) return Fail(host, "the title ends past the project");
  CProVcrView* view = ViewOf(project);
  if (view == nullptr) return Fail(host, "the project has no view");
  project->m_markIn = o.titleFirst;
  project->m_markOut = o.titleLast;
  // The hook is set for this one command and cleared right after, so that a later dialog is not
  // typed into.
  host.onDialog = TypeTitle;
  view->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TITLING, 0), 0);
  host.onDialog = nullptr;
  // The result of the command is not looked at; the effect list shows whether the dialog led to a
  // title.
  if (project->m_effectList == nullptr || project->m_effectList->IsEmpty())
    return Fail(host, "no title laid");
  // The walk starts on frame 1, so the first step has to land on frame 2, as the check in the loop
  // expects.
  view->GetSlider()->SendMessage(WM_VCR_POSITION, 0, 1);
  std::vector<double> plain, titled;
  long rssAtFirst = 0, failed = 0;
  // frame is where the step must arrive. With --title 3-5 the step to 2 goes into plain, those to
  // 3, 4 and 5 into titled, and the memory baseline is read after the step to 3.
  for (uint32_t frame = 2; frame <= o.titleLast; ++frame) {
    const double ms = Milliseconds(
        [&] { view->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_STEP_FORWARD, BN_CLICKED), 0); });
    if (project->m_currentFrame != frame || project->GetPicture() == nullptr ||
        !project->GetPicture()->HasValidBits())
      ++failed;
    (frame < o.titleFirst ? plain : titled).push_back(ms);
    if (frame == o.titleFirst) rssAtFirst = ResidentKb();
  }
  if (o.titleFirst == 1) rssAtFirst = ResidentKb();
  const long grown = ResidentKb() - rssAtFirst;
  if (failed > 0) {
    std::printf("%ld steps left no picture\n", failed);
    return 1;
  }
  // Starts with a space and has no newline, because it continues the line RunEdit began and
  // RunEdit ends it.
  std::printf(" step_ms=%.2f titled_step_ms=%.2f rss_grow_kb=%ld", Median(plain), Median(titled),
              grown);
  return 0;
}

}  // namespace

int RunEdit(const EditOptions& o, BenchHost& host, const std::string& folder) {
  CMainFrame* frame = KavloMainFrame();
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_OPEN_SOURCE, 0), 0);
  auto* source = dynamic_cast<CStreamSourceDoc*>(frame->GetActiveDocument());
  if (source == nullptr || !host.refusal.empty()) return Fail(host, "no source opened");
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_NEW, 0), 0);
  CStreamProjectDoc* project = NewestProject();
  if (project == nullptr) return Fail(host, "no project made");
  const uint32_t pictures = source->m_lastFrame;
  // pictures - 3 is the divisor below: 3 pictures would divide by zero, and fewer would wrap the
  // unsigned difference.
  if (pictures < 4) return Fail(host, "the source is too short");
  std::vector<double> pastes, undos, saves, loads;
  for (int i = 0; i < o.pieces; ++i) {
    // Spreads the 3-picture ranges over the source. With 20 pictures the divisor is 17, so the
    // pieces are 1-3, 8-10, 15-17, then 5-7. The highest start is pictures - 3, so a range stays
    // inside the source.
    source->m_markIn = 1 + (uint32_t)(i * 7) % (pictures - 3);
    source->m_markOut = source->m_markIn + 2;
    if (!source->CopySelection()) return Fail(host, "copy refused");
    // Moves to the last frame so that the paste goes at the end; an empty project has no length to
    // ask for and uses 0.
    project->m_currentFrame = project->IsEditListEmpty() ? 0 : project->m_editList->GetLength();
    bool pasted = false;
    pastes.push_back(Milliseconds([&] { pasted = project->PasteClipboard(); }));
    if (!pasted) return Fail(host, "paste refused");
  }
  if (project->m_editList->GetCount() != o.pieces) return Fail(host, "pieces lost");
  // An even number of undos: the project ends as it was built.
  for (int i = 0; i < 20; ++i) undos.push_back(Milliseconds([&] { project->Undo(); }));
  const std::string saved = folder + "/bench_project";
  for (int i = 0; i < 10; ++i) {
    bool ok = false;
    saves.push_back(Milliseconds([&] { ok = project->OnSaveDocument(saved.c_str()); }));
    if (!ok) return Fail(host, "save failed");
  }
  for (int i = 0; i < 10; ++i) {
    // A bare document of the project's own class, made without a template, so it is deleted here
    // by hand.
    auto* loaded = static_cast<CStreamProjectDoc*>(project->GetRuntimeClass()->CreateObject());
    CFile file;
    if (!file.Open(saved.c_str(), CFile::modeRead)) return Fail(host, "the project vanished");
    // The archive is made and destroyed inside the timed call, so its closing counts as load time;
    // opening the file does not.
    loads.push_back(Milliseconds([&] {
      CArchive ar(&file, CArchive::load);
      loaded->Serialize(ar);
    }));
    bool same = loaded->m_editList->GetCount() == project->m_editList->GetCount();
    delete loaded;
    if (!same) return Fail(host, "the reloaded project differs");
  }
  std::printf("pieces=%d paste_ms=%.3f undo_ms=%.3f save_ms=%.3f load_ms=%.3f", o.pieces,
              Median(pastes), Median(undos), Median(saves), Median(loads));
  const int status = o.titleFirst != 0 ? StepAcrossTitle(o, host, project) : 0;
  std::printf("\n");
  return status;
}
