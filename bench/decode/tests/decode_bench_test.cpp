// decode_bench on every undamaged video fixture: its planes against ffmpeg's
// decode, the plain kernels against the vector ones, single pictures against
// the sequential decode, and its 24-bit pictures against a reference
// conversion of its planes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/fixtures.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string Bench() { return std::string(TESBA_BIN_DIR) + "/decode_bench"; }
// The shell's status is 0 only if ffmpeg was found and ran.
bool HaveFfmpeg() { return std::system("ffmpeg -version > /dev/null 2>&1") == 0; }

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string RunCommand(const std::string& command, int* status) {
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[256];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
  *status = pipe ? pclose(pipe) : -1;
  return out;
}

// Bench output for the arguments, or empty on failure.
Bytes BenchOutput(const std::string& fixture, const std::string& args, const std::string& out,
                  const std::string& flag = "--yuv") {
  int status;
  // The error output is folded into the log so that a failed expectation shows the bench's own
  // message.
  const std::string log = RunCommand(
      "'" + Bench() + "' '" + Fixture(fixture) + "' " + args + " " + flag + " '" + out + "' 2>&1",
      &status);
  EXPECT_EQ(status, 0) << log;
  return ReadFile(out);
}

struct Size {
  int width = 0, height = 0;
  // Bytes of one 4:2:0 picture, with the chroma sides rounded up: 176x144 gives 25344 + 2 * 88 *
  // 72 = 38016, and 5x3 gives 15 + 2 * 3 * 2 = 27.
  size_t Frame() const {
    return size_t(width * height + 2 * ((width + 1) / 2) * ((height + 1) / 2));
  }
};

Size ProbeSize(const std::string& fixture) {
  int status;
  const std::string s = RunCommand(
      "ffprobe -v quiet -select_streams v:0 -show_entries stream=width,height "
      "-of csv=p=0 '" +
          Fixture(fixture) + "'",
      &status);
  Size size;
  // If ffprobe prints no size, both fields stay 0. SetUp checks the width before it divides by
  // Frame().
  std::sscanf(s.c_str(), "%d,%d", &size.width, &size.height);
  return size;
}

// Frames ffprobe counted for the fixture (the committed expected values).
long ExpectedFrames(const std::string& fixture) {
  // A fixture in a folder has its count in that folder's expected.txt: "decoder/a.m2v" is looked
  // up as "a.m2v.frames=". One without a folder has a file of its own under expected/, in
  // ffprobe's key=value form.
  const size_t slash = fixture.find('/');
  std::string line;
  if (slash != std::string::npos) {
    std::ifstream in(Fixture(fixture.substr(0, slash) + "/expected.txt"));
    const std::string key = fixture.substr(slash + 1) + ".frames=";
    while (std::getline(in, line))
      if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
    // No picture count equals -1, so a missing entry fails the comparison.
    return -1;
  }
  std::ifstream in(Fixture("expected/" + fixture + ".txt"));
  std::string videoStream;
  std::vector<std::string> lines;
  while (std::getline(in, line)) {
    lines.push_back(line);
    const size_t at = line.find(".codec_type=video");
    if (videoStream.empty() && line.rfind("ffprobe.stream.", 0) == 0 && at != std::string::npos)
      videoStream = line.substr(0, at);
  }
  // A second pass over the kept lines finds the frame count even if it stands before the
  // codec_type line that names the stream. The 16 is the length of ".nb_read_frames=".
  for (const std::string& l : lines)
    if (l.rfind(videoStream + ".nb_read_frames=", 0) == 0)
      return std::atol(l.c_str() + videoStream.size() + 16);
  return -1;
}

// Equal planes give 99, which avoids a division by zero. If every sample is off by one, sum equals
// n and the result is 10 * log10(65025), about 48.1 dB.
double Psnr(const uint8_t* a, const uint8_t* b, size_t n) {
  double sum = 0;
  for (size_t i = 0; i < n; ++i) sum += double(a[i] - b[i]) * double(a[i] - b[i]);
  return sum == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 * double(n) / sum);
}

