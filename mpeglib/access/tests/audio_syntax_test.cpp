// MPEG audio headers and AC-3 sync information: the tool-made streams walked
// frame by frame, every header written back byte for byte, counts and fields
// as the reference scan found them; hand-made variants with their fields and
// refusals; the rate tables.
#include "mpeglib/access/audio_syntax.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ps_builder.h"
#include "tests/support/test_stream.h"

namespace {

using audio::Status;
using Bytes = std::vector<uint8_t>;

// The expected files hold text, so numbers are compared as decimal strings.
std::string Str(uint32_t v) { return std::to_string(v); }

// Walks each file by adding up the parsed frame lengths, so one wrong length throws the walk off
// its sync words and shows in the totals. The results are compared with the expected file that
// carries the fixture's name.
TEST(AudioSyntax, ToolMadeMpegAudioWalksFrameByFrame) {
  for (const char* name :
       {"mp1_mp2enc_44k_stereo.mp1", "mp2_ffmpeg_22k_stereo.mp2", "mp2_ffmpeg_48k_stereo.mp2",
        "mp2_twolame_22k_mono.mp2", "mp2_twolame_32k_mono.mp2", "mp2_twolame_44k_stereo_pad.mp2",
        "mp2_twolame_48k_joint_crc.mp2", "cdxa_avseq01_cdxa2mpeg.abs"}) {
    SCOPED_TRACE(name);
    auto expected = ReadExpected(Fixture(std::string("expected/") + name + ".txt"));
    const Bytes file = ReadWholeFile(Fixture(name));
    ASSERT_FALSE(file.empty());
    uint32_t frames = 0, padded = 0;
    size_t at = 0;
    audio::MpegAudioHeader first;
    while (at < file.size()) {
      audio::MpegAudioHeader h;
      const audio::Result r = audio::ParseMpegAudioHeader({file.data() + at, file.size() - at}, &h);
      // Bytes that are no header end the walk without failing it; the check of bytes_in_frames
      // below catches a walk that stops too early.
      if (!r.ok()) break;
      ASSERT_GE(r.length, audio::kMpegAudioHeaderSize);
      ASSERT_EQ(r.length, h.frameBytes);
      // The general entry point must agree with the direct parser at the same offset.
      ASSERT_EQ(audio::ParseFrameAt(audio::FrameKind::kMpegAudio, file, at).length, r.length);
      // A cut frame is neither counted nor added to at, so frames and bytes cover whole frames
      // only.
      if (at + r.length > file.size()) break;  // a frame cut by the end
      uint8_t out[4];
      ASSERT_EQ(audio::WriteMpegAudioHeader(h, out), 4u);
      // Writing the parsed fields back must restore all four bytes, which shows that no header bit
      // is lost. The offset is printed on failure.
      ASSERT_TRUE(std::equal(out, out + 4, file.begin() + at)) << at;
      if (frames++ == 0) first = h;
      padded += h.padding;
      at += r.length;
    }
    EXPECT_EQ(Str(frames), expected["scan.mpa.frames"]);
    EXPECT_EQ(Str(padded), expected["scan.mpa.padded_frames"]);
    EXPECT_EQ(Str(at), expected["scan.mpa.bytes_in_frames"]);
    // An id of 1 stands for MPEG-1 and 0 for the low sampling rates of MPEG-2.
    EXPECT_EQ(Str(first.id ? 1 : 2), expected["scan.mpa.first.version"]);
    EXPECT_EQ(Str(first.layer), expected["scan.mpa.first.layer"]);
    EXPECT_EQ(Str(first.protectionBit), expected["scan.mpa.first.protection_bit"]);
    EXPECT_EQ(Str(first.bitRate / 1000), expected["scan.mpa.first.bitrate_kbps"]);
    EXPECT_EQ(Str(first.samplingRate), expected["scan.mpa.first.sample_rate"]);
    EXPECT_EQ(Str(first.mode), expected["scan.mpa.first.mode"]);
    EXPECT_EQ(Str(first.modeExtension), expected["scan.mpa.first.mode_extension"]);
    EXPECT_EQ(Str(first.copyright), expected["scan.mpa.first.copyright"]);
    EXPECT_EQ(Str(first.original), expected["scan.mpa.first.original"]);
    EXPECT_EQ(Str(first.emphasis), expected["scan.mpa.first.emphasis"]);
    EXPECT_EQ(Str(first.frameBytes), expected["scan.mpa.first.frame_length"]);
  }
}

// Stricter than the MPEG audio walk: every offset reached must parse, and the lengths must add up
// to exactly the file size. One fixture has its byte pairs swapped.
TEST(AudioSyntax, ToolMadeAc3WalksFrameByFrame) {
  for (const char* name : {"ac3_48k_stereo.ac3", "ac3_48k_stereo_swapped.ac3", "ac3_44k_5_1.ac3"}) {
    SCOPED_TRACE(name);
    auto expected = ReadExpected(Fixture(std::string("expected/") + name + ".txt"));
    const Bytes file = ReadWholeFile(Fixture(name));
    ASSERT_FALSE(file.empty());
    uint32_t frames = 0;
    size_t at = 0;
    audio::Ac3SyncInfo first;
    while (at < file.size()) {
      audio::Ac3SyncInfo h;
      const audio::Result r = audio::ParseAc3SyncInfo({file.data() + at, file.size() - at}, &h);
      ASSERT_TRUE(r.ok()) << at;
      ASSERT_EQ(audio::ParseFrameAt(audio::FrameKind::kAc3, file, at).length, r.length);
      // The written bytes are compared only for frames in normal byte order.
      if (!h.swapped) {
        uint8_t out[5];
        ASSERT_EQ(audio::WriteAc3SyncInfo(h, out), 5u);
        ASSERT_TRUE(std::equal(out, out + 5, file.begin() + at)) << at;
      }
      if (frames++ == 0) first = h;
      at += r.length;
    }
    EXPECT_EQ(at, file.size());
    EXPECT_EQ(Str(frames), expected["scan.ac3.frames"]);
    // The flag becomes "0" or "1" in the comparison.
    EXPECT_EQ(Str(first.swapped), expected["scan.ac3.byte_swapped"]);
    EXPECT_EQ(Str(first.fscod), expected["scan.ac3.first.fscod"]);
    EXPECT_EQ(Str(first.frmsizecod), expected["scan.ac3.first.frmsizecod"]);
    EXPECT_EQ(Str(first.samplingRate), expected["scan.ac3.first.sample_rate"]);
    EXPECT_EQ(Str(first.bitRate / 1000), expected["scan.ac3.first.bitrate_kbps"]);
    EXPECT_EQ(Str(first.frameBytes), expected["scan.ac3.first.frame_bytes"]);
  }
}

TEST(AudioSyntax, MpegAudioHeaderVariants) {
  struct Case {
    const char* name;
    Bytes bytes;
    Status status;
    uint32_t length;  // frame bytes, or bytes needed
    uint8_t layer;
    uint32_t bitRate, samplingRate, samples;
  } cases[] = {
      {"Layer II 48 kHz 192 kbit/s",
       {0xFF, 0xFD, 0xA4, 0x00},
       Status::kOk,
       576,
       2,
       192000,
       48000,
       1152},
      {"Layer II 44.1 kHz padded",
       {0xFF, 0xFD, 0xA2, 0x00},
       Status::kOk,
       627,
       2,
       192000,
       44100,
       1152},
      {"Layer I 44.1 kHz padded: a 4-byte slot",
       {0xFF, 0xFF, 0x62, 0x00},
       Status::kOk,
       212,
       1,
       192000,
       44100,
       384},
      {"Layer III 48 kHz", {0xFF, 0xFB, 0x94, 0x00}, Status::kOk, 384, 3, 128000, 48000, 1152},
      {"Layer III low rate 24 kHz: 72 slots",
       {0xFF, 0xF3, 0x84, 0x00},
       Status::kOk,
       192,
       3,
       64000,
       24000,
       1152},
      {"Layer II low rate 22.05 kHz",
       {0xFF, 0xF5, 0x80, 0xC0},
       Status::kOk,
       417,
       2,
       64000,
       22050,
       1152},
      {"cut after three bytes", {0xFF, 0xFD, 0xA4}, Status::kNeedMore, 4, 0, 0, 0, 0},
      {"11-bit sync of the unofficial 2.5 rates",
       {0xFF, 0xE3, 0x84, 0x00},
       Status::kNoSync,
       0,
       0,
       0,
       0,
       0},
      {"reserved layer", {0xFF, 0xF9, 0xA4, 0x00}, Status::kReservedLayer, 0, 0, 0, 0, 0},
      {"free format", {0xFF, 0xFD, 0x04, 0x00}, Status::kFreeFormat, 0, 0, 0, 0, 0},
      {"bitrate_index 15", {0xFF, 0xFD, 0xF4, 0x00}, Status::kBadBitRate, 0, 0, 0, 0, 0},
      {"reserved sampling frequency",
       {0xFF, 0xFD, 0xAC, 0x00},
       Status::kReservedSamplingRate,
       0,
       0,
       0,
       0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    audio::MpegAudioHeader h;
    const audio::Result r = audio::ParseMpegAudioHeader(c.bytes, &h);
    EXPECT_EQ(r.status, c.status);
    // Checked for refusals too: a cut header reports the 4 bytes it needs, and the broken ones
    // report 0.
    EXPECT_EQ(r.length, c.length);
    // A refused header has no fields to compare; the zeros in those rows are only fillers.
    if (!r.ok()) continue;
    EXPECT_EQ(h.layer, c.layer);
    EXPECT_EQ(h.bitRate, c.bitRate);
    EXPECT_EQ(h.samplingRate, c.samplingRate);
    EXPECT_EQ(h.samples, c.samples);
    uint8_t out[4];
    ASSERT_EQ(audio::WriteMpegAudioHeader(h, out), 4u);
    EXPECT_EQ(Bytes(out, out + 4), c.bytes);
  }
  // The decoder of fields reads a header the parser refuses.
  const uint8_t reserved[4] = {0xFF, 0xF9, 0xA4, 0x00};
  // In 0xF9 the two layer bits are 00, which decode to layer 0, while 0xA4 still carries sampling
  // index 1, that is 48000.
  EXPECT_EQ(audio::DecodeMpegAudioHeader(reserved).layer, 0);
  EXPECT_EQ(audio::DecodeMpegAudioHeader(reserved).samplingRate, 48000u);
}

// The fifth byte holds fscod in its top two bits and frmsizecod in the other six. 0x14 is 0 and
// 20, giving 384 words or 768 bytes; 0x41 is 1 and 1, giving 70 words or 140 bytes; 0xD4 has the
// reserved fscod 3. In swapped data that byte comes sixth, so the cut case asks for 6 bytes
// instead of 5.
TEST(AudioSyntax, Ac3SyncInfoVariants) {
  struct Case {
    const char* name;
    Bytes bytes;
    Status status;
    uint32_t length;
    bool swapped;
  } cases[] = {
      {"48 kHz 192 kbit/s", {0x0B, 0x77, 0x12, 0x34, 0x14}, Status::kOk, 768, false},
      {"44.1 kHz odd frmsizecod: one more word", {0x0B, 0x77, 0, 0, 0x41}, Status::kOk, 140, false},
      {"byte-swapped words", {0x77, 0x0B, 0x34, 0x12, 0x40, 0x14}, Status::kOk, 768, true},
      {"swapped, cut before the rate byte",
       {0x77, 0x0B, 0x34, 0x12, 0x40},
       Status::kNeedMore,
       6,
       false},
      {"cut inside the sync word", {0x0B}, Status::kNeedMore, 5, false},
      {"no sync", {0x0B, 0x78, 0, 0, 0x14}, Status::kNoSync, 0, false},
      {"reserved fscod", {0x0B, 0x77, 0, 0, 0xD4}, Status::kReservedSamplingRate, 0, false},
      {"frmsizecod 38", {0x0B, 0x77, 0, 0, 0x26}, Status::kBadFrameSize, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    audio::Ac3SyncInfo h;
    const audio::Result r = audio::ParseAc3SyncInfo(c.bytes, &h);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.length, c.length);
    if (!r.ok()) continue;
    EXPECT_EQ(h.swapped, c.swapped);
    if (c.swapped) {
      // The swapped row stores 34 12, so this value proves that the words were turned round before
      // the fields were read.
      EXPECT_EQ(h.crc1, 0x1234);
    }
  }
}

// The round trip runs over indexes 1 to 14, since 0 means free format and 15 is forbidden. It also
// shows that no rate occurs twice in a column, or the lookup would return another index for one of
// them.
TEST(AudioSyntax, RateTables) {
  // Every rate of every table finds its index again.
  for (uint32_t id : {0u, 1u})
    for (uint32_t layer = 1; layer <= 3; ++layer)
      for (uint32_t i = 1; i < 15; ++i)
        EXPECT_EQ(audio::BitRateIndexOf(id, layer, audio::BitRateKbps(id, layer, i)), i);
  EXPECT_EQ(audio::BitRateIndexOf(1, 2, 448), 0u);  // Layer I only
  // Layer 0 and index 15 are outside the tables and must give 0 instead of reading past them.
  EXPECT_EQ(audio::BitRateKbps(1, 0, 5), 0u);
  EXPECT_EQ(audio::BitRateKbps(1, 2, 15), 0u);
  // The index alone does not tell the low rates from the full ones: 22050 has the same index as
  // 44100. 3 is the reserved index and serves as the answer for an unsupported rate such as 11025.
  EXPECT_EQ(audio::SamplingIndexOf(22050), 0u);
  EXPECT_EQ(audio::SamplingIndexOf(48000), 1u);
  EXPECT_EQ(audio::SamplingIndexOf(11025), 3u);
  EXPECT_TRUE(audio::IsLowSamplingRate(16000));
  // 32000 is the lowest of the full rates, so it tests the border.
  EXPECT_FALSE(audio::IsLowSamplingRate(32000));
  EXPECT_EQ(audio::SamplingRate(1, 3), 0u);
  // A 48 kHz Layer II frame lasts 2160 ticks, as the fixtures' time stamps step.
  EXPECT_DOUBLE_EQ(audio::TicksPerFrame(audio::SamplesPerFrame(2), 48000), 2160.0);
  // 1536 * 90000 / 44100 is not a whole number; rounding each frame to ticks would make time
  // stamps drift.
  EXPECT_DOUBLE_EQ(audio::TicksPerFrame(audio::kAc3SamplesPerFrame, 44100), 3134.6938775510203);
  // AC-3 frame words (A/52 Table 5.18) at the three rates, both ends.
  EXPECT_EQ(audio::Ac3FrameWords(0, 0), 64u);
  // At 44.1 kHz the lowest rate needs 32000 * 1536 / 44100 / 16 = 69.66 words, so the even code
  // gives 69 and the odd one 70. At 48 and 32 kHz the division comes out even, with 64 and 96.
  EXPECT_EQ(audio::Ac3FrameWords(1, 0), 69u);
  EXPECT_EQ(audio::Ac3FrameWords(1, 1), 70u);
  EXPECT_EQ(audio::Ac3FrameWords(2, 0), 96u);
  EXPECT_EQ(audio::Ac3FrameWords(0, 37), 1280u);
  EXPECT_EQ(audio::Ac3FrameWords(1, 37), 1394u);
  EXPECT_EQ(audio::Ac3FrameWords(2, 37), 1920u);
  // 37 is the last valid frmsizecod and 2 the last valid fscod; one step beyond either gives 0,
  // which a caller can tell from a real size.
  EXPECT_EQ(audio::Ac3FrameWords(0, 38), 0u);
  EXPECT_EQ(audio::Ac3FrameWords(3, 0), 0u);
}

}  // namespace
