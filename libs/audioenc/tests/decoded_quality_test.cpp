// Our frames decoded by an independent decoder (ffmpeg): no decoding or CRC errors in
// any mode, the filter bank's delay, and the quality of the decoded signal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "libs/audioenc/tests/encode_helpers.h"
#include "libs/audioenc/tests/mpa_frames.h"
#include "tests/support/fixtures.h"

using namespace selvane_test;

namespace {

// SNR of twolame 0.4 (-m s -P 1 -b <rate>) on Broadband(rate, 8 s), decoded by ffmpeg
// and aligned at 481 samples, measured by measure_reference_snr.sh on this suite's
// build machine.
struct ReferenceSnr {
  int rate;
  int kbps;
  double snr;
};
constexpr ReferenceSnr kTwolame[] = {
    {44100, 192, 20.23}, {44100, 128, 18.17}, {48000, 192, 19.72}, {48000, 128, 18.08}};

bool HaveFfmpeg() { return std::system("ffmpeg -version > /dev/null 2>&1") == 0; }

struct Decoded {
  int rc = -1;
  std::string errors;
  std::vector<int16_t> pcm;
};

// Decodes with CRC checks on; any decoding error is reported in `errors`.
Decoded FfmpegDecode(const std::vector<uint8_t>& stream, int channels) {
  ScratchFolder dir("selvane_test");
  {
    std::ofstream f(dir / "in.mpa", std::ios::binary);
    f.write(reinterpret_cast<const char*>(stream.data()),
            static_cast<std::streamsize>(stream.size()));
  }
  const std::string cmd =
      "ffmpeg -hide_banner -nostdin -loglevel error -err_detect crccheck+explode -xerror -f mp3 -i "
      "'" +
      (dir / "in.mpa") + "' -ac " + std::to_string(channels) + " -f s16le -acodec pcm_s16le '" +
      (dir / "out.raw") + "' 2> '" + (dir / "err.txt") + "'";
  Decoded d;
  d.rc = std::system(cmd.c_str());
  std::ifstream err(dir / "err.txt");
  std::stringstream ss;
  ss << err.rdbuf();
  d.errors = ss.str();
  d.pcm = ReadRaw(dir / "out.raw");
  return d;
}

}  // namespace

class SelvaneDecoded : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  }
};

TEST_F(SelvaneDecoded, EveryModeDecodesWithoutErrors) {
  // Layer I joint stereo runs without CRC here: ffmpeg checks a Layer I stereo CRC over a
  // fixed 256 bits instead of the allocation fields the bound leaves (fewer in joint
  // stereo); that CRC is checked by our own reader in the API tests.
  const EncodeOptions cases[] = {
      Options(2, 44100, 44100, 0, 0, 192, 1), Options(2, 48000, 48000, 0, 1, 128, 1),
      Options(2, 32000, 32000, 0, 2, 96, 1),  Options(2, 44100, 44100, 3, 3, 48, 1),
      Options(2, 32000, 32000, 0, 0, 64, 1),  Options(2, 48000, 48000, 0, 1, 384, 0),
      Options(2, 48000, 24000, 0, 0, 96, 1),  Options(2, 44100, 22050, 0, 1, 64, 1),
      Options(2, 48000, 16000, 3, 3, 24, 1),  Options(2, 24000, 24000, 3, 3, 16, 1),
      Options(2, 48000, 24000, 0, 0, 48, 1),  Options(2, 32000, 16000, 0, 3, 8, 1),
      Options(1, 48000, 48000, 0, 0, 384, 1), Options(1, 44100, 44100, 0, 1, 192, 0),
      Options(1, 32000, 32000, 3, 3, 64, 1),  Options(1, 44100, 22050, 0, 2, 128, 1),
      Options(1, 48000, 16000, 3, 0, 256, 1), Options(1, 48000, 24000, 0, 3, 32, 0),
  };
  for (const auto& o : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "layer " << o.layer << " " << o.inHz << "->" << o.outHz << " mode " << o.inMode
                 << "/" << o.outMode << " " << o.kbps << " kbit/s crc " << o.crc);
    const Pcm p = Broadband(static_cast<int>(o.inHz), 1.0, InputChannels(o));
    const int frames = FramesFor(o, p);
    const Encoded e = EncodeFresh(o, p.samples, frames);
    ASSERT_TRUE(e.ok);
    for (int r : e.results) ASSERT_GT(r, 0);
    const int outChannels = o.outMode == 3 ? 1 : 2;
    const Decoded d = FfmpegDecode(e.stream, outChannels);
    EXPECT_EQ(d.rc, 0);
    EXPECT_EQ(d.errors, "");
    const size_t n = static_cast<size_t>(o.layer == 1 ? 384 : 1152) * frames * outChannels;
    EXPECT_EQ(d.pcm.size(), n);
    // Not garbage: the decoded signal carries about the input's energy.
    double ein = 0, eout = 0;
    for (int16_t s : p.samples) ein += double(s) * s;
    for (int16_t s : d.pcm) eout += double(s) * s;
    ein /= p.samples.size();
    eout /= std::max<size_t>(d.pcm.size(), 1);
    const double gain = 10 * std::log10(eout / ein);
    EXPECT_GT(gain, -8.0);  // low bit rates lose the upper band
    EXPECT_LT(gain, 1.0);
  }
}

