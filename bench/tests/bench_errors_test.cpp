// Every bench program meets a missing input or a missing output folder with a
// message and a non-zero exit status, never an abort.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct ProgramRun {
  int status = -1;  // exit status, or -1 when the program did not exit normally
  std::string output;
};

ProgramRun RunProgram(const std::string& arguments) {
  ProgramRun run;
  const std::string command = std::string(TESBA_BIN_DIR) + "/" + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
  const int raw = pclose(pipe);
  if (WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
  return run;
}

TEST(BenchPrograms, MissingFilesGiveAMessageAndAFailureStatus) {
  const std::string fx = TESBA_FIXTURES;
  const std::string missing = "/nonexistent/tesba";
  const std::string cases[] = {
      "avi_bench " + missing + "/in.avi",
      "avi_bench " + fx + "/avi/absolute_index.avi --bgr " + missing + "/out.bgr",
      "convert_bench ps2ts " + missing + "/in.vob /tmp/tesba_bench_out.ts",
      "convert_bench ps2ts " + fx + "/ps2_vob_mp2.vob " + missing + "/out.ts",
      "convert_bench ps2es " + fx + "/ps2_vob_mp2.vob " + missing + "/out",
      "decode_bench " + missing + "/in.m2v",
      "decode_bench " + fx + "/m2v_progressive.m2v --yuv " + missing + "/out.yuv",
      "encode_bench " + missing + "/in.y4m /tmp/tesba_bench_out.m2v",
      "index_bench " + missing + "/in.mpg",
      "mux_bench " + missing + "/in.m2v " + missing +
          "/in.mp2 /tmp/tesba_bench_out.mpg --format mpeg1",
      "mux_bench " + fx + "/m2v_progressive.m2v " + fx + "/mp2_ffmpeg_48k_stereo.mp2 " + missing +
          "/out.mpg --format mpeg2",
      "probe " + missing + "/in.mpg",
      "scan " + missing + "/in.mpg 5",
      "selvane_bench " + missing + "/in.wav",
  };
  for (const std::string& c : cases) {
    const ProgramRun run = RunProgram(c);
    EXPECT_GT(run.status, 0) << c << "\n" << run.output;
    EXPECT_FALSE(run.output.empty()) << c;
  }
}

}  // namespace
