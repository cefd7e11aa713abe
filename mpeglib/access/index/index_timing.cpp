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

// Places between the first pictures and the last GOPs where GOP time codes
// are checked.
constexpr int kTimeCodeSamples = 16;
// Time codes that count more than this many times the pictures the bytes
// between two samples hold (or fewer than a share as small) jump.
constexpr double kJumpFactor = 2.0;

// A scanned GOP: where it lies, its number by its time code, and the coded
// bytes per picture of its scan.
struct TimeCodeSample {
  uint64_t position = 0;
  int64_t base = 0;
  double bytesPerPicture = 0;
};

TimeCodeSample SampleOf(const RangeScan& scan, size_t c) {
  TimeCodeSample s;
  s.position = RecordPosition(scan.records[scan.chunks[c].begin]);
  s.base = scan.chunks[c].base;
  double bytes = 0;
  for (const PictIndexRecord& r : scan.records) bytes += r.size;
  s.bytesPerPicture = scan.records.empty() ? 0 : bytes / double(scan.records.size());
  return s;
}

// b lies after a in the data and in time, and the pictures the time codes
// count between them fit the bytes between them.
bool SamplesAgree(const TimeCodeSample& a, const TimeCodeSample& b, uint32_t perGop) {
  if (b.base < a.base) return false;
  const double lo = std::min(a.bytesPerPicture, b.bytesPerPicture);
  const double hi = std::max(a.bytesPerPicture, b.bytesPerPicture);
  if (lo <= 0) return true;
  const double bytes = double(b.position - a.position), counted = double(b.base - a.base);
  const double slack = 2.0 * perGop;
  return counted <= kJumpFactor * bytes / lo + slack && counted * kJumpFactor + slack >= bytes / hi;
}

uint32_t DurationMs(uint32_t count, double rate) {
  return rate > 0 ? uint32_t(double(count) * 1000.0 / rate + 0.5) : 0;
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
      // Time stamps of the last GOPs beyond the last packet's: they are counted.
      const double shown = double(span) * rate / ps::kClockRate;
      if (double(c.base) > shown + double(c.count) + kStampSlack) return IndexWhole(block);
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
  {
    if (!b.SeekTo(m_firstGopPosition, 0)) return SetError(kErrorBufferRead);
    if (first.Run(1024, -1) < 0) return 0;
    // Time codes that do not count the pictures between them, or a first GOP
    // that cannot open a range: the whole stream is indexed.
    if (!first.TimeCodesAgree() || first.chunks.empty() || first.chunks[0].base != 0)
      return IndexWhole(block);
    m_picturesPerGop = 0;
    for (size_t i = 0; i < first.chunks.size() && i < 2; ++i)
      if (first.chunks[i].count > m_picturesPerGop) m_picturesPerGop = first.chunks[i].count;
    if (m_picturesPerGop == 0) return SetError(kErrorGop);
  }
  uint32_t lastCount;
  if (!b.SearchLastGOP(&lastCount)) return SetError(kErrorGop);
  m_lastGopPosition = b.ReadPosition();
  if (!b.GetDWord(&code) || !b.GetDWord(&timeCode)) return SetError(kErrorBufferRead);
  m_lastGopFrame = TimeCodeToFrame(timeCode, float(rate));
  // A later GOP with the first one's time code: the time codes start again.
  if (m_lastGopFrame == m_firstGopFrame && m_lastGopPosition != m_firstGopPosition)
    return IndexWhole(block);
  // The last two GOPs counted frame by frame, up to the end of the data; the
  // last one must lie where the one before it and its pictures put it.
  const ScanTiming timing{rate, m_firstGopFrame, 0};
  const bool two = b.SearchPreviousGOP(m_lastGopPosition);
  if (!b.SeekTo(two ? b.ReadPosition() : m_lastGopPosition, 0)) return SetError(kErrorBufferRead);
  RangeScan scan(this, &b, &block->format, timing);
  if (scan.Run(kScanToEnd, -1) <= 0 || scan.chunks.empty()) return SetError(kErrorGop);
  const RangeScan::Chunk& c = scan.chunks.back();
  if (!scan.TimeCodesAgree()) return IndexWhole(block);
  const int hold = TimeCodesHoldBetween(block, first, scan);
  if (hold < 0) return 0;
  if (hold == 0) return IndexWhole(block);
  block->pictureCount = uint32_t(c.base + c.count);
  block->durationMs = DurationMs(block->pictureCount, rate);
  block->dataLength = kNotMeasured64;
  return 1;
}

int CStreamIndex::TimeCodesHoldBetween(VideoStreamBlock* block, const RangeScan& first,
                                       const RangeScan& last) {
  if (first.chunks.empty() || last.chunks.empty()) return 1;
  const TimeCodeSample from = SampleOf(first, first.chunks.size() - 1), to = SampleOf(last, 0);
  if (to.position <= from.position) return 1;
  const double rate = double(video::StoredPictureRate(block->format.frameRateCode));
  DecodingBuffer b(block->descriptor, kBufferSize);
  if (!b.IsFilled()) {
    SetError(kErrorNullBuffer);
    return -1;
  }
  TimeCodeSample previous = from;
  for (int k = 1; k < kTimeCodeSamples; ++k) {
    const uint64_t at =
        from.position + (to.position - from.position) * uint64_t(k) / kTimeCodeSamples;
    if (!b.SeekTo(at, 0)) {
      SetError(kErrorBufferRead);
      return -1;
    }
    RangeScan scan(this, &b, &block->format, ScanTiming{rate, m_firstGopFrame, 0});
    scan.chunkLimit = 2;
    const int r = scan.Run(kScanToEnd, -1);
    if (r < 0) return -1;
    if (scan.chunks.empty()) continue;
    if (!scan.TimeCodesAgree()) return 0;
    const TimeCodeSample s = SampleOf(scan, 0);
    if (s.position <= previous.position || s.position >= to.position) continue;
    if (!SamplesAgree(previous, s, m_picturesPerGop)) return 0;
    previous = s;
  }
  return SamplesAgree(previous, to, m_picturesPerGop) ? 1 : 0;
}
