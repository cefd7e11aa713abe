// Transport multiplexing from stream handles: each stream is cut into PES
// packets of one size, the next stream is chosen by a model of the decoder
// buffers, PTS and DTS come from the streams' pictures and frames, and a
// 90 kHz clock derived from the bytes written goes out as PCR.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "mpeglib/base/progress.h"
#include "libs/streamdlls/bitbuffer/file_bit_buffer.h"
#include "libs/streamdlls/hentra/hentra.h"
#include "libs/streamdlls/hentra/hentra_state.h"
#include "libs/streamdlls/hentra/transport_packet_writer.h"
#include "mpeglib/access/ps_syntax.h"
#include "mpeglib/access/stream_handles.h"
#include "mpeglib/streams/mux/mux_context.h"
#include "mpeglib/streams/mux/mux_reader.h"
#include "mpeglib/streams/mux/mux_scheduler.h"
#include "mpeglib/access/video_syntax.h"

namespace {

using hentra::g_state;

constexpr uint32_t kPesSize = 2024;  // 11 transport payloads
// The 20 bytes hold the 9 fixed header bytes and 5 each for PTS and DTS, which leaves one byte of
// stuffing.
constexpr uint32_t kPayloadSize = kPesSize - 20;
// One slot is the sending of one PES or of null packets in its place.
constexpr uint32_t kPcrEverySlots = 4;
constexpr int64_t kTablesEvery = ps::kClockRate / 10;  // PAT and PMT at least every 100 ms
constexpr uint32_t kFileBufferSize = 64 * 1024;
// In 90 kHz ticks, about 3.3 ms: the step by which Run tries later or earlier times for a slot.
constexpr int64_t kOffsetStep = 300;
constexpr int kMaxWaits = 3000;                // 9 s of waiting for an overflowing stream
constexpr double kSlotFactor = 94499.9921875;  // 90000 ticks plus 5 %
constexpr uint32_t kMinAudioFill = 2457;

// Bits that can be combined: one choice may overflow one decoder buffer and underflow another.
enum Flags : uint32_t { kOverflow = 1, kUnderflow = 2, kDone = 4 };

// Plan and progress of one input. The plan functions and Setup fill the timing, and Run advances
// delivered and done.
struct Stream {
  bool video = false;
  uint8_t id = 0;
  // Not owned: points into a table kept alive by TransportMux::m_tables, and stays null for audio.
  const MuxPictureTable* pictures = nullptr;
  MuxAudioFrames frames;  // audio: where each frame lies
  AudioFormatRecord audioFormat{};
  MuxStreamReader reader;
  // Payload bytes in total and already sent. delivered stays at or below size because SlotPayload
  // limits the step.
  uint64_t size = 0, delivered = 0;
  bool done = false;
  int64_t bufferSize = 0;
  // Kept as a fraction so that long streams do not drift: 1152 samples at 44.1 kHz last 2351.02
  // ticks.
  double unitTicks = 0;                           // video: one picture period; audio: one frame
  uint32_t rate = 0;                              // units of 400 bit/s
  // Sending may begin at start, and the first unit is decoded at present = start + fillTicks. The
  // time between them fills the decoder buffer.
  int64_t fillTicks = 0, start = 0, present = 0;  // B, D and P
};

// A score near 0 is good. Choose compares absolute values, so the sign just tells the direction of
// the deviation.
struct Evaluation {
  uint32_t flags = 0;
  int64_t score = 0;
};

// Setup must succeed before Run, and one object serves one run, because Run uses up the streams.
// Choose and the functions below it only read state and can be called for trial times; BuildPes
// consumes input.
class TransportMux {
 public:
  int Setup(int nVideo, int nAudio, VideoStreamBlock** video, AudioStreamBlock** audio,
            const int* videoDelayMs, const int* audioDelayMs);
  int Run(const char* outPath, HWND hwnd, UINT msg);

 private:
  // Bytes of stream s its decoder has removed by time t.
  int64_t Removed(const Stream& s, int64_t t) const;
  // Decoding time of the first unit after time t, or INT64_MAX.
  int64_t NextRemoval(const Stream& s, int64_t t) const;
  Evaluation Evaluate(const Stream& s, int64_t at, bool deliver) const;
  int Choose(int64_t offset, size_t* chosen) const;
  uint32_t SlotPayload(const Stream& s) const;
  bool BuildPes(Stream& s, uint32_t payload, std::vector<uint8_t>* pes);

