/*
 * Turns stream sizes, formats and picture tables into the schedule numbers of a multiplex run.
 * Both parameter functions first let PrepareStreams check the inputs and clear the system header,
 * then set size bounds and decoder buffers, and then call PlanRun, whose delay steps work with
 * those buffers. PlanRun derives a rate and a first fill for each stream, adds overhead and margin
 * to get the mux rate, turns fills into startup delays and shifts all streams so that the earliest
 * starts at 0. The results are kept in MuxContext, which a 0 result can leave partly filled.
 */
#include "mpeglib/streams/mux/mux_context.h"
#include "mpeglib/access/ps_syntax.h"
#include "mpeglib/access/video_syntax.h"
#include "mpeglib/streams/mux/mux_scheduler.h"
#include "mpeglib/streams/mux/mux_startup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kSamplesPerUnitTicks = 34560000.0;  // 384 samples in 90 kHz ticks times fs
constexpr int32_t kMsTicks = 90;

struct StreamPlan {
  uint32_t rate;          // 400 bit/s units
  uint64_t fill;          // bytes to deliver before the first decoding
  bool measured = false;  // timed by its measured rate: its delay comes from all pictures
};

bool IsAc3(const AudioFormatRecord& f) { return f.audioKind == kAudioKindAc3 || f.layer == 0; }

uint32_t AudioUnitsPerFrame(const AudioFormatRecord& f) { return f.layer == 1 ? 1 : 3; }

// Duration in ms of a picture table as displayed.
uint64_t VideoDurationMs(const MuxPictureTable& t, double rate) {
  // A picture period is two fields, hence 500 and not 1000: 250 fields at 25 pictures per second
  // give 5000 ms.
  return static_cast<uint64_t>(t.displayFields * 500.0 / rate + 0.5);
}

// Falls back to the first picture in coding order when none has display 0; null only for an empty
// table, which PrepareStreams refuses.
const MuxPicture* PictureShownFirst(const MuxPictureTable& t) {
  for (const MuxPicture& p : t.pictures) {
    if (p.display == 0) return &p;
  }
  return t.pictures.empty() ? nullptr : &t.pictures.front();
}

// Rate and initial fill of video stream k (steps c to f).
bool PlanVideo(MuxContext* c, uint32_t k, StreamPlan* plan) {
  const VideoFormatRecord& f = c->video[k]->format;
  const MuxPictureTable& t = *c->pictures[k];
  const uint64_t s = c->totalBytes[k];
  const uint64_t d = VideoDurationMs(t, video::ExactPictureRate(f.frameRateCode).Value());
  if (s == 0 || d == 0) return false;
  // 20 * s / d is the mean rate in units of 400 bit/s, and d / 2 rounds it: 1000000 bytes in 8000
  // ms give 2500, or 1 Mbit/s.
  const uint64_t measured = (d / 2 + 20 * s) / d;
  const uint64_t declared = f.bitRateValue;
  const uint64_t vbv = MuxVbvBufferSize(f);
  const uint64_t buffer = vbv * 2048;
  // Four fifths of the buffer: a vbv of 20 means 40960 bytes and a minimum fill of 32768.
  const uint64_t minimumFill = vbv * 8192 / 5;
  const uint64_t gap = measured > declared ? measured - declared : declared - measured;
  uint64_t fill;
  // gap * d / 20 turns the rate difference back into bytes over the whole duration. The declared
  // rate is used only if it accounts for the stream's size to within 4096 bytes; otherwise, and
  // for a variable-rate stream, the measured rate is.
  if (declared != kVariableBitRate && gap * d / 20 < 4096) {
    float lowest = 0, highest = 0;
    MeasureVbvRange(f, t, &lowest, &highest);
    const MuxPicture* first = PictureShownFirst(t);
    // lowest is zero or negative, so subtracting it adds the bytes by which the buffer would run
    // short to those that lie ahead of the first shown picture.
    const int64_t signedFill = int64_t(uint32_t(first->start)) - int64_t(lowest);
    fill = signedFill > 0 ? uint64_t(signedFill) : 0;
    if (double(highest) - double(lowest) >= double(buffer)) {
      if (fill > buffer) fill = buffer - 2;
    } else {
      fill = std::max(fill, minimumFill);
    }
    plan->rate = uint32_t(declared);
  } else {
    // Here the fill is everything before the second coded picture, or the whole stream if there is
    // just one.
    fill = t.pictures.size() > 1 ? uint32_t(t.pictures[1].start) : uint32_t(s);
    fill = std::max(fill, minimumFill);
    plan->rate = uint32_t(measured);
    plan->measured = true;
  }
  plan->fill = std::min(fill, s);
  return plan->rate != 0;
}

