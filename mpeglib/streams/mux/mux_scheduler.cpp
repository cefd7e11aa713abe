/*
 * Chooses which stream of a multiplex run gets the next packet and works out the time stamps it
 * carries. UpdateStdBufferModel turns the bytes written so far into current access units, moves
 * the clock on and derives how many bytes the decoder still holds; ScheduleNextPacket ranks the
 * streams from those figures. The stamp functions look for a unit that starts in the coming
 * payload, so they need bytesWritten as it stood before that packet. The shared state is the
 * MuxContext, whose per-stream arrays hold the video streams first and the audio streams after
 * them.
 */
#include "mpeglib/streams/mux/mux_scheduler.h"

#include <algorithm>
#include <cmath>

#include "mpeglib/access/audio_syntax.h"
#include "mpeglib/access/ps_syntax.h"

namespace {

bool IsVideo(const MuxContext& c, uint32_t k) { return k < c.videoCount; }

bool HasPicture(const MuxContext& c, uint32_t k, int64_t n) {
  return n >= 0 && n < int64_t(c.pictures[k]->pictures.size());
}

const MuxPicture& Picture(const MuxContext& c, uint32_t k, int64_t n) {
  return c.pictures[k]->pictures[size_t(n)];
}

const MuxAudioFrames& Frames(const MuxContext& c, uint32_t k) {
  return *c.frames[k - c.videoCount];
}

// End of access unit n: one past its last byte.
int64_t UnitEnd(const MuxContext& c, uint32_t k, int64_t n) {
  if (IsVideo(c, k)) return int64_t(Picture(c, k, n).End());
  return int64_t(Frames(c, k).End(uint32_t(n)));
}

}  // namespace

int64_t AudioFramesTicks(const AudioFormatRecord& f, int64_t n) {
  if (f.samplingRate == 0) return 0;
  // Multiplying before dividing keeps truncation from adding up: 100 Layer II frames at 44100 Hz
  // give 100 x 1152 x 90000 / 44100 = 235102, not 100 x 2351.
  return n * int64_t(audio::SamplesPerFrame(f.layer)) * ps::kClockRate / f.samplingRate;
}

int64_t MuxDecodeTime(const MuxContext& c, uint32_t k, int64_t n) {
  const double ticks = c.ticks[k];
  if (!IsVideo(c, k)) {
    return c.firstDecodeTime[k] + AudioFramesTicks(c.audio[k - c.videoCount]->format, n);
  }
  const auto& p = c.pictures[k]->pictures;
  if (n < int64_t(p.size())) {
    return c.firstDecodeTime[k] + int64_t(double(p[size_t(n)].dtsFields) * ticks / 2);
  }
  // Beyond the last picture: one period per further unit.
  const double last = double(p.back().dtsFields) / 2 + double(n - int64_t(p.size()) + 1);
  // The buffer model may ask for a unit past the last picture, so times go on growing there. The
  // table must not be empty, because back() is read.
  return c.firstDecodeTime[k] + int64_t(last * ticks);
}

uint32_t MuxByteTicks(uint64_t n, uint32_t muxRate) {
  const uint64_t m = muxRate ? muxRate : 1;
  // The 25 m is half the divisor and rounds to nearest: 2039 bytes at rate 3600 give 2048 x 90000
  // / 180000 = 1024 ticks.
  return uint32_t(((n + 9) * ps::kClockRate + 25 * m) / (50 * m));
}

void UpdateStdBufferModel(MuxContext* c, uint64_t* scr, uint32_t step) {
  const uint32_t streams = c->videoCount + c->audioCount;
  for (uint32_t k = 0; k < streams; ++k) {
    int32_t& unit = c->currentUnit[k];
    const uint64_t written = c->bytesWritten[k];
    if (IsVideo(*c, k)) {
      if (HasPicture(*c, k, unit)) {
        while (HasPicture(*c, k, unit) && Picture(*c, k, unit).End() <= written) ++unit;
      } else if (written <= c->totalBytes[k]) {
        unit = 0;
      }
    } else {
      unit = int32_t(Frames(*c, k).CompleteBefore(written));
    }
  }
  *scr += step;
  for (uint32_t k = 0; k < streams; ++k) {
    // Steps back to the newest unit due by the new clock; what was written after its end is still
    // buffered. With 9000 bytes written and that unit ending at 6000, occupancy is 3000; with no
    // unit due yet, all 9000 count.
    int64_t m = c->currentUnit[k];
    while (m >= 0 && MuxDecodeTime(*c, k, m) > int64_t(*scr)) --m;
    const uint32_t written = uint32_t(c->bytesWritten[k]);
    if (m < 0) {
      c->occupancy[k] = int32_t(written);
    } else if (!IsVideo(*c, k) || HasPicture(*c, k, m)) {
      c->occupancy[k] = int32_t(written - uint32_t(UnitEnd(*c, k, m)));
    }
  }
}

