// Checks of encode_bench's streams with an independent decoder: they decode
// cleanly, the decoder's pictures equal the encoder's own reconstruction, the
// headers say what the source says, and re-encoding and byte targets behave.
// Every stream check runs with the SSE2 kernels and with the plain ones.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/encode/tests/yuv_compare.h"
#include "bench/encode/y4m_reader.h"
#include "tests/support/fixtures.h"

namespace {

// The status stays -1 when the command could not be started or was ended by a signal, so a check
// for 0 or for 1 fails in both cases.
struct ShellResult {
  int status = -1;
  std::string out;
};

// Runs the command through sh and gathers its output until end of file. The redirection is added
// at the end of the text, so in a compound command such as "ulimit -f 20; bench ..." it applies to
// the last part. Standard error lands in the same string as standard output, which lets
// ExpectClean judge a decoder by an empty string.
ShellResult Shell(const std::string& command) {
  ShellResult r;
  if (FILE* p = popen((command + " 2>&1").c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    // pclose waits for the command, so it comes after the read loop has drained the pipe. Closing
    // earlier could end a command that is still writing.
    const int s = pclose(p);
    r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  }
  return r;
}

// This folder outlives the run and is shared by test processes, while g_dir belongs to one process
// and one test suite.
std::string g_sources;               // sources, made once per build tree
std::optional<ScratchFolder> g_dir;  // outputs of this run

std::string Source(const std::string& name) { return g_sources + "/" + name; }
// Needs g_dir to hold a folder, so it may be called only between SetUpTestSuite and
// TearDownTestSuite.
std::string Path(const std::string& name) { return *g_dir / name; }
std::string Bench() { return std::string(TESBA_BIN_DIR) + "/encode_bench"; }

// Makes the sources once: into a folder of their own, renamed into place, so
// that test processes running side by side never see a half-made set.
void MakeSources() {
  g_sources = std::string(TESBA_BIN_DIR) + "/../encode_sources";
  // The marker file "done" stands for a complete set. Testing for the folder alone would not tell
  // whether the script had finished.
  if (access((g_sources + "/done").c_str(), F_OK) == 0) return;
  const ScratchFolder folder("encode_sources");
  const std::string& fresh = folder.path();
  const ShellResult r =
      Shell(std::string(TESBA_SOURCE_DIR) + "/tests/fixtures/make-encode.sh " + fresh);
  ASSERT_EQ(r.status, 0) << r.out;
  // The marker is made before the rename, so it appears together with the files. With -T, mv takes
  // the target as the final name; without it, a folder that already exists there would receive the
  // new one inside it.
  Shell("touch " + fresh + "/done && mv -T " + fresh + " " + g_sources);
  // The result of mv is not looked at. When another process has renamed its own set first, mv
  // fails on the folder that is no longer empty, and this test of the marker accepts the other
  // set.
  ASSERT_EQ(access((g_sources + "/done").c_str(), F_OK), 0);
}

// Googletest runs the static set-up once per test suite. StreamChecks derives from this class but
// is a suite of its own, so it gets a new g_dir, while MakeSources returns early at the marker.
class EncodeChecks : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    MakeSources();
    g_dir.emplace("encode_checks");
  }
  static void TearDownTestSuite() { g_dir.reset(); }
};

// Source pictures of a y4m file, each w x h x 3 / 2 bytes.
std::vector<std::vector<uint8_t>> SourcePictures(const std::string& path, Y4mHeader* header) {
  // A file that cannot be opened or has a bad header gives an empty list and leaves *header as it
  // was. A read error ends the loop like the end of the file does, so the pictures before it are
  // kept.
  std::vector<std::vector<uint8_t>> pictures;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return pictures;
  Y4mReader reader;
  std::string error;
  if (reader.Open(f, &error)) {
    *header = reader.Header();
    std::vector<uint8_t> planes;
    while (reader.ReadFrame(&planes, &error) > 0) pictures.push_back(planes);
  }
  fclose(f);
  return pictures;
}

