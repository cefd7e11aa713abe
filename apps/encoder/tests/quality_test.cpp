// Picture quality against ffmpeg's MPEG encoders fed the very pictures
// Quillan codes: a model of Quillan's colour conversion and spike filter
// written to y4m, coded by ffmpeg at the same rate or quantiser, GOP and B
// count; both decoded and compared with the model's pictures (luma PSNR).
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "apps/encoder/motion_layer.h"
#include "apps/encoder/tests/encode_test_support.h"
#include "bench/encode/tests/yuv_compare.h"

namespace {

using Plane = std::vector<uint8_t>;

// One spike-removal pass over a line: a sample above (below) both pair
// means around it by at most 8 takes the larger (smaller) one.
void SpikePass(uint8_t* line, int n, int stride) {
  std::vector<int> x(n), p(n + 1);
  for (int j = 0; j < n; ++j) x[j] = line[j * stride];
  p[0] = x[0], p[n] = x[n - 1];
  for (int k = 1; k < n; ++k) p[k] = (x[k - 1] + x[k]) >> 1;
  for (int j = 1; j < n - 1; ++j) {
    const int a = p[j - 1], b = p[j + 1];
    int v = x[j];
    if (v > a && v > b && std::max(a, b) + 8 >= v) v = std::max(a, b);
    if (v < a && v < b && v >= std::min(a, b) - 8) v = std::min(a, b);
    line[j * stride] = (uint8_t)v;
  }
}

// A plane of width x height; from 480 picture rows up, two rows make one
// line so that columns stay within a field.
void Prefilter(Plane& plane, int width, int height, bool byField) {
  if (byField) width *= 2, height /= 2;
  for (int r = 0; r < height; ++r) SpikePass(&plane[(size_t)r * width], width, 1);
  for (int pass = 0; pass < 2; ++pass)
    for (int c = 0; c < width; ++c) SpikePass(&plane[c], height, width);
}

// Top-down bgr24 pixels into 4:2:0 planes, full range, then filtered.
void ModelPicture(const uint8_t* bgr, int w, int h, Plane planes[3]) {
  planes[0].assign((size_t)w * h, 0);
  planes[1].assign((size_t)w * h / 4, 0);
  planes[2].assign((size_t)w * h / 4, 0);
  auto clip = [](int v) { return (uint8_t)std::clamp(v, 0, 255); };
  for (int y = 0; y < h; y += 2)
    for (int x = 0; x < w; x += 2) {
      int sb = 0, sg = 0, sr = 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const uint8_t* p = bgr + ((size_t)(y + dy) * w + x + dx) * 3;
          planes[0][(size_t)(y + dy) * w + x + dx] =
              (uint8_t)((76 * p[2] + 150 * p[1] + 29 * p[0] + 128) >> 8);
          sb += p[0], sg += p[1], sr += p[2];
        }
      const size_t c = (size_t)(y / 2) * (w / 2) + x / 2;
      planes[1][c] = clip((256 * (sb - sg + 1028) - 87 * (sr - sg)) >> 11);
      planes[2][c] = clip((256 * (sr - sg + 1028) - 41 * (sb - sg)) >> 11);
    }
  const bool byField = h >= 480;
  Prefilter(planes[0], w, h, byField);
  Prefilter(planes[1], w / 2, h / 2, byField);
  Prefilter(planes[2], w / 2, h / 2, byField);
}

// The first `count` pictures of an AVI as the model codes them, written to
// y4m (4:2:0 without a range tag, so that ffmpeg codes the samples as they
// are); their luma planes returned.
std::vector<Plane> WriteModel(const std::string& avi, int w, int h, int count,
                              const std::string& y4m, const std::string& scratch) {
  const std::string rgb = scratch + "/source.bgr";
  Shell("ffmpeg -nostdin -v error -y -i '" + avi + "' -frames:v " + std::to_string(count) +
        " -f rawvideo -pix_fmt bgr24 '" + rgb + "'");
  const std::vector<uint8_t> pixels = ReadFileBytes(rgb);
  const size_t size = (size_t)w * h * 3;
  std::vector<Plane> luma;
  std::ofstream out(y4m, std::ios::binary);
  out << "YUV4MPEG2 W" << w << " H" << h << " F25:1 Ip A1:1 C420jpeg\n";
  for (size_t at = 0; at + size <= pixels.size(); at += size) {
    Plane planes[3];
    ModelPicture(pixels.data() + at, w, h, planes);
    out << "FRAME\n";
    for (const Plane& p : planes) out.write((const char*)p.data(), (std::streamsize)p.size());
    luma.push_back(planes[0]);
  }
  return luma;
}

