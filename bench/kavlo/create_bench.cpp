// Runs Kavlo headless: opens FILE through "Open a source" (as the kind it is
// identified as), makes a new project of --kind, copies each piece of
// --pieces (source frames A-B, in order) and pastes it at the project's end,
// lays a title over the project frames of --title, and times Create movie
// into OUT with the save dialog's type --form (No to keeping the elementary
// streams; OK to the Video CD project's editing-mode notice).
//
// usage: kavlo_bench create FILE OUT --kind prg2|sys1|vcd1|vid2|vid1|aud1|ac3
//                    --pieces A-B[,A-B...] [--form 0|1|2] [--title A-B]
// Last line: pictures=P audio_frames=A bytes=Y seconds=S video_s=V audio_s=U mux_s=M
// (P and A as the library counts them in OUT; the stage times are the time
// spent under each progress bar). A failure prints its message and exits 1.
#include "bench/kavlo/create_bench.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/common/source_kinds.h"
#include "apps/editor/editor_kinds.h"
#include "apps/editor/effect.h"
#include "apps/editor/kavlo_app.h"
#include "apps/editor/kavlo_resources.h"
#include "apps/editor/main_frame.h"
#include "apps/editor/movie_progress.h"
#include "apps/editor/sequence_list.h"
#include "apps/editor/stream_project_doc.h"
#include "apps/editor/stream_source_doc.h"
#include "apps/editor/tests/title_support.h"
#include "bench/kavlo/bench_session.h"
#include "mpeglib/streams/handles/audio_stream.h"
#include "mpeglib/streams/handles/stream_open.h"
#include "mpeglib/streams/handles/video_stream.h"
#include "platform/framework/command_line.h"
#include "platform/framework/ui_host.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Range {
  uint32_t first = 0, last = 0;
};

struct Options {
  std::string path, output;
  BYTE kind = 0;
  std::vector<Range> pieces;
  int form = 0;
  Range title;
};

// The editor kind whose settings tag is name in lower case ("prg2").
BYTE KindNamed(const std::string& name) {
  for (const EditorKindRow& row : kEditorKinds) {
    std::string tag = KindTag(row.kind);
    for (char& ch : tag) ch = (char)std::tolower((unsigned char)ch);
    if (tag == name) return row.kind;
  }
  return 0;
}

bool ParseRange(const std::string& text, Range* r) {
  return std::sscanf(text.c_str(), "%u-%u", &r->first, &r->last) == 2 && r->first >= 1 &&
         r->first <= r->last;
}

bool Parse(int argc, char** argv, Options* o) {
  if (argc < 4 || std::strcmp(argv[1], "create") != 0) return false;
  o->path = std::filesystem::absolute(argv[2]).string();
  o->output = std::filesystem::absolute(argv[3]).string();
  for (int i = 4; i + 1 < argc; i += 2) {
    const std::string a = argv[i], v = argv[i + 1];
    if (a == "--kind") {
      o->kind = KindNamed(v);
    } else if (a == "--pieces") {
      for (size_t at = 0; at <= v.size();) {
        size_t comma = v.find(',', at);
        if (comma == std::string::npos) comma = v.size();
        Range r;
        if (!ParseRange(v.substr(at, comma - at), &r)) return false;
        o->pieces.push_back(r);
        at = comma + 1;
      }
    } else if (a == "--form") {
      o->form = std::atoi(v.c_str());
    } else if (a == "--title") {
      if (!ParseRange(v, &o->title)) return false;
    } else {
      return false;
    }
  }
  return o->kind != 0 && !o->pieces.empty() && o->form >= 0 && o->form <= 2;
}

