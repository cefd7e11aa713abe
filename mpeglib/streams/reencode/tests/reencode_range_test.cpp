// Re-encode ranges on real streams: the caller decodes each picture it is
// handed, draws a box on it and supplies it as a 24- or 8-bit DIB. Checked:
// the hand-out order, completion (the number left unchanged), the coded types
// and temporal references by an independent header reader, and ffmpeg's
// decoding of the output (its luma planes) against what was supplied.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "mpeglib/codec/decoder/dib_conversion.h"
#include "mpeglib/streams/reencode/reencode_range.h"
#include "mpeglib/streams/writers/video_writer.h"
#include "mpeglib/streams/reencode/tests/reencode_test_support.h"

namespace {

using reencode_test::FfmpegComplaints;
using reencode_test::PictureHeaders;
using reencode_test::SourceVideo;
using reencode_test::TestOutput;
using stream_test::Bytes;
using stream_test::ReadAll;

// A picture as rows of B, G, R bytes, top row first.
struct Rgb {
  uint32_t w = 0, h = 0;
  Bytes bgr;
  uint8_t* At(uint32_t x, uint32_t y) { return &bgr[(size_t(y) * w + x) * 3]; }
};

Rgb FromDib24(HGLOBAL dib) {
  Rgb p;
  const auto* base = static_cast<const uint8_t*>(GlobalLock(dib));
  DibHeader hd;
  std::memcpy(&hd, base, sizeof hd);
  p.w = uint32_t(hd.biWidth);
  p.h = uint32_t(hd.biHeight);
  p.bgr.resize(size_t(p.w) * p.h * 3);
  const uint32_t stride = DibRowBytes24(p.w);
  for (uint32_t y = 0; y < p.h; ++y)
    std::memcpy(p.At(0, y), base + sizeof hd + size_t(p.h - 1 - y) * stride, p.w * 3);
  GlobalUnlock(dib);
  return p;
}

// A box that moves with the picture number.
void DrawBox(Rgb* p, int32_t n) {
  for (uint32_t y = p->h / 4; y < p->h / 2; ++y)
    for (uint32_t x = p->w / 5 + 3 * uint32_t(n); x < p->w / 2 + 3 * uint32_t(n) && x < p->w; ++x) {
      uint8_t* px = p->At(x, y);
      px[0] = 40;
      px[1] = 200;
      px[2] = 230;
    }
}

HGLOBAL NewDib(uint32_t w, uint32_t h, uint16_t bits, uint32_t colours, uint8_t** pixels,
               uint32_t* stride) {
  *stride = bits == 24 ? DibRowBytes24(w) : (w + 3) & ~3u;
  const size_t header = sizeof(DibHeader) + 4 * size_t(colours);
  HGLOBAL dib = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, header + size_t(*stride) * h);
  auto* base = static_cast<uint8_t*>(GlobalLock(dib));
  DibHeader hd{};
  hd.biSize = sizeof hd;
  hd.biWidth = int32_t(w);
  hd.biHeight = int32_t(h);
  hd.biPlanes = 1;
  hd.biBitCount = bits;
  hd.biClrUsed = colours;
  std::memcpy(base, &hd, sizeof hd);
  *pixels = base + header;
  return dib;
}

HGLOBAL MakeDib24(const Rgb& p) {
  uint8_t* pixels;
  uint32_t stride;
  HGLOBAL dib = NewDib(p.w, p.h, 24, 0, &pixels, &stride);
  for (uint32_t y = 0; y < p.h; ++y)
    std::memcpy(pixels + size_t(p.h - 1 - y) * stride, &p.bgr[size_t(y) * p.w * 3], p.w * 3);
  GlobalUnlock(dib);
  return dib;
}