bool PlanAudio(MuxContext* c, uint32_t j, StreamPlan* plan) {
  const AudioStreamBlock& b = *c->audio[j];
  const uint64_t s = c->totalBytes[c->videoCount + j];
  plan->rate = b.format.bitRate / 400;
  if (s == 0 || plan->rate == 0) return false;
  const uint64_t frame = b.frameLength != 0 ? b.frameLength : uint64_t(c->audioFrameSize[j]);
  // The fill covers at least one whole frame and a byte of the next, one packet payload and
  // kMuxMinAudioFill, but no more than the stream holds.
  uint64_t fill = std::max<uint64_t>(frame + 1, c->payloadSize);
  fill = std::max<uint64_t>(fill, kMuxMinAudioFill);
  plan->fill = std::min(fill, s);
  return true;
}

// Steps 1 to 3 and the stream-independent set-up shared by both variants.
bool PrepareStreams(uint32_t v, uint32_t a, MuxContext* c) {
  if (v > kMuxMaxVideo || a > kMuxMaxAudio || v + a == 0) return false;
  c->videoCount = v;
  c->audioCount = a;
  for (uint32_t k = 0; k < v; ++k) {
    const VideoFormatRecord& f = c->video[k]->format;
    const double rate = video::ExactPictureRate(f.frameRateCode).Value();
    if (!c->pictures[k] || c->pictures[k]->pictures.empty() || rate <= 0) return false;
    c->ticks[k] = video::TicksPerPicture(f.frameRateCode);
    c->bufferSize[k] = MuxVbvBufferSize(f) * 2048;
    c->unitCount[k] = uint32_t(c->pictures[k]->pictures.size());
  }
  for (uint32_t j = 0; j < a; ++j) {
    const AudioFormatRecord& f = c->audio[j]->format;
    // Layer 0 counts as AC-3 here, so such a stream is refused as well.
    if (IsAc3(f) || f.samplingRate == 0 || f.bitRate == 0 || !c->frames[j]) return false;
    const uint32_t units = AudioUnitsPerFrame(f);
    const uint32_t k = v + j;
    // At 48 kHz a three-unit frame lasts 2160 ticks. The next line gives it 576 bytes at 192
    // kbit/s; its factor 48 is 384 samples divided by 8 bits per byte.
    c->ticks[k] = kSamplesPerUnitTicks / f.samplingRate * units;
    c->audioFrameSize[j] = double(f.bitRate) * 48 / f.samplingRate * units;
    c->bufferSize[k] = kMuxAudioBufferSize;
    c->unitCount[k] = c->frames[j]->Count();
  }
  for (uint32_t k = 0; k < v + a; ++k) {
    c->occupancy[k] = 0;
    c->bytesWritten[k] = 0;
    c->currentUnit[k] = -1;
    c->finished[k] = 0;
  }
  // This clears the size bounds too, so callers fill them only after this function has returned.
  c->systemHeader = SystemHeaderRecord{};
  c->systemHeader.audioBound = uint8_t(a);
  c->systemHeader.videoBound = uint8_t(v);
  c->systemHeader.fixedFlag = 1;
  c->systemHeader.cspsFlag = 1;
  return true;
}

// Steps 5 to 13: start times, rates, fills, first decoding times, mux rate.
// Video CD: sectors at a fixed rate carry the streams, two opening sectors
// carry none; the first decoding waits until the streams' first fills can
// have arrived in sectors.
constexpr uint32_t kVideoCdOpeningSectors = 2;

// Dividing by the audio payload, the smaller of the two sector payloads, keeps the count from
// coming out too low: fills of 32768 and 2457 bytes take 16 sectors, or 19200 ticks. A delay that
// is already longer stays.
void DelayForSectors(MuxContext* c, const uint64_t* fill) {
  const uint32_t streams = c->videoCount + c->audioCount;
  uint64_t all = 0;
  for (uint32_t k = 0; k < streams; ++k) all += fill[k];
  const int64_t sectors = int64_t((all + kVideoCdAudioPayloadSize - 1) / kVideoCdAudioPayloadSize);
  for (uint32_t k = 0; k < streams; ++k) {
    c->startupDelay[k] = std::max<int64_t>(c->startupDelay[k], sectors * kVideoCdSectorTicks);
  }
}

