// The video elementary-stream writer on streams made by ffmpeg: each row of
// the cut table is written through cut_bench's code and checked with ffmpeg
// (clean decode, picture count, frame checksums of copied pictures, PSNR of
// re-encoded ones), with the test's own header parser (temporal references,
// GOP and sequence headers, vbv_delay, one end code, copied bytes), and
// against the index the library builds when it reopens the output.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/cut/cut_run.h"
#include "mpeglib/access/index/index_api.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/index/tests/index_test_support.h"
#include "mpeglib/streams/writers/output_file.h"
#include "mpeglib/streams/writers/tests/es_parse.h"
#include "mpeglib/streams/handles/video_stream.h"
#include "mpeglib/streams/writers/video_writer.h"
#include "tests/support/stream_test_support.h"

namespace {

using stream_test::Bytes;
using stream_test::ReadAll;

// The re-encoding of heads and tails is built separately; rows that need it
// are skipped until it is.
constexpr bool kReencodingBuilt = true;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  return lines;
}

std::string ReadText(const std::string& path) {
  const Bytes b = ReadAll(path);
  return std::string(b.begin(), b.end());
}

std::string Cut(const std::string& name) { return Fixture("cut/" + name); }

// A value of cut/expected.txt (ffprobe's view of the fixtures).
std::string Expected(const std::string& key) {
  for (const std::string& line : Lines(ReadText(Cut("expected.txt"))))
    if (line.compare(0, key.size() + 1, key + "=") == 0) return line.substr(key.size() + 1);
  return {};
}

// Source pictures of a fixture as an elementary stream (pack-based files
// through ffmpeg's copy).
Bytes SourceEs(const std::string& name, const ScratchFolder& dir) {
  if (name.size() > 4 && name.substr(name.size() - 4) == ".mpg")
    return stream_test::FfmpegExtract(Cut(name), "0:v:0",
                                      name.rfind("mpeg1", 0) == 0 ? "mpeg1video" : "mpeg2video",
                                      dir / "source.es");
  return ReadAll(Cut(name));
}

// What ffmpeg says while decoding a file, apart from the complaint of its
// null muxer about its own time-stamp guesses: with a few tiny pictures in
// coding order I, P, B its probe guesses decoding times that do not rise
// (an ffmpeg stream cut the same way gets the same complaint once its P
// picture is as small).
std::string DecodeComplaints(const std::string& path) {
  std::string kept;
  for (const std::string& line :
       Lines(stream_test::Capture("ffmpeg -nostdin -v error -i '" + path + "' -f null - 2>&1")))
    if (line.find("non monotonically increasing dts to muxer") == std::string::npos)
      kept += line + "\n";
  return kept;
}

// The checksum field of each framemd5 line, in display order.
std::vector<std::string> FrameMd5(const std::string& path) {
  std::vector<std::string> sums;
  for (const std::string& line :
       Lines(stream_test::Capture("ffmpeg -nostdin -v error -i '" + path +
                                  "' -map 0:v:0 -fps_mode passthrough -f framemd5 - 2>/dev/null")))
    sums.push_back(line.substr(line.rfind(',') + 1));
  return sums;
}

// Decoded luminance planes, in display order.
std::vector<Bytes> LumaPlanes(const std::string& path, int width, int height,
                              const ScratchFolder& scratch) {
  // (Its decoding is checked by DecodeComplaints; here only the pictures count.)
  const Bytes raw = [&] {
    const std::string out = scratch / "luma.gray";
    stream_test::Run("ffmpeg -nostdin -v quiet -y -i '" + path +
                     "' -map 0:v:0 -fps_mode passthrough -f rawvideo -pix_fmt gray '" + out + "'");
    return ReadAll(out);
  }();
  std::vector<Bytes> planes;
  const size_t n = size_t(width) * size_t(height);
  for (size_t at = 0; at + n <= raw.size(); at += n)
    planes.emplace_back(raw.begin() + long(at), raw.begin() + long(at + n));
  return planes;
}

double Psnr(const Bytes& a, const Bytes& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
  if (sum == 0) return 99;
  return 10 * std::log10(255.0 * 255.0 * double(a.size()) / sum);
}

// The picture bytes without temporal_reference and vbv_delay.
Bytes Masked(const Bytes& d, const es_parse::Picture& p) {
  Bytes b(d.begin() + long(p.offset), d.begin() + long(p.offset + p.size));
  b[4] = 0;
  b[5] &= 0x38;
  b[6] = 0;
  b[7] &= 0x07;
  return b;
}

struct Row {
  const char* what;
  char structure;  // 'O' open GOPs of 12, 'C' closed GOPs of 10
  int32_t first, last;
  uint32_t reencoded;
};

// Re-encoded pictures worked out by hand from the plan: open GOPs show
// I0 B1 B2 P3 B4 B5 P6 B7 B8 P9 B10 B11 I12 ... and end B58 I59; closed ones
// I0 B1 B2 P3 ... P9 I10 ... P59.
const Row kRows[] = {
    {"first I, last P", 'O', 12, 21, 0},
    {"first P, last I", 'O', 15, 24, 1},                 // head P15
    {"first B before an I", 'O', 10, 21, 2},             // head B10 B11
    {"first B before a P", 'O', 4, 9, 3},                // head B4 B5 P6
    {"last B", 'O', 12, 20, 2},                          // tail B19 B20
    {"last I after a P", 'O', 3, 12, 1},                 // head P3
    {"first P before an open GOP's I", 'O', 21, 39, 1},  // head P21; B22 B23 lead I24
    {"one I picture", 'O', 12, 12, 0},                   //
    {"one P picture", 'O', 15, 15, 1},                   // head P15
    {"one B picture", 'O', 16, 16, 1},                   // head B16
    {"inside one B run", 'O', 16, 17, 2},                // head B16 B17
    {"inside one GOP", 'O', 13, 20, 5},                  // head B13 B14 P15, tail B19 B20
    {"across many GOPs", 'O', 5, 50, 4},                 // head B5 P6, tail B49 B50
    {"ending at the last picture", 'O', 30, 59, 1},      // head P30
    {"I followed by B pictures only", 'O', 12, 14, 2},   // middle I12, tail B13 B14
    {"B-P-B", 'O', 14, 16, 3},                           // head B14 P15, tail B16
    {"whole stream", 'O', 0, 59, 0},
    {"first I, last P", 'C', 10, 19, 0},
    {"first P, last I", 'C', 13, 20, 1},    // head P13
    {"first B before a P", 'C', 7, 19, 3},  // head B7 B8 P9
    {"last B", 'C', 10, 18, 2},             // tail B17 B18
    {"last I after a P", 'C', 6, 20, 1},    // head P6
    {"one B picture", 'C', 14, 14, 1},      // head B14
    {"inside one B run", 'C', 14, 15, 2},   // head B14 B15
    {"inside one GOP", 'C', 11, 18, 5},     // head B11 B12 P13, tail B17 B18
    {"across many GOPs", 'C', 5, 52, 4},    // head B5 P6, tail B51 B52
    {"ending at the last picture", 'C', 30, 59, 0},
    {"I followed by B pictures only", 'C', 10, 12, 2},     // middle I10, tail B11 B12
    {"from the stream's last P picture", 'C', 59, 59, 1},  // head P59, no anchor after it
    {"B-P-B", 'C', 12, 14, 3},                             // head B12 P13, tail B14
};

