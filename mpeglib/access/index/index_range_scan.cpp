// Range scans over whole GOPs.
#include "mpeglib/access/index/index_range_scan.h"

#include <cmath>

#include "mpeglib/access/index/stream_index.h"
#include "mpeglib/access/ps_syntax.h"

// Collects scanned pictures into GOP chunks and gives every chunk the display number of its first
// picture. Run takes pictures from a PictureScanner and closes a chunk when the next GOP begins. A
// closed chunk is numbered on from the one before it or from a known base, and otherwise from its
// own time code or time stamps. Both numbers are kept, so FirstDisagreeing can later find chunks
// whose own data contradict the running count. Chunks index into the shared record and flag
// arrays, so these must be cut together.
bool RangeScan::Boundary(const ScannedPicture& p) const {
  return p.gopHeader || (!m_sawGop && p.type == kPictureI);
}

int64_t RangeScan::EstimateBase(Chunk* c, const std::vector<ScannedPicture>& pictures) const {
  if (IsPackBasedKind(m_b->Kind())) {
    // Numbers relative to the chunk's first picture, then the first picture
    // that carries its own time stamp places the chunk; every other stamp
    // must place it alike.
    std::vector<PictIndexRecord> rel(records.begin() + c->begin,
                                     records.begin() + c->begin + c->count);
    std::vector<uint8_t> f(flags.begin() + c->begin, flags.begin() + c->begin + c->count);
    NumberRecords(rel.data(), 0, c->count, 0, -1, -1, f);
    int64_t base = -1;
    bool placed = false;
    for (uint32_t j = 0; j < c->count; ++j) {
      if (!pictures[j].hasPts) continue;
      // The stamp difference is taken modulo 2^32 and rounded to a whole picture. On a 90000 Hz
      // clock at 25 pictures a second, 36000 ticks are picture 10; if that picture has number 2
      // within the chunk, the chunk starts at 8.
      const uint32_t ticks = static_cast<uint32_t>(pictures[j].pts - m_timing.startPts);
      const double d = std::floor(double(ticks) * m_timing.rate / ps::kClockRate + 0.5);
      const int64_t b = int64_t(d) - int64_t(rel[j].pictureNumber);
      if (!placed) base = b;
      if (b != base) c->stampsDisagree = true;
      placed = true;
    }
    return base >= 0 ? base : -1;
  }
  return TimeCodeBase(*c);
}

int64_t RangeScan::TimeCodeBase(const Chunk& c) const {
  if (!c.hasTimeCode) return -1;
  // The rate is rounded to whole pictures for the day length: 25 gives 2160000, and 29.97 counts
  // as 30 and gives 2592000.
  const uint32_t perDay = uint32_t(m_timing.rate + 0.5) * 86400u;
  if (perDay == 0) return -1;
  const uint32_t frame = TimeCodeToFrame(c.timeCode, float(m_timing.rate));
  int64_t d = int64_t(int32_t(frame - m_timing.firstGopFrame)) % perDay;
  // Brings a time code that passed midnight back into range: at 25 pictures a second, frame 10
  // after a first frame of 2159990 differs by -2159980 and becomes 20.
  if (d < 0) d += perDay;
  return d;
}

size_t RangeScan::FirstDisagreeing(size_t i) const {
  const bool pack = IsPackBasedKind(m_b->Kind());
  for (; i < chunks.size(); ++i) {
    const Chunk& c = chunks[i];
    // A pack-based chunk without stamps has no opinion and passes. In an elementary stream a
    // missing time code counts as disagreement.
    if (c.stampsDisagree || (c.ownBase != c.base && (!pack || c.ownBase >= 0))) return i;
  }
  return chunks.size();
}

void RangeScan::DropFront(size_t i) {
  if (i == 0 || i > chunks.size()) return;
  const uint32_t cut = i < chunks.size() ? chunks[i].begin : uint32_t(records.size());
  records.erase(records.begin(), records.begin() + cut);
  flags.erase(flags.begin(), flags.begin() + cut);
  chunks.erase(chunks.begin(), chunks.begin() + long(i));
  // Chunk begins are indices into the records just shortened, so they move down by the same
  // amount.
  for (Chunk& c : chunks) c.begin -= cut;
}

int RangeScan::Run(uint32_t target, int64_t knownBase) {
  PictureScanner scanner(m_index, m_b, m_format);
  std::vector<ScannedPicture> current;
  int64_t nextBase = knownBase;
  bool started = false;
  // Closes the chunk being collected; false when it cannot be numbered.
  auto close = [&]() {
    Chunk& c = chunks.back();
    c.ownBase = EstimateBase(&c, current);
    // The running count goes before the chunk's own number.
    c.base = nextBase >= 0 ? nextBase : c.ownBase;
    current.clear();
    // This can only happen before any chunk is placed, because afterwards nextBase numbers each
    // one. The dropped records are therefore always the latest in the arrays.
    if (c.base < 0) {
      records.resize(c.begin);
      flags.resize(c.begin);
      chunks.pop_back();
      return false;
    }
    nextBase = c.base + c.count;
    return true;
  };
  auto holds = [&](const Chunk& c) { return target >= c.base && target - c.base < c.count; };
  for (;;) {
    ScannedPicture p;
    const int r = scanner.Next(&p);
    if (r < 0) return -1;
    if (r == 0) {
      // A base of -1 marks a chunk that is still open, so the last GOP is closed here by the end
      // of the data.
      if (started && !chunks.empty() && chunks.back().base < 0) close();
      resumeKnown = false;
      endKnown = false;
      if (chunks.empty()) return 0;
      return target == kScanToEnd || holds(chunks.back()) ? 1 : 0;
    }
    if (p.gopHeader) m_sawGop = true;
    const bool boundary = Boundary(p);
    if (started && boundary) {
      if (close()) {
        const Chunk& c = chunks.back();
        end = p.position;
        endKnown = true;
        if (target != kScanToEnd && holds(c)) {
          // Resuming starts at the first header before the picture, so that the next scan sees the
          // GOP header again.
          resume = p.hasHeader ? p.headerPosition : p.position;
          resumeKnown = true;
          return 1;
        }
        if (target != kScanToEnd && c.base > int64_t(target)) return 0;
        // These stops return 1 even if the target is not reached yet, so a caller with a target
        // must check the numbers itself, as BuildRange does.
        if ((chunkLimit && chunks.size() >= chunkLimit) || p.position.position >= stopAt) {
          resume = p.hasHeader ? p.headerPosition : p.position;
          resumeKnown = true;
          return 1;
        }
      }
      endKnown = false;
    }
    if (!started) {
      if (!boundary || p.type != kPictureI) continue;
      started = true;
    }
    if (boundary)
      chunks.push_back({uint32_t(records.size()), 0, -1, p.gopHeader, p.timeCode, -1, false,
                        p.hasHeader ? p.headerPosition : p.position});
    PictIndexRecord rec{};
    SetRecordPosition(&rec, p.position);
    rec.size = p.size;
    rec.secondFieldOffset = p.secondFieldOffset;
    rec.pictureType = p.type;
    records.push_back(rec);
    uint8_t f = 0;
    if (boundary) f = kRecordGopStart | (p.closedGop ? kRecordClosedGop : 0);
    flags.push_back(f);
    current.push_back(p);
    ++chunks.back().count;
  }
}