TEST_F(SelvaneDecoded, CrcErrorsAreSeenByTheDecoder) {
  const EncodeOptions o = Options(2, 48000, 48000, 0, 0, 192, 1);
  const Pcm p = Broadband(48000, 0.5);
  Encoded e = EncodeFresh(o, p.samples, 10);
  ASSERT_TRUE(e.ok);
  ASSERT_EQ(FfmpegDecode(e.stream, 2).errors, "");
  e.stream[3 * 576 + 7] ^= 0x10;  // an allocation bit of the fourth frame
  const Decoded bad = FfmpegDecode(e.stream, 2);
  EXPECT_NE(bad.errors.find("CRC"), std::string::npos) << bad.errors;
}

TEST_F(SelvaneDecoded, FilterBankDelayIs481Samples) {
  const EncodeOptions o = Options(2, 48000, 48000, 0, 0, 256);
  const Pcm p = Broadband(48000, 2.0);
  const Encoded e = EncodeFresh(o, p.samples, FramesFor(o, p));
  ASSERT_TRUE(e.ok);
  const Decoded d = FfmpegDecode(e.stream, 2);
  int best = 0;
  double bestSnr = -1e9;
  for (int delay = 400; delay <= 560; ++delay) {
    const double snr = SnrDb(p.samples, d.pcm, 2, delay);
    if (snr > bestSnr) {
      bestSnr = snr;
      best = delay;
    }
  }
  EXPECT_EQ(best, 481);
  EXPECT_GT(bestSnr, SnrDb(p.samples, d.pcm, 2, 480) + 6.0);
}

TEST_F(SelvaneDecoded, BroadbandSnrMatchesReferenceEncoder) {
  for (const auto& ref : kTwolame) {
    SCOPED_TRACE(::testing::Message() << ref.rate << " Hz " << ref.kbps << " kbit/s");
    const EncodeOptions o = Options(2, ref.rate, ref.rate, 0, 0, ref.kbps);
    const Pcm p = Broadband(ref.rate, 8.0);
    const Encoded e = EncodeFresh(o, p.samples, FramesFor(o, p));
    ASSERT_TRUE(e.ok);
    const Decoded d = FfmpegDecode(e.stream, 2);
    ASSERT_EQ(d.errors, "");
    const double snr = SnrDb(p.samples, d.pcm, 2, 481);
    std::printf("[ SNR      ] %d Hz %d kbit/s: %.2f dB (reference %.2f dB)\n", ref.rate, ref.kbps,
                snr, ref.snr);
    EXPECT_GE(snr, ref.snr - 2.0);
  }
}

TEST_F(SelvaneDecoded, SineAtMinus20dBFS) {
  const EncodeOptions cases[] = {
      Options(2, 48000, 48000, 0, 0, 192), Options(2, 44100, 44100, 0, 0, 192),
      Options(2, 48000, 48000, 0, 1, 128), Options(1, 48000, 48000, 0, 0, 384),
      Options(2, 32000, 32000, 3, 3, 96)};
  for (const auto& o : cases) {
    SCOPED_TRACE(::testing::Message() << "layer " << o.layer << " " << o.outHz << " Hz mode "
                                      << o.outMode << " " << o.kbps << " kbit/s");
    const int channels = InputChannels(o);
    const Pcm p = Sine(static_cast<int>(o.inHz), 3.0, 997.0, -20.0, channels);
    const Encoded e = EncodeFresh(o, p.samples, FramesFor(o, p));
    ASSERT_TRUE(e.ok);
    const Decoded d = FfmpegDecode(e.stream, channels);
    ASSERT_EQ(d.errors, "");
    const double snr = SnrDb(p.samples, d.pcm, channels, 481);
    std::printf("[ SNR      ] 997 Hz -20 dBFS: %.2f dB\n", snr);
    EXPECT_GE(snr, 60.0);
  }
}

