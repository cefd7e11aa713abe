// Video headers: every sequence, GOP, picture and extension header of the
// tool-made elementary streams parsed and written back byte for byte, with
// counts and fields as the reference scan found them; hand-made variants with
// their fields and refusals; the patches of copied headers; the scans,
// matrices, quantiser scales and picture rates.
#include "mpeglib/access/video_syntax.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/ps_builder.h"
#include "tests/support/test_stream.h"

namespace {

using video::Status;
using Bytes = std::vector<uint8_t>;

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Offsets of the start codes in a byte string.
std::vector<size_t> StartCodes(const Bytes& d) {
  // A prefix in the last three bytes is left out, so the callers can read the code byte at offset
  // 3 without a check.
  std::vector<size_t> at;
  for (size_t i = 0; i + 3 < d.size(); ++i)
    if (d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 1) at.push_back(i);
  return at;
}

// What one pass over a stream collects: how often each header occurs, one letter per picture in
// stream order, and the first sequence header.
struct Walk {
  std::map<std::string, uint64_t> counts;
  std::string types;
  video::SequenceHeader firstSequence;
};

// Parses the header at `at` with parse, writes it back with write and
// compares; the header must end before the next start code.
template <typename Header, typename Parse, typename Write>
void RoundTrip(const Bytes& file, size_t at, size_t next, Parse parse, Write write, Header* h) {
  // The view runs to the end of the file and not to the next start code, so a parser that reads
  // too far shows up in the length check instead of being stopped by the view.
  const std::span<const uint8_t> rest(file.data() + at, file.size() - at);
  const video::Result r = parse(rest, h);
  ASSERT_TRUE(r.ok()) << "at " << at << " status " << int(r.status);
  ASSERT_LE(at + r.length, next) << at;
  // The 8 spare bytes make the writer find the length from the header's fields, since the buffer's
  // size no longer tells it.
  Bytes out(r.length + 8, 0xEE);
  ASSERT_EQ(write(*h, std::span<uint8_t>(out)), r.length) << at;
  ASSERT_TRUE(std::equal(out.begin(), out.begin() + r.length, file.begin() + at)) << at;
}

// Visits the start codes in order and sends each known header through RoundTrip. The fatal
// assertions sit in that helper because they need a function returning void, which this one is
// not.
Walk WalkVideo(const Bytes& file) {
  Walk w;
  const std::vector<size_t> codes = StartCodes(file);
  for (size_t k = 0; k < codes.size(); ++k) {
    const size_t at = codes[k];
    // The last start code has no successor, so its header may extend to the end of the file.
    const size_t next = k + 1 < codes.size() ? codes[k + 1] : file.size();
    const uint8_t code = file[at + 3];
    SCOPED_TRACE(at);
    if (code == kStartCodeSequenceHeader) {
      video::SequenceHeader h;
      RoundTrip(file, at, next, video::ParseSequenceHeader, video::WriteSequenceHeader, &h);
      // The counter is read before it is raised, so the first header alone is kept and later
      // repeats do not replace it.
      if (w.counts["sequence_headers"]++ == 0) w.firstSequence = h;
    } else if (code == kStartCodeGroup) {
      video::GopHeader h;
      RoundTrip(file, at, next, video::ParseGopHeader, video::WriteGopHeader, &h);
      ++w.counts["gop_headers"];
    } else if (code == kStartCodePicture) {
      video::PictureHeader h;
      RoundTrip(file, at, next, video::ParsePictureHeader, video::WritePictureHeader, &h);
      // The scanners' reading of the first two bytes agrees with the parse.
      EXPECT_EQ(video::TemporalReferenceOf(&file[at + 4]), h.temporalReference);
      EXPECT_EQ(video::PictureCodingTypeOf(&file[at + 4]), h.codingType);
      ++w.counts["pictures"];
      // Uses the coding type as an index into the string: 1 gives I, 2 gives P and 3 gives B.
      w.types += " IPBD"[h.codingType & 3];
    } else if (code == kStartCodeExtension) {
      ++w.counts["extension_start_codes"];
      const std::span<const uint8_t> rest(file.data() + at, file.size() - at);
      // The extensions share one start code and differ by the id that follows it, so the id
      // chooses the parser.
      switch (video::ExtensionIdOf(rest)) {
        case kSequenceExtensionId: {
          video::SequenceExtension h;
          RoundTrip(file, at, next, video::ParseSequenceExtension, video::WriteSequenceExtension,
                    &h);
          break;
        }
        case kSequenceDisplayExtensionId: {
          video::SequenceDisplayExtension h;
          RoundTrip(file, at, next, video::ParseSequenceDisplayExtension,
                    video::WriteSequenceDisplayExtension, &h);
          break;
        }
        case kQuantMatrixExtensionId: {
          video::QuantMatrixExtension h;
          RoundTrip(file, at, next, video::ParseQuantMatrixExtension,
                    video::WriteQuantMatrixExtension, &h);
          break;
        }
        case kPictureCodingExtensionId: {
          video::PictureCodingExtension h;
          RoundTrip(file, at, next, video::ParsePictureCodingExtension,
                    video::WritePictureCodingExtension, &h);
          break;
        }
        default:
          // Extensions without a branch here are counted but not compared. The second list of
          // files requires that there are none.
          ++w.counts["other_extensions"];
      }
    } else if (code == kStartCodeSequenceEnd) {
      ++w.counts["sequence_end_codes"];
    }
    // A fatal assertion in RoundTrip leaves only that function, so the loop has to look for it;
    // otherwise each later header could add a failure of its own.
    if (testing::Test::HasFatalFailure()) break;
  }
  return w;
}

TEST(VideoSyntax, ToolMadeStreamsParseAndWriteBackUnchanged) {
  // Streams with the reference scan's counts in expected/.
  for (const char* name :
       {"m1v_bframes.m1v", "m1v_mpeg2enc.m1v", "m2v_progressive.m2v", "m2v_interlaced.m2v",
        "m2v_mpeg2enc.m2v", "cdxa_avseq01_cdxa2mpeg.vbs"}) {
    SCOPED_TRACE(name);
    auto expected = ReadExpected(Fixture(std::string("expected/") + name + ".txt"));
    const Bytes file = ReadWholeFile(Fixture(name));
    ASSERT_FALSE(file.empty());
    const Walk w = WalkVideo(file);
    // Stops the test here because the counts of an interrupted walk would be incomplete.
    if (HasFatalFailure()) return;
    for (const char* key : {"sequence_headers", "gop_headers", "pictures", "sequence_end_codes",
                            "extension_start_codes"}) {
      // The walk is constant, so a missing key cannot be read with []; it is compared as 0.
      EXPECT_EQ(std::to_string(w.counts.count(key) ? w.counts.at(key) : 0),
                expected[std::string("scan.video.") + key])
          << key;
    }
    // Compares the whole sequence of picture types, which finds a missing or misplaced picture
    // that the counts alone would not.
    EXPECT_EQ(w.types, expected["scan.video.picture_types"]);
    const video::SequenceHeader& s = w.firstSequence;
    EXPECT_EQ(std::to_string(s.horizontalSize), expected["scan.video.seq.horizontal_size"]);
    EXPECT_EQ(std::to_string(s.verticalSize), expected["scan.video.seq.vertical_size"]);
    EXPECT_EQ(std::to_string(s.frameRateCode), expected["scan.video.seq.frame_rate_code"]);
    EXPECT_EQ(std::to_string(s.bitRateValue), expected["scan.video.seq.bit_rate_value"]);
    EXPECT_EQ(std::to_string(s.vbvBufferSize), expected["scan.video.seq.vbv_buffer_size_value"]);
  }
  // The writer's, decoder's and format fixtures: matrices, alternate scan,
  // non-linear quantiser, 4:2:2, joined pieces, long GOPs.
  for (const char* name :
       {"cut/m1v_open.m1v", "cut/m2v_matrices.m2v", "cut/m2v_interlaced.m2v", "cut/m2v_422.m2v",
        "cut/m2v_joined.m2v", "cut/m2v_long.m2v", "cut/m2v_vob.m2v",
        "decoder/m2v_350x250_options.m2v", "decoder/m1v_textured_q1.m1v",
        "decoder/m2v_422_profile.m2v", "formats/m1v_matrices.m1v", "formats/m2v_matrices.m2v"}) {
    SCOPED_TRACE(name);
    const Bytes file = ReadWholeFile(Fixture(name));
    ASSERT_FALSE(file.empty());
    const Walk w = WalkVideo(file);
    if (HasFatalFailure()) return;
    EXPECT_GT(w.counts.at("pictures"), 0u);
    // The key comes into being with the first such extension, so its absence shows that each
    // extension found went through a round trip.
    EXPECT_EQ(w.counts.count("other_extensions"), 0u);
  }
}

TEST(VideoSyntax, PictureHeaderVariants) {
  struct Case {
    const char* name;
    Bytes bytes;
    Status status;
    uint32_t length;  // header bytes, or bytes needed
    uint8_t type;
    uint16_t temporalReference, vbvDelay;
    uint8_t forward, backward, extra;  // f_codes and extra_information_picture bytes
  } cases[] = {
      // tr 5, I, vbv_delay 0xFFFF, extra_bit_picture 0.
      {"I picture", {0, 0, 1, 0, 0x01, 0x4F, 0xFF, 0xF8}, Status::kOk, 8, 1, 5, 0xFFFF, 0, 0, 0},
      // tr 1023, P, vbv_delay 0x1234, full_pel 0, f_code 7, then 0.
      {"P picture",
       {0, 0, 1, 0, 0xFF, 0xD0, 0x91, 0xA3, 0x80},
       Status::kOk,
       9,
       2,
       1023,
       0x1234,
       7,
       0,
       0},
      // B with forward f_code 3 and backward 5.
      {"B picture", {0, 0, 1, 0, 0x00, 0x18, 0x00, 0x01, 0xA8}, Status::kOk, 9, 3, 0, 0, 3, 5, 0},
      // I picture with two extra_information_picture bytes 0xAB 0xCD.
      {"extra information",
       {0, 0, 1, 0, 0x00, 0x08, 0x00, 0x06, 0xAF, 0x9A},
       Status::kOk,
       10,
       1,
       0,
       0,
       0,
       0,
       2},
      {"cut inside vbv_delay",
       {0, 0, 1, 0, 0x00, 0x08, 0x00},
       Status::kNeedMore,
       8,
       0,
       0,
       0,
       0,
       0,
       0},
      {"cut inside the f_code",
       {0, 0, 1, 0, 0x00, 0x18, 0x00, 0x00},
       Status::kNeedMore,
       9,
       0,
       0,
       0,
       0,
       0,
       0},
      {"a GOP start code",
       {0, 0, 1, 0xB8, 0, 0, 0, 0},
       Status::kWrongStartCode,
       0,
       0,
       0,
       0,
       0,
       0,
       0},
      {"too much extra information", Cat({{0, 0, 1, 0, 0x00, 0x08, 0x00, 0x07}, Bytes(20, 0xFF)}),
       Status::kTooMuchExtraInfo, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    video::PictureHeader h;
    const video::Result r = video::ParsePictureHeader(c.bytes, &h);
    EXPECT_EQ(r.status, c.status);
    // Checked for failures too: with kNeedMore it is the number of bytes wanted, so the header cut
    // inside vbv_delay asks for 8, while the other refusals leave it at 0.
    EXPECT_EQ(r.length, c.length);
    if (!r.ok()) continue;
    EXPECT_EQ(h.codingType, c.type);
    EXPECT_EQ(h.temporalReference, c.temporalReference);
    EXPECT_EQ(h.vbvDelay, c.vbvDelay);
    EXPECT_EQ(h.forwardFCode, c.forward);
    EXPECT_EQ(h.backwardFCode, c.backward);
    EXPECT_EQ(h.extraCount, c.extra);
    if (c.extra) {
      // The second extra byte is the one to look at: a flag bit stands before each of them, so it
      // sits at another bit offset than the first.
      EXPECT_EQ(h.extraInformation[1], 0xCD);
    }
    Bytes out(c.length);
    ASSERT_EQ(video::WritePictureHeader(h, out), c.length);
    EXPECT_EQ(out, Bytes(c.bytes.begin(), c.bytes.begin() + c.length));
    // With one byte too few the writer returns 0 instead of a shortened header.
    EXPECT_EQ(video::WritePictureHeader(h, std::span<uint8_t>(out).first(c.length - 1)), 0u);
  }
}

TEST(VideoSyntax, SequenceGopAndExtensionVariants) {
  // A sequence header loading both matrices: the intra one starts one bit
  // before the byte boundary.
  video::SequenceHeader s;
  s.horizontalSize = 720;
  s.verticalSize = 576;
  s.aspectRatio = 2;
  s.frameRateCode = 3;
  s.bitRateValue = 0x3FFFF;
  s.vbvBufferSize = 112;
  s.loadIntra = s.loadNonIntra = true;
  for (int i = 0; i < 64; ++i) {
    // The two matrices rise and fall and share no value (8 to 71 against 255 to 192), so swapped
    // or shifted matrices are noticed.
    s.intraMatrix[i] = uint8_t(8 + i);
    s.nonIntraMatrix[i] = uint8_t(255 - i);
  }
  Bytes out(200);
  // 12 bytes without matrices and 64 for each of the two make 140.
  ASSERT_EQ(video::WriteSequenceHeader(s, out), 140u);
  // The width 720 is 0x2D0 and the height 576 is 0x240, 12 bits each; the last byte joins aspect
  // ratio 2 and frame rate code 3.
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 8), (Bytes{0, 0, 1, 0xB3, 0x2D, 0x02, 0x40, 0x23}));
  video::SequenceHeader back;
  // The parser is given all 200 bytes and has to derive the 140 from the two load flags.
  ASSERT_EQ(video::ParseSequenceHeader(out, &back).length, 140u);
  EXPECT_EQ(back.intraMatrix[63], 71);
  EXPECT_EQ(back.nonIntraMatrix[0], 255);
  // The second matrix starts at byte 76, so 100 bytes end inside it.
  EXPECT_EQ(video::ParseSequenceHeader(std::span<const uint8_t>(out).first(100), &back).status,
            Status::kNeedMore);

