// The pictures a source document shows are the decoder's: for frame n the
// document's picture, rows flipped and row padding taken off, equals what
// decode_bench writes for picture n - 1 with --bgr.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

#include "apps/editor/dib_image.h"
#include "apps/editor/tests/decoded_pictures.h"
#include "apps/editor/tests/kavlo_test_support.h"
#include "tests/support/expected_values.h"

namespace fs = std::filesystem;
using namespace KavloTest;

namespace {

class SourcePictures : public KavloFixture {
 protected:
  void SetUp() override {
    KavloFixture::SetUp();
    ASSERT_TRUE(Start());
  }
  CStreamSourceDoc* Open(const std::string& path, int filter) {
    OpenSource(path, filter);
    std::vector<CStreamSourceDoc*> docs = Sources();
    return docs.size() == 1 ? docs[0] : nullptr;
  }
  // Frames 1, the first I, the first B, the last and 20 others, each
  // compared with decode_bench's picture.
  // Pictures before `from` are not compared (B pictures whose reference lies
  // before the stream's start show whatever the decoder held).
  void CheckPictures(const std::string& path, int filter, const std::string& types, int from = 1) {
    SCOPED_TRACE(path);
    CStreamSourceDoc* doc = Open(path, filter);
    ASSERT_NE(doc, nullptr);
    struct CloseAtEnd {
      CStreamSourceDoc* doc;
      ~CloseAtEnd() { doc->OnCloseDocument(); }
    } closeAtEnd{doc};
    const int count = (int)doc->m_lastFrame;
    ASSERT_EQ(count, (int)types.size());
    std::set<int> frames = {1, (int)types.find('I') + 1, count};
    if (types.find('B') != std::string::npos) frames.insert((int)types.find('B') + 1);
    std::mt19937 random(count);
    while ((int)frames.size() < std::min(count, 24)) frames.insert(1 + (int)(random() % count));
    // Small streams: every picture at once.
    const fs::path out = root / "bench.bgr";
    std::string all = count <= 100 ? DecodeBench(path, 0, count, out) : std::string();
    std::vector<int> order(frames.begin(), frames.end());
    std::shuffle(order.begin(), order.end(), random);
    for (int n : order) {
      if (n < from) continue;
      SCOPED_TRACE(n);
      doc->SetCurrentFrame((uint32_t)n);
      EXPECT_EQ(doc->m_currentFrame, (uint32_t)n);
      std::string expected;
      if (!all.empty()) {
        size_t size = all.size() / (size_t)count;
        expected = all.substr((size_t)(n - 1) * size, size);
      } else {
        expected = DecodeBench(path, n - 1, 1, out);
      }
      CDibImage* picture = doc->GetPicture();
      if (expected.empty()) {
        // The decoder refuses the picture: the view shows no picture.
        EXPECT_TRUE(picture == nullptr || !picture->HasValidBits());
        continue;
      }
      ASSERT_NE(picture, nullptr);
      ASSERT_TRUE(picture->HasValidBits());
      EXPECT_TRUE(TopDownRows(*picture) == expected);
    }
  }
};

std::string Types(const std::string& folder, const std::string& key) {
  return expected::Load(Fixture(folder + "/expected.txt")).at(key);
}

std::string ProbedTypes(const std::string& name) {
  expected::Values v = expected::Load(Fixture("index/expected.txt"));
  return v.at(name + ".types");
}

TEST_F(SourcePictures, EveryVideoFixture) {
  struct Case {
    std::string path;
    int filter;
    std::string types;
  } cases[] = {
      {"m1v_bframes.m1v", kVid1, ProbedTypes("m1v_bframes.m1v")},
      {"m1v_mpeg2enc.m1v", kVid1, ProbedTypes("m1v_mpeg2enc.m1v")},
      {"m2v_interlaced.m2v", kVid2, ProbedTypes("m2v_interlaced.m2v")},
      {"m2v_mpeg2enc.m2v", kVid2, ProbedTypes("m2v_mpeg2enc.m2v")},
      {"m2v_progressive.m2v", kVid2, ProbedTypes("m2v_progressive.m2v")},
      {"mpeg1_system.mpg", kSys1, ProbedTypes("mpeg1_system.mpg")},
      {"vcd_mplex.mpg", kVcd1, ProbedTypes("vcd_mplex.mpg")},
      {"ps2_vob_mp2.vob", kPrg2, ProbedTypes("ps2_vob_mp2.vob")},
      {"decoder/m2v_350x250_options.m2v", kVid2, Types("decoder", "m2v_350x250_options.m2v.types")},
      {"kavlo/ps2_350x250_options_mp2.vob", kPrg2,
       Types("kavlo", "ps2_350x250_options_mp2.vob.types")},
      {"decoder/m1v_textured_q1.m1v", kVid1, Types("decoder", "m1v_textured_q1.m1v.types")},
      {"kavlo/m2v_gop300.m2v", kVid2, Types("kavlo", "m2v_gop300.m2v.types")},
      {"index/ps2_open_gop.vob", kPrg2, ProbedTypes("index/ps2_open_gop.vob")},
  };
  for (const Case& c : cases) CheckPictures(Fixture(c.path), c.filter, c.types);
  for (const char* name :
       {"m1v_open.m1v", "m1v_closed.m1v", "m2v_open.m2v", "m2v_closed.m2v", "m2v_interlaced.m2v",
        "m2v_joined.m2v", "m2v_matrices.m2v", "m2v_vob.m2v", "m2v_cbr.m2v"})
    CheckPictures(Fixture(std::string("cut/") + name), name[1] == '1' ? kVid1 : kVid2,
                  Types("cut", std::string(name) + ".types"));
  CheckPictures(Fixture("cut/ps2_program.mpg"), kPrg2, Types("cut", "ps2_program.mpg.types"));
  CheckPictures(Fixture("cut/mpeg1_system.mpg"), kSys1, Types("cut", "mpeg1_system.mpg.types"));
}

// A 4:2:2 stream opens, but the decoder gives none of its pictures: the
// source shows its placeholder and keeps its first frame.
TEST_F(SourcePictures, PicturesTheDecoderRefuses) {
  CStreamSourceDoc* doc = Open(Fixture("decoder/m2v_422.m2v"), kVid2);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetPicture(), nullptr);
  EXPECT_EQ(doc->m_lastFrame, 1u);
  EXPECT_EQ(DecodeBench(Fixture("decoder/m2v_422.m2v"), 0, 1, root / "bench.bgr"), "");
}

