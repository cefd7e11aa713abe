// GOP time codes to frame numbers, and the searches by time: the GOP nearest
// a frame number and the packet whose PTS is nearest a time. Both interpolate
// a file position between two bounds of known time and narrow the bounds.
#include <cmath>
#include <cstdint>

#include "mpeglib/access/reading_buffer/decoding_buffer.h"

namespace {

// Distance in 90 kHz ticks at which a packet counts as found (0.7 s).
constexpr uint64_t kPtsTolerance = 63000;
// The interpolation divisor beyond which a search takes its low bound.
constexpr uint32_t kMaxDivisor = 200;
// Guard against time stamps or time codes that never let a search settle.
constexpr int kMaxSteps = 1000;

// x + 0.5 truncated; 0 for values that are not finite or not positive.
uint64_t Nearest(double x) {
  // The negated comparison also turns NaN into 0, and the upper test keeps the sum below 2^64
  // (about 1.845e19), where the cast would be undefined.
  if (!(x > 0.0) || !std::isfinite(x) || x >= 1.8e19) return 0;
  return static_cast<uint64_t>(x + 0.5);
}

uint32_t NearestRate(float rate) {
  // 0 marks an unusable rate, which GetNearestGOPPosition refuses through perDay. 29.97 becomes
  // 30, the nominal rate that time codes count in.
  if (!(rate > 0.0f) || rate > 1.0e6f) return 0;
  return static_cast<uint32_t>(rate + 0.5f);
}

// A 32-bit difference of frame numbers reduced to 0 .. modulus-1.
uint32_t FrameDifference(uint32_t a, uint32_t b, uint32_t modulus) {
  int64_t d = static_cast<int32_t>(a - b);
  // modulus widens to int64_t, so the remainder keeps the sign of d and the next line can lift it
  // into range. With modulus 2592000, a = 5 and b = 2591995 give -2591990 and then 10, which
  // carries the count over midnight.
  d %= modulus;
  if (d < 0) d += modulus;
  return static_cast<uint32_t>(d);
}

// low + (high - low) / (highValue - lowValue) * (target - lowValue) / divisor,
// at most limit.
uint64_t Interpolate(uint64_t low, uint64_t high, uint64_t lowValue, uint64_t highValue,
                     uint64_t target, uint32_t divisor, uint64_t limit) {
  // The callers keep lowValue <= target < highValue, so neither unsigned difference wraps.
  // Positions 1000 to 9000 with values 0 to 400 and target 100 give 1000 + 8000 / 400 * 100 =
  // 3000; divisor 2 halves the step and gives 2000.
  const double span = static_cast<double>(highValue - lowValue);
  const double width = high > low ? static_cast<double>(high - low) : 0.0;
  const uint64_t step =
      span > 0 ? Nearest(width / span * static_cast<double>(target - lowValue) / divisor) : 0;
  // Comparing the step with the room left avoids a sum that wraps. If low already lies beyond
  // limit, that room itself wraps to a huge number and the next line does the clamping.
  const uint64_t guess = step > limit - low ? limit : low + step;
  return guess > limit ? limit : guess;
}

}  // namespace

uint32_t TimeCodeToFrame(uint32_t timeCode, float rate) {
  // The 25-bit time code fills the top of the dword behind a group start code. Bit 12 of t is the
  // marker bit between minutes and seconds, so no field picks it up.
  const uint32_t t = timeCode >> 7;
  const uint32_t drop = (t >> 24) & 1;
  const uint32_t hours = (t >> 19) & 0x1F;
  const uint32_t minutes = (t >> 13) & 0x3F;
  const uint32_t seconds = (t >> 6) & 0x3F;
  const uint32_t pictures = t & 0x3F;
  const uint32_t m = 60 * hours + minutes;
  const uint32_t s = 60 * m + seconds;
  uint32_t frame = s * NearestRate(rate) + pictures;
  // Drop-frame counting skips two numbers each minute except every tenth. At 00:10:00 m is 10, so
  // 18000 - 2 * 9 = 17982. The comparison is exact: 30000/1001 as a float is not 29.97f and gets
  // no correction.
  if (drop && rate == 29.97f) frame -= 2 * (m - m / 10);
  return frame;
}

