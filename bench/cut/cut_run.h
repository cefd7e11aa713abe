// The work of cut_bench: pictures or audio frames A..B of one stream of a
// file copied into a new elementary file through the writers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mpeglib/access/index/index_records.h"

struct CutArgs {
  std::string in;
  std::string out;
  bool video = true;
  uint32_t stream = 0;
  int32_t first = 0;
  int32_t last = 0;
  bool byTime = false;
  int32_t gopDistance = -1;
  uint32_t seqMode = 0;
  bool dvd = false;
  bool keepIndex = false;  // keep the output index's records (tests)
};

struct CutResult {
  uint32_t units = 0;      // pictures or frames written
  uint32_t reencoded = 0;  // the plan's head plus tail
  uint64_t bytes = 0;
  double seconds = 0;
  unsigned error = 0;
  std::string errorPath;                     // the file the error is about
  bool outputMade = false;                   // the run created OUT
  std::vector<PictIndexRecord> outputIndex;  // coding order, with keepIndex
};

// false with a message on stderr for a command line it does not take.
bool ParseCutArgs(int argc, char** argv, CutArgs* args);
// 1, or 0 with result->error.
int RunCut(const CutArgs& args, CutResult* result);
// The last line: "pictures=P reencoded=R bytes=Y seconds=S" or
// "frames=F bytes=Y seconds=S".
std::string CutSummary(const CutArgs& args, const CutResult& result);