// The 24-bit conversion of 4:2:0 planes (luma as is, integer chroma factors),
// rows top-down; an odd last row is not converted (zero).
Bytes ReferenceBgr(const Bytes& yuv, Size s) {
  const size_t frame = s.Frame();
  const int cw = (s.width + 1) / 2, ch = (s.height + 1) / 2;
  Bytes out;
  // Keeps sums outside 0..255 at the nearest limit; a plain cast would wrap them.
  auto clip = [](int v) { return uint8_t(std::clamp(v, 0, 255)); };
  for (size_t f = 0; f + frame <= yuv.size(); f += frame) {
    const uint8_t* y = yuv.data() + f;
    const uint8_t* cb = y + s.width * s.height;
    const uint8_t* cr = cb + cw * ch;
    for (int row = 0; row < s.height; ++row)
      for (int x = 0; x < s.width; ++x) {
        // The black pixels are still written, so the result keeps its full height and can be
        // compared byte for byte.
        if (row == s.height - 1 && s.height % 2) {
          out.insert(out.end(), {0, 0, 0});
          continue;
        }
        // Each chroma sample serves a block of 2x2 pixels and is centred on 0 by taking off 128.
        const int b = cb[(row / 2) * cw + x / 2] - 128, r = cr[(row / 2) * cw + x / 2] - 128;
        const int l = y[row * s.width + x];
        // With l = 100, b = 10 and r = 0, blue is 100 + 20 - (354 >> 7) = 118, green is 100 + (-94
        // >> 5) = 97 and red is 100. The shift rounds negative values down, so replacing it by a
        // division would change results.
        out.push_back(clip(l + 2 * b - ((29 * b + 64) >> 7)));
        out.push_back(clip(l + ((9 * r - 11 * b + 16) >> 5) - r));
        out.push_back(clip(l + r + ((13 * r + 16) >> 5)));
      }
  }
  return out;
}

// Each test gets a fresh object, so SetUp decodes the whole fixture again and leaves its planes in
// m_yuv, the sequential decode that the tests compare with.
class DecodeBench : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running.
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    m_size = ProbeSize(GetParam());
    ASSERT_GT(m_size.width, 0);
    m_yuv = BenchOutput(GetParam(), "", m_dir / "all.yuv");
    // A remainder would mean a partly written picture, and Pictures() would silently round it
    // away.
    ASSERT_EQ(m_yuv.size() % m_size.Frame(), 0u);
  }
  long Pictures() const { return long(m_yuv.size() / m_size.Frame()); }

  ScratchFolder m_dir{"decode_bench_test"};
  Size m_size;
  Bytes m_yuv;
};

TEST_P(DecodeBench, PlanesMatchFfmpeg) {
  int status;
  const std::string ref = m_dir / "ffmpeg.yuv";
  // Passthrough keeps ffmpeg from repeating or dropping frames to hold a constant rate, which
  // would shift every later picture against ours.
  RunCommand("ffmpeg -v error -i '" + Fixture(GetParam()) +
                 "' -map 0:v:0 -fps_mode passthrough -f rawvideo -pix_fmt yuv420p -y '" + ref + "'",
             &status);
  const Bytes reference = ReadFile(ref);
  EXPECT_EQ(Pictures(), ExpectedFrames(GetParam()));
  // Psnr reads both buffers at the same offsets, so different sizes must stop the test here.
  ASSERT_EQ(m_yuv.size(), reference.size());
  const size_t luma = size_t(m_size.width * m_size.height);
  const size_t chroma = size_t((m_size.width + 1) / 2 * ((m_size.height + 1) / 2));
  // Starts of Y, Cb and Cr within a picture: for 176x144 they are 0, 25344 and 31680.
  const size_t offsets[3] = {0, luma, luma + chroma}, sizes[3] = {luma, chroma, chroma};
  double sums[3] = {};
  for (long f = 0; f < Pictures(); ++f)
    for (int c = 0; c < 3; ++c) {
      const size_t at = size_t(f) * m_size.Frame() + offsets[c];
      const double psnr = Psnr(m_yuv.data() + at, reference.data() + at, sizes[c]);
      // Two limits work together: a plane that is off by one everywhere, at about 48.1 dB, passes
      // this one, but a whole stream of such planes fails the average of 50 below.
      EXPECT_GE(psnr, 45.0) << "picture " << f << " plane " << c;
      sums[c] += psnr;
    }
  for (int c = 0; c < 3; ++c) EXPECT_GE(sums[c] / double(Pictures()), 50.0) << "plane " << c;
}