struct Fixture {
  const char* name;
  char structure;
  int width, height;
  bool dvdConformant = false;  // DVD-Video conformant: vbv_delay 0xFFFF throughout
};

const Fixture kFixtures[] = {
    {"m1v_open.m1v", 'O', 176, 144},       {"m1v_closed.m1v", 'C', 176, 144},
    {"m2v_open.m2v", 'O', 176, 144},       {"m2v_closed.m2v", 'C', 176, 144},
    {"m2v_cbr.m2v", 'O', 176, 144},        {"m2v_matrices.m2v", 'O', 176, 144},
    {"m2v_interlaced.m2v", 'O', 176, 144}, {"ps2_program.mpg", 'O', 176, 144},
    {"mpeg1_system.mpg", 'O', 176, 144},   {"m2v_vob.m2v", 'O', 352, 288, true},
};

std::string Types(const es_parse::Stream& s) {
  std::string t(s.pictures.size(), '?');
  for (const auto& p : s.pictures)
    if (p.display < t.size()) t[p.display] = " IPB"[p.type & 3];
  return t;
}

// The output index records by picture number.
using IndexMap = std::map<uint32_t, std::vector<int64_t>>;
std::vector<int64_t> Fields(const PictIndexRecord& r) {
  return {int64_t(RecordPosition(r)), r.size, r.pictureType, r.forwardDistance, r.backwardDistance};
}

IndexMap ReopenedIndex(const std::string& path) {
  IndexMap m;
  HGLOBAL d = OpenRead(path.c_str(), 0, 4);
  if (!d) return m;
  HGLOBAL v = VideoStreamOpen(d, 0);
  uint32_t info[4] = {};
  if (v && VideoGetInfo(v, info, 0)) {
    auto* b = static_cast<VideoStreamBlock*>(GlobalLock(v));
    const HINDEX index = b->index;
    GlobalUnlock(v);
    for (uint32_t n = 0; n < info[2]; ++n) {
      uint32_t r;
      PictIndexRecord rec{};
      if (GetIndexPosition(index, n, &r) && GetPictIndex(index, r, &rec)) m[n] = Fields(rec);
    }
  }
  if (v) VideoStreamClose(v);
  CloseRead(d);
  return m;
}

// Writes one range with the library as cut_bench does and keeps the output
// index's records.
struct Written {
  int ok = 0;
  CutResult result;
  IndexMap index;
};

Written WriteRange(const std::string& in, const std::string& out, int32_t first, int32_t last,
                   int32_t gop = -1, uint32_t seqMode = 0, bool dvd = false) {
  Written w;
  CutArgs a;
  a.in = in;
  a.out = out;
  a.first = first;
  a.last = last;
  a.gopDistance = gop;
  a.seqMode = seqMode;
  a.dvd = dvd;
  a.keepIndex = true;
  w.ok = RunCut(a, &w.result);
  for (const PictIndexRecord& r : w.result.outputIndex) w.index[r.pictureNumber] = Fields(r);
  return w;
}

// A source's coded pictures, checksums and decoded luminance, made once.
struct SourceViews {
  Bytes es;
  std::vector<std::string> sums;
  std::vector<Bytes> luma;
};

const SourceViews& ViewsOf(const Fixture& f) {
  static std::map<std::string, SourceViews> made;
  auto [it, fresh] = made.try_emplace(f.name);
  if (fresh) {
    static ScratchFolder dir;
    it->second.es = SourceEs(f.name, dir);
    it->second.sums = FrameMd5(Cut(f.name));
    it->second.luma = LumaPlanes(Cut(f.name), f.width, f.height, dir);
  }
  return it->second;
}

