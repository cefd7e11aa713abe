// The start-up delay of variable-rate video from all its pictures, and the
// lowest rate at which some delay gets every picture in on time.
#include <gtest/gtest.h>

#include <vector>

#include "mpeglib/streams/mux/mux_startup.h"

namespace {

// Pictures of the given sizes decoded one period (3600 ticks) apart.
MuxPictureTable Pictures(const std::vector<uint32_t>& sizes) {
  MuxPictureTable t;
  uint64_t at = 0;
  for (size_t n = 0; n < sizes.size(); ++n) {
    MuxPicture p;
    p.start = at;
    p.size = sizes[n];
    p.dtsFields = uint32_t(2 * n);
    t.pictures.push_back(p);
    at += sizes[n];
  }
  return t;
}

TEST(MuxStartup, DelayAndRateFromAllPictures) {
  struct Case {
    const char* name;
    std::vector<uint32_t> sizes;
    uint64_t buffer;
    double rate;        // bytes per tick
    int64_t delay;      // at that rate; -1: none can
    double lowestRate;  // from 0.5 bytes per tick; 0: none up to 100
  } cases[] = {
      // Delivered at its own rate: one period of delay, whatever the length;
      // with the buffer this large any rate can, given delay enough.
      {"even", {3600, 3600, 3600, 3600, 3600}, 1 << 20, 1.0, 3600, 0.5},
      // A large first picture: the delay waits for it.
      {"large first", {50000, 1000, 1000, 1000}, 1 << 20, 1.0, 50000, 0.5},
      // A burst late in the stream is sent ahead while the small pictures
      // play, so the delay covers what the burst is short by at its time.
      {"late burst", {1000, 1000, 1000, 1000, 1000, 60000}, 1 << 20, 1.0, 47000, 0.5},
      // Two large pictures behind small ones: the buffer holds only one,
      // so the second must come in one period after the first is decoded.
      {"burst over the buffer",
       {1000, 1000, 1000, 1000, 1000, 40000, 40000},
       50000,
       1.0,
       -1,
       30000.0 / 3600},
      // A picture larger than the buffer: no rate can.
      {"picture over the buffer", {1000, 60000, 1000}, 50000, 100.0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MuxPictureTable t = Pictures(c.sizes);
    MuxDeliveryLimits limits;
    limits.ticksPerPicture = 3600;
    limits.buffer = c.buffer;
    limits.horizon = 1 << 30;
    EXPECT_EQ(VideoStartupDelay(t, limits, c.rate), c.delay);
    EXPECT_NEAR(VideoDeliveryRate(t, limits, 0.5, 100.0), c.lowestRate, c.lowestRate * 1e-3);
  }
}

// The scheduler's horizon keeps a picture from being sent more than so long
// before its decoding time: a late burst then needs a higher rate.
TEST(MuxStartup, HorizonLimitsHowFarAheadABurstIsSent) {
  const MuxPictureTable t = Pictures({1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 30000});
  MuxDeliveryLimits limits;
  limits.ticksPerPicture = 3600;
  limits.buffer = 1 << 20;
  limits.horizon = 7200;
  // Picture 8 may be sent from two periods before its decoding: 30000 bytes
  // in 7200 ticks.
  EXPECT_NEAR(VideoDeliveryRate(t, limits, 0.5, 100.0), 30000.0 / 7200, 1e-2);
  EXPECT_EQ(VideoStartupDelay(t, limits, 1.0), -1);
  limits.horizon = 1 << 30;
  EXPECT_GT(VideoStartupDelay(t, limits, 1.0), 0);
}

}  // namespace
