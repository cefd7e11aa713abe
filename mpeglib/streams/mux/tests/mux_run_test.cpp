// Multiplexer runs over real streams: the output carries both elementary
// streams byte for byte, keeps the systems rules (checked by the independent
// checker and by ffmpeg, ffprobe and vcdimager), and fails cleanly.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstring>

#include "bench/mux/mux_bench_streams.h"
#include "mpeglib/streams/mux/tests/mux_peer_checks.h"
#include "mpeglib/streams/handles/audio_stream.h"
#include "mpeglib/streams/mux/mux_run.h"
#include "mpeglib/streams/handles/video_stream.h"
#include "mpeglib/streams/mux/tests/mux_test_streams.h"

namespace {

using namespace mux_test;

enum class Format { kMpeg1, kMpeg2, kVcd, kVcd2 };

const char* Name(Format f) {
  switch (f) {
    case Format::kMpeg1:
      return "mpeg1";
    case Format::kMpeg2:
      return "mpeg2";
    case Format::kVcd:
      return "vcd";
    default:
      return "vcd2";
  }
}

int Multiplex(Format f, BenchStreams& s, const std::string& out, HWND window = 0, UINT msg = 0,
              const int32_t* videoStart = nullptr, const int32_t* audioStart = nullptr) {
  switch (f) {
    case Format::kMpeg1:
      return MultiplexMpeg1System(1, 1, &s.video, &s.audio, videoStart, audioStart, out.c_str(),
                                  window, msg);
    case Format::kMpeg2:
      return MultiplexMpeg2Program(1, 1, &s.video, &s.audio, videoStart, audioStart, out.c_str(),
                                   window, msg);
    default:
      return MultiplexVideoCd(1, 1, &s.video, &s.audio, videoStart, audioStart,
                              f == Format::kVcd2 ? kVideoCdForm2 : kVideoCdForm1, out.c_str(),
                              window, msg);
  }
}

class MuxRunChecks : public ::testing::TestWithParam<Format> {};

TEST_P(MuxRunChecks, EveryFixtureCarriesBothStreamsAndKeepsTheRules) {
  const Format f = GetParam();
  const bool videoCd = f == Format::kVcd || f == Format::kVcd2;
  for (const Pair& pair : kPairs) {
    if (videoCd && !pair.videoCd) continue;
    SCOPED_TRACE(std::string(pair.video) + " " + Name(f));
    ScratchFolder dir;
    const std::string out = dir / "out.mpg";
    BenchStreams s;
    ASSERT_EQ(s.Open(MuxFixture(pair.video).c_str(), MuxFixture(pair.audio).c_str()), 1);
    ASSERT_EQ(Multiplex(f, s, out), 1) << LibraryLastError;
    // Both elementary streams, byte for byte.
    const PairInput in = ElementaryInputs(pair, dir);
    ASSERT_FALSE(in.videoBytes.empty());
    EXPECT_TRUE(FfmpegExtract(out, "0:v:0", pair.videoFormat, dir / "out.v") == in.videoBytes);
    EXPECT_TRUE(FfmpegExtract(out, "0:a:0", "mp2", dir / "out.a") == in.audioBytes);
    // ffmpeg reads it without complaint.
    EXPECT_EQ(Capture("ffmpeg -nostdin -v error -i '" + out + "' -f null - 2>&1"), "");
    // The independent checker of the systems rules.
    const char* flag = f == Format::kVcd ? " --vcd" : f == Format::kVcd2 ? " --vcd-form2" : "";
    const std::string check =
        Capture("python3 '" + Fixture("mux_check.py") + "' '" + out + "'" + flag + " 2>&1");
    EXPECT_EQ(check.rfind("ok:", 0), 0u) << check;
    // Durations within one picture, stamps in order.
    ExpectInputDurations(out, pair, in);
    ExpectStampOrder(out, "v:0");
    ExpectStampOrder(out, "a:0");
    if (f == Format::kVcd2) {
      const std::string log = Capture("cd '" + dir.path() +
                                      "' && vcdimager -t vcd2 -c x.cue -b x.bin out.mpg 2>&1; "
                                      "echo rc=$?");
      EXPECT_NE(log.find("rc=0"), std::string::npos) << log;
      EXPECT_EQ(log.find("WARN"), std::string::npos) << log;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, MuxRunChecks,
                         ::testing::Values(Format::kMpeg1, Format::kMpeg2, Format::kVcd,
                                           Format::kVcd2),
                         [](const auto& info) { return std::string(Name(info.param)); });

// A minute of audio of each padding and rate beside a minute of NTSC video:
// every packet's stamp names the frame that begins in it, no buffer
// overflows and no unit arrives late, as the checker and ffmpeg see it, and
// both streams come out byte for byte.
class MuxRunAudioFrames : public ::testing::TestWithParam<Format> {};

TEST_P(MuxRunAudioFrames, EveryPaddingAndRate) {
  const Format f = GetParam();
  struct Case {
    const char* audio;
    bool videoCd;  // 44.1 kHz: also a Video CD
  } cases[] = {
      {"minute_44k_unpadded.mp2", true}, {"minute_44k_ffmpeg.mp2", true},
      {"minute_44k_late.mp2", true},     {"minute_48k.mp2", false},
      {"minute_32k_ffmpeg.mp2", false},
  };
  const std::string video = MuxFixture("minute_ntsc.m1v");
  const Bytes videoBytes = ReadAll(video);
  for (const Case& c : cases) {
    if (f == Format::kVcd2 && !c.videoCd) continue;
    SCOPED_TRACE(c.audio);
    ScratchFolder dir;
    const std::string out = dir / "out.mpg";
    BenchStreams s;
    ASSERT_EQ(s.Open(video.c_str(), MuxFixture(c.audio).c_str()), 1);
    ASSERT_EQ(Multiplex(f, s, out), 1) << LibraryLastError;
    const std::string faults = Capture("python3 '" + Fixture("mux_check.py") + "' '" + out + "'" +
                                       (f == Format::kVcd2 ? " --vcd-form2" : "") + " 2>&1");
    EXPECT_EQ(faults.find("ok:") == 0 ? "" : faults, "");
    EXPECT_EQ(Capture("ffmpeg -nostdin -v error -i '" + out + "' -f null - 2>&1"), "");
    EXPECT_TRUE(FfmpegExtract(out, "0:v:0", "mpeg1video", dir / "out.v") == videoBytes);
    EXPECT_TRUE(FfmpegExtract(out, "0:a:0", "mp2", dir / "out.a") == ReadAll(MuxFixture(c.audio)));
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, MuxRunAudioFrames,
                         ::testing::Values(Format::kMpeg1, Format::kMpeg2, Format::kVcd2),
                         [](const auto& info) { return std::string(Name(info.param)); });

// Bursty variable-rate video: the start-up delay found from all pictures and,
// where the buffer cannot take the bursts at the planned rate, a higher mux
// rate get every unit in on time without overflowing a buffer.
class MuxRunBurstyVideo : public ::testing::TestWithParam<Format> {};

TEST_P(MuxRunBurstyVideo, NoUnitLateNoBufferOverflow) {
  const Pair pairs[] = {
      {"bursty_vbr.m1v", "bursty_44k.mp2", "mpeg1video", false},  // quantiser-coded
      {"bursty_d1.m2v", "bursty_48k.mp2", "mpeg2video", false},   // interlaced, 9 Mbit/s peaks
  };
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(pair.video);
    ScratchFolder dir;
    const std::string out = dir / "out.mpg";
    BenchStreams s;
    ASSERT_EQ(s.Open(MuxFixture(pair.video).c_str(), MuxFixture(pair.audio).c_str()), 1);
    ASSERT_EQ(Multiplex(GetParam(), s, out), 1) << LibraryLastError;
    const std::string check =
        Capture("python3 '" + Fixture("mux_check.py") + "' '" + out + "' 2>&1");
    EXPECT_EQ(check.rfind("ok:", 0), 0u) << check;
    EXPECT_EQ(Capture("ffmpeg -nostdin -v error -i '" + out + "' -f null - 2>&1"), "");
    EXPECT_TRUE(FfmpegExtract(out, "0:v:0", pair.videoFormat, dir / "out.v") ==
                ReadAll(MuxFixture(pair.video)));
    EXPECT_TRUE(FfmpegExtract(out, "0:a:0", "mp2", dir / "out.a") ==
                ReadAll(MuxFixture(pair.audio)));
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, MuxRunBurstyVideo,
                         ::testing::Values(Format::kMpeg1, Format::kMpeg2),
                         [](const auto& info) { return std::string(Name(info.param)); });

TEST(MuxRun, StartTimesMoveTheAudioAgainstTheVideo) {
  struct Case {
    int32_t video, audio;
  } cases[] = {{0, 0}, {1000, 1500}, {700, 200}};
  // Elementary streams, and the streams of a system file (whose own stamps
  // do not move them).
  const Pair sources[] = {kPairs[0], kPairs[5]};
  for (Format f : {Format::kMpeg1, Format::kMpeg2, Format::kVcd})
    for (const Pair& pair : sources)
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Name(f)) + " " + pair.video + " " + std::to_string(c.video) + "/" +
                     std::to_string(c.audio));
        ScratchFolder dir;
        BenchStreams s;
        ASSERT_EQ(s.Open(MuxFixture(pair.video).c_str(), MuxFixture(pair.audio).c_str()), 1);
        ASSERT_EQ(Multiplex(f, s, dir / "out.mpg", 0, 0, &c.video, &c.audio), 1);
        const double delta = FirstPts(dir / "out.mpg", "a:0") - FirstPts(dir / "out.mpg", "v:0");
        EXPECT_NEAR(delta, (c.audio - c.video) / 1000.0, 1152 / 44100.0);
      }
}

TEST(MuxRun, LayoutOfTheFirstPacksAndTheEnd) {
  ScratchFolder dir;
  BenchStreams s;
  ASSERT_EQ(s.Open(MuxFixture("vcd_1150k.m1v").c_str(), MuxFixture("mp2_44k_224k.mp2").c_str()), 1);
  ASSERT_EQ(Multiplex(Format::kMpeg1, s, dir / "m1.mpg"), 1);
  const Bytes m1 = ReadAll(dir / "m1.mpg");
  // A 12-byte pack header, an 18-byte system header, four 2024-byte packets.
  ASSERT_GT(m1.size(), 12u + 18 + 4 * 2024 + 4);
  EXPECT_EQ(m1[15], 0xBB);
  EXPECT_EQ((m1[16] << 8) | m1[17], 12);
  for (int i = 0; i < 4; ++i) {
    const size_t at = 30 + 2024 * size_t(i);
    EXPECT_EQ(m1[at + 2], 1);
    EXPECT_EQ((m1[at + 4] << 8) | m1[at + 5], 2018) << "packet " << i;
  }
  EXPECT_EQ(m1[30 + 4 * 2024 + 3], 0xBA);
  EXPECT_EQ(Bytes(m1.end() - 4, m1.end()), (Bytes{0, 0, 1, 0xB9}));
  // The first pack's clock step covers all its bytes, the system header included.
  for (Format f : {Format::kMpeg1, Format::kMpeg2}) {
    SCOPED_TRACE(Name(f));
    ASSERT_EQ(Multiplex(f, s, dir / "first.mpg"), 1);
    const Bytes out = ReadAll(dir / "first.mpg");
    ps::PackHeader first, second;
    ASSERT_TRUE(ps::ParsePackHeader(out, &first).ok());
    const Bytes packCode{0, 0, 1, 0xBA};
    const size_t at = size_t(
        std::search(out.begin() + 4, out.end(), packCode.begin(), packCode.end()) - out.begin());
    ASSERT_TRUE(ps::ParsePackHeader(std::span(out).subspan(at), &second).ok());
    EXPECT_GE(double(second.scrBase - first.scrBase),
              double(at) * ps::kClockRate / (50.0 * first.muxRate));
  }
  // Video CD: two opening sectors of system header and padding only.
  for (Format f : {Format::kVcd, Format::kVcd2}) {
    ASSERT_EQ(Multiplex(f, s, dir / "vcd.mpg"), 1);
    const Bytes vcd = ReadAll(dir / "vcd.mpg");
    const size_t second = 2324, third = second + (f == Format::kVcd ? 2304 : 2324);
    EXPECT_EQ(vcd[15], 0xBB);
    EXPECT_EQ(vcd[27 + 3], 0xBE);
    EXPECT_EQ(vcd[second + 3], 0xBA);
    EXPECT_EQ(vcd[second + 15], 0xBB);
    EXPECT_EQ(vcd[third + 3], 0xBA);
    EXPECT_NE(vcd[third + 15], 0xBB);
  }
}

// The last packet of a stream: sized for its header, padded or stretched.
TEST(MuxRun, LastPacketSizes) {
  struct Case {
    ps::Generation g;
    uint64_t left;
    bool pictureStarts;  // a picture with PTS and DTS starts at the packet's first byte
    uint32_t size;       // expected packet size
  } cases[] = {
      {ps::Generation::kMpeg1, 1990, false, 2010},  // a 14-byte padding packet follows
      {ps::Generation::kMpeg1, 2000, false, 2024},  // stretched: 15 stuffing bytes
      {ps::Generation::kMpeg1, 1997, false, 2017},  // 7 bytes: too few for a padding packet
      {ps::Generation::kMpeg1, 1998, false, 2018},  // stretching would need 17 stuffing bytes
      {ps::Generation::kMpeg1, 2000, true, 2024},   // stretched: 6 stuffing bytes
      {ps::Generation::kMpeg2, 1990, false, 2010},
      {ps::Generation::kMpeg2, 1990, true, 2012},  // 22 header bytes: every byte carried
      {ps::Generation::kMpeg2, 2000, true, 2024},  // a full packet: 2002 bytes, 2 left over
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + (c.pictureStarts ? " stamped" : ""));
    MuxTestRun run;
    run.AddVideo(2875, 20, 4, 5750);
    run.AddAudio(224000, 44100, 2, 100000);
    ASSERT_EQ(run.Compute(), 1);
    MuxContext& m = *run.context;
    m.currentUnit[0] = 0;
    m.bytesWritten[0] = c.pictureStarts ? 5750 : 5751;
    m.totalBytes[0] = m.bytesWritten[0] + c.left;
    const MuxPacketPlan plan = PlanMuxPacket(&m, c.g, 0);
    EXPECT_EQ(plan.size, c.size);
    EXPECT_EQ(plan.stamps.hasDts, c.pictureStarts);
    const uint32_t header = MuxStreamHeaderSize(m, c.g, 0, plan.size, plan.payload, plan.stamps);
    if (c.size < 2024 || c.left + header <= 2024) {
      EXPECT_EQ(plan.size - header, c.left) << "every byte left is carried";
    }
  }
}