// Every check of one row on one fixture.
void CheckRow(const Fixture& f, const Row& row) {
  SCOPED_TRACE(std::string(f.name) + ": " + row.what + " " + std::to_string(row.first) + ".." +
               std::to_string(row.last));
  ScratchFolder dir;
  const std::string out = dir / "out.m2v";
  const Written w = WriteRange(Cut(f.name), out, row.first, row.last);
  ASSERT_EQ(w.ok, 1) << "error " << w.result.error;
  const uint32_t count = uint32_t(row.last - row.first + 1);
  EXPECT_EQ(w.result.units, count);
  EXPECT_EQ(w.result.reencoded, row.reencoded);
  EXPECT_EQ(DecodeComplaints(out), "");

  const SourceViews& views = ViewsOf(f);
  const Bytes& source = views.es;
  const Bytes output = ReadAll(out);
  const es_parse::Stream s = es_parse::Parse(source), o = es_parse::Parse(output);
  ASSERT_EQ(o.pictures.size(), count);
  const std::vector<std::string>& sourceSums = views.sums;
  const std::vector<std::string> outSums = FrameMd5(out);
  ASSERT_EQ(outSums.size(), count);

  // Pictures copied with copied references: from the first I picture of the
  // middle to the tail.
  const RangePlan plan = [&] {
    HGLOBAL d = OpenRead(Cut(f.name).c_str(), 0, 4);
    HGLOBAL v = VideoStreamOpen(d, 0);
    uint32_t info[4] = {};
    VideoGetInfo(v, info, 1);
    const RangePlan p = PlanPictureRange(v, info[2], row.first, row.last);
    VideoStreamClose(v);
    CloseRead(d);
    return p;
  }();
  const std::string types = Types(s);
  int32_t cleanFrom = row.last + 1;
  for (int32_t n = plan.middleStart; plan.HasMiddle() && n <= plan.middleEnd; ++n)
    if (types[size_t(n)] == 'I') {
      cleanFrom = n;
      break;
    }
  const int32_t cleanTo = plan.HasTail() ? plan.tailStart - 1 : row.last;
  const std::vector<Bytes>& sourceLuma = views.luma;
  std::vector<Bytes> outLuma;
  for (uint32_t k = 0; k < count; ++k) {
    const int32_t n = row.first + int32_t(k);
    if (n >= cleanFrom && n <= cleanTo) {
      EXPECT_EQ(outSums[k], sourceSums[size_t(n)]) << "picture " << n;
      continue;
    }
    if (outLuma.empty()) {
      outLuma = LumaPlanes(out, f.width, f.height, dir);
      ASSERT_EQ(outLuma.size(), count);
    }
    EXPECT_GE(Psnr(sourceLuma[size_t(n)], outLuma[k]), 30.0) << "picture " << n;
  }

  // Headers: one GOP and one sequence header at the start, temporal
  // references numbering display positions, one end code, last.
  ASSERT_FALSE(o.sequences.empty());
  EXPECT_EQ(o.sequences[0].offset, 0u);
  ASSERT_FALSE(o.gops.empty());
  EXPECT_EQ(o.gops[0].firstPicture, 0u);
  EXPECT_EQ(o.gops[0].timeCodePictures, 0u);
  EXPECT_TRUE(o.gops[0].closed);
  std::vector<bool> seen(count, false);
  for (const auto& p : o.pictures) {
    ASSERT_LT(p.display, count);
    EXPECT_FALSE(seen[p.display]) << "display " << p.display << " twice";
    seen[p.display] = true;
  }
  for (size_t g = 0; g < o.gops.size(); ++g) {
    const uint32_t next = g + 1 < o.gops.size() ? o.gops[g + 1].firstPicture : count;
    EXPECT_LT(o.gops[g].firstPicture, next) << "GOP headers in a row";
    EXPECT_EQ(o.pictures[o.gops[g].firstPicture].type, kPictureI);
    // A closed GOP is displayed from its I picture on.
    if (o.gops[g].closed) {
      EXPECT_EQ(o.pictures[o.gops[g].firstPicture].temporalReference, 0u);
    }
    if (g) {
      EXPECT_EQ(o.gops[g].timeCodePictures,
                o.pictures[o.gops[g].firstPicture].display -
                    o.pictures[o.gops[g].firstPicture].temporalReference);
    }
  }
  ASSERT_EQ(o.endCodes.size(), 1u);
  EXPECT_EQ(o.endCodes[0] + 4, output.size());
  // vbv_delay: 0xFFFF throughout for a variable rate or a DVD-conformant
  // source; else the first picture measured (at most 0xFFFE) and 0 after it.
  const bool variable = s.sequences[0].bitRateValue == 0x3FFFF;
  const bool unspecified = variable || f.dvdConformant;
  for (size_t i = 0; i < o.pictures.size(); ++i) {
    const uint32_t v = o.pictures[i].vbvDelay;
    if (unspecified)
      EXPECT_EQ(v, 0xFFFFu) << i;
    else if (i == 0)
      EXPECT_EQ(v, std::min<uint32_t>(8 * (s.sequences[0].vbvBufferSizeValue * 230400 /
                                           o.sequences[0].bitRateValue),
                                      0xFFFE));
    else
      EXPECT_EQ(v, 0u) << i;
  }
  if (!variable) {
    EXPECT_EQ(o.sequences[0].bitRateValue, s.sequences[0].bitRateValue);
  }
  EXPECT_EQ(o.sequences[0].vbvBufferSizeValue, s.sequences[0].vbvBufferSizeValue);
  EXPECT_EQ(o.sequences[0].loadIntra, s.sequences[0].loadIntra);
  EXPECT_EQ(o.sequences[0].loadNonIntra, s.sequences[0].loadNonIntra);

  // Copied pictures keep their bytes apart from temporal_reference and
  // vbv_delay.
  std::map<uint32_t, const es_parse::Picture*> byDisplay;
  for (const auto& p : s.pictures) byDisplay[p.display] = &p;
  for (const auto& p : o.pictures) {
    const int32_t n = row.first + int32_t(p.display);
    if (!plan.HasMiddle() || n < plan.middleStart || n > plan.middleEnd) continue;
    ASSERT_TRUE(byDisplay.count(uint32_t(n)));
    EXPECT_EQ(Masked(output, p), Masked(source, *byDisplay[uint32_t(n)])) << "picture " << n;
  }

  EXPECT_EQ(w.index, ReopenedIndex(out));
  EXPECT_EQ(w.index.size(), count);
}

class CutTable : public ::testing::TestWithParam<Fixture> {
 protected:
  // The fixture's picture types, by ffprobe, are those the rows were
  // worked out for.
  void SetUp() override {
    const Fixture f = GetParam();
    ASSERT_EQ(Expected(std::string(f.name) + ".types"),
              f.structure == 'O' ? "IBBPBBPBBPBBIBBPBBPBBPBBIBBPBBPBBPBBIBBPBBPBBPBBIBBPBBPBBPBI"
                                 : "IBBPBBPBBPIBBPBBPBBPIBBPBBPBBPIBBPBBPBBPIBBPBBPBBPIBBPBBPBBP");
  }
  void RunRows(bool reencoding) {
    const Fixture f = GetParam();
    for (const Row& row : kRows)
      if (row.structure == f.structure && (row.reencoded > 0) == reencoding) CheckRow(f, row);
  }
};

TEST_P(CutTable, CopiedRows) { RunRows(false); }

