// mux_bench VIDEO AUDIO OUT --format mpeg1|vcd|vcd2|mpeg2|ts
//           [--video-start-ms X] [--audio-start-ms Y]
// Opens the two streams (elementary, or the first of their kind inside a
// system or program file) and runs the matching multiplex. Last line:
// bytes=B seconds=S. A failure prints its error line, removes the output the
// run wrote and exits non-zero.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/mux/mux_bench_streams.h"
#include "bench/support/bench_output.h"
#include "libs/streamdlls/hentra/hentra.h"
#include "mpeglib/streams/mux/mux_run.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: mux_bench VIDEO AUDIO OUT --format mpeg1|vcd|vcd2|mpeg2|ts "
               "[--video-start-ms X] [--audio-start-ms Y]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) return Usage();
  const char* videoPath = argv[1];
  const char* audioPath = argv[2];
  const char* outPath = argv[3];
  std::string format;
  int32_t videoStart = 0, audioStart = 0;
  bool starts = false;
  for (int i = 4; i + 1 < argc; i += 2) {
    const std::string key = argv[i];
    if (key == "--format") {
      format = argv[i + 1];
    } else if (key == "--video-start-ms") {
      videoStart = std::atoi(argv[i + 1]);
      starts = true;
    } else if (key == "--audio-start-ms") {
      audioStart = std::atoi(argv[i + 1]);
      starts = true;
    } else {
      return Usage();
    }
  }
  BenchStreams streams;
  if (!streams.Open(videoPath, audioPath)) {
    return BenchFail(uint16_t(streams.error), streams.errorPath);
  }
  const int32_t* vs = starts ? &videoStart : nullptr;
  const int32_t* as = starts ? &audioStart : nullptr;
  const LibraryOutput output(outPath);
  const auto begin = std::chrono::steady_clock::now();
  int ok = 0;
  unsigned error = 0;
  if (format == "mpeg1") {
    ok = MultiplexMpeg1System(1, 1, &streams.video, &streams.audio, vs, as, outPath, 0, 0);
  } else if (format == "mpeg2") {
    ok = MultiplexMpeg2Program(1, 1, &streams.video, &streams.audio, vs, as, outPath, 0, 0);
  } else if (format == "vcd" || format == "vcd2") {
    ok = MultiplexVideoCd(1, 1, &streams.video, &streams.audio, vs, as,
                          format == "vcd2" ? kVideoCdForm2 : kVideoCdForm1, outPath, 0, 0);
  } else if (format == "ts") {
    int vd = videoStart, ad = audioStart;
    ok = MPEG2TMultiplexFromStreams(1, 1, &streams.video, &streams.audio, starts ? &vd : nullptr,
                                    starts ? &ad : nullptr, outPath, 0, 0);
    error = HentraDLL_GetMPEGErrorCode();
  } else {
    return Usage();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  if (format != "ts") error = LibraryLastError;
  if (!ok) {
    output.RemoveIfWritten();
    return BenchFail(uint16_t(error), outPath);
  }
  struct stat st {};
  stat(outPath, &st);
  std::printf("bytes=%lld seconds=%.3f\n", static_cast<long long>(st.st_size), seconds);
  return 0;
}
