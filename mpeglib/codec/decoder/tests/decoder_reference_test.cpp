// Pictures of real streams, decoded from their coded bytes, against the
// pictures an independent decoder (ffmpeg) gives for the same files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <cstdio>
#include <string>

#include "elementary_stream.h"
#include "field_stream_writer.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/base/kernel_set.h"
#include "tests/support/fixtures.h"
#include "tests/support/scoped_kernel_set.h"

namespace {

bool HaveFfmpeg() { return std::system("ffmpeg -version > /dev/null 2>&1") == 0; }

// ffmpeg's pictures in display order.
std::vector<Planes> ReferencePictures(const std::string& path, uint32_t w, uint32_t h) {
  // Passthrough keeps ffmpeg from repeating or dropping frames to even out the rate, which would
  // shift the pairing by index in the tests. Raw yuv420p output is the bare Y, Cb and Cr planes of
  // one picture after another, with no headers.
  const std::string command = "ffmpeg -v error -i '" + path +
                              "' -map 0:v:0 -fps_mode passthrough -f rawvideo -pix_fmt yuv420p -";
  FILE* pipe = popen(command.c_str(), "r");
  std::vector<Planes> out;
  if (pipe == nullptr) return out;
  // Chroma sizes round up, so 350x250 gives planes of 175x125 and an odd width of 351 would give
  // 176.
  const uint32_t cw = (w + 1) / 2, ch = (h + 1) / 2;
  for (;;) {
    Planes p;
    p.width = w;
    p.height = h;
    p.y.resize(w * h);
    p.cb.resize(cw * ch);
    p.cr.resize(cw * ch);
    // The planes must be read in this order. A short read is the normal end of the stream, and a
    // picture that is only partly there is dropped.
    if (fread(p.y.data(), 1, p.y.size(), pipe) != p.y.size() ||
        fread(p.cb.data(), 1, p.cb.size(), pipe) != p.cb.size() ||
        fread(p.cr.data(), 1, p.cr.size(), pipe) != p.cr.size())
      break;
    out.push_back(std::move(p));
  }
  pclose(pipe);
  return out;
}

// Peak signal-to-noise ratio in dB over all samples of a plane; b must hold at least as many
// samples as a. Equal planes have no error to divide by and count as 99. If every sample is off by
// one, the sum equals the sample count and the result is 10 * log10(65025), about 48.1.
double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += double(a[i] - b[i]) * double(a[i] - b[i]);
  if (sum == 0) return 99.0;
  return 10 * std::log10(255.0 * 255.0 * double(a.size()) / sum);
}

class AgainstFfmpeg : public ::testing::TestWithParam<const char*> {};

// The chosen kernel set is in force while DecodeAll runs, as the guard lives until the result has
// been built.
std::map<int32_t, Planes> DecodeWithKernels(ElementaryStream& s, KernelSet set) {
  const ScopedKernelSet active(set);
  return DecodeAll(s);
}

bool Same(const Planes& a, const Planes& b) { return a.y == b.y && a.cb == b.cb && a.cr == b.cr; }

TEST_P(AgainstFfmpeg, EveryPictureMatches) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  ElementaryStream s;
  ASSERT_TRUE(SplitElementaryStream(Fixture(GetParam()), &s));
  const auto reference =
      ReferencePictures(Fixture(GetParam()), s.format.horizontalSize, s.format.verticalSize);
  // The plain kernels are the ones measured against ffmpeg; the next test ties the vector kernels
  // to them bit for bit.
  const auto decoded = DecodeWithKernels(s, KernelSet::kPlain);
  // Must hold before the loop, which indexes reference without a check of its own.
  ASSERT_EQ(decoded.size(), reference.size());
  size_t i = 0;
  double sums[3] = {};
  // The map iterates by ascending picture number, which is display order here, so the n-th entry
  // pairs with ffmpeg's n-th picture.
  for (const auto& [number, ours] : decoded) {
    const Planes& ref = reference[i++];
    const double psnr[3] = {Psnr(ours.y, ref.y), Psnr(ours.cb, ref.cb), Psnr(ours.cr, ref.cr)};
    for (int c = 0; c < 3; ++c) {
      // 45 dB is a mean squared error of about 2.1, room for inverse transforms that round
      // differently. The average over the stream has to reach 50 dB, about 0.65, so small errors
      // may not pile up through prediction.
      EXPECT_GE(psnr[c], 45.0) << "picture " << number << " plane " << c;
      sums[c] += psnr[c];
    }
  }
  for (int c = 0; c < 3; ++c) EXPECT_GE(sums[c] / double(decoded.size()), 50.0) << "plane " << c;
}