  std::vector<std::unique_ptr<Stream>> m_streams;
  std::vector<std::unique_ptr<MuxPictureTable>> m_tables;
  // Becomes false with a variable-rate video. It selects the reserve in the mux rate and whether
  // Run answers an overflow with null packets or by moving the clock.
  bool m_allConstant = true;
  // In units of 50 bytes/s, the same as the 400 bit/s of Stream::rate.
  uint32_t m_muxRate = 0;
  int64_t m_slotTicks = 0;
  int64_t m_clock = 0;
};

// Derives rate, initial buffer fill and start time of a video stream; false if the stream has no
// bytes, no duration or no usable rate.
bool PlanVideo(VideoStreamBlock* b, const MuxPictureTable& t, int delayMs, Stream* s) {
  const VideoFormatRecord& f = b->format;
  const double pictureRate = video::ExactPictureRate(f.frameRateCode).Value();
  // Duration in ms, rounded; two fields make one picture. 50 fields at 25 pictures/s give 1000.
  const uint64_t d = uint64_t(t.displayFields * 500.0 / pictureRate + 0.5);
  if (s->size == 0 || d == 0) return false;
  // Average rate in units of 400 bit/s, rounded: 1,000,000 bytes in 10,000 ms give 2000 units, or
  // 800 kbit/s.
  const uint64_t average = (s->size * 20 + d / 2) / d;
  const uint64_t vbvBytes = uint64_t(MuxVbvBufferSize(f)) * 2048;
  const uint64_t declared = f.bitRateValue;
  const uint64_t gap = average > declared ? average - declared : declared - average;
  // End of the data needed for the first picture. A stream of one picture needs all its bytes.
  const uint64_t second = t.pictures.size() > 1 ? t.pictures[1].start : s->size;
  uint64_t fill;
  // gap * d / 20 is the number of bytes by which the declared rate misses the real size over the
  // whole stream. From 4096 bytes on, the measured average replaces it.
  if (declared == kVariableBitRate || gap * d / 20 >= 4096) {
    s->rate = uint32_t(average);
    fill = std::max<uint64_t>(second, vbvBytes * 4 / 5);
  } else {
    s->rate = uint32_t(declared);
    float low = 0, high = 0;
    MeasureVbvRange(f, t, &low, &high);
    const int64_t f0 = int64_t(second) - int64_t(low);
    fill = f0 > 0 ? uint64_t(f0) : 0;
    // If the measured range fits inside the VBV buffer, the fill is raised to at least 80 % of it.
    // Otherwise it is held below the buffer size, and the check for 2 keeps the unsigned
    // subtraction from wrapping.
    if (double(high) - double(low) < double(vbvBytes)) {
      fill = std::max<uint64_t>(fill, vbvBytes * 4 / 5);
    } else if (vbvBytes >= 2) {
      fill = std::min<uint64_t>(fill, vbvBytes - 2);
    }
  }
  // The rate is a divisor just below.
  if (s->rate == 0) return false;
  fill = std::min(fill, s->size);
  // Ticks needed to send the fill: one rate unit is 50 bytes/s, and 90000 / 50 is 1800. 40960
  // bytes at 2875 units (1.15 Mbit/s) take 25644 ticks.
  s->fillTicks = int64_t(fill * 1800 / s->rate);
  // Can be negative here; Setup later shifts all streams together so that the earliest starts at
  // 0.
  s->start = ps::MsToTicks(delayMs) - s->fillTicks;
  s->unitTicks = ps::kClockRate / pictureRate;
  // The VBV size counts units of 2048 bytes, so doubling it gives kilobytes: 20 becomes 40 KB.
  const uint32_t boundKb = std::max<uint32_t>(2 * MuxVbvBufferSize(f), kMuxMinVideoSizeBound);
  s->bufferSize = int64_t(boundKb) * 1024;
  return true;
}

// The audio counterpart of PlanVideo. It needs the length of a video frame, so the video must be
// planned first.
bool PlanAudio(AudioStreamBlock* b, int64_t videoFrameMs, int delayMs, Stream* s) {
  const AudioFormatRecord& f = b->format;
  if (f.bitRate == 0 || f.samplingRate == 0 || s->size == 0) return false;
  const uint32_t units = f.layer == 1 ? 1 : 3;
  s->rate = f.bitRate / 400;
  // Rates below 400 bit/s round down to 0 and would divide by zero further down.
  if (s->rate == 0) return false;
  const double frameBytes = double(f.bitRate) * 48 * units / f.samplingRate;
  s->unitTicks = 384.0 * ps::kClockRate / f.samplingRate * units;
  s->audioFormat = f;
  // The fill covers at least a full PES payload and a whole frame with one byte to spare, but not
  // more than the stream has. At 224 kbit/s and 44.1 kHz a frame has 731 bytes, so kMinAudioFill
  // decides.
  uint64_t fill = std::max<uint64_t>(kPayloadSize, uint64_t(frameBytes) + 1);
  fill = std::min<uint64_t>(std::max<uint64_t>(fill, kMinAudioFill), s->size);
  s->fillTicks = int64_t(fill * 1800 / s->rate);
  // Places the first audio frame one video frame after the requested delay.
  s->start = ps::MsToTicks(videoFrameMs + delayMs) - s->fillTicks;
  s->bufferSize = kMuxAudioBufferSize;
  return true;
}

int TransportMux::Setup(int nVideo, int nAudio, VideoStreamBlock** video, AudioStreamBlock** audio,
                        const int* videoDelayMs, const int* audioDelayMs) {
  // One list for both kinds, video first, in the order in which the streams are created below.
  std::vector<int> delays(size_t(nVideo + nAudio), 0);
  if (videoDelayMs || audioDelayMs) {
    for (int k = 0; k < nVideo; ++k) delays[size_t(k)] = videoDelayMs ? videoDelayMs[k] : 0;
    for (int j = 0; j < nAudio; ++j)
      delays[size_t(nVideo + j)] = audioDelayMs ? audioDelayMs[j] : 0;
    // Only differences between delays matter. Subtracting the smallest turns 100 and 60 into 40
    // and 0 and removes negative values. min_element needs at least one stream, which the caller
    // has checked.
    const int smallest = *std::min_element(delays.begin(), delays.end());
    for (int& d : delays) d -= smallest;
  }
  int64_t videoFrameMs = 0;
  // Video streams come first because PlanAudio uses videoFrameMs; without video it stays 0.
  for (int i = 0; i < nVideo + nAudio; ++i) {
    auto s = std::make_unique<Stream>();
    s->video = i < nVideo;
    HGLOBAL d = s->video ? video[i]->descriptor : audio[i - nVideo]->descriptor;
    const uint8_t number = s->video ? video[i]->streamNumber : audio[i - nVideo]->streamNumber;
    s->id = s->video ? VideoStreamId(number) : AudioStreamId(number);
    if (!s->reader.Open(d, s->id, &s->size)) return 0;
    if (s->video) {
      auto table = std::make_unique<MuxPictureTable>();
      if (!BuildMuxPictureTable(d, number, table.get())) return 0;
      // The pointer stays valid after the move, since the table itself does not change its place.
      s->pictures = table.get();
      m_tables.push_back(std::move(table));
      if (video[i]->format.bitRateValue == kVariableBitRate) m_allConstant = false;
      if (!PlanVideo(video[i], *s->pictures, delays[size_t(i)], s.get())) return 0;
      if (i == 0)
        videoFrameMs =
            int64_t(1000 / video::ExactPictureRate(video[0]->format.frameRateCode).Value());
    } else if (!BuildMuxAudioFrames(d, number, audio::FrameKind::kMpegAudio, &s->frames) ||
               !PlanAudio(audio[i - nVideo], videoFrameMs, delays[size_t(i)], s.get())) {
      return 0;
    }
    m_streams.push_back(std::move(s));
  }
  int64_t earliest = INT64_MAX;
  uint64_t rateSum = 0;
  for (const auto& s : m_streams) {
    earliest = std::min(earliest, s->start);
    rateSum += s->rate;
  }
  // One common shift puts the earliest start at 0 and leaves the distances between the streams as
  // planned.
  for (auto& s : m_streams) {
    s->start -= earliest;
    s->present = s->start + s->fillTicks;
  }
  // Adds the share of 20 header bytes and of 12 / 4 = 3 bytes for a clock sent every fourth slot
  // to each 2004 payload bytes. A sum of 2875 + 560 = 3435 becomes 3474.
  uint64_t m = uint64_t(double(rateSum) * ((12.0 / 4 + 20) / kPayloadSize + 1) + 0.5);
  // Reserve of about 2 % for constant rates and 4.7 % otherwise: 3474 grows to 3542 or to 3637.
  m += m_allConstant ? (m * 5 + 128) / 256 : (m * 3 + 32) / 64;
  m_muxRate = uint32_t(std::max<uint64_t>(m, 1));
  // Time of one slot in ticks, 5 % longer than its PES bytes alone need: at 3542 units, or 177,100
  // bytes/s, it is 1079.
  m_slotTicks = int64_t(double(kPesSize) / (50.0 * m_muxRate) * kSlotFactor);
  // The time of 9 bytes at the mux rate, rounded. Run starts its byte counters at 9 to match.
  m_clock = int64_t((25 * uint64_t(m_muxRate) + 810000) / (50 * uint64_t(m_muxRate)));
  return 1;
}

int64_t TransportMux::Removed(const Stream& s, int64_t t) const {
  const int64_t since = t - s.present;
  if (since < 0) return 0;
  if (!s.video) {
    // The + 1 removes the first frame at the very moment of present. Beyond the last frame the
    // whole stream counts as removed.
    const int64_t frames = int64_t(double(since) / s.unitTicks) + 1;
    if (frames >= int64_t(s.frames.Count())) return int64_t(s.size);
    return int64_t(s.frames.End(uint32_t(frames - 1)));
  }
  const auto& p = s.pictures->pictures;
  // Pictures are decoded in coding order; find the last one due by t.
  int64_t lo = -1, hi = int64_t(p.size()) - 1;
  // -1 stands for "no picture due yet". mid is rounded up, so lo = mid makes progress and the loop
  // ends. Decoding times are in fields, hence the half picture period.
  while (lo < hi) {
    const int64_t mid = (lo + hi + 1) / 2;
    if (int64_t(double(p[size_t(mid)].dtsFields) * s.unitTicks / 2) <= since) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return lo < 0 ? 0 : int64_t(p[size_t(lo)].End());
}

int64_t TransportMux::NextRemoval(const Stream& s, int64_t t) const {
  const int64_t since = t - s.present;
  // Before the first decoding time, that time itself is the next one.
  if (since < 0) return s.present;
  if (!s.video) {
    // For audio the frame grid simply goes on past the last frame. Evaluate uses the result only
    // if bytes leave the buffer during the slot.
    const int64_t next = int64_t(double(since) / s.unitTicks) + 1;
    return s.present + AudioFramesTicks(s.audioFormat, next);
  }
  // Decoding times rise in coding order: the first one after `since`.
  const auto& p = s.pictures->pictures;
  const auto after = std::partition_point(p.begin(), p.end(), [&](const MuxPicture& pic) {
    return int64_t(double(pic.dtsFields) * s.unitTicks / 2) <= since;
  });
  if (after == p.end()) return INT64_MAX;
  return s.present + int64_t(double(after->dtsFields) * s.unitTicks / 2);
}

uint32_t TransportMux::SlotPayload(const Stream& s) const {
  return uint32_t(std::min<uint64_t>(kPayloadSize, s.size - s.delivered));
}

// Models the decoder buffer of one stream over one slot beginning at time at, either receiving the
// next payload or left without one.
Evaluation TransportMux::Evaluate(const Stream& s, int64_t at, bool deliver) const {
  Evaluation r;
  // A finished stream needs nothing, so leaving it idle is neutral, while sending to it is ruled
  // out.
  if (s.done) {
    if (deliver) r = {kOverflow | kDone, -100};
    return r;
  }
  if (at < s.start) {
    if (deliver) r = {kOverflow, -100};
    return r;
  }
  const int64_t b = s.bufferSize;
  // Fill at the start of the slot: bytes sent minus bytes decoded.
  const int64_t a = int64_t(s.delivered) - Removed(s, at);
  const int64_t d = deliver ? SlotPayload(s) : 0;
  const int64_t f = Removed(s, at + m_slotTicks) - Removed(s, at);
  const int64_t first = NextRemoval(s, at);
  // Ticks from the start of the slot to the first removal, or -1 if nothing is removed.
  const int64_t e = f > 0 ? std::max<int64_t>(first - at, 0) : -1;
  int64_t lowest, highest, final;
  if (e < 0) {
    lowest = a;
    highest = final = a + d;
  } else if (d == 0) {
    lowest = final = a - f;
    highest = a;
  } else if (e == 0) {
    lowest = a - f;
    highest = final = a - f + d;
  } else {
    // The payload is taken to arrive evenly, and the whole removal f to happen at the first
    // decoding time. With a = 3000, d = 2004, f = 3500, e = 540 and 1079 ticks, 1002 bytes have
    // arrived by then: lowest is 502, highest 4002, final 1504.
    lowest = std::min(a, a - f + d * e / m_slotTicks);
    highest = std::max(a + d * e / m_slotTicks, a - f + d);
    final = a - f + d;
  }
  // Underflow decides the score even when the buffer also overflows. The factor 5000 makes such
  // scores grow much faster than those of a fitting buffer.
  if (lowest < 0) {
    r.flags = kUnderflow | (highest >= b ? uint32_t(kOverflow) : 0u);
    r.score = lowest * -5000 / b;
  } else if (highest >= b) {
    r.flags = kOverflow;
    r.score = (5000 * b - 5000 * highest - 5000) / b;
  } else {
    // Distance in percent from the wanted fill, 90 % for video and 50 % for audio. A video buffer
    // of 40960 bytes holding 20480 scores 40.
    r.score = ((s.video ? 90 : 50) * b - 100 * final) / b;
  }
  return r;
}

// 0: a stream fits; 1: every choice overflows; 2: every choice underflows.
int TransportMux::Choose(int64_t offset, size_t* chosen) const {
  const int64_t at = m_clock + offset;
  const size_t n = m_streams.size();
  // Each stream is judged twice, left idle and sent to, so that the candidates below can be put
  // together from these values.
  std::vector<Evaluation> idle(n), sent(n);
  for (size_t i = 0; i < n; ++i) {
    idle[i] = Evaluate(*m_streams[i], at, false);
    sent[i] = Evaluate(*m_streams[i], at, true);
  }
  // The effect of sending one stream while the others wait: the flags are merged and the absolute
  // scores added.
  struct Candidate {
    uint32_t flags;
    int64_t sum;
  };
  std::vector<Candidate> c(n);
  for (size_t i = 0; i < n; ++i) {
    c[i] = {sent[i].flags, std::llabs(sent[i].score)};
    for (size_t j = 0; j < n; ++j) {
      if (j == i) continue;
      c[i].flags |= idle[j].flags;
      c[i].sum += std::llabs(idle[j].score);
    }
  }
  // Skips streams that are finished or may not start yet. chosen is written on the first match
  // before it is compared, so its value on entry does not matter.
  auto pick = [&](auto accept, bool largest) -> bool {
    bool found = false;
    for (size_t i = 0; i < n; ++i) {
      if (m_streams[i]->done || at < m_streams[i]->start || !accept(c[i].flags)) continue;
      if (!found || (largest ? c[i].sum > c[*chosen].sum : c[i].sum < c[*chosen].sum)) {
        *chosen = i;
        found = true;
      }
    }
    return found;
  };
  if (pick([](uint32_t f) { return f == 0; }, false)) return 0;
  if (pick([](uint32_t f) { return f == kOverflow; }, true)) return 1;
  if (pick([](uint32_t f) { return (f & kDone) == 0; }, false)) return 2;
  *chosen = 0;
  // Reached when no unfinished stream has started by this time. The first unfinished one is named,
  // so the caller still gets a valid index.
  for (size_t i = 0; i < n; ++i) {
    if (!m_streams[i]->done) {
      *chosen = i;
      break;
    }
  }
  return 2;
}

// Reads the next payload from the stream, so it must run once per slot and before delivered is
// advanced.
bool TransportMux::BuildPes(Stream& s, uint32_t payload, std::vector<uint8_t>* pes) {
  const bool last = s.delivered + payload >= s.size;
  // A last PES is shortened only if that saves more than 6 bytes; otherwise the spare bytes become
  // header stuffing.
  const uint32_t size = last && kPesSize - (payload + 20) > 6 ? payload + 20 : kPesSize;
  MuxTimeStamps stamps;
  if (s.video) {
    const auto& p = s.pictures->pictures;
    // Looks for the first picture that starts inside this payload, as the stamps describe that
    // one. Without such a picture the packet goes out unstamped.
    for (const MuxPicture& pic : p) {
      if (pic.start >= s.delivered + payload) break;
      if (pic.start < s.delivered) continue;
      stamps.hasPts = true;
      stamps.pts = uint64_t(s.present + int64_t(double(pic.ptsFields) * s.unitTicks / 2));
      // Type 3 is a B picture, which is shown when it is decoded, so its PTS is enough.
      if (pic.type != 3) {
        stamps.hasDts = true;
        stamps.dts = uint64_t(s.present + int64_t(double(pic.dtsFields) * s.unitTicks / 2));
      }
      break;
    }
  } else {
    uint32_t frame = 0;
    if (FindAudioFrameInPacket(s.frames, s.delivered, payload, &frame)) {
      stamps.hasPts = true;
      // Uses the same tick function as NextRemoval, so stamps and buffer model agree.
      stamps.pts = uint64_t(s.present + AudioFramesTicks(s.audioFormat, frame));
    }
  }
  ps::PesHeader h;
  h.streamId = s.id;
  h.packetLength = uint16_t(size - ps::kPacketPrefixSize);
  h.hasPts = stamps.hasPts;
  h.hasDts = stamps.hasDts;
  h.pts = stamps.pts;
  h.dts = stamps.dts;
  // Computed after the stamp flags are set, because they change the header size. A full packet
  // gets 1 stuffing byte with PTS and DTS, 6 with PTS alone and 11 with neither.
  h.stuffing = size - payload - ps::PesHeaderSize(h, ps::Generation::kMpeg2);
  pes->resize(size);
  const uint32_t header = ps::WritePesHeader(h, ps::Generation::kMpeg2, *pes);
  // The header must end exactly where the payload begins, or the packet would not have its
  // announced length.
  if (header == 0 || header + payload != size) return false;
  return s.reader.Read(pes->data() + header, payload) != 0;
}

// Writes the tables and then one slot per turn: choose a stream, settle the clock, repeat tables
// and PCR if due, send, and advance the clock by the bytes written.
int TransportMux::Run(const char* outPath, HWND hwnd, UINT msg) {
  using namespace TransportStreamLayout;
  uint16_t error = 0;
  std::unique_ptr<FileBitBuffer> out(
      CreateFileBitBuffer(kFileBufferSize, outPath, FileBitBuffer::kWrite, &error));
  if (!out || out->Error()) {
    return g_state.Fail(out ? out->Error() : error);
  }
  TransportPacketWriter writer(*out);
  if (!writer.WritePat() || !writer.WritePmt()) {
    return g_state.Fail(kErrorFileWrite);
  }
  uint64_t progressTotal = 0;
  for (size_t i = 0; i < std::min<size_t>(2, m_streams.size()); ++i) {
    progressTotal += m_streams[i]->size;
  }
  Progress progress(hwnd, msg, int64_t(progressTotal));
  progress.Pumping().CancelledBy(&g_state.CancelFlag());
  const int64_t rate50 = 50 * int64_t(m_muxRate);
  // Bytes written, and bytes the clock already accounts for. Setup has put the first 9 into
  // m_clock.
  int64_t bytes = 9, converted = 9;
  uint64_t slot = 0;
  int64_t tablesAt = m_clock;  // clock of the last PAT and PMT
  std::vector<uint8_t> pes;
  auto active = [&] {
    return std::any_of(m_streams.begin(), m_streams.end(), [](const auto& s) { return !s->done; });
  };
  while (active()) {
    uint64_t done = 0;
    for (size_t i = 0; i < std::min<size_t>(2, m_streams.size()); ++i) {
      done += m_streams[i]->delivered;
    }
    // Leaving the loop here still closes the file and finishes normally, so cancelling gives a
    // shorter output and not an error.
    if (progress.Step(int64_t(done))) break;
    size_t chosen = 0;
    int64_t offset = 0;
    int result = Choose(offset, &chosen);
    bool padding = false;
    for (int waits = 0; result == 1; ++waits) {
      // With constant rates the slot is filled with null packets. Otherwise later times are tried
      // until a stream fits, and null packets follow only when the tries run out.
      if (m_allConstant || waits >= kMaxWaits) {
        padding = true;
        break;
      }
      offset += kOffsetStep;
      result = Choose(offset, &chosen);
    }
    // When a buffer would run empty, earlier times are tried, down to one slot back. A negative
    // offset influences just the choice of stream.
    while (result == 2 && offset - kOffsetStep >= -m_slotTicks) {
      offset -= kOffsetStep;
      result = Choose(offset, &chosen);
    }
    // The clock never runs backwards. A wait longer than the table interval
    // is broken by the tables with a PCR at their time.
    const int64_t waited = m_clock + std::max<int64_t>(offset, 0);
    // Two slots of reserve before the limit, but not less than half the interval: with 1079 ticks
    // per slot the tables are due after 6842.
    const int64_t tablesDue = std::max(kTablesEvery - 2 * m_slotTicks, kTablesEvery / 2);
    uint32_t written = 0;
    while (offset > 0 && tablesAt + tablesDue < waited) {
      m_clock = std::max(m_clock, tablesAt + tablesDue);
      if (!writer.WritePat() || !writer.WritePmt() ||
          !writer.WritePcr(uint64_t(m_clock) & ps::kTimeStampMask, 0, true))
        return g_state.Fail(kErrorFileWrite);
      written += 3 * kTransportPacketSize;
      tablesAt = m_clock;
    }
    m_clock = waited;
    // Repeated before the slot after which the interval could have passed
    // (a slot with tables and a PCR lasts longer than a plain one), with a
    // PCR that gives them their time.
    const bool tables = m_clock - tablesAt >= tablesDue;
    if (tables) {
      if (!writer.WritePat() || !writer.WritePmt()) return g_state.Fail(kErrorFileWrite);
      written += 2 * kTransportPacketSize;
      tablesAt = m_clock;
    }
    // Slot 0 carries a PCR too, so the clock is known before the first PES.
    if (tables || slot % kPcrEverySlots == 0) {
      if (!writer.WritePcr(uint64_t(m_clock) & ps::kTimeStampMask, 0, true)) {
        return g_state.Fail(kErrorFileWrite);
      }
      written += kTransportPacketSize;
    }
    // At a low mux rate a slot lasts longer than the table interval: the
    // tables, with a PCR of their time, go between the slot's packets too.
    const uint32_t before = written;  // bytes ahead of the slot's own packets
    uint32_t slotPackets = 0;         // packets of the slot and its tables so far
    // Handed to the packet writer, and false if writing fails. before is fixed in advance, so the
    // tables inserted here are counted once, through slotPackets. At 375 units (150 kbit/s) a
    // packet lasts about 902 ticks and the tables are due after 4500.
    const auto tablesInside = [&]() -> bool {
      if (m_slotTicks < tablesDue) return true;
      const int64_t at =
          m_clock + int64_t(before + slotPackets * kTransportPacketSize) * ps::kClockRate / rate50;
      ++slotPackets;
      if (at - tablesAt < tablesDue) return true;
      if (!writer.WritePat() || !writer.WritePmt() ||
          !writer.WritePcr(uint64_t(at) & ps::kTimeStampMask, 0, true))
        return false;
      written += 3 * kTransportPacketSize;
      slotPackets += 3;
      tablesAt = at;
      return true;
    };
    if (padding) {
      // 2023 / 188 gives 10 null packets, slightly less than a slot with a PES.
      const uint32_t nulls = (kPesSize - 1) / kTransportPacketSize;
      if (!writer.WriteNullPackets(nulls, tablesInside)) return g_state.Fail(kErrorFileWrite);
      written += nulls * kTransportPacketSize;
    } else {
      Stream& s = *m_streams[chosen];
      const uint32_t payload = SlotPayload(s);
      if (!BuildPes(s, payload, &pes)) return g_state.Fail(kErrorInvalid);
      // Advanced after BuildPes, which takes the position of the payload from delivered.
      s.delivered += payload;
      if (s.delivered >= s.size) s.done = true;
      if (!writer.WritePes(s.video ? kVideoPid : kAudioPid, pes.data(), uint32_t(pes.size()),
                           tablesInside)) {
        return g_state.Fail(kErrorFileWrite);
      }
      // Rounded up: 2024 bytes need 11 packets, 1020 bytes need 6. In the second case 5 null
      // packets bring the slot back to 11.
      const uint32_t packets = (uint32_t(pes.size()) + 183) / 184;
      written += packets * kTransportPacketSize;
      const uint32_t missing = uint32_t(kPesSize - pes.size()) / kTransportPacketSize;
      if (missing && !writer.WriteNullPackets(missing, tablesInside))
        return g_state.Fail(kErrorFileWrite);
      written += missing * kTransportPacketSize;
    }
    ++slot;
    bytes += written;
    // Turns the bytes not yet accounted for into ticks, rounded. A first slot of 12 packets, 2256
    // bytes at 177,100 bytes/s, gives 1151 ticks.
    const int64_t advance =
        ((bytes - converted + 9) * ps::kClockRate + 25 * int64_t(m_muxRate)) / rate50;
    m_clock += advance;
    // Converts the rounded ticks back into bytes, so the rounding error is carried into the next
    // slot instead of adding up. The 1151 ticks count as 2265 bytes.
    converted += (advance * rate50 + ps::kClockRate / 2) / ps::kClockRate;
    if (out->FreeTail() < kPesSize + 256 && !out->Flush()) return g_state.Fail(kErrorFileWrite);
  }
  // Closing can fail as well, when buffered bytes are still to be written, so its result counts as
  // a write error.
  if (!out->Close()) return g_state.Fail(kErrorFileWrite);
  return g_state.Finish();
}

// Records a block only after it is locked, so after a partial failure the list holds exactly what
// must be unlocked. Null handles are accepted when n is 0.
bool LockBlocks(int n, HGLOBAL* handles, std::vector<void*>* locked) {
  for (int i = 0; i < n; ++i) {
    void* p = handles ? GlobalLock(handles[i]) : nullptr;
    if (!p) return false;
    locked->push_back(p);
  }
  return true;
}

void UnlockBlocks(HGLOBAL* handles, const std::vector<void*>& locked) {
  for (size_t i = 0; i < locked.size(); ++i) GlobalUnlock(handles[i]);
}

}  // namespace

int MPEG2TMultiplexFromStreams(int nVideo, int nAudio, HGLOBAL* videoBlocks, HGLOBAL* audioBlocks,
                               int* videoDelayMs, int* audioDelayMs, const char* outPath, HWND hwnd,
                               UINT msg) {
  // Starts a new operation on the shared state before anything can fail, so the code read
  // afterwards belongs to this call.
  g_state.Begin();
  // One stream of each kind at most: the layout has one PID for each.
  if (nVideo < 0 || nAudio < 0 || nVideo > 1 || nAudio > 1 || nVideo + nAudio == 0 || !outPath) {
    g_state.Fail(kErrorInvalid);
    return 0;
  }
  std::vector<void*> video, audio;
  int result = 0;
  // If the video fails to lock, the audio is not tried and its list stays empty. UnlockBlocks then
  // does not touch audioBlocks.
  if (!LockBlocks(nVideo, videoBlocks, &video) || !LockBlocks(nAudio, audioBlocks, &audio)) {
    g_state.Fail(kErrorLock);
  } else {
    std::vector<AudioStreamBlock*> a;
    for (void* p : audio) a.push_back(static_cast<AudioStreamBlock*>(p));
    std::vector<VideoStreamBlock*> v;
    for (void* p : video) v.push_back(static_cast<VideoStreamBlock*>(p));
    // The layout announces MPEG audio only, so AC-3 or a block without a layer is refused here.
    const bool ac3 = std::any_of(a.begin(), a.end(), [](AudioStreamBlock* b) {
      return b->format.audioKind == kAudioKindAc3 || b->format.layer == 0;
    });
    auto mux = std::make_unique<TransportMux>();
    // Setup checks the streams without touching the output path, so a refusal leaves no file
    // behind.
    if (ac3 || !mux->Setup(nVideo, nAudio, v.data(), a.data(), videoDelayMs, audioDelayMs)) {
      g_state.Fail(kErrorInvalid);
    } else {
      result = mux->Run(outPath, hwnd, msg);
    }
  }
  // The multiplexer and its readers are already destroyed here, so nothing uses the blocks once
  // they are unlocked.
  UnlockBlocks(audioBlocks, audio);
  UnlockBlocks(videoBlocks, video);
  return g_state.Error() == 0 ? result : 0;
}