// Mean luma PSNR of a stream's pictures against the model's; -1 when the
// picture counts differ.
double LumaPsnr(const std::string& stream, const std::vector<Plane>& model, int w, int h,
                const std::string& scratch) {
  const std::string yuv = scratch + "/decoded.yuv";
  Shell("ffmpeg -nostdin -v error -y -i '" + stream +
        "' -map 0:v:0 -fps_mode passthrough -f rawvideo -pix_fmt yuv420p '" + yuv + "'");
  const std::vector<uint8_t> decoded = ReadFileBytes(yuv);
  const size_t size = (size_t)w * h * 3 / 2;
  if (decoded.size() != size * model.size()) return -1;
  double sum = 0;
  for (size_t i = 0; i < model.size(); ++i)
    sum += Psnr(decoded.data() + i * size, model[i].data(), model[i].size());
  return sum / (double)model.size();
}

}  // namespace

// Luma PSNR at a constant rate (program stream, Video CD), N 13 and two B
// pictures, against ffmpeg's. Two rules of the design cost more than 1.5 dB
// on these pictures (large even areas, moving patterns): the step-halving
// search and flat macroblocks coded intra in P and B pictures. Without both,
// the PSNR is within 1.5 dB of ffmpeg's; with each, the figures are printed.
TEST_F(QuillanEncode, QualityAgainstFfmpeg) {
  constexpr int kPictures = 39, kWidth = 352, kHeight = 288;
  const struct {
    const char* name;
    std::function<void(CQuillanDoc*)> set;
    const char* output;
    std::vector<std::pair<UINT, int>> messages;
    std::string ffmpeg;  // ffmpeg's options for the same coding
  } cases[] = {
      {"program 1500 kbit/s",
       Params(true, true, false, 1500, 8, 2),
       "p.mpg",
       {{IDS_KEEP_PROGRAM_STREAMS, IDNO}, {IDS_DONE_PROGRAM, IDOK}},
       "-c:v mpeg2video -b:v 1500k -minrate 1500k -maxrate 1500k -bufsize 475136 -f mpeg2video"},
      {"video cd",
       [](CQuillanDoc* doc) { ASSERT_TRUE(doc->ApplyVideoCdSettings(3)); },
       "vcd.mpg",
       {{IDS_KEEP_SYSTEM_STREAMS, IDNO}, {IDS_DONE_VIDEO_CD, IDOK}},
       "-c:v mpeg1video -b:v 1152k -minrate 1152k -maxrate 1152k -bufsize 327680 -f mpeg1video"},
  };
  const struct {
    const char* name;
    MotionRules rules;
  } designs[] = {
      {"as designed", {true, false}},
      {"exhaustive search", {true, true}},
      {"flat searched", {false, false}},
      {"both", {false, true}},
  };
  // The rules are the process's: put them back however the test ends.
  struct RulesBack {
    ~RulesBack() { CMotionLayer::SetRules({}); }
  } rulesBack;
  const std::string y4m = m_dir + "/model.y4m";
  const std::vector<Plane> model =
      WriteModel(Source("avi_marks_352x288.avi"), kWidth, kHeight, kPictures, y4m, m_dir);
  ASSERT_EQ(model.size(), (size_t)kPictures);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string theirs = m_dir + "/ffmpeg.mpg";
    Shell("ffmpeg -nostdin -v error -y -threads 1 -i '" + y4m + "' " + c.ffmpeg + " -g 13 -bf 2 '" +
          theirs + "'");
    const double reference = LumaPsnr(theirs, model, kWidth, kHeight, m_dir);
    ASSERT_GT(reference, 0);
    printf("%s: ffmpeg %.2f dB\n", c.name, reference);
    double ours = 0;
    for (const auto& d : designs) {
      CMotionLayer::SetRules(d.rules);
      const std::string out = m_dir + "/" + c.output;
      CQuillanDoc* doc = Open(Source("avi_marks_352x288.avi"));
      ASSERT_NE(doc, nullptr);
      c.set(doc);
      doc->SetSelectionLast(kPictures);
      m_host->ExpectOpen({out});
      for (const auto& [id, answer] : c.messages) m_host->ExpectMessage(id, answer);
      UiDriver::MenuCommand(m_frame, ID_FILE_ENCODE_AS);
      EXPECT_EQ(m_host->Pending(), 0u);
      ours = LumaPsnr(out, model, kWidth, kHeight, m_dir);
      printf("  %s: %.2f dB, %.2f dB under\n", d.name, ours, reference - ours);
      unlink(out.c_str());
    }
    EXPECT_GT(ours, reference - 1.5);
  }
}