TEST_P(AgainstFfmpeg, KernelFormsGiveIdenticalPictures) {
  if (WidestKernelSet() == KernelSet::kPlain) GTEST_SKIP() << "no vector set";
  ElementaryStream s;
  ASSERT_TRUE(SplitElementaryStream(Fixture(GetParam()), &s));
  const auto plain = DecodeWithKernels(s, KernelSet::kPlain);
  const auto vector = DecodeWithKernels(s, WidestKernelSet());
  // Each record must yield a picture of its own, so a failed decode cannot go unnoticed by being
  // absent from both maps.
  ASSERT_EQ(plain.size(), s.records.size());
  ASSERT_EQ(plain.size(), vector.size());
  for (const auto& [number, picture] : plain)
    EXPECT_TRUE(Same(picture, vector.at(number))) << "picture " << number;
}

// Random requests make the decoder rebuild reference chains or reuse held pictures in changing
// combinations; the samples must not depend on which pictures were decoded before.
TEST_P(AgainstFfmpeg, ShuffledRequestsGiveTheSequentialPictures) {
  ElementaryStream s;
  ASSERT_TRUE(SplitElementaryStream(Fixture(GetParam()), &s));
  const auto sequential = DecodeAll(s);
  std::vector<uint32_t> order;
  for (uint32_t k = 0; k < s.records.size(); ++k) order.push_back(k);
  // A fixed seed makes a failure repeatable. The generator and the order carry over between
  // rounds, so each round continues shuffling from the last.
  std::mt19937 rng(5);
  for (int round = 0; round < 3; ++round) {
    std::shuffle(order.begin(), order.end(), rng);
    const auto shuffled = DecodeInOrder(s, order);
    ASSERT_EQ(shuffled.size(), sequential.size());
    for (const auto& [number, picture] : sequential)
      EXPECT_TRUE(Same(picture, shuffled.at(number))) << "picture " << number;
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, AgainstFfmpeg,
                         ::testing::Values("m1v_bframes.m1v", "m1v_mpeg2enc.m1v",
                                           "m2v_progressive.m2v", "m2v_interlaced.m2v",
                                           "m2v_mpeg2enc.m2v", "decoder/m2v_350x250_options.m2v",
                                           "decoder/m1v_textured_q1.m1v",
                                           "formats/m2v_matrices.m2v", "formats/m1v_matrices.m1v"),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so
                           // "formats/m2v_matrices.m2v" becomes "formats_m2v_matrices_m2v".
                           std::string n = info.param;
                           for (char& c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace

namespace {

TEST(ChromaFormat, FourTwoTwoPicturesAreRefused) {
  ElementaryStream s;
  // Splitting has to succeed: the refusal is expected from decoding, with its own error code.
  ASSERT_TRUE(SplitElementaryStream(Fixture("decoder/m2v_422.m2v"), &s));
  EXPECT_EQ(s.format.chromaFormat, 2);
  uint16_t error = 0;
  EXPECT_TRUE(DecodeAll(s, &error).empty());
  EXPECT_EQ(error, kErrorChromaFormat);
}

}  // namespace

namespace {

// Field pictures: streams of the test-only writer (I/P, P/P and B/B field
// pairs with field, 16x8 and dual-prime prediction and skipped macroblocks;
// with frameB also a B frame picture with skipped macroblocks after
// field-predicted ones: they take frame prediction with the first vectors).
struct FieldStreamCase {
  uint32_t seed;
  bool frameB;
};
class FieldPictures : public ::testing::TestWithParam<FieldStreamCase> {};

// Writes a stream to path and splits it.
bool WriteAndSplit(const std::vector<uint8_t>& bytes, const std::string& path,
                   ElementaryStream* s) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first so that the file is closed even after a short write, and so that buffered
  // bytes are on disk before the splitter opens it.
  return std::fclose(f) == 0 && written && SplitElementaryStream(path, s);
}

TEST_P(FieldPictures, MatchFfmpegInBothKernelForms) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  const auto [seed, frameB] = GetParam();
  const std::string path =
      ScratchPath("fields_") + std::to_string(seed) + (frameB ? "_frame_b" : "") + ".m2v";
  int skipsAfterFieldPrediction = 0;
  ElementaryStream s;
  ASSERT_TRUE(
      WriteAndSplit(WriteFieldPictureStream(seed, frameB, &skipsAfterFieldPrediction), path, &s));
  if (frameB) {
    // Makes sure the generated stream really contains the skipped macroblocks this variant is
    // about.
    EXPECT_GT(skipsAfterFieldPrediction, 0);
  }
  ASSERT_EQ(s.records.size(), frameB ? 4u : 3u);  // frames of two fields, and the B frame
  const auto reference = ReferencePictures(path, s.format.horizontalSize, s.format.verticalSize);
  const auto plain = DecodeWithKernels(s, KernelSet::kPlain);
  ASSERT_EQ(plain.size(), reference.size());
  size_t i = 0;
  for (const auto& [number, ours] : plain) {
    const Planes& ref = reference[i++];
    // Stricter than for the fixtures: each plane of each picture has to reach 50 dB, not just the
    // average.
    EXPECT_GE(Psnr(ours.y, ref.y), 50.0) << "picture " << number;
    EXPECT_GE(Psnr(ours.cb, ref.cb), 50.0) << "picture " << number;
    EXPECT_GE(Psnr(ours.cr, ref.cr), 50.0) << "picture " << number;
  }
  if (WidestKernelSet() != KernelSet::kPlain) {
    const auto vector = DecodeWithKernels(s, WidestKernelSet());
    for (const auto& [number, picture] : plain)
      EXPECT_TRUE(Same(picture, vector.at(number))) << "picture " << number;
  }
  std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Seeds, FieldPictures,
                         ::testing::Values(FieldStreamCase{1, false}, FieldStreamCase{2, false},
                                           FieldStreamCase{3, false}, FieldStreamCase{4, false},
                                           FieldStreamCase{5, false}, FieldStreamCase{6, false},
                                           FieldStreamCase{1, true}, FieldStreamCase{2, true},
                                           FieldStreamCase{3, true}),
                         [](const auto& info) {
                           // The suffix keeps names unique, as seeds 1 to 3 occur both with and
                           // without the B frame.
                           return std::to_string(info.param.seed) +
                                  (info.param.frameB ? "_frame_b" : "");
                         });

}  // namespace

namespace {

// B fields whose only slice ends in an invalid macroblock_address_increment
// (their other slices missing) decode: the macroblocks before the damage are
// kept, equal to the whole stream's and to ffmpeg's pictures of it.
TEST(DamagedFieldPictures, SlicesEndingInDamageKeepTheirMacroblocks) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    const std::string name = ScratchPath("fields_") + std::to_string(seed);
    ElementaryStream whole, damaged;
    ASSERT_TRUE(WriteAndSplit(WriteFieldPictureStream(seed), name + ".m2v", &whole));
    // Same seed as the whole stream, with the last argument asking for the damage, so the two
    // differ only by it.
    ASSERT_TRUE(WriteAndSplit(WriteFieldPictureStream(seed, false, nullptr, true),
                              name + "_damaged.m2v", &damaged));
    const auto expected = DecodeAll(whole);
    uint16_t error = 0;
    const auto decoded = DecodeAll(damaged, &error);
    // The damaged frame must still come out as a picture, not be dropped as a failure.
    ASSERT_EQ(decoded.size(), expected.size()) << "seed " << seed << " error " << error;
    // The B frame's first macroblock row of both fields: 32 lines, 16 of chroma.
    auto firstRows = [](const Planes& p) {
      // One macroblock row is 16 lines in each field, and the two fields interleave to 32 frame
      // lines.
      const size_t luma = 32 * p.width, chroma = 16 * ((p.width + 1) / 2);
      return std::vector<std::vector<uint8_t>>{{p.y.begin(), p.y.begin() + luma},
                                               {p.cb.begin(), p.cb.begin() + chroma},
                                               {p.cr.begin(), p.cr.begin() + chroma}};
    };
    // Picture 1 in display order is the B frame. Only its first rows are compared, since the
    // slices below them are missing.
    const Planes& ours = decoded.at(1);
    EXPECT_EQ(firstRows(ours), firstRows(expected.at(1))) << "seed " << seed;
    if (HaveFfmpeg()) {
      // ffmpeg decodes the undamaged file, so its own way of concealing errors plays no part.
      const auto reference = ReferencePictures(name + ".m2v", ours.width, ours.height);
      ASSERT_EQ(reference.size(), expected.size()) << "seed " << seed;
      const auto theirs = firstRows(reference[1]), mine = firstRows(ours);
      for (int c = 0; c < 3; ++c) EXPECT_GE(Psnr(mine[c], theirs[c]), 50.0) << "seed " << seed;
    }
    std::remove((name + ".m2v").c_str());
    std::remove((name + "_damaged.m2v").c_str());
  }
}

}  // namespace