// An 8-bit DIB with a 3-3-2 palette; *p becomes the colours it shows.
HGLOBAL MakeDib8(Rgb* p) {
  uint8_t* pixels;
  uint32_t stride;
  HGLOBAL dib = NewDib(p->w, p->h, 8, 256, &pixels, &stride);
  uint8_t* palette = pixels - 1024;
  auto level = [](uint32_t v, uint32_t bits) { return uint8_t(v * 255 / ((1u << bits) - 1)); };
  for (uint32_t i = 0; i < 256; ++i) {
    palette[4 * i + 0] = level(i & 3, 2);
    palette[4 * i + 1] = level((i >> 2) & 7, 3);
    palette[4 * i + 2] = level(i >> 5, 3);
  }
  for (uint32_t y = 0; y < p->h; ++y)
    for (uint32_t x = 0; x < p->w; ++x) {
      uint8_t* px = p->At(x, y);
      const uint32_t i = (uint32_t(px[2]) * 7 / 255) << 5 | (uint32_t(px[1]) * 7 / 255) << 2 |
                         (uint32_t(px[0]) * 3 / 255);
      pixels[size_t(p->h - 1 - y) * stride + x] = uint8_t(i);
      for (int c = 0; c < 3; ++c) px[c] = palette[4 * i + uint32_t(c)];
    }
  GlobalUnlock(dib);
  return dib;
}

// Luma of B, G, R samples, as the library codes a DIB (samples 0..255 on
// the full range; ffmpeg's RGB of an MPEG picture uses 16..235 instead).
Bytes Luma(const uint8_t* bgr, size_t pixels) {
  Bytes y(pixels);
  for (size_t i = 0; i < pixels; ++i)
    y[i] = uint8_t((29 * bgr[3 * i] + 150 * bgr[3 * i + 1] + 76 * bgr[3 * i + 2] + 128) >> 8);
  return y;
}

struct RangeCase {
  const char* fixture;
  int32_t first, last;
  uint16_t dibBits;
  std::vector<int32_t> handOut;
  std::vector<uint32_t> types;  // as coded, in hand-out order
  std::vector<uint32_t> temporalReferences;
  bool constantRate = false;  // the first I picture carries a measured vbv_delay
};

const uint32_t I = kPictureI, P = kPictureP, B = kPictureB;

class Range : public ::testing::TestWithParam<RangeCase> {};

// Runs a range to completion: each picture handed out is decoded, gets a
// box and goes back as a DIB of `bits`; the pictures supplied are kept in
// display order, the numbers handed out in order.
uint32_t PicturesWritten(HGLOBAL output) {
  const uint32_t n = static_cast<VideoOutputBlock*>(GlobalLock(output))->picturesWritten;
  GlobalUnlock(output);
  return n;
}

void SupplyRange(const SourceVideo& source, HGLOBAL output, int32_t first, int32_t last,
                 uint16_t bits, std::vector<int32_t>* handed, std::vector<Rgb>* supplied) {
  const uint32_t before = PicturesWritten(output);
  const std::string label = source.name + " " + std::to_string(first) + ".." + std::to_string(last);
  supplied->assign(size_t(last - first + 1), Rgb{});
  HGLOBAL range = OpenReencodeRange(source.video.get(), output, first, last, -1);
  ASSERT_NE(range, HGLOBAL(0)) << label << " error " << LibraryLastError;
  for (;;) {
    int32_t n = -7;
    ASSERT_EQ(GetReencodePicture(range, &n), 1) << label << " error " << LibraryLastError;
    if (n == -7) break;  // complete: the number is left as it was
    ASSERT_LT(handed->size(), supplied->size()) << label;
    handed->push_back(n);
    HGLOBAL decoded = VideoDecodePicture(source.video.get(), n, 0);
    ASSERT_NE(decoded, HGLOBAL(0)) << label << " picture " << n;
    Rgb& picture = (*supplied)[size_t(n - first)];
    picture = FromDib24(decoded);
    DrawBox(&picture, n);
    HGLOBAL dib = bits == 8 ? MakeDib8(&picture) : MakeDib24(picture);
    EXPECT_EQ(PutReencodePicture(range, dib), 1) << label << " error " << LibraryLastError;
    GlobalFree(dib);
  }
  int32_t again = -7;
  EXPECT_EQ(GetReencodePicture(range, &again), 1);
  EXPECT_EQ(again, -7);
  EXPECT_EQ(CloseReencodeRange(range), 1);
  EXPECT_EQ(PicturesWritten(output) - before, supplied->size()) << label;
}

