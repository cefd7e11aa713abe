// Pictures whose macroblocks sweep every code of the encoder's tables: address
// increments with escapes, macroblock types of P and B pictures, quantiser
// changes, coded_block_pattern, motion codes with residuals, intra DC sizes,
// every run/level code and both escapes. Each stream (MPEG-2 and MPEG-1) must
// decode cleanly in ffmpeg to the encoder's own reconstruction.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mpeglib/codec/dsp/clip_table.h"
#include "mpeglib/codec/encoder/bit_writer.h"
#include "mpeglib/codec/encoder/header_writers.h"
#include "mpeglib/codec/encoder/local_reconstruction.h"
#include "mpeglib/codec/encoder/macroblock_coding.h"
#include "mpeglib/codec/encoder/picture_analysis.h"
#include "mpeglib/codec/encoder/quantise.h"
#include "mpeglib/codec/encoder/vlc_tables.h"
#include "mpeglib/codec/encoder/video_encoder.h"
#include "mpeglib/access/video_syntax.h"
#include "tests/support/fixtures.h"

namespace {

constexpr int kWidth = 1024, kHeight = 320;
constexpr int kMbWidth = kWidth / 16, kMbHeight = kHeight / 16;
constexpr int kQuantiser = 1;  // intra scale 2, non-intra scale 4 in single passes

using Pair = BlockRunLevelList::Pair;

// A macroblock as the analysis would leave it, with the lists it must code.
struct Design {
  int32_t kind = kMacroblockCoded;
  bool intra = false, forward = false, backward = false;
  int32_t vectors[2][2] = {};
  std::vector<Pair> blocks[6];  // intra: pair 0 is the DC level
};

class Sweep {
 public:
  explicit Sweep(bool mpeg2) : m_mpeg2(mpeg2) {
    m_format.horizontalSize = kWidth;
    m_format.verticalSize = kHeight;
    m_format.aspectRatioInformation = 1;
    m_format.frameRateCode = 3;
    m_format.bitRateValue = kVariableBitRate;
    m_format.vbvBufferSizeValue = 112;
    m_format.mpeg2 = mpeg2;
    m_format.profileAndLevelIndication = 0x48;
    m_format.progressiveSequence = 1;
    m_format.chromaFormat = 1;
    m_record.mpeg2 = mpeg2;
    m_record.vbvDelay = 0xFFFF;
    m_record.intraDcPrecision = mpeg2 ? 11 : 8;
    m_record.pictureStructure = kFramePicture;
    m_record.framePredFrameDct = 1;
    m_record.progressiveFrame = 1;
    memset(m_record.fCode, 2, sizeof m_record.fCode);
    m_record.mpeg1Vectors = (2 << 2) | (2 << 5);
    EXPECT_EQ(AllocateEncoderWorkBuffers(kWidth, kHeight, &m_buffers), 1);
    m_area.resize(8 << 20);
    InitBitWriter(m_area.data(), static_cast<uint32_t>(m_area.size()));
    WriteSequenceHeader(&m_format, m_format);
    WriteSequenceExtension(m_format);
    WriteGopHeader(&m_format, 0, 25.f);
  }
  ~Sweep() { FreeEncoderWorkBuffers(&m_buffers); }