constexpr double kRateUnitBytes = 50.0;         // bytes per second of one mux or stream rate unit
constexpr uint32_t kLargestMuxRate = 0x3FFFFF;  // 22-bit mux_rate
constexpr double kLargestPackHeader = 14.0;

// Payload bytes per header and packet byte.
double PayloadShare(const MuxContext& c) {
  // Packets of 2024 bytes, 4 to a pack, give 2004 / 2027.5, about 0.988.
  return c.payloadSize / (c.packetSize + kLargestPackHeader / c.packetsPerPack);
}

// Rate units of every stream but k.
double OtherRates(const MuxContext& c, uint32_t k) {
  double others = 0;
  for (uint32_t j = 0; j < c.videoCount + c.audioCount; ++j) {
    if (j != k) others += c.rate[j];
  }
  return others;
}

// Payload bytes per 90 kHz tick that stream k gets at mux rate m, the other
// streams' rates set aside, and the mux rate that gives it bytesPerTick.
double BytesPerTickAt(const MuxContext& c, uint32_t k, uint32_t m) {
  // Stream and mux rate units are both 50 bytes per second, so they subtract directly. The result
  // is negative when the other streams need more than m offers.
  return (PayloadShare(c) * m - OtherRates(c, k)) * kRateUnitBytes / ps::kClockRate;
}

// Inverse of BytesPerTickAt; rounding up keeps the stream from getting less than bytesPerTick.
uint32_t MuxRateFor(const MuxContext& c, uint32_t k, double bytesPerTick) {
  const double units = bytesPerTick * ps::kClockRate / kRateUnitBytes + OtherRates(c, k);
  return uint32_t(std::ceil(units / PayloadShare(c)));
}

// What the scheduler lets video stream k hold and how early it must arrive.
MuxDeliveryLimits VideoDeliveryLimits(const MuxContext& c, uint32_t k) {
  MuxDeliveryLimits limits;
  const uint32_t packet = c.packetSize;
  limits.ticksPerPicture = c.ticks[k];
  // Two packets are held back from the buffer; the test keeps the unsigned subtraction from
  // wrapping when the buffer is smaller than that.
  limits.buffer = c.bufferSize[k] > 2 * packet ? c.bufferSize[k] - 2 * packet : 0;
  limits.horizon = kScheduleHorizon;
  limits.margin = 2 * packet;
  return limits;
}

// A stream timed by its measured rate gets the delay that all its pictures
// need at the mux rate; where no delay can do it, the mux rate is raised to
// the lowest that can.
void DelayFromAllPictures(MuxContext* c, uint32_t k) {
  const MuxDeliveryLimits limits = VideoDeliveryLimits(*c, k);
  const MuxPictureTable& t = *c->pictures[k];
  double rate = BytesPerTickAt(*c, k, c->muxRate);
  const double needed = VideoDeliveryRate(t, limits, rate, BytesPerTickAt(*c, k, kLargestMuxRate));
  if (needed == 0) return;  // no rate can: the Part's fill stays
  if (needed > rate) {
    c->muxRate = std::max(c->muxRate, MuxRateFor(*c, k, needed));
    // The delay below has to match the raised mux rate, so the stream's share is computed again.
    rate = BytesPerTickAt(*c, k, c->muxRate);
  }
  c->startupDelay[k] = std::max(c->startupDelay[k], VideoStartupDelay(t, limits, rate));
}

// Video CD: the video gets the sectors that the audio leaves, and the delay
// that all its pictures need at that rate; where none can do it at the fixed
// rate, the sector rule stays.
void DelayFromAllPicturesInSectors(MuxContext* c, uint32_t k) {
  double audioSectorsPerTick = 0;
  for (uint32_t j = 0; j < c->audioCount; ++j) {
    // Audio of 560 units (224 kbit/s) takes about 12.3 of the 75 sectors per second, which leaves
    // about 62.7 for the video.
    audioSectorsPerTick +=
        c->rate[c->videoCount + j] * kRateUnitBytes / ps::kClockRate / kVideoCdAudioPayloadSize;
  }
  const double sectorsPerTick = 1.0 / kVideoCdSectorTicks - audioSectorsPerTick;
  if (sectorsPerTick <= 0) return;
  const int64_t delay = VideoStartupDelay(*c->pictures[k], VideoDeliveryLimits(*c, k),
                                          sectorsPerTick * kVideoCdVideoPayloadSize);
  c->startupDelay[k] = std::max(c->startupDelay[k], delay);
}