TEST_P(Range, CodesWhatWasSuppliedInHandOutOrder) {
  const RangeCase& c = GetParam();
  const std::string label =
      std::string(c.fixture) + " " + std::to_string(c.first) + ".." + std::to_string(c.last);
  ScratchFolder dir;
  const std::string out = dir / "out.mpg";
  SourceVideo source(c.fixture);
  ASSERT_NE(source.video.get(), HGLOBAL(0));
  std::vector<int32_t> handed;
  std::vector<Rgb> supplied;
  {
    TestOutput o(out, source);
    SupplyRange(source, o.block, c.first, c.last, c.dibBits, &handed, &supplied);
    o.End();
  }
  EXPECT_EQ(handed, c.handOut) << label;
  const auto headers = PictureHeaders(ReadAll(out));
  ASSERT_EQ(headers.size(), c.types.size()) << label;
  for (size_t i = 0; i < headers.size(); ++i) {
    EXPECT_EQ(headers[i].type, c.types[i]) << label << " picture " << i;
    EXPECT_EQ(headers[i].temporalReference, c.temporalReferences[i]) << label << " picture " << i;
    if (!c.constantRate) {
      EXPECT_EQ(headers[i].vbvDelay, kVbvDelayUnspecified) << label << " picture " << i;
    } else if (i == 0) {
      EXPECT_NE(headers[i].vbvDelay, 0u) << label;
      EXPECT_LT(headers[i].vbvDelay, kVbvDelayUnspecified) << label;
    } else {
      EXPECT_EQ(headers[i].vbvDelay, 0u) << label << " picture " << i;
    }
  }
  if (!reencode_test::HaveFfmpeg()) return;
  EXPECT_EQ(FfmpegComplaints(out), "") << label;
  const Rgb& any = supplied.front();
  const auto decoded = reencode_test::FfmpegLuma(out, any.w, any.h);
  ASSERT_EQ(decoded.size(), supplied.size()) << label;
  for (size_t k = 0; k < decoded.size(); ++k)
    EXPECT_GE(
        reencode_test::LumaPsnr(decoded[k], Luma(supplied[k].bgr.data(), size_t(any.w) * any.h)),
        30.0)
        << label << " picture " << k;
}

// Display types of both fixtures: IBBPBBIBBPBI; coding order of the textured
// one: I0 P3 B1 B2 I6 B4 B5 P9 B7 B8 I11 B10.
INSTANTIATE_TEST_SUITE_P(
    Cases, Range,
    ::testing::Values(
        // One picture: first once, coded as I, then completion.
        RangeCase{"decoder/m1v_textured_q1.m1v", 5, 5, 24, {5}, {I}, {0}},
        // From the first of two B pictures before an I anchor: the B pictures as
        // I then P, the anchor in its own type (a new GOP), then coding order;
        // B pictures whose anchor lies after last are coded as P.
        RangeCase{"decoder/m1v_textured_q1.m1v",
                  4,
                  8,
                  8,
                  {4, 5, 6, 7, 8},
                  {I, P, I, P, P},
                  {0, 1, 0, 1, 2}},
        // Ending on a B picture whose anchor lies after last.
        RangeCase{"decoder/m1v_textured_q1.m1v",
                  0,
                  4,
                  24,
                  {0, 3, 1, 2, 4},
                  {I, P, B, B, P},
                  {0, 3, 1, 2, 4}},
        // An I picture with B pictures displayed before it: the GOP header comes
        // first, their temporal references count from it.
        RangeCase{"decoder/m1v_textured_q1.m1v",
                  3,
                  8,
                  24,
                  {3, 6, 4, 5, 7, 8},
                  {I, I, B, B, P, P},
                  {0, 2, 0, 1, 3, 4}},
        // MPEG-2, 350x250: a leading group that ends on a P anchor.
        RangeCase{"decoder/m2v_350x250_options.m2v", 1, 3, 8, {1, 2, 3}, {I, P, P}, {0, 1, 2}},
        // A program stream source (display IBBPBBPBBPBB...).
        RangeCase{"cut/ps2_program.mpg", 1, 4, 24, {1, 2, 3, 4}, {I, P, P, P}, {0, 1, 2, 3}},
        // Constant rate (mpeg2enc, IBBPBPBBIBBP).
        RangeCase{"m1v_mpeg2enc.m1v", 0, 3, 24, {0, 3, 1, 2}, {I, P, B, B}, {0, 3, 1, 2}, true}));

