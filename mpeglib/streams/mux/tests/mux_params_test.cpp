// Parameter step of the multiplexer: rates, bounds, fills, first decoding
// times and the mux rate.
#include <gtest/gtest.h>

#include "mpeglib/streams/mux/mux_context.h"
#include "mpeglib/streams/mux/tests/mux_test_streams.h"

namespace {

// 1150 kbit/s at 25 pictures per second: 5750 bytes per picture.
constexpr uint32_t kVcdRate = 2875;
// 2875 units of 400 bit/s are 143750 bytes per second, and a 25th of that is 5750.
constexpr uint32_t kVcdPicture = 5750;

// VBV sizes count 2048 bytes and the video bounds 1024, so VBV 112 gives 224 in a system stream.
// VBV 20 would give 40, yet 46 is expected, and a Video CD run expects 148 for VBV 112.
TEST(MuxParameters, UnitValues) {
  struct Case {
    const char* name;
    uint32_t bitRateValue, vbv, pictureSize;
    bool videoCd;
    uint16_t expectedVideoBound;
    uint32_t expectedMuxRate;  // 0: not checked
  } cases[] = {
      {"video cd rate, system stream", kVcdRate, 20, kVcdPicture, false, 46, 3542},
      {"vbv 112", kVcdRate, 112, kVcdPicture, false, 224, 0},
      {"video cd run at 1150 kbit/s", kVcdRate, 20, kVcdPicture, true, 46, 0},
      {"video cd run at 6 Mbit/s", 15000, 112, 30000, true, 148, 0},
      {"video cd run, variable rate mark", kVariableBitRate, 20, kVcdPicture, true, 46, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MuxTestRun run;
    run.AddVideo(c.bitRateValue, c.vbv, 250, c.pictureSize);
    // 224000 / 8 x 10 is ten seconds of audio, as long as 250 pictures at 25 per second.
    run.AddAudio(224000, 44100, 2, 224000 / 8 * 10);
    ASSERT_EQ(run.Compute(nullptr, nullptr, c.videoCd), 1);
    const MuxContext& m = *run.context;
    EXPECT_EQ(m.systemHeader.bounds[0].sizeBound, c.expectedVideoBound);
    EXPECT_EQ(m.systemHeader.bounds[1].sizeBound, 32);
    if (c.expectedMuxRate) {
      // 2875 for video plus 224000 / 400 = 560 for audio. The expected mux rate of 3542 leaves 107
      // units above this payload, and at a constant rate the header's bound equals it.
      EXPECT_EQ(m.rate[0] + m.rate[1], 3435u);
      EXPECT_EQ(m.muxRate, c.expectedMuxRate);
      EXPECT_EQ(m.systemHeader.rateBound, c.expectedMuxRate);
    }
  }
}

TEST(MuxParameters, AudioTicksPerFrame) {
  struct Case {
    uint16_t fs;
    uint8_t layer;
    double ticks;
  } cases[] = {{48000, 2, 2160.0}, {44100, 1, 783.67}, {44100, 2, 2351.02}, {32000, 3, 3240.0}};
  for (const Case& c : cases) {
    MuxTestRun run;
    run.AddVideo(kVcdRate, 20, 50, kVcdPicture);
    run.AddAudio(192000, c.fs, c.layer, 100000);
    ASSERT_EQ(run.Compute(), 1);
    EXPECT_NEAR(run.context->ticks[1], c.ticks, 0.01) << c.fs << " layer " << int(c.layer);
  }
}

TEST(MuxParameters, StartTimesMoveAudioAgainstVideo) {
  MuxTestRun plain, timed;
  for (MuxTestRun* run : {&plain, &timed}) {
    run->AddVideo(kVcdRate, 20, 250, kVcdPicture);
    run->AddAudio(224000, 44100, 2, 280000);
  }
  ASSERT_EQ(plain.Compute(), 1);
  const int32_t video[] = {1000}, audio[] = {1500};
  ASSERT_EQ(timed.Compute(video, audio), 1);
  // First decoding times also contain start-up delays. Both runs have the same streams, so
  // comparing the differences leaves just the effect of the start times: 1500 - 1000 = 500 ms, or
  // 45000 ticks.
  const int64_t before = plain.context->firstDecodeTime[1] - plain.context->firstDecodeTime[0];
  const int64_t after = timed.context->firstDecodeTime[1] - timed.context->firstDecodeTime[0];
  EXPECT_EQ(after - before, 500 * 90);
  // The stream that needs the most lead time starts at its own delay.
  for (MuxTestRun* run : {&plain, &timed}) {
    const MuxContext& m = *run->context;
    EXPECT_EQ(std::min(m.startOffset[0], m.startOffset[1]), 0);
  }
}

TEST(MuxParameters, VariableRateClearsFixedFlagAndRaisesRateBound) {
  MuxTestRun run;
  run.AddVideo(kVariableBitRate, 112, 250, 10000);
  run.AddAudio(224000, 48000, 2, 280000);
  ASSERT_EQ(run.Compute(), 1);
  const MuxContext& m = *run.context;
  EXPECT_EQ(m.systemHeader.fixedFlag, 0);
  EXPECT_EQ(m.constantRate, 0u);
  // Measured rate: 10000 bytes per 40 ms = 2 Mbit/s = 5000 units.
  EXPECT_EQ(m.rate[0], 5000u);
  const uint32_t sum = 5000 + 560;
  // Traced: 5560 x (1 + 23 / 2004) + 0.5 truncates to 5624, the margin adds (3 x 5624 + 32) / 64 =
  // 264, and the mux rate is 5888. The header's bound is half as much again, 8832, since a
  // variable rate can peak above its average.
  uint32_t mux = uint32_t(sum * (1 + 23.0 / 2004) + 0.5);
  mux += (3 * mux + 32) / 64;
  EXPECT_EQ(m.muxRate, mux);
  EXPECT_EQ(m.systemHeader.rateBound, mux + mux / 2);
}

TEST(MuxParameters, DeclaredRateThatDoesNotExplainTheSizeIsReplacedByTheMeasuredOne) {
  MuxTestRun run;
  // Declares 1150 kbit/s but carries 1.2 Mbit/s: 250 KB more over 10 s.
  run.AddVideo(kVcdRate, 20, 250, 6000);
  run.AddAudio(224000, 44100, 2, 280000);
  ASSERT_EQ(run.Compute(), 1);
  // 6000 bytes x 25 are 150000 per second, or 3000 units of 50 bytes. Unlike the variable rate
  // mark, a replaced rate leaves the fixed flag set.
  EXPECT_EQ(run.context->rate[0], 3000u);
  EXPECT_EQ(run.context->systemHeader.fixedFlag, 1);
}

TEST(MuxParameters, SmallAudioStreamIsFilledWhole) {
  MuxTestRun run;
  run.AddVideo(kVcdRate, 20, 250, kVcdPicture);
  run.AddAudio(224000, 44100, 2, 1000);
  ASSERT_EQ(run.Compute(), 1);
  // The delay is the time needed to send the whole stream: 560 units are 28000 bytes per second,
  // so 1000 bytes take 3214 ticks. The 1800 is 90000 / 50.
  EXPECT_EQ(run.context->startupDelay[1], 1000 * 1800 / 560);
}

// Every row must fail in both run modes and with the stream error, so the check cannot depend on
// the kind of output.
TEST(MuxParameters, StreamsThatCannotBeCarriedAreRefused) {
  struct Case {
    const char* name;
    uint32_t videoBytesPerPicture;
    uint32_t audioRate;
    uint16_t fs;
    uint64_t audioSize;
    uint8_t audioKind;
  } cases[] = {
      {"video rate rounds to 0: 100 bytes in 10 s", 0, 224000, 44100, 1000, kAudioKindMpeg1},
      {"audio bit rate 0 (free format)", kVcdPicture, 0, 44100, 1000, kAudioKindMpeg1},
      {"audio sampling rate 0", kVcdPicture, 224000, 0, 1000, kAudioKindMpeg1},
      {"audio of no bytes", kVcdPicture, 224000, 44100, 0, kAudioKindMpeg1},
      {"AC-3 audio", kVcdPicture, 192000, 48000, 1000, kAudioKindAc3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool videoCd : {false, true}) {
      MuxTestRun run;
      run.AddVideo(kVcdRate, 20, 250, c.videoBytesPerPicture ? c.videoBytesPerPicture : 1);
      // 250 pictures of one byte would be 25 bytes per second, half a rate unit. Setting the total
      // to 100 bytes makes it 10 per second, a fifth of a unit, which rounds to 0.
      if (c.videoBytesPerPicture == 0) run.context->totalBytes[0] = 100;
      run.AddAudio(c.audioRate, c.fs, 2, c.audioSize).format.audioKind = c.audioKind;
      // Starts at 0 so that the comparison below proves Compute reported the error.
      MPEGErrorCode error = 0;
      EXPECT_EQ(run.Compute(nullptr, nullptr, videoCd, &error), 0);
      EXPECT_EQ(error, kMuxErrorStream);
    }
  }
}

TEST(MuxParameters, VbvRangeOfAConstantRateStream) {
  MuxTestRun run;
  // 25 pictures per second at 1150 kbit/s: 5750 bytes arrive per period.
  MuxPictureTable& t = run.AddVideo(kVcdRate, 20, 6, kVcdPicture);
  t.pictures[0].size = 20000;  // a large first picture
  // Enlarging the first picture moves all later ones, so their starts are laid end to end again.
  for (size_t i = 1; i < t.pictures.size(); ++i) t.pictures[i].start = t.pictures[i - 1].End();
  // Deliberately reversed values, so a call that left them unset would not pass.
  float low = 1, high = 0;
  EXPECT_EQ(MeasureVbvRange(run.video[0]->format, t, &low, &high), 1);
  // The first picture needs 20000 bytes in the buffer and empties it when decoded. After that 5750
  // bytes arrive and leave per period, so fullness stays between 0 and 20000.
  EXPECT_FLOAT_EQ(low, 0.0f);
  EXPECT_FLOAT_EQ(high, 20000.0f);
  // A buffer of one unit (2048 bytes) cannot hold that range.
  run.video[0]->format.vbvBufferSizeValue = 1;
  EXPECT_EQ(MeasureVbvRange(run.video[0]->format, t, &low, &high), 0);
}

}  // namespace