bool PlanRun(const int32_t* videoStartMs, const int32_t* audioStartMs, MuxContext* c,
             bool videoCd) {
  const uint32_t v = c->videoCount, a = c->audioCount;
  int64_t start[kMuxMaxStreams] = {};
  // Start times count only when given for each kind of stream present; otherwise all streams start
  // together.
  const bool useStart = (videoStartMs || v == 0) && (audioStartMs || a == 0);
  if (useStart) {
    int64_t smallest = INT64_MAX;
    for (uint32_t k = 0; k < v; ++k) smallest = std::min<int64_t>(smallest, videoStartMs[k]);
    for (uint32_t j = 0; j < a; ++j) smallest = std::min<int64_t>(smallest, audioStartMs[j]);
    // Only differences matter: video at 100 ms and audio at 140 ms become 0 and 40.
    for (uint32_t k = 0; k < v; ++k) start[k] = videoStartMs[k] - smallest;
    for (uint32_t j = 0; j < a; ++j) start[v + j] = audioStartMs[j] - smallest;
  }
  uint64_t rateSum = 0;
  uint64_t fill[kMuxMaxStreams] = {};
  bool measured[kMuxMaxVideo] = {};
  for (uint32_t k = 0; k < v; ++k) {
    StreamPlan plan;
    if (!PlanVideo(c, k, &plan)) return false;
    if (c->video[k]->format.bitRateValue == kVariableBitRate) c->systemHeader.fixedFlag = 0;
    c->rate[k] = plan.rate;
    // Ticks to deliver the fill at the stream's own rate: bytes * 8 * 90000 / (400 * rate) reduces
    // to bytes * 1800 / rate, so 32768 bytes at 2500 units take 23592.
    c->startupDelay[k] = int64_t(plan.fill * 1800 / plan.rate);
    fill[k] = plan.fill;
    measured[k] = plan.measured;
    rateSum += plan.rate;
  }
  // Whole milliseconds of one picture period of video stream 0, for example 40 at 25 pictures per
  // second; 0 when there is no video.
  const int64_t frameTime =
      v ? int64_t(1000 / video::ExactPictureRate(c->video[0]->format.frameRateCode).Value()) : 0;
  for (uint32_t j = 0; j < a; ++j) {
    const uint32_t k = v + j;
    StreamPlan plan;
    if (!PlanAudio(c, j, &plan)) return false;
    c->rate[k] = plan.rate;
    c->startupDelay[k] = int64_t(plan.fill * 1800 / plan.rate);
    fill[k] = plan.fill;
    rateSum += plan.rate;
  }
  const double overhead = (kMuxPacketOverhead + 12.0 / c->packetsPerPack) / double(c->payloadSize);
  // With the default packets the overhead is 23 / 2004, so rates of 2500 and 560 give 3095. The
  // margin added next is about 2 % with fixedFlag set, making 3155, and about 4.7 % without it,
  // making 3240.
  uint64_t m = uint64_t(double(rateSum) * (1 + overhead) + 0.5);
  m += c->systemHeader.fixedFlag ? (5 * m + 128) / 256 : (3 * m + 32) / 64;
  c->muxRate = uint32_t(m);
  // On Video CD each video stream gets the all-pictures delay; elsewhere only one timed by its
  // measured rate does. Both steps can only lengthen a delay.
  if (videoCd) {
    DelayForSectors(c, fill);
    for (uint32_t k = 0; k < v; ++k) DelayFromAllPicturesInSectors(c, k);
  } else {
    for (uint32_t k = 0; k < v; ++k) {
      if (measured[k]) DelayFromAllPictures(c, k);
    }
  }
  for (uint32_t k = 0; k < v + a; ++k) {
    const int64_t lead = k < v ? 0 : frameTime * kMsTicks;
    // Delivery begins one startup delay ahead of decoding, and audio decodes one picture period
    // after video. With delays of 23592 and 7897 ticks and a 40 ms period, the offsets are -23592
    // and -4297; shifted by the earliest they become 0 and 19295, and the first decoding times
    // 23592 and 27192, still 3600 apart.
    c->startOffset[k] = lead - c->startupDelay[k] + start[k] * kMsTicks;
  }
  int64_t earliest = INT64_MAX;
  for (uint32_t k = 0; k < v + a; ++k) earliest = std::min(earliest, c->startOffset[k]);
  for (uint32_t k = 0; k < v + a; ++k) {
    c->startOffset[k] -= earliest;
    c->firstDecodeTime[k] = c->startupDelay[k] + c->startOffset[k];
    if (videoCd) c->firstDecodeTime[k] += kVideoCdOpeningSectors * kVideoCdSectorTicks;
  }
  // Taken after the delay steps, because they may have raised muxRate.
  c->systemHeader.rateBound = c->muxRate;
  c->systemHeader.reservedByte = 0xFF;
  c->systemHeader.systemAudioLockFlag = 1;
  c->systemHeader.systemVideoLockFlag = 0;
  return true;
}