// What follows each packet of a Video CD stream, sector by sector: the
// stream id and size of every packet, 0xB9 for an end code.
struct SectorItem {
  uint8_t id;
  size_t size;
};

std::vector<SectorItem> VideoCdItems(const Bytes& d) {
  std::vector<SectorItem> items;
  for (size_t i = 0; i + 4 <= d.size();) {
    if (d[i] != 0 || d[i + 1] != 0 || d[i + 2] != 1) {
      ++i;  // the zero fill of a form 2 audio sector
      continue;
    }
    const uint8_t id = d[i + 3];
    const size_t size = id == 0xBA ? 12 : id == 0xB9 ? 4 : 6 + ((d[i + 4] << 8) | d[i + 5]);
    if (id != 0xBA) items.push_back({id, size});
    i += size;
  }
  return items;
}

// An audio stream whose last packet leaves 4-6, 7-10 or 11 and more bytes of
// its 2292: a packet 4 bytes short and the end code; a padding packet and an
// end sector after all; a padding packet and the end code.
TEST(MuxRun, VideoCdAudioEndings) {
  const Bytes mp2 = ReadAll(MuxFixture("minute_44k_ffmpeg.mp2"));  // 48 kbit/s
  std::vector<size_t> ends;                                        // end of each whole frame
  for (size_t at = 0; at + 4 <= mp2.size();) {
    at += 144 * 48000 / 44100 + ((mp2[at + 2] >> 1) & 1);
    if (at <= mp2.size()) ends.push_back(at);
  }
  struct Case {
    uint32_t least, most;  // bytes the last packet leaves
    uint32_t packet;       // its size, 0: 2292 less what it leaves
    bool padding, endCode;
  } cases[] = {{4, 6, 2288, false, true}, {7, 10, 0, true, false}, {11, 2000, 0, true, true}};
  for (const Case& c : cases) {
    size_t frames = 0;
    uint32_t left = 0;  // bytes the last packet leaves of its 2292
    for (size_t n = 4; n < ends.size() && frames == 0; ++n) {
      left = uint32_t(2279 - ((ends[n - 1] - 1) % 2279 + 1));
      if (left >= c.least && left <= c.most) frames = n;
    }
    ASSERT_NE(frames, 0u) << c.least;
    for (Format f : {Format::kVcd, Format::kVcd2}) {
      SCOPED_TRACE(std::to_string(left) + " bytes left, " + Name(f));
      ScratchFolder dir;
      const std::string audio = dir / "a.mp2", out = dir / "out.mpg";
      WriteAll(audio, Bytes(mp2.begin(), mp2.begin() + ptrdiff_t(ends[frames - 1])));
      BenchStreams s;
      ASSERT_EQ(s.Open(MuxFixture("vcd_1150k.m1v").c_str(), audio.c_str()), 1);
      ASSERT_EQ(Multiplex(f, s, out), 1) << LibraryLastError;
      const Bytes d = ReadAll(out);
      const std::vector<SectorItem> items = VideoCdItems(d);
      size_t last = items.size();
      for (size_t i = 0; i < items.size(); ++i)
        if (items[i].id == 0xC0) last = i;
      ASSERT_LT(last + 1, items.size());
      EXPECT_EQ(items[last].size, c.packet ? c.packet : 2292 - left);
      size_t next = last + 1;
      if (c.padding) {
        EXPECT_EQ(items[next].id, 0xBE);
        EXPECT_EQ(items[next].size, c.endCode ? left - 4 : left);
        ++next;
      }
      ASSERT_LT(next, items.size());
      EXPECT_EQ(items[next].id == 0xB9, c.endCode);
      // Without its end code in the packet's sector the audio gets an end
      // sector of its own: padding of 2288 bytes and the end code.
      const size_t form1Audio = f == Format::kVcd ? 2304 : 2324;
      const size_t tail = d.size() - form1Audio;
      if (!c.endCode) {
        EXPECT_EQ(VideoCdItems(Bytes(d.begin() + ptrdiff_t(tail), d.end())).front().size, 2288u);
      }
      EXPECT_EQ(std::count_if(items.begin(), items.end(),
                              [](const SectorItem& i) { return i.id == 0xB9; }),
                2);
      const std::string check = Capture("python3 '" + Fixture("mux_check.py") + "' '" + out + "'" +
                                        (f == Format::kVcd ? " --vcd" : " --vcd-form2") + " 2>&1");
      EXPECT_EQ(check.rfind("ok:", 0), 0u) << check;
      EXPECT_TRUE(FfmpegExtract(out, "0:a:0", "mp2", dir / "out.a") == ReadAll(audio));
    }
  }
}

