#include <dlfcn.h>
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "tests/support/stream_test_support.h"
#include "libs/streamdlls/nerrow/nerrow.h"

using namespace stream_test;

namespace {

// Suffixes of the files written for a base, sorted.
std::set<std::string> Suffixes(const std::string& folder, const std::string& stem) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(stem + ".", 0) == 0) out.insert(name.substr(stem.size() + 1));
  }
  return out;
}

struct Result {
  int result;
  uint16_t error;
};

Result Es(const std::string& in, const std::string& out, int selection, HWND hwnd = 0,
          UINT msg = 0) {
  const int r = MPEG2PSDemuxToESFiles(in.c_str(), out.c_str(), selection, hwnd, msg);
  return {r, NerrowDLL_GetMPEGErrorCode()};
}

Result Pes(const std::string& in, const std::string& out, int selection, HWND hwnd = 0,
           UINT msg = 0) {
  const int r = MPEG2PSDemuxToPESFiles(in.c_str(), out.c_str(), selection, hwnd, msg);
  return {r, NerrowDLL_GetMPEGErrorCode()};
}

// ffmpeg's copy of LPCM keeps three header bytes in each packet; drop them.
Bytes FfmpegLpcm(const std::string& in, const std::string& out) {
  const Bytes all = FfmpegExtract(in, "0:a:0", "s16be", out);
  std::istringstream sizes(
      Capture("ffprobe -v error -select_streams a:0 -show_entries packet=size "
              "-of csv=p=0 '" +
              in + "'"));
  Bytes samples;
  size_t at = 0, size = 0;
  while (sizes >> size) {
    if (at + size > all.size() || size < 3) return {};
    samples.insert(samples.end(), all.begin() + at + 3, all.begin() + at + size);
    at += size;
  }
  return samples;
}

struct FixtureCase {
  const char* file;
  const char* suffixes;  // files of the elementary-stream conversion with selection -1
};

const FixtureCase kFixtures[] = {
    {"ps2_vob_mp2.vob", "A00 V00"},     {"ps2_vob_ac3.vob", "AC0 V00"},
    {"ps2_dvd_nav.vob", "AC0 Pv2 V00"}, {"ps2_lpcm.vob", "PC0 V00"},
    {"ps2_big_pes.vob", "A00 V00"},     {"mpeg1_system.mpg", "A00 V00"},
    {"ps1_mpeg2video.mpg", "A00 V00"},  {"vcd_ffmpeg.mpg", "A00 V00"},
    {"vcd_mplex.mpg", "A00 V00"},       {"tools/ps2_joined_end_codes.mpg", "A00 V00"},
};

std::string Joined(const std::set<std::string>& s) {
  std::string out;
  for (const auto& x : s) out += (out.empty() ? "" : " ") + x;
  return out;
}

}  // namespace

class NerrowFixtureTest : public ::testing::TestWithParam<FixtureCase> {
 protected:
  ScratchFolder dir;
};

// Our own walk of the source: the elementary files hold the payloads and
// the PES files the whole packets.
TEST_P(NerrowFixtureTest, FilesHoldEveryStream) {
  const std::string src = Fixture(GetParam().file);
  const auto packets = WalkProgramStream(ReadAll(src));
  ASSERT_EQ(Es(src, dir / "movie.mpg", -1).error, 0);
  EXPECT_EQ(Joined(Suffixes(dir.path(), "movie")), GetParam().suffixes);
  EXPECT_EQ(ReadAll(dir / "movie.V00"), PsElementary(packets, 0xE0));
  if (fs::exists(dir / "movie.A00")) {
    EXPECT_EQ(ReadAll(dir / "movie.A00"), PsElementary(packets, 0xC0));
  }
  if (fs::exists(dir / "movie.AC0")) {
    EXPECT_EQ(ReadAll(dir / "movie.AC0"), PsElementary(packets, 0xBD, 0x80));
  }
  if (fs::exists(dir / "movie.PC0")) {
    EXPECT_EQ(ReadAll(dir / "movie.PC0"), PsElementary(packets, 0xBD, 0xA0));
  }
  ASSERT_EQ(Pes(src, dir / "pes", -1).error, 0);
  std::map<std::string, Bytes> want;
  for (const auto& p : packets) {
    std::string suffix;
    if (p.id >= 0xE0 && p.id <= 0xEF)
      suffix = "V0" + std::to_string(p.id - 0xE0);
    else if (p.id >= 0xC0 && p.id <= 0xDF)
      suffix = "A0" + std::to_string(p.id - 0xC0);
    else if (p.id == 0xBD)
      suffix = "Pv1";
    else if (p.id == 0xBF)
      suffix = "Pv2";
    else
      continue;
    want[suffix].insert(want[suffix].end(), p.whole.begin(), p.whole.end());
  }
  for (const auto& [suffix, bytes] : want)
    EXPECT_EQ(ReadAll(dir / ("pes." + suffix)), bytes) << suffix;
  // One kind selected: the skipped packets of the others take nothing with them.
  const std::pair<int, char> kinds[] = {{1, 'V'}, {2, 'A'}, {4, '1'}, {8, '2'}};
  for (const auto& [selection, tag] : kinds) {
    SCOPED_TRACE(selection);
    const std::string stem = "one" + std::to_string(selection);
    const Result r = Pes(src, dir / (stem + ".mpg"), selection);
    bool any = false;
    for (const auto& [suffix, bytes] : want) {
      if (suffix[0] != tag && suffix.back() != tag) continue;
      any = true;
      EXPECT_EQ(ReadAll(dir / (stem + "." + suffix)), bytes) << suffix;
    }
    EXPECT_EQ(r.error, any ? 0 : 1025);
  }
}

