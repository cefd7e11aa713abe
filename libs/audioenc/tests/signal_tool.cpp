// Writes the quality tests' signals and measures SNR, for comparing other encoders
// on the same material (see measure_reference_snr.sh).
//   selvane_signal_tool broadband <rate> <seconds> <out.wav>
//   selvane_signal_tool snr <rate> <seconds> <decoded.s16le> <delay>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "libs/audioenc/tests/test_signals.h"

using namespace selvane_test;

int main(int argc, char** argv) {
  const std::string cmd = argc > 1 ? argv[1] : "";
  if (cmd == "broadband" && argc == 5) {
    return WriteWav(argv[4], Broadband(std::atoi(argv[2]), std::atof(argv[3]))) ? 0 : 1;
  }
  if (cmd == "snr" && argc == 6) {
    const Pcm ref = Broadband(std::atoi(argv[2]), std::atof(argv[3]));
    std::printf("%.2f\n", SnrDb(ref.samples, ReadRaw(argv[4]), 2, std::atoi(argv[5])));
    return 0;
  }
  std::fprintf(
      stderr,
      "usage: %s broadband <rate> <seconds> <out.wav> | snr <rate> <seconds> <decoded> <delay>\n",
      argv[0]);
  return 2;
}
