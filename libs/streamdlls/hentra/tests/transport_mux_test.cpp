// Transport multiplexing from stream handles: both streams carried byte for
// byte in the one-program layout, checked by the transport tools and ffprobe;
// refusals, delays, cancel and write failures.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "bench/mux/mux_bench_streams.h"
#include "libs/streamdlls/hentra/hentra.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/stream_handles.h"
#include "mpeglib/streams/mux/tests/mux_peer_checks.h"

namespace {

using namespace mux_test;

// Passes one stream of each kind. Null delays mean that both streams start without a shift.
int Multiplex(BenchStreams& s, const std::string& out, int* videoDelay = nullptr,
              int* audioDelay = nullptr, HWND hwnd = 0, UINT msg = 0) {
  return MPEG2TMultiplexFromStreams(1, 1, &s.video, &s.audio, videoDelay, audioDelay, out.c_str(),
                                    hwnd, msg);
}

// Runs the whole set of checks on each pair of video and audio, each in its own folder object.
// SCOPED_TRACE names the pair in a failure message.
TEST(TransportMux, EveryFixtureCarriesBothStreamsInTheLayout) {
  for (const Pair& pair : kPairs) {
    SCOPED_TRACE(pair.video);
    ScratchFolder dir;
    const std::string out = dir / "out.ts";
    BenchStreams s;
    ASSERT_EQ(s.Open(MuxFixture(pair.video).c_str(), MuxFixture(pair.audio).c_str()), 1);
    ASSERT_EQ(Multiplex(s, out), 1);
    EXPECT_EQ(HentraDLL_GetMPEGErrorCode(), 0);
    const PairInput in = ElementaryInputs(pair, dir);
    // Byte equality of the extracted streams shows that nothing was lost, doubled or reordered
    // between the packets.
    EXPECT_TRUE(FfmpegExtract(out, "0:v:0", pair.videoFormat, dir / "out.v") == in.videoBytes);
    EXPECT_TRUE(FfmpegExtract(out, "0:a:0", "mp2", dir / "out.a") == in.audioBytes);
    // With -v error ffmpeg prints errors only, and 2>&1 brings them into the captured text. An
    // empty string therefore means that the whole file decoded without one.
    EXPECT_EQ(Capture("ffmpeg -nostdin -v error -i '" + out + "' -f null - 2>&1"), "");
    ExpectInputDurations(out, pair, in);
    ExpectStampOrder(out, "v:0");
    ExpectStampOrder(out, "a:0");
    // The layout as tsinfo reads it.
    const std::string info = Capture("tsinfo '" + out + "' 2>&1");
    for (const char* want :
         {"Program 3152 -> PID 0c90", "PCR PID 0c10", "PID 00e0 ( 224) -> Stream type 02",
          "PID 00c0 ( 192) -> Stream type 03"}) {
      EXPECT_NE(info.find(want), std::string::npos) << want << "\n" << info;
    }
    // Section CRCs, continuity and rising PCRs by the independent checker and tsreport.
    const std::string check =
        Capture("python3 '" + Fixture("mux_check.py") + "' '" + out + "' --ts 2>&1");
    EXPECT_EQ(check.rfind("ok:", 0), 0u) << check;
    for (const char* pid : {"224", "192"}) {
      // tsreport -cnt writes a file into the current directory, so the command first changes to
      // the scratch folder. It marks trouble with "###".
      const std::string cnt =
          Capture("cd '" + dir.path() + "' && tsreport -cnt " + pid + " '" + out + "' 2>&1");
      EXPECT_EQ(cnt.find("###"), std::string::npos) << cnt;
    }
    const std::string timing = Capture("tsreport -t '" + out + "' 2>&1 | grep '^ .. PCR'");
    // Starting at -1 lets a first PCR of 0 pass.
    long long last = -1;
    int count = 0;
    // Stepping 3 bytes past a hit keeps strstr from finding the same "PCR" again. The number
    // follows directly, and atoll skips the blanks before it.
    for (const char* p = timing.c_str(); (p = std::strstr(p, "PCR")); p += 3, ++count) {
      const long long pcr = std::atoll(p + 3);
      EXPECT_GT(pcr, last);
      last = pcr;
    }
    // If grep matched no line the loop would check nothing, so a count of zero has to fail.
    EXPECT_GT(count, 0);
  }
}

// A minute of audio whose encoder never pads beside a minute of video: the
// stamps name the frames that begin in their packets, so ffmpeg decodes it
// without a message. At this mux rate (about 150 kbit/s) a slot lasts longer
// than the 100 ms within which PAT and PMT repeat.
TEST(TransportMux, UnpaddedAudioAtALowRate) {
  ScratchFolder dir;
  const std::string out = dir / "out.ts";
  // Both inputs are elementary streams already, so the extracted bytes can be compared with the
  // files themselves.
  const std::string video = MuxFixture("minute_ntsc.m1v"),
                    audio = MuxFixture("minute_44k_unpadded.mp2");
  BenchStreams s;
  ASSERT_EQ(s.Open(video.c_str(), audio.c_str()), 1);
  ASSERT_EQ(Multiplex(s, out), 1);
  EXPECT_EQ(Capture("ffmpeg -nostdin -v error -i '" + out + "' -f null - 2>&1"), "");
  EXPECT_TRUE(FfmpegExtract(out, "0:v:0", "mpeg1video", dir / "out.v") == ReadAll(video));
  EXPECT_TRUE(FfmpegExtract(out, "0:a:0", "mp2", dir / "out.a") == ReadAll(audio));
  const std::string check =
      Capture("python3 '" + Fixture("mux_check.py") + "' '" + out + "' --ts 2>&1");
  EXPECT_EQ(check.rfind("ok:", 0), 0u) << check;
}

// A stream whose last payload is 2000 bytes ends with a whole 2024-byte PES;
// one whose last payload is 1000 bytes with a 1020-byte PES and 5 null
// packets in its slot.
TEST(TransportMux, LastPesOfAStream) {
  // The audio is cut at a frame end chosen so that its length leaves the wanted remainder modulo
  // 2004, the payload of a full PES.
  const Bytes mp2 = ReadAll(MuxFixture("minute_44k_late.mp2"));  // 48 kbit/s
  std::vector<size_t> ends;                                      // end of each whole frame
  for (size_t at = 0; at + 4 <= mp2.size();) {
    // Layer II frame length: 144 * 48000 / 44100 is 156 in integer division, plus one byte when
    // the padding bit of the third header byte is set.
    at += 144 * 48000 / 44100 + ((mp2[at + 2] >> 1) & 1);
    // A frame that runs past the end of the file is not whole, so it offers no place to cut.
    if (at <= mp2.size()) ends.push_back(at);
  }
  // With 2000 bytes a short PES would save just 4 bytes, so the full 2024 is kept. With 1000 bytes
  // the PES shrinks to 1020, and the 1004 bytes saved hold 5 whole packets of 188.
  struct Case {
    uint32_t last;  // payload bytes of the last PES
    size_t pesSize, nulls;
  } cases[] = {{2000, 2024, 0}, {1000, 1020, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last);
    const auto n =
        std::find_if(ends.begin(), ends.end(), [&](size_t e) { return e % 2004 == c.last; });
    ASSERT_NE(n, ends.end());
    ScratchFolder dir;
    const std::string audio = dir / "a.mp2", out = dir / "out.ts";
    WriteAll(audio, Bytes(mp2.begin(), mp2.begin() + ptrdiff_t(*n)));
    BenchStreams s;
    ASSERT_EQ(s.Open(MuxFixture("vcd_1150k.m1v").c_str(), audio.c_str()), 1);
    ASSERT_EQ(Multiplex(s, out), 1);
    const Bytes d = ReadAll(out);
    const TsReport r = WalkTransportStream(d);
    ASSERT_FALSE(r.pes.at(0xC0).empty());
    const Bytes& last = r.pes.at(0xC0).back();
    // The length field leaves out the six bytes before and including itself.
    EXPECT_EQ(6 + ((size_t(last[4]) << 8) | last[5]), c.pesSize);
    EXPECT_TRUE(PesPayloads(r.pes.at(0xC0)) == ReadAll(audio));
    const size_t count = d.size() / 188;
    const auto pid = [&](size_t k) { return ((d[k * 188 + 1] & 0x1F) << 8) | d[k * 188 + 2]; };
    size_t after = count;  // the packet after the last audio packet
    for (size_t k = 0; k < count; ++k)
      if (pid(k) == 0xC0) after = k + 1;
    // Counting ends at the first packet of another PID, so null packets elsewhere in the file have
    // no influence.
    size_t nulls = 0;
    while (after + nulls < count && pid(after + nulls) == 0x1FFF) ++nulls;
    EXPECT_EQ(nulls, c.nulls);
  }
}

TEST(TransportMux, DelaysMoveTheAudio) {
  // The video delay stays 0, so the audio delay is the full difference. The tolerance is one audio
  // frame, 1152 / 44100 s or about 26 ms, which is less than 40 ms: a delay that had no effect
  // would fail.
  for (int delay : {0, 40, 500}) {
    ScratchFolder dir;
    BenchStreams s;
    ASSERT_EQ(s.Open(MuxFixture("vcd_1150k.m1v").c_str(), MuxFixture("mp2_44k_224k.mp2").c_str()),
              1);
    int videoDelay = 0, audioDelay = delay;
    ASSERT_EQ(Multiplex(s, dir / "out.ts", &videoDelay, &audioDelay), 1);
    const double delta = FirstPts(dir / "out.ts", "a:0") - FirstPts(dir / "out.ts", "v:0");
    EXPECT_NEAR(delta, delay / 1000.0, 1152 / 44100.0) << delay;
  }
}

TEST(TransportMux, RefusedBeforeTheOutputIsCreated) {
  ScratchFolder dir;
  BenchStreams s, ac3;
  ASSERT_EQ(s.Open(MuxFixture("vcd_1150k.m1v").c_str(), MuxFixture("mp2_44k_224k.mp2").c_str()), 1);
  ASSERT_EQ(ac3.Open(MuxFixture("vcd_1150k.m1v").c_str(), Fixture("ac3_48k_stereo.ac3").c_str()),
            1);
  // Holds video handles even where it is passed as audio. The number of streams is checked before
  // a handle is locked, so their kind does not matter in that case.
  HGLOBAL two[2] = {s.video, s.video};
  const std::string out = dir / "out.ts";
  struct Case {
    const char* name;
    int nVideo, nAudio;
    HGLOBAL* video;
    HGLOBAL* audio;
  } cases[] = {
      {"two video streams", 2, 1, two, &s.audio},
      {"two audio streams", 1, 2, &s.video, two},
      {"no stream", 0, 0, nullptr, nullptr},
      {"AC-3 audio", 1, 1, &ac3.video, &ac3.audio},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MPEG2TMultiplexFromStreams(c.nVideo, c.nAudio, c.video, c.audio, nullptr, nullptr,
                                         out.c_str(), 0, 0),
              0);
    EXPECT_EQ(HentraDLL_GetMPEGErrorCode(), kErrorInvalid);
    EXPECT_FALSE(fs::exists(out));
  }
  // A stream without a rate.
  auto* a = static_cast<AudioStreamBlock*>(GlobalLock(s.audio));
  a->format.bitRate = 0;
  GlobalUnlock(s.audio);
  EXPECT_EQ(Multiplex(s, out), 0);
  EXPECT_EQ(HentraDLL_GetMPEGErrorCode(), kErrorInvalid);
  EXPECT_FALSE(fs::exists(out));
}