TEST_P(DecodeBench, PlainKernelsGiveTheSamePlanes) {
  // The planes must be identical, with no tolerance as in the comparison with ffmpeg.
  EXPECT_TRUE(BenchOutput(GetParam(), "--plain", m_dir / "plain.yuv") == m_yuv);
}

TEST_P(DecodeBench, SinglePicturesEqualTheSequentialDecode) {
  // Every picture is decoded by a new process that starts at n, so nothing is left over from the
  // pictures before it. The cost is one run of the bench per picture.
  for (long n = 0; n < Pictures(); ++n) {
    const Bytes one =
        BenchOutput(GetParam(), "--first " + std::to_string(n) + " --count 1", m_dir / "one.yuv");
    // std::equal walks the length of one, so a wrong size has to end the test before the
    // comparison.
    ASSERT_EQ(one.size(), m_size.Frame()) << "picture " << n;
    EXPECT_TRUE(std::equal(one.begin(), one.end(), m_yuv.begin() + long(m_size.Frame()) * n))
        << "picture " << n;
  }
}

TEST_P(DecodeBench, PicturesAreTheConversionOfThePlanes) {
  // Without --yuv the bench takes its pictures from VideoDecodePicture alone, so this run covers
  // another path than the one that filled m_yuv.
  const Bytes bgr = BenchOutput(GetParam(), "", m_dir / "all.bgr", "--bgr");
  EXPECT_TRUE(bgr == ReferenceBgr(m_yuv, m_size));
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, DecodeBench,
    ::testing::Values("m1v_bframes.m1v", "m1v_mpeg2enc.m1v", "m1v_mpeg2enc_no_end_code.m1v",
                      "m2v_interlaced.m2v", "m2v_mpeg2enc.m2v", "m2v_progressive.m2v",
                      "mpeg1_system.mpg", "ps1_mpeg2video.mpg", "ps2_big_pes.vob",
                      "ps2_dvd_nav.vob", "ps2_lpcm.vob", "ps2_vob_ac3.vob", "ps2_vob_mp2.vob",
                      "vcd_ffmpeg.mpg", "vcd_mplex.mpg", "cdxa_avseq01_cdxa2mpeg.mpg",
                      "cdxa_avseq01_cdxa2mpeg.vbs", "decoder/m2v_350x250_options.m2v",
                      "decoder/ps2_350x250_options.vob", "decoder/m1v_textured_q1.m1v",
                      "decoder/mpeg1_textured_q1.mpg"),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "decoder/m2v_422.m2v" would
      // become "decoder_m2v_422_m2v". The cast is needed because isalnum is undefined for negative
      // char values.
      std::string n = info.param;
      for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

TEST(DecodeBenchErrors, FourTwoTwoPictureFailsWithItsCode) {
  ScratchFolder dir("decode_bench_test");
  for (const char* name : {"decoder/m2v_422.m2v", "decoder/m2v_422_profile.m2v"}) {
    int status;
    // Only standard output is captured here, so the error line has to appear there.
    const std::string out = RunCommand(
        "'" + Bench() + "' '" + Fixture(name) + "' --yuv '" + (dir / "x.yuv") + "'", &status);
    EXPECT_NE(status, 0) << name;
    EXPECT_NE(out.find("error=1029"), std::string::npos) << name << ": " << out;
  }
}

// Two streams of different sizes joined with cat: the pictures of the first
// come out at its size, the first picture of the second ends the run with
// 1282, and a failed run leaves no output.
TEST(DecodeBenchErrors, APictureSizeChangeEndsTheRunWithItsCode) {
  ScratchFolder dir("decode_bench_test");
  struct Case {
    const char* first;
    const char* second;
    Size size;
    int firstPictures;
  } cases[] = {
      {"m2v_progressive.m2v", "decoder/m2v_350x250_options.m2v", {176, 144}, 15},
      {"decoder/m2v_350x250_options.m2v", "m2v_progressive.m2v", {350, 250}, 12},
  };
  for (const Case& c : cases) {
    const std::string joined = dir / "joined.m2v";
    ASSERT_EQ(std::system(
                  ("cat '" + Fixture(c.first) + "' '" + Fixture(c.second) + "' > '" + joined + "'")
                      .c_str()),
              0);
    for (const char* flag : {"--yuv", "--bgr"}) {
      const std::string what = std::string(c.first) + " + " + c.second + " " + flag;
      const std::string out = dir / "out";
      int status;
      const std::string all =
          RunCommand("'" + Bench() + "' '" + joined + "' " + flag + " '" + out + "' 2>&1", &status);
      EXPECT_NE(status, 0) << what;
      // Pictures are numbered from 0, so after 15 good ones the failing picture is 15. The newline
      // in the pattern keeps 150 from matching.
      EXPECT_NE(all.find("picture " + std::to_string(c.firstPictures) + "\n"), std::string::npos)
          << what << ": " << all;
      EXPECT_NE(all.find("error=1282 PictureDecode: "), std::string::npos) << what << ": " << all;
      EXPECT_EQ(access(out.c_str(), F_OK), -1) << what << ": a partial output is left";
      // The same file with a count that stops just before the size change must succeed, which
      // shows that the failure comes from the change and not from the joined file as a whole.
      const std::string count = "--count " + std::to_string(c.firstPictures);
      const size_t bytes =
          std::string(flag) == "--yuv" ? c.size.Frame() : size_t(c.size.width * c.size.height * 3);
      RunCommand("'" + Bench() + "' '" + joined + "' " + count + " " + flag + " '" + out + "'",
                 &status);
      EXPECT_EQ(status, 0) << what;
      EXPECT_EQ(ReadFile(out).size(), bytes * size_t(c.firstPictures)) << what;
    }
  }
}

}  // namespace

// Every video fixture's planes against their md5 when the decoder's output
// was recorded (expected/decoded_planes.txt, from bench/decode/checksums.sh):
// faster decoding must not move a sample.
TEST(DecodeBenchOutputs, EveryFixtureGivesItsRecordedPlanes) {
  std::ifstream list(Fixture("expected/decoded_planes.txt"));
  ScratchFolder dir("decode_bench_md5");
  std::string name, md5;
  int files = 0;
  while (list >> name >> md5) {
    ++files;
    const std::string out = dir / "planes.yuv";
    int status;
    // The bench's own output is discarded and md5sum runs only if it succeeds, so the log holds
    // nothing but the digest line, whose first 32 characters are the MD5 in hex.
    const std::string log = RunCommand("'" + Bench() + "' '" + Fixture(name) + "' --yuv '" + out +
                                           "' > /dev/null 2>&1 && md5sum < '" + out + "'",
                                       &status);
    EXPECT_EQ(status, 0) << name;
    EXPECT_EQ(log.substr(0, 32), md5) << name;
  }
  // With a missing or empty list the loop would check nothing and the test would pass.
  EXPECT_GT(files, 0);
}