void FillTemplate(const MuxContext* c, StreamSourceDescriptor* t) {
  if (!t) return;
  t->openMode = kOpenWrite;
  t->streamKind = kStreamMpeg1System;
  t->format = c->systemHeader;
}

}  // namespace

uint32_t MuxVbvBufferSize(const VideoFormatRecord& format) {
  uint32_t v = format.vbvBufferSizeValue;
  // The extension supplies the bits above the low ten: value 112 with extension 1 gives 1136.
  if (format.mpeg2) v |= uint32_t(format.vbvBufferSizeExtension) << 10;
  return v;
}

int IsMuxVideoConstantRate(uint32_t videoCount, VideoStreamBlock* const* video) {
  for (uint32_t k = 0; k < videoCount; ++k) {
    if (video[k]->format.bitRateValue == kVariableBitRate) return 0;
  }
  return 1;
}

int MeasureVbvRange(const VideoFormatRecord& format, const MuxPictureTable& pictures, float* lowest,
                    float* highest) {
  // Returns before lowest and highest are written, so PlanVideo calls this only for a stream with
  // a declared constant rate.
  if (format.bitRateValue == kVariableBitRate) return 1;
  if (pictures.pictures.empty()) return 0;
  const float perPeriod = float(format.bitRateValue) * 50.0f /
                          float(video::ExactPictureRate(format.frameRateCode).Value());
  const float firstEnd = float(pictures.pictures[0].End());
  // The level starts with the first picture fully arrived, so removing that picture leaves 0. Each
  // picture then adds what arrives during its fields: at 2500 units and 25 pictures per second,
  // two fields bring 5000 bytes and three bring 7500.
  float level = firstEnd, low = 0, high = firstEnd, previous = 0;
  for (const MuxPicture& p : pictures.pictures) {
    const float end = float(p.End());
    level -= end - previous;
    previous = end;
    low = std::min(low, level);
    level += perPeriod * float(p.fields) / 2.0f;
    high = std::max(high, level);
  }
  *lowest = low;
  *highest = high;
  return uint64_t(MuxVbvBufferSize(format)) * 2048 >= uint64_t(high - low + 2) ? 1 : 0;
}

int GetMuxVideoStreamSize(VideoStreamBlock* block, const MuxPictureTable& pictures) {
  if (!block) return 0;
  block->dataLength = pictures.payloadBytes;
  return 1;
}

int GetMuxAudioStreamSize(AudioStreamBlock* block, uint64_t payloadBytes) {
  if (!block) return 0;
  block->dataLength = payloadBytes;
  return 1;
}