TEST(MuxRun, ProgressAndCancel) {
  for (Format f : {Format::kMpeg1, Format::kMpeg2, Format::kVcd, Format::kVcd2}) {
    SCOPED_TRACE(Name(f));
    ScratchFolder dir;
    BenchStreams s;
    ASSERT_EQ(s.Open(MuxFixture("vcd_1150k.m1v").c_str(), MuxFixture("mp2_44k_224k.mp2").c_str()),
              1);
    {
      ProgressWindow window;
      ASSERT_EQ(Multiplex(f, s, dir / "full.mpg", window.hwnd, window.msg), 1);
      ExpectProgressSequence(window.percents, false);
      EXPECT_GE(window.percents.back(), 99);
    }
    const bool videoCd = f == Format::kVcd || f == Format::kVcd2;
    {
      ProgressWindow window;
      window.abortAt = 0;
      ASSERT_EQ(Multiplex(f, s, dir / "first.mpg", window.hwnd, window.msg), 1);
      EXPECT_EQ(window.percents.size(), 1u);
      const Bytes out = ReadAll(dir / "first.mpg");
      if (!videoCd) {
        EXPECT_EQ(out, (Bytes{0, 0, 1, 0xB9}));
      } else {
        // Two opening sectors and the two end sectors.
        const size_t audio = f == Format::kVcd ? 2304 : 2324;
        EXPECT_EQ(out.size(), 2 * (2324 + audio));
        const std::string check = Capture("python3 '" + Fixture("mux_check.py") + "' '" +
                                          (dir / "first.mpg") + "' --vcd 2>&1");
        EXPECT_EQ(check.rfind("ok:", 0), 0u) << check;
      }
    }
    {
      ProgressWindow window;
      window.abortAt = 50;
      ASSERT_EQ(Multiplex(f, s, dir / "middle.mpg", window.hwnd, window.msg), 1);
      EXPECT_EQ(window.percents.back(), 50);
      const Bytes out = ReadAll(dir / "middle.mpg");
      const Bytes full = ReadAll(dir / "full.mpg");
      EXPECT_LT(out.size(), full.size());
      ASSERT_GT(out.size(), 4u);
      const Bytes tail(out.end() - (f == Format::kVcd2 ? 24 : 4),
                       out.end() - (f == Format::kVcd2 ? 20 : 0));
      EXPECT_EQ(tail, (Bytes{0, 0, 1, 0xB9}));
    }
  }
}