// Frame numbers are counted from startFrame. Each step jumps to an interpolated position, takes
// the next group header from there and moves one bound according to its time code. Running out of
// data during the scan ends with 0 and no seek to a bound.
int DecodingBuffer::GetNearestGOPPosition(uint32_t target, float rate, uint32_t tolerance,
                                          uint32_t startFrame, uint64_t startPosition,
                                          uint32_t endFrame, uint64_t endPosition) {
  const uint32_t perDay = NearestRate(rate) * 86400;
  if (perDay == 0) return SetError(kErrorBufferRead);
  if (target <= tolerance) return SeekTo(startPosition, 0);
  // Taken modulo one day, so a stream that starts before midnight and ends after it still gets a
  // positive span.
  const uint32_t span = FrameDifference(endFrame, startFrame, perDay);
  if (target >= span) return SeekTo(endPosition, 0);
  if (endPosition < startPosition) endPosition = startPosition;

  uint64_t lowPosition = startPosition, highPosition = endPosition;
  uint32_t lowFrame = 0, highFrame = span;
  uint32_t divisor = 1;
  uint64_t guess = Interpolate(startPosition, endPosition, 0, span, target, 1, endPosition);
  for (int step = 0; step < kMaxSteps; ++step) {
    if (!SeekToFilePosition(guess)) return SetError(kErrorSeekPacket);
    uint32_t code;
    do {
      code = FindHeaderCode(kSelectStartCode, true);
      if (code == kCodeEndOfData || code == kCodeSearchFailed) return 0;
    } while (code != kStartCodeGroup);
    const uint64_t gop = m_rememberedPosition;
    uint32_t timeCode;
    if (!GetDWord(&timeCode)) return SetError(kErrorBufferRead);
    const uint32_t f = FrameDifference(TimeCodeToFrame(timeCode, rate), startFrame, perDay);
    if (f > target) {
      // The same GOP as last time means that the guess landed behind the last GOP before the
      // target. Doubling the divisor pulls the next guess towards the low bound; after eight
      // doublings it is 256, and a further repeat settles for the low bound.
      if (f == highFrame) {
        if (divisor > kMaxDivisor) return SeekTo(lowPosition, 0);
        divisor *= 2;
      } else {
        divisor = 1;
      }
      // The bound moves to the guess, not to the GOP found: a scan from anywhere between the two
      // would only meet this GOP again.
      highPosition = guess;
      highFrame = f;
    } else {
      // Meeting the low frame again means no progress is left. With tolerance 0 an exact hit first
      // becomes the low bound, the next step is 0 bytes long, and the repeat then ends the search
      // here.
      if (target - f < tolerance || f == lowFrame) return SeekTo(gop, 0);
      lowPosition = gop;
      lowFrame = f;
      divisor = 1;
    }
    guess =
        Interpolate(lowPosition, highPosition, lowFrame, highFrame, target, divisor, highPosition);
  }
  return SeekTo(lowPosition, 0);
}

int DecodingBuffer::GetNearestPTSPosition(uint16_t id, uint64_t target, uint64_t dtsBase,
                                          uint64_t ptsBase, uint64_t startPosition, uint64_t endPts,
                                          uint64_t endPosition, uint8_t level) {
  // Time stamps sit in packet headers, so a stream without packs cannot be searched this way.
  if (!PackBased()) return SetError(kErrorBufferRead);
  const bool video = IsVideoStreamId(id);
  const bool audio = IsAnyAudioStreamId(id);
  if (!video && !audio) return SetError(kErrorStreamIdNotAudioVideo);
  if (target <= kPtsTolerance) return SeekTo(startPosition, 0);
  // Cutting the difference to 32 bits keeps it right when the 33-bit clock wraps between the two
  // stamps, as long as they lie less than 2^32 ticks (about 13 hours) apart. Both searches reduce
  // packet stamps in the same way.
  const uint64_t span = static_cast<uint32_t>(endPts - ptsBase);
  if (target >= span) return SeekTo(endPosition, 0);
  if (endPosition < startPosition) endPosition = startPosition;
  const uint64_t guess = Interpolate(startPosition, endPosition, 0, span, target, 1, endPosition);
  if (!SeekToFilePosition(guess)) return SetError(kErrorSeekPacket);
  if (video)
    return GetNearestPTSVideo(id, target, dtsBase, ptsBase, startPosition, endPosition, span, level,
                              guess);
  return GetNearestPTSAudio(id, target, ptsBase, startPosition, endPosition, span, level, guess);
}