// Peer check: every elementary file equals ffmpeg's copy of that stream.
TEST_P(NerrowFixtureTest, FilesEqualFfmpegExtraction) {
  if (!HaveTool("ffmpeg") || !HaveTool("ffprobe")) GTEST_SKIP() << "ffmpeg not installed";
  const std::string src = Fixture(GetParam().file);
  ASSERT_EQ(Es(src, dir / "movie.mpg", -1).error, 0);
  const std::string codecs =
      Capture("ffprobe -v error -show_entries stream=codec_name -of csv=p=0 '" + src + "'");
  const std::string video =
      codecs.find("mpeg1video") != std::string::npos ? "mpeg1video" : "mpeg2video";
  EXPECT_TRUE(FfmpegExtract(src, "0:v:0", video, dir / "ref.v") == ReadAll(dir / "movie.V00"));
  if (fs::exists(dir / "movie.A00")) {
    EXPECT_TRUE(FfmpegExtract(src, "0:a:0", "mp2", dir / "ref.a") == ReadAll(dir / "movie.A00"));
  }
  if (fs::exists(dir / "movie.AC0")) {
    EXPECT_TRUE(FfmpegExtract(src, "0:a:0", "ac3", dir / "ref.ac3") == ReadAll(dir / "movie.AC0"));
  }
  if (fs::exists(dir / "movie.PC0")) {
    const Bytes ref = FfmpegLpcm(src, dir / "ref.pcm");
    ASSERT_FALSE(ref.empty());
    EXPECT_TRUE(ref == ReadAll(dir / "movie.PC0"));
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, NerrowFixtureTest, ::testing::ValuesIn(kFixtures),
                         [](const auto& info) {
                           std::string n = info.param.file;
                           for (char& ch : n)
                             if (!isalnum(uint8_t(ch))) ch = '_';
                           return n;
                         });

class NerrowTest : public ::testing::Test {
 protected:
  ScratchFolder dir;
};

TEST_F(NerrowTest, NamesAndSelections) {
  const std::string dvd = Fixture("ps2_dvd_nav.vob");
  const std::string ac3 = Fixture("ps2_vob_ac3.vob");
  fs::create_directories(dir / "a.b");
  struct Case {
    std::function<Result()> run;
    std::string folder, stem, files;
    int result;
    uint16_t error;
  } cases[] = {
      {[&] { return Es(ac3, dir / "out.mpg", -1); }, dir.path(), "out", "AC0 V00", 1, 0},
      {[&] { return Es(ac3, dir / "plain", 1); }, dir.path(), "plain", "V00", 1, 0},
      // The extension is looked for in the file name only.
      {[&] { return Es(ac3, dir / "a.b/movie", 1); }, dir / "a.b", "movie", "V00", 1, 0},
      {[&] { return Es(dvd, dir / "dvd.vob", 4); }, dir.path(), "dvd", "AC0", 1, 0},
      {[&] { return Pes(dvd, dir / "dvdp.vob", 4); }, dir.path(), "dvdp", "Pv1", 1, 0},
      {[&] { return Es(dvd, dir / "nav.vob", 8); }, dir.path(), "nav", "Pv2", 1, 0},
      {[&] { return Es(ac3, dir / "none.mpg", 2); }, dir.path(), "none", "", 0, 1025},
      {[&] { return Es(ac3, dir / "zero.mpg", 0); }, dir.path(), "zero", "", 0, 1025},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stem);
    const Result r = c.run();
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(Joined(Suffixes(c.folder, c.stem)), c.files);
  }
  EXPECT_FALSE(fs::exists(dir / "a.V00"));
}