// With a sequence header before every GOP header: one before each I picture
// of the range (0, 6, 11), and the output index equals the one the library
// builds when it opens the output.
TEST(RangeHeaders, SequenceHeaderModeAndTheReopenedIndex) {
  ScratchFolder dir;
  const std::string out = dir / "out.m1v";
  SourceVideo source("decoder/m1v_textured_q1.m1v");
  std::vector<int32_t> handed;
  std::vector<Rgb> supplied;
  std::vector<PictIndexRecord> written;
  uint32_t headersWritten = 0;
  auto tableCount = [](HINDEX index) {
    uint32_t count = 0;
    if (const void* table = GetSeqHeaderTable(index)) {
      std::memcpy(&count, table, 4);
      ReleaseSeqHeaderTable(index);
    }
    return count;
  };
  {
    TestOutput o(out, source);
    o.Lock()->sequenceHeaderMode = 1;
    o.Unlock();
    SupplyRange(source, o.block, 0, 11, 24, &handed, &supplied);
    o.End();
    const VideoOutputBlock* b = o.Lock();
    for (uint32_t i = 0; i < 12; ++i) {
      PictIndexRecord r{};
      EXPECT_EQ(GetPictIndex(b->index, i, &r), 1);
      written.push_back(r);
    }
    headersWritten = tableCount(b->index);
    o.Unlock();
  }
  const Bytes bytes = ReadAll(out);
  std::vector<uint8_t> codes;  // sequence (B3), GOP (B8) and picture (00) start codes in order
  for (size_t i = 0; i + 3 < bytes.size(); ++i)
    if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1 &&
        (bytes[i + 3] == 0xB3 || bytes[i + 3] == 0xB8 || bytes[i + 3] == 0))
      codes.push_back(bytes[i + 3]);
  std::string layout;
  for (uint8_t code : codes) layout += code == 0xB3 ? 'S' : code == 0xB8 ? 'G' : 'p';
  // Coding order I0 P3 B1 B2 I6 B4 B5 P9 B7 B8 I11 B10.
  EXPECT_EQ(layout, "SGppppSGppppppSGpp");
  indextest::Source reopened(out);
  indextest::Video video(reopened.get(), 0);
  ASSERT_NE(video.get(), HGLOBAL(0));
  ASSERT_EQ(VideoGetInfo(video.get(), nullptr, 1), 1);
  ASSERT_EQ(video.Count(), 12u);
  EXPECT_EQ(headersWritten, 3u);
  EXPECT_EQ(tableCount(video.Index()), headersWritten);
  for (const PictIndexRecord& w : written) {
    uint32_t r;
    PictIndexRecord again{};
    ASSERT_TRUE(GetIndexPosition(video.Index(), w.pictureNumber, &r) &&
                GetPictIndex(video.Index(), r, &again))
        << w.pictureNumber;
    EXPECT_EQ(again.pictureType, w.pictureType) << w.pictureNumber;
    EXPECT_EQ(RecordPosition(again), RecordPosition(w)) << w.pictureNumber;
    EXPECT_EQ(again.forwardDistance, w.forwardDistance) << w.pictureNumber;
    EXPECT_EQ(again.backwardDistance, w.backwardDistance) << w.pictureNumber;
  }
}

// Temporal references of each GOP of an elementary stream, in coding order.
std::vector<std::vector<uint32_t>> GopTemporalReferences(const Bytes& bytes) {
  std::vector<std::vector<uint32_t>> gops;
  for (size_t i = 0; i + 7 < bytes.size(); ++i) {
    if (bytes[i] != 0 || bytes[i + 1] != 0 || bytes[i + 2] != 1) continue;
    if (bytes[i + 3] == 0xB8) gops.emplace_back();
    if (bytes[i + 3] == 0 && !gops.empty())
      gops.back().push_back(uint32_t(bytes[i + 4]) << 2 | bytes[i + 5] >> 6);
  }
  return gops;
}