  // Codes one picture from designs (row by row) and rebuilds it into out.
  void Code(uint32_t type, uint32_t temporalReference, const std::vector<Design>& designs,
            CPictureBuffer& out, const CPictureBuffer* forward, const CPictureBuffer* backward) {
    ASSERT_EQ(designs.size(), static_cast<size_t>(kMbWidth * kMbHeight));
    PictureCodingRecord r = m_record;
    r.pictureCodingType = type;
    r.temporalReference = temporalReference;
    if (m_mpeg2 && type == kPictureI) memset(r.fCode, 15, sizeof r.fCode);
    if (m_mpeg2 && type == kPictureP) memset(r.fCode[1], 15, 2);
    const int precision = m_mpeg2 ? r.intraDcPrecision : 8;
    QuantTable intra, nonIntra;
    BuildQuantTablesTwoScales(m_format, intra, nonIntra, kQuantiser,
                              type == kPictureI ? kQuantiser : NonIntraQuantiser(kQuantiser), 0);
    uint32_t slot = 0;
    for (size_t i = 0; i < designs.size(); ++i) {
      const Design& d = designs[i];
      MacroblockState& s = *m_buffers.State(static_cast<uint32_t>(i));
      memset(&s, 0, sizeof s);
      s.addressIncrement = d.kind;
      s.macroblockIntra = d.intra;
      s.motionForward = d.forward;
      s.motionBackward = d.backward;
      memcpy(s.pmv[0], d.vectors, sizeof d.vectors);
      s.motionType = kMotionFrame;
      s.vectorCount = 1;
      s.frameVectors = 1;
      if (d.kind <= 0) continue;
      int32_t* c = m_buffers.Slot(slot++);
      memset(c, 0, kSlotBytes);
      for (int b = 0; b < 6; ++b)
        Place(d.blocks[b], d.intra, precision, intra, nonIntra, c + 64 * b);
    }
    WritePictureHeader(&m_format, r);
    MacroblockCodingOptions options;
    options.keepBPictures = true;
    const int bytes =
        type == kPictureI
            ? EncodeMacroblocksI(m_format, r, m_buffers, &m_format, kQuantiser, 0, options)
        : type == kPictureP
            ? EncodeMacroblocksP(m_format, r, m_buffers, &m_format, kQuantiser, 0, options)
            : EncodeMacroblocksB(m_format, r, m_buffers, &m_format, kQuantiser, 0, options);
    ASSERT_GT(bytes, 0);
    ASSERT_EQ(ReconstructPicture(r, out, forward, backward, m_buffers), 1);
  }

  std::vector<uint8_t> Finish() {
    WriteSequenceEndCode(&m_format);
    FlushBits();
    EXPECT_FALSE(ProcessBitWriter().Overflowed());
    return std::vector<uint8_t>(m_area.begin(), m_area.begin() + GetBitstreamBytes());
  }

 private:
  // Coefficients that the plain quantiser turns back into exactly the pairs.
  void Place(const std::vector<Pair>& pairs, bool intra, int precision, const QuantTable intraT,
             const QuantTable nonIntraT, int32_t* block) {
    int position = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
      if (intra && i == 0) {
        block[0] = pairs[0].level << (14 - precision);
        position = 1;
        continue;
      }
      position += pairs[i].run;
      ASSERT_LT(position, 64);
      const int w = intra ? intraT[position] : nonIntraT[position];
      block[video::kZigzagScan[position]] = pairs[i].level * w / 2;
      ASSERT_LE(std::abs(block[video::kZigzagScan[position]]), 32767);
      ++position;
    }
  }

  bool m_mpeg2;
  VideoFormatRecord m_format{};
  PictureCodingRecord m_record{};
  EncoderWorkBuffers m_buffers;
  std::vector<uint8_t> m_area;
};

// Every (run, level) of Table B.14 with both signs, then escapes.
std::vector<Pair> CoefficientSweep(bool mpeg2) {
  std::vector<Pair> all;
  for (int run = 0; run < 32; ++run) {
    for (int level = 1; level <= kMaxLevelOfRun[run]; ++level) {
      all.push_back({run, level});
      all.push_back({run, -level});
    }
  }
  for (int run : {32, 40, 62}) all.push_back({run, 1});
  // Escaped levels whose pictures stay within the sample range (levels near
  // 2047 saturate the inverse transform's input; the writers' tests cover them).
  const int top = mpeg2 ? 600 : 255;
  for (int level : {41, 64, 127, 128, 200, 255, top}) {
    all.push_back({0, level});
    all.push_back({0, -level});
  }
  return all;
}

// Splits pairs into blocks (positions within 64, large levels where the intra
// weight keeps the coefficient in 16 bits: scan position 1, weight 16).
std::vector<std::vector<Pair>> IntoBlocks(const std::vector<Pair>& pairs, bool intra) {
  std::vector<std::vector<Pair>> blocks;
  std::vector<Pair> current;
  int position = intra ? 1 : 0;
  auto flush = [&] {
    if (!current.empty()) blocks.push_back(current);
    current.clear();
    position = intra ? 1 : 0;
  };
  for (const Pair& p : pairs) {
    const bool large = std::abs(p.level) > 40;
    if (large) {
      flush();
      current.push_back({0, p.level});  // at scan position 1 (intra) or 0
      flush();
      continue;
    }
    if (position + p.run >= 64) flush();
    current.push_back(p);
    position += p.run + 1;
  }
  flush();
  return blocks;
}