TEST_P(CutTable, RowsWithReencodedPictures) {
  if (!kReencodingBuilt) GTEST_SKIP() << "the re-encoding at cut points is not built yet";
  RunRows(true);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CutTable, ::testing::ValuesIn(kFixtures), [](const auto& info) {
  std::string n = info.param.name;
  for (char& c : n)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

// A source file with its video stream measured.
struct VideoSource {
  HGLOBAL file = 0, video = 0;
  uint32_t count = 0;
  VideoFormatRecord format{};
  explicit VideoSource(const std::string& path) {
    file = OpenRead(path.c_str(), 0, 4);
    if (file) video = VideoStreamOpen(file, 0);
    uint32_t info[4] = {};
    if (video && VideoGetInfo(video, info, 1)) count = info[2];
    if (video) VideoGetFormat(video, &format);
  }
  ~VideoSource() {
    if (video) VideoStreamClose(video);
    if (file) CloseRead(file);
  }
};

// An output file with one video output in the source's format.
struct VideoOut {
  HGLOBAL file = 0, video = 0;
  bool finished = false;
  VideoOut(const std::string& path, const VideoSource& s, uint32_t mode = 0, uint32_t dvd = 0) {
    file = CreateOutputFile(path.c_str(), s.file);
    if (file) video = CreateVideoOutput(file, &s.format, mode, dvd);
  }
  ~VideoOut() { Close(); }
  VideoOutputBlock Block() const {
    auto* b = static_cast<VideoOutputBlock*>(GlobalLock(video));
    const VideoOutputBlock copy = *b;
    GlobalUnlock(video);
    return copy;
  }
  int Write(const VideoSource& s, int32_t first, int32_t last, int32_t gop = -1, HWND w = 0,
            UINT m = 0) {
    return WritePictureRange(s.video, video, &first, &last, gop, w, m);
  }
  int Finish() {
    finished = true;
    return FinishVideoOutput(video);
  }
  void Close() {
    if (video) {
      if (!finished) FinishVideoOutput(video);
      CloseVideoOutput(video);
    }
    if (file) CloseOutputFile(file);
    video = file = 0;
  }
};

// GOP distance, sequence-header mode and DVD mode decide where headers go;
// pictures and their checksums stay those of the source.
TEST(VideoWriter, HeaderPlacement) {
  struct Case {
    const char* fixture;
    int32_t gop;
    uint32_t mode, dvd;
    size_t gops, sequences;
    bool allUnspecified;
  };
  // I pictures at 0, 12, 24, 36, 48 and 59 (open GOPs, 25 Hz).
  const Case cases[] = {
      {"m2v_open.m2v", 0, 0, 0, 1, 1, true},   // one GOP for the range
      {"m2v_open.m2v", -1, 0, 0, 6, 1, true},  // half a second: GOPs from 0, 10, 22, 34, 46, 58
      {"m2v_open.m2v", 24, 0, 0, 3, 1, true},  // from 0, 22 (before I24), 46
      {"m2v_open.m2v", -1, 1, 0, 6, 6, true},  // mode 1: a sequence header before each
      {"m2v_open.m2v", -1, 7, 0, 6, 1, true},  // modes other than 1 act as 0
      {"m2v_cbr.m2v", -1, 0, 1, 6, 1, false},  // DVD asked for, format not conformant
      {"m2v_vob.m2v", -1, 0, 1, 6, 6, true},   // DVD mode: mode 1, vbv_delay 0xFFFF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + " gop " + std::to_string(c.gop) + " mode " +
                 std::to_string(c.mode) + " dvd " + std::to_string(c.dvd));
    ScratchFolder dir;
    const std::string out = dir / "out.m2v";
    const Written w = WriteRange(Cut(c.fixture), out, 0, 59, c.gop, c.mode, c.dvd != 0);
    ASSERT_EQ(w.ok, 1) << w.result.error;
    const es_parse::Stream o = es_parse::Parse(ReadAll(out));
    EXPECT_EQ(o.gops.size(), c.gops);
    EXPECT_EQ(o.sequences.size(), c.sequences);
    for (const auto& g : o.gops) {
      if (c.sequences > 1) {
        EXPECT_TRUE(o.pictures[g.firstPicture].sequenceHeaderBefore);
      }
    }
    EXPECT_EQ(o.pictures.front().vbvDelay == 0xFFFF, c.allUnspecified);
    for (size_t i = 1; i < o.pictures.size(); ++i)
      EXPECT_EQ(o.pictures[i].vbvDelay, c.allUnspecified ? 0xFFFFu : 0u) << i;
    EXPECT_EQ(FrameMd5(out), FrameMd5(Cut(c.fixture)));
    EXPECT_EQ(w.index, ReopenedIndex(out));
  }
}

// Sequence-header mode 1 over NTSC MPEG-1 with a sequence header before every
// GOP of 12 or 15 pictures: whatever the GOP distance, each sequence header
// of the output is followed by a GOP header. MPEG-2 output keeps a sequence
// header the distance gives no GOP header.
TEST(VideoWriter, Mpeg1SequenceHeadersOpenGops) {
  struct Case {
    const char* source;
    int32_t last, gop;
    size_t sequences;  // 0: as many as GOP headers
  } cases[] = {
      {"mux/ntsc_gop12.m1v", 89, -1, 0},  {"mux/ntsc_gop12.m1v", 89, 0, 0},
      {"mux/ntsc_gop12.m1v", 89, 15, 0},  {"mux/minute_ntsc.m1v", 299, -1, 0},
      {"mux/minute_ntsc.m1v", 299, 0, 0}, {"mux/minute_ntsc.m1v", 299, 15, 0},
      {"cut/m2v_open.m2v", 59, 24, 6},  // GOP headers from 0, 22 and 46 only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " gop " + std::to_string(c.gop));
    ScratchFolder dir;
    const std::string out = dir / "out.mpv";
    const Written w = WriteRange(::Fixture(c.source), out, 0, c.last, c.gop, 1);
    ASSERT_EQ(w.ok, 1) << w.result.error;
    const es_parse::Stream o = es_parse::Parse(ReadAll(out), 30000.0 / 1001);
    size_t followed = 0;
    for (const auto& q : o.sequences) {
      followed += std::any_of(o.gops.begin(), o.gops.end(), [&](const es_parse::Gop& g) {
        return g.offset > q.offset && o.pictures[g.firstPicture].offset > g.offset &&
               std::none_of(o.pictures.begin(), o.pictures.end(), [&](const auto& p) {
                 return p.offset > q.offset && p.offset < g.offset;
               });
      });
    }
    if (c.sequences == 0) {
      EXPECT_EQ(followed, o.sequences.size());
      EXPECT_EQ(o.sequences.size(), o.gops.size());
    } else {
      EXPECT_EQ(o.sequences.size(), c.sequences);
      EXPECT_LT(followed, o.sequences.size());
    }
    EXPECT_EQ(size_t(c.last + 1), o.pictures.size());
  }
}

// More than 1024 pictures in one GOP: temporal_reference counts modulo 1024
// and never reaches picture_coding_type.
TEST(VideoWriter, TemporalReferenceWrapsInLongGops) {
  ScratchFolder dir;
  const std::string out = dir / "out.m2v";
  const std::string types = Expected("m2v_long.m2v.types");
  ASSERT_EQ(types.size(), 1100u);
  ASSERT_NE(types.back(), 'B');
  const Written w = WriteRange(Cut("m2v_long.m2v"), out, 0, 1099, 0);
  ASSERT_EQ(w.ok, 1) << w.result.error;
  const es_parse::Stream s = es_parse::Parse(ReadAll(Cut("m2v_long.m2v")));
  const es_parse::Stream o = es_parse::Parse(ReadAll(out));
  ASSERT_EQ(o.pictures.size(), s.pictures.size());
  EXPECT_EQ(o.gops.size(), 1u);
  for (size_t i = 0; i < o.pictures.size(); ++i) {
    EXPECT_EQ(o.pictures[i].temporalReference, s.pictures[i].display % 1024) << i;
    EXPECT_EQ(o.pictures[i].type, s.pictures[i].type) << i;
  }
  EXPECT_EQ(DecodeComplaints(out), "");
  EXPECT_EQ(FrameMd5(out), FrameMd5(Cut("m2v_long.m2v")));
}

// Ranges appended from two calls follow each other: counts, duration and
// running time codes.
TEST(VideoWriter, AppendsRanges) {
  ScratchFolder dir;
  VideoSource s(Cut("m2v_open.m2v"));
  ASSERT_EQ(s.count, 60u);
  {
    VideoOut o(dir / "out.m2v", s);
    ASSERT_NE(o.video, HGLOBAL(0));
    ASSERT_EQ(o.Write(s, 12, 21), 1);
    ASSERT_EQ(o.Write(s, 24, 33), 1);
    const VideoOutputBlock b = o.Block();
    EXPECT_EQ(b.picturesWritten, 20u);
    EXPECT_EQ(b.durationMs, 800u);
    ASSERT_EQ(o.Finish(), 1);
    auto* d = static_cast<StreamSourceDescriptor*>(GlobalLock(o.file));
    EXPECT_EQ(d->dataLength, o.Block().bytesWritten);
    GlobalUnlock(o.file);
  }
  const std::string out = dir / "out.m2v";
  const es_parse::Stream p = es_parse::Parse(ReadAll(out));
  ASSERT_EQ(p.gops.size(), 2u);
  EXPECT_EQ(p.gops[1].timeCodePictures, 10u);
  EXPECT_EQ(p.endCodes.size(), 1u);
  const auto source = FrameMd5(Cut("m2v_open.m2v")), sums = FrameMd5(out);
  ASSERT_EQ(sums.size(), 20u);
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(sums[size_t(k)], source[size_t(12 + k)]);
    EXPECT_EQ(sums[size_t(10 + k)], source[size_t(24 + k)]);
  }
}