// An open GOP cut at its second GOP: its first B pictures have no
// reference before them.
TEST_F(SourcePictures, StreamStartingAtAnOpenGop) {
  const std::string whole = ReadAll(Fixture("cut/m2v_open.m2v"));
  const std::string gop("\x00\x00\x01\xB8", 4);
  const size_t first = whole.find(gop);
  const size_t second = whole.find(gop, first + 4);
  ASSERT_NE(second, std::string::npos);
  const fs::path cut = root / "m2v_open_second_gop.m2v";
  std::ofstream(cut, std::ios::binary) << whole.substr(0, first) << whole.substr(second);
  // The pictures ffprobe sees in that cut, display order.
  std::string types;
  FILE* probe = popen(("ffprobe -v quiet -select_streams v:0 -show_entries frame=pict_type -of "
                       "csv=p=0 '" +
                       cut.string() + "'")
                          .c_str(),
                      "r");
  ASSERT_NE(probe, nullptr);
  for (int ch; (ch = std::fgetc(probe)) != EOF;)
    if (ch == 'I' || ch == 'P' || ch == 'B') types += (char)ch;
  pclose(probe);
  CStreamSourceDoc* doc = Open(cut.string(), kVid2);
  ASSERT_NE(doc, nullptr);
  const int count = (int)doc->m_lastFrame;
  doc->OnCloseDocument();
  // ffmpeg leaves out the leading B pictures that the editor counts.
  const int leading = count - (int)types.size();
  ASSERT_EQ(leading, 2);
  CheckPictures(cut.string(), kVid2, std::string("BB") + types, leading + 1);
}

}  // namespace
