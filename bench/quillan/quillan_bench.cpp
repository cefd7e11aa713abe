// quillan_bench preview IN [--steps N]
// Starts Quillan headless, opens IN through File Open, times N steps
// (default 200) from the first picture, then a Play from the first picture
// to the end. Last line:
//   pictures=P open_ms=O step_ms=T play_fps=F view=WxH
// (O: the File Open command; T: the mean of one step; F: pictures drawn per
// second of the Play; view: the size the pictures are drawn at).
//
// quillan_bench encode IN OUT --output video|audio|system|vcd|program [--mpeg1]
//     [--cbr KBITS | --q Q] [--model fast|middle|full] [--frames A-B]
//     [--keep-frames] [--rate-index I] [--interlaced]
// Opens IN as preview does, sets the form's values and runs Encode As into
// OUT (No to keeping the elementary streams). Last line:
//   pictures=P audio_frames=A bytes=Y seconds=S
// A failure prints its message and exits with 1.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "apps/encoder/main_frame.h"
#include "apps/encoder/quillan_app.h"
#include "apps/encoder/quillan_doc.h"
#include "apps/encoder/quillan_resources.h"
#include "apps/encoder/quillan_view.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/streams/handles/audio_stream.h"
#include "mpeglib/streams/handles/stream_open.h"
#include "mpeglib/streams/handles/video_stream.h"
#include "platform/framework/ui_host.h"
#include "platform/framework/window.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: quillan_bench preview IN [--steps N]\n"
               "       quillan_bench encode IN OUT --output video|audio|system|vcd|program "
               "[--mpeg1] [--cbr KBITS | --q Q] [--model fast|middle|full] [--frames A-B] "
               "[--keep-frames] [--rate-index I] [--interlaced]\n");
  std::exit(2);
}

// The user of a headless run: the file dialogs choose IN, then OUT; messages
// are printed and answered (No to keeping the elementary streams and to
// encoding the video alone, Yes to going on with little free space); only
// failures make the run fail, not warnings answered No. Dialogs
// (the start-up notice) end at once.
class BenchHost : public UiHost {
 public:
  explicit BenchHost(std::vector<std::string> paths) : m_paths(std::move(paths)) {}
  int MessageBox(HWND, const char* text, const char*, UINT, UINT stringId) override {
    lastMessage = stringId;
    if (stringId >= IDS_DONE_SYSTEM && stringId <= IDS_DONE_AUDIO) return IDOK;
    std::fprintf(stderr, "quillan_bench: message %u: %s\n", stringId, text);
    ++messages;
    switch (stringId) {
      case IDS_FREE_SPACE:
        return IDYES;
      case IDS_KEEP_SYSTEM_STREAMS:
      case IDS_KEEP_PROGRAM_STREAMS:
      case IDS_LENGTHS_DIFFER:  // warnings: No goes on with sound and pictures
      case IDS_NOT_SYNCHRONISED:
        return IDNO;
      case IDS_AUDIO_FAILED_VIDEO_ONLY:
      case IDS_VIDEO_FAILED_KEEP_AUDIO:
      case IDS_MUX_FAILED_KEEP:
        ++failures;
        return IDNO;
      default:
        ++failures;
        return IDOK;
    }
  }
  void Beep(UINT) override {}
  BOOL FileDialog(HWND, const FileDialogRequest&, FileDialogResult& result) override {
    if (m_next >= m_paths.size()) return FALSE;  // a refused path is asked for again: give up
    result.paths = {m_paths[m_next++]};
    return TRUE;
  }
  BOOL FolderDialog(HWND, const char*, const char*, std::string&) override { return FALSE; }
  void RunModal(CDialog* dialog) override { dialog->EndDialog(IDOK); }
  void DebugText(const char*) override {}
  ScreenFacts Screen() override { return ScreenFacts{}; }
  BOOL FreeDiskSpace(const char* path, ULONGLONG* freeBytes) override {
    return AfxDefaultFreeDiskSpace(path, freeBytes);
  }
  BOOL StartProgram(const char*, const char*) override { return FALSE; }
  int messages = 0;
  int failures = 0;
  UINT lastMessage = 0;

 private:
  std::vector<std::string> m_paths;
  size_t m_next = 0;
};

void Click(CWnd* view, UINT id) {
  view->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  AfxPumpMessages();
}

// ---- encode -----------------------------------------------------------------------

struct EncodeOptions {
  std::string output = "video";
  bool mpeg1 = false, keepFrames = false, interlaced = false;
  long cbr = -1, q = -1, first = -1, last = -1, rateIndex = -1;
  int model = 2;
};

