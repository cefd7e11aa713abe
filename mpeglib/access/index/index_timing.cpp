// Measuring streams: picture counts and durations of video streams (by time
// stamps in pack-based files, by GOP time codes in elementary files) and
// frame counts of audio streams.
#include <algorithm>
#include <cmath>

#include "mpeglib/base/block_lock.h"
#include "mpeglib/access/index/index_range_scan.h"
#include "mpeglib/access/index/stream_index.h"
#include "mpeglib/access/ps_syntax.h"
#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/access/stream_handles.h"
#include "mpeglib/access/video_syntax.h"

namespace {

constexpr uint32_t kBufferSize = 10000;
// Pictures a GOP's start may lie behind the last packet's time stamp.
constexpr double kStampSlack = 64;

uint32_t Clamp(uint32_t v, uint32_t lo, uint32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

uint32_t StreamBound(HGLOBAL descriptor, bool video) {
  BlockLock<StreamSourceDescriptor> d(descriptor);
  if (!d) return 1;
  return video ? Clamp(d->format.videoBound, 1, 16) : Clamp(d->format.audioBound, 1, 32);
}

// Pictures scanned from the start of a stream before it is sampled.
constexpr uint32_t kFirstPictures = 1024;
// Places between the first pictures and the last GOPs where the numbers of
// the GOPs are checked.
constexpr int kTimeCodeSamples = 16;
// Places at most this far apart are scanned from one to the next, so that
// such spans are checked GOP by GOP; farther ones scan two GOPs.
constexpr uint64_t kSampleBytes = 256 * 1024;
// Where samples do not meet, numbers that count more than this many times
// the pictures the bytes between them hold (or fewer than a share as small)
// jump.
constexpr double kJumpFactor = 2.0;

bool Before(StreamCodePosition a, StreamCodePosition b) {
  return a.position != b.position ? a.position < b.position : a.offset < b.offset;
}
bool Same(StreamCodePosition a, StreamCodePosition b) {
  return a.position == b.position && a.offset == b.offset;
}

// The GOPs of one scan: where each starts and its number, where the scan
// stopped and the number due there, and the coded bytes per picture.
struct NumberSample {
  std::vector<std::pair<StreamCodePosition, int64_t>> gops;
  StreamCodePosition end{};
  bool endKnown = false;
  int64_t endBase = 0;
  // Its numbers follow from the first pictures' through samples that meet.
  bool exact = false;
  NumberedGop last;
  double bytesPerPicture = 0;
  StreamCodePosition First() const { return gops.front().first; }
  int64_t Base() const { return gops.front().second; }
};

NumberSample SampleOf(const RangeScan& scan) {
  NumberSample s;
  for (const RangeScan::Chunk& c : scan.chunks)
    s.gops.emplace_back(RecordCodePosition(scan.records[c.begin]), c.base);
  s.end = scan.end;
  s.endKnown = scan.endKnown;
  s.endBase = scan.chunks.back().base + scan.chunks.back().count;
  s.last = {scan.chunks.back().start, scan.chunks.back().base};
  double bytes = 0;
  for (const PictIndexRecord& r : scan.records) bytes += r.size;
  s.bytesPerPicture = scan.records.empty() ? 0 : bytes / double(scan.records.size());
  return s;
}

// kNear: the numbers fit the bytes between samples that do not meet.
enum class Link { kHolds, kNear, kJumps, kUnrelated };

// How sample b follows sample a. Where b begins inside a or where a stopped,
// its first GOP must have the number a gives it; past a, the numbers between
// must fit the bytes between.
Link Follows(const NumberSample& a, const NumberSample& b, uint32_t perGop) {
  if (!Before(a.First(), b.First())) return Link::kUnrelated;
  if (a.endKnown && Same(a.end, b.First()))
    return b.Base() == a.endBase ? Link::kHolds : Link::kJumps;
  if (!a.endKnown || Before(b.First(), a.end)) {
    for (const auto& [at, base] : a.gops)
      if (Same(at, b.First())) return base == b.Base() ? Link::kHolds : Link::kJumps;
    return Link::kUnrelated;
  }
  if (b.Base() < a.endBase) return Link::kJumps;
  const double lo = std::min(a.bytesPerPicture, b.bytesPerPicture);
  const double hi = std::max(a.bytesPerPicture, b.bytesPerPicture);
  if (lo <= 0) return Link::kNear;
  const double bytes = double(b.First().position - a.end.position);
  const double counted = double(b.Base() - a.endBase);
  const double slack = 2.0 * perGop;
  return counted <= kJumpFactor * bytes / lo + slack && counted * kJumpFactor + slack >= bytes / hi
             ? Link::kNear
             : Link::kJumps;
}

// A stream whose bytes per picture between its first and last samples are
// within this share of its declared bit rate is taken as constant-rate.
constexpr double kConstantRateShare = 0.1;

// A constant-rate stream's bytes count its pictures to within its decoder
// buffer: every sample's number must lie that near the line through the
// first and last samples (a jump of J pictures puts one at least J/2 off, and
// moves the samples behind it J from those before). Where one does not, the
// first sample that moved from the one before it that far, else the first
// sample off the line; 0 when all hold.
size_t OffTheRateLine(const std::vector<NumberSample>& chain, const VideoFormatRecord& format,
                      double rate, uint32_t perGop) {
  if (chain.size() < 3 || format.bitRateValue == 0 || format.bitRateValue == kVariableBitRate ||
      rate <= 0)
    return 0;
  const NumberSample& a = chain.front();
  const NumberSample& z = chain.back();
  const double pictures = double(z.Base() - a.Base());
  const double bytes = double(z.First().position) - double(a.First().position);
  if (pictures <= 0 || bytes <= 0) return 0;
  const double bitRate = double(format.bitRateValue) * 400.0;
  const double perPicture = bytes / pictures;
  if (std::abs(perPicture * 8.0 * rate / bitRate - 1.0) > kConstantRateShare) return 0;
  const double buffer =
      double(format.vbvBufferSizeValue | uint32_t(format.vbvBufferSizeExtension) << 10) * 16384.0;
  const double tolerance = buffer / bitRate * rate + 2.0 * perGop + 2.0;
  // The first and last samples lie on the line.
  std::vector<double> off(chain.size(), 0.0);
  size_t firstOff = 0;
  for (size_t k = 1; k + 1 < chain.size(); ++k) {
    const double shown = double(chain[k].Base() - a.Base());
    const double byBytes =
        (double(chain[k].First().position) - double(a.First().position)) / perPicture;
    off[k] = shown - byBytes;
    if (!firstOff && std::abs(off[k]) > tolerance) firstOff = k;
  }
  if (!firstOff) return 0;
  for (size_t k = 1; k < chain.size(); ++k)
    if (std::abs(off[k] - off[k - 1]) > tolerance) return k;
  return firstOff;
}

}  // namespace

int CStreamIndex::ScanByKind(VideoStreamBlock* block) {
  const uint32_t kind = SourceKind();
  if (IsPackBasedKind(kind)) return CountMuxPictures(block);
  if (IsVideoKind(kind)) return VideoTimingFromGops(block);
  return 0;
}

int CStreamIndex::MeasureDurationByKind(VideoStreamBlock*) {
  const uint32_t kind = SourceKind();
  return IsPackBasedKind(kind) || IsVideoKind(kind) ? 1 : 0;
}

int CStreamIndex::CountMuxPictures(VideoStreamBlock* block) {
  m_timeStampSelector = 1;
  DecodingBuffer b(block->descriptor, kBufferSize);
  if (!b.IsFilled()) return SetError(kErrorNullBuffer);
  const uint16_t id = VideoStreamId(block->streamNumber & 15);
  if (!b.FindFirstPacket(id, StreamBound(block->descriptor, true)))
    return SetError(kErrorVideoPackets);
  // Video without any time stamp is numbered by counting its pictures.
  while (b.TimeStampFlag() < 1)
    if (!b.GoToNextPTSPacket())
      return b.GetError() == kErrorEndOfData ? IndexWhole(block) : SetError(kErrorVideoPackets);
  m_firstPts = uint32_t(b.Pts());
  m_firstDts = b.TimeStampFlag() == 2 ? uint32_t(b.Dts()) : 0;
  m_firstPtsPacket = b.CurrentPacketPosition();
  if (!StartPtsFromFirstStamp(block)) return SetError(kErrorVideoPackets);
  if (!b.SearchLastPacketOfStream(id, 1)) return SetError(kErrorVideoPackets);
  m_lastPts = uint32_t(b.Pts());
  m_lastPtsPacket = b.CurrentPacketPosition();
  // A last time stamp before the start one cannot place pictures: they are counted.
  if (int32_t(uint32_t(m_lastPts - m_startPts)) < 0) return IndexWhole(block);
  return MeasureDurationFromPts(block);
}

// The start time stamp (that of picture 0): the first picture's time stamp
// that the stream carries, less the pictures shown before that picture.
int CStreamIndex::StartPtsFromFirstStamp(VideoStreamBlock* block) {
  constexpr size_t kMaxUnstamped = 4096;
  const double rate = double(video::StoredPictureRate(block->format.frameRateCode));
  DecodingBuffer b(block->descriptor, kBufferSize);
  if (!b.IsFilled()) return SetError(kErrorNullBuffer);
  const uint16_t id = VideoStreamId(block->streamNumber & 15);
  if (!b.FindFirstPacket(id, StreamBound(block->descriptor, true)) || !b.AttachDemuxBuffer())
    return SetError(kErrorVideoPackets);
  PictureScanner scanner(this, &b, &block->format);
  std::vector<PictIndexRecord> records;
  std::vector<uint8_t> flags;
  long stamped = -1;
  uint64_t pts = 0;
  bool sawGop = false;
  while (records.size() < kMaxUnstamped) {
    ScannedPicture p;
    const int r = scanner.Next(&p);
    if (r < 0) return 0;
    if (r == 0) break;
    // As the full scan: B pictures before the first anchor are left out, and
    // an anchor's number waits for the B pictures behind it.
    if (p.type == kPictureB && records.empty()) continue;
    if (stamped >= 0 && p.type != kPictureB) break;
    if (p.gopHeader) sawGop = true;
    const bool boundary = p.gopHeader || (!sawGop && p.type == kPictureI);
    PictIndexRecord rec{};
    rec.pictureType = p.type;
    records.push_back(rec);
    flags.push_back(boundary ? uint8_t(kRecordGopStart | (p.closedGop ? kRecordClosedGop : 0)) : 0);
    if (stamped < 0 && p.hasPts) {
      stamped = long(records.size()) - 1;
      pts = p.pts;
    }
  }
  if (stamped < 0) return 0;
  NumberRecords(records.data(), 0, uint32_t(records.size()), 0, -1, -1, flags);
  const uint32_t number = records[size_t(stamped)].pictureNumber;
  m_startPts = uint32_t(pts - uint64_t(std::floor(number * ps::kClockRate / rate + 0.5)));
  return 1;
}

// The picture count is one more than the largest display number, counted
// over the last GOPs from a picture whose time stamp places them.
int CStreamIndex::MeasureDurationFromPts(VideoStreamBlock* block) {
  const double rate = double(video::StoredPictureRate(block->format.frameRateCode));
  DecodingBuffer b(block->descriptor, kBufferSize);
  if (!b.IsFilled()) return SetError(kErrorNullBuffer);
  const uint16_t id = VideoStreamId(block->streamNumber & 15);
  if (!b.FindFirstPacket(id, StreamBound(block->descriptor, true)) || !b.AttachDemuxBuffer())
    return SetError(kErrorVideoPackets);
  const uint64_t first = b.CurrentPacketPosition();
  const uint64_t span = uint32_t(m_lastPts - m_startPts);
  const ScanTiming timing{rate, m_firstGopFrame, m_startPts};
  // The first two GOPs, numbered from 0: their stamps must agree.
  RangeScan head(this, &b, &block->format, timing);
  head.chunkLimit = 2;
  const int h = head.Run(kScanToEnd, 0);
  if (h < 0) return 0;
  if (!head.OwnNumbersAgree()) return IndexWhole(block);
  m_gopless = !head.chunks.empty() && std::none_of(head.chunks.begin(), head.chunks.end(),
                                                   [](const auto& c) { return c.hasTimeCode; });
  for (uint64_t back = 180000;; back *= 4) {
    const bool fromStart = span <= back;
    const bool placed =
        fromStart ? b.SeekTo(first, 0)
                  : b.GetNearestPTSPosition(id, span - back, m_firstDts, m_startPts,
                                            m_firstPtsPacket, m_lastPts, m_lastPtsPacket, 1);
    if (!placed || !b.ResetDemuxBuffer()) return SetError(kErrorVideoPackets);
    RangeScan scan(this, &b, &block->format, timing);
    const int r = scan.Run(kScanToEnd, fromStart ? 0 : -1);
    if (r < 0) return 0;
    if (r == 1 && !scan.chunks.empty()) {
      const RangeScan::Chunk& c = scan.chunks.back();
      // Stamps that jump, or those of the last GOPs beyond the last packet's:
      // the pictures from the last GOP found to hold are counted.
      NumberedGop held;
      const int hold = TimeCodesHoldBetween(block, head, scan, &held);
      if (hold < 0) return 0;
      const double shown = double(span) * rate / ps::kClockRate;
      if (hold == 0 || double(c.base) > shown + double(c.count) + kStampSlack ||
          !scan.OwnNumbersAgree())
        return CountFrom(block, held);
      block->pictureCount = uint32_t(c.base + c.count);
      block->durationMs = DurationMs(block->pictureCount, rate);
      block->dataLength = kNotMeasured64;
      return 1;
    }
    if (fromStart) return SetError(kErrorVideoPackets);
  }
}

// A stream whose time codes cannot place its pictures is indexed whole: one
// range holds every picture, and the count is the pictures found.
int CStreamIndex::IndexWhole(VideoStreamBlock* block) {
  if (!CreateTempFile()) return 0;
  if (!BuildFullVideoIndex(block)) return SetError(kErrorGop);
  block->dataLength = kNotMeasured64;
  return 1;
}

int CStreamIndex::VideoTimingFromGops(VideoStreamBlock* block) {
  const double rate = double(video::StoredPictureRate(block->format.frameRateCode));
  DecodingBuffer b(block->descriptor, kBufferSize);
  if (!b.IsFilled()) return SetError(kErrorBufferRead);
  uint32_t code, timeCode;
  // GOP headers are optional in MPEG-2 video: without them the pictures are
  // counted whole.
  if (!b.SearchFirstGOP()) return IndexWhole(block);
  m_firstGopPosition = b.ReadPosition();
  if (!b.GetDWord(&code) || !b.GetDWord(&timeCode)) return SetError(kErrorBufferRead);
  m_firstGopFrame = TimeCodeToFrame(timeCode, float(rate));
  // Pictures of the first GOPs: the tolerance of the GOP searches.
  RangeScan first(this, &b, &block->format, ScanTiming{rate, m_firstGopFrame, 0});
  if (!b.SeekTo(m_firstGopPosition, 0)) return SetError(kErrorBufferRead);
  if (first.Run(kFirstPictures, -1) < 0) return 0;
  // A first GOP that cannot open a range: the whole stream is indexed.
  if (first.chunks.empty() || first.chunks[0].base != 0) return IndexWhole(block);
  m_picturesPerGop = 0;
  for (size_t i = 0; i < first.chunks.size() && i < 2; ++i)
    if (first.chunks[i].count > m_picturesPerGop) m_picturesPerGop = first.chunks[i].count;
  if (m_picturesPerGop == 0) return SetError(kErrorGop);
  // Time codes that stop counting the first pictures: counted from the GOP before.
  for (size_t i = 1; i < first.chunks.size(); ++i)
    if (first.TimeCodeBase(first.chunks[i]) != first.chunks[i].base)
      return CountFrom(block, {first.chunks[i - 1].start, first.chunks[i - 1].base});
  uint32_t lastCount;
  if (!b.SearchLastGOP(&lastCount)) return SetError(kErrorGop);
  m_lastGopPosition = b.ReadPosition();
  if (!b.GetDWord(&code) || !b.GetDWord(&timeCode)) return SetError(kErrorBufferRead);
  m_lastGopFrame = TimeCodeToFrame(timeCode, float(rate));
  // The last two GOPs counted frame by frame, up to the end of the data; the
  // last one must lie where the one before it and its pictures put it.
  const ScanTiming timing{rate, m_firstGopFrame, 0};
  const bool two = b.SearchPreviousGOP(m_lastGopPosition);
  if (!b.SeekTo(two ? b.ReadPosition() : m_lastGopPosition, 0)) return SetError(kErrorBufferRead);
  RangeScan scan(this, &b, &block->format, timing);
  if (scan.Run(kScanToEnd, -1) <= 0 || scan.chunks.empty()) return SetError(kErrorGop);
  const RangeScan::Chunk& c = scan.chunks.back();
  // Where the time codes jump, the pictures from the last GOP found to hold
  // before the jump are counted.
  NumberedGop held;
  const int hold = TimeCodesHoldBetween(block, first, scan, &held);
  if (hold < 0) return 0;
  if (hold == 0 || !scan.TimeCodesAgree()) return CountFrom(block, held);
  block->pictureCount = uint32_t(c.base + c.count);
  block->durationMs = DurationMs(block->pictureCount, rate);
  block->dataLength = kNotMeasured64;
  return 1;
}

int CStreamIndex::TimeCodesHoldBetween(VideoStreamBlock* block, const RangeScan& first,
                                       const RangeScan& last, NumberedGop* held) {
  if (first.chunks.empty() || last.chunks.empty()) return 1;
  const NumberSample from = SampleOf(first), to = SampleOf(last);
  // The last GOP of the last sample that holds, where its number is exact
  // (else none: the stream is counted whole).
  auto hand = [&](const NumberSample& s, int result, bool trusted = false) {
    if (held) *held = s.exact || trusted ? s.last : NumberedGop{};
    return result;
  };
  // Samples begin where the first scan stopped: at the header before its next GOP.
  const uint64_t begin = first.resumeKnown ? first.resume.position
                         : from.endKnown   ? from.end.position
                                           : to.First().position;
  const uint64_t span = to.First().position > begin ? to.First().position - begin : 0;
  const double rate = double(video::StoredPictureRate(block->format.frameRateCode));
  const bool pack = IsPackBasedKind(SourceKind());
  const uint16_t id = VideoStreamId(block->streamNumber & 15);
  DecodingBuffer b(block->descriptor, kBufferSize);
  if (!b.IsFilled()) {
    SetError(kErrorNullBuffer);
    return -1;
  }
  if (pack &&
      (!b.FindFirstPacket(id, StreamBound(block->descriptor, true)) || !b.AttachDemuxBuffer())) {
    SetError(kErrorVideoPackets);
    return -1;
  }
  const ScanTiming timing{rate, m_firstGopFrame, m_startPts};
  const uint32_t perGop = m_picturesPerGop ? m_picturesPerGop : 15;
  // A stretch the samples would read whole anyway is scanned whole from where
  // the first scan stopped and numbered by counting: every GOP must lie where
  // its own time code or stamps put it, and the last scan must begin among
  // them; else the pictures are counted from the GOP before the first that
  // does not. (Bytes between samples say little where GOPs cannot be read.)
  if (first.resumeKnown && span > 0 && span / kTimeCodeSamples <= kSampleBytes) {
    if (!b.SeekTo(first.resume.position, first.resume.offset) || (pack && !b.ResetDemuxBuffer())) {
      SetError(kErrorBufferRead);
      return -1;
    }
    RangeScan scan(this, &b, &block->format, timing);
    scan.stopAt = to.First().position + 1;
    if (scan.Run(kScanToEnd, from.endBase) < 0) return -1;
    if (scan.chunks.empty() || !from.endKnown ||
        !Same(RecordCodePosition(scan.records[0]), from.end))
      return hand(from, 0, true);
    // The first GOP follows the first scan. A scan that begins inside a
    // packet cannot tell whether the packet's stamp is its first picture's.
    const size_t bad = scan.FirstDisagreeing(pack ? 1 : 0);
    if (bad == 0) return hand(from, 0, true);
    if (bad < scan.chunks.size()) {
      if (held) *held = {scan.chunks[bad - 1].start, scan.chunks[bad - 1].base};
      return 0;
    }
    const NumberSample stretch = SampleOf(scan);
    return hand(stretch, Follows(stretch, to, perGop) == Link::kHolds ? 1 : 0, true);
  }
  NumberSample previous = from;
  previous.exact = true;
  std::vector<NumberSample> chain{previous};
  for (int k = 0; k < kTimeCodeSamples && span > 0; ++k) {
    const uint64_t at = begin + span * uint64_t(k) / kTimeCodeSamples;
    const uint64_t next = begin + span * uint64_t(k + 1) / kTimeCodeSamples;
    const bool placed = pack ? b.SeekToFilePosition(at) &&
                                   b.FindFirstPacket(id, StreamBound(block->descriptor, true)) &&
                                   b.ResetDemuxBuffer()
                             : b.SeekTo(at, 0);
    if (!placed) break;
    RangeScan scan(this, &b, &block->format, timing);
    if (next - at <= kSampleBytes)
      scan.stopAt = next;
    else
      scan.chunkLimit = 2;
    const int r = scan.Run(kScanToEnd, -1);
    if (r < 0) return -1;
    if (scan.chunks.empty()) continue;
    if (!(pack ? scan.OwnNumbersAgree() : scan.TimeCodesAgree())) return hand(previous, 0);
    const NumberSample s = SampleOf(scan);
    const Link link = Follows(previous, s, perGop);
    if (link == Link::kJumps) return hand(previous, 0);
    if (link == Link::kHolds || link == Link::kNear) {
      const bool exact = previous.exact && link == Link::kHolds;
      previous = s;
      previous.exact = exact;
      chain.push_back(previous);
    }
  }
  if (Follows(previous, to, perGop) == Link::kJumps) return hand(previous, 0);
  if (pack) return hand(previous, 1);
  chain.push_back(to);
  const size_t off = OffTheRateLine(chain, block->format, rate, perGop);
  // Far samples of a stream on its byte line are numbered as well as the
  // stream's count would be.
  const bool far = span / kTimeCodeSamples > kSampleBytes;
  return off ? hand(chain[off - 1], 0, far) : hand(previous, 1);
}
