// Writes the quality tests' signals and measures SNR, for comparing other encoders
// on the same material (see measure_reference_snr.sh).
//   selvane_signal_tool <signal> <rate> <seconds> <out.wav>
//   selvane_signal_tool snr <signal> <rate> <seconds> <decoded.s16le> <delay>
// with <signal> one of broadband, twotone, sweep.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "libs/audioenc/tests/test_signals.h"

using namespace selvane_test;

namespace {

bool MakeSignal(const std::string& name, int rate, double seconds, Pcm* out) {
  if (name == "broadband")
    *out = Broadband(rate, seconds);
  else if (name == "twotone")
    *out = TwoTone(rate, seconds);
  else if (name == "sweep")
    *out = Sweep(rate, seconds);
  else
    return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string cmd = argc > 1 ? argv[1] : "";
  Pcm p;
  if (cmd != "snr" && argc == 5 && MakeSignal(cmd, std::atoi(argv[2]), std::atof(argv[3]), &p))
    return WriteWav(argv[4], p) ? 0 : 1;
  if (cmd == "snr" && argc == 7 &&
      MakeSignal(argv[2], std::atoi(argv[3]), std::atof(argv[4]), &p)) {
    std::printf("%.2f\n", SnrDb(p.samples, ReadRaw(argv[5]), 2, std::atoi(argv[6])));
    return 0;
  }
  std::fprintf(stderr,
               "usage: %s broadband|twotone|sweep <rate> <seconds> <out.wav>\n"
               "       %s snr broadband|twotone|sweep <rate> <seconds> <decoded> <delay>\n",
               argv[0], argv[0]);
  return 2;
}
