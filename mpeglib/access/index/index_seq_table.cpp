// Sorted inserts into the sequence-header table and reading the format that
// an entry marks.
#include "mpeglib/access/index/index_seq_table.h"

#include <cstring>

#include "mpeglib/access/index/stream_index.h"
#include "mpeglib/base/block_lock.h"

namespace {

// Keeps a sorted table of stream places in a movable global memory block that starts with a 4-byte
// count, and reads the video format found at a chosen place. InsertSeqHeader creates, grows and
// orders the table, and RemoveSeqEntries compacts it. ReadSequenceHeaderAt turns a position into
// an entry index for ReadSequenceHeader, which does the parsing. The methods here lock the block
// while they use it, but GetSeqHeaderTable leaves it locked until ReleaseSeqHeaderTable is called.
uint64_t EntryKey(const SeqHeaderEntry& e) { return (uint64_t(e.positionHigh) << 32) | e.position; }

// True when entry e sorts after the position (position, then offset).
bool After(const SeqHeaderEntry& e, StreamCodePosition p) {
  const uint64_t k = EntryKey(e);
  // An entry exactly at p does not count as after it, so the searches below stop one past an equal
  // entry.
  return k != p.position ? k > p.position : e.packetOffset > p.offset;
}

}  // namespace

uint32_t CStreamIndex::SeqTableCount() {
  if (!m_seqTable) return 0;
  BlockLock<uint32_t> t(m_seqTable);
  return t ? *t.get() : 0;
}

void CStreamIndex::FreeSeqTable() {
  if (m_seqTable) GlobalFree(m_seqTable);
  m_seqTable = 0;
}

void CStreamIndex::RemoveSeqEntries(const std::vector<StreamCodePosition>& entries) {
  if (!m_seqTable || entries.empty()) return;
  BlockLock<uint8_t> lock(m_seqTable);
  uint8_t* t = lock.get();
  if (!t) return;
  uint32_t count;
  std::memcpy(&count, t, 4);
  uint32_t kept = 0;
  for (uint32_t k = 0; k < count; ++k) {
    const SeqHeaderEntry e = *SeqEntry(t, k);
    bool drop = false;
    for (const StreamCodePosition& p : entries)
      if (EntryKey(e) == p.position && e.packetOffset == p.offset) drop = true;
    // Since kept never exceeds k, compacting in place cannot overwrite an entry that is still to
    // be read.
    if (!drop) *SeqEntry(t, kept++) = e;
  }
  std::memcpy(t, &kept, 4);
}

int CStreamIndex::InsertSeqHeader(uint8_t high, uint32_t position, uint16_t offset) {
  if (!m_seqTable) {
    m_seqTable = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kSeqTableFirstBytes);
    if (!m_seqTable) return SetError(kErrorAllocation);
  }
  uint32_t count;
  {
    BlockLock<uint8_t> t(m_seqTable);
    if (!t) return SetError(kErrorLock);
    std::memcpy(&count, t.get(), 4);
  }
  // No capacity is stored: the block is enlarged whenever the count reaches a nonzero multiple of
  // the step.
  if (count != 0 && count % kSeqTableGrowStep == 0) {
    HGLOBAL grown = GlobalReAlloc(m_seqTable, size_t(count) * 12 + kSeqTableFirstBytes,
                                  GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (!grown) return SetError(kErrorAllocation);
    // The handle is replaced only on success, so a failed reallocation keeps the old table. The
    // block may have moved, hence the fresh lock below.
    m_seqTable = grown;
  }
  BlockLock<uint8_t> lock(m_seqTable);
  uint8_t* t = lock.get();
  if (!t) return SetError(kErrorLock);
  const StreamCodePosition p{(uint64_t(high) << 32) | position, offset};
  uint32_t k = 0;
  while (k < count && !After(*SeqEntry(t, k), p)) ++k;
  // A place scanned again is already in the table.
  if (k > 0 && EntryKey(*SeqEntry(t, k - 1)) == p.position &&
      SeqEntry(t, k - 1)->packetOffset == offset)
    return 1;
  // Noted after the duplicate test, so m_inserted lists only places that were new to the table.
  if (m_trackInserts) m_inserted.push_back(p);
  std::memmove(SeqEntry(t, k + 1), SeqEntry(t, k), size_t(count - k) * 12);
  SeqHeaderEntry e{};
  e.position = position;
  e.positionHigh = high;
  e.packetOffset = offset;
  *SeqEntry(t, k) = e;
  ++count;
  std::memcpy(t, &count, 4);
  return 1;
}

