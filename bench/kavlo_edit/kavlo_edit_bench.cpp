// Runs Kavlo headless and builds a project through the editing commands:
// opens FILE as a source of KIND, makes a new project of that kind, then
// N times copies a 3-picture range of the source and pastes it at the end
// of the project; then undoes and redoes, saves and reloads the project
// (its source already open).
//
// usage: kavlo_edit_bench edit FILE --kind aud1|vid1|sys1|vcd1|vid2|prg2|ac3 --pieces N
// Last line (medians, milliseconds):
//   pieces=N paste_ms=P undo_ms=U save_ms=S load_ms=L
// A refusal prints its message and ends with status 1.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/editor/clipboard.h"
#include "apps/editor/editor_kinds.h"
#include "apps/editor/kavlo_app.h"
#include "apps/editor/kavlo_resources.h"
#include "apps/editor/main_frame.h"
#include "apps/editor/stream_project_doc.h"
#include "apps/editor/stream_source_doc.h"
#include "platform/framework/command_line.h"
#include "platform/framework/ui_host.h"

namespace {

struct Options {
  std::string path;
  // Stays -1 until --kind names a known kind, which Parse uses to refuse a missing or misspelt
  // one.
  int kindIndex = -1;
  int pieces = 0;
};

// The order matters: the index of a name, plus one, is the filter of the source dialog, and the
// index itself is the answer to File New.
const char* const kKinds[] = {"aud1", "vid1", "sys1", "vcd1", "vid2", "prg2", "ac3"};

bool Parse(int argc, char** argv, Options* o) {
  if (argc < 3 || std::strcmp(argv[1], "edit") != 0) return false;
  o->path = std::filesystem::absolute(argv[2]).string();
  for (int i = 3; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--kind") {
      for (int k = 0; k < 7; ++k)
        if (v == kKinds[k]) o->kindIndex = k;
    } else if (a == "--pieces") {
      // Text that is not a number gives 0, which the final check refuses along with negative
      // counts.
      o->pieces = std::atoi(v.c_str());
    } else {
      return false;
    }
  }
  return o->kindIndex >= 0 && o->pieces > 0;
}

// The desktop of a run without a user: the source dialog chooses FILE with
// the kind's filter, File New the kind; any message box is a refusal.
class BenchHost : public UiHost {
 public:
  // Keeps a reference, so the options must outlive the host; main declares them first.
  explicit BenchHost(const Options& o) : m_options(o) {}
  // Records the text and answers No. A later message replaces an earlier one, and the text is not
  // cleared, so Run can test it after a command has returned.
  int MessageBox(HWND, const char* text, const char*, UINT, UINT) override {
    refusal = text != nullptr ? text : "";
    return IDNO;
  }
  void Beep(UINT) override {}
  BOOL FileDialog(HWND, const FileDialogRequest&, FileDialogResult& result) override {
    result.paths = {m_options.path};
    // Filters count from 1 and kinds from 0: sys1 has index 2 and filter 3.
    result.filterIndex = m_options.kindIndex + 1;
    return TRUE;
  }
  BOOL FolderDialog(HWND, const char*, const char*, std::string&) override { return FALSE; }
  void RunModal(CDialog*) override {}
  void DebugText(const char*) override {}
  ScreenFacts Screen() override { return ScreenFacts{}; }
  BOOL FreeDiskSpace(const char* path, ULONGLONG* bytes) override {
    return AfxDefaultFreeDiskSpace(path, bytes);
  }
  BOOL StartProgram(const char*, const char*) override { return FALSE; }
  int ChooseDocumentType(HWND, const char*, const std::vector<std::string>&) override {
    return m_options.kindIndex;
  }
  std::string refusal;

 private:
  const Options& m_options;
};

// Takes a copy, so the caller's samples keep their order. For an even count it gives the lower of
// the two middle values: of 20 samples, the tenth smallest. No samples give 0.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[(v.size() - 1) / 2];
}

