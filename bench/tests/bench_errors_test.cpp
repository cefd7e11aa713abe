// Every bench program meets a missing input or a missing output folder with a
// message and a non-zero exit status, never an abort.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/tests/program_run.h"
#include "tests/support/fixtures.h"

namespace {

TEST(BenchPrograms, MissingFilesGiveAMessageAndAFailureStatus) {
  const std::string fx = FixtureFolder();
  // The root folder named here does not exist, so a path below it can be neither opened for
  // reading nor created for writing.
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
      "kavlo_bench open " + missing + "/in.vob --kind prg2",
      "mux_bench " + missing + "/in.m2v " + missing +
          "/in.mp2 /tmp/tesba_bench_out.mpg --format mpeg1",
      "mux_bench " + fx + "/m2v_progressive.m2v " + fx + "/mp2_ffmpeg_48k_stereo.mp2 " + missing +
          "/out.mpg --format mpeg2",
      "probe " + missing + "/in.mpg",
      "scan " + missing + "/in.mpg 5",
      "selvane_bench " + missing + "/in.wav",
  };
  for (const std::string& c : cases) {
    const ProgramRun run = RunBench(c);
    // Any positive status passes here, while the next two tests ask for exactly 1.
    EXPECT_GT(run.status, 0) << c << "\n" << run.output;
    EXPECT_FALSE(run.output.empty()) << c;
  }
}

// A missing input names its path with the open code and its text.
TEST(BenchPrograms, AMissingInputGivesTheOpenErrorLineWithItsPath) {
  const std::string in = "/nonexistent/in.m2v";
  const std::string runs[] = {
      "decode_bench " + in,
      "cut_bench " + in + " " + ScratchPath("unused.m2v") + " --video 0 --first 0 --last 1",
      "convert_bench ps2ts " + in + " " + ScratchPath("unused.ts"),
  };
  for (const std::string& args : runs) {
    const ProgramRun run = RunBench(args);
    EXPECT_EQ(run.status, 1) << args;
    // Checks the code and its name up to the colon and leaves the wording of the text free to
    // change.
    EXPECT_NE(run.output.find("error=258 FileOpen: "), std::string::npos) << run.output;
    // The parentheses make the match cover the whole path, not just a part of a longer one.
    EXPECT_NE(run.output.find("(" + in + ")"), std::string::npos) << run.output;
  }
}

// Writers onto a full device and under a file size limit: a non-zero status,
// the write code with the output's path, and no partial output left behind.
TEST(BenchPrograms, FailedWritesGiveTheWriteCodeAndLeaveNoPartialOutput) {
  const std::string fx = TESBA_FIXTURES;
  // The process id keeps test runs that go on at the same time out of each other's folder.
  const std::string dir = "/tmp/tesba_bench_writes_" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  const std::string video = fx + "/m2v_progressive.m2v", audio = fx + "/mp2_ffmpeg_48k_stereo.mp2";
  struct Case {
    std::string name, arguments;  // OUT stands for the output
  } cases[] = {
      {"decode yuv", "decode_bench " + video + " --yuv OUT"},
      {"decode bgr", "decode_bench " + video + " --bgr OUT"},
      {"cut", "cut_bench " + video + " OUT --video 0 --first 0 --last 14"},
      {"cut audio", "cut_bench " + audio + " OUT --audio 0 --first 0 --last 20"},
      {"mux mpeg2", "mux_bench " + video + " " + audio + " OUT --format mpeg2"},
      {"mux mpeg1", "mux_bench " + video + " " + audio + " OUT --format mpeg1"},
  };
  for (const Case& c : cases) {
    // Each case fails in two ways. With no limit the output is /dev/full, where writes report a
    // full device; with ulimit it is a regular file that may not grow past the limit, so there is
    // a partial file to remove.
    for (const std::string limit : {"", "ulimit -f 4; "}) {
      const std::string out = limit.empty() ? "/dev/full" : dir + "/out";
      std::string arguments = c.arguments;
      // Replaces the first OUT only, so a new case must hold it once, with no earlier argument
      // containing those letters.
      arguments.replace(arguments.find("OUT"), 3, out);
      // Goes through sh because the limit must be set in the shell that starts the program; it
      // ends with that shell and does not touch the test itself.
      const ProgramRun run =
          RunCommand("sh -c '" + limit + std::string(TESBA_BIN_DIR) + "/" + arguments + "'");
      const std::string what = c.name + (limit.empty() ? " onto /dev/full" : " past 4 KB");
      EXPECT_EQ(run.status, 1) << what << "\n" << run.output;
      EXPECT_NE(run.output.find("error=260 FileWrite: "), std::string::npos) << what << run.output;
      EXPECT_NE(run.output.find("(" + out + ")"), std::string::npos) << what << run.output;
      // Only the regular file has to be gone; /dev/full is a device and must survive the run.
      if (!limit.empty()) {
        EXPECT_FALSE(std::filesystem::exists(out)) << what;
      }
    }
  }
  std::filesystem::remove_all(dir);
}

// Damaged inputs (cut short at several places) through the benches: a run
// that fails always names a code, never 0.
TEST(BenchPrograms, AFailedRunNeverGivesCodeZero) {
  const std::string fx = TESBA_FIXTURES;
  const std::string dir = "/tmp/tesba_bench_codes_" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  const std::string audio = fx + "/mp2_ffmpeg_48k_stereo.mp2", video = fx + "/m2v_progressive.m2v";
  // The leading space lets the output be appended straight after another argument in the commands
  // below.
  const std::string out = " " + dir + "/out";
  const char* sources[] = {"m2v_progressive.m2v", "mpeg1_system.mpg", "ps2_vob_mp2.vob",
                           "ac3_48k_stereo.ac3", "ts_mp2_ac3.ts"};
  for (const char* source : sources) {
    const std::string full = fx + "/" + source;
    const auto size = std::filesystem::file_size(full);
    // Keeps 5, 15 and 50 percent of the file, cut without regard to picture or packet borders:
    // 100000 bytes become 5000, 15000 and 50000.
    for (const int twentieths : {1, 3, 10}) {
      const std::string in = dir + "/in" + std::filesystem::path(source).extension().string();
      // The three cuts of a source share one name, so the copy must overwrite the shortened file
      // of the round before; the size comes from the full fixture, not from that copy.
      std::filesystem::copy_file(full, in, std::filesystem::copy_options::overwrite_existing);
      std::filesystem::resize_file(in, size * twentieths / 20);
      // Every source goes through all eight commands, fitting or not, such as an AC-3 file given
      // to the video decoder. The damaged file serves once as the video input of the mux and once
      // as its audio input.
      const std::string runs[] = {
          "decode_bench " + in + " --yuv" + out,
          "index_bench " + in,
          "cut_bench " + in + out + " --video 0 --first 0 --last 30",
          "cut_bench " + in + out + " --audio 0 --first 0 --last 30",
          "mux_bench " + in + " " + audio + out + " --format mpeg2",
          "mux_bench " + video + " " + in + out + " --format ts",
          "convert_bench ps2ts " + in + out,
          "convert_bench ts2ps " + in + out,
      };
      for (const std::string& r : runs) {
        const ProgramRun run = RunBench(r);
        // A success is not judged, because a shortened stream may still hold enough for the
        // command to finish.
        if (run.status == 0) continue;
        EXPECT_EQ(run.output.find("error=0 "), std::string::npos) << r << "\n" << run.output;
        // Without this second check a run that failed silently would pass, since its output holds
        // no code 0 either.
        EXPECT_NE(run.output.find("error="), std::string::npos) << r << "\n" << run.output;
      }
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