// The desktop for a run without a user: FILE in the open dialog with the
// kind's filter, Yes to opening it as the kind it is, OUT in the save dialog,
// No to keeping elementary streams; any other message is a failure. Time
// between progress messages counts for the stage of the bar that reports.
class CreateHost : public UiHost {
 public:
  explicit CreateHost(const Options& o) : m_options(o) {}
  int MessageBox(HWND, const char* text, const char*, UINT type, UINT id) override {
    if (id >= IDS_IDENTIFIED_SYS1 && id <= IDS_IDENTIFIED_AC3) return IDYES;
    if (IsSuccess(id)) return IDNO;
    if (id == IDS_VCD_PROJECT_GOP_ONLY) return IDOK;  // a notice, not a failure
    if (failure.empty()) failure = text != nullptr ? text : "";
    return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
  }
  void Beep(UINT) override {}
  BOOL FileDialog(HWND, const FileDialogRequest& request, FileDialogResult& result) override {
    if (request.open) {
      if (m_opened) return FALSE;
      m_opened = true;
      result.paths = {m_options.path};
      result.filterIndex = FilterOf(m_options.kind);
    } else {
      if (m_saved) return FALSE;
      m_saved = true;
      result.paths = {m_options.output};
      result.filterIndex = m_options.form + 1;
    }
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
    return FilterOf(m_options.kind) - 1;
  }
  void ObserveMessage(HWND, UINT msg, WPARAM, LPARAM) override {
    int stage = -1;
    if (msg == GetProgressMessage4(1) || msg == GetProgressMessage4(2) ||
        msg == GetProgressMessage2(1) || msg == GetProgressMessage2(2))
      stage = 0;
    else if (msg == GetProgressMessage4(3) || msg == ProgressMessage11())
      stage = 1;
    else if (msg == GetProgressMessage4(4))
      stage = 2;
    if (stage < 0 || !m_timing) return;
    const Clock::time_point now = Clock::now();
    seconds[stage] += std::chrono::duration<double>(now - m_last).count();
    m_last = now;
  }
  void StartTiming() {
    m_timing = true;
    m_last = Clock::now();
  }

  std::string failure;
  double seconds[3] = {0, 0, 0};  // video, audio, multiplexing

 private:
  static int FilterOf(BYTE kind) {
    for (int i = 0; i < 7; ++i)
      if (kEditorKinds[i].kind == kind) return i + 1;
    return 0;
  }
  static bool IsSuccess(UINT id) {
    return id == IDS_MOVIE_PRG2_DONE || id == IDS_MOVIE_SYS1_DONE || id == IDS_MOVIE_VCD1_DONE ||
           id == IDS_MOVIE_VID1_DONE || id == IDS_MOVIE_VID2_DONE || id == IDS_MOVIE_AUD1_DONE ||
           id == IDS_MOVIE_AC3_DONE;
  }
  const Options& m_options;
  bool m_opened = false, m_saved = false, m_timing = false;
  Clock::time_point m_last;
};

// A white title in the middle of a width x height picture.
CEffect* MakeTitle(int width, int height) {
  return KavloTest::WhiteTitle("TITLE", {width / 2, height / 2}, width, height, -(height / 6))
      .release();
}

// Pictures and audio frames of the written file as the library counts them.
void CountOutput(const std::string& path, BYTE kind, uint32_t* pictures, uint32_t* frames) {
  *pictures = *frames = 0;
  HGLOBAL descriptor = OpenRead(path.c_str(), 0, 4);
  if (descriptor == 0) return;
  uint32_t info[4] = {};
  if (kind != kKindAud1 && kind != kKindAc3) {
    if (HGLOBAL video = VideoStreamOpen(descriptor, 0)) {
      if (VideoGetInfo(video, info, 1)) *pictures = info[2];
      VideoStreamClose(video);
    }
  }
  if (kind != kKindVid1 && kind != kKindVid2) {
    if (HGLOBAL audio = AudioStreamOpen(descriptor, 0, kind == kKindAc3 ? 1 : 0)) {
      if (AudioGetInfo(audio, info)) *frames = info[2];
      AudioStreamClose(audio);
    }
  }
  CloseRead(descriptor);
}

