#include "mpeglib/streams/mux/mux_startup.h"

#include <algorithm>
#include <cmath>

namespace {

double DecodeTicks(const MuxPicture& p, const MuxDeliveryLimits& l) {
  return double(p.dtsFields) * l.ticksPerPicture / 2;
}

// Bytes sent by time t are at most what is decoded by some earlier time s
// plus what the buffer and horizon allow, plus the rate times t - s. With s
// just before picture m + 1 is decoded, picture n needs
//   End(n) + margin <= End(m) + room + rate x (dts(n) - dts(m + 1)),
// room being the buffer or the horizon's bytes, whichever is smaller. None of
// this depends on the delay.
bool RateCanDeliver(const MuxPictureTable& t, const MuxDeliveryLimits& l, double rate) {
  const double room = std::min(double(l.buffer), rate * double(l.horizon));
  double lowest = 0;  // min over m < n of End(m) - rate x dts(m + 1); m = -1 gives 0
  for (size_t n = 0; n < t.pictures.size(); ++n) {
    const MuxPicture& p = t.pictures[n];
    const double dts = DecodeTicks(p, l);
    if (double(p.End() + l.margin) - rate * dts - room > lowest) return false;
    if (n + 1 < t.pictures.size()) {
      lowest = std::min(lowest, double(p.End()) - rate * DecodeTicks(t.pictures[n + 1], l));
    }
  }
  return true;
}

}  // namespace

int64_t VideoStartupDelay(const MuxPictureTable& t, const MuxDeliveryLimits& l,
                          double bytesPerTick) {
  if (t.pictures.empty() || bytesPerTick <= 0 || !RateCanDeliver(t, l, bytesPerTick)) return -1;
  double delay = 0;
  for (const MuxPicture& p : t.pictures) {
    delay = std::max(delay, double(p.End() + l.margin) / bytesPerTick - DecodeTicks(p, l));
  }
  return int64_t(std::ceil(delay));
}

double VideoDeliveryRate(const MuxPictureTable& t, const MuxDeliveryLimits& l, double from,
                         double limit) {
  if (from > 0 && RateCanDeliver(t, l, from)) return from;
  if (!RateCanDeliver(t, l, limit)) return 0;
  double low = std::max(from, 0.0), high = limit;
  while (high - low > high * 1e-4) {
    const double middle = (low + high) / 2;
    (RateCanDeliver(t, l, middle) ? high : low) = middle;
  }
  return high;
}