// Picture types in display order of the bench's pattern.
std::string ExpectedTypes(int count, int gop, int bframes) {
  // Repeats the rule of the bench's TypeOf on its own, so that a change there shows up here. With
  // count 14, gop 12 and bframes 2 the result is IBBPBBPBBPBBIP: picture 12 starts a GOP, and
  // picture 13 would be a B.
  std::string types;
  for (int n = 0; n < count; ++n) {
    const int inGop = n % gop;
    types += inGop == 0 ? 'I' : (inGop % (bframes + 1) == 0 ? 'P' : 'B');
  }
  // A B picture needs a later anchor to be coded after, and the last picture has none, so the
  // bench codes it as P.
  if (!types.empty() && types.back() == 'B') types.back() = 'P';
  return types;
}

// ffprobe lists frames in display order, the order ExpectedTypes uses, though the stream holds
// each anchor ahead of the B pictures shown before it. Keeping just the three letters drops line
// ends and separators.
std::string DecodedTypes(const std::string& stream) {
  const ShellResult r =
      Shell("ffprobe -v error -show_entries frame=pict_type -of csv=p=0 " + stream);
  std::string types;
  for (char c : r.out) {
    if (c == 'I' || c == 'P' || c == 'B') types += c;
  }
  return types;
}

std::map<std::string, std::string> StreamFacts(const std::string& stream) {
  const ShellResult r = Shell(
      "ffprobe -v error -select_streams v:0 -show_entries "
      "stream=codec_name,width,height,r_frame_rate,sample_aspect_ratio,display_aspect_ratio,"
      "profile,level -of default=nw=1 " +
      stream);
  // Lines have the form key=value and are split at the first equals sign; others are skipped. A
  // fact that ffprobe did not print is missing from the map, and the caller's at() then throws,
  // which fails the test.
  std::map<std::string, std::string> facts;
  std::istringstream lines(r.out);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) facts[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return facts;
}

struct Encoded {
  std::string stream, recon, decoded;
  std::string out;  // what the bench printed
  int pictures = 0;
  long bytes = 0;
};

// Runs the bench; empty stream name when it failed (message recorded).
Encoded Encode(const std::string& sourcePath, const std::string& args, bool plain,
               const std::string& tag) {
  Encoded e;
  e.stream = Path(tag + ".mpv");
  e.recon = Path(tag + ".rec.yuv");
  e.decoded = Path(tag + ".dec.yuv");
  // The plain kernels are chosen through the environment variable that the bench itself sets for
  // --plain. The reconstruction is requested on each call, because ExpectNoDrift compares against
  // it.
  const ShellResult r = Shell(std::string(plain ? "TESBA_NO_MMX=1 " : "") + Bench() + " " +
                              sourcePath + " " + e.stream + " --recon " + e.recon + " " + args);
  // A function that returns a value cannot use the ASSERT macros, so a failure is recorded and the
  // code goes on. Without a summary line, pictures and bytes stay 0.
  EXPECT_EQ(r.status, 0) << r.out;
  e.out = r.out;
  long long bytes = 0;
  double seconds = 0;
  // Searches from the end for the summary line. The lines per picture begin with "picture=",
  // without the s, and so do not match.
  const size_t last = r.out.rfind("pictures=");
  EXPECT_NE(last, std::string::npos) << r.out;
  if (last != std::string::npos) {
    EXPECT_EQ(sscanf(r.out.c_str() + last, "pictures=%d bytes=%lld seconds=%lf", &e.pictures,
                     &bytes, &seconds),
              3);
  }
  e.bytes = static_cast<long>(bytes);
  // The bench adds up its count as it writes, so this catches output that was counted but did not
  // reach the file.
  EXPECT_EQ(static_cast<size_t>(bytes), ReadFileBytes(e.stream).size());
  return e;
}

// With explode, ffmpeg treats damage in the stream as an error instead of concealing it. The
// output must be empty as well, since a message can come with exit status 0.
void ExpectClean(const Encoded& e) {
  const ShellResult r =
      Shell("ffmpeg -nostdin -v error -err_detect explode -i " + e.stream + " -f null -");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "") << e.stream;
}

