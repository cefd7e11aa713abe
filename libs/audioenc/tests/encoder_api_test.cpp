// The exported interface: setters, frame lengths and padding, header fields, CRC,
// refusals, allocation limits and input consumption. Every encode runs in a fresh
// child process, so that settings and tables start from a fresh load.
#include <gtest/gtest.h>

#include <set>

#include "libs/audioenc/tests/encode_helpers.h"
#include "libs/audioenc/tests/mpa_frames.h"

using namespace selvane_test;

namespace {

Pcm Silence(const EncodeOptions& o, int frames) {
  Pcm p;
  p.channels = InputChannels(o);
  p.rate = static_cast<int>(o.inHz);
  p.samples.assign(SamplesPerFrame(o) * static_cast<size_t>(frames), 0);
  return p;
}

std::vector<MpaHeader> Headers(const Encoded& e) {
  std::vector<MpaHeader> hs;
  for (const auto& f : SplitFrames(e.stream)) {
    MpaHeader h;
    ParseHeader(f.data(), h);
    hs.push_back(h);
  }
  return hs;
}

struct LengthCase {
  const char* name;
  EncodeOptions o;
  int shortLen, longLen;  // the two lengths (equal without padding)
  int id, sfIndex, bitrateIndex;
};

}  // namespace

TEST(SelvaneFrames, LengthsPaddingAndHeaderFields) {
  const LengthCase cases[] = {
      {"L2 48k stereo 192", Options(2, 48000, 48000, 0, 0, 192), 576, 576, 1, 1, 10},
      {"L2 44.1k stereo 192", Options(2, 44100, 44100, 0, 0, 192), 626, 627, 1, 0, 10},
      {"L2 44.1k stereo 128", Options(2, 44100, 44100, 0, 0, 128), 417, 418, 1, 0, 8},
      {"L2 32k stereo 384", Options(2, 32000, 32000, 0, 0, 384), 1728, 1728, 1, 2, 14},
      {"L1 32k stereo 384", Options(1, 32000, 32000, 0, 0, 384), 576, 576, 1, 2, 12},
      {"L1 44.1k stereo 192", Options(1, 44100, 44100, 0, 0, 192), 208, 212, 1, 0, 6},
      {"L2 24k mono 64", Options(2, 24000, 24000, 3, 3, 64), 384, 384, 0, 1, 8},
      {"L2 22.05k mono 64", Options(2, 22050, 22050, 3, 3, 64), 417, 418, 0, 0, 8},
      {"L1 22.05k mono 32", Options(1, 22050, 22050, 3, 3, 32), 68, 72, 0, 0, 1},
      {"L2 48k to 16k mono 160", Options(2, 48000, 16000, 3, 3, 160), 1440, 1440, 0, 2, 14},
      {"L2 48k to 24k stereo 128", Options(2, 48000, 24000, 0, 0, 128), 768, 768, 0, 1, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int frames = 60;
    const Encoded e = EncodeFresh(c.o, Silence(c.o, frames).samples, frames);
    ASSERT_TRUE(e.ok);
    ASSERT_EQ(e.results.size(), static_cast<size_t>(frames));
    const auto hs = Headers(e);
    ASSERT_EQ(hs.size(), static_cast<size_t>(frames));
    long total = 0;
    for (int i = 0; i < frames; ++i) {
      const MpaHeader& h = hs[i];
      const int len = e.results[i];
      EXPECT_TRUE(len == c.shortLen || len == c.longLen) << "frame " << i << " length " << len;
      EXPECT_EQ(h.Bytes(), len) << "frame " << i;
      EXPECT_EQ(h.padding, len == c.longLen && c.longLen != c.shortLen ? 1 : 0);
      EXPECT_EQ(h.id, c.id);
      EXPECT_EQ(h.layer, c.o.layer);
      EXPECT_EQ(h.sfIndex, c.sfIndex);
      EXPECT_EQ(h.bitrateIndex, c.bitrateIndex);
      EXPECT_EQ(h.mode, c.o.outMode);
      EXPECT_EQ(h.privateBit, 0);
      EXPECT_EQ(h.emphasis, 0);
      total += len;
    }
    EXPECT_EQ(hs[0].padding, 0) << "the first frame since loading is never padded";
    // Over many frames the padding keeps the exact average frame length.
    const double exact =
        (c.o.layer == 1 ? 48.0 : 144.0) * hs[0].Kbps() * 1000.0 / hs[0].SampleRate();
    EXPECT_NEAR(static_cast<double>(total), exact * frames, c.o.layer == 1 ? 8.0 : 2.0);
  }
}

TEST(SelvaneFrames, PaddingPatternAt128kbps) {
  EncodeOptions o;
  o.inHz = o.outHz = 44100;
  o.kbps = 128;
  const int frames = 200;
  const Encoded e = EncodeFresh(o, Silence(o, frames).samples, frames);
  ASSERT_TRUE(e.ok);
  std::vector<int> unpadded;
  for (int i = 0; i < frames; ++i) {
    ASSERT_TRUE(e.results[i] == 417 || e.results[i] == 418);
    if (e.results[i] == 417) unpadded.push_back(i);
  }
  // First frame unpadded, the next 24 padded, the 26th unpadded, then gaps of 24 and 25 in turn.
  ASSERT_GE(unpadded.size(), 5u);
  EXPECT_EQ(unpadded[0], 0);
  EXPECT_EQ(unpadded[1], 25);
  for (size_t i = 2; i < unpadded.size(); ++i)
    EXPECT_EQ(unpadded[i] - unpadded[i - 1], i % 2 == 0 ? 24 : 25) << "gap " << i;
}

TEST(SelvaneFrames, EachEncodingStartsAfresh) {
  // The same input from two fresh loads gives the same bytes.
  EncodeOptions o;
  o.inHz = o.outHz = 44100;
  o.kbps = 128;  // 64 kbit/s per channel: the allocation continuity rule is active
  const Pcm p = Broadband(44100, 1.0);
  const Encoded a = EncodeFresh(o, p.samples, FramesFor(o, p));
  const Encoded b = EncodeFresh(o, p.samples, FramesFor(o, p));
  ASSERT_TRUE(a.ok && b.ok);
  EXPECT_EQ(a.stream, b.stream);
  // A second encoding in the same process pads (first frame unpadded) and
  // allocates as a fresh load does, however many frames the first one had.
  const Encoded fresh = EncodeFresh(o, p.samples, 30);
  for (const int before : {10, 11}) {
    SCOPED_TRACE(before);
    bool ok = false;
    const std::string raw = RunFresh(
        [&] {
          MpegAudCompressInitDLL();
          ApplyOptions(o);
          EncodeHere(o, p.samples, before);
          return EncodeHere(o, p.samples, 30);
        },
        &ok);
    const Encoded second = Decode(raw, ok);
    ASSERT_TRUE(second.ok && fresh.ok);
    EXPECT_EQ(second.results, fresh.results);
    EXPECT_EQ(second.stream, fresh.stream);
  }
}

TEST(SelvaneFrames, JointStereoBoundAndHeaderBits) {
  struct Case {
    unsigned hz;
    int kbps;
    int ext;
  };
  const Case cases[] = {{48000, 192, 2}, {48000, 160, 1}, {44100, 128, 0}, {44100, 256, 3},
                        {22050, 112, 2}, {24000, 64, 0},  {16000, 96, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.hz << " Hz " << c.kbps << " kbit/s");
    EncodeOptions o;
    o.inHz = o.outHz = c.hz;
    o.kbps = c.kbps;
    o.outMode = 1;
    o.copyright = 1;
    o.original = 1;
    o.crc = 1;
    const Pcm p = Broadband(static_cast<int>(c.hz), 0.3);
    const Encoded e = EncodeFresh(o, p.samples, 8);
    ASSERT_TRUE(e.ok);
    const auto hs = Headers(e);
    ASSERT_EQ(hs.size(), 8u);
    for (const auto& h : hs) {
      EXPECT_EQ(h.mode, 1);
      EXPECT_EQ(h.modeExt, c.ext);
      EXPECT_EQ(h.copyright, 1);
      EXPECT_EQ(h.original, 1);
      EXPECT_EQ(h.protection, 0);
    }
  }
}

TEST(SelvaneFrames, CrcCoversHeaderAndSideInformation) {
  struct Case {
    const char* name;
    int layer;
    unsigned in, out;
    int inMode, outMode, kbps;
  };
  const Case cases[] = {
      {"L2 stereo 44.1k", 2, 44100, 44100, 0, 0, 192},
      {"L2 joint 48k", 2, 48000, 48000, 0, 1, 128},
      {"L2 dual 32k", 2, 32000, 32000, 0, 2, 96},
      {"L2 mono 48k low", 2, 48000, 48000, 3, 3, 48},
      {"L2 low rate 24k", 2, 24000, 24000, 0, 0, 96},
      {"L1 stereo 48k", 1, 48000, 48000, 0, 0, 256},
      {"L1 joint 44.1k", 1, 44100, 44100, 0, 1, 192},
      {"L1 mono 16k", 1, 16000, 16000, 3, 3, 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const EncodeOptions o = Options(c.layer, c.in, c.out, c.inMode, c.outMode, c.kbps, 1);
    const Pcm p = Broadband(static_cast<int>(c.in), 0.5, InputChannels(o));
    const Encoded e = EncodeFresh(o, p.samples, 10);
    ASSERT_TRUE(e.ok);
    const auto frames = SplitFrames(e.stream);
    ASSERT_EQ(frames.size(), 10u);
    for (const auto& f : frames) {
      MpaHeader h;
      ASSERT_TRUE(ParseHeader(f.data(), h));
      ASSERT_EQ(h.protection, 0);
      const SideInfo s = ParseSideInfo(f.data(), h);
      const uint16_t stored = static_cast<uint16_t>(f[4] << 8 | f[5]);
      EXPECT_EQ(stored, ProtectedBitsCrc(f.data(), s));
    }
  }
}

TEST(SelvaneFrames, RefusedFramesWriteNothingAndDoNotCount) {
  // 200 kbit/s has no Layer II index: every frame is refused, the buffer stays untouched.
  EncodeOptions o;
  o.kbps = 200;
  Encoded e = EncodeFresh(o, Silence(o, 4).samples, 4);
  ASSERT_TRUE(e.ok) << "a refused frame touched the caller's buffer";
  EXPECT_EQ(e.results, std::vector<int>(4, -1));
  EXPECT_TRUE(e.stream.empty());

  // Two-channel Layer I at 32 kbit/s and 44.1 or 48 kHz: 32-byte frames cannot hold the
  // 36 bytes of header and allocation fields (38 with the CRC); joint stereo with bound 4
  // and mono need fewer and are coded.
  struct Fit {
    EncodeOptions o;
    bool coded;
  };
  const Fit fits[] = {
      {Options(1, 48000, 48000, 0, 0, 32), false},   {Options(1, 48000, 48000, 0, 2, 32, 1), false},
      {Options(1, 44100, 44100, 0, 0, 32), false},   {Options(1, 44100, 44100, 0, 2, 32, 1), false},
      {Options(1, 48000, 48000, 0, 1, 32, 1), true}, {Options(1, 48000, 48000, 3, 3, 32, 1), true},
      {Options(1, 32000, 32000, 0, 0, 32, 1), true}, {Options(1, 48000, 48000, 0, 0, 64, 1), true},
  };
  for (const auto& c : fits) {
    SCOPED_TRACE(::testing::Message()
                 << c.o.inHz << " Hz mode " << c.o.outMode << " crc " << c.o.crc);
    const Encoded f = EncodeFresh(c.o, Silence(c.o, 3).samples, 3);
    ASSERT_TRUE(f.ok) << "a refused frame touched the caller's buffer";
    if (!c.coded) {
      EXPECT_EQ(f.results, std::vector<int>(3, -1));
      continue;
    }
    for (const auto& frame : SplitFrames(f.stream)) {
      MpaHeader h;
      ASSERT_TRUE(ParseHeader(frame.data(), h));
      EXPECT_LE(ParseSideInfo(frame.data(), h).end, 8 * h.Bytes());
    }
    EXPECT_EQ(SplitFrames(f.stream).size(), 3u);
  }

  // 8000 Hz is accepted by the setter but has no sampling frequency index.
  bool ok = false;
  const std::string r = RunFresh(
      [] {
        MpegAudCompressInitDLL();
        std::string s = std::to_string(MpegAudSetSampFreq(8000, 8000));
        MpegAudSetMode(0, 0);
        MpegAudSetBitrate(64);
        std::vector<int16_t> pcm(2304, 0);
        std::vector<unsigned char> out(2048, 0x5A);
        MpegAudCompressInit();
        s += " " + std::to_string(MpegAudCompressFrame(pcm.data(), out.data()));
        MpegAudCompressClose();
        s += out[0] == 0x5A ? " untouched" : " touched";
        return s;
      },
      &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(r, "1 -1 untouched");

  // Settings a frame cannot be built from: refused, nothing written, no crash.
  const std::string odd = RunFresh([] {
    std::vector<int16_t> pcm(6912, 1000);
    std::vector<unsigned char> out(2048, 0x5A);
    std::string s;
    auto frame = [&] {
      const int n = MpegAudCompressFrame(pcm.data(), out.data());
      s += std::to_string(n) + (n < 0 && out[0] != 0x5A ? "!" : "") + " ";
    };
    MpegAudCompressInitDLL();
    MpegAudCompressInit();
    frame();  // no input mode set yet
    MpegAudCompressClose();
    MpegAudSetMode(0, 0);
    s += std::to_string(MpegAudSetSampFreq(0, 0)) + ":";
    MpegAudCompressInit();
    frame();  // zero rates
    MpegAudCompressClose();
    MpegAudSetSampFreq(48000, 48000);
    MpegAudSetBitrate(-64);
    MpegAudCompressInit();
    frame();  // negative bitrate
    MpegAudCompressClose();
    MpegAudSetBitrate(30000);
    MpegAudCompressInit();
    frame();  // far above every table
    MpegAudCompressClose();
    MpegAudSetSampFreq(44100, 44100);
    MpegAudCompressInit();
    frame();  // the same at 44.1 kHz
    MpegAudCompressClose();
    MpegAudSetSampFreq(48000, 48000);
    frame();  // after the end of the encode
    MpegAudSetBitrate(192);
    MpegAudCompressInit();
    frame();  // and a valid one again
    MpegAudCompressClose();
    MpegAudCompressCloseDLL();
    return s;
  });
  EXPECT_EQ(odd, "-1 1:-1 -1 -1 -1 -1 576 ");

  // Refused frames do not count as frames since loading: the padding pattern of a
  // later encode starts as after a fresh load.
  const std::string pattern = RunFresh([] {
    MpegAudCompressInitDLL();
    EncodeOptions bad;
    bad.inHz = bad.outHz = 44100;
    bad.kbps = 200;
    ApplyOptions(bad);
    std::string s = EncodeHere(bad, {}, 3);
    EncodeOptions good = bad;
    good.kbps = 128;
    ApplyOptions(good);
    const Encoded e = Decode(EncodeHere(good, {}, 27), true);
    std::string lens;
    for (int n : e.results) lens += n == 418 ? 'P' : n == 417 ? '-' : '?';
    return lens;
  });
  EXPECT_EQ(pattern, "-" + std::string(24, 'P') + "-P");
}

TEST(SelvaneSetters, ResultsAndPartialUpdates) {
  bool ok = false;
  const std::string r = RunFresh(
      [] {
        std::string s;
        auto put = [&s](long v) { s += std::to_string(v) + ","; };
        MpegAudCompressInitDLL();
        put(MpegAudSetSampFreq(48000, 24000));
        put(MpegAudSetSampFreq(48000, 16000));
        put(MpegAudSetSampFreq(44100, 22050));
        put(MpegAudSetSampFreq(32000, 16000));
        put(MpegAudSetSampFreq(48000, 24000));
        put(MpegAudSetSampFreq(44100, 32000));  // refused: 48000 -> 24000 stays
        put(MpegAudSetLayer(0));
        put(MpegAudSetLayer(3));
        put(MpegAudSetLayer(2));
        put(MpegAudSetMode(0, 2));
        put(MpegAudSetMode(0, 4));   // refused, nothing stored
        put(MpegAudSetMode(7, -1));  // refused, nothing stored
        put(MpegAudSetBitrate(128));
        put(MpegAudSetErrorProtection(5));
        put(MpegAudSetErrorProtection(0));
        put(MpegAudSetCopyright(7));
        put(MpegAudSetOriginal(1));
        put(MpegAudSetEmphasis(3));
        std::vector<int16_t> pcm(4608, 0);
        std::vector<unsigned char> out(2048);
        MpegAudCompressInit();
        const int n = MpegAudCompressFrame(pcm.data(), out.data());
        MpegAudCompressClose();
        MpaHeader h;
        ParseHeader(out.data(), h);
        s += "|" + std::to_string(n) + " id" + std::to_string(h.id) + " sf" +
             std::to_string(h.sfIndex) + " mode" + std::to_string(h.mode) + " prot" +
             std::to_string(h.protection) + " c" + std::to_string(h.copyright) + " o" +
             std::to_string(h.original) + " emph" + std::to_string(h.emphasis);
        // A bad input mode still stores the output mode (single channel here).
        s += "|";
        put(MpegAudSetMode(1, 3));
        MpegAudCompressInit();
        const int m = MpegAudCompressFrame(pcm.data(), out.data());
        MpegAudCompressClose();
        ParseHeader(out.data(), h);
        s += "|" + std::to_string(m) + " mode" + std::to_string(h.mode);
        MpegAudCompressCloseDLL();
        return s;
      },
      &ok);
  ASSERT_TRUE(ok);
  // 24 kHz stereo Layer II at 128 kbit/s: 144 x 128 / 24 = 768 bytes; mono at 128: the same length.
  EXPECT_EQ(
      r, "1,1,1,1,1,0,0,0,1,1,0,0,1,0,1,7,1,1,|768 id0 sf1 mode2 prot1 c1 o1 emph0|0,|768 mode3");
}

TEST(SelvaneSetters, SecondStartKeepsTheTotalBitrate) {
  bool ok = false;
  const std::string r = RunFresh(
      [] {
        MpegAudCompressInitDLL();
        EncodeOptions o;
        ApplyOptions(o);
        std::string s;
        for (int run = 0; run < 2; ++run) {
          const Encoded e = Decode(EncodeHere(o, {}, 2), true);
          s += std::to_string(e.results[0]) + " ";
        }
        return s;
      },
      &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(r, "576 576 ");
}

TEST(SelvaneMulti, ConsumesInputAtTheInputRate) {
  struct Case {
    unsigned in, out;
    int inMode;
    int layer;
    int kbps;
    uint32_t perFrame;
  };
  const Case cases[] = {
      {48000, 24000, 3, 2, 64, 2304},  {48000, 16000, 3, 2, 64, 3456},
      {44100, 44100, 0, 2, 192, 2304}, {44100, 22050, 0, 1, 128, 1536},
      {32000, 32000, 3, 1, 64, 384},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.in << "->" << c.out << " layer " << c.layer);
    bool ok = false;
    const std::string r = RunFresh(
        [&] {
          MpegAudCompressInitDLL();
          ApplyOptions(Options(c.layer, c.in, c.out, c.inMode, c.inMode, c.kbps));
          std::vector<short> pcm(c.perFrame * 5, 0);
          std::vector<unsigned char> out(5 * 2048);
          MpegAudMultiJob job{};
          job.count = 5;
          job.pcm = pcm.data();
          job.out = out.data();
          job.reserved = 77;
          MpegAudCompressInit();
          MpegAudCompressMulti(&job);
          std::string s =
              std::to_string(job.samplesConsumed) + " " +
              std::to_string(job.out - out.data() == static_cast<long>(job.bytesProduced)) + " " +
              std::to_string(job.reserved);
          MpegAudMultiJob refused{};  // a refused frame ends the job
          refused.count = 3;
          refused.pcm = pcm.data();
          refused.out = out.data();
          MpegAudSetBitrate(999);
          MpegAudCompressInit();
          MpegAudCompressMulti(&refused);
          s += " " + std::to_string(refused.samplesConsumed) + " " +
               std::to_string(refused.bytesProduced);
          MpegAudMultiJob none{};
          none.count = 0;
          none.pcm = pcm.data();
          none.out = out.data();
          none.samplesConsumed = 9;
          none.bytesProduced = 9;
          MpegAudCompressMulti(&none);
          s +=
              " " + std::to_string(none.samplesConsumed) + " " + std::to_string(none.bytesProduced);
          MpegAudCompressClose();
          return s;
        },
        &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(r, std::to_string(5 * c.perFrame) + " 1 0 0 0 0 0");
  }
}

TEST(SelvaneAllocation, TopAllocationCodes) {
  // Loud white noise at a high rate drives the allocation to its limits.
  auto noise = [](int rate, int channels) {
    Pcm p;
    p.rate = rate;
    p.channels = channels;
    Noise n(99);
    p.samples.resize(static_cast<size_t>(rate) / 2 * channels);
    for (auto& s : p.samples) s = ToPcm(0.9 * n.Next());
    return p;
  };
  struct Case {
    const char* name;
    int layer;
    unsigned hz;
    int mode;
    int kbps;
    bool lastCodeUsed;
  };
  const Case cases[] = {
      {"L2 32k: the last code of a sub-band is never used", 2, 32000, 0, 384, false},
      {"L2 48k mono", 2, 48000, 3, 384, false},
      {"L2 16k: the last code is used", 2, 16000, 3, 160, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EncodeOptions o;
    o.layer = c.layer;
    o.inHz = o.outHz = c.hz;
    o.inMode = o.outMode = c.mode;
    o.kbps = c.kbps;
    const Pcm p = noise(static_cast<int>(c.hz), InputChannels(o));
    const Encoded e = EncodeFresh(o, p.samples, 6);
    ASSERT_TRUE(e.ok);
    int top = 0, belowTop = 0;
    for (const auto& f : SplitFrames(e.stream)) {
      MpaHeader h;
      ParseHeader(f.data(), h);
      const SideInfo s = ParseSideInfo(f.data(), h);
      for (int ch = 0; ch < s.channels; ++ch)
        for (int sb = 0; sb < s.limit; ++sb) {
          const int codes = 1 << s.nbal[sb];
          top += s.alloc[ch][sb] == codes - 1;
          belowTop += s.alloc[ch][sb] == codes - 2;
        }
    }
    if (c.lastCodeUsed) {
      EXPECT_GT(top, 0);
    } else {
      EXPECT_EQ(top, 0);
      EXPECT_GT(belowTop, 0);
    }
  }
  // Layer I: allocations stop at 12 (13 bits per sample).
  EncodeOptions o;
  o.layer = 1;
  o.inHz = o.outHz = 32000;
  o.inMode = o.outMode = 3;
  o.kbps = 448;
  const Encoded e = EncodeFresh(o, noise(32000, 1).samples, 6);
  ASSERT_TRUE(e.ok);
  int highest = 0;
  for (const auto& f : SplitFrames(e.stream)) {
    MpaHeader h;
    ParseHeader(f.data(), h);
    const SideInfo s = ParseSideInfo(f.data(), h);
    for (int sb = 0; sb < 32; ++sb) highest = std::max(highest, s.alloc[0][sb]);
  }
  EXPECT_EQ(highest, 12);
}