// The output's format at creation: the caller's VBV size is kept, the level
// class fills a missing one; matrix load flags start cleared; 16 video
// streams at most per output file.
TEST(VideoWriter, CreateVideoOutput) {
  ScratchFolder dir;
  VideoSource s(Cut("m2v_matrices.m2v"));
  ASSERT_TRUE(s.format.loadIntraQuantiserMatrix);
  struct Case {
    uint32_t width, height, mpeg2;
    uint8_t rateCode;
    uint16_t vbv, expected;
  };
  const Case cases[] = {
      {176, 144, 1, 3, 5, 5},     {176, 144, 1, 3, 0, 29},    {176, 144, 0, 3, 0, 23},
      {720, 576, 1, 3, 0, 112},   {1440, 1152, 1, 3, 0, 448}, {1440, 1152, 1, 8, 0, 448},
      {1920, 1152, 1, 8, 0, 597},
  };
  HGLOBAL file = CreateOutputFile((dir / "o.m2v").c_str(), s.file);
  ASSERT_NE(file, HGLOBAL(0));
  for (const Case& c : cases) {
    VideoFormatRecord f = s.format;
    f.horizontalSize = c.width;
    f.verticalSize = c.height;
    f.mpeg2 = c.mpeg2;
    f.frameRateCode = c.rateCode;
    f.vbvBufferSizeValue = c.vbv;
    f.vbvBufferSizeExtension = 0;
    HGLOBAL o = CreateVideoOutput(file, &f, 0, 0);
    ASSERT_NE(o, HGLOBAL(0));
    auto* b = static_cast<VideoOutputBlock*>(GlobalLock(o));
    EXPECT_EQ(b->format.vbvBufferSizeValue, c.expected) << c.width << "x" << c.height;
    EXPECT_FALSE(b->format.loadIntraQuantiserMatrix);
    EXPECT_FALSE(b->format.loadNonIntraQuantiserMatrix);
    // The area holds the largest picture the encoder may code.
    const CBitWriter* area = OutputWriterOf(*b);
    ASSERT_NE(area, nullptr);
    EXPECT_GE(area->Size(), (c.width + 15) / 16 * ((c.height + 31) / 32 * 2) * 1400 + 4096);
    GlobalUnlock(o);
    EXPECT_EQ(CloseVideoOutput(o), 1);
  }
  CloseOutputFile(file);
  file = CreateOutputFile((dir / "many.m2v").c_str(), s.file);
  std::vector<HGLOBAL> outputs;
  for (int k = 0; k < 16; ++k) outputs.push_back(CreateVideoOutput(file, &s.format, 0, 0));
  for (HGLOBAL o : outputs) EXPECT_NE(o, HGLOBAL(0));
  EXPECT_EQ(CreateVideoOutput(file, &s.format, 0, 0), HGLOBAL(0));
  EXPECT_EQ(LibraryLastError, kErrorOutputFull);
  for (HGLOBAL o : outputs) EXPECT_EQ(CloseVideoOutput(o), 1);
  CloseOutputFile(file);
}

