// Runs one conversion of the stream libraries on a file and prints the files
// it wrote with their sizes, then the input and output sizes and wall time:
//   convert_bench ps2ts|ts2ps|ts2es|ts2pes|ps2es|ps2pes IN OUT [--progress]
// --progress gives the conversion a window whose receiver pumps messages.
// A failure prints its error line, removes the output it wrote and exits 1.
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "bench/support/bench_output.h"
#include "libs/streamdlls/hentra/hentra.h"
#include "libs/streamdlls/jorvane/jorvane.h"
#include "libs/streamdlls/nerrow/nerrow.h"
#include "mpeglib/access/mpeg_vocabulary.h"

namespace fs = std::filesystem;

namespace {

int g_reports = 0;

LRESULT ProgressProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ++g_reports;
  MSG m;
  while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  return 0;
}

fs::path FolderOf(const std::string& out) {
  const fs::path p(out);
  return p.has_parent_path() ? p.parent_path() : fs::path(".");
}

// The names a conversion writes for out: out itself, or its base (up to
// the last '.' of the file name) with the library's suffixes.
bool WrittenName(const std::string& mode, const fs::path& out, const std::string& name) {
  if (mode == "ps2ts" || mode == "ts2ps") return name == out.filename().string();
  std::string stem = out.filename().string();
  const size_t dot = stem.find_last_of('.');
  if (dot != std::string::npos) stem.resize(dot);
  if (name.size() <= stem.size() + 1 || name.compare(0, stem.size() + 1, stem + ".") != 0)
    return false;
  const std::string suffix = name.substr(stem.size() + 1);
  if (mode == "ts2es") return suffix == "vbs" || suffix == "abs";
  if (mode == "ts2pes") return suffix == "mpv" || suffix == "mpa";
  static const std::regex kNerrowSuffix("V[0-9]{2}|A[0-9]{2}|AC[0-9]|PC[0-9]|I[0-9]{2}|Pv[12]");
  return std::regex_match(suffix, kNerrowSuffix);
}

// A clock as coarse as the file system's time stamps, so that a file written
// after the stamp is never older than it.
timespec CoarseNow() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME_COARSE, &t);
  return t;
}

bool NotOlder(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec >= b.tv_nsec;
}

// The files the run wrote for out (named so and written since `since`),
// printed one per line with their sizes; their total.
uint64_t PrintWrittenFiles(const std::string& mode, const std::string& out, const timespec& since) {
  uint64_t total = 0;
  std::error_code ec;
  std::vector<fs::path> written;
  for (const auto& entry : fs::directory_iterator(FolderOf(out), ec)) {
    struct stat st;
    if (!WrittenName(mode, out, entry.path().filename().string()) ||
        ::stat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        !NotOlder(st.st_mtim, since))
      continue;
    written.push_back(entry.path());
  }
  std::sort(written.begin(), written.end());
  for (const fs::path& p : written) {
    const uint64_t bytes = fs::file_size(p, ec);
    std::printf("out_file=%s bytes=%llu\n", p.c_str(), (unsigned long long)bytes);
    total += bytes;
  }
  return total;
}

// A path the run cannot start with (a missing input, an output folder that
// does not exist, an output that is the input), or an empty text.
std::string RefusedPath(const char* in, const char* out) {
  std::error_code ec;
  if (!fs::is_regular_file(in, ec)) return in;
  if (!fs::is_directory(FolderOf(out), ec)) return out;
  if (OutputIsAnInput(out, {in})) return out;
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s ps2ts|ts2ps|ts2es|ts2pes|ps2es|ps2pes IN OUT [--progress]\n",
                 argv[0]);
    return 2;
  }
  const std::string mode = argv[1];
  const char* in = argv[2];
  const char* out = argv[3];
  const bool withProgress = argc > 4 && std::strcmp(argv[4], "--progress") == 0;
  const std::string refused = RefusedPath(in, out);
  if (!refused.empty()) return BenchFail(kErrorFileOpen, refused);
  const LibraryOutput output(out);
  HWND hwnd = withProgress ? CreateWindowHandle(ProgressProc, nullptr) : 0;
  const UINT msg = RegisterWindowMessageA("ConvertBench");

  const timespec writtenSince = CoarseNow();
  const auto start = std::chrono::steady_clock::now();
  int ok = 0;
  uint16_t error = 0;
  if (mode == "ps2ts") {
    ok = MPEG2PSToTSFile(in, out, hwnd, msg);
    error = HentraDLL_GetMPEGErrorCode();
  } else if (mode == "ts2ps") {
    ok = JorvaneDLL_M2TSDemuxPSFromFile(in, out, hwnd, msg);
    error = JorvaneDLL_GetMPEGErrorCode();
  } else if (mode == "ts2es") {
    ok = JorvaneDLL_M2TSDemuxESFromFile(in, out, 0, hwnd, msg);
    error = JorvaneDLL_GetMPEGErrorCode();
  } else if (mode == "ts2pes") {
    ok = JorvaneDLL_M2TSDemuxPESFromFile(in, out, 0, hwnd, msg);
    error = JorvaneDLL_GetMPEGErrorCode();
  } else if (mode == "ps2es") {
    ok = MPEG2PSDemuxToESFiles(in, out, -1, hwnd, msg);
    error = NerrowDLL_GetMPEGErrorCode();
  } else if (mode == "ps2pes") {
    ok = MPEG2PSDemuxToPESFiles(in, out, -1, hwnd, msg);
    error = NerrowDLL_GetMPEGErrorCode();
  } else {
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::error_code ec;
  const uint64_t inBytes = fs::file_size(in, ec);
  if (hwnd) DestroyWindow(hwnd);
  if (!ok || error != kErrorNone) {
    output.RemoveIfWritten();
    // A code about files is about the output: the input was found readable.
    const bool aboutOutput = error == kErrorFileOpen || error == kErrorFileWrite;
    return BenchFail(error != kErrorNone ? error : uint16_t(kErrorInvalid), aboutOutput ? out : in);
  }
  std::printf("mode=%s result=%d error=%u reports=%d\n", mode.c_str(), ok, unsigned(error),
              g_reports);
  const uint64_t outBytes = PrintWrittenFiles(mode, out, writtenSince);
  std::printf("in_bytes=%llu out_bytes=%llu seconds=%.3f\n", (unsigned long long)inBytes,
              (unsigned long long)outBytes, seconds);
  return 0;
}