  // GOP: time code 01:02:03 picture 4, closed, broken link; the word form.
  const Bytes gop = {0, 0, 1, 0xB8, 0x04, 0x28, 0x62, 0x60};
  video::GopHeader g;
  // Behind the start code come the drop flag, 5 bits of hours, 6 of minutes, a marker, 6 of
  // seconds, 6 of pictures and the two link flags. The last byte, 0x60, holds the lowest picture
  // bit, 0, and then both flags set.
  ASSERT_TRUE(video::ParseGopHeader(gop, &g).ok());
  EXPECT_EQ(g.hours, 1);
  EXPECT_EQ(g.minutes, 2);
  EXPECT_EQ(g.seconds, 3);
  EXPECT_EQ(g.pictures, 4);
  EXPECT_TRUE(g.closedGop);
  EXPECT_TRUE(g.brokenLink);
  EXPECT_FALSE(g.dropFrame);
  // The word form is the four bytes behind the start code, first byte highest.
  EXPECT_EQ(video::GopWordOf(g), 0x04286260u);
  EXPECT_EQ(video::ParseGopHeader(Bytes(gop.begin(), gop.begin() + 7), &g).status,
            Status::kNeedMore);

  // Picture coding extension with the composite display fields.
  video::PictureCodingExtension e;
  e.fCode[0][0] = 1;
  e.fCode[1][1] = 15;
  e.pictureStructure = video::kPictureStructureFrame;
  e.intraDcPrecision = 2;
  e.alternateScan = e.compositeDisplay = e.subCarrier = true;
  e.fieldSequence = 5;
  e.burstAmplitude = 0x55;
  e.subCarrierPhase = 0xC3;
  // The fields up to the composite flag take 34 bits behind the start code, which makes 9 bytes.
  // The composite display fields add 20 bits and bring it to 11.
  ASSERT_EQ(video::WritePictureCodingExtension(e, out), 11u);
  video::PictureCodingExtension eb;
  ASSERT_EQ(video::ParsePictureCodingExtension(out, &eb).length, 11u);
  EXPECT_EQ(eb.fCode[1][1], 15);
  EXPECT_EQ(eb.burstAmplitude, 0x55);
  EXPECT_EQ(eb.subCarrierPhase, 0xC3);
  EXPECT_TRUE(eb.alternateScan);
  // Clearing the flag is enough to leave the composite fields out, although their values are still
  // set.
  e.compositeDisplay = false;
  EXPECT_EQ(video::WritePictureCodingExtension(e, out), 9u);
  // Another extension where one is asked for; a sequence display extension
  // with and without colour description.
  video::SequenceExtension se;
  // Relies on the buffer still holding the picture coding extension written just above, so the
  // order of these steps matters.
  EXPECT_EQ(video::ParseSequenceExtension(out, &se).status, Status::kWrongExtension);
  EXPECT_EQ(video::ExtensionIdOf(out), kPictureCodingExtensionId);
  // A header with another start code has no extension id and yields 0.
  EXPECT_EQ(video::ExtensionIdOf(gop), 0u);
  video::SequenceDisplayExtension d;
  d.displayHorizontalSize = 704;
  d.displayVerticalSize = 576;
  EXPECT_EQ(video::WriteSequenceDisplayExtension(d, out), 9u);
  d.colourDescription = true;
  // The colour description adds three bytes of 8 bits each to the 9.
  EXPECT_EQ(video::WriteSequenceDisplayExtension(d, out), 12u);
  video::SequenceDisplayExtension db;
  ASSERT_EQ(video::ParseSequenceDisplayExtension(out, &db).length, 12u);
  EXPECT_EQ(db.displayHorizontalSize, 704);
  EXPECT_EQ(db.displayVerticalSize, 576);
}