TEST_F(SelvaneDecoded, SilenceDecodesToSilence) {
  const EncodeOptions cases[] = {Options(2, 44100, 44100, 0, 0, 192, 1),
                                 Options(1, 48000, 48000, 0, 1, 128),
                                 Options(2, 48000, 24000, 3, 3, 32)};
  for (const auto& o : cases) {
    SCOPED_TRACE(::testing::Message() << "layer " << o.layer << " " << o.outHz << " Hz");
    const std::vector<int16_t> silence(SamplesPerFrame(o) * 20, 0);
    const Encoded e = EncodeFresh(o, silence, 20);
    ASSERT_TRUE(e.ok);
    const Decoded d = FfmpegDecode(e.stream, o.outMode == 3 ? 1 : 2);
    ASSERT_EQ(d.errors, "");
    ASSERT_FALSE(d.pcm.empty());
    size_t nonzero = 0;
    for (int16_t s : d.pcm) nonzero += s != 0;
    EXPECT_EQ(nonzero, 0u);
  }
}

TEST_F(SelvaneDecoded, ChannelConversion) {
  // Mono input coded as stereo: the same signal in both channels (each channel gets its
  // own share of the bits, so the two may differ by quantisation).
  {
    const EncodeOptions o = Options(2, 48000, 48000, 3, 0, 192);
    const Pcm p = Broadband(48000, 1.0, 1);
    const Encoded e = EncodeFresh(o, p.samples, FramesFor(o, p));
    ASSERT_TRUE(e.ok);
    const Decoded d = FfmpegDecode(e.stream, 2);
    ASSERT_EQ(d.errors, "");
    std::vector<int16_t> left, right;
    for (size_t i = 0; i + 1 < d.pcm.size(); i += 2) {
      left.push_back(d.pcm[i]);
      right.push_back(d.pcm[i + 1]);
    }
    EXPECT_GT(SnrDb(p.samples, left, 1, 481), 15.0);
    EXPECT_GT(SnrDb(p.samples, right, 1, 481), 15.0);
    EXPECT_GT(SnrDb(left, right, 1, 0), 20.0);
  }
  // Stereo input coded as mono: the average of the channels.
  {
    const EncodeOptions o = Options(2, 44100, 44100, 0, 3, 160);
    const Pcm p = Broadband(44100, 1.0, 2);
    std::vector<int16_t> mean(p.Frames());
    for (size_t i = 0; i < mean.size(); ++i)
      mean[i] = static_cast<int16_t>((p.samples[2 * i] + p.samples[2 * i + 1]) / 2);
    const Encoded e = EncodeFresh(o, p.samples, FramesFor(o, p));
    ASSERT_TRUE(e.ok);
    const Decoded d = FfmpegDecode(e.stream, 1);
    ASSERT_EQ(d.errors, "");
    EXPECT_GT(SnrDb(mean, d.pcm, 1, 481), 15.0);
  }
}

TEST_F(SelvaneDecoded, DecimatedInputKeepsTheTone) {
  // 1 kHz at 48 kHz coded at 24 and 16 kHz: the decoded tone has the input's level and frequency.
  for (unsigned out : {24000u, 16000u}) {
    SCOPED_TRACE(out);
    const EncodeOptions o = Options(2, 48000, out, 3, 3, 64);
    const Pcm p = Sine(48000, 2.0, 1000.0, -12.0, 1);
    const Encoded e = EncodeFresh(o, p.samples, FramesFor(o, p));
    ASSERT_TRUE(e.ok);
    const Decoded d = FfmpegDecode(e.stream, 1);
    ASSERT_EQ(d.errors, "");
    ASSERT_GT(d.pcm.size(), out);
    // Correlate with a 1 kHz tone at the output rate over one second in the middle.
    double c = 0, s = 0, energy = 0;
    const size_t from = out / 2;
    for (size_t i = from; i < from + out; ++i) {
      const double t = static_cast<double>(i) / out;
      c += d.pcm[i] * std::cos(2 * M_PI * 1000 * t);
      s += d.pcm[i] * std::sin(2 * M_PI * 1000 * t);
      energy += double(d.pcm[i]) * d.pcm[i];
    }
    const double toneEnergy = 2.0 * (c * c + s * s) / out;
    EXPECT_GT(toneEnergy / energy, 0.99);
    const double rms = std::sqrt(energy / out) / 32768.0;
    EXPECT_NEAR(20 * std::log10(rms * std::sqrt(2.0)), -12.0, 1.0);
  }
}
