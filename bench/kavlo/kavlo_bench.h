// The runs of kavlo_bench, each on the editor started headless.
#pragma once

#include <cstdint>
#include <string>

#include "bench/kavlo/bench_session.h"

struct OpenOptions {
  std::string path;
  int filter = 0;
  int seeks = 50;
  int steps = 200;
  unsigned seed = 1;
  uint32_t play = 0;
};

struct EditOptions {
  std::string path;
  int filter = 0;
  int pieces = 0;
  // --title A-B: the project frames the title covers (0: none).
  uint32_t titleFirst = 0;
  uint32_t titleLast = 0;
};

int RunOpen(const OpenOptions& o, BenchHost& host);
int RunEdit(const EditOptions& o, BenchHost& host, const std::string& folder);