TEST(VideoSyntax, PatchesChangeOneFieldEach) {
  const Bytes picture = {0, 0, 1, 0, 0x01, 0x57, 0xFF, 0xFB, 0x80};  // tr 5, P, f_code 7
  Bytes p = picture;
  // 1724 does not fit in the 10 bits of the field and wraps to 700.
  ASSERT_TRUE(video::PatchTemporalReference(p, 1024 + 700));  // modulo 1024
  ASSERT_TRUE(video::PatchVbvDelay(p, 0x1234));
  video::PictureHeader before, after;
  ASSERT_TRUE(video::ParsePictureHeader(picture, &before).ok());
  ASSERT_TRUE(video::ParsePictureHeader(p, &after).ok());
  EXPECT_EQ(after.temporalReference, 700);
  EXPECT_EQ(after.vbvDelay, 0x1234);
  EXPECT_EQ(after.codingType, before.codingType);
  EXPECT_EQ(after.forwardFCode, before.forwardFCode);
  // The delay ends in the top five bits of byte 7. The three bits below it already belong to the
  // fields behind it and must survive the patch.
  EXPECT_EQ(p[7] & 7, picture[7] & 7);
  EXPECT_EQ(p[8], picture[8]);

  // Both flags start cleared, so each patch shows up as a single bit: 0x40 for the closed GOP and
  // 0x20 for the broken link.
  Bytes gop = {0, 0, 1, 0xB8, 0x04, 0x28, 0x62, 0x00};
  ASSERT_TRUE(video::PatchClosedGop(gop, true));
  EXPECT_EQ(gop[7], 0x40);
  ASSERT_TRUE(video::PatchBrokenLink(gop, true));
  ASSERT_TRUE(video::PatchClosedGop(gop, false));
  // Clearing the closed flag must leave the broken link flag, set one step earlier, in place: 0x60
  // becomes 0x20.
  EXPECT_EQ(gop[7], 0x20);
  EXPECT_EQ(gop[6], 0x62);

  // Refused: another start code, or a span that ends inside the field.
  Bytes wrong = gop;
  EXPECT_FALSE(video::PatchTemporalReference(wrong, 1));
  EXPECT_FALSE(video::PatchClosedGop(p, true));
  // Both fields reach into byte 7, so a span of 7 bytes ends before them and the patch returns
  // false.
  EXPECT_FALSE(video::PatchVbvDelay(std::span<uint8_t>(p).first(7), 1));
  EXPECT_FALSE(video::PatchBrokenLink(std::span<uint8_t>(gop).first(7), true));
  // A refused patch must not have written anything before it gave up.
  EXPECT_EQ(wrong, gop);
}