TEST(TransportMux, CancelAndProgress) {
  ScratchFolder dir;
  BenchStreams s;
  ASSERT_EQ(s.Open(MuxFixture("vcd_1150k.m1v").c_str(), MuxFixture("mp2_44k_224k.mp2").c_str()), 1);
  {
    ProgressWindow window;
    ASSERT_EQ(Multiplex(s, dir / "full.ts", nullptr, nullptr, window.hwnd, window.msg), 1);
    ExpectProgressSequence(window.percents, false);
  }
  // 0 cancels at the first message, 50 in the middle. Both write part.ts, the second run replacing
  // the first.
  for (int at : {0, 50}) {
    ProgressWindow window;
    window.hook = [&](int percent) {
      if (percent >= at) HentraDLL_Convert_Cancel();
    };
    ASSERT_EQ(Multiplex(s, dir / "part.ts", nullptr, nullptr, window.hwnd, window.msg), 1);
    EXPECT_EQ(HentraDLL_GetMPEGErrorCode(), 0);
    EXPECT_LT(fs::file_size(dir / "part.ts"), fs::file_size(dir / "full.ts"));
    // Cancelling takes effect between two slots, so no transport packet is cut in half.
    EXPECT_EQ(fs::file_size(dir / "part.ts") % 188, 0u);
  }
}

TEST(TransportMux, WriteFailures) {
  ScratchFolder dir;
  BenchStreams s;
  ASSERT_EQ(s.Open(MuxFixture("vcd_1150k.m1v").c_str(), MuxFixture("mp2_44k_224k.mp2").c_str()), 1);
  EXPECT_EQ(Multiplex(s, dir / "missing/out.ts"), 0);
  EXPECT_NE(HentraDLL_GetMPEGErrorCode(), 0);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // Writing past the limit raises SIGXFSZ, which would end the test process. When it is ignored,
  // the write fails with an error instead.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Lowers the soft limit alone, so that the old value can be set again without privileges.
  small.rlim_cur = 100000;
  setrlimit(RLIMIT_FSIZE, &small);
  EXPECT_EQ(Multiplex(s, dir / "limited.ts"), 0);
  EXPECT_EQ(HentraDLL_GetMPEGErrorCode(), kErrorFileWrite);
  // Limit and signal handler belong to the whole process and must be restored for later tests. The
  // checks before this are EXPECTs, so a failure does not skip it.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previous);
}

}  // namespace