CStreamProjectDoc* NewestProject(CKavloApp& app, BYTE kind) {
  CStreamProjectDoc* found = nullptr;
  for (CDocTemplate* t : app.DocTemplates())
    for (POSITION pos = t->GetFirstDocPosition(); pos != nullptr;)
      if (auto* d = dynamic_cast<CStreamProjectDoc*>(t->GetNextDoc(pos)); d && d->GetKind() == kind)
        found = d;
  return found;
}

// Pastes as the user does, with the project view's command, so that the
// view's buttons (Create among them) follow the project.
bool PasteThroughView(CStreamProjectDoc* project) {
  POSITION pos = project->GetFirstViewPosition();
  CView* view = pos != nullptr ? project->GetNextView(pos) : nullptr;
  if (view == nullptr) return false;
  const uint32_t before = project->IsEditListEmpty() ? 0 : project->m_editList->GetLength();
  view->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PASTE, 0), 0);
  AfxPumpMessages();
  return !project->IsEditListEmpty() && project->m_editList->GetLength() > before;
}

int Run(const Options& o, CKavloApp& app, CreateHost& host) {
  CMainFrame* frame = KavloMainFrame();
  int status = 1;
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_OPEN_SOURCE, 0), 0);
  AfxPumpMessages();
  auto* source = dynamic_cast<CStreamSourceDoc*>(frame->GetActiveDocument());
  CStreamProjectDoc* project = nullptr;
  if (source == nullptr || !host.failure.empty()) {
    std::printf("%s\n", host.failure.empty() ? "no source opened" : host.failure.c_str());
  } else {
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_NEW, 0), 0);
    AfxPumpMessages();
    project = NewestProject(app, o.kind);
  }
  bool made = project != nullptr;
  for (const Range& r : o.pieces) {
    if (!made) break;
    source->m_markIn = r.first;
    source->m_markOut = r.last;
    project->m_currentFrame = project->IsEditListEmpty() ? 0 : project->m_editList->GetLength();
    made = source->CopySelection() && PasteThroughView(project) && host.failure.empty();
  }
  if (made && o.title.first != 0) {
    const VideoFormatRecord* f = project->m_videoFormat;
    made = f != nullptr && o.title.last <= project->m_editList->GetLength();
    if (made)
      project->m_effectList->PlaceElement(
          new CEffectSequence(o.title.first, o.title.last - o.title.first + 1, project->m_frameRate,
                              MakeTitle((int)f->horizontalSize, (int)f->verticalSize)));
  }
  if (!made) {
    if (project == nullptr && source != nullptr && host.failure.empty())
      std::printf("no project made\n");
    else if (host.failure.empty())
      std::printf("the pieces could not be pasted\n");
    else
      std::printf("%s\n", host.failure.c_str());
  } else {
    project->SetModifiedFlag(FALSE);
    host.StartTiming();
    const Clock::time_point start = Clock::now();
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_CREATE_MOVIE, 0), 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::error_code ec;
    const uintmax_t bytes = std::filesystem::file_size(o.output, ec);
    if (!host.failure.empty()) {
      std::printf("%s\n", host.failure.c_str());
    } else if (ec) {
      std::printf("no output was written\n");
    } else {
      uint32_t pictures = 0, frames = 0;
      CountOutput(o.output, o.kind, &pictures, &frames);
      std::printf(
          "pictures=%u audio_frames=%u bytes=%ju seconds=%.3f video_s=%.3f audio_s=%.3f "
          "mux_s=%.3f\n",
          pictures, frames, bytes, seconds, host.seconds[0], host.seconds[1], host.seconds[2]);
      status = 0;
    }
  }
  return status;
}

}  // namespace

int CreateBenchMain(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, &o)) {
    std::fprintf(stderr,
                 "usage: kavlo_bench create FILE OUT --kind prg2|sys1|vcd1|vid2|vid1|aud1|ac3 "
                 "--pieces A-B[,A-B...] [--form 0|1|2] [--title A-B]\n");
    return 2;
  }
  CreateHost host(o);
  return RunHeadless(host, [&](CKavloApp& app, const std::string&) { return Run(o, app, host); });
}
