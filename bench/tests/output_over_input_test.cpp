// Every bench program that writes refuses an output that is one of its
// inputs, whatever name leads to it, before it creates anything: the input
// keeps every byte, the run fails with the open code and the output's name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/tests/program_run.h"
#include "tests/support/fixtures.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Two grey 16x16 pictures.
std::string SmallY4m() {
  std::string s = "YUV4MPEG2 W16 H16 F25:1 Ip A1:1 C420jpeg\n";
  for (int n = 0; n < 2; ++n) s += "FRAME\n" + std::string(16 * 16 * 3 / 2, char(100 + n));
  return s;
}

// A tenth of a second of 16-bit stereo 48 kHz silence.
std::string SmallWav() {
  const uint32_t data = 4800 * 4;
  auto le = [](uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += char((v >> (8 * i)) & 0xFF);
    return s;
  };
  return "RIFF" + le(36 + data, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(2, 2) + le(48000, 4) +
         le(48000 * 4, 4) + le(4, 2) + le(16, 2) + "data" + le(data, 4) + std::string(data, '\0');
}

struct Writer {
  const char* name;
  const char* source;       // fixture copied in as IN (empty: made by the test)
  const char* inputName;    // name of the copy in the scratch folder
  std::string arguments;    // {in}, {other} and {out} stand for the paths
  const char* otherSource;  // a second input (fixture), or null
};

// The output spelled as each way of reaching the input: its path, ./, .., a symbolic link
// and a hard link.
TEST(OutputOverInput, EveryWriterRefusesEverySpellingOfAnInput) {
  const std::string fx = TESBA_FIXTURES, bin = TESBA_BIN_DIR;
  const Writer writers[] = {
      {"decode --yuv", "m2v_progressive.m2v", "in.m2v", "decode_bench {in} --yuv {out}", nullptr},
      {"decode --bgr", "m2v_progressive.m2v", "in.m2v", "decode_bench {in} --count 2 --bgr {out}",
       nullptr},
      {"encode OUT", "", "in.y4m", "encode_bench {in} {out}", nullptr},
      {"encode --recon", "", "in.y4m", "encode_bench {in} {other} --recon {out}", nullptr},
      {"mux ts over the video", "m2v_progressive.m2v", "in.m2v",
       "mux_bench {in} {other} {out} --format ts", "mp2_ffmpeg_48k_stereo.mp2"},
      {"mux ts over the audio", "mp2_ffmpeg_48k_stereo.mp2", "in.mp2",
       "mux_bench {other} {in} {out} --format ts", "m2v_progressive.m2v"},
      {"mux mpeg2", "mp2_ffmpeg_48k_stereo.mp2", "in.mp2",
       "mux_bench {other} {in} {out} --format mpeg2", "m2v_progressive.m2v"},
      {"cut", "m2v_progressive.m2v", "in.m2v", "cut_bench {in} {out} --video 0 --first 0 --last 5",
       nullptr},
      {"avi --bgr", "avi/absolute_index.avi", "in.avi", "avi_bench {in} --frames --bgr {out}",
       nullptr},
      {"selvane -o", "", "in.wav", "selvane_bench {in} -o {out}", nullptr},
      {"convert ps2ts", "ps2_vob_mp2.vob", "in.vob", "convert_bench ps2ts {in} {out}", nullptr},
      {"convert ts2ps", "ts_mp2_ac3.ts", "in.ts", "convert_bench ts2ps {in} {out}", nullptr},
  };
  for (const Writer& w : writers) {
    const ScratchFolder scratch("output_over_input");
    ASSERT_TRUE(scratch.ok());
    const fs::path folder = scratch.path();
    const fs::path in = folder / w.inputName;
    const std::string made = std::string(w.inputName).ends_with(".y4m") ? SmallY4m() : SmallWav();
    WriteAll(in, *w.source ? ReadAll(fx + "/" + w.source) : made);
    const std::string before = ReadAll(in);
    ASSERT_FALSE(before.empty()) << w.name;
    fs::create_directory(folder / "sub");
    fs::create_symlink(in, folder / "link");
    fs::create_hard_link(in, folder / "hard");
    const std::string spellings[] = {
        in.string(),
        (folder / "." / w.inputName).string(),
        (folder / "sub" / ".." / w.inputName).string(),
        (folder / "link").string(),
        (folder / "hard").string(),
    };
    for (const std::string& out : spellings) {
      std::string arguments = w.arguments;
      auto put = [&](const std::string& key, const std::string& value) {
        const size_t at = arguments.find(key);
        if (at != std::string::npos) arguments.replace(at, key.size(), "'" + value + "'");
      };
      put("{out}", out);
      put("{in}", in.string());
      put("{other}", w.otherSource ? fx + "/" + w.otherSource : (folder / "other").string());
      const ProgramRun run = RunCommand("cd '" + folder.string() + "' && " + bin + "/" + arguments);
      const std::string what = std::string(w.name) + " onto " + out;
      EXPECT_EQ(run.status, 1) << what << "\n" << run.output;
      EXPECT_NE(run.output.find("error=258 FileOpen: "), std::string::npos) << what << run.output;
      EXPECT_NE(run.output.find("(" + out + ")"), std::string::npos) << what << run.output;
      EXPECT_EQ(ReadAll(in) == before, true) << what << ": the input changed";
      EXPECT_FALSE(fs::exists(folder / "other")) << what << ": an output was made";
    }
  }
}

}  // namespace