// Failures return 0 with their code, never success; the source stays as it
// was.
TEST(VideoWriter, Failures) {
  ScratchFolder dir;
  const std::string in = dir / "in.m2v";
  stream_test::WriteAll(in, ReadAll(Cut("m2v_open.m2v")));
  const Bytes before = ReadAll(in);
  const std::string link = dir / "link.m2v";
  ASSERT_EQ(symlink(in.c_str(), link.c_str()), 0);
  // The output names the source, directly or through a link; an unwritable
  // place; a range outside the source.
  for (const std::string& out : {in, link, dir / "no/such/folder.m2v"}) {
    const Written w = WriteRange(in, out, 0, 9);
    EXPECT_EQ(w.ok, 0);
    EXPECT_EQ(w.result.error, unsigned(kErrorFileOpen)) << out;
  }
  for (auto [first, last] : {std::pair{5, 4}, std::pair{-1, 3}, std::pair{0, 60}}) {
    const Written w = WriteRange(in, dir / "r.m2v", first, last);
    EXPECT_EQ(w.ok, 0);
    EXPECT_EQ(w.result.error, unsigned(kErrorRange)) << first << ".." << last;
  }
  {
    const Written w = WriteRange(in, "/dev/full", 0, 9);
    EXPECT_EQ(w.ok, 0);
    EXPECT_EQ(w.result.error, unsigned(kErrorFileWrite));
  }
  // A full disk in the first header, the middle and the end code: each is a
  // failed write (260), never a read failure. The source is measured
  // before the limit, so that only the output runs out of room.
  const Written whole = WriteRange(in, dir / "whole.m2v", 0, 59);
  ASSERT_EQ(whole.ok, 1);
  const uint64_t size = whole.result.bytes;
  VideoSource s(in);
  ASSERT_EQ(s.count, 60u);
  for (auto [limit, code] : {std::pair<uint64_t, unsigned>{8, kErrorFileWrite},
                             {size / 2, kErrorFileWrite},
                             {size - 2, kErrorFileWrite}}) {
    const std::string out = dir / "limited.m2v";
    const int child = stream_test::RunWithFileLimit(limit, [&] {
      VideoOut o(out, s);
      const int wrote = o.Write(s, 0, 59);
      const int finished = wrote && o.Finish();
      const unsigned error = LibraryLastError;
      return finished == 0 && error == code ? 0 : 1;
    });
    EXPECT_EQ(child, 0) << "limit " << limit;
    EXPECT_LE(ReadAll(out).size(), limit);
  }
  EXPECT_EQ(ReadAll(in), before);
}

// A range after a change of bit rate or picture size does not fit the
// output: 1031, and the output keeps what it had, the source the format it
// reported before.
TEST(VideoWriter, RangeAfterAFormatChangeIsRefused) {
  ScratchFolder dir;
  struct Case {
    std::string first, second;  // second empty: first is already joined
    int32_t from, to;           // a range of the second part
  } cases[] = {
      {Cut("m2v_joined.m2v"), "", 24, 35},  // bit rate
      {FixtureFolder() + "/m2v_progressive.m2v",
       FixtureFolder() + "/decoder/m2v_350x250_options.m2v", 16, 20},  // size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first + " " + c.second);
    std::string joined = c.first;
    if (!c.second.empty()) {
      joined = dir / "joined.m2v";
      Bytes both = ReadAll(c.first);
      const Bytes second = ReadAll(c.second);
      both.insert(both.end(), second.begin(), second.end());
      stream_test::WriteAll(joined, both);
    }
    VideoSource s(joined);
    VideoOut o(dir / "out.m2v", s);
    ASSERT_EQ(o.Write(s, 0, 9), 1);
    const VideoOutputBlock before = o.Block();
    VideoFormatRecord reported{};
    ASSERT_EQ(VideoGetFormat(s.video, &reported), 1);
    EXPECT_EQ(o.Write(s, c.from, c.to), 0);
    EXPECT_EQ(LibraryLastError, kErrorFormatIncompatible);
    EXPECT_EQ(o.Block().picturesWritten, before.picturesWritten);
    EXPECT_EQ(o.Block().bytesWritten, before.bytesWritten);
    VideoFormatRecord after{};
    ASSERT_EQ(VideoGetFormat(s.video, &after), 1);
    EXPECT_EQ(after.horizontalSize, reported.horizontalSize);
    EXPECT_EQ(after.verticalSize, reported.verticalSize);
    EXPECT_EQ(after.bitRateValue, reported.bitRateValue);
  }
}

// 4:2:2 pictures are copied unchanged.
TEST(VideoWriter, Copies422) {
  ScratchFolder dir;
  const std::string out = dir / "out.m2v";
  const Written w = WriteRange(Cut("m2v_422.m2v"), out, 0, 9);
  ASSERT_EQ(w.ok, 1) << w.result.error;
  const auto source = FrameMd5(Cut("m2v_422.m2v")), sums = FrameMd5(out);
  ASSERT_EQ(sums.size(), 10u);
  EXPECT_TRUE(std::equal(sums.begin(), sums.end(), source.begin()));
}

// Progress: none without a window, percents within 0..100; a cancel returns
// 1 with the counts unchanged, nothing sent after it and only whole pictures
// in the file.
TEST(VideoWriter, ProgressAndCancel) {
  ScratchFolder dir;
  VideoSource s(Cut("m2v_open.m2v"));
  const Bytes source = ReadAll(Cut("m2v_open.m2v"));
  {
    stream_test::ProgressWindow w;
    VideoOut o(dir / "all.m2v", s);
    ASSERT_EQ(o.Write(s, 0, 59, -1, w.hwnd, w.msg), 1);
    stream_test::ExpectProgressSequence(w.percents, false);
    EXPECT_LE(w.percents.back(), 100);
  }
  for (int at : {10, 50, 90}) {
    stream_test::ProgressWindow w;
    w.abortAt = at;
    const std::string out = dir / "cut.m2v";
    {
      VideoOut o(out, s);
      ASSERT_EQ(o.Write(s, 0, 59, -1, w.hwnd, w.msg), 1);
      EXPECT_EQ(o.Block().picturesWritten, 0u);
      EXPECT_GE(w.percents.back(), at);
      for (size_t i = 0; i + 1 < w.percents.size(); ++i) EXPECT_LT(w.percents[i], at);
    }
    // Whole pictures: each picture written equals its source picture.
    const Bytes written = ReadAll(out);
    const es_parse::Stream o = es_parse::Parse(written), p = es_parse::Parse(source);
    ASSERT_FALSE(o.pictures.empty());
    ASSERT_LT(o.pictures.size(), p.pictures.size());
    for (size_t i = 0; i < o.pictures.size(); ++i)
      EXPECT_EQ(Masked(written, o.pictures[i]), Masked(source, p.pictures[i])) << at << " " << i;
  }
}