void ExpectWholeGops(std::vector<std::vector<uint32_t>> gops, size_t pictures) {
  size_t seen = 0;
  for (auto& gop : gops) {
    seen += gop.size();
    std::sort(gop.begin(), gop.end());
    for (size_t k = 0; k < gop.size(); ++k) EXPECT_EQ(gop[k], k) << "GOP ending at " << seen;
  }
  EXPECT_EQ(seen, pictures);
}

// A range over many GOPs and index ranges (1100 pictures of 48x32, a GOP
// every 12): every picture is handed out once, and in every GOP of the output
// the temporal references are 0..n-1 in some order.
TEST(RangeLong, EveryPictureOnceWithTemporalReferencesPerGop) {
  ScratchFolder dir;
  const std::string out = dir / "out.m2v";
  SourceVideo source("cut/m2v_long.m2v");
  std::vector<int32_t> handed;
  std::vector<Rgb> supplied;
  {
    TestOutput o(out, source);
    SupplyRange(source, o.block, 10, 1090, 8, &handed, &supplied);
    o.End();
  }
  std::vector<int32_t> sorted = handed;
  std::sort(sorted.begin(), sorted.end());
  ASSERT_EQ(sorted.size(), 1081u);
  for (size_t i = 0; i < sorted.size(); ++i) ASSERT_EQ(sorted[i], int32_t(10 + i));
  const auto gops = GopTemporalReferences(ReadAll(out));
  ExpectWholeGops(gops, 1081);
  EXPECT_GT(gops.size(), 80u);
  if (!reencode_test::HaveFfmpeg()) return;
  EXPECT_EQ(FfmpegComplaints(out), "");
  const auto decoded = reencode_test::FfmpegLuma(out, 48, 32);
  ASSERT_EQ(decoded.size(), supplied.size());
  for (size_t k = 0; k < decoded.size(); ++k)
    ASSERT_GE(reencode_test::LumaPsnr(decoded[k], Luma(supplied[k].bgr.data(), 48 * 32)), 30.0)
        << "picture " << k;
}

// A movie as the editor makes one: pictures copied by the video writer, a
// titled stretch through a re-encode range, copied pictures again, from a
// source with its own quantiser matrices (the range codes with the default
// ones, the copies need the source's again).
TEST(RangeInMovie, BetweenCopiedRangesOfASourceWithItsOwnMatrices) {
  ScratchFolder dir;
  const std::string out = dir / "movie.m2v";
  SourceVideo source("cut/m2v_matrices.m2v");
  std::vector<int32_t> handed;
  std::vector<Rgb> supplied;
  {
    HGLOBAL file = CreateOutputFile(out.c_str(), source.file.get());
    ASSERT_NE(file, HGLOBAL(0));
    const VideoFormatRecord format = source.Block().format;
    HGLOBAL output = CreateVideoOutput(file, &format, 0, 0);
    ASSERT_NE(output, HGLOBAL(0));
    const int32_t a = 0, b = 13, c = 25, d = 44;
    EXPECT_EQ(WritePictureRange(source.video.get(), output, &a, &b, -1, 0, 0), 1)
        << LibraryLastError;
    SupplyRange(source, output, 14, 20, 24, &handed, &supplied);
    EXPECT_EQ(WritePictureRange(source.video.get(), output, &c, &d, -1, 0, 0), 1)
        << LibraryLastError;
    EXPECT_EQ(PicturesWritten(output), 41u);
    EXPECT_EQ(FinishVideoOutput(output), 1);
    EXPECT_EQ(CloseVideoOutput(output), 1);
    EXPECT_EQ(CloseOutputFile(file), 1);
  }
  ExpectWholeGops(GopTemporalReferences(ReadAll(out)), 41);
  if (!reencode_test::HaveFfmpeg()) return;
  EXPECT_EQ(FfmpegComplaints(out), "");
  const auto decoded = reencode_test::FfmpegLuma(out, 176, 144);
  const auto original = reencode_test::FfmpegLuma(Fixture(source.name), 176, 144);
  ASSERT_EQ(decoded.size(), 41u);
  for (size_t k = 0; k < decoded.size(); ++k) {
    const Bytes want = k < 14    ? original[k]
                       : k <= 20 ? Luma(supplied[k - 14].bgr.data(), 176 * 144)
                                 : original[k + 4];
    EXPECT_GE(reencode_test::LumaPsnr(decoded[k], want), 30.0) << "picture " << k;
  }
}