TEST(VideoSyntax, ScansMatricesAndRates) {
  // Both scans visit every raster position once; the alternate scan goes
  // down the first column first.
  for (const auto& scan : video::kScans) {
    Bytes seen(64, 0);
    for (uint8_t r : scan) ++seen[r];
    // Exactly one visit to each of the 64 positions means that the scan is a permutation, so a
    // block written through it loses no coefficient.
    EXPECT_EQ(seen, Bytes(64, 1));
  }
  // Raster position 8 is the first column of the second row. The alternate scan gets there in its
  // second step, the zigzag scan in its third.
  EXPECT_EQ(video::kAlternateScan[1], 8);
  EXPECT_EQ(video::kZigzagScan[2], 8);
  // These values are in zigzag order. In raster order the first row of the default matrix would
  // begin 8, 16, 19, 22.
  const Bytes intraStart = {8, 16, 16, 19, 16, 19, 22, 22};
  EXPECT_TRUE(std::equal(intraStart.begin(), intraStart.end(), video::kDefaultIntraMatrix));
  EXPECT_EQ(video::kDefaultIntraMatrix[63], 83);

  for (auto [code, type, scale] : {std::tuple{1, 0, 2},
                                   {31, 0, 62},
                                   {0, 0, 2},
                                   {40, 0, 62},
                                   {1, 1, 1},
                                   {9, 1, 10},
                                   {24, 1, 56},
                                   {31, 1, 112}}) {
    // Type 0 doubles the code and type 1 uses the non-linear scale. Code 0 gives the same result
    // as 1, and 40 the same as 31, so codes outside 1 to 31 are clamped.
    EXPECT_EQ(video::QuantiserScale(code, type), scale) << code << " " << type;
  }

  // Ticks are those of the 90 kHz clock: code 1 gives 90000 * 1001 / 24000 = 3753.75. Codes 0, 9
  // and 15 have no rate of their own and fall back to 25.
  struct Rate {
    uint32_t code, numerator, denominator;
    float stored;
    double ticks;
  } rates[] = {{1, 24000, 1001, 23.976f, 3753.75}, {3, 25, 1, 25.0f, 3600.0},
               {4, 30000, 1001, 29.97f, 3003.0},   {7, 60000, 1001, 59.94f, 1501.5},
               {8, 60, 1, 60.0f, 1500.0},          {0, 25, 1, 25.0f, 3600.0},
               {9, 25, 1, 25.0f, 3600.0},          {15, 25, 1, 25.0f, 3600.0}};
  for (const Rate& r : rates) {
    SCOPED_TRACE(r.code);
    EXPECT_EQ(video::ExactPictureRate(r.code).numerator, r.numerator);
    EXPECT_EQ(video::ExactPictureRate(r.code).denominator, r.denominator);
    EXPECT_EQ(video::StoredPictureRate(r.code), r.stored);
    EXPECT_DOUBLE_EQ(video::TicksPerPicture(r.code), r.ticks);
    // The reverse lookup holds only for the real codes: the fallback rate of code 0 is 25/1, which
    // would come back as 3.
    if (r.code >= 1 && r.code <= 8) {
      EXPECT_EQ(video::FrameRateCodeOf(r.numerator, r.denominator), r.code);
    }
  }
  // The ratio does not have to be in lowest terms: 24000/1000 is matched as 24 and 50/2 as 25.
  EXPECT_EQ(video::FrameRateCodeOf(24000, 1000), 2u);
  EXPECT_EQ(video::FrameRateCodeOf(50, 2), 3u);
  // A rate without a code, a zero denominator and a zero numerator each give 0, which is not a
  // valid code.
  for (auto [numerator, denominator] : {std::pair{24, 1001}, {25, 0}, {0, 1}})
    EXPECT_EQ(video::FrameRateCodeOf(numerator, denominator), 0u);
  // The stored NTSC rates are the floats, not the exact ratios.
  EXPECT_NE(double(video::StoredPictureRate(4)), video::ExactPictureRate(4).Value());
}

TEST(VideoSyntax, DisplayedFieldsFollowRepeatFirstField) {
  video::PictureCodingExtension e;
  e.pictureStructure = video::kPictureStructureFrame;
  // The first argument tells whether the sequence is progressive. Without a repeat, a frame counts
  // as its two fields.
  EXPECT_EQ(video::DisplayedFields(false, e), 2u);
  e.repeatFirstField = true;
  EXPECT_EQ(video::DisplayedFields(false, e), 3u);
  // In a progressive sequence whole frames are repeated, so the result goes up in steps of two
  // fields: 4 for a frame shown twice, and 6 for three times once the top field flag is set as
  // well.
  EXPECT_EQ(video::DisplayedFields(true, e), 4u);
  e.topFieldFirst = true;
  EXPECT_EQ(video::DisplayedFields(true, e), 6u);
  e.pictureStructure = 1;  // a field picture: its pair counts 2
  // The repeat and top field flags are still set from above, but they have no effect on a field
  // picture.
  EXPECT_EQ(video::DisplayedFields(true, e), 2u);
}

}  // namespace