// A range given in milliseconds writes the pictures shown in that time.
TEST(VideoWriter, RangeByTime) {
  ScratchFolder dir;
  CutArgs a;
  a.in = Cut("m2v_open.m2v");
  a.out = dir / "time.m2v";
  a.first = 480;  // pictures 12..21 at 25 Hz
  a.last = 879;
  a.byTime = true;
  CutResult r;
  ASSERT_EQ(RunCut(a, &r), 1) << r.error;
  EXPECT_EQ(r.units, 10u);
  const Written w = WriteRange(Cut("m2v_open.m2v"), dir / "pictures.m2v", 12, 21);
  ASSERT_EQ(w.ok, 1);
  EXPECT_EQ(ReadAll(dir / "time.m2v"), ReadAll(dir / "pictures.m2v"));
}

// The output position of output picture n, from the output index.
uint64_t OutputPosition(const Written& w, uint32_t n) {
  const auto it = w.index.find(n);
  return it == w.index.end() ? 0 : uint64_t(it->second[0]);
}

// A full disk inside a re-encoded head or tail: 0 with 260, never success.
TEST(VideoWriter, FullDiskInHeadAndTail) {
  ScratchFolder dir;
  VideoSource s(Cut("m2v_open.m2v"));
  ASSERT_EQ(s.count, 60u);
  struct Case {
    int32_t first, last;
    uint32_t outputPicture;  // the re-encoded picture the disk fills in
  };
  const Case cases[] = {{4, 21, 0},    // the head's I picture (B4)
                        {12, 20, 8}};  // the tail's P picture (B20)
  for (const Case& c : cases) {
    const Written whole = WriteRange(Cut("m2v_open.m2v"), dir / "whole.m2v", c.first, c.last);
    ASSERT_EQ(whole.ok, 1);
    const uint64_t limit = OutputPosition(whole, c.outputPicture) + 5;
    ASSERT_GT(limit, 5u);
    const std::string out = dir / "limited.m2v";
    const int child = stream_test::RunWithFileLimit(limit, [&] {
      VideoOut o(out, s);
      const int wrote = o.Write(s, c.first, c.last);
      return wrote == 0 && LibraryLastError == kErrorFileWrite ? 0 : 1;
    });
    EXPECT_EQ(child, 0) << c.first << ".." << c.last;
    EXPECT_LE(ReadAll(out).size(), limit);
  }
}

// A cancel inside the head or the tail: 1, the counts unchanged, nothing
// sent after it, and the pictures written form a stream that decodes.
TEST(VideoWriter, CancelInHeadAndTail) {
  ScratchFolder dir;
  VideoSource s(Cut("m2v_open.m2v"));
  struct Case {
    int32_t first, last;
    int abortAt;
  };
  const Case cases[] = {{4, 59, 1},     // at the head's first picture (1 of 56)
                        {4, 59, 4},     // after the head's P picture
                        {12, 20, 85}};  // at the tail's P picture (8 of 9)
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last) + " at " +
                 std::to_string(c.abortAt));
    stream_test::ProgressWindow w;
    w.abortAt = c.abortAt;
    const std::string out = dir / "cancel.m2v";
    {
      VideoOut o(out, s);
      ASSERT_EQ(o.Write(s, c.first, c.last, -1, w.hwnd, w.msg), 1);
      EXPECT_EQ(o.Block().picturesWritten, 0u);
      ASSERT_FALSE(w.percents.empty());
      EXPECT_GE(w.percents.back(), c.abortAt);
      for (size_t i = 0; i + 1 < w.percents.size(); ++i) EXPECT_LT(w.percents[i], c.abortAt);
    }
    const es_parse::Stream o = es_parse::Parse(ReadAll(out));
    EXPECT_FALSE(o.pictures.empty());
    EXPECT_EQ(DecodeComplaints(out), "");
    EXPECT_EQ(FrameMd5(out).size(), o.pictures.size());
  }
}

// 4:2:2 pictures cannot be re-encoded: a range that needs it fails with
// 1029 and counts nothing.
TEST(VideoWriter, Reencoding422IsRefused) {
  ScratchFolder dir;
  VideoSource s(Cut("m2v_422.m2v"));
  ASSERT_EQ(s.count, 24u);
  VideoOut o(dir / "out.m2v", s);
  EXPECT_EQ(o.Write(s, 1, 9), 0);
  EXPECT_EQ(LibraryLastError, kErrorChromaFormat);
  EXPECT_EQ(o.Block().picturesWritten, 0u);
}