// Coded pictures of an elementary stream by display number: type and size
// (from its picture start code to the next picture, GOP, sequence header or
// end code), read from the file.
std::map<int32_t, std::pair<uint32_t, uint64_t>> CodedPictures(const Bytes& d) {
  std::map<int32_t, std::pair<uint32_t, uint64_t>> pictures;
  int32_t base = 0, inGop = 0, open = -1;
  size_t start = 0;
  for (size_t i = 0; i + 7 < d.size(); ++i) {
    if (d[i] != 0 || d[i + 1] != 0 || d[i + 2] != 1) continue;
    const uint8_t code = d[i + 3];
    if (code != 0 && code != 0xB3 && code != 0xB7 && code != 0xB8) continue;
    if (open >= 0) pictures[open].second = i - start;
    open = -1;
    if (code == 0xB8) base += std::exchange(inGop, 0);
    if (code != 0) continue;
    open = base + int32_t(uint32_t(d[i + 4]) << 2 | d[i + 5] >> 6);
    pictures[open].first = (d[i + 5] >> 3) & 7;
    start = i;
    ++inGop;
  }
  if (open >= 0) pictures[open].second = d.size() - start;
  return pictures;
}

TEST(RangeBudget, SharesTheSourceSizesOfThePicturesAsTheyWillBeCoded) {
  struct Case {
    const char* fixture;
    int32_t first, last;
    uint32_t extra;  // two pictures at a constant rate when first is not an I picture
  };
  // textured: IBBPBBIBBPBI, variable rate; mpeg2enc: IBBPBPBBIBBP, 750 x 400 bit/s at 25 Hz.
  for (const Case& c :
       {Case{"decoder/m1v_textured_q1.m1v", 4, 8, 0}, Case{"decoder/m1v_textured_q1.m1v", 0, 11, 0},
        Case{"m1v_mpeg2enc.m1v", 1, 5, 3000}, Case{"m1v_mpeg2enc.m1v", 0, 2, 0}}) {
    SourceVideo source(c.fixture);
    const auto coded = CodedPictures(ReadAll(Fixture(c.fixture)));
    uint64_t total = c.extra, weight = 0;
    for (int32_t n = c.first; n <= c.last; ++n) {
      uint32_t type = coded.at(n).first;
      if (n == c.first) type = I;
      if (n == c.last && type == B) type = P;
      weight += type == I ? 4 : type == P ? 2 : 1;
      total += coded.at(n).second;
    }
    const double unit = double(total) / double(weight);
    const ReencodeTargets t = PlanReencodeBudget(source.Block(), c.first, c.last);
    EXPECT_EQ(t.i, int32_t(4 * unit + 0.5)) << c.fixture << " " << c.first;
    EXPECT_EQ(t.p, int32_t(2 * unit + 0.5)) << c.fixture << " " << c.first;
    EXPECT_EQ(t.b, int32_t(unit + 0.5)) << c.fixture << " " << c.first;
  }
}

TEST(RangeOpen, RefusesWhatItCannotCode) {
  ScratchFolder dir;
  SourceVideo chroma("decoder/m2v_422.m2v");
  TestOutput o(dir / "out.m2v", chroma);
  EXPECT_EQ(OpenReencodeRange(chroma.video.get(), o.block, 0, 2, -1), HGLOBAL(0));
  EXPECT_EQ(LibraryLastError, kErrorChromaFormat);
  SourceVideo source("decoder/m1v_textured_q1.m1v");  // 12 pictures
  struct Case {
    HGLOBAL video;
    int32_t first, last;
    uint16_t code;
  };
  for (const Case& c :
       {Case{source.video.get(), 3, 2, kErrorRange}, Case{source.video.get(), -1, 2, kErrorRange},
        Case{source.video.get(), 12, 14, kErrorRange}, Case{0, 0, 2, kErrorInvalid}}) {
    EXPECT_EQ(OpenReencodeRange(c.video, o.block, c.first, c.last, -1), HGLOBAL(0)) << c.first;
    EXPECT_EQ(LibraryLastError, c.code) << c.first;
  }
}