int ComputeMuxParameters(uint32_t videoCount, uint32_t audioCount, const int32_t* videoStartMs,
                         const int32_t* audioStartMs, uint16_t packetSize, uint16_t packetsPerPack,
                         MuxContext* c, StreamSourceDescriptor* outputTemplate,
                         uint32_t* requestedRate, MPEGErrorCode* error) {
  *error = kMuxErrorStream;
  c->packetsPerPack = packetsPerPack ? packetsPerPack : kMuxPacketsPerPack;
  c->packetSize = packetSize ? packetSize : kMuxPacketSize;
  // The payload size must stay above zero, since PlanRun divides by it.
  if (c->packetSize <= kMuxPacketOverhead) return 0;
  c->payloadSize = uint16_t(c->packetSize - kMuxPacketOverhead);
  if (!PrepareStreams(videoCount, audioCount, c)) return 0;
  c->constantRate = uint32_t(IsMuxVideoConstantRate(videoCount, c->video));
  for (uint32_t k = 0; k < videoCount; ++k) {
    // vbv counts 2048 bytes and the bound 1024, hence the doubling: 20 gives 40, which is raised
    // to 46, a buffer of 47104 bytes. 0x1FFF is the largest value the 13-bit field holds.
    const uint32_t vbv2 = MuxVbvBufferSize(c->video[k]->format) * 2;
    c->systemHeader.bounds[k].sizeBound =
        uint16_t(std::min<uint32_t>(std::max<uint32_t>(vbv2, kMuxMinVideoSizeBound), 0x1FFF));
    // The decoder's buffer is the one the packets announce, which the
    // smallest bound makes larger than some encoders' vbv_buffer_size.
    c->bufferSize[k] = uint32_t(c->systemHeader.bounds[k].sizeBound) * kMuxVideoBoundUnit;
  }
  for (uint32_t j = 0; j < audioCount; ++j) {
    c->systemHeader.bounds[videoCount + j].sizeBound = kMuxAudioSizeBound;
  }
  if (!PlanRun(videoStartMs, audioStartMs, c, false)) return 0;
  const uint32_t m = c->muxRate;
  if (!requestedRate) {
    // Without a requested rate, a variable-rate run announces one and a half times the planned
    // rate as its bound.
    if (!c->systemHeader.fixedFlag) c->systemHeader.rateBound = m + m / 2;
  } else {
    // A request can only raise the rate, rounded up to whole units: 1500000 bit/s against a
    // planned 3155 becomes 3750. A lower request changes nothing, and the caller gets the planned
    // rate back.
    if (uint64_t(*requestedRate) > uint64_t(m) * 400) {
      c->muxRate = uint32_t((uint64_t(*requestedRate) + 399) / 400);
      c->systemHeader.rateBound = c->muxRate;
    }
    *requestedRate = c->muxRate * 400;
  }
  FillTemplate(c, outputTemplate);
  *error = 0;
  return 1;
}

int ComputeVideoCdMuxParameters(uint32_t videoCount, uint32_t audioCount,
                                const int32_t* videoStartMs, const int32_t* audioStartMs,
                                MuxContext* c, StreamSourceDescriptor* outputTemplate,
                                MPEGErrorCode* error) {
  *error = kMuxErrorStream;
  c->packetsPerPack = 1;
  c->packetSize = kVideoCdVideoPacketSize;
  c->payloadSize = kVideoCdVideoPayloadSize;
  if (!PrepareStreams(videoCount, audioCount, c)) return 0;
  c->constantRate = 1;
  for (uint32_t k = 0; k < videoCount; ++k) {
    const uint32_t r = c->video[k]->format.bitRateValue;
    // The variable-rate marker is no real rate, so it keeps the smallest bound. A rate of 5800
    // gives 5800 * 46 / 4640 = 57, a buffer of 58368 bytes.
    const bool grows = r > kVideoCdBoundRate && r != kVariableBitRate;
    c->systemHeader.bounds[k].sizeBound = uint16_t(
        grows ? std::min<uint32_t>(r * 46 / kVideoCdBoundRate, 0x1FFF) : kMuxMinVideoSizeBound);
    c->bufferSize[k] = uint32_t(c->systemHeader.bounds[k].sizeBound) * kMuxVideoBoundUnit;
  }
  for (uint32_t j = 0; j < audioCount; ++j) {
    c->systemHeader.bounds[videoCount + j].sizeBound = kMuxAudioSizeBound;
  }
  if (!PlanRun(videoStartMs, audioStartMs, c, true)) return 0;
  // Set after PlanRun, which clears the video lock flag, and before FillTemplate copies the system
  // header.
  c->systemHeader.systemAudioLockFlag = 1;
  c->systemHeader.systemVideoLockFlag = 1;
  FillTemplate(c, outputTemplate);
  *error = 0;
  return 1;
}