// Audio through cut_bench's code: OUT is the exact byte slice of frames
// A..B, positions by ffprobe; by time, the frames are those whose start
// times (by ffprobe) lie nearest A and B. Unpadded, late-padded and tagged Layer II at the
// start, the middle and the end.
TEST(CutBench, AudioSlices) {
  constexpr int32_t kLast = -1, kByTimes = -2;
  struct Case {
    const char* fixture;
    int32_t first, last;  // frames, or milliseconds with byTime
    bool byTime;
    int32_t firstFrame, lastFrame;
  };
  const Case cases[] = {
      {"mp2_twolame_44k_stereo_pad.mp2", 3, 3, false, 3, 3},                  // one frame
      {"mp2_twolame_44k_stereo_pad.mp2", 1, 6, false, 1, 6},                  // from a padded frame
      {"mp2_twolame_44k_stereo_pad.mp2", kLast, kLast, false, kLast, kLast},  // the last frame
      {"ac3_48k_stereo.ac3", 2, 9, false, 2, 9},
      {"ac3_44k_5_1.ac3", 0, 4, false, 0, 4},
      {"ac3_48k_stereo.ac3", 160, 416, true, 5, 13},  // 32 ms a frame
      {"index/mp2_twolame_44k_unpadded.mp2", 0, 9, false, 0, 9},
      {"index/mp2_twolame_44k_unpadded.mp2", 760, 800, false, 760, 800},
      {"index/mp2_twolame_44k_unpadded.mp2", 1400, kLast, false, 1400, kLast},
      {"index/mp2_twolame_44k_unpadded.mp2", 20000, 21500, true, kByTimes, kByTimes},
      {"index/mp2_id3_tagged.mp2", 0, 4, false, 0, 4},
      {"index/mp2_id3_tagged.mp2", 700, 720, false, 700, 720},
      {"index/mp2_id3_tagged.mp2", kLast, kLast, false, kLast, kLast},
      {"index/mp2_id3_tagged.mp2", 30010, 39000, true, kByTimes, kByTimes},
      {"index/mp2_mp2enc_44k_late.mp2", 0, 5, false, 0, 5},
      {"index/mp2_mp2enc_44k_late.mp2", 100, 120, false, 100, 120},
      {"index/mp2_mp2enc_44k_late.mp2", 200, kLast, false, 200, kLast},
      {"index/mp2_mp2enc_44k_late.mp2", 1000, 4010, true, kByTimes, kByTimes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + " " + std::to_string(c.first));
    ScratchFolder dir;
    const std::string in = ::Fixture(c.fixture);
    struct Packet {
      uint64_t position, size;
      double time;
    };
    std::vector<Packet> packets;
    for (const std::string& line :
         Lines(stream_test::Capture("ffprobe -v error -show_entries packet=pts_time,pos,size "
                                    "-of csv=p=0 '" +
                                    in + "'"))) {
      std::istringstream fields(line);
      std::string time, size, pos;
      std::getline(fields, time, ',');
      std::getline(fields, size, ',');
      std::getline(fields, pos, ',');
      packets.push_back({std::stoull(pos), std::stoull(size), std::stod(time)});
    }
    ASSERT_GT(packets.size(), 5u);
    const int32_t lastFrame = int32_t(packets.size()) - 1;
    // The frame whose start lies nearest ms.
    auto frameAt = [&](int32_t ms) {
      int32_t f = 0;
      while (f < lastFrame && std::abs(packets[size_t(f) + 1].time * 1000.0 - ms) <
                                  std::abs(packets[size_t(f)].time * 1000.0 - ms))
        ++f;
      return f;
    };
    auto resolve = [&](int32_t v, int32_t ms) {
      return v == kLast ? lastFrame : v == kByTimes ? frameAt(ms) : v;
    };
    CutArgs a;
    a.in = in;
    a.out = dir / "out.bin";
    a.video = false;
    a.first = c.first == kLast ? lastFrame : c.first;
    a.last = c.last == kLast ? lastFrame : c.last;
    a.byTime = c.byTime;
    CutResult r;
    ASSERT_EQ(RunCut(a, &r), 1) << r.error;
    const int32_t from = resolve(c.firstFrame, c.first), to = resolve(c.lastFrame, c.last);
    EXPECT_EQ(r.units, uint32_t(to - from + 1));
    const Bytes file = ReadAll(in);
    const uint64_t begin = packets[size_t(from)].position;
    const uint64_t end = packets[size_t(to)].position + packets[size_t(to)].size;
    EXPECT_EQ(ReadAll(a.out), Bytes(file.begin() + long(begin), file.begin() + long(end)));
  }
}

// Cuts as users make them on streams other tools wrote: from the leading B
// pictures of an open GOP (the last one and one in the middle) of an
// elementary, a program (stamped and partly unstamped) and a Video CD
// stream, and across the time-code jump of two joined streams: exact counts,
// a clean decode and every picture at least 30 dB against ffmpeg's pictures
// of the source.
TEST(CutBench, FromLeadingBPicturesAndAcrossAJump) {
  struct Case {
    std::string fixture;
    int32_t first, last;
  };
  std::vector<Case> cases;
  for (const char* name : {"index/m2v_open_gop.m2v", "index/ps2_open_gop.vob",
                           "index/ps2_copy_unstamped.vob", "index/vcd_open_gop.mpg"}) {
    const std::string types = indextest::Ref(std::string(name) + ".types");
    ASSERT_FALSE(types.empty()) << name;
    const int32_t lastI = int32_t(types.rfind('I'));
    const int32_t middleI = int32_t(types.find('I', types.size() / 2));
    const int32_t end = int32_t(types.size()) - 1;
    cases.push_back({name, lastI - 2, end});
    cases.push_back({name, middleI - 2, std::min(middleI + 16, end)});
  }
  // The second stream's first picture follows the first stream's last.
  const int32_t join = int32_t(indextest::Ref("index/m2v_open_gop.m2v.types").size());
  cases.push_back({"index/m2v_joined_jump.m2v", join - 5, join + 14});
  cases.push_back({"index/m2v_joined_jump.m2v", join - 2, join + 1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture + " " + std::to_string(c.first) + ".." + std::to_string(c.last));
    ScratchFolder dir;
    const std::string in = ::Fixture(c.fixture), out = dir / "out.m2v";
    CutArgs a;
    a.in = in;
    a.out = out;
    a.first = c.first;
    a.last = c.last;
    CutResult r;
    ASSERT_EQ(RunCut(a, &r), 1) << "error " << r.error;
    const uint32_t count = uint32_t(c.last - c.first + 1);
    EXPECT_EQ(r.units, count);
    EXPECT_EQ(DecodeComplaints(out), "");
    const std::string size = stream_test::Capture(
        "ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 '" +
        in + "'");
    const int width = std::stoi(size), height = std::stoi(size.substr(size.find(',') + 1));
    const std::vector<Bytes> source = LumaPlanes(in, width, height, dir);
    const std::vector<Bytes> cut = LumaPlanes(out, width, height, dir);
    ASSERT_EQ(cut.size(), count);
    ASSERT_GE(source.size(), size_t(c.last) + 1);
    for (uint32_t k = 0; k < count; ++k)
      EXPECT_GE(Psnr(source[size_t(c.first) + k], cut[k]), 30.0) << "picture " << c.first + k;
  }
}

}  // namespace