namespace {
void PutMpeg1Pack(Bytes& d) {
  d.insert(d.end(), {0, 0, 1, 0xBA, 0x21, 0, 1, 0, 1, 0x80, 0x1B, 0x83});
}
void PutMpeg2Pack(Bytes& d) {
  d.insert(d.end(), {0, 0, 1, 0xBA, 0x44, 0, 4, 0, 4, 1, 0x01, 0x89, 0xC3, 0xFA, 0xFF, 0xFF});
}
}  // namespace

TEST_F(NerrowTest, MixedPackFormsAndPrivateStreams) {
  Bytes ps;
  PutMpeg1Pack(ps);
  // MPEG-1 packet: stuffing, STD buffer, PTS, then 4 payload bytes.
  ps.insert(ps.end(), {0, 0, 1, 0xE0, 0, 12, 0xFF, 0x40, 0x20, 0x21, 0, 1, 0, 1, 1, 2, 3, 4});
  ps.insert(ps.end(), {0, 0, 1, 0xC0, 0, 3, 0x0F, 9, 9});
  ps.insert(ps.end(), {0, 0, 1, 0xBD, 0, 3, 0x0F, 0x80, 7});  // MPEG-1: no sub-streams
  PutMpeg2Pack(ps);                                           // with 2 stuffing bytes
  ps.insert(ps.end(), {0, 0, 1, 0xE0, 0, 5, 0x80, 0, 0, 5, 6});
  ps.insert(ps.end(), {0, 0, 1, 0xBD, 0, 9, 0x80, 0, 0, 0x81, 1, 0, 1, 0xA, 0xB});  // AC-3 #1
  ps.insert(ps.end(), {0, 0, 1, 0xBD, 0, 6, 0x80, 0, 0, 0x21, 0xC, 0xD});  // sub-picture #1
  ps.insert(ps.end(), {0, 0, 1, 0xBD, 0, 5, 0x80, 0, 0, 0x55, 0xE});       // other
  // no end code: the file just ends
  WriteAll(dir / "in.mpg", ps);
  ASSERT_EQ(Es(dir / "in.mpg", dir / "o.mpg", -1).error, 0);
  EXPECT_EQ(ReadAll(dir / "o.V00"), (Bytes{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(ReadAll(dir / "o.A00"), (Bytes{9, 9}));
  EXPECT_EQ(ReadAll(dir / "o.Pv1"), (Bytes{0x80, 7, 0x55, 0xE}));
  EXPECT_EQ(ReadAll(dir / "o.AC1"), (Bytes{0xA, 0xB}));
  EXPECT_EQ(ReadAll(dir / "o.I01"), (Bytes{0xC, 0xD}));
}

TEST_F(NerrowTest, DamagedPacketsEndWithAnError) {
  struct Case {
    const char* name;
    Bytes ps;
  } cases[] = {
      // PES_header_data_length beyond the packet
      {"header", {0, 0, 1, 0xBA, 0x44, 0, 4,    0, 4, 1, 1, 0x89, 0xC3, 0xF8,
                  0, 0, 1, 0xE0, 0,    4, 0x80, 0, 9, 1, 0, 0,    1,    0xB9}},
      // an AC-3 sub-stream header longer than the packet
      {"substream", {0, 0, 1,    0xBA, 0x44, 0,    4, 0, 4,    1, 1, 0x89, 0xC3, 0xF8, 0,
                     0, 1, 0xBD, 0,    5,    0x80, 0, 0, 0x80, 1, 0, 0,    1,    0xB9}},
      // an MPEG-1 header byte that is none of the allowed ones
      {"mpeg1",
       {0, 0, 1, 0xBA, 0x21, 0, 1, 0, 1, 0x80, 0x1B, 0x83, 0, 0, 1, 0xE0, 0, 3, 0x55, 1, 2}},
      // a payload that runs past the end of the file
      {"cut", {0,    0, 1, 0xBA, 0x44, 0, 4,   0,    4, 1, 1, 0x89, 0xC3,
               0xF8, 0, 0, 1,    0xE0, 0, 100, 0x80, 0, 0, 1, 2,    3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAll(dir / "in.mpg", c.ps);
    const Result es = Es(dir / "in.mpg", dir / "o.mpg", -1);
    EXPECT_EQ(es.result, 0);
    EXPECT_EQ(es.error, 769);
  }
  const Result pes = Pes(dir / "in.mpg", dir / "p.mpg", -1);
  EXPECT_EQ(pes.error, 769);
  // A real stream cut inside a video packet: what came before is intact.
  const std::string cut = Fixture("damaged_truncated.mpg");
  const Result r = Es(cut, dir / "t.mpg", -1);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.error, 769);
  const auto packets = WalkProgramStream(ReadAll(cut));
  EXPECT_EQ(ReadAll(dir / "t.V00"), PsElementary(packets, 0xE0));
  EXPECT_EQ(ReadAll(dir / "t.A00"), PsElementary(packets, 0xC0));
}

TEST_F(NerrowTest, Failures) {
  const std::string src = Fixture("ps2_vob_mp2.vob");
  WriteAll(dir / "empty.mpg", {});
  struct Case {
    std::string in, out;
    uint16_t error;
  } cases[] = {
      {dir / "missing.mpg", dir / "a.mpg", 258},
      {dir / "empty.mpg", dir / "b.mpg", 259},
      {src, dir / "no/folder/c.mpg", 260},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MPEG2PSDemuxToESFiles(c.in.c_str(), c.out.c_str(), -1, 0, 0), 0) << c.in;
    EXPECT_EQ(NerrowDLL_GetMPEGErrorCode(), c.error) << c.in;
    EXPECT_EQ(MPEG2PSDemuxToPESFiles(c.in.c_str(), c.out.c_str(), -1, 0, 0), 0) << c.in;
    EXPECT_EQ(NerrowDLL_GetMPEGErrorCode(), c.error) << c.in;
  }
  for (int pes = 0; pes < 2; ++pes) {
    const int rc = RunWithFileLimit(3000, [&] {
      const int r = pes ? MPEG2PSDemuxToPESFiles(src.c_str(), (dir / "full.mpg").c_str(), -1, 0, 0)
                        : MPEG2PSDemuxToESFiles(src.c_str(), (dir / "full.mpg").c_str(), -1, 0, 0);
      return r * 100 + (NerrowDLL_GetMPEGErrorCode() == 769 ? 1 : 0);
    });
    EXPECT_EQ(rc, 1) << "pes " << pes;
  }
}

// An input whose name is one of the output names is never written over: the
// conversion fails before it truncates anything.
TEST_F(NerrowTest, InputNamedLikeAnOutputIsKept) {
  const Bytes original = ReadAll(Fixture("ps2_vob_mp2.vob"));
  const std::string input = dir / "movie.A00";
  for (int pes = 0; pes < 2; ++pes) {
    WriteAll(input, original);
    const Result r = pes ? Pes(input, dir / "movie.mpg", -1) : Es(input, dir / "movie.mpg", -1);
    EXPECT_EQ(r.result, 0) << "pes " << pes;
    EXPECT_NE(r.error, 0) << "pes " << pes;
    EXPECT_EQ(ReadAll(input), original) << "pes " << pes;
  }
}

TEST_F(NerrowTest, ProgressAndCancel) {
  Bytes ps;
  for (int i = 0; i < 400; ++i) {
    PutMpeg2Pack(ps);
    ps.insert(ps.end(), {0, 0, 1, 0xE0, 0x07, 0xD3, 0x80, 0, 0});
    ps.insert(ps.end(), 2000, uint8_t(i));
  }
  WriteAll(dir / "in.mpg", ps);
  {
    ProgressWindow w;
    EXPECT_EQ(Es(dir / "in.mpg", dir / "a.mpg", -1, w.hwnd, w.msg).result, 1);
    ExpectProgressSequence(w.percents, true);
    EXPECT_EQ(ReadAll(dir / "a.V00").size(), 400u * 2000u);
  }
  {
    ProgressWindow w;
    w.abortAt = 25;
    const Result r = Pes(dir / "in.mpg", dir / "b.mpg", -1, w.hwnd, w.msg);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(w.percents.back(), 25);
    EXPECT_LT(ReadAll(dir / "b.V00").size(), 200u * 2009u);
  }
  {
    ProgressWindow w;
    w.hook = [](int percent) {
      if (percent >= 60) NerrowDLL_Convert_Cancel();
    };
    const Result r = Es(dir / "in.mpg", dir / "c.mpg", -1, w.hwnd, w.msg);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(w.percents.back(), 60);
  }
}

TEST(NerrowExportTest, CallableByPlainNames) {
  void* lib = dlopen((std::string(TESBA_BIN_DIR) + "/libnerrow.so").c_str(), RTLD_NOW);
  ASSERT_TRUE(lib) << dlerror();
  for (const char* name : {"MPEG2PSDemuxToESFiles", "MPEG2PSDemuxToPESFiles",
                           "NerrowDLL_Convert_Cancel", "NerrowDLL_GetMPEGErrorCode"})
    EXPECT_TRUE(dlsym(lib, name)) << name;
  auto es = reinterpret_cast<int (*)(const char*, const char*, int, HWND, UINT)>(
      dlsym(lib, "MPEG2PSDemuxToESFiles"));
  auto error = reinterpret_cast<uint16_t (*)()>(dlsym(lib, "NerrowDLL_GetMPEGErrorCode"));
  EXPECT_EQ(es("/nonexistent/in.mpg", "/tmp/x.mpg", -1, 0, 0), 0);
  EXPECT_EQ(error(), 258);
  dlclose(lib);
}
