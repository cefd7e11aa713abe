/*
 * Runs the transport stream conversions through their exported functions and compares the files
 * they write with payloads known beforehand. Input is either a fixture file or a stream that
 * TsBuilder assembles in memory and WriteAll saves to a scratch folder. Demux and ProgramStream
 * start a conversion, then fetch the error code before anything else runs, because the conversions
 * share one state object in the library. Where ffmpeg is installed, its extraction serves as a
 * second opinion; otherwise the expected bytes come from Counting or from the source program
 * stream.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/stream_test_support.h"
#include "libs/streamdlls/hentra/hentra.h"
#include "libs/streamdlls/jorvane/jorvane.h"

using namespace stream_test;

namespace {

// ---- a small transport stream builder --------------------------------------

struct TsBuilder {
  Bytes data;
  // Next continuity counter per PID. A PID not used before starts at 0, and the low four bits go
  // into the packet, so 15 is followed by 0.
  std::map<int, int> counters;

  // Appends one 188-byte packet. The payload must not exceed 184 bytes and the PID must fit 13
  // bits; neither is checked. A packet flagged with tei still uses up a counter value.
  void Packet(int pid, bool pusi, const Bytes& payload, bool tei = false) {
    // payload up to 184 bytes; shorter ones get an adaptation field.
    uint8_t p[188];
    const int n = int(payload.size());
    p[0] = 0x47;
    p[1] = uint8_t((tei ? 0x80 : 0) | (pusi ? 0x40 : 0) | (pid >> 8));
    p[2] = uint8_t(pid);
    int at = 4;
    if (n < 184) {
      p[3] = uint8_t(0x30 | (counters[pid]++ & 15));
      // The adaptation length excludes its own byte. For a payload of 100 bytes it is 83: a flags
      // byte at 5, stuffing from 6 to 87, and the payload from 88 to 187.
      p[4] = uint8_t(183 - n);
      at = 5;
      // With 183 payload bytes the adaptation length is 0, so there is no flags byte and the
      // payload starts at offset 5.
      if (183 - n > 0) {
        p[5] = 0;
        for (int i = 6; i < 188 - n; ++i) p[i] = 0xFF;
      }
      at = 188 - n;
    } else {
      p[3] = uint8_t(0x10 | (counters[pid]++ & 15));
    }
    std::copy(payload.begin(), payload.end(), p + at);
    data.insert(data.end(), p, p + 188);
  }
  // Wraps a table into a single packet. With the CRC added it must fit in 183 bytes, since the
  // resize below would cut off a longer one.
  void Section(int pid, Bytes s) {
    // The CRC is taken before the pointer_field goes in front, because that byte belongs to the
    // packet and not to the section. It is stored high byte first.
    const uint32_t crc = Crc32Mpeg(s.data(), s.size());
    for (int k = 3; k >= 0; --k) s.push_back(uint8_t(crc >> (8 * k)));
    s.insert(s.begin(), 0);  // pointer_field
    s.resize(184, 0xFF);
    Packet(pid, true, s);
  }
  void Pat(const std::vector<std::pair<int, int>>& programs) {
    // The section length counts what follows it: 5 header bytes, 4 per program and 4 of CRC. Three
    // programs give 9 + 12 = 21.
    Bytes s = {0, 0xB0, uint8_t(9 + 4 * programs.size()), 0, 1, 0xC1, 0, 0};
    for (auto [number, pid] : programs)
      s.insert(s.end(),
               {uint8_t(number >> 8), uint8_t(number), uint8_t(0xE0 | (pid >> 8)), uint8_t(pid)});
    Section(0, s);
  }
  void Pmt(int pid, int program, int pcrPid, const std::vector<std::pair<int, int>>& streams) {
    // Here 9 fixed bytes and the CRC follow the length field, plus 5 per stream, so two streams
    // give 23. Both descriptor lengths are written as 0.
    Bytes s = {2,
               0xB0,
               uint8_t(13 + 5 * streams.size()),
               uint8_t(program >> 8),
               uint8_t(program),
               0xC1,
               0,
               0,
               uint8_t(0xE0 | (pcrPid >> 8)),
               uint8_t(pcrPid),
               0xF0,
               0};
    for (auto [type, es] : streams)
      s.insert(s.end(), {uint8_t(type), uint8_t(0xE0 | (es >> 8)), uint8_t(es), 0xF0, 0});
    Section(pid, s);
  }
  // A PES with a PTS-less MPEG-2 header and payload bytes, cut into packets.
  void Pes(int pid, uint8_t id, const Bytes& payload, bool withLength = true) {
    // PES_packet_length covers the 3 header bytes after it and the payload: 500 bytes give 503.
    // Zero means no length is given. A payload above 65532 bytes fits only without a length, as
    // the field has 16 bits.
    const size_t len = withLength ? payload.size() + 3 : 0;
    Bytes pes = {0, 0, 1, id, uint8_t(len >> 8), uint8_t(len), 0x80, 0, 0};
    pes.insert(pes.end(), payload.begin(), payload.end());
    // Full packets carry 184 bytes and the last takes the rest, so stuffing occurs only there. The
    // start flag is set on the first packet alone, which is where the demultiplexer begins or
    // realigns.
    for (size_t at = 0; at < pes.size(); at += 184) {
      const size_t n = std::min<size_t>(184, pes.size() - at);
      Packet(pid, at == 0, Bytes(pes.begin() + at, pes.begin() + at + n));
    }
  }
};

// Neighbouring bytes differ by 3 modulo 256, so two zeros never meet and the pattern cannot
// contain a start code. Different seeds keep the streams distinguishable.
Bytes Counting(size_t n, uint8_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(seed + i * 3);
  return b;
}

struct Outputs {
  int result;
  uint16_t error;
  Bytes video, audio;
};

Outputs Demux(const std::string& in, const std::string& base, bool elementary, HWND hwnd = 0,
              UINT msg = 0) {
  Outputs o;
  o.result = elementary ? JorvaneDLL_M2TSDemuxESFromFile(in.c_str(), base.c_str(), 0, hwnd, msg)
                        : JorvaneDLL_M2TSDemuxPESFromFile(in.c_str(), base.c_str(), 0, hwnd, msg);
  o.error = JorvaneDLL_GetMPEGErrorCode();
  // Mirrors how the library names its outputs: "es.ts" and "es" both lead to "es.vbs". Without a
  // dot, npos keeps the whole string. The search covers the full path, so a base without an
  // extension relies on a folder path without dots.
  const std::string stem = base.substr(0, base.find_last_of('.'));
  o.video = ReadAll(stem + (elementary ? ".vbs" : ".mpv"));
  o.audio = ReadAll(stem + (elementary ? ".abs" : ".mpa"));
  return o;
}

// Payloads of a file of PES packets (as the .mpv and .mpa files hold them).
Bytes PesFilePayloads(const Bytes& d) {
  std::vector<Bytes> list;
  size_t i = 0;
  // Nine bytes is the smallest MPEG-2 PES header; a shorter remainder ends the walk.
  while (i + 9 <= d.size()) {
    const size_t len = (size_t(d[i + 4]) << 8) | d[i + 5];
    // The length field counts from byte 6 of the packet. Without a length, the end of the file is
    // the default, which is right for the last PES.
    size_t end = len ? i + 6 + len : d.size();
    if (!len) {  // runs to the next PES start code
      // The scan starts behind this packet's own header. Codes below 0xBC belong to the video
      // itself, such as slices and sequence headers, and must not end the packet.
      for (size_t k = i + 9; k + 4 <= d.size(); ++k)
        if (d[k] == 0 && d[k + 1] == 0 && d[k + 2] == 1 && d[k + 3] >= 0xBC) {
          end = k;
          break;
        }
    }
    // The end is clamped because a last packet may declare more bytes than the file holds.
    list.emplace_back(d.begin() + i, d.begin() + std::min(end, d.size()));
    i = end;
  }
  return PesPayloads(list);
}

int ProgramStream(const std::string& in, const std::string& out, uint16_t* error, HWND hwnd = 0,
                  UINT msg = 0) {
  const int r = JorvaneDLL_M2TSDemuxPSFromFile(in.c_str(), out.c_str(), hwnd, msg);
  *error = JorvaneDLL_GetMPEGErrorCode();
  return r;
}

}  // namespace

class JorvaneTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so files of one test do not meet those
  // of another.
  ScratchFolder dir;
};

// ffmpeg transport streams: with and without video PES lengths.
TEST_F(JorvaneTest, FfmpegStreamsMatchFfmpegExtraction) {
  if (!HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg not installed";
  struct Case {
    const char* ts;
    // The program stream needs a length for each video PES, so the two inputs without them must
    // fail there while still converting to elementary streams and PES files.
    uint16_t psError;   // program stream conversion
    const char* audio;  // the audio taken: MPEG audio before AC-3
  } cases[] = {{"ts_pes_lengths.ts", 0, "mp2"},
               {"ts_mp2_ac3.ts", PesLengthUnknownError, "mp2"},
               {"tools/ts_ac3.ts", PesLengthUnknownError, "ac3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ts);
    const std::string ts = Fixture(c.ts);
    const Bytes video = FfmpegExtract(ts, "0:v:0", "mpeg2video", dir / "ref.m2v");
    const Bytes audio = FfmpegExtract(ts, "0:a:0", c.audio, dir / "ref.a");
    ASSERT_FALSE(video.empty());
    ASSERT_FALSE(audio.empty());
    const Outputs es = Demux(ts, dir / "es.ts", true);
    EXPECT_EQ(es.result, 1) << es.error;
    // Comparing inside EXPECT_TRUE makes a mismatch print the two sizes instead of dumping whole
    // streams.
    EXPECT_TRUE(es.video == video) << es.video.size() << " vs " << video.size();
    EXPECT_TRUE(es.audio == audio) << es.audio.size() << " vs " << audio.size();
    const Outputs pes = Demux(ts, dir / "pes", false);
    EXPECT_EQ(pes.result, 1) << pes.error;
    // Byte 3 is the stream id of the first PES. It sits there because the PES file begins with a
    // packet that has the start flag set.
    EXPECT_EQ(pes.video[3], 0xE0);
    EXPECT_TRUE(PesFilePayloads(pes.video) == video);
    EXPECT_TRUE(PesFilePayloads(pes.audio) == audio);
    uint16_t error = 0;
    const std::string ps = dir / "out.mpg";
    const int r = ProgramStream(ts, ps, &error);
    EXPECT_EQ(error, c.psError);
    EXPECT_EQ(r, c.psError ? 0 : 1);
    // After the error the program stream stops short, so there is nothing to compare with the
    // reference.
    if (c.psError) continue;
    EXPECT_TRUE(FfmpegExtract(ps, "0:v:0", "mpeg2video", dir / "ps.m2v") == video);
    EXPECT_TRUE(FfmpegExtract(ps, "0:a:0", c.audio, dir / "ps.a") == audio);
  }
}

// Program stream -> Hentra -> Jorvane gives back the same elementary streams.
class JorvaneRoundTripTest : public ::testing::TestWithParam<const char*> {
 protected:
  ScratchFolder dir;
};

// The AC-3 frames of an elementary stream: the offsets ffprobe gives its packets.
std::vector<size_t> Ac3FrameOffsets(const std::string& es) {
  std::vector<size_t> offsets;
  std::istringstream in(
      Capture("ffprobe -v error -f ac3 -show_entries packet=pos -of csv=p=0 '" + es + "'"));
  // Each line holds one byte position. Blank lines are skipped, since std::stoul throws on them.
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) offsets.push_back(std::stoul(line));
  return offsets;
}

// Each AC-3 packet of a program stream announces the frames that begin in it
// (sub-stream header: id, count, first access unit pointer counted from its
// own last byte).
void ExpectSubStreamHeaders(const std::vector<PsPacket>& packets,
                            const std::vector<size_t>& frames) {
  // `at` is the position in the elementary stream of the current packet's first audio byte;
  // `checked` makes the check fail if no AC-3 packet was found.
  size_t at = 0, checked = 0;
  for (const PsPacket& p : packets) {
    if (p.id != 0xBD || p.subStream != 0x80) continue;
    // Byte 8 holds the length of the optional header data, so the sub-stream header begins at 9
    // plus that value.
    const uint8_t* sub = p.whole.data() + 9 + p.whole[8];
    size_t count = 0, first = 0;
    for (size_t f : frames) {
      if (f < at || f >= at + p.payload.size()) continue;
      // The pointer is 1 for a frame that follows the header directly and stays 0 when none begins
      // here. With frames of 1792 bytes and a packet covering 2000 to 3999, the frame at 3584
      // gives count 1 and pointer 1585.
      if (count++ == 0) first = f - at + 1;
    }
    EXPECT_EQ(sub[1], count) << "packet at " << p.offset;
    EXPECT_EQ((size_t(sub[2]) << 8) | sub[3], first) << "packet at " << p.offset;
    at += p.payload.size();
    ++checked;
  }
  EXPECT_GT(checked, 0u);
}

TEST_P(JorvaneRoundTripTest, ElementaryStreamsSurvive) {
  const std::string src = Fixture(GetParam());
  const std::string ts = dir / "mid.ts";
  ASSERT_EQ(MPEG2PSToTSFile(src.c_str(), ts.c_str(), 0, 0), 1);
  const auto packets = WalkProgramStream(ReadAll(src));
  int videoId = -1, audioId = -1;
  bool ac3 = false;
  // Takes the first video id and the first kind of audio met in the source. If sub-stream 0x80
  // comes before any MPEG audio, `ac3` decides the comparison below, even when MPEG audio turns up
  // later.
  for (const auto& p : packets) {
    if (videoId < 0 && p.id >= 0xE0 && p.id <= 0xEF) videoId = p.id;
    if (audioId < 0 && p.id >= 0xC0 && p.id <= 0xDF) audioId = p.id;
    if (audioId < 0 && p.subStream == 0x80) ac3 = true;
  }
  const Bytes video = PsElementary(packets, uint8_t(videoId));
  const Bytes audio =
      ac3 ? PsElementary(packets, 0xBD, 0x80) : PsElementary(packets, uint8_t(audioId));
  // An empty reference would let the audio comparisons pass without proving anything.
  ASSERT_FALSE(audio.empty());
  const Outputs es = Demux(ts, dir / "es.x", true);
  EXPECT_EQ(es.result, 1) << es.error;
  EXPECT_TRUE(es.video == video) << es.video.size() << " vs " << video.size();
  EXPECT_TRUE(es.audio == audio) << es.audio.size() << " vs " << audio.size();
  uint16_t error = 0;
  const std::string ps = dir / "back.mpg";
  ASSERT_EQ(ProgramStream(ts, ps, &error), 1) << error;
  const Bytes back = ReadAll(ps);
  const auto backPackets = WalkProgramStream(back);
  // Video PES packets are copied into the program stream as they stand, so their stream id is the
  // one they have in mid.ts.
  EXPECT_TRUE(PsElementary(backPackets, 0xE0) == video);
  // AC-3 comes back into private stream 1 as sub-stream 0x80.
  EXPECT_TRUE((ac3 ? PsElementary(backPackets, 0xBD, 0x80) : PsElementary(backPackets, 0xC0)) ==
              audio);
  if (ac3 && HaveTool("ffprobe"))
    ExpectSubStreamHeaders(backPackets, Ac3FrameOffsets(dir / "es.abs"));
  // Pack headers at the PCR packets, one system header, and the end code.
  size_t systemHeaders = 0;
  for (size_t i = 0; i + 4 <= back.size(); ++i)
    if (back[i] == 0 && back[i + 1] == 0 && back[i + 2] == 1 && back[i + 3] == 0xBB)
      ++systemHeaders;
  // The system header is attached to the first pack header and a flag keeps it from being written
  // again.
  EXPECT_EQ(systemHeaders, 1u);
  const TsReport r = WalkTransportStream(ReadAll(ts));
  size_t packs = 0;
  for (size_t i = 0; i + 4 <= back.size(); ++i)
    if (back[i] == 0 && back[i + 1] == 0 && back[i + 2] == 1 && back[i + 3] == 0xBA) ++packs;
  // There may be more packs than PCRs: a pack is written for any non-empty adaptation field on the
  // media and PCR PIDs, and one with a zero clock goes before a PES that arrives earlier than any
  // of them.
  EXPECT_GE(packs, r.pcrPackets);
  EXPECT_EQ(Bytes(back.end() - 4, back.end()), (Bytes{0, 0, 1, 0xB9}));
  if (HaveTool("ffprobe")) {
    const std::string probe =
        Capture("ffprobe -v error -show_entries stream=codec_type -of csv=p=0 '" + ps + "'");
    EXPECT_NE(probe.find("video"), std::string::npos) << probe;
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, JorvaneRoundTripTest,
                         ::testing::Values("ps2_vob_mp2.vob", "ps2_vob_ac3.vob", "ps2_dvd_nav.vob",
                                           "ps2_big_pes.vob", "mpeg1_system.mpg",
                                           "ps1_mpeg2video.mpg", "vcd_ffmpeg.mpg", "vcd_mplex.mpg",
                                           "tools/ps2_joined_end_codes.mpg"),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in parameter
                           // names, and they must be unique. "vcd_mplex.mpg" becomes
                           // "vcd_mplex_mpg". The uint8_t cast keeps isalnum away from negative
                           // values.
                           std::string n = info.param;
                           for (char& ch : n)
                             if (!isalnum(uint8_t(ch))) ch = '_';
                           return n;
                         });

TEST_F(JorvaneTest, SelectsStreamsFromTheFirstProgram) {
  // Lengths and seeds differ, so a mix-up of streams cannot go unnoticed.
  const Bytes v = Counting(500, 1), a = Counting(300, 2), ac3 = Counting(200, 3);
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> streams;  // (stream_type, PID)
    uint16_t error;
    bool video;
    Bytes audio;  // what the audio file holds
  } cases[] = {
      {"ac3 before mpeg audio", {{0x81, 0x102}, {2, 0x100}, {4, 0x101}}, 0, true, a},
      // AC-3 is the audio when there is no MPEG audio, also without video.
      {"only ac3, no video", {{0x81, 0x102}}, 0, false, ac3},
      {"ac3 and video", {{2, 0x100}, {0x81, 0x102}}, 0, true, ac3},
      {"mpeg-1 types", {{1, 0x100}, {3, 0x101}}, 0, true, a},
      {"audio only", {{3, 0x101}}, 0, false, a},
      {"private data only", {{0x06, 0x102}}, 264, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TsBuilder b;
    b.Pat({{0, 0x10}, {7, 0x200}, {8, 0x300}});  // network PID first, then programs
    b.Pmt(0x200, 7, 0x100, c.streams);
    // The three PES packets are in the file in each case, even when the table does not list their
    // PID. What comes out therefore depends on the PMT alone.
    b.Pes(0x100, 0xE0, v);
    b.Pes(0x101, 0xC0, a);
    b.Pes(0x102, 0xBD, ac3);
    WriteAll(dir / "in.ts", b.data);
    const Outputs o = Demux(dir / "in.ts", dir / "out", true);
    EXPECT_EQ(o.error, c.error);
    // When no video is expected, this asks only that the output differs from `v`.
    EXPECT_EQ(o.video == v, c.video);
    // The cases share the base "out", so the empty audio of the last one also shows that its file
    // does not keep bytes from the case before.
    EXPECT_EQ(o.audio, c.audio);
  }
  // More than 16 stream entries are all kept; the video is the 18th.
  TsBuilder b;
  b.Pat({{1, 0x200}});
  std::vector<std::pair<int, int>> many;
  // The 18 entries make a section of 106 bytes with its CRC, which still fits the single packet
  // that Section writes.
  for (int i = 0; i < 17; ++i) many.push_back({0x06, 0x120 + i});
  many.push_back({2, 0x100});
  b.Pmt(0x200, 1, 0x100, many);
  b.Pes(0x100, 0xE0, v);
  WriteAll(dir / "many.ts", b.data);
  EXPECT_EQ(Demux(dir / "many.ts", dir / "many", true).video, v);
}

TEST_F(JorvaneTest, DamagedPacketsAreSkippedAndSyncRegained) {
  const Bytes v1 = Counting(400, 1), v2 = Counting(400, 7), a = Counting(150, 5);
  TsBuilder b;
  b.Pat({{1, 0x200}});
  b.Pmt(0x200, 1, 0x100, {{2, 0x100}, {3, 0x101}});
  b.Pes(0x100, 0xE0, v1);
  // This packet advances the counter of PID 0x101, so the real audio PES below starts at counter
  // 1.
  b.Packet(0x101, true, Bytes(100, 0xAA), true);  // transport_error_indicator
  Bytes bad = Bytes(188, 0);                      // adaptation length beyond the packet
  // PID 0x101 with an adaptation length of 190, where 183 is the most that fits. It is appended by
  // hand and leaves the builder's counters alone.
  bad[0] = 0x47, bad[1] = 0x01, bad[2] = 0x01, bad[3] = 0x30, bad[4] = 190;
  b.data.insert(b.data.end(), bad.begin(), bad.end());
  // Five bytes shift the following packets off the 188-byte grid, and two of them equal the sync
  // byte, so a single 0x47 is not enough to find the grid again.
  b.data.insert(b.data.end(), {0x47, 0x12, 0x34, 0x47, 0x00});  // junk: sync lost
  b.Pes(0x101, 0xC0, a);
  b.Pes(0x100, 0xE0, v2);
  WriteAll(dir / "in.ts", b.data);
  // A file that starts with the last 50 bytes of a packet.
  Bytes cut(b.data.begin() + 138, b.data.begin() + 188);
  // The whole stream follows the fragment, so the PAT can still be read intact once sync is found.
  cut.insert(cut.end(), b.data.begin(), b.data.end());
  WriteAll(dir / "cut.ts", cut);
  // What survives is converted; reading to the end of the input is success.
  const Outputs o = Demux(dir / "in.ts", dir / "out", true);
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.error, 0);
  // The damage lies between the two video PES packets, so both must arrive complete.
  Bytes both = v1;
  both.insert(both.end(), v2.begin(), v2.end());
  EXPECT_EQ(o.video, both);
  EXPECT_EQ(o.audio, a);
  // Starting inside a packet: sync is regained and the tables still read.
  const Outputs c = Demux(dir / "cut.ts", dir / "cut", true);
  EXPECT_EQ(c.error, 0);
  EXPECT_EQ(c.audio, a);
  // No PAT at all: 264.
  TsBuilder none;
  none.Pes(0x100, 0xE0, v1);
  WriteAll(dir / "none.ts", none.data);
  EXPECT_EQ(Demux(dir / "none.ts", dir / "none", true).error, 264);
  // Not a transport stream.
  WriteAll(dir / "text.ts", Bytes(5000, 'x'));
  EXPECT_EQ(Demux(dir / "text.ts", dir / "text", false).error, 264);
}

TEST_F(JorvaneTest, PesLostInTheMiddleIsPassedOver) {
  // A video PES whose second packet is lost: the elementary stream realigns
  // on the next PES and the conversion, reading to the end, succeeds.
  TsBuilder b;
  b.Pat({{1, 0x200}});
  b.Pmt(0x200, 1, 0x100, {{2, 0x100}});
  b.Pes(0x100, 0xE0, Counting(600, 1));
  // The first PES has 609 bytes in four packets of 184, 184, 184 and 57. This removes the third,
  // leaving 184 bytes outstanding when the next start flag arrives, which triggers the
  // realignment.
  b.data.erase(b.data.end() - 2 * 188, b.data.end() - 188);
  b.Pes(0x100, 0xE0, Counting(100, 2));
  WriteAll(dir / "in.ts", b.data);
  const Outputs o = Demux(dir / "in.ts", dir / "out", true);
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.error, 0);
  const Bytes second = Counting(100, 2);
  ASSERT_GE(o.video.size(), second.size());
  // Only the tail is compared, because the part of the broken PES that was already written stays
  // in front of it.
  EXPECT_TRUE(std::equal(second.begin(), second.end(), o.video.end() - second.size()));
  uint16_t error = 0;
  // Here the broken PES is dropped as a whole: 425 bytes are staged where its header promises 609.
  EXPECT_EQ(ProgramStream(dir / "in.ts", dir / "out.mpg", &error), 1);
  EXPECT_EQ(error, 0);
}

TEST_F(JorvaneTest, PayloadWithoutPesHeaderIsPassedOver) {
  // A PES start flag over bytes that hold no PES header, more of them than
  // a staging buffer holds, then a real PES.
  const Bytes v = Counting(500, 4);
  TsBuilder b;
  b.Pat({{1, 0x200}});
  b.Pmt(0x200, 1, 0x100, {{2, 0x100}});
  // 400 packets carry 73600 bytes, more than the 65917 of staging. It works only if bytes without
  // a start code are discarded along the way; at most 3 are kept for a code split across packets.
  for (int i = 0; i < 400; ++i) b.Packet(0x100, i == 0, Bytes(184, 0x55));
  b.Pes(0x100, 0xE0, v);
  WriteAll(dir / "in.ts", b.data);
  const Outputs o = Demux(dir / "in.ts", dir / "out", true);
  EXPECT_EQ(o.result, 1) << o.error;
  EXPECT_EQ(o.video, v);
}

TEST_F(JorvaneTest, AudioWithoutLengthIsRepairedInTheProgramStream) {
  const Bytes a1 = Counting(500, 1), a2 = Counting(70000, 2), v = Counting(300, 3);
  TsBuilder b;
  b.Pat({{1, 0x200}});
  b.Pmt(0x200, 1, 0x100, {{2, 0x100}, {3, 0x101}});
  b.Pes(0x101, 0xC0, a1, false);
  // The video PES does not end the open audio PES, since each stream has its own repairer. The
  // next start code on the audio PID does, and the length written is then 503.
  b.Pes(0x100, 0xE0, v);
  b.Pes(0x101, 0xC0, a1, false);  // the last one ends with the file
  WriteAll(dir / "in.ts", b.data);
  uint16_t error = 0;
  ASSERT_EQ(ProgramStream(dir / "in.ts", dir / "out.mpg", &error), 1) << error;
  const auto packets = WalkProgramStream(ReadAll(dir / "out.mpg"));
  Bytes twice = a1;
  twice.insert(twice.end(), a1.begin(), a1.end());
  EXPECT_EQ(PsElementary(packets, 0xC0), twice);
  EXPECT_EQ(PsElementary(packets, 0xE0), v);
  // One that cannot be given a 16-bit length is an error.
  TsBuilder big;
  big.Pat({{1, 0x200}});
  big.Pmt(0x200, 1, 0x100, {{2, 0x100}, {3, 0x101}});
  big.Pes(0x101, 0xC0, a2, false);
  big.Pes(0x100, 0xE0, v);
  WriteAll(dir / "big.ts", big.data);
  // With its header the audio PES has 70009 bytes, above the 65541 that a 16-bit length can
  // describe. The conversion gives up once more than that is staged without an end.
  EXPECT_EQ(ProgramStream(dir / "big.ts", dir / "big.mpg", &error), 0);
  EXPECT_EQ(error, 264);
}

// ffmpeg's stream cut inside a packet, and with a packet flagged as damaged:
// the output is ffmpeg's extraction up to the damage, and as the input was
// read to its end the result is success.
TEST_F(JorvaneTest, DamagedFfmpegStreamsConvertToTheEnd) {
  if (!HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg not installed";
  const std::string src = Fixture("ts_pes_lengths.ts");
  const Bytes ts = ReadAll(src);
  const Bytes video = FfmpegExtract(src, "0:v:0", "mpeg2video", dir / "ref.m2v");
  // 100 whole packets and 77 bytes of the next one.
  Bytes cut(ts.begin(), ts.begin() + 100 * 188 + 77);
  WriteAll(dir / "cut.ts", cut);
  Bytes flagged = ts;
  size_t k = 0, seen = 0;  // the 20th video packet
  for (; k + 188 <= ts.size(); k += 188)
    if ((((ts[k + 1] & 0x1F) << 8) | ts[k + 2]) == 0x100 && ++seen == 20) break;
  // Sets transport_error_indicator and leaves the rest of the packet unchanged.
  flagged[k + 1] |= 0x80;
  WriteAll(dir / "flagged.ts", flagged);
  for (const char* name : {"cut.ts", "flagged.ts"}) {
    SCOPED_TRACE(name);
    const Outputs o = Demux(dir / name, dir / "es", true);
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.error, 0);
    // Stops the test before the comparison could read beyond the end of a short output.
    ASSERT_GT(o.video.size(), 1000u);
    EXPECT_TRUE(std::equal(o.video.begin(), o.video.begin() + 1000, video.begin()));
    uint16_t error = 0;
    EXPECT_EQ(ProgramStream(dir / name, dir / "ps.mpg", &error), 1);
    EXPECT_EQ(error, 0);
  }
  // Cut output: a prefix of ffmpeg's extraction.
  const Outputs o = Demux(dir / "cut.ts", dir / "es", true);
  // std::equal with three iterators reads as many reference bytes as the output has, so the output
  // must not be the longer one.
  ASSERT_LE(o.video.size(), video.size());
  EXPECT_TRUE(std::equal(o.video.begin(), o.video.end(), video.begin()));
}

TEST_F(JorvaneTest, Failures) {
  const std::string ts = Fixture("ts_pes_lengths.ts");
  uint16_t error = 0;
  EXPECT_EQ(ProgramStream(dir / "missing.ts", dir / "a.mpg", &error), 0);
  EXPECT_EQ(error, 258);
  // The input is opened before the output, so a missing input leaves no file behind.
  EXPECT_FALSE(fs::exists(dir / "a.mpg"));
  EXPECT_EQ(ProgramStream(ts, dir / "no/folder/b.mpg", &error), 0);
  EXPECT_EQ(error, 258);
  EXPECT_EQ(Demux(ts, dir / "no/folder/c", true).error, 258);
  WriteAll(dir / "empty.ts", {});
  EXPECT_EQ(Demux(dir / "empty.ts", dir / "d", false).error, 259);
  // A full disk: each conversion ends with the write error.
  for (int mode = 0; mode < 3; ++mode) {
    const int rc = RunWithFileLimit(4000, [&] {
      int r = 0;
      if (mode == 0)
        r = JorvaneDLL_M2TSDemuxPSFromFile(ts.c_str(), (dir / "full.mpg").c_str(), 0, 0);
      else if (mode == 1)
        r = JorvaneDLL_M2TSDemuxESFromFile(ts.c_str(), (dir / "full1").c_str(), 0, 0, 0);
      else
        r = JorvaneDLL_M2TSDemuxPESFromFile(ts.c_str(), (dir / "full2").c_str(), 0, 0, 0);
      // One number carries both values: 1 means result 0 with error 260, while a success would
      // give at least 100.
      return r * 100 + (JorvaneDLL_GetMPEGErrorCode() == 260 ? 1 : 0);
    });
    EXPECT_EQ(rc, 1) << "mode " << mode;
  }
}

TEST_F(JorvaneTest, ProgressAndCancel) {
  // A stream long enough for every percent.
  TsBuilder b;
  b.Pat({{1, 0x200}});
  b.Pmt(0x200, 1, 0x100, {{2, 0x100}, {3, 0x101}});
  // One round takes 6 video and 2 audio packets, so the file has 2402 with the tables. That is
  // about 24 packets per percent, and progress is stepped before each packet.
  for (int i = 0; i < 300; ++i) {
    b.Pes(0x100, 0xE0, Counting(1000, uint8_t(i)));
    b.Pes(0x101, 0xC0, Counting(300, uint8_t(i)));
  }
  const std::string in = dir / "in.ts";
  WriteAll(in, b.data);
  size_t whole = 0;
  {
    ProgressWindow w;
    EXPECT_EQ(Demux(in, dir / "a", true, w.hwnd, w.msg).result, 1);
    ExpectProgressSequence(w.percents, true);
    // The full size is the yardstick for the cancelled run below.
    whole = ReadAll(dir / "a.vbs").size();
  }
  {
    ProgressWindow w;
    w.abortAt = 30;
    const Outputs o = Demux(in, dir / "b", true, w.hwnd, w.msg);
    // A cancel counts as the end of the input, so the result is still 1 and what was staged or
    // buffered gets written.
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(w.percents.back(), 30);
    EXPECT_LT(o.video.size(), whole);
    EXPECT_GT(o.video.size(), 0u);
  }
  {
    ProgressWindow w;
    w.hook = [](int percent) {
      // The cancel comes from inside the progress report, while the conversion is running. No
      // later percentage may follow.
      if (percent >= 50) JorvaneDLL_Convert_Cancel();
    };
    uint16_t error = 0;
    EXPECT_EQ(ProgramStream(in, dir / "c.mpg", &error, w.hwnd, w.msg), 1);
    EXPECT_EQ(w.percents.back(), 50);
    const Bytes ps = ReadAll(dir / "c.mpg");
    ASSERT_GE(ps.size(), 4u);
    // A cancelled program stream is still closed with the end code, which is left out only after a
    // write error.
    EXPECT_EQ(Bytes(ps.end() - 4, ps.end()), (Bytes{0, 0, 1, 0xB9}));
  }
}

TEST(JorvaneExportTest, CallableByPlainNames) {
  // RTLD_NOW resolves the symbols at once, so an unresolved dependency shows up here and not at
  // the first call.
  void* lib = dlopen((std::string(TESBA_BIN_DIR) + "/libjorvane.so").c_str(), RTLD_NOW);
  ASSERT_TRUE(lib) << dlerror();
  for (const char* name : {"JorvaneDLL_M2TSDemuxPESFromFile", "JorvaneDLL_M2TSDemuxESFromFile",
                           "JorvaneDLL_M2TSDemuxPSFromFile", "JorvaneDLL_Convert_Cancel",
                           "JorvaneDLL_GetMPEGErrorCode"})
    EXPECT_TRUE(dlsym(lib, name)) << name;
  // The compiler cannot check this cast against the library, so the type has to follow the
  // declaration in the header.
  auto ps = reinterpret_cast<int (*)(const char*, const char*, HWND, UINT)>(
      dlsym(lib, "JorvaneDLL_M2TSDemuxPSFromFile"));
  auto error = reinterpret_cast<uint16_t (*)()>(dlsym(lib, "JorvaneDLL_GetMPEGErrorCode"));
  EXPECT_EQ(ps("/nonexistent/in.ts", "/tmp/x.mpg", 0, 0), 0);
  EXPECT_EQ(error(), 258);
  // `ps` and `error` must not be called after this.
  dlclose(lib);
}
