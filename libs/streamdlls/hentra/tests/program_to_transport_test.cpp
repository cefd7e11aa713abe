/*
 * Checks the conversion of an MPEG program stream file into a one-program transport stream file,
 * through the three exported calls. Real fixtures go through a parameterised suite that parses
 * input and output itself and then lets ffprobe, tsinfo and ffmpeg read the result. Small streams
 * built byte by byte pin down exact packet positions, table repetition and size limits. Further
 * tests tie failures to their error codes, limit the file size, cancel from the progress messages
 * and load the shared library by symbol name. Reading the error code clears it, so a test reads it
 * once, straight after the conversion.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/stream_test_support.h"
#include "libs/streamdlls/hentra/hentra.h"

using namespace stream_test;

namespace {

// Program stream fixtures with MPEG video and audio that the conversion carries.
const char* const kSources[] = {
    "ps2_vob_mp2.vob", "ps2_vob_ac3.vob",  "ps2_dvd_nav.vob",
    "ps2_big_pes.vob", "mpeg1_system.mpg", "ps1_mpeg2video.mpg",
    "vcd_ffmpeg.mpg",  "vcd_mplex.mpg",    "tools/ps2_joined_end_codes.mpg",
};

// The first AC-3 sub-stream of a program stream, if the source has one before MPEG audio.
bool AudioIsAc3(const std::vector<PsPacket>& packets) {
  // The first audio packet in file order decides, so AC-3 that follows MPEG audio does not count.
  // Private stream packets with a sub-stream outside 0x80 to 0x87, such as subpictures, are passed
  // over.
  for (const auto& p : packets) {
    if (p.id >= 0xC0 && p.id <= 0xDF) return false;
    if (p.id == 0xBD && p.subStream >= 0x80 && p.subStream <= 0x87) return true;
  }
  return false;
}

// ---- hand-made program streams -------------------------------------------

void PutPack(Bytes& d, uint64_t scr) {
  // An MPEG-2 pack header with the 33-bit SCR split into 3, 15 and 15 bits around marker bits. For
  // SCR 5000 the last two SCR bytes are 0x9C (5000 >> 5) and 0x44 (the low five bits, 8, shifted
  // up by 3, plus the marker 4). The SCR extension is 0, and 0xF8 at the end announces no stuffing
  // bytes.
  const uint8_t p[14] = {0,
                         0,
                         1,
                         0xBA,
                         uint8_t(0x44 | ((scr >> 27) & 0x38) | ((scr >> 28) & 3)),
                         uint8_t(scr >> 20),
                         uint8_t(((scr >> 12) & 0xF8) | 4 | ((scr >> 13) & 3)),
                         uint8_t(scr >> 5),
                         uint8_t(((scr << 3) & 0xF8) | 4),
                         1,
                         0x01,
                         0x89,
                         0xC3,
                         0xF8};
  d.insert(d.end(), p, p + 14);
}

// A PES of total size n (>= 9) with an MPEG-2 header and a counting payload.
void PutPes(Bytes& d, uint8_t id, size_t n, uint8_t seed = 0) {
  // The length field counts what follows it, so the six bytes of start code and length are left
  // out. The largest size it can express is 65541, which gives 65535. The two zero bytes after
  // 0x80 mean no time stamps and no further header data.
  const size_t len = n - 6;
  const uint8_t h[9] = {0, 0, 1, id, uint8_t(len >> 8), uint8_t(len), 0x80, 0, 0};
  d.insert(d.end(), h, h + 9);
  // The payload begins at value seed + 9 and wraps at 256. Different seeds keep two packets of one
  // size distinguishable.
  for (size_t i = 9; i < n; ++i) d.push_back(uint8_t(seed + i));
}

// Takes the value of the length field, not the total as PutPes does: 2042 makes a packet of 2048
// bytes.
void PutPadding(Bytes& d, size_t len) {
  const uint8_t h[6] = {0, 0, 1, 0xBE, uint8_t(len >> 8), uint8_t(len)};
  d.insert(d.end(), h, h + 6);
  d.insert(d.end(), len, 0xFF);
}

// Outcome of one conversion, with the error code taken before another call can clear or replace
// it.
struct Converted {
  int result;
  uint16_t error;
  Bytes ts;
};

// Both paths must outlive the call. The error code is fetched before the output is read back, so
// it belongs to this conversion.
Converted Convert(const std::string& in, const std::string& out, HWND hwnd = 0, UINT msg = 0) {
  Converted c;
  c.result = MPEG2PSToTSFile(in.c_str(), out.c_str(), hwnd, msg);
  c.error = HentraDLL_GetMPEGErrorCode();
  c.ts = ReadAll(out);
  return c;
}

}  // namespace

// GoogleTest builds a new fixture object for each test instance, so instances that all write
// out.ts do not share a folder object.
class HentraFixtureTest : public ::testing::TestWithParam<const char*> {
 protected:
  ScratchFolder dir;
};

// Layout, CRCs, continuity counters, and the carried PES packets.
TEST_P(HentraFixtureTest, CarriesFirstVideoAndAudioStreamUnchanged) {
  // Uses the parsers of the test support on both files, so it needs no installed tools and also
  // runs where the peer test is skipped.
  const std::string src = Fixture(GetParam());
  const Converted c = Convert(src, dir / "out.ts");
  ASSERT_EQ(c.result, 1) << c.error;
  ASSERT_EQ(c.ts.size() % 188, 0u);
  const TsReport r = WalkTransportStream(c.ts);
  EXPECT_EQ(r.badSync, 0u);
  EXPECT_EQ(r.crcErrors, 0u);
  // One PAT and one PMT are the least a readable output can hold; longer outputs repeat them.
  EXPECT_GE(r.sections, 2u);
  EXPECT_EQ(r.continuityErrors, 0u);
  ASSERT_EQ(r.patPrograms.size(), 1u);
  EXPECT_EQ(r.patPrograms[0], (std::pair<uint16_t, uint16_t>{0x0C50, 0x0C90}));
  EXPECT_EQ(r.pmtPcrPid, 0x0C10);
  // Every pack became a PCR packet, in order.
  const Bytes ps = ReadAll(src);
  // Packets are taken from the source in file order, which is what makes "first video" and "first
  // audio" below well defined.
  const auto packets = WalkProgramStream(ps);
  size_t packs = 0;
  // Counts pack start codes by scanning bytes instead of using the parsed packets, so the count
  // does not depend on how the parser treats an end code. Writing the bound as i + 4 <= size
  // avoids an unsigned wrap on very short input.
  for (size_t i = 0; i + 4 <= ps.size(); ++i)
    packs += ps[i] == 0 && ps[i + 1] == 0 && ps[i + 2] == 1 && ps[i + 3] == 0xBA;
  EXPECT_GT(packs, 0u);
  EXPECT_EQ(r.pcrPackets, packs);  // also those after an end code
  // Streams joined end to end start their clocks again.
  if (std::string(GetParam()).find("joined") == std::string::npos) {
    // Equal neighbours pass, as is_sorted asks for no strict rise.
    EXPECT_TRUE(std::is_sorted(r.pcrs.begin(), r.pcrs.end()));
  }
  // The PMT announces the two streams carried: AC-3 with its stream type.
  const bool ac3 = AudioIsAc3(packets);
  // Video is expected as stream type 2 for the MPEG-1 fixtures too. Audio keeps PID 0xC0 whether
  // it is MPEG audio (type 3) or AC-3 (type 0x81).
  const std::vector<std::pair<uint8_t, uint16_t>> streams = {{2, 0xE0}, {ac3 ? 0x81 : 3, 0xC0}};
  EXPECT_EQ(r.pmtStreams, streams);
  // Elementary streams of the first video and first audio stream are intact.
  int videoId = -1, audioId = -1;
  // The ids stay at -1 until a packet of that kind appears. For an AC-3 source audioId may remain
  // -1, and it is not used then.
  for (const auto& p : packets) {
    if (videoId < 0 && p.id >= 0xE0 && p.id <= 0xEF) videoId = p.id;
    if (audioId < 0 && p.id >= 0xC0 && p.id <= 0xDF) audioId = p.id;
  }
  ASSERT_GE(videoId, 0);
  // A missing PID yields an empty list, so the comparison fails with a readable message instead of
  // an exception from at().
  auto pesOf = [&](int pid) {
    auto it = r.pes.find(pid);
    return it == r.pes.end() ? std::vector<Bytes>{} : it->second;
  };
  EXPECT_EQ(PesPayloads(pesOf(0xE0)), PsElementary(packets, uint8_t(videoId)));
  // AC-3 is collected from sub-stream 0x80 alone, so an AC-3 fixture has to carry its first audio
  // there.
  const Bytes audio =
      ac3 ? PsElementary(packets, 0xBD, 0x80) : PsElementary(packets, uint8_t(audioId));
  // Without this, two empty results would compare equal.
  ASSERT_FALSE(audio.empty());
  EXPECT_EQ(PesPayloads(pesOf(0xC0)), audio);
  // MPEG-2 sources keep their PES packets byte for byte.
  if ((ps[4] & 0xC0) == 0x40) {
    // The bits 01 after the pack start code mark an MPEG-2 pack header. MPEG-1 packet headers have
    // another form and cannot go into a transport stream unchanged, so there the payload
    // comparison above has to do.
    std::vector<Bytes> want;
    for (const auto& p : packets)
      if (p.id == videoId) want.push_back(p.whole);
    EXPECT_EQ(pesOf(0xE0), want);
  }
}

// Peer tools read the output: ffprobe sees the program and its PIDs, tsinfo
// finds the PMT, and ffmpeg takes out the same elementary streams as from
// the source.
TEST_P(HentraFixtureTest, PeerToolsReadTheTransportStream) {
  if (!HaveTool("ffmpeg") || !HaveTool("ffprobe") || !HaveTool("tsinfo"))
    GTEST_SKIP() << "ffmpeg or tsinfo not installed";
  const std::string src = Fixture(GetParam());
  const std::string ts = dir / "out.ts";
  ASSERT_EQ(Convert(src, ts).result, 1);
  const std::string probe = Capture(
      "ffprobe -v error -show_entries program=program_id,pmt_pid,pcr_pid:stream=id,codec_type "
      "-of flat '" +
      ts + "'");
  // ffprobe prints decimal numbers: 3152 is 0x0C50, 3216 is 0x0C90 and 3088 is 0x0C10.
  EXPECT_NE(probe.find("program_id=3152"), std::string::npos) << probe;
  EXPECT_NE(probe.find("pmt_pid=3216"), std::string::npos) << probe;
  EXPECT_NE(probe.find("pcr_pid=3088"), std::string::npos) << probe;
  EXPECT_NE(probe.find("id=\"0xe0\""), std::string::npos) << probe;
  EXPECT_NE(probe.find("id=\"0xc0\""), std::string::npos) << probe;
  const std::string audioCodec =
      Capture("ffprobe -v error -select_streams a:0 -show_entries stream=codec_name -of csv=p=0 '" +
              src + "'");
  // Compares the start of the text, because the captured line may end in a newline. Here ffprobe
  // decides the audio kind, independently of AudioIsAc3.
  const bool ac3 = audioCodec.rfind("ac3", 0) == 0;
  const std::string info = Capture("tsinfo -max 100000 '" + ts + "' 2>&1");
  for (const char* line :
       {"Program 3152 -> PID 0c90", "PMT with PID 0c90", "PCR PID 0c10",
        "PID 00e0 ( 224) -> Stream type 02",
        ac3 ? "PID 00c0 ( 192) -> Stream type 81" : "PID 00c0 ( 192) -> Stream type 03"})
    EXPECT_NE(info.find(line), std::string::npos) << line << "\n" << info;
  if (ac3) {
    EXPECT_NE(info.find("Registration AC-3"), std::string::npos) << info;
  }
  // The missing first letter lets the search match both "Error" and "error".
  EXPECT_EQ(info.find("rror"), std::string::npos) << info;
  // The codec is chosen by file name, so a new fixture with MPEG-1 video needs "mpeg1" or "vcd" in
  // its name.
  const std::string video = std::string(GetParam()).find("mpeg1") != std::string::npos ||
                                    std::string(GetParam()).find("vcd") != std::string::npos
                                ? "mpeg1video"
                                : "mpeg2video";
  // ffmpeg extracts from both containers, so any change it makes to a stream itself affects both
  // sides alike.
  const Bytes fromSource = FfmpegExtract(src, "0:v:0", video, dir / "src.v");
  const Bytes fromOurs = FfmpegExtract(ts, "0:v:0", video, dir / "ours.v");
  ASSERT_FALSE(fromSource.empty());
  EXPECT_TRUE(fromSource == fromOurs) << fromSource.size() << " vs " << fromOurs.size();
  // The audio, MP2 or AC-3, as ffmpeg reads it from both: the same bytes in
  // the same number of packets.
  const std::string format = ac3 ? "ac3" : "mp2";
  const Bytes a1 = FfmpegExtract(src, "0:a:0", format, dir / "src.a");
  const Bytes a2 = FfmpegExtract(ts, "0:a:0", format, dir / "ours.a");
  ASSERT_FALSE(a1.empty());
  EXPECT_TRUE(a1 == a2) << a1.size() << " vs " << a2.size();
  auto audioPackets = [](const std::string& file, const char* entry) {  // once per stream
    // ffprobe can list a stream of a transport file twice, under its program and on its own.
    // Cutting at the first newline makes the two containers comparable; without a newline the
    // whole text is kept.
    const std::string out =
        Capture("ffprobe -v error -select_streams a:0 -count_packets " +
                std::string("-show_entries stream=") + entry + " -of csv=p=0 '" + file + "'");
    return out.substr(0, out.find('\n'));
  };
  EXPECT_EQ(audioPackets(ts, "nb_read_packets"), audioPackets(src, "nb_read_packets"));
  if (ac3) {
    EXPECT_EQ(audioPackets(ts, "codec_name"), "ac3");
  }
}

// Runs both parameterised tests once for each source.
INSTANTIATE_TEST_SUITE_P(Fixtures, HentraFixtureTest, ::testing::ValuesIn(kSources),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names and wants them unique: "tools/ps2_joined_end_codes.mpg" becomes
                           // "tools_ps2_joined_end_codes_mpg". The cast to uint8_t keeps isalnum
                           // defined for negative char values.
                           std::string n = info.param;
                           for (char& ch : n)
                             if (!isalnum(uint8_t(ch))) ch = '_';
                           return n;
                         });

class HentraTest : public ::testing::Test {
 protected:
  ScratchFolder dir;
};

// The expected packet order follows from the input: 0 PAT, 1 PMT, 2 PCR, 3 the small PES, 4 PCR, 5
// to 16 the large PES, 17 to 26 padding, 27 to 29 audio. Inserting anything into the stream shifts
// the fixed indexes below.
TEST_F(HentraTest, PacketisesPesPaddingAndClockAsLaidOut) {
  Bytes ps;
  PutPack(ps, 0);
  PutPes(ps, 0xE0, 100);
  PutPack(ps, 1);
  PutPes(ps, 0xE0, 2048, 3);
  PutPadding(ps, 2042);
  PutPes(ps, 0xC0, 400);
  PutPes(ps, 0xC1, 400);  // a second audio stream
  PutPes(ps, 0xE1, 300);  // a second video stream
  // With these there are ten packs whose SCR is below 1000. Their expected PCR is 900 plus the
  // index of the pack, so the tenth gives 909 although its SCR is 107. The pack with 5000 keeps
  // its value.
  for (int i = 0; i < 8; ++i) PutPack(ps, 100 + i);
  PutPack(ps, 5000);
  ps.insert(ps.end(), {0, 0, 1, 0xB9});
  WriteAll(dir / "in.mpg", ps);
  const Converted c = Convert(dir / "in.mpg", dir / "out.ts");
  ASSERT_EQ(c.result, 1);
  const uint8_t* t = c.ts.data();
  // The PID is 13 bits wide: five bits of the second header byte and all of the third.
  auto pid = [&](size_t k) { return ((t[k * 188 + 1] & 0x1F) << 8) | t[k * 188 + 2]; };
  ASSERT_EQ(c.ts.size() % 188, 0u);
  EXPECT_EQ(pid(0), 0);
  EXPECT_EQ(pid(1), 0x0C90);
  // PCR 900 (SCR below 1000), with PCR and OPCR.
  EXPECT_EQ(pid(2), 0x0C10);
  // Control bits 10 mean an adaptation field without payload. Its length is then 188 - 4 - 1 =
  // 183, and the flags 0x18 announce PCR and OPCR.
  EXPECT_EQ(t[2 * 188 + 3] & 0x30, 0x20);
  EXPECT_EQ(t[2 * 188 + 4], 183);
  EXPECT_EQ(t[2 * 188 + 5], 0x18);
  const TsReport r = WalkTransportStream(c.ts);
  ASSERT_EQ(r.pcrs.size(), 11u);
  EXPECT_EQ(r.pcrs[0], 900u);
  EXPECT_EQ(r.pcrs[1], 901u);
  EXPECT_EQ(r.pcrs[9], 909u);  // the tenth pack
  EXPECT_EQ(r.pcrs[10], 5000u);
  // PES of 100 bytes: one stuffed packet with PUSI and 83 adaptation bytes.
  const uint8_t* p = t + 3 * 188;
  EXPECT_EQ(pid(3), 0xE0);
  EXPECT_EQ(p[1] & 0x40, 0x40);
  EXPECT_EQ(p[3] & 0x30, 0x30);
  // 4 header bytes, 1 length byte, 83 adaptation bytes and 100 payload bytes fill the 188. The PES
  // therefore starts at offset 88 and its stream id stands at 91.
  EXPECT_EQ(p[4], 83);
  EXPECT_EQ(p[5], 0);
  EXPECT_EQ(p[188 - 100], 0);
  EXPECT_EQ(p[188 - 97], 0xE0);
  // PES of 2048 bytes: 11 full packets, then one with 24 payload bytes.
  EXPECT_EQ(pid(4), 0x0C10);
  // 11 times 184 is 2024, which leaves 24 bytes for a twelfth packet. The unit start flag may
  // stand in the first packet only.
  for (int k = 0; k < 11; ++k) {
    EXPECT_EQ(pid(5 + k), 0xE0);
    EXPECT_EQ(t[(5 + k) * 188 + 3] & 0x30, 0x10);
    EXPECT_EQ((t[(5 + k) * 188 + 1] & 0x40) != 0, k == 0);
  }
  EXPECT_EQ(t[16 * 188 + 3] & 0x30, 0x30);
  EXPECT_EQ(t[16 * 188 + 4], 183 - 24);
  // Padding of 2042 bytes: 10 null packets.
  for (int k = 17; k < 27; ++k) EXPECT_EQ(pid(k), 0x1FFF);
  EXPECT_EQ(pid(27), 0xC0);
  // The second audio and video streams become null packets ((400+5)/188 = 2, (300+5)/188 = 1).
  EXPECT_EQ(r.packetsPerPid.at(0xC0), 3u);
  EXPECT_EQ(r.nullPackets, 10u + 2u + 1u);
  EXPECT_EQ(r.pes.at(0xE0).size(), 2u);
  EXPECT_EQ(r.continuityErrors, 0u);
}

TEST_F(HentraTest, RepeatsTablesAfter2047Packets) {
  Bytes ps;
  PutPack(ps, 2000);
  // A PES of 20 bytes takes exactly one transport packet, so packet positions can be counted
  // directly. Odd indexes are audio, even ones video.
  for (int i = 0; i < 2050; ++i) PutPes(ps, i % 2 ? 0xC0 : 0xE0, 20);
  WriteAll(dir / "in.mpg", ps);
  const Converted c = Convert(dir / "in.mpg", dir / "out.ts");
  ASSERT_EQ(c.result, 1);
  const TsReport r = WalkTransportStream(c.ts);
  EXPECT_EQ(r.packetsPerPid.at(0), 2u);
  EXPECT_EQ(r.packetsPerPid.at(0x0C90), 2u);
  EXPECT_EQ(r.crcErrors, 0u);
  EXPECT_EQ(r.continuityErrors, 0u);
  // The second PAT stands before the 2048th PES (packet index 2 + 1 + 2047).
  const size_t k = 2 + 1 + 2047;
  EXPECT_EQ(((c.ts[k * 188 + 1] & 0x1F) << 8) | c.ts[k * 188 + 2], 0);
  // The counter of PID 0 began at 0, so the second PAT carries 1.
  EXPECT_EQ(c.ts[k * 188 + 3] & 0x0F, 1);
}

// 65541 is the largest PES a non-zero 16-bit length can describe, 65535 + 6. It tests that sizes
// are not held in 16 bits.
TEST_F(HentraTest, CarriesThe65541BytePes) {
  Bytes ps;
  PutPack(ps, 2000);
  PutPes(ps, 0xE0, 65541);
  PutPes(ps, 0xC0, 65541, 9);
  WriteAll(dir / "in.mpg", ps);
  const Converted c = Convert(dir / "in.mpg", dir / "out.ts");
  ASSERT_EQ(c.result, 1) << c.error;
  const TsReport r = WalkTransportStream(c.ts);
  ASSERT_EQ(r.pes.at(0xE0).size(), 1u);
  // The first PES lies behind the 14-byte pack header, and the second follows it directly up to
  // the end of the input.
  EXPECT_EQ(r.pes.at(0xE0)[0], Bytes(ps.begin() + 14, ps.begin() + 14 + 65541));
  EXPECT_EQ(r.pes.at(0xC0)[0], Bytes(ps.begin() + 14 + 65541, ps.end()));
}

// Each input is tied to one error code; 258 covers both an input that is missing and an output
// folder that is.
TEST_F(HentraTest, Failures) {
  WriteAll(dir / "empty.mpg", {});
  const std::string good = Fixture("ps2_vob_mp2.vob");
  Bytes cut;
  PutPack(cut, 2000);
  PutPes(cut, 0xE0, 3000);
  cut.resize(cut.size() - 100);  // ends inside the video packet
  WriteAll(dir / "cut.mpg", cut);
  // Padding carries nothing worth keeping, yet a file that ends inside it must be reported as cut
  // as well.
  Bytes cutPadding;
  PutPack(cutPadding, 2000);
  PutPadding(cutPadding, 3000);
  cutPadding.resize(cutPadding.size() - 100);
  WriteAll(dir / "cutpad.mpg", cutPadding);
  struct Case {
    std::string in, out;
    uint16_t error;
  } cases[] = {
      {dir / "missing.mpg", dir / "a.ts", 258},
      {dir / "empty.mpg", dir / "b.ts", 259},
      {good, dir / "no/folder/c.ts", 258},
      {dir / "cut.mpg", dir / "d.ts", 769},
      {dir / "cutpad.mpg", dir / "e.ts", 769},
      {Fixture("damaged_truncated.mpg"), dir / "f.ts", 769},
      {Fixture("ts_pes_lengths.ts"), dir / "g.ts", 264},  // not a program stream
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MPEG2PSToTSFile(c.in.c_str(), c.out.c_str(), 0, 0), 0) << c.in;
    // Nothing may read the code between the conversion and this line, or it would already be 0
    // here.
    EXPECT_EQ(HentraDLL_GetMPEGErrorCode(), c.error) << c.in;
    EXPECT_EQ(HentraDLL_GetMPEGErrorCode(), 0);  // reading clears it
  }
}

// Inputs the conversion cannot carry whole are refused before anything is
// written: streams without any pack header are not program streams (264),
// and audio the layout has no stream type for is not dropped silently (1031).
TEST_F(HentraTest, RefusedInputsLeaveNoOutput) {
  const struct {
    const char* name;
    uint16_t error;
  } cases[] = {{"ts_pes_lengths.ts", 264},
               {"m2v_mpeg2enc.m2v", 264},
               {"mp2_ffmpeg_48k_stereo.mp2", 264},
               {"ps2_lpcm.vob", 1031}};
  // A separate output name for each case keeps a file left by one case from failing another.
  for (const auto& c : cases) {
    const std::string out = dir / (std::string(c.name) + ".ts");
    EXPECT_EQ(MPEG2PSToTSFile(Fixture(c.name).c_str(), out.c_str(), 0, 0), 0) << c.name;
    EXPECT_EQ(HentraDLL_GetMPEGErrorCode(), c.error) << c.name;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.name;
  }
}

TEST_F(HentraTest, FullDiskEndsWithWriteError) {
  const std::string in = Fixture("ps2_big_pes.vob");
  const std::string out = dir / "full.ts";
  // The helper hands back a single int, so result and error are packed into it: a failure with
  // code 260 gives 1, a failure with another code 0, and a success at least 100.
  const int rc = RunWithFileLimit(20000, [&] {
    const int result = MPEG2PSToTSFile(in.c_str(), out.c_str(), 0, 0);
    return result * 100 + (HentraDLL_GetMPEGErrorCode() == 260 ? 1 : 0);
  });
  EXPECT_EQ(rc, 1);  // result 0, error 260
}

// The input holds 500 packs and packets, about a megabyte, so that the percentage has many steps
// at which to stop.
TEST_F(HentraTest, ProgressAndCancel) {
  Bytes ps;
  for (int i = 0; i < 500; ++i) {
    PutPack(ps, 3000 + i);
    PutPes(ps, i % 3 ? 0xE0 : 0xC0, 2000);
  }
  const std::string in = dir / "in.mpg";
  WriteAll(in, ps);
  {
    ProgressWindow w;
    ASSERT_EQ(MPEG2PSToTSFile(in.c_str(), (dir / "a.ts").c_str(), w.hwnd, w.msg), 1);
    ExpectProgressSequence(w.percents, true);
    EXPECT_EQ(w.percents.front(), 0);
  }
  const size_t whole = ReadAll(dir / "a.ts").size();
  {
    ProgressWindow w;
    // Stopping counts as success with error 0. The output then ends early but on a packet
    // boundary.
    w.abortAt = 40;
    EXPECT_EQ(MPEG2PSToTSFile(in.c_str(), (dir / "b.ts").c_str(), w.hwnd, w.msg), 1);
    EXPECT_EQ(HentraDLL_GetMPEGErrorCode(), 0);
    EXPECT_EQ(w.percents.back(), 40);
    const size_t part = ReadAll(dir / "b.ts").size();
    EXPECT_GT(part, 0u);
    EXPECT_LT(part, whole);
    EXPECT_EQ(part % 188, 0u);
  }
  {
    ProgressWindow w;
    // Cancels from inside the progress message. The last percentage of 20 shows that the
    // conversion stops without reporting another step.
    w.hook = [](int percent) {
      if (percent >= 20) HentraDLL_Convert_Cancel();
    };
    EXPECT_EQ(MPEG2PSToTSFile(in.c_str(), (dir / "c.ts").c_str(), w.hwnd, w.msg), 1);
    EXPECT_EQ(w.percents.back(), 20);
    EXPECT_LT(ReadAll(dir / "c.ts").size(), whole);
  }
}

// dlsym finds these names only if they are exported without C++ mangling. RTLD_NOW resolves the
// library's functions at load time, so an unresolved one shows up in dlopen.
TEST(HentraExportTest, CallableByPlainNames) {
  void* lib = dlopen((std::string(TESBA_BIN_DIR) + "/libhentra.so").c_str(), RTLD_NOW);
  ASSERT_TRUE(lib) << dlerror();
  for (const char* name :
       {"MPEG2PSToTSFile", "HentraDLL_Convert_Cancel", "HentraDLL_GetMPEGErrorCode"})
    EXPECT_TRUE(dlsym(lib, name)) << name;
  // The cast is not checked by the compiler: these signatures must be kept equal to the exported
  // ones by hand.
  auto convert = reinterpret_cast<int (*)(const char*, const char*, HWND, UINT)>(
      dlsym(lib, "MPEG2PSToTSFile"));
  auto error = reinterpret_cast<uint16_t (*)()>(dlsym(lib, "HentraDLL_GetMPEGErrorCode"));
  // The code read through the second pointer was set through the first, which shows that both
  // exports share one state.
  EXPECT_EQ(convert("/nonexistent/in.mpg", "/tmp/x.ts", 0, 0), 0);
  EXPECT_EQ(error(), 258);
  dlclose(lib);
}