// Decoder pictures against the encoder's: every plane of every picture at
// 50 dB or more. Returns the mean luma PSNR of the decoded pictures against
// the sources.
double ExpectNoDrift(const Encoded& e, const std::vector<std::vector<uint8_t>>& sources, int w,
                     int h) {
  // Passthrough gives one output picture per decoded one. Otherwise ffmpeg could repeat or drop
  // pictures to keep a steady rate, and picture i would no longer match recon and source picture
  // i.
  const ShellResult r = Shell("ffmpeg -nostdin -v error -y -i " + e.stream +
                              " -fps_mode passthrough -f rawvideo -pix_fmt yuv420p " + e.decoded);
  EXPECT_EQ(r.status, 0) << r.out;
  const std::vector<uint8_t> decoded = ReadFileBytes(e.decoded), recon = ReadFileBytes(e.recon);
  const size_t size = static_cast<size_t>(w) * h * 3 / 2;
  EXPECT_EQ(decoded.size(), sources.size() * size);
  EXPECT_EQ(recon.size(), decoded.size());
  double sum = 0;
  // The size checks above do not stop the function, so the loop is bounded by the shortest of the
  // three sets to keep the offsets inside the buffers.
  const size_t n = std::min({decoded.size(), recon.size(), sources.size() * size}) / size;
  for (size_t i = 0; i < n; ++i) {
    // The limit is high but not exact equality, because MPEG decoders may round the inverse
    // transform differently. A real mismatch grows from anchor to anchor, so later pictures of a
    // GOP would fall below it.
    const PlanePsnr d = PicturePsnr(decoded.data() + i * size, recon.data() + i * size, w, h);
    EXPECT_GE(d.y, 50.0) << e.stream << " picture " << i;
    EXPECT_GE(d.u, 50.0) << e.stream << " picture " << i;
    EXPECT_GE(d.v, 50.0) << e.stream << " picture " << i;
    sum += PicturePsnr(decoded.data() + i * size, sources[i].data(), w, h).y;
  }
  // With nothing to compare the result is 0, which also fails the caller's minimum PSNR.
  return n ? sum / n : 0;
}

// The bench reads args, while the checks use gop, bframes and mpeg1, so these must say the same
// thing. Where args leaves them out, they must be the bench's defaults of 12 and 2.
struct StreamCase {
  const char* source;
  const char* args;
  int gop, bframes;
  bool mpeg1;
  const char* sar;  // expected sample aspect ratio
  const char* dar;
  double minPsnr;  // mean luma PSNR against the source
};

class StreamChecks : public EncodeChecks,
                     public ::testing::WithParamInterface<std::tuple<StreamCase, bool>> {};

TEST_P(StreamChecks, DecodesCleanWithoutDrift) {
  const auto& [c, plain] = GetParam();
  Y4mHeader h;
  const auto sources = SourcePictures(Source(c.source), &h);
  ASSERT_FALSE(sources.empty());
  // The arguments contain spaces, so their hash stands for them in the file name. This keeps cases
  // with the same source from sharing output files.
  const std::string tag = std::string(c.source) + (plain ? ".plain" : ".sse2") +
                          std::to_string(std::hash<std::string>{}(c.args));
  const Encoded e = Encode(Source(c.source), c.args, plain, tag);
  ASSERT_EQ(e.pictures, static_cast<int>(sources.size()));
  ExpectClean(e);
  EXPECT_EQ(DecodedTypes(e.stream), ExpectedTypes(e.pictures, c.gop, c.bframes));
  const double psnr = ExpectNoDrift(e, sources, h.width, h.height);
  EXPECT_GE(psnr, c.minPsnr);
  printf("%s %s%s: %d pictures, %ld bytes, mean Y PSNR %.2f dB\n", c.source, c.args,
         plain ? " (plain)" : "", e.pictures, e.bytes, psnr);

  const auto facts = StreamFacts(e.stream);
  EXPECT_EQ(facts.at("codec_name"), c.mpeg1 ? "mpeg1video" : "mpeg2video");
  EXPECT_EQ(facts.at("width"), std::to_string(h.width));
  EXPECT_EQ(facts.at("height"), std::to_string(h.height));
  // Compared as text, so the header must hold the rate in the lowest terms that ffprobe prints.
  EXPECT_EQ(facts.at("r_frame_rate"), std::to_string(h.rateNum) + "/" + std::to_string(h.rateDen));
  EXPECT_EQ(facts.at("sample_aspect_ratio"), c.sar);
  EXPECT_EQ(facts.at("display_aspect_ratio"), c.dar);
  if (!c.mpeg1) {
    // Both values come from the 0x48 that MakeFormat sets whatever the picture size: 4 is Main
    // profile and 8 is Main level. An MPEG-1 stream has no field for them.
    EXPECT_EQ(facts.at("profile"), "Main");
    EXPECT_EQ(facts.at("level"), "8");
  }
}