// Expects the file to be positioned at guess already. It walks forward packet by packet until one
// of stream id moves a bound, then interpolates a new guess and jumps there.
int DecodingBuffer::GetNearestPTSVideo(uint16_t id, uint64_t target, uint64_t dtsBase,
                                       uint64_t ptsBase, uint64_t startPosition,
                                       uint64_t endPosition, uint64_t span, uint8_t level,
                                       uint64_t guess) {
  uint64_t lowPosition = startPosition, highPosition = endPosition;
  uint64_t lowValue = 0, highValue = span;
  uint32_t divisor = 1;
  bool verify = true;
  int changes = 0;
  for (;;) {
    const uint32_t code = ScanPacketCode(verify, true);
    // Only the first scan after a jump verifies, since a jump can land inside a packet; afterwards
    // the walk goes from one packet to the next.
    verify = false;
    if (code == kCodeEndOfData || code == kCodeSearchFailed) return 0;
    m_packetStart = static_cast<int32_t>(m_readIndex);
    m_packetPosition = ReadPosition();
    if (code != id) {
      if (!SkipPacketAtReadIndex()) return SetError(kErrorSeekPacket);
      continue;
    }
    const uint64_t packet = m_packetPosition;
    if (!ReadPacketHeader()) return SetError(kErrorPesHeader);
    bool changed = false;
    if (m_timeStampFlag >= 1) {
      const uint64_t p = static_cast<uint32_t>(Pts() - ptsBase);
      if (p > target) {
        if (m_timeStampFlag == 2) {
          // Signed, because the DTS distance may exceed the PTS distance. The test below amounts
          // to d <= target: with d = 90000, p = 97200 and target 93000, 4200 <= 7200 accepts the
          // packet.
          const int64_t d = static_cast<uint32_t>(Dts() - dtsBase);
          // The target falls between this packet's DTS and PTS.
          if (int64_t(p) - int64_t(target) <= int64_t(p) - d) return SeekTo(packet, 0);
        }
        divisor = p == highValue ? divisor * 2 : 1;
        highPosition = guess;
        highValue = p;
        changed = true;
      } else if (m_timeStampFlag == 2 || level == 1) {
        // Below level 1 a packet with only a PTS does not get here, so it can lower the high bound
        // but neither raise the low one nor be the result.
        if (target - p <= kPtsTolerance) return SeekTo(packet, 0);
        lowPosition = packet;
        lowValue = p;
        changed = true;
      }
    }
    if (!changed) {
      if (!AdvanceTo(PayloadEnd())) return 0;
      continue;
    }
    // Counts moved bounds, not packets, so a long walk over packets without usable stamps does not
    // use up the limit.
    if (++changes > kMaxSteps) break;
    // The first repeat of a high value relaxes the level, so that packets with only a PTS count
    // too, and starts the divisor afresh. Only at level 1 do further repeats add up to
    // kMaxDivisor.
    if (divisor > 1 && level != 1) {
      level = 1;
      divisor = 1;
    }
    if (divisor > kMaxDivisor) return SeekTo(lowPosition, 0);
    guess =
        Interpolate(lowPosition, highPosition, lowValue, highValue, target, divisor, highPosition);
    if (!SeekToFilePosition(guess)) return SetError(kErrorSeekPacket);
    verify = true;
  }
  return SeekTo(lowPosition, 0);
}

// Unlike the video search, this one looks backwards from each guess for a stamped packet. The
// search fills a time stamp list, which is freed before each new search and on every way out.
int DecodingBuffer::GetNearestPTSAudio(uint16_t id, uint64_t target, uint64_t ptsBase,
                                       uint64_t startPosition, uint64_t endPosition, uint64_t span,
                                       uint8_t level, uint64_t guess) {
  uint64_t lowPosition = startPosition, highPosition = endPosition;
  uint64_t lowValue = 0, highValue = span;
  if (level < 1) level = 1;  // only packets with a PTS can be placed
  for (int step = 0; step < kMaxSteps; ++step) {
    FreeTimeStampList();
    if (!SearchPreviousTimeStampPacket(guess, level, id)) {
      FreeTimeStampList();
      // No error means there is simply no stamped packet before the guess, so the start is the
      // nearest place.
      if (GetError() == 0) return SeekTo(startPosition, 0);
      return SetError(kErrorSeekPacket);
    }
    const uint64_t packet = m_packetPosition;
    const uint64_t p = static_cast<uint32_t>(Pts() - ptsBase);
    if (p <= target) {
      if (target - p <= kPtsTolerance) {
        FreeTimeStampList();
        return SeekTo(packet, 0);
      }
      // lowPosition begins as startPosition, so finding a packet exactly there in the first step
      // is not yet a repeat.
      if (step > 0 && packet == lowPosition) break;  // the same low bound again
      lowPosition = packet;
      lowValue = p;
    } else {
      // The packet itself can be the bound here, because the backward search found it at or before
      // the guess.
      highPosition = packet;
      highValue = p;
    }
    guess = Interpolate(lowPosition, highPosition, lowValue, highValue, target, 1, m_dataLength);
    if (!SeekToFilePosition(guess)) {
      FreeTimeStampList();
      return SetError(kErrorSeekPacket);
    }
  }
  FreeTimeStampList();
  return SeekTo(lowPosition, 0);
}
