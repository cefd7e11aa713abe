// avi_bench on the committed AVI fixtures: every picture equals what ffmpeg
// decodes from the same file (bottom-up BGR rows), and the counts it prints.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/fixtures.h"

namespace {

const std::string kDir = Fixture("avi/");

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector, so a missing reference shows up as a size
  // mismatch in the caller.
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Runs the bench; its standard output, and the exit status in status.
std::string RunBench(const std::string& args, int& status) {
  std::string out;
  std::string command = std::string(TESBA_BIN_DIR) + "/avi_bench " + args + " 2>/dev/null";
  FILE* p = popen(command.c_str(), "r");
  // Without a pipe, status keeps the caller's value, which is why the tests start it at -1.
  if (p == nullptr) return out;
  char buf[256];
  while (fgets(buf, sizeof buf, p) != nullptr) out += buf;
  // pclose waits for the bench to end, so a file it writes is complete before the caller reads it.
  status = WEXITSTATUS(pclose(p));
  return out;
}

struct Case {
  // Stem of both the .avi input and the .bgr reference beside it.
  const char* name;
  int tolerance;  // per byte: YUY2 is converted by our own integer formula
  const char* counts;
};

TEST(AviBench, PicturesEqualFfmpegsDecoding) {
  const Case cases[] = {
      {"rgb24_topdown", 0, "frames=4 audio_samples=0"},
      {"rgb24_bottomup", 0, "frames=4 audio_samples=0"},
      {"rgb32", 0, "frames=4 audio_samples=0"},
      {"pal8", 0, "frames=4 audio_samples=0"},
      {"rgb555", 0, "frames=4 audio_samples=0"},
      {"yuy2", 3, "frames=4 audio_samples=0"},
      {"odd_width", 0, "frames=3 audio_samples=0"},
      {"pcm_u8_mono", 0, "frames=5 audio_samples=8192"},
      {"pcm_s16_stereo", 0, "frames=5 audio_samples=8192"},
      {"pcm_u8_stereo", 0, "frames=5 audio_samples=8192"},
      {"adpcm", 0, "frames=5 audio_samples=5"},
      {"two_video", 0, "frames=3 audio_samples=0"},
      {"absolute_index", 0, "frames=4 audio_samples=0"},
      {"no_index", 0, "frames=4 audio_samples=0"},
      {"empty_chunk", 0, "frames=6 audio_samples=0"},
      {"truncated", 0, "frames=2 audio_samples=5120"},
  };
  const std::string out = ScratchPath("avi_bench_test.bgr");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int status = -1;
    std::string printed = RunBench("'" + kDir + c.name + ".avi' --bgr '" + out + "'", status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(printed.find("drawdib frames_per_second="), std::string::npos);
    EXPECT_NE(printed.find(c.counts), std::string::npos) << printed;
    std::vector<uint8_t> ours = ReadAll(out), theirs = ReadAll(kDir + c.name + ".bgr");
    // The loop below indexes both vectors by the size of ours, so unequal sizes must end the test
    // here; the remaining cases then do not run.
    ASSERT_EQ(ours.size(), theirs.size());
    size_t worst = 0, at = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
      size_t d = (size_t)std::abs(ours[i] - theirs[i]);
      // The strict comparison keeps the first byte with the largest difference: differences 0, 2,
      // 3, 3 give worst 3 at byte 2. The bytes are promoted to int before the subtraction, so 3 -
      // 5 is -2 and counts as 2.
      if (d > worst) worst = d, at = i;
    }
    EXPECT_LE(worst, (size_t)c.tolerance) << "byte " << at;
  }
  std::remove(out.c_str());
}

TEST(AviBench, StreamChoiceAndErrors) {
  // The space that ends the pattern "frames=2 " keeps a count such as 20 from matching.
  int status = -1;
  // Stream 1 of two video streams: the 16x16 one, two pictures in the file.
  EXPECT_NE(RunBench("'" + kDir + "two_video.avi' --stream 1 --frames", status).find("frames=2 "),
            std::string::npos);
  EXPECT_EQ(status, 0);
  EXPECT_NE(RunBench("'" + kDir + "pcm_s16_stereo.avi' --audio", status)
                .find("frames=0 audio_samples=8192"),
            std::string::npos);
  EXPECT_EQ(status, 0);
  // Inputs the bench has to refuse: an MJPEG file, a stream number of 7, a file that is not there,
  // raw picture bytes in place of an AVI, and an empty command line.
  for (std::string args : {kDir + "mjpeg.avi --frames", kDir + "pcm_u8_mono.avi --stream 7",
                           kDir + "missing.avi", kDir + "pal8.bgr", std::string("")}) {
    SCOPED_TRACE(args);
    RunBench(args, status);
    EXPECT_NE(status, 0);
  }
}

}  // namespace