int ScheduleNextPacket(const MuxContext& c, uint64_t scr, uint32_t step, uint32_t* chosen) {
  const uint32_t streams = c.videoCount + c.audioCount;
  const int64_t p = c.packetSize;
  const int64_t packetTicks = MuxByteTicks(p, c.muxRate);
  const int64_t now = int64_t(scr);
  int32_t priority[kMuxMaxStreams];
  int64_t t[kMuxMaxStreams], d[kMuxMaxStreams];
  for (uint32_t k = 0; k < streams; ++k) {
    t[k] = INT64_MAX;
    d[k] = 0;
    if (c.finished[k]) {
      priority[k] = kPriorityBlocked;
      continue;
    }
    const int32_t unit = c.currentUnit[k];
    const int64_t written = int64_t(c.bytesWritten[k]);
    int64_t need = 0;
    // Without a current picture d stays 0, which is in the past once the clock runs, so the stream
    // ranks as urgent unless its buffer is full, yet its maximal t keeps it out of the late pass.
    const bool noPicture = IsVideo(c, k) && !HasPicture(c, k, unit);
    if (noPicture) {
      // t stays at its maximum.
    } else if (IsVideo(c, k)) {
      d[k] = MuxDecodeTime(c, k, unit);
      need = (int64_t(Picture(c, k, unit).End()) - written) + Picture(c, k, unit).size;
    } else {
      d[k] = MuxDecodeTime(c, k, unit);
      need = UnitEnd(c, k, unit) - written;
    }
    // Turns the time left into bytes at p per step: 9000 ticks at 2000 bytes per 1000 ticks give
    // 18000. If 6000 bytes are needed, the priority becomes 12000; the lowest value wins.
    if (!noPicture) t[k] = step ? (d[k] - now) * p / int64_t(step) : 0;
    // Tested before the buffer limit, so an overdue unit still competes when its buffer has no
    // room.
    if (t[k] < 0) {
      priority[k] = kPriorityLate;
    } else if (int64_t(c.occupancy[k]) + p >= int64_t(c.bufferSize[k])) {
      priority[k] = kPriorityBlocked;
    } else if (d[k] - now > kScheduleHorizon) {
      priority[k] = kPriorityBlocked;
    } else if (d[k] - 2 * packetTicks - now < 0) {
      // Under two packet times are left: ranked as late, but with t not negative the result can
      // still be kScheduleChosen.
      priority[k] = kPriorityLate;
    } else {
      priority[k] = int32_t(t[k] - need);
    }
  }
  uint32_t best = streams;
  for (uint32_t k = 0; k < streams; ++k) {
    if (priority[k] == kPriorityBlocked) continue;
    if (best == streams || priority[k] < priority[best]) best = k;
  }
  *chosen = best;
  if (best == streams) return kScheduleNone;
  if (priority[best] == kPriorityLate) {
    // Among streams really past their decoding time, the most overdue one replaces the first one
    // found above.
    uint32_t late = streams;
    for (uint32_t k = 0; k < streams; ++k) {
      if (c.finished[k] || t[k] >= 0) continue;
      if (late == streams || d[k] - now < d[late] - now) late = k;
    }
    if (late != streams) {
      *chosen = late;
      return kScheduleLate;
    }
  }
  return kScheduleChosen;
}

int FindPictureInPacket(const MuxPictureTable& pictures, int32_t* current, uint64_t written,
                        uint32_t n) {
  if (written == 0) {
    *current = 0;
    return 1;
  }
  const int64_t count = int64_t(pictures.pictures.size());
  // The current picture too: the buffer model makes a picture current once
  // the bytes before it are sent, which may be before its own start is.
  for (int64_t r = std::max<int64_t>(*current, 0); r < count; ++r) {
    const int64_t d = int64_t(pictures.pictures[size_t(r)].start) - int64_t(written);
    // Starts must ascend for this early exit. With 5000 bytes written and n = 2000, a start at
    // 6999 is found and one at 7000 is not.
    if (d >= int64_t(n)) return 0;
    if (d >= 0) {
      *current = int32_t(r);
      return 1;
    }
  }
  return 0;
}

int64_t FindAudioFrameInPacket(const MuxAudioFrames& frames, uint64_t written, uint32_t n,
                               uint32_t* frame) {
  *frame = 0;
  if (written == 0) return 1;
  const uint32_t k = frames.FirstAtOrAfter(written);
  if (k >= frames.Count()) return 0;
  const int64_t e = int64_t(frames.Start(k));
  const int64_t ws = int64_t(written);
  // With 10000 bytes written and n = 2000, the frame must start from 10011 to 11989. Only this
  // first frame is tried, never a later one.
  if (e <= ws + 10 || e >= ws + int64_t(n) - 10) return 0;
  if (k > 0 && int64_t(frames.Start(k - 1)) >= ws - 10) return 0;
  *frame = k;
  return e - ws;
}

MuxTimeStamps VideoPacketStamps(MuxContext* c, uint32_t k, uint32_t n) {
  MuxTimeStamps s;
  // Moves currentUnit to the picture found, which the next buffer update starts from.
  if (!FindPictureInPacket(*c->pictures[k], &c->currentUnit[k], c->bytesWritten[k], n)) return s;
  const MuxPicture& p = Picture(*c, k, c->currentUnit[k]);
  const double ticks = c->ticks[k];
  s.hasPts = true;
  s.pts = uint64_t(c->firstDecodeTime[k] + int64_t(double(p.ptsFields) * ticks / 2));
  // Type 3 is a B picture, shown when it is decoded, so its PTS alone is enough.
  if (p.type != 3) {
    s.hasDts = true;
    s.dts = uint64_t(c->firstDecodeTime[k] + int64_t(double(p.dtsFields) * ticks / 2));
  }
  return s;
}

MuxTimeStamps AudioPacketStamps(const MuxContext& c, uint32_t j, uint32_t n) {
  MuxTimeStamps s;
  const uint32_t k = c.videoCount + j;
  uint32_t frame = 0;
  if (!FindAudioFrameInPacket(*c.frames[j], c.bytesWritten[k], n, &frame)) {
    return s;
  }
  s.hasPts = true;
  s.pts = uint64_t(MuxDecodeTime(c, k, frame));
  return s;
}