long Number(const char* s, long low, long high) {
  char* end = nullptr;
  const long v = std::strtol(s, &end, 10);
  if (s[0] == '\0' || *end != '\0' || v < low || v > high) Usage();
  return v;
}

EncodeOptions ParseEncode(int argc, char** argv) {
  EncodeOptions o;
  for (int i = 4; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) Usage();
      return argv[++i];
    };
    if (a == "--output") {
      o.output = value();
      if (o.output != "video" && o.output != "audio" && o.output != "system" && o.output != "vcd" &&
          o.output != "program")
        Usage();
    } else if (a == "--mpeg1") {
      o.mpeg1 = true;
    } else if (a == "--cbr") {
      o.cbr = Number(value(), 1, 15000);
    } else if (a == "--q") {
      o.q = Number(value(), 1, 31);
    } else if (a == "--model") {
      const std::string m = value();
      o.model = m == "fast" ? -1 : m == "middle" ? 0 : m == "full" ? 2 : -2;
      if (o.model == -2) Usage();
    } else if (a == "--frames") {
      const std::string range = value();
      const size_t dash = range.find('-');
      if (dash == std::string::npos) Usage();
      o.first = Number(range.substr(0, dash).c_str(), 1, 1L << 30);
      o.last = Number(range.substr(dash + 1).c_str(), o.first, 1L << 30);
    } else if (a == "--keep-frames") {
      o.keepFrames = true;
    } else if (a == "--rate-index") {
      o.rateIndex = Number(value(), 0, 7);
    } else if (a == "--interlaced") {
      o.interlaced = true;
    } else {
      Usage();
    }
  }
  if (o.cbr > 0 && o.q > 0) Usage();
  return o;
}

// The form's settings of the options; FALSE when the source cannot give
// that output.
bool FillParams(CQuillanDoc* doc, const EncodeOptions& o) {
  EncodeParams& p = doc->GetParams();
  if (o.output == "vcd") {
    if (!doc->ApplyVideoCdSettings(p.frameRateCode == 4 || p.frameRateCode == 1 ? 4 : 3))
      return false;
  } else {
    p.videoEnabled = o.output != "audio";
    p.audioEnabled = o.output != "video";
    p.mpeg1 = o.output == "system" || (o.output != "program" && o.mpeg1);
    p.bCount = o.model;
    if (o.cbr > 0) p.constantBitRate = 1, p.videoBitRate = (int32_t)o.cbr;
    if (o.q > 0) p.constantBitRate = 0, p.quantiserI = p.quantiserP = p.quantiserB = (int32_t)o.q;
    if (o.rateIndex >= 0) p.frameRateCode = (int32_t)o.rateIndex + 1;
    if (o.keepFrames) p.keepFrames = 1;
    if (o.interlaced) p.interlaced = 1;
  }
  if (o.first > 0) {
    if (o.last > doc->GetPictureCount()) return false;
    doc->SetSelectionFirst(o.first);
    doc->SetSelectionLast(o.last);
  }
  const int wanted = o.output == "video"   ? CQuillanDoc::kOutputVideo
                     : o.output == "audio" ? CQuillanDoc::kOutputAudio
                                           : CQuillanDoc::kOutputSystem;
  return doc->GetOutputKind() == wanted;
}

// Pictures and audio frames of an MPEG file, as the library counts them.
void CountUnits(const std::string& path, long* pictures, long* audioFrames) {
  *pictures = *audioFrames = 0;
  HGLOBAL file = OpenRead(path.c_str(), 0, kStreamUndetermined);
  if (file == 0) return;
  uint32_t words[4] = {};
  if (HGLOBAL video = VideoStreamOpen(file, 0)) {
    if (VideoGetInfo(video, words, 0)) *pictures = (long)words[2];
    VideoStreamClose(video);
  }
  if (HGLOBAL audio = AudioStreamOpen(file, 0, 0)) {
    if (AudioGetInfo(audio, words)) *audioFrames = (long)words[2];
    AudioStreamClose(audio);
  }
  CloseRead(file);
}

