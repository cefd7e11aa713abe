// The index object: construction, range nodes, lazy range building, the full
// scan, the walk in coding order and the copies of an index.
#include <algorithm>
#include <cstring>

#include "mpeglib/base/block_lock.h"
#include "mpeglib/access/index/index_range_scan.h"
#include "mpeglib/access/index/stream_index.h"
#include "mpeglib/access/ps_syntax.h"
#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/access/stream_handles.h"
#include "mpeglib/access/video_syntax.h"

namespace {

// Pictures a walk may lie ahead of the range before it and still be reached
// by scanning on from there.
constexpr uint32_t kContinueLimit = 64;
constexpr uint32_t kBufferSize = 10000;
constexpr int kPlacementTries = 6;
constexpr uint32_t kRangeGrowth = 1024;

uint32_t Clamp(uint32_t v, uint32_t lo, uint32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Chunk c of a scan is an open GOP: B pictures follow its I picture.
bool OpenStart(const RangeScan& scan, size_t c) {
  const uint32_t at = scan.chunks[c].begin;
  return !(scan.flags[at] & kRecordClosedGop) && at + 1 < scan.records.size() &&
         scan.records[at + 1].pictureType == kPictureB;
}

}  // namespace

// The lock is held only while the descriptor handle is read; the caller locks the descriptor
// itself.
HGLOBAL DescriptorOf(HGLOBAL stream, uint32_t kind) {
  if (kind == kIndexVideo) {
    BlockLock<VideoStreamBlock> b(stream);
    return b ? b->descriptor : 0;
  }
  BlockLock<AudioStreamBlock> b(stream);
  return b ? b->descriptor : 0;
}

CStreamIndex::CStreamIndex(HGLOBAL stream, uint32_t kind, uint32_t n, const char* directory,
                           uint32_t hint)
    : CIndexTempFile(kind, hint), m_stream(stream) {
  m_slot = uint8_t(kind == kIndexVideo ? n : n + kSlotMpegAudioBase);
  if (kind == kIndexVideo)
    m_slot = uint8_t(n);
  else if (kind == kIndexMpegAudio)
    m_slot = uint8_t(n + kSlotMpegAudioBase);
  else if (kind == kIndexAc3)
    m_slot = uint8_t(n + kSlotAc3Base);
  else
    return;
  // An unknown kind has returned above and never gets here, so only the three known kinds can make
  // the index ready.
  m_ready = SetupAnnex(kind, directory) ? 1 : 0;
}

CStreamIndex::~CStreamIndex() {
  FreeSeqTable();
  if (m_annex.file) CloseHandle(m_annex.file);
  m_annex.file = 0;
}

int CStreamIndex::SetupAnnex(uint32_t kind, const char* directory) {
  m_annex.error = 0;
  if (!m_stream) return 0;
  const HGLOBAL d = DescriptorOf(m_stream, kind);
  if (!d) {
    m_annex.error = kErrorInvalid;
    return 0;
  }
  BlockLock<StreamSourceDescriptor> desc(d);
  if (!desc) {
    m_annex.error = kErrorLock;
    return 0;
  }
  m_annex.sourceKind = desc->streamKind;
  // The length is bounded by the array, so a path that fills it without a terminating zero is
  // still read correctly.
  const std::string path(desc->path, strnlen(desc->path, sizeof desc->path));
  const size_t slash = path.rfind('/');
  m_annex.baseName = slash == std::string::npos ? path : path.substr(slash + 1);
  m_annex.directory = directory ? directory : "";
  BuildAnnexPath();
  m_annex.opened = 1;
  return 1;
}

// The directory and the source's base name with its last three characters
// made "M2I"; names shorter than four characters have no annex file.
void CStreamIndex::BuildAnnexPath() {
  m_annex.path.clear();
  if (m_annex.baseName.size() < 4) return;
  std::string p = m_annex.directory;
  if (!p.empty() && p.back() != '/') p += '/';
  p += m_annex.baseName;
  // Exactly three characters are replaced, whatever the extension: "movie.mpg" becomes
  // "movie.M2I", but "film.mpeg" becomes "film.mM2I".
  p.replace(p.size() - 3, 3, "M2I");
  m_annex.path = p;
}

int CStreamIndex::CreateTempFile() {
  // Calling this again is harmless, so each path that needs the file can ask for it first.
  if (m_file) return 1;
  if (!Create(&m_annex.directory)) return SetError(kErrorIndexTempFile);
  return 1;
}

// Needs the nodes sorted by first number and free of overlap. With ranges 0..24 and 100..149,
// picture 120 finds the second; picture 50 steps back to the first, lies beyond its end and gives
// -1. Leading records are not part of a node's range.
long CStreamIndex::FindNode(uint32_t n) const {
  auto it = std::upper_bound(m_nodes.begin(), m_nodes.end(), n,
                             [](uint32_t v, const IndexRangeNode& x) { return v < x.first; });
  if (it == m_nodes.begin()) return -1;
  --it;
  return n <= it->last ? long(it - m_nodes.begin()) : -1;
}

// The record array holds one node at a time, and m_loadedNode tells which. After a failed read it
// is -1, because the array's content no longer belongs to any node.
int CStreamIndex::LoadNode(size_t i) {
  if (long(i) == m_loadedNode) return 1;
  const IndexRangeNode& node = m_nodes[i];
  if (!LoadRangeRecords(node.offset, node.Records())) {
    m_loadedNode = -1;
    return 0;
  }
  m_loadedNode = long(i);
  return 1;
}

// Answers from a stored range if one holds the picture; otherwise BuildRange scans a new one,
// StoreRange merges it into the file and the lookup is repeated. Audio indexes are not extended
// here, so a missing number is an error.
int CStreamIndex::FindIndexPosition(uint32_t n, uint32_t* record) {
  SetError(0);
  long i = FindNode(n);
  if (i < 0) {
    if (!IsVideo()) return SetError(kErrorIndexRange);
    if (!CreateTempFile()) return 0;
    std::vector<PictIndexRecord> records;
    std::vector<uint8_t> flags;
    IndexRangeNode node{};
    // While this is set, new sequence header entries are noted, so that a failed scan can take its
    // own entries out of the table again.
    m_trackInserts = true;
    m_inserted.clear();
    const int built = BuildRange(n, &records, &flags, &node);
    m_trackInserts = false;
    if (!built) {
      RemoveSeqEntries(m_inserted);
      // The code is saved because reloading the node may overwrite it.
      const uint16_t code = GetError();
      if (m_loadedNode >= 0) {
        const long keep = m_loadedNode;
        // Without this LoadNode would find the node already loaded and skip the read.
        m_loadedNode = -1;
        LoadNode(size_t(keep));
      }
      return SetError(code ? code : uint16_t(kErrorIndexRange));
    }
    ++m_rangesScanned;
    if (!StoreRange(node, records, flags)) return SetError(kErrorIndexWrite);
    // The new range may have been joined with its neighbours, so its place in the list is looked
    // up again.
    i = FindNode(n);
    if (i < 0) return SetError(kErrorIndexRange);
  }
  if (!LoadNode(size_t(i))) return 0;
  m_currentNode = size_t(i);
  const IndexRangeNode& node = m_nodes[size_t(i)];
  bool failed;
  // Record 0 is the first leading record, so the numbering of the array starts lead pictures
  // before the node: first 27 with 15 leading records starts at 12.
  const uint32_t r = FindRecordByNumber(node.Records(), n, node.first - node.lead, &failed);
  if (failed) return SetError(kErrorIndexRecord);
  *record = r;
  return 1;
}

// Scans the GOPs that lead up to picture n. The scan goes on from the range before if that is
// near, otherwise starts at an estimated place ahead of n and backs off until the place proves
// good, at the latest at the stream's start. The result is then trimmed to what the stored ranges
// lack.
int CStreamIndex::BuildRange(uint32_t n, std::vector<PictIndexRecord>* records,
                             std::vector<uint8_t>* flags, IndexRangeNode* node) {
  BlockLock<VideoStreamBlock> block(m_stream);
  if (!block) return SetError(kErrorLock);
  const uint32_t kind = SourceKind();
  const bool pack = IsPackBasedKind(kind);
  if (!pack && !IsVideoKind(kind)) return SetError(kErrorIndexRange);
  // Once the stream is counted, a number past its end is refused without scanning.
  if (block->pictureCount != kNotMeasured && n >= block->pictureCount)
    return SetError(kErrorIndexRange);
  const double rate = double(video::StoredPictureRate(block->format.frameRateCode));
  DecodingBuffer b(block->descriptor, kBufferSize);
  if (!b.IsFilled()) return SetError(kErrorNullBuffer);
  const uint16_t id = VideoStreamId(block->streamNumber & 15);
  StreamCodePosition first{0, 0};
  if (pack) {
    uint32_t videoBound = 1;
    {
      BlockLock<StreamSourceDescriptor> d(block->descriptor);
      if (d) videoBound = d->format.videoBound;
    }
    if (!b.FindFirstPacket(id, Clamp(videoBound, 1, 16))) return SetError(kErrorInvalid);
    first = {b.CurrentPacketPosition(), 0};
    if (!b.AttachDemuxBuffer()) return 0;
  }
  // The range before the picture and the one after it.
  long prev = -1, next = -1;
  // Takes the nearest ranges on both sides; as the nodes are sorted, the last match is the one
  // before and the first match the one after.
  for (size_t k = 0; k < m_nodes.size(); ++k) {
    if (m_nodes[k].last < n) prev = long(k);
    if (m_nodes[k].first > n && next < 0) next = long(k);
  }
  const ScanTiming timing{rate, m_firstGopFrame, m_startPts};
  const uint32_t perGop = m_picturesPerGop ? m_picturesPerGop : 15;
  auto startAt = [&](StreamCodePosition p) {
    if (!b.SeekTo(p.position, p.offset)) return false;
    return !pack || b.ResetDemuxBuffer();
  };

  RangeScan scan(this, &b, &block->format, timing);
  int found = 0;
  // Scanning on gives certain numbers, since they continue from the range before. With a limit of
  // 64 and a range ending at 99, picture 163 is still reached this way and 164 is not.
  const bool continues = prev >= 0 && m_nodes[size_t(prev)].resumeKnown &&
                         n - m_nodes[size_t(prev)].last <= kContinueLimit;
  if (continues) {
    if (!startAt(m_nodes[size_t(prev)].resume)) return SetError(kErrorIndexPosition);
    found = scan.Run(n, int64_t(m_nodes[size_t(prev)].last) + 1);
  } else {
    uint32_t back = perGop;
    uint64_t backTicks = ps::kClockRate;
    // Each try goes back four times as far. For picture 1000 with 15 pictures per GOP, elementary
    // streams aim at 985, 940, 760 and 40; the fifth distance, 3840, exceeds 1000, so the scan
    // starts at the beginning. The sixth try does so in any case.
    for (int attempt = 0; attempt < kPlacementTries && found == 0;
         ++attempt, back *= 4, backTicks *= 4) {
      // A fresh object drops the records and GOP state of the try before, which began at another
      // place.
      scan = RangeScan(this, &b, &block->format, timing);
      bool fromStart = false;
      if (pack) {
        const uint64_t target = uint64_t(double(n) * ps::kClockRate / rate);
        fromStart = target <= backTicks || attempt + 1 == kPlacementTries;
        if (!fromStart) {
          if (!b.GetNearestPTSPosition(id, target - backTicks, m_firstDts, m_startPts,
                                       m_firstPtsPacket, m_lastPts, m_lastPtsPacket, 1) ||
              !b.ResetDemuxBuffer())
            return SetError(kErrorIndexPosition);
        }
      } else {
        fromStart = n <= back || attempt + 1 == kPlacementTries;
        if (!fromStart &&
            !b.GetNearestGOPPosition(n - back, float(rate), perGop, m_firstGopFrame,
                                     m_firstGopPosition, m_lastGopFrame, m_lastGopPosition))
          return SetError(kErrorIndexPosition);
      }
      // A place among the counted pictures has no time code or stamp to
      // trust: the search backs off further.
      const uint64_t placed = pack ? b.CurrentPacketPosition() : b.ReadPosition();
      if (!fromStart && m_counted && placed >= m_countedAt) continue;
      if (fromStart && !startAt(first)) return SetError(kErrorIndexPosition);
      // The counted pictures are stored already, so the scan stops at the first GOP that starts
      // there.
      if (m_counted) scan.stopAt = m_countedAt;
      // From the start of the stream the first picture is number 0. Anywhere else -1 makes the
      // scan place the chunks by their own time codes or stamps.
      found = scan.Run(n, fromStart ? 0 : -1);
      // A start at the beginning is final, because no earlier place is left to try.
      if (found < 0 || fromStart) break;
      // The GOP before an open one is scanned too, for its past reference.
      if (found > 0 && scan.chunks.size() < 2 && OpenStart(scan, 0)) found = 0;
    }
  }
  // A code set by the scan is kept; only a plain miss becomes a range error.
  if (found <= 0) return GetError() ? 0 : SetError(kErrorIndexRange);
  // Keep the GOPs behind the range before and up to the picture's GOP.
  size_t drop = 0;
  if (prev >= 0)
    while (drop < scan.chunks.size() &&
           scan.chunks[drop].base <= int64_t(m_nodes[size_t(prev)].last))
      ++drop;
  // An open GOP that does not follow the range before keeps the GOP before
  // it as leading records.
  if (drop >= scan.chunks.size()) return SetError(kErrorIndexRange);
  const bool adjacent =
      prev >= 0 && scan.chunks[drop].base == int64_t(m_nodes[size_t(prev)].last) + 1;
  uint32_t lead = 0;
  // The seam needs no leading records when the range before is adjacent, since StoreRange joins
  // the two and the references are found there.
  if (!adjacent && OpenStart(scan, drop)) {
    if (drop > 0) --drop;
    // Only a chunk with another one behind it can serve as leading records, otherwise the range
    // itself would be empty.
    if (drop + 1 < scan.chunks.size()) lead = scan.chunks[drop].count;
  }
  scan.DropFront(drop);
  if (scan.chunks.empty()) return SetError(kErrorIndexRange);
  const RangeScan::Chunk& lastChunk = scan.chunks.back();
  // The range begins behind the leading GOP: chunks at 12 and 27 with 15 leading records give
  // first 27, and 12 to 26 stay uncovered.
  node->first = uint32_t(scan.chunks[lead ? 1 : 0].base);
  node->last = uint32_t(lastChunk.base + lastChunk.count - 1);
  node->lead = lead;
  // Catches scans that ended early at the counted part, and a picture that fell into the leading
  // records.
  if (n < node->first || n > node->last) return SetError(kErrorIndexRange);
  // Ranges must not overlap, as FindNode relies on it. A scan that ran into the range after is
  // refused here.
  if (next >= 0 && node->last >= m_nodes[size_t(next)].first) return SetError(kErrorIndexRange);
  node->resumeKnown = scan.resumeKnown;
  node->resume = scan.resume;
  node->openStart = OpenStart(scan, lead ? 1 : 0);
  *records = std::move(scan.records);
  *flags = std::move(scan.flags);
  return 1;
}

// Stores a new range. A range that meets the range before it or after it is
// joined with them into one block, so that references across the seam stay
// inside one record array. Growing the last block of the file writes only
// the new records; otherwise the joined block is written anew at L and the
// old blocks are cut out of the file.
int CStreamIndex::StoreRange(IndexRangeNode node, std::vector<PictIndexRecord>& records,
                             std::vector<uint8_t> flags) {
  long prev = -1, next = -1;
  for (size_t k = 0; k < m_nodes.size(); ++k) {
    if (m_nodes[k].last < node.first) prev = long(k);
    if (m_nodes[k].first > node.last && next < 0) next = long(k);
  }
  // Meeting means directly consecutive display numbers: a range ending at 26 joins one that starts
  // at 27.
  const bool joinPrev = prev >= 0 && m_nodes[size_t(prev)].last + 1 == node.first;
  const bool joinNext = next >= 0 && m_nodes[size_t(next)].first == node.last + 1;
  if (joinPrev && node.lead) {
    // The range before holds the leading records already.
    records.erase(records.begin(), records.begin() + node.lead);
    flags.erase(flags.begin(), flags.begin() + node.lead);
    node.lead = 0;
  }
  const uint32_t count = uint32_t(records.size());
  auto blockEnd = [](const IndexRangeNode& e) {
    return uint64_t(e.offset) + uint64_t(e.Records()) * kDiskPictRecord;
  };
  // Appending works only if the block before is the last one in the file and nothing has to follow
  // the new records.
  const bool inPlace = joinPrev && !joinNext && blockEnd(m_nodes[size_t(prev)]) == m_listOffset;
  uint32_t begin = 0;
  long a1 = -1, a0 = -1;
  if (joinPrev) {
    if (!LoadNode(size_t(prev))) return 0;
    begin = m_count;
    // Finds the two latest anchors of the range before, the later one in a1 and the earlier one in
    // a0, so that the first new pictures can refer back across the seam.
    for (long i = long(begin) - 1; i >= 0 && a0 < 0; --i) {
      if (Pict(uint32_t(i))->pictureType == kPictureB) continue;
      (a1 < 0 ? a1 : a0) = i;
    }
  } else {
    m_count = 0;
  }
  // From here on the array is being rebuilt and matches no stored node, so an early return leaves
  // it marked as not loaded.
  m_loadedNode = -1;
  std::vector<PictIndexRecord> after;
  if (joinNext) {
    const IndexRangeNode& sn = m_nodes[size_t(next)];
    const uint32_t n = sn.last - sn.first + 1;
    std::vector<uint8_t> bytes(size_t(n) * kDiskPictRecord);
    // The leading records of the range after are skipped, because the new range now holds these
    // pictures itself.
    if (!ReadAt(sn.offset + sn.lead * kDiskPictRecord, bytes.data(), uint32_t(bytes.size())))
      return SetError(kErrorFileRead);
    for (uint32_t k = 0; k < n; ++k)
      after.push_back(DecodePictRecord(&bytes[size_t(k) * kDiskPictRecord]));
  }
  const uint32_t total = begin + count + uint32_t(after.size());
  // Ranges grow a GOP at a time: a little room ahead keeps the array near its
  // records (a large area is moved by the allocator without copying).
  if (total > m_capacity && !GrowRecords(total + kRangeGrowth)) return 0;
  std::memcpy(Pict(begin), records.data(), size_t(count) * sizeof(PictIndexRecord));
  m_count = begin + count;
  // Only the new records are numbered; those of the ranges before and after keep their numbers.
  // The base includes the leading pictures, as begin is the first of them.
  NumberRecords(Pict(0), begin, m_count, node.first - node.lead, a1, a0, flags);
  if (joinNext) {
    std::memcpy(Pict(m_count), after.data(), after.size() * sizeof(PictIndexRecord));
    const uint32_t s0 = m_count;
    m_count = total;
    // The leading B pictures of an open GOP now find their past reference.
    if (m_nodes[size_t(next)].openStart) {
      long last = -1;
      for (long i = long(s0) - 1; i >= 0 && last < 0; --i)
        if (Pict(uint32_t(i))->pictureType != kPictureB) last = i;
      for (uint32_t i = s0 + 1; i < m_count && Pict(i)->pictureType == kPictureB && last >= 0; ++i)
        Pict(i)->forwardDistance = int16_t(long(i) - last);
    }
  }
  IndexRangeNode merged = node;
  // The joined node takes its beginning from the range before and its end, with the resume
  // position, from the range after.
  merged.openStart = joinPrev ? m_nodes[size_t(prev)].openStart : node.openStart;
  if (joinPrev) merged.lead = m_nodes[size_t(prev)].lead;
  if (joinNext) {
    merged.last = m_nodes[size_t(next)].last;
    merged.resumeKnown = m_nodes[size_t(next)].resumeKnown;
    merged.resume = m_nodes[size_t(next)].resume;
  }
  if (joinPrev) merged.first = m_nodes[size_t(prev)].first;
  uint32_t writeFrom = begin;
  if (inPlace) {
    merged.offset = m_nodes[size_t(prev)].offset;
  } else {
    // Cut the joined blocks out, the later one first.
    if (joinNext && !CutBlock(size_t(next))) return 0;
    if (joinPrev && !CutBlock(size_t(prev))) return 0;
    merged.offset = m_listOffset;
    writeFrom = 0;
  }
  // For a range grown in place this writes just the new records behind the old ones; otherwise the
  // whole joined block.
  if (!WriteRecords(m_listOffset, writeFrom, m_count - writeFrom)) return 0;
  m_listOffset += (m_count - writeFrom) * kDiskPictRecord;
  // The later node is erased first, so that the index of the earlier one stays valid.
  if (joinNext) m_nodes.erase(m_nodes.begin() + next);
  if (joinPrev) m_nodes.erase(m_nodes.begin() + prev);
  const auto at = std::upper_bound(m_nodes.begin(), m_nodes.end(), merged.first,
                                   [](uint32_t v, const IndexRangeNode& x) { return v < x.first; });
  // The array now holds the merged range, so its future index is recorded and no reload is needed.
  m_loadedNode = long(at - m_nodes.begin());
  m_nodes.insert(at, merged);
  return WriteRangeTail(m_count - writeFrom);
}

// Removes the record block of node i from the file: the bytes behind it up
// to L move down, and so do the offsets of the nodes behind it.
int CStreamIndex::CutBlock(size_t i) {
  const uint32_t at = m_nodes[i].offset;
  const uint32_t size = m_nodes[i].Records() * kDiskPictRecord;
  std::vector<uint8_t> chunk(24000);
  // Copies from low to high addresses, so overlapping source bytes are read before they are
  // overwritten. With blocks at 0, 300 and 500 and an end of 600, cutting the middle one moves the
  // last to 300 and the end to 400.
  for (uint32_t from = at + size; from < m_listOffset;) {
    const uint32_t n = std::min<uint32_t>(uint32_t(chunk.size()), m_listOffset - from);
    if (!ReadAt(from, chunk.data(), n) || !WriteAt(from - size, chunk.data(), n))
      return SetError(kErrorFileSeek);
    from += n;
  }
  m_listOffset -= size;
  // The cut node stays in the list with its old offset; the caller erases it.
  for (IndexRangeNode& x : m_nodes)
    if (x.offset > at) x.offset -= size;
  return 1;
}

// Writes the node list and the table behind new records when that costs no
// more than the records did; otherwise they are written when the file is
// needed whole (FlushIndexFile), so that walks cost I/O linear in the stream.
int CStreamIndex::WriteRangeTail(uint32_t newRecords) {
  const uint64_t tail = uint64_t(m_nodes.size()) * kDiskNodeEntry + uint64_t(SeqTableCount()) * 8;
  // The fixed 4096 bytes let small lists be written each time; beyond that the list is only marked
  // dirty and the call still succeeds.
  if (tail > uint64_t(newRecords) * kDiskPictRecord + 4096) {
    m_listDirty = true;
    return 1;
  }
  m_listDirty = false;
  return WriteRangeNodes(m_nodes);
}

int CStreamIndex::FlushIndexFile() {
  // With no file or nothing postponed there is nothing to write, which counts as success.
  if (!m_file || !m_listDirty) return 1;
  if (!WriteRangeNodes(m_nodes)) return 0;
  m_listDirty = false;
  return 1;
}

// Steps in coding order. Inside the loaded range that is the next record; at its end the picture
// after the range's last number is looked up, which may scan and join a new range.
uint8_t* CStreamIndex::GetNextIndex() {
  const uint32_t r = m_currentRecord + 1;
  if (r < m_count) return GetRecord(r);
  uint32_t lastPicture;
  if (IsVideo()) {
    BlockLock<VideoStreamBlock> block(m_stream);
    if (!block) {
      SetError(kErrorLock);
      return nullptr;
    }
    lastPicture = block->pictureCount - 1;
  } else {
    BlockLock<AudioStreamBlock> block(m_stream);
    if (!block) {
      SetError(kErrorLock);
      return nullptr;
    }
    lastPicture = block->frameCount - 1;
  }
  if (m_loadedNode < 0) return nullptr;
  const size_t loaded = size_t(m_loadedNode);
  const uint32_t after = m_nodes[loaded].last;
  if (after >= lastPicture) {
    // Error 0 with a null result marks the regular end of the stream, so a caller can tell it from
    // a failure.
    SetError(0);
    return nullptr;
  }
  uint32_t found;
  if (!GetIndexPosition(after + 1, &found)) return nullptr;
  // The same range grew: its next record follows the old current one.
  const uint32_t nextRecord = m_loadedNode == long(loaded) ? r : m_nodes[size_t(m_loadedNode)].lead;
  if (nextRecord >= m_count) return nullptr;
  return GetRecord(nextRecord);
}

int CStreamIndex::MeasureFully() {
  if (!IsVideo()) {
    BlockLock<AudioStreamBlock> block(m_stream);
    if (!block) return SetError(kErrorLock);
    return ComputeAudioDuration(block.get());
  }
  BlockLock<VideoStreamBlock> block(m_stream);
  if (!block) return SetError(kErrorLock);
  if (!CreateTempFile()) return 0;
  // The build replaces all ranges, so after a failure nothing in the file can be used and it is
  // dropped.
  if (!BuildFullVideoIndex(block.get())) return AbandonTempFile();
  return 1;
}

// Drops the temporary file of a failed build; the build's code stays.
int CStreamIndex::AbandonTempFile() {
  // The code is read before the file is closed, so that closing cannot replace the reason of the
  // failure.
  const uint16_t code = GetError();
  CloseAndDelete();
  m_nodes.clear();
  m_loadedNode = -1;
  return SetError(code ? code : uint16_t(kErrorIndexTempFile));
}

// Scans the stream once from its start and stores it as a single range from 0, which gives exact
// numbers and the picture count without time codes or stamps.
int CStreamIndex::BuildFullVideoIndex(VideoStreamBlock* block) {
  const uint32_t kind = SourceKind();
  const bool pack = IsPackBasedKind(kind);
  if (!pack && !IsVideoKind(kind)) return SetError(kErrorIndexPictureHeader);
  DecodingBuffer b(block->descriptor, kBufferSize);
  if (!b.IsFilled()) return SetError(kErrorNullBuffer);
  if (pack) {
    uint32_t videoBound = 1;
    {
      BlockLock<StreamSourceDescriptor> d(block->descriptor);
      if (d) videoBound = d->format.videoBound;
    }
    if (!b.FindFirstPacket(VideoStreamId(block->streamNumber & 15), Clamp(videoBound, 1, 16)))
      return SetError(kErrorInvalid);
    if (!b.AttachDemuxBuffer()) return 0;
  }
  // Without a format the scanner skips pictures until the first sequence header supplies one.
  PictureScanner scanner(this, &b, nullptr);
  std::vector<uint8_t> flags;
  m_count = 0;
  m_loadedNode = -1;
  bool anchor = false, sawGop = false;
  for (;;) {
    ScannedPicture p;
    const int r = scanner.Next(&p);
    if (r < 0) {
      // The scanner has been adding header entries along the way; a partial table is not kept.
      FreeSeqTable();
      return SetError(kErrorIndexPictureHeader);
    }
    if (r == 0) break;
    if (p.type == kPictureB && !anchor) continue;
    anchor = true;
    if (p.gopHeader) sawGop = true;
    const bool boundary = p.gopHeader || (!sawGop && p.type == kPictureI);
    PictIndexRecord rec{};
    SetRecordPosition(&rec, p.position);
    rec.size = p.size;
    rec.secondFieldOffset = p.secondFieldOffset;
    rec.pictureType = p.type;
    if (!AppendRecord(&rec)) return 0;
    flags.push_back(boundary ? uint8_t(kRecordGopStart | (p.closedGop ? kRecordClosedGop : 0)) : 0);
  }
  if (m_count == 0) return SetError(kErrorIndexPictureHeader);
  m_gopless = !sawGop;
  NumberRecords(Pict(0), 0, m_count, 0, -1, -1, flags);
  block->pictureCount = m_count;
  const double rate = double(video::StoredPictureRate(block->format.frameRateCode));
  block->durationMs = uint32_t(double(m_count) * 1000.0 / rate);
  if (!WriteRecords(0, 0, m_count)) return 0;
  m_listOffset = m_count * kDiskPictRecord;
  m_nodes.assign(1, IndexRangeNode{0, m_count - 1, 0});
  m_loadedNode = 0;
  m_currentNode = 0;
  m_listDirty = false;
  return WriteRangeNodes(m_nodes);
}

// Counts the stream by scanning just its tail, from a GOP whose number is known to the end of the
// data. The tail is stored as an ordinary range and the count is its last number plus one. Without
// a known number the whole stream is indexed instead.
int CStreamIndex::CountFrom(VideoStreamBlock* block, NumberedGop gop) {
  // Ranges read from an annex file may overlap the counted one.
  if (gop.base < 0 || !m_nodes.empty()) return IndexWhole(block);
  if (!CreateTempFile()) return 0;
  const double rate = double(video::StoredPictureRate(block->format.frameRateCode));
  const bool pack = IsPackBasedKind(SourceKind());
  DecodingBuffer b(block->descriptor, kBufferSize);
  if (!b.IsFilled()) return SetError(kErrorNullBuffer);
  if (pack && (!b.FindFirstPacket(VideoStreamId(block->streamNumber & 15), kNoPacketLimit) ||
               !b.AttachDemuxBuffer()))
    return SetError(kErrorVideoPackets);
  if (!b.SeekTo(gop.start.position, gop.start.offset) || (pack && !b.ResetDemuxBuffer()))
    return SetError(kErrorBufferRead);
  RangeScan scan(this, &b, &block->format, ScanTiming{rate, m_firstGopFrame, m_startPts});
  const int r = scan.Run(kScanToEnd, gop.base);
  if (r < 0) return 0;
  if (r == 0 || scan.chunks.empty() || scan.chunks[0].base != gop.base) return IndexWhole(block);
  // An open GOP's leading B pictures refer to the GOP before: it is kept as
  // leading records, and the range begins behind it.
  const uint32_t lead = OpenStart(scan, 0) && scan.chunks.size() > 1 ? scan.chunks[0].count : 0;
  // The range proper starts at the second GOP when the first one only supplies references.
  const RangeScan::Chunk& own = scan.chunks[lead ? 1 : 0];
  const RangeScan::Chunk& last = scan.chunks.back();
  IndexRangeNode node{};
  node.first = uint32_t(own.base);
  node.last = uint32_t(last.base + last.count - 1);
  node.lead = lead;
  node.openStart = OpenStart(scan, lead ? 1 : 0);
  // BuildRange uses this position as its stop and rejects estimated places at or behind it.
  m_countedAt = RecordPosition(scan.records[own.begin]);
  m_counted = true;
  // Searches by time code or stamp end at the counted GOP, whose number holds.
  m_lastGopFrame = m_firstGopFrame + uint32_t(gop.base);
  m_lastGopPosition = gop.start.position;
  m_lastPts = m_startPts + uint64_t(double(gop.base) * ps::kClockRate / rate + 0.5);
  m_lastPtsPacket = gop.start.position;
  if (!StoreRange(node, scan.records, scan.flags)) return SetError(kErrorIndexWrite);
  block->pictureCount = node.last + 1;
  block->durationMs = DurationMs(block->pictureCount, rate);
  block->dataLength = kNotMeasured64;
  return 1;
}

// Makes the records already in memory the whole index: one range from 0, written at the start of
// the file and followed by the node list.
int CStreamIndex::WriteBufferIndexInStreamIndexFile() {
  if (!CreateTempFile()) return 0;
  if (m_count == 0) return SetError(kErrorIndexTempFile);
  m_nodes.assign(1, IndexRangeNode{0, m_count - 1, 0});
  m_listOffset = 0;
  if (!WriteRecords(0, 0, m_count)) return AbandonTempFile();
  // Picture and sound records differ in size on disk, so the end of the records depends on the
  // kind.
  m_listOffset = m_count * (IsVideo() ? kDiskPictRecord : kDiskSoundRecord);
  m_loadedNode = 0;
  m_currentNode = 0;
  m_listDirty = false;
  if (!WriteRangeNodes(m_nodes)) return AbandonTempFile();
  return 1;
}

// Lowers the count by one whenever the last picture cannot be found: if 999 fails with a count of
// 1000, the count becomes 999 and 998 is tried. After six misses the call fails and the lowered
// count stays.
int CStreamIndex::EnsureLastPicture(VideoStreamBlock* block) {
  const double rate = double(video::StoredPictureRate(block->format.frameRateCode));
  for (int tries = 0; tries < 6; ++tries) {
    if (block->pictureCount == 0 || block->pictureCount == kNotMeasured)
      return SetError(kErrorIndexRange);
    uint32_t r;
    if (GetIndexPosition(block->pictureCount - 1, &r)) return 1;
    // Stops at one picture, so the count never reaches zero here.
    if (block->pictureCount == 1) return 0;
    --block->pictureCount;
    block->durationMs = DurationMs(block->pictureCount, rate);
  }
  return 0;
}

// The measurement (from the annex file's ranges when it has the stream's);
// the full form then makes sure the first and the last picture can be found.
int CStreamIndex::Measure(bool full) {
  SetError(0);
  // The result is not checked: if no ranges can be loaded, the measurement below works from the
  // stream.
  LoadAnnex();
  m_currentNode = 0;
  if (!IsVideo()) {
    BlockLock<AudioStreamBlock> block(m_stream);
    if (!block) return SetError(kErrorLock);
    return ComputeAudioDuration(block.get());
  }
  BlockLock<VideoStreamBlock> block(m_stream);
  if (!block) return SetError(kErrorLock);
  if (!ScanByKind(block.get())) return 0;
  if (!full) return 1;
  uint32_t r;
  // Picture 0 is looked up before the duration is measured, which also puts the first range into
  // the index.
  if (!GetIndexPosition(0, &r)) return 0;
  MeasureDurationByKind(block.get());
  return EnsureLastPicture(block.get());
}

int CStreamIndex::ReadIndexPictureHeader(uint32_t n, uint32_t* first) {
  BlockLock<VideoStreamBlock> block(m_stream);
  if (!block) return 0;
  DecodingBuffer b(block->descriptor, kBufferSize);
  if (!b.IsFilled()) return 0;
  uint32_t r;
  if (!GetIndexPosition(n, &r)) return SetError(kErrorIndexPictureHeader);
  for (;;) {
    const PictIndexRecord* rec = Pict(r);
    if (rec->pictureType == kPictureI) {
      uint32_t code;
      uint8_t h[2];
      if (IsPackBasedKind(SourceKind()) &&
          !b.FindFirstPacket(VideoStreamId(block->streamNumber & 15), kNoPacketLimit))
        return SetError(kErrorIndexPictureHeader);
      if (!b.SeekTo(RecordPosition(*rec), rec->packetOffset) || !b.GetDWord(&code) ||
          code != FullStartCode(kStartCodePicture) || !b.GetBits(&h[0], 8) ||
          !b.GetBits(&h[1], 8) || video::PictureCodingTypeOf(h) != kPictureI)
        return SetError(kErrorIndexPictureHeader);
      // Temporal references count from the start of the GOP in display order, so the difference is
      // the GOP's first number: picture 14 with reference 2 gives 12. A reference above the number
      // would wrap and is refused.
      const uint32_t tr = video::TemporalReferenceOf(h);
      if (tr > rec->pictureNumber) return SetError(kErrorIndexPictureHeader);
      *first = rec->pictureNumber - tr;
      return 1;
    }
    if (r == 0) return SetError(kErrorIndexPictureHeader);
    --r;
  }
}

uint64_t CStreamIndex::GetIndexFirstPTS() {
  if (!m_stream) return 0;
  BlockLock<VideoStreamBlock> block(m_stream);
  if (!block) return 0;
  // Elementary streams have no time stamps and answer with all bits set; a missing stream or
  // failed lock gives 0.
  return IsPackBasedKind(SourceKind()) ? m_startPts : ~uint64_t(0);
}

CStreamIndex* CStreamIndex::CreateCopy(CStreamIndex* from, const std::string& secondPath) {
  // The copy is made from the file, so postponed node lists must be written first.
  if (!from || !from->FlushIndexFile() || !from->m_file) return nullptr;
  auto* copy = new (std::nothrow)
      CStreamIndexCopy(from->m_stream, from->m_kind, from->m_slot, from->m_annex.directory.c_str(),
                       from->m_capacity ? from->m_capacity : 64);
  if (!copy) return nullptr;
  copy->m_slot = from->m_slot;
  // The copy counts as not ready until its file and tables are complete.
  copy->m_ready = 0;
  const size_t slash = secondPath.rfind('/');
  // Only the name comes from the second path; the directory is the one of the source index.
  copy->m_annex.baseName = slash == std::string::npos ? secondPath : secondPath.substr(slash + 1);
  copy->BuildAnnexPath();
  copy->m_annex.sourceKind = from->m_annex.sourceKind;
  copy->m_firstPts = from->m_firstPts;
  copy->m_startPts = from->m_startPts;
  copy->m_lastPts = from->m_lastPts;
  copy->m_firstDts = from->m_firstDts;
  copy->m_firstPtsPacket = from->m_firstPtsPacket;
  copy->m_lastPtsPacket = from->m_lastPtsPacket;
  copy->m_firstGopFrame = from->m_firstGopFrame;
  copy->m_firstGopPosition = from->m_firstGopPosition;
  copy->m_lastGopFrame = from->m_lastGopFrame;
  copy->m_lastGopPosition = from->m_lastGopPosition;
  copy->m_picturesPerGop = from->m_picturesPerGop;
  copy->m_gopless = from->m_gopless;
  copy->m_counted = from->m_counted;
  copy->m_countedAt = from->m_countedAt;
  copy->m_timeStampSelector = from->m_timeStampSelector;
  // Creating the file first gives the copy a path of its own, and FALSE lets CopyFileA overwrite
  // that file.
  bool ok = copy->CreateTempFile() && CopyFileA(from->m_path.c_str(), copy->m_path.c_str(), FALSE);
  if (ok) {
    CloseHandle(copy->m_file);
    copy->m_file = CreateFileA(copy->m_path.c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, 0);
    // A handle of 0 means no file throughout the class, so the Win32 failure value is converted.
    if (copy->m_file == INVALID_HANDLE_VALUE) copy->m_file = 0;
    ok = copy->m_file && copy->ReadRangeNodes(&copy->m_nodes) && copy->ReadSequenceTable();
    // The nodes read from the file are replaced by those the source index holds in memory.
    if (ok) copy->m_nodes = from->m_nodes;
  }
  uint32_t r;
  if (ok) {
    copy->m_currentNode = 0;
    copy->m_ready = 1;
    // A video copy must be able to find picture 0; for audio a failed lookup is accepted.
    ok = copy->GetIndexPosition(0, &r) || !copy->IsVideo();
  }
  if (!ok) {
    delete copy;
    return nullptr;
  }
  return copy;
}
