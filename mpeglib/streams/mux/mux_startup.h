// The start-up delay of a variable-rate video stream, found from the sizes
// and decoding times of all its pictures: the stream is delivered at a given
// rate, never more than its buffer holds and never further ahead of decoding
// than the scheduler's horizon, and every picture must be whole by its
// decoding time.
#pragma once

#include <cstdint>

#include "mpeglib/streams/mux/mux_pictures.h"

struct MuxDeliveryLimits {
  double ticksPerPicture = 0;  // 90 kHz ticks per picture period
  uint64_t buffer = 0;         // bytes the stream may hold ahead of decoding
  int64_t horizon = 0;         // ticks a picture may be sent before its decoding time
  uint64_t margin = 0;         // bytes each picture must arrive ahead of its decoding
};

// Smallest delay in 90 kHz ticks from the first byte to the first decoding
// at which every picture arrives in time at bytesPerTick; -1 when no delay
// can do it at that rate (a burst larger than buffer or horizon allow).
int64_t VideoStartupDelay(const MuxPictureTable& pictures, const MuxDeliveryLimits& limits,
                          double bytesPerTick);

// Smallest rate in bytes per tick, from `from` up to `limit`, at which some
// delay can do it; 0 when not even `limit` can.
double VideoDeliveryRate(const MuxPictureTable& pictures, const MuxDeliveryLimits& limits,
                         double from, double limit);