// A picture supplied as a header, colours and rows held apart is coded as
// the same picture as a packed DIB; rows too short for the header are refused.
TEST(RangePut, RowsHeldApartCodeAsThePackedDib) {
  ScratchFolder dir;
  SourceVideo source("decoder/m1v_textured_q1.m1v");
  for (uint16_t bits : {uint16_t(24), uint16_t(8)}) {
    SCOPED_TRACE(bits);
    Rgb picture = FromDib24(VideoDecodePicture(source.video.get(), 0, 0));
    HGLOBAL dib = bits == 8 ? MakeDib8(&picture) : MakeDib24(picture);
    for (bool apart : {false, true}) {
      TestOutput o(dir / (apart ? "apart.m1v" : "packed.m1v"), source);
      HGLOBAL range = OpenReencodeRange(source.video.get(), o.block, 0, 0, -1);
      ASSERT_NE(range, HGLOBAL(0));
      int32_t n = -1;
      ASSERT_EQ(GetReencodePicture(range, &n), 1);
      auto* bytes = static_cast<const uint8_t*>(GlobalLock(dib));
      const auto* header = reinterpret_cast<const DibHeader*>(bytes);
      const uint8_t* table = bytes + header->biSize;
      const uint8_t* rows = table + 4 * header->biClrUsed;
      const uint64_t rowBytes = GlobalSize(dib) - uint64_t(rows - bytes);
      if (apart) {
        EXPECT_EQ(PutReencodeRows(range, header, table, rows, rowBytes - 1), 0);
        EXPECT_EQ(LibraryLastError, kErrorInvalid);
        EXPECT_EQ(PutReencodeRows(range, header, table, rows, rowBytes), 1);
      } else {
        EXPECT_EQ(PutReencodePicture(range, dib), 1);
      }
      GlobalUnlock(dib);
      EXPECT_EQ(CloseReencodeRange(range), 1);
      o.End();
    }
    GlobalFree(dib);
    const Bytes packed = ReadAll(dir / "packed.m1v");
    EXPECT_FALSE(packed.empty());
    EXPECT_EQ(ReadAll(dir / "apart.m1v"), packed);
  }
}

// A supplied picture must be handed out first, once, and fit the source.
TEST(RangePut, RefusesPicturesNotAskedForOrOfAnotherSize) {
  ScratchFolder dir;
  SourceVideo source("decoder/m1v_textured_q1.m1v");
  TestOutput o(dir / "out.m1v", source);
  HGLOBAL range = OpenReencodeRange(source.video.get(), o.block, 0, 1, -1);
  ASSERT_NE(range, HGLOBAL(0));
  Rgb picture = FromDib24(VideoDecodePicture(source.video.get(), 0, 0));
  HGLOBAL dib = MakeDib24(picture);
  EXPECT_EQ(PutReencodePicture(range, dib), 0);  // nothing handed out yet
  int32_t n = -1;
  ASSERT_EQ(GetReencodePicture(range, &n), 1);
  Rgb small = picture;
  small.w -= 16;
  HGLOBAL smallDib = MakeDib24(small);
  EXPECT_EQ(PutReencodePicture(range, smallDib), 0);
  EXPECT_EQ(LibraryLastError, kErrorInvalid);
  EXPECT_EQ(PutReencodePicture(range, dib), 1);
  EXPECT_EQ(PutReencodePicture(range, dib), 0);  // already supplied
  EXPECT_EQ(PictureHeaders(ReadAll(dir / "out.m1v")).size(), 1u);
  GlobalFree(dib);
  GlobalFree(smallDib);
  EXPECT_EQ(CloseReencodeRange(range), 1);
}

}  // namespace
