// Opens each file given, prints one line per file with the detected kind and
// the format fields, and the time the open and the format reads took. A file
// that does not exist is reported and makes the exit status 1.
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "bench/probe/probe_report.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: probe FILE...\n");
    return 2;
  }
  double total = 0;
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(argv[i], ec)) {
      std::fprintf(stderr, "probe: no file %s\n", argv[i]);
      status = 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const auto report = probe::DescribeStreamFile(argv[i]);
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    total += us;
    std::printf("%s", argv[i]);
    for (const auto& [key, value] : report) std::printf(" %s=%s", key.c_str(), value.c_str());
    std::printf(" time_us=%.0f\n", us);
  }
  std::printf("files=%d total_us=%.0f\n", argc - 1, total);
  return status;
}