// Steps and a Play of the opened source; 0 when it opened.
int Preview(CMainFrame* frame, const std::string& path, long steps) {
  Clock::time_point start = Clock::now();
  frame->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
  AfxPumpMessages();
  const double openMs = MsSince(start);
  auto* doc = dynamic_cast<CQuillanDoc*>(frame->GetActiveDocument());
  if (doc == nullptr || !doc->IsOpen() || doc->GetSourceView() == nullptr) {
    std::fprintf(stderr, "quillan_bench: %s did not open\n", path.c_str());
    return 1;
  }
  CQuillanView* view = doc->GetSourceView();
  const long pictures = doc->GetPictureCount();
  start = Clock::now();
  for (long i = 0; i < steps; ++i) Click(view, IDC_STEP);
  const double stepMs = steps > 0 ? MsSince(start) / steps : 0;
  Click(view, IDC_TO_START);
  const long first = doc->GetCurrentFrame();
  start = Clock::now();
  Click(view, IDC_PLAY);
  while (doc->IsPlaying()) AfxPumpMessages();
  const double playS = MsSince(start) / 1000;
  const long played = doc->GetCurrentFrame() - first;
  const RECT& r = view->GetPictureRect();
  std::printf("pictures=%ld open_ms=%.1f step_ms=%.3f play_fps=%.2f view=%ldx%ld\n", pictures,
              openMs, stepMs, playS > 0 ? played / playS : 0.0, (long)(r.right - r.left),
              (long)(r.bottom - r.top));
  return 0;
}

// Encode As of the opened source into out; 0 on success.
int Encode(CMainFrame* frame, BenchHost& host, const std::string& in, const std::string& out,
           const EncodeOptions& o) {
  frame->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
  AfxPumpMessages();
  auto* doc = dynamic_cast<CQuillanDoc*>(frame->GetActiveDocument());
  if (doc == nullptr || !doc->IsOpen()) {
    std::fprintf(stderr, "quillan_bench: %s did not open\n", in.c_str());
    return 1;
  }
  if (!FillParams(doc, o)) {
    std::fprintf(stderr, "quillan_bench: %s cannot give that output\n", in.c_str());
    return 1;
  }
  host.failures = 0;
  const Clock::time_point start = Clock::now();
  frame->SendMessage(WM_COMMAND, ID_FILE_ENCODE_AS, 0);
  AfxPumpMessages();
  const double seconds = MsSince(start) / 1000;
  if (host.failures > 0 || host.lastMessage < IDS_DONE_SYSTEM || host.lastMessage > IDS_DONE_AUDIO)
    return 1;
  struct stat st {};
  if (stat(out.c_str(), &st) != 0) return 1;
  long pictures = 0, audioFrames = 0;
  CountUnits(out, &pictures, &audioFrames);
  std::printf("pictures=%ld audio_frames=%ld bytes=%lld seconds=%.3f\n", pictures, audioFrames,
              (long long)st.st_size, seconds);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) Usage();
  const bool encode = std::strcmp(argv[1], "encode") == 0;
  if (!encode && std::strcmp(argv[1], "preview") != 0) Usage();
  if (encode && argc < 4) Usage();
  // The file dialog gives absolute paths.
  char* absolute = realpath(argv[2], nullptr);
  if (absolute == nullptr) {
    std::fprintf(stderr, "quillan_bench: cannot find %s\n", argv[2]);
    return 1;
  }
  const std::string path = absolute;
  free(absolute);
  long steps = 200;
  EncodeOptions options;
  std::string out;
  if (encode) {
    options = ParseEncode(argc, argv);
    out = argv[3];
    if (out.empty()) Usage();
    if (out[0] != '/') {
      char* cwd = getcwd(nullptr, 0);
      out = std::string(cwd != nullptr ? cwd : ".") + "/" + out;
      free(cwd);
    }
  } else {
    for (int i = 3; i < argc; ++i) {
      if (std::strcmp(argv[i], "--steps") == 0 && i + 1 < argc) {
        steps = Number(argv[++i], 0, 1L << 30);
      } else {
        Usage();
      }
    }
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Settings of its own, so that a run neither reads nor changes the user's.
  std::string settings = "/tmp/quillan_bench_XXXXXX";
  if (mkdtemp(settings.data()) == nullptr) return 1;
  setenv("TESBA_WINDIR", settings.c_str(), 1);

  AfxInitToolkit();
  BenchHost host(encode ? std::vector<std::string>{path, out} : std::vector<std::string>{path});
  AfxSetUiHost(&host);
  int status = 1;
  {
    CQuillanApp app;
    if (app.InitInstance()) {
      auto* frame = static_cast<CMainFrame*>(app.m_pMainWnd);
      AfxPumpMessages();
      status = encode ? Encode(frame, host, path, out, options) : Preview(frame, path, steps);
      app.ExitInstance();
      app.CloseAllDocuments(TRUE);
      if (app.m_pMainWnd != nullptr) app.m_pMainWnd->DestroyWindow();
    }
  }
  AfxSetUiHost(nullptr);
  std::error_code removed;
  std::filesystem::remove_all(settings, removed);
  if (removed) return 1;
  return status;
}