void* CStreamIndex::GetSeqHeaderTable() { return m_seqTable ? GlobalLock(m_seqTable) : nullptr; }

void CStreamIndex::ReleaseSeqHeaderTable() {
  if (m_seqTable) GlobalUnlock(m_seqTable);
}

int CStreamIndex::ReadSequenceHeader(HGLOBAL descriptor, VideoFormatRecord* format, uint32_t k) {
  if (!m_seqTable) return 0;
  SeqHeaderEntry e;
  {
    BlockLock<uint8_t> t(m_seqTable);
    if (!t) return SetError(kErrorLock);
    uint32_t count;
    std::memcpy(&count, t.get(), 4);
    if (k >= count) return 0;
    // The entry is copied out so that the lock need not be held while the stream is read.
    e = *SeqEntry(t.get(), k);
  }
  DecodingBuffer b(descriptor, 10000);
  if (!b.IsFilled() || !b.SeekTo(EntryKey(e), e.packetOffset)) return 0;
  uint32_t code;
  if (!b.GetDWord(&code)) return 0;
  if (code == FullStartCode(kStartCodeSequenceHeader)) return ReadMPEG2VFormat(&b, format);
  if (code != FullStartCode(kStartCodePicture)) return 0;
  // An entry at a picture carries only new quantiser matrices. The scan looks for their extension
  // among the headers after the picture start code and gives up at the first slice, picture, group
  // or sequence header.
  for (;;) {
    const uint32_t c = b.NextStreamCode();
    if (c > 0xFF || c == kStartCodePicture || c == kStartCodeSequenceHeader ||
        c == kStartCodeGroup || IsSliceStartCode(c))
      return 0;
    if (c != kStartCodeExtension) continue;
    const StreamCodePosition at = b.RememberedCodePosition();
    uint8_t id;
    if (!b.GetBits(&id, 4)) return 0;
    if (id != kQuantMatrixExtensionId) continue;
    QuantMatrixSet set{};
    // The identifier bits are already consumed, so the reader goes back to the start code and
    // skips its 32 bits before parsing.
    if (!b.SeekTo(at.position, at.offset) || !b.SkipBits(32) || !ReadMPEG2VQuantMatrixExt(&b, &set))
      return 0;
    // Only the flag and the matrices change here; the other fields keep what the caller passed in.
    format->extensionFlags |= kVideoExtQuantMatrix;
    format->matrices = set;
    return 1;
  }
}

int CStreamIndex::ReadSequenceHeaderAt(HGLOBAL descriptor, VideoFormatRecord* format,
                                       StreamCodePosition p) {
  if (!m_seqTable) return 0;
  uint32_t k = 0;
  {
    BlockLock<uint8_t> t(m_seqTable);
    if (!t) return SetError(kErrorLock);
    uint32_t count;
    std::memcpy(&count, t.get(), 4);
    while (k < count && !After(*SeqEntry(t.get(), k), p)) ++k;
  }
  // The entry in force is the last one at or before p. With entries at 100, 200 and 300, position
  // 250 gives k = 2 and reads entry 1; position 50 gives k = 0, and there is none.
  if (k == 0) return 0;
  return ReadSequenceHeader(descriptor, format, k - 1);
}
