// Buffer model and scheduler of the multiplexer: which stream the next packet
// carries, and the time stamps of the units that begin in it.
#include <gtest/gtest.h>

#include "mpeglib/streams/mux/mux_scheduler.h"
#include "mpeglib/streams/mux/tests/mux_test_streams.h"

namespace {

// One 25 Hz video and one 48 kHz layer II audio stream, parameters computed.
struct Scheduled : MuxTestRun {
  explicit Scheduled(const char* pattern = "IPPP", uint32_t pictures = 250) {
    AddVideo(2875, 20, pictures, 5750, pattern);
    AddAudio(192000, 48000, 2, 192000 / 8 * 10);
    EXPECT_EQ(Compute(), 1);
    for (uint32_t k = 0; k < 2; ++k) context->currentUnit[k] = 0;
  }
  MuxContext& m() { return *context; }
};

TEST(MuxScheduler, FirstCallWithoutStep) {
  struct Case {
    const char* name;
    int64_t videoFirst, audioFirst;  // first decoding times; the clock is at 0
    int expected;
    uint32_t chosen;
  } cases[] = {
      {"both far ahead: nothing is sent", 70000, 70000, kScheduleNone, 2},
      {"only audio within reach", 70000, 20000, kScheduleChosen, 1},
      {"audio within two packet times is urgent", 20000, 1000, kScheduleChosen, 1},
      // With t = 0 the slack is -need: the larger need is sent first.
      {"largest need first", 20000, 20000, kScheduleChosen, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scheduled s;
    s.m().firstDecodeTime[0] = c.videoFirst;
    s.m().firstDecodeTime[1] = c.audioFirst;
    uint64_t scr = 0;
    UpdateStdBufferModel(&s.m(), &scr, 0);
    uint32_t chosen = 99;
    EXPECT_EQ(ScheduleNextPacket(s.m(), scr, 0, &chosen), c.expected);
    EXPECT_EQ(chosen, c.chosen);
  }
}

TEST(MuxScheduler, PrioritiesAndLateness) {
  Scheduled s;
  MuxContext& m = s.m();
  uint64_t scr = 10000;
  const uint32_t step = MuxByteTicks(m.packetSize, m.muxRate);
  uint32_t chosen = 99;
  // Equal decoding times and needs: the lower stream number wins.
  m.firstDecodeTime[0] = m.firstDecodeTime[1] = 30000;
  m.pictures[0] = s.tables[0].get();
  s.tables[0]->pictures[0].size = 4000;
  s.tables[0]->pictures[0].start = 0;
  s.frames[0]->Assign({0, 8000, 16000}, 24000);  // video need: 4000 + 4000
  EXPECT_EQ(ScheduleNextPacket(m, scr, step, &chosen), kScheduleChosen);
  EXPECT_EQ(chosen, 0u);
  // A late stream is sent although its buffer is full; one that is only urgent is not.
  m.firstDecodeTime[1] = 5000;  // audio late
  m.occupancy[1] = int32_t(m.bufferSize[1]);
  EXPECT_EQ(ScheduleNextPacket(m, scr, step, &chosen), kScheduleLate);
  EXPECT_EQ(chosen, 1u);
  m.firstDecodeTime[1] = int64_t(scr) + step;  // urgent (within two packets) but not late
  EXPECT_EQ(ScheduleNextPacket(m, scr, step, &chosen), kScheduleChosen);
  EXPECT_EQ(chosen, 0u);
  // Everything finished: nothing to send.
  m.finished[0] = m.finished[1] = 1;
  EXPECT_EQ(ScheduleNextPacket(m, scr, step, &chosen), kScheduleNone);
  EXPECT_EQ(chosen, 2u);
}

TEST(MuxScheduler, SlackComparesAsSigned32Bit) {
  Scheduled s;
  MuxContext& m = s.m();
  // Video far behind in slack (large negative), audio with positive slack.
  m.firstDecodeTime[0] = 40000;
  m.firstDecodeTime[1] = 60000;
  uint64_t scr = 0;
  UpdateStdBufferModel(&m, &scr, 0);
  uint32_t chosen = 99;
  ASSERT_EQ(ScheduleNextPacket(m, scr, 1000, &chosen), kScheduleChosen);
  EXPECT_EQ(chosen, 0u);
}

TEST(MuxScheduler, VideoTailIsLateOnceTheLastPictureIsSent) {
  Scheduled s("IPPP", 4);
  MuxContext& m = s.m();
  // All four pictures sent, four bytes (an end code) remain.
  m.totalBytes[0] = 4 * 5750 + 4;
  m.bytesWritten[0] = 4 * 5750;
  m.currentUnit[0] = 3;
  uint64_t scr = uint64_t(m.firstDecodeTime[0]) + 1000;
  UpdateStdBufferModel(&m, &scr, 0);
  EXPECT_EQ(m.currentUnit[0], 4);  // past the last picture
  UpdateStdBufferModel(&m, &scr, 0);
  EXPECT_EQ(m.currentUnit[0], 0);  // back to the first one while bytes remain
  uint32_t chosen = 99;
  EXPECT_EQ(ScheduleNextPacket(m, scr, 1000, &chosen), kScheduleLate);
  EXPECT_EQ(chosen, 0u);
}

TEST(MuxScheduler, OccupancyFollowsDecodingTimes) {
  Scheduled s;
  MuxContext& m = s.m();
  m.bytesWritten[0] = 3 * 5750 + 100;
  uint64_t scr = uint64_t(m.firstDecodeTime[0]);
  UpdateStdBufferModel(&m, &scr, 0);
  EXPECT_EQ(m.currentUnit[0], 3);
  // Picture 0 was decoded at the first decoding time: 2 pictures and 100 bytes remain.
  EXPECT_EQ(m.occupancy[0], 2 * 5750 + 100);
  uint64_t before = uint64_t(m.firstDecodeTime[0]) - 1;
  UpdateStdBufferModel(&m, &before, 0);
  EXPECT_EQ(m.occupancy[0], 3 * 5750 + 100);
  uint64_t later = uint64_t(m.firstDecodeTime[0]);
  UpdateStdBufferModel(&m, &later, 3600);  // the step moves the clock one period on
  EXPECT_EQ(later, uint64_t(m.firstDecodeTime[0]) + 3600);
  EXPECT_EQ(m.occupancy[0], 5750 + 100);
}

TEST(MuxScheduler, AudioFrameInPacket) {
  // 576-byte frames (48 kHz layer II at 192 kbit/s), and frames of 417 and
  // 418 bytes from an encoder that never pads at 44.1 kHz (128 kbit/s), whose
  // starts fall behind 417.96 x n by almost a byte a frame.
  MuxAudioFrames whole, unpadded;
  std::vector<uint64_t> starts;
  for (uint64_t n = 0; n < 10; ++n) starts.push_back(576 * n);
  whole.Assign(starts, 5760);
  starts.clear();
  for (uint64_t n = 0; n < 40; ++n) starts.push_back(417 * n);
  unpadded.Assign(starts, 417 * 40);
  struct Case {
    const MuxAudioFrames* frames;
    uint64_t written;
    uint32_t n;
    int64_t offset;  // 0: no stamp
    uint32_t frame;
  } cases[] = {
      {&whole, 0, 2004, 1, 0},  // the first packet carries frame 0
      {&whole, 576 * 3, 2004, 0,
       0},  // starts exactly on a frame: no stamp, not the next frame either
      {&whole, 576 * 3 - 5, 2004, 0, 0},  // frame 3 begins 5 bytes in
      {&whole, 576 * 3 - 100, 2004, 100, 3},
      {&whole, 576 * 3 + 5, 2004, 0, 0},   // frame 3 began 5 bytes before the packet
      {&whole, 576 * 3 + 100, 300, 0, 0},  // frame 4 at 476 lies beyond the payload
      {&whole, 576 * 3 + 100, 487, 476, 4},
      {&whole, 576 * 3 + 100, 486, 0, 0},   // frame 4 within 10 bytes of the end
      {&whole, 576 * 9 + 100, 2004, 0, 0},  // frame 10 does not exist
      // Frame 30 starts at 12510, where the nominal size places it at 12538.
      {&unpadded, 12500, 2004, 0, 0},  // frame 30 only 10 bytes in: no stamp
      {&unpadded, 12490, 2004, 20, 30},
      {&unpadded, 12525, 2004, 402, 31},  // the nominal walk named frame 30 here
  };
  for (const Case& c : cases) {
    uint32_t frame = 77;
    EXPECT_EQ(FindAudioFrameInPacket(*c.frames, c.written, c.n, &frame), c.offset) << c.written;
    if (c.offset > 1) {
      EXPECT_EQ(frame, c.frame);
    }
  }
}

TEST(MuxScheduler, AudioOccupancyRemovesRealFrames) {
  // Frames of 417 bytes: after 100 frames and 10 bytes, frame 100 is the one
  // being sent, and at its decoding time frames 0-99 have left the buffer.
  Scheduled s;
  MuxContext& m = s.m();
  std::vector<uint64_t> starts;
  for (uint64_t n = 0; n < 200; ++n) starts.push_back(417 * n);
  s.frames[0]->Assign(starts, 417 * 200);
  m.bytesWritten[1] = 417 * 100 + 10;
  uint64_t scr = uint64_t(MuxDecodeTime(m, 1, 99));
  UpdateStdBufferModel(&m, &scr, 0);
  EXPECT_EQ(m.currentUnit[1], 100);
  EXPECT_EQ(m.occupancy[1], 10);
  uint32_t chosen = 99;
  m.finished[0] = 1;
  ScheduleNextPacket(m, scr, 0, &chosen);
  EXPECT_EQ(chosen, 1u);
}

TEST(MuxScheduler, VideoStamps) {
  // Coding order I P B B P B B ...; display order I B B P B B P.
  Scheduled s("IPBB", 40);
  MuxContext& m = s.m();
  const int64_t first = m.firstDecodeTime[0];
  const double ticks = m.ticks[0];
  // First packet: picture 0's PTS one period after its DTS.
  MuxTimeStamps a = VideoPacketStamps(&m, 0, 2002);
  ASSERT_TRUE(a.hasPts && a.hasDts);
  EXPECT_EQ(int64_t(a.dts), first);
  EXPECT_EQ(int64_t(a.pts), first + int64_t(ticks));
  // A packet in which the P picture (coding 1, display 3) starts.
  m.bytesWritten[0] = 5750 - 100;
  MuxTimeStamps p = VideoPacketStamps(&m, 0, 2002);
  ASSERT_TRUE(p.hasPts && p.hasDts);
  EXPECT_EQ(m.currentUnit[0], 1);
  EXPECT_EQ(int64_t(p.dts), first + int64_t(ticks));
  EXPECT_EQ(int64_t(p.pts), first + int64_t(4 * ticks));
  // A B picture (coding 2, display 1) gets a PTS only.
  m.bytesWritten[0] = 2 * 5750 - 10;
  MuxTimeStamps b = VideoPacketStamps(&m, 0, 2002);
  ASSERT_TRUE(b.hasPts);
  EXPECT_FALSE(b.hasDts);
  EXPECT_EQ(int64_t(b.pts), first + int64_t(2 * ticks));
  // Nothing starts in the middle of a picture.
  m.bytesWritten[0] = 2 * 5750 + 1000;
  EXPECT_FALSE(VideoPacketStamps(&m, 0, 2002).hasPts);
}

TEST(MuxScheduler, PictureSearchUsesTheStampedPayload) {
  // A picture starting 2003 bytes in lies outside a 2002-byte stamped payload.
  MuxPictureTable t;
  t.pictures.resize(3);
  t.pictures[0].start = 0;
  t.pictures[1].start = 10000 + 2002;
  t.pictures[2].start = 20000;
  int32_t current = 0;
  EXPECT_EQ(FindPictureInPacket(t, &current, 10000, 2002), 0);
  EXPECT_EQ(FindPictureInPacket(t, &current, 10001, 2002), 1);
  EXPECT_EQ(current, 1);
}

TEST(MuxScheduler, RepeatedFieldsLengthenPictures) {
  // 3:2 pulldown: pictures shown for 3, 2, 3, 2 fields (all I/P, coding = display order).
  MuxPictureTable t;
  t.pictures.resize(4);
  for (int i = 0; i < 4; ++i) t.pictures[i].type = 2;
  t.pictures[0].type = 1;
  t.ComputeTimes({3, 2, 3, 2}, {0, 1, 2, 3}, {});
  const uint32_t pts[] = {2, 5, 7, 10}, dts[] = {0, 2, 5, 7};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(t.pictures[i].ptsFields, pts[i]) << i;
    EXPECT_EQ(t.pictures[i].dtsFields, dts[i]) << i;
  }
  EXPECT_EQ(t.displayFields, 10u);
}

}  // namespace
