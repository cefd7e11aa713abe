// cut_bench IN OUT (--video N | --audio N) --first A --last B [--by-time]
//           [--gop-distance D] [--seq-mode 0|1] [--dvd]
// Copies pictures (or audio frames) A..B of stream N of IN into the new
// elementary file OUT with the library's writers. Last line:
// pictures=P reencoded=R bytes=Y seconds=S (audio: frames=F bytes=Y
// seconds=S). A failure prints its error line, removes the output it made
// and exits non-zero.
#include <cstdio>

#include "bench/cut/cut_run.h"
#include "bench/support/bench_output.h"

int main(int argc, char** argv) {
  CutArgs args;
  if (!ParseCutArgs(argc, argv, &args)) return 2;
  BenchKeepRunningPastFileLimit();
  CutResult result;
  if (!RunCut(args, &result)) {
    if (result.outputMade) BenchRemovePartialOutput(args.out);
    return BenchFail(uint16_t(result.error), result.errorPath);
  }
  std::printf("%s\n", CutSummary(args, result).c_str());
  return 0;
}