// The aspect columns hold what the stream can express. MPEG-1 has a fixed table of height to width
// ratios: for 16:15 samples AspectCode looks for 15 / 16 = 0.9375 and takes the nearest entry,
// 0.9157. Its inverse, 1.092, is the 178:163 expected below, and times 720 / 576 it gives 445:326.
const StreamCase kStreams[] = {
    {"moving_cif.y4m", "", 12, 2, false, "1:1", "11:9", 33},
    {"moving_cif.y4m", "--bframes 0", 12, 0, false, "1:1", "11:9", 33},
    {"moving_cif.y4m", "--mpeg1", 12, 2, true, "1:1", "11:9", 33},
    {"moving_cif.y4m", "--mpeg1 --bframes 0 --gop 5", 5, 0, true, "1:1", "11:9", 33},
    {"moving_cif.y4m", "--q 2", 12, 2, false, "1:1", "11:9", 40},
    {"moving_cif.y4m", "--q 31 --mpeg1", 12, 2, true, "1:1", "11:9", 25},
    {"moving_cif.y4m", "--q 31", 12, 2, false, "1:1", "11:9", 25},
    {"noise_cif.y4m", "", 12, 2, false, "1:1", "11:9", 10},
    {"noise_cif.y4m", "--mpeg1 --q 2", 12, 2, true, "1:1", "11:9", 30},
    {"cut_cif.y4m", "--gop 12", 12, 2, false, "1:1", "11:9", 30},
    {"cut_cif.y4m", "--mpeg1 --bframes 0", 12, 0, true, "1:1", "11:9", 30},
    {"still_cif.y4m", "", 12, 2, false, "1:1", "11:9", 33},
    {"still_cif.y4m", "--mpeg1 --bframes 3 --gop 8", 8, 3, true, "1:1", "11:9", 33},
    {"moving_d1.y4m", "", 12, 2, false, "16:15", "4:3", 33},
    {"moving_d1.y4m", "--mpeg1 --bframes 0", 12, 0, true, "178:163", "445:326", 33},
    {"moving_odd.y4m", "", 12, 2, false, "1:1", "7:5", 33},
    {"moving_odd.y4m", "--mpeg1", 12, 2, true, "1:1", "7:5", 33},
    {"moving_ntsc.y4m", "--gop 4 --bframes 1", 4, 1, false, "1:1", "22:15", 33},
};