TEST(MuxRun, RefusedBeforeAnyFileIsCreated) {
  struct Case {
    const char* name;
    const char* video;
    const char* audio;
    uint32_t videoCount, audioCount;
    Format format;
  } cases[] = {
      {"AC-3 audio", "vcd_1150k.m1v", "../ac3_48k_stereo.ac3", 1, 1, Format::kMpeg2},
      {"AC-3 audio, Video CD", "vcd_1150k.m1v", "../ac3_48k_stereo.ac3", 1, 1, Format::kVcd},
      {"no stream", "vcd_1150k.m1v", "mp2_44k_224k.mp2", 0, 0, Format::kMpeg1},
      {"Video CD without video", "vcd_1150k.m1v", "mp2_44k_224k.mp2", 0, 1, Format::kVcd},
      {"17 video streams", "vcd_1150k.m1v", "mp2_44k_224k.mp2", 17, 1, Format::kMpeg1},
      {"33 audio streams", "vcd_1150k.m1v", "mp2_44k_224k.mp2", 1, 33, Format::kMpeg2},
      // What a Video CD cannot carry.
      {"Video CD of 720x576 MPEG-2", "cbr_6m.m2v", "mp2_44k_224k.mp2", 1, 1, Format::kVcd},
      {"Video CD of 48 kHz audio", "vcd_1150k.m1v", "mp2_48k_192k.mp2", 1, 1, Format::kVcd},
      {"Video CD of 32 kHz audio", "minute_ntsc.m1v", "minute_32k_ffmpeg.mp2", 1, 1, Format::kVcd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder dir;
    BenchStreams s;
    ASSERT_EQ(s.Open(MuxFixture(c.video).c_str(), MuxFixture(c.audio).c_str()), 1);
    std::vector<HGLOBAL> video(c.videoCount, s.video), audio(c.audioCount, s.audio);
    const std::string out = dir / "out.mpg";
    int r = 0;
    if (c.format == Format::kVcd) {
      r = MultiplexVideoCd(uint8_t(c.videoCount), uint8_t(c.audioCount), video.data(), audio.data(),
                           nullptr, nullptr, kVideoCdForm1, out.c_str(), 0, 0);
    } else if (c.format == Format::kMpeg1) {
      r = MultiplexMpeg1System(c.videoCount, c.audioCount, video.data(), audio.data(), nullptr,
                               nullptr, out.c_str(), 0, 0);
    } else {
      r = MultiplexMpeg2Program(c.videoCount, c.audioCount, video.data(), audio.data(), nullptr,
                                nullptr, out.c_str(), 0, 0);
    }
    EXPECT_EQ(r, 0);
    EXPECT_EQ(LibraryLastError, kErrorInvalid);
    EXPECT_FALSE(fs::exists(out));
  }
}

// A run whose audio block cannot be locked leaves the video block unlocked.
TEST(MuxRun, FailedLockLeavesNoBlockLocked) {
  ScratchFolder dir;
  BenchStreams s;
  ASSERT_EQ(s.Open(MuxFixture("vcd_1150k.m1v").c_str(), MuxFixture("mp2_44k_224k.mp2").c_str()), 1);
  HGLOBAL gone = 0;
  const std::string out = dir / "out.mpg";
  for (Format f : {Format::kMpeg1, Format::kMpeg2, Format::kVcd}) {
    SCOPED_TRACE(Name(f));
    const int r =
        f == Format::kVcd ? MultiplexVideoCd(1, 1, &s.video, &gone, nullptr, nullptr, kVideoCdForm1,
                                             out.c_str(), 0, 0)
        : f == Format::kMpeg1
            ? MultiplexMpeg1System(1, 1, &s.video, &gone, nullptr, nullptr, out.c_str(), 0, 0)
            : MultiplexMpeg2Program(1, 1, &s.video, &gone, nullptr, nullptr, out.c_str(), 0, 0);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(GlobalFlags(s.video) & GMEM_LOCKCOUNT, 0u);
    EXPECT_FALSE(fs::exists(out));
  }
}

TEST(MuxRun, DamagedInputsEndCleanly) {
  struct Case {
    const char* video;
    const char* audio;
  } cases[] = {{"damaged_flipped.m2v", "damaged_flipped.mp2"},
               {"damaged_truncated.mpg", "damaged_truncated.mpg"}};
  for (const Case& c : cases) {
    for (Format f : {Format::kMpeg1, Format::kMpeg2, Format::kVcd2}) {
      SCOPED_TRACE(std::string(c.video) + " " + Name(f));
      ScratchFolder dir;
      BenchStreams s;
      ASSERT_EQ(s.Open(Fixture(c.video).c_str(), Fixture(c.audio).c_str()), 1);
      const int r = Multiplex(f, s, dir / "out.mpg");
      if (r == 0) {
        EXPECT_NE(LibraryLastError, 0);
        continue;
      }
      // Whatever the content, the stream is closed by its end code.
      const char* flag = f == Format::kVcd2 ? " --vcd-form2" : "";
      const std::string check = Capture("python3 '" + Fixture("mux_check.py") + "' '" +
                                        (dir / "out.mpg") + "'" + flag + " 2>&1");
      EXPECT_EQ(check.find("end code"), std::string::npos) << check;
    }
  }
}

TEST(MuxRun, StreamOfNoRateIsRefused) {
  ScratchFolder dir;
  BenchStreams s;
  ASSERT_EQ(s.Open(MuxFixture("vcd_1150k.m1v").c_str(), MuxFixture("mp2_44k_224k.mp2").c_str()), 1);
  auto* a = static_cast<AudioStreamBlock*>(GlobalLock(s.audio));
  a->format.bitRate = 0;
  GlobalUnlock(s.audio);
  EXPECT_EQ(Multiplex(Format::kMpeg1, s, dir / "out.mpg"), 0);
  EXPECT_EQ(LibraryLastError, kErrorInvalid);
  EXPECT_FALSE(fs::exists(dir / "out.mpg"));
}

TEST(MuxRun, OutputThatNamesAnInputIsRefused) {
  ScratchFolder dir;
  const std::string video = dir / "v.m1v";
  WriteAll(video, ReadAll(MuxFixture("vcd_1150k.m1v")));
  fs::create_symlink(video, dir / "link.mpg");
  BenchStreams s;
  ASSERT_EQ(s.Open(video.c_str(), MuxFixture("mp2_44k_224k.mp2").c_str()), 1);
  for (const std::string& out : {video, dir / "link.mpg"}) {
    EXPECT_EQ(Multiplex(Format::kMpeg2, s, out), 0);
    EXPECT_EQ(LibraryLastError, kErrorFileOpen);
  }
  EXPECT_TRUE(ReadAll(video) == ReadAll(MuxFixture("vcd_1150k.m1v")));
}

TEST(MuxRun, UnwritableFolderAndFailedWrites) {
  ScratchFolder dir;
  BenchStreams s;
  ASSERT_EQ(s.Open(MuxFixture("vcd_1150k.m1v").c_str(), MuxFixture("mp2_44k_224k.mp2").c_str()), 1);
  EXPECT_EQ(Multiplex(Format::kMpeg1, s, dir / "missing/out.mpg"), 0);
  EXPECT_EQ(LibraryLastError, kErrorFileOpen);
  // A file size limit makes the writes fail part way.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 100000;
  setrlimit(RLIMIT_FSIZE, &small);
  for (Format f : {Format::kMpeg1, Format::kMpeg2, Format::kVcd, Format::kVcd2}) {
    SCOPED_TRACE(Name(f));
    EXPECT_EQ(Multiplex(f, s, dir / "limited.mpg"), 0);
    EXPECT_EQ(LibraryLastError, kErrorFileWrite);
  }
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
}

}  // namespace