// Runs f once on a clock that does not jump with the system time. What f finds out comes back
// through the variables it captures.
template <typename F>
double Milliseconds(F f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

CStreamProjectDoc* NewestProject(CKavloApp& app) {
  CStreamProjectDoc* found = nullptr;
  for (CDocTemplate* t : app.DocTemplates())
    for (POSITION pos = t->GetFirstDocPosition(); pos != nullptr;)
      if (auto* d = dynamic_cast<CStreamProjectDoc*>(t->GetNextDoc(pos))) found = d;
  return found;
}

// Prefers the program's own message to what, and returns the exit status so that callers can
// return it directly.
int Fail(const BenchHost& host, const char* what) {
  std::printf("%s\n", host.refusal.empty() ? what : host.refusal.c_str());
  return 1;
}

int Run(CKavloApp& app, BenchHost& host, const Options& o, const std::string& folder) {
  CMainFrame* frame = KavloMainFrame();
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_OPEN_SOURCE, 0), 0);
  auto* source = dynamic_cast<CStreamSourceDoc*>(frame->GetActiveDocument());
  if (source == nullptr || !host.refusal.empty()) return Fail(host, "no source opened");
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_NEW, 0), 0);
  CStreamProjectDoc* project = NewestProject(app);
  if (project == nullptr) return Fail(host, "no project made");
  const uint32_t pictures = source->m_lastFrame;
  // The start of a range is taken modulo pictures - 3, which must not be zero or wrap below it.
  if (pictures < 4) return Fail(host, "the source is too short");
  std::vector<double> pastes, undos, saves, loads;
  for (int i = 0; i < o.pieces; ++i) {
    // With 10 pictures the divisor is 7, so i * 7 leaves 0 and the range is 1-3 for each piece;
    // with 12 it is 9, giving 1-3, 8-10, then 6-8.
    source->m_markIn = 1 + (uint32_t)(i * 7) % (pictures - 3);
    source->m_markOut = source->m_markIn + 2;
    if (!source->CopySelection()) return Fail(host, "copy refused");
    project->m_currentFrame = project->IsEditListEmpty() ? 0 : project->m_editList->GetLength();
    bool pasted = false;
    // The copy is left outside the timing, so the sample holds the paste alone.
    pastes.push_back(Milliseconds([&] { pasted = project->PasteClipboard(); }));
    if (!pasted) return Fail(host, "paste refused");
  }
  // A paste must add one entry to the edit list, even where two neighbouring pieces hold the same
  // frames.
  if (project->m_editList->GetCount() != o.pieces) return Fail(host, "pieces lost");
  // The count is even, so calls that undo and redo in turn leave the project as built before it is
  // saved and compared.
  for (int i = 0; i < 20; ++i) undos.push_back(Milliseconds([&] { project->Undo(); }));
  const std::string saved = folder + "/bench_project";
  for (int i = 0; i < 10; ++i) {
    bool ok = false;
    saves.push_back(Milliseconds([&] { ok = project->OnSaveDocument(saved.c_str()); }));
    if (!ok) return Fail(host, "save failed");
  }
  for (int i = 0; i < 10; ++i) {
    auto* loaded = static_cast<CStreamProjectDoc*>(project->GetRuntimeClass()->CreateObject());
    CFile file;
    if (!file.Open(saved.c_str(), CFile::modeRead)) return Fail(host, "the project vanished");
    loads.push_back(Milliseconds([&] {
      CArchive ar(&file, CArchive::load);
      loaded->Serialize(ar);
    }));
    // Compares the number of entries only, not their contents.
    bool same = loaded->m_editList->GetCount() == project->m_editList->GetCount();
    delete loaded;
    if (!same) return Fail(host, "the reloaded project differs");
  }
  std::printf("pieces=%d paste_ms=%.3f undo_ms=%.3f save_ms=%.3f load_ms=%.3f\n", o.pieces,
              Median(pastes), Median(undos), Median(saves), Median(loads));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, &o)) {
    std::fprintf(stderr,
                 "usage: kavlo_edit_bench edit FILE --kind aud1|vid1|sys1|vcd1|vid2|prg2|ac3 "
                 "--pieces N\n");
    return 2;
  }
  // The last argument 0 keeps a platform the caller has already set; otherwise Qt runs without a
  // display. It must be set before the toolkit starts.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // A writable array, because mkdtemp puts the real name in place of the X's.
  char folder[] = "/tmp/kavlo_edit_bench_XXXXXX";
  if (mkdtemp(folder) == nullptr) return 2;
  setenv("TESBA_WINDIR", folder, 1);
  BenchHost host(o);
  // The host is installed before the toolkit and the program start, so that messages during
  // start-up reach it too.
  AfxSetUiHost(&host);
  AfxInitToolkit();
  int status;
  {
    // The inner scope destroys the program before its folder is removed, while the host, declared
    // outside, still exists.
    CKavloApp app;
    // An empty command line keeps the bench's own arguments from the program.
    AfxSetCommandLine({});
    if (!app.InitInstance()) {
      std::printf("the program did not start\n");
      return 1;
    }
    if (app.m_splash.Exists()) app.m_splash.DestroyWindow();
    AfxPumpMessages();
    // The status is kept rather than returned, so that a failed run is also closed down in order.
    status = Run(app, host, o, folder);
    app.Options().Set(kOptionClosing);
    app.CloseAllDocuments(TRUE);
    for (CMultiDocTemplate* t : app.SourceTemplates())
      if (t != nullptr) t->CloseAllDocuments(TRUE);
    if (app.m_pMainWnd != nullptr) app.m_pMainWnd->DestroyWindow();
    // The window is gone by now, so the pointer is cleared before ExitInstance can use it.
    app.m_pMainWnd = nullptr;
    app.ExitInstance();
  }
  std::filesystem::remove_all(folder);
  return status;
}