Design IntraDesign(const std::vector<std::vector<Pair>>& blocks, size_t& next, int dc[6]) {
  Design d;
  d.intra = true;
  for (int b = 0; b < 6; ++b) {
    d.blocks[b].push_back({0, dc[b]});
    if (next < blocks.size()) {
      for (const Pair& p : blocks[next]) d.blocks[b].push_back(p);
      ++next;
    }
  }
  return d;
}

std::vector<Design> IntraPicture(bool mpeg2) {
  const auto blocks = IntoBlocks(CoefficientSweep(mpeg2), true);
  // DC levels: from the slice's predictor to values whose differences have
  // every size, both signs.
  const int mid = mpeg2 ? 1024 : 128, top = mpeg2 ? 2047 : 255;
  std::vector<int> dcs;
  for (int d = 1; d <= mid; d *= 2) {
    dcs.push_back(mid + std::min(d, top - mid));
    dcs.push_back(mid);
    dcs.push_back(mid - d);
    dcs.push_back(mid);
  }
  dcs.push_back(0);
  dcs.push_back(top);
  std::vector<Design> designs;
  size_t next = 0, dcIndex = 0;
  for (int i = 0; i < kMbWidth * kMbHeight; ++i) {
    int dc[6];
    for (int b = 0; b < 6; ++b) dc[b] = dcs[(dcIndex + (b < 4 ? b : 0)) % dcs.size()];
    dcIndex += 4;
    designs.push_back(IntraDesign(blocks, next, dc));
  }
  EXPECT_EQ(next, blocks.size()) << "the picture is too small for the sweep";
  return designs;
}

// One non-intra coefficient in every block the pattern names.
void Pattern(Design& d, int cbp) {
  for (int b = 0; b < 6; ++b) {
    if (cbp & (32 >> b)) d.blocks[b].push_back({b, (b & 1) ? -1 : 2});
  }
}

std::vector<Design> PredictedPicture(bool backwardToo) {
  std::vector<Design> designs(kMbWidth * kMbHeight);
  for (Design& d : designs) d.forward = true;
  auto at = [&](int row, int col) -> Design& { return designs[row * kMbWidth + col]; };
  // Address increments 1..33 and escapes: runs of skipped macroblocks (kind
  // -1 in P, identical neighbours of kind -2 in B) between coded ones.
  std::vector<int> increments;
  for (int n = 1; n <= 33; ++n) increments.push_back(n);
  for (int n : {34, 40, 63}) increments.push_back(n);
  size_t k = 0;
  int row = 0;
  for (; k < increments.size(); ++row) {
    int col = 0;
    Pattern(at(row, 0), 63);
    while (k < increments.size() && col + increments[k] <= kMbWidth - 1) {
      for (int j = 1; j < increments[k]; ++j) {
        at(row, col + j).kind = backwardToo ? kMacroblockSkippedB : kMacroblockSkippedP;
      }
      col += increments[k];
      Pattern(at(row, col), 1 + static_cast<int>(k % 63));
      ++k;
    }
  }
  // Vectors (half samples, f_code 2: -32..31) whose differences sweep -32..32,
  // away from the picture's edges; every coded_block_pattern on the way.
  std::vector<int> vectors;
  for (int d = -32; d <= 32; ++d) {
    const int base = d > 0 ? -16 : 15;
    vectors.push_back(base);
    vectors.push_back(base + d);
  }
  size_t v = 0;
  int cbp = 1;
  for (++row; row < kMbHeight - 1 && v < vectors.size(); ++row) {
    for (int col = 2; col < kMbWidth - 2 && v < vectors.size(); ++col, ++v) {
      Design& d = at(row, col);
      d.vectors[0][0] = vectors[v];
      d.vectors[0][1] = vectors[(v + 7) % vectors.size()];
      if (backwardToo) {
        d.backward = (col % 3) != 0;
        d.forward = (col % 3) != 1;
        d.vectors[1][0] = vectors[(v + 3) % vectors.size()];
        d.vectors[1][1] = vectors[(v + 11) % vectors.size()];
      }
      Pattern(d, cbp);
      cbp = cbp % 63 + 1;
    }
  }
  EXPECT_EQ(v, vectors.size()) << "the picture is too small for the sweep";
  // Macroblock types in the last row: intra, coded and not coded, each
  // prediction direction, quantiser changes between intra and non-intra.
  for (int col = 1; col < kMbWidth - 1; ++col) {
    Design& d = at(kMbHeight - 1, col);
    switch (col % 8) {
      case 0:
      case 1:
        d.intra = true;
        d.forward = false;
        for (int b = 0; b < 6; ++b) d.blocks[b].push_back({0, 100 + b});
        break;
      case 2:
        break;  // forward, nothing coded
      case 3:
        d.forward = false;  // P: pattern without motion; B: backward only
        d.backward = backwardToo;
        Pattern(d, 12);
        break;
      case 4:
        d.backward = backwardToo;  // P: forward not coded; B: both not coded
        break;
      default:
        d.backward = backwardToo && (col % 2);
        Pattern(d, 60 + col % 3);
        break;
    }
  }
  return designs;
}