namespace {

// Opened streams with their counts measured.
struct MeasuredStreams : BenchStreams {
  MeasuredStreams(const std::string& video, const std::string& audio) {
    EXPECT_EQ(Open(MuxFixture(video).c_str(), MuxFixture(audio).c_str()), 1);
    EXPECT_EQ(VideoGetInfo(this->video, nullptr, 1), 1);
    EXPECT_EQ(AudioGetInfo(this->audio, nullptr), 1);
  }
};

int ProbeFrames(const std::string& file, const char* stream) {
  return std::atoi(
      Capture("ffprobe -v error -count_packets -select_streams " + std::string(stream) +
              " -show_entries stream=nb_read_packets -of csv=p=0 '" + MuxFixture(file) + "'")
          .c_str());
}

TEST(MuxAlign, PictureRangeAndTheFramesThatPlayWithIt) {
  MeasuredStreams s("vcd_1150k.m1v", "mp2_44k_224k.mp2");
  const int frames = ProbeFrames("mp2_44k_224k.mp2", "a:0");
  ASSERT_GT(frames, 60);
  struct Case {
    uint32_t first, last;
    uint32_t wantFirst, wantLast, wantFirstFrame, wantLastFrame;
  } cases[] = {
      // 40 pictures at 25 Hz with 38.28125 frames per second: trunc(40 x 38.28125 / 25 - 0.5).
      {0, 39, 0, 39, 0, 60},
      {0, 9, 0, 9, 0, 14},
      {30, 10, 10, 10, 15, 16},    // a first picture after the last one is moved to it
      {100, 200, 39, 39, 60, 60},  // clamped to the stream
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
    uint32_t first = c.first, last = c.last, firstFrame = 99, lastFrame = 99;
    ASSERT_EQ(AlignAudioToVideoRange(s.audio, s.video, &first, &last, &firstFrame, &lastFrame, 0),
              1);
    EXPECT_EQ(first, c.wantFirst);
    EXPECT_EQ(last, c.wantLast);
    EXPECT_EQ(firstFrame, c.wantFirstFrame);
    EXPECT_EQ(lastFrame, c.wantLastFrame);
  }
  // An offset moves the audio earlier, down to its first frame; the pictures stay.
  uint32_t first = 20, last = 39, firstFrame = 0, lastFrame = 0;
  ASSERT_EQ(AlignAudioToVideoRange(s.audio, s.video, &first, &last, &firstFrame, &lastFrame, 0.4),
            1);
  EXPECT_EQ(first, 20u);
  EXPECT_NEAR(firstFrame, 0.4 * 38.28125, 1);
  first = 2;
  ASSERT_EQ(AlignAudioToVideoRange(s.audio, s.video, &first, &last, &firstFrame, &lastFrame, 0.4),
            1);
  EXPECT_EQ(first, 2u);
  EXPECT_EQ(last, 39u);
  EXPECT_EQ(firstFrame, 0u);

  double delta = 0;
  ASSERT_EQ(GetAudioVideoDurationDelta(s.audio, s.video, &delta), 1);
  EXPECT_NEAR(delta, 40 / 25.0 - frames / 38.28125, 1e-9);
}

TEST(MuxAlign, AudioIsTakenAtThePicturesTimeByTheFirstTimeStamps) {
  // The audio of this program file starts 200 ms after its video.
  const std::string file = "program_audio_later.mpg";
  MeasuredStreams s(file, file);
  const double lead = FirstPts(MuxFixture(file), "a:0") - FirstPts(MuxFixture(file), "v:0");
  ASSERT_NEAR(lead, 0.2, 0.01);
  struct Case {
    uint32_t first;
    double audioStart;  // seconds into the audio
  } cases[] = {{0, 0}, {5, 0.2 - lead}, {8, 0.32 - lead}};
  for (const Case& c : cases) {
    uint32_t first = c.first, last = 9, firstFrame = 99, lastFrame = 0;
    ASSERT_EQ(AlignAudioToVideoRange(s.audio, s.video, &first, &last, &firstFrame, &lastFrame, 0),
              1);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, 9u);
    EXPECT_NEAR(firstFrame, c.audioStart * 44100 / 1152, 0.5) << c.first;
    EXPECT_NEAR(lastFrame, (0.4 - lead) * 44100 / 1152 - 1, 1) << c.first;
  }
}

TEST(MuxAlign, UnlockableBlocksGiveZero) {
  MeasuredStreams s("vcd_1150k.m1v", "mp2_44k_224k.mp2");
  uint32_t first = 0, last = 1, ff = 0, lf = 0;
  double delta = 0;
  EXPECT_EQ(AlignAudioToVideoRange(s.audio, 0, &first, &last, &ff, &lf, 0), 0);
  EXPECT_EQ(AlignAudioToVideoRange(0, s.video, &first, &last, &ff, &lf, 0), 0);
  EXPECT_EQ(GetAudioVideoDurationDelta(0, s.video, &delta), 0);
}

}  // namespace