// Googletest allows letters, digits and underscores in these names and requires them to differ.
// The index keeps them apart when replaced punctuation makes two alike: the second row without
// plain becomes moving_cif_y4m___bframes_0_sse2_2.
std::string CaseName(const ::testing::TestParamInfo<std::tuple<StreamCase, bool>>& info) {
  const auto& [c, plain] = info.param;
  std::string name = std::string(c.source) + "_" + c.args + (plain ? "_plain" : "_sse2");
  for (char& ch : name) {
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name + "_" + std::to_string(info.index);
}

// Combine pairs each of the 18 rows with false and true for plain, which gives 36 tests.
INSTANTIATE_TEST_SUITE_P(Streams, StreamChecks,
                         ::testing::Combine(::testing::ValuesIn(kStreams), ::testing::Bool()),
                         CaseName);

// An I-only stream from an independent encoder at a fixed quantiser, decoded
// and coded again at the same quantiser, keeps every picture at 40 dB or more
// against the decoded source.
TEST_F(EncodeChecks, ReEncodesIndependentIntraStreams) {
  for (int q : {2, 5, 12}) {
    const std::string ref = Path("ref_q" + std::to_string(q) + ".m2v");
    const std::string decoded = Path("ref_q" + std::to_string(q) + ".y4m");
    ASSERT_EQ(Shell("ffmpeg -nostdin -v error -y -i " + Source("moving_cif.y4m") +
                    " -c:v mpeg2video -g 1 -bf 0 -qscale:v " + std::to_string(q) +
                    " -qmin 1 -threads 1 " + ref)
                  .status,
              0);
    ASSERT_EQ(Shell("ffmpeg -nostdin -v error -y -i " + ref + " -pix_fmt yuv420p -f yuv4mpegpipe " +
                    decoded)
                  .status,
              0);
    Y4mHeader h;
    const auto sources = SourcePictures(decoded, &h);
    for (bool plain : {false, true}) {
      const Encoded e = Encode(decoded, "--gop 1 --bframes 0 --q " + std::to_string(q), plain,
                               "reencode" + std::to_string(q) + (plain ? "p" : "s"));
      ExpectClean(e);
      // Must come before the next read, because this call makes the e.decoded file. Its mean is
      // not used: a single bad picture could hide in it, so the loop below tests them one by one.
      ExpectNoDrift(e, sources, h.width, h.height);
      const std::vector<uint8_t> ours = ReadFileBytes(e.decoded);
      const size_t size = static_cast<size_t>(h.width) * h.height * 3 / 2;
      ASSERT_EQ(ours.size(), sources.size() * size);
      double worst = 99;
      for (size_t i = 0; i < sources.size(); ++i) {
        const double y =
            PicturePsnr(ours.data() + i * size, sources[i].data(), h.width, h.height).y;
        EXPECT_GE(y, 40.0) << "q " << q << " picture " << i;
        worst = std::min(worst, y);
      }
      printf("re-encode q %d%s: worst picture %.2f dB\n", q, plain ? " (plain)" : "", worst);
    }
  }
}

// Byte targets: the stream decodes cleanly; each picture gets a target by its
// type (I above P above B at the start) and the stream comes near the asked
// mean size (or below it, where the pictures cannot use it); the miss per picture type is reported;
// a target too small to plan with falls back to the trial quantiser.
TEST_F(EncodeChecks, ByteTargets) {
  for (const char* source : {"moving_cif.y4m", "cut_cif.y4m"}) {
    for (int target : {4000, 12000}) {
      for (bool plain : {false, true}) {
        const std::string tag =
            std::string(source) + ".t" + std::to_string(target) + (plain ? "p" : "s");
        const Encoded e =
            Encode(Source(source), "--target-bytes " + std::to_string(target), plain, tag);
        ExpectClean(e);
        Y4mHeader h;
        const auto sources = SourcePictures(Source(source), &h);
        ExpectNoDrift(e, sources, h.width, h.height);
        std::map<char, std::vector<double>> misses;
        std::map<char, int> firstTarget;
        std::istringstream lines(e.out);
        std::string line;
        int reported = 0;
        while (std::getline(lines, line)) {
          int n = 0, q = 0, wanted = 0, bytes = 0;
          char type = 0;
          // Five converted fields mark a line about one picture. The summary line fails at the s
          // of "pictures" and is skipped.
          if (sscanf(line.c_str(), "picture=%d type=%c q=%d target=%d bytes=%d", &n, &type, &q,
                     &wanted, &bytes) != 5) {
            continue;
          }
          ++reported;
          EXPECT_GE(q, 1);
          EXPECT_LE(q, 31);
          // emplace keeps the first target of a type and ignores later ones, which the budget may
          // have moved in response to the sizes already coded.
          firstTarget.emplace(type, wanted);
          // The miss is in percent of the target, positive when the picture came out too large:
          // 5000 bytes for a target of 4000 is +25.
          misses[type].push_back(100.0 * (bytes - wanted) / wanted);
        }
        EXPECT_EQ(reported, e.pictures);
        EXPECT_GT(firstTarget['I'], firstTarget['P']);
        EXPECT_GT(firstTarget['P'], firstTarget['B']);
        // Still pictures cannot use large targets even at quantiser 1; the
        // moving pattern can.
        const double meanBytes = static_cast<double>(e.bytes) / e.pictures;
        // For a target of 4000 the mean may reach 5000 bytes, and the moving source must also
        // reach 3000. The mean includes headers and the end code, as e.bytes counts the whole
        // file.
        EXPECT_LE(meanBytes, 1.25 * target);
        if (std::string(source) == "moving_cif.y4m") {
          EXPECT_GE(meanBytes, 0.75 * target);
        }
        for (const auto& [type, m] : misses) {
          double mean = 0, worst = 0;
          for (double v : m) {
            mean += v / m.size();
            // Compares by size but keeps the sign, so -40 replaces +30 and the report still shows
            // the direction of the miss.
            if (std::abs(v) > std::abs(worst)) worst = v;
          }
          printf("%s target %d%s: %c pictures miss mean %+.1f%%, worst %+.1f%%\n", source, target,
                 plain ? " (plain)" : "", type, mean, worst);
        }
      }
    }
  }
  // Tiny targets cannot be planned for; the pictures are still coded.
  const Encoded tiny = Encode(Source("moving_cif.y4m"), "--target-bytes 10", false, "tiny");
  ExpectClean(tiny);
  EXPECT_EQ(tiny.pictures, 14);
}

// Asking for the encoder's pictures changes nothing in the stream.
TEST_F(EncodeChecks, ReconstructionLeavesTheStreamAlone) {
  // With --recon the bench also asks the encoder to rebuild B pictures, which it otherwise leaves
  // out. The second set of arguments adds the byte budget, where a change in size could alter the
  // quantisers of later pictures.
  for (const char* args : {"", "--mpeg1 --target-bytes 5000"}) {
    const Encoded with = Encode(Source("cut_cif.y4m"), args, false, "with");
    const std::string without = Path("without.mpv");
    const ShellResult r = Shell(Bench() + " " + Source("cut_cif.y4m") + " " + without + " " + args);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(ReadFileBytes(with.stream), ReadFileBytes(without)) << args;
  }
}

struct FailureCase {
  const char* what;
  std::string command;
};

TEST_F(EncodeChecks, BadInputAndOutputFailWithAMessage) {
  const std::string bench = Bench();
  const std::string good = Source("moving_cif.y4m");
  // Writes a file with one frame whose samples are all 0x80, mid-grey. The header text must bring
  // its own line end, and frameBytes may be less than a frame to make a short file.
  auto make = [&](const char* name, const std::string& header, size_t frameBytes) {
    const std::string path = Path(name);
    FILE* f = fopen(path.c_str(), "wb");
    fputs(header.c_str(), f);
    fputs("FRAME\n", f);
    std::vector<uint8_t> zeros(frameBytes, 0x80);
    fwrite(zeros.data(), 1, zeros.size(), f);
    fclose(f);
    return path;
  };
  const size_t cif = 352 * 288 * 3 / 2;
  // The rate of 15 has no MPEG frame rate code, so it fails in the Encoder constructor, after the
  // output was opened. The file limit would normally kill the bench with SIGXFSZ; the bench
  // ignores that signal and sees a failed write instead. Quantiser 1 makes the stream large enough
  // to reach the limit.
  const FailureCase cases[] = {
      {"bad header",
       bench + " " + make("bad.y4m", "YUV4MPEG3 W352 H288 F25:1\n", cif) + " " + Path("x.mpv")},
      {"4:2:2", bench + " " + make("c422.y4m", "YUV4MPEG2 W352 H288 F25:1 C422\n", cif) + " " +
                    Path("x.mpv")},
      {"unknown rate",
       bench + " " + make("f15.y4m", "YUV4MPEG2 W352 H288 F15:1\n", cif) + " " + Path("x.mpv")},
      {"truncated frame", bench + " " + make("short.y4m", "YUV4MPEG2 W352 H288 F25:1\n", cif - 7) +
                              " " + Path("x.mpv")},
      {"missing input", bench + " " + Path("none.y4m") + " " + Path("x.mpv")},
      {"unwritable output", bench + " " + good + " " + Path("no/such/dir/x.mpv")},
      {"full disk", "ulimit -f 20; " + bench + " " + good + " " + Path("full.mpv") + " --q 1"},
      {"unknown option", bench + " " + good + " " + Path("x.mpv") + " --fast"},
  };
  for (const FailureCase& c : cases) {
    const ShellResult r = Shell(c.command);
    // Exactly 1 is the bench's own failure exit. A crash gives another status and so does not pass
    // for a handled error.
    EXPECT_EQ(r.status, 1) << c.what << ": " << r.out;
    // Files give the error line with the path; the rest a message of the bench.
    EXPECT_TRUE(r.out.find("encode_bench: ") != std::string::npos ||
                r.out.find("error=") != std::string::npos)
        << c.what;
    EXPECT_EQ(r.out.find("pictures="), std::string::npos) << c.what;
  }
  // The output had been opened and partly written when the limit was reached, so this shows that
  // the failing exit removes the files listed in g_outputs.
  EXPECT_FALSE(std::filesystem::exists(Path("full.mpv")));
}

}  // namespace