int Shell(const std::string& command) {
  const int s = system(command.c_str());
  return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
}

double Psnr(const uint8_t* a, const uint8_t* b, size_t n) {
  double sum = 0;
  for (size_t i = 0; i < n; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  return sum == 0 ? 99.0 : 10 * std::log10(65025.0 * n / sum);
}

class VlcSweep : public ::testing::TestWithParam<bool> {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(InitVideoEncoder(), 1); }
  static void TearDownTestSuite() { ExitVideoEncoder(); }
};

TEST_P(VlcSweep, EveryCodeDecodesToTheEncodersPictures) {
  const bool mpeg2 = GetParam();
  Sweep sweep(mpeg2);
  CPictureBuffer i(kPictureFormat420, kWidth, kHeight), p(kPictureFormat420, kWidth, kHeight),
      b(kPictureFormat420, kWidth, kHeight);
  sweep.Code(kPictureI, 0, IntraPicture(mpeg2), i, nullptr, nullptr);
  sweep.Code(kPictureP, 2, PredictedPicture(false), p, &i, nullptr);
  sweep.Code(kPictureB, 1, PredictedPicture(true), b, &i, &p);
  const std::vector<uint8_t> stream = sweep.Finish();

  ScratchFolder dir("vlc_sweep");
  const std::string in = dir / "sweep.mpv", out = dir / "dec.yuv", log = dir / "log.txt";
  FILE* f = fopen(in.c_str(), "wb");
  fwrite(stream.data(), 1, stream.size(), f);
  fclose(f);
  EXPECT_EQ(Shell("ffmpeg -nostdin -v error -err_detect explode -i " + in +
                  " -fps_mode passthrough -f rawvideo -pix_fmt yuv420p -y " + out + " 2>" + log),
            0);
  FILE* l = fopen(log.c_str(), "rb");
  char message[512] = {};
  if (l) {
    fread(message, 1, sizeof message - 1, l);
    fclose(l);
  }
  EXPECT_STREQ(message, "");
  std::vector<uint8_t> decoded(3 * kWidth * kHeight * 3 / 2);
  FILE* d = fopen(out.c_str(), "rb");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(fread(decoded.data(), 1, decoded.size(), d), decoded.size());
  fclose(d);
  const CPictureBuffer* display[3] = {&i, &b, &p};
  const size_t luma = static_cast<size_t>(kWidth) * kHeight, chroma = luma / 4;
  for (int k = 0; k < 3; ++k) {
    const uint8_t* pic = decoded.data() + k * (luma + 2 * chroma);
    EXPECT_GE(Psnr(pic, display[k]->y, luma), 50.0) << "picture " << k;
    EXPECT_GE(Psnr(pic + luma, display[k]->cb, chroma), 50.0) << "picture " << k;
    EXPECT_GE(Psnr(pic + luma + chroma, display[k]->cr, chroma), 50.0) << "picture " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Standards, VlcSweep, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Mpeg2" : "Mpeg1"; });

}  // namespace
