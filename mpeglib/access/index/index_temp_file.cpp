// The temporary index file of an index: record blocks of the ranges, then at
// L the node list (12 bytes a node), at T the sequence-header table (8 bytes
// an entry, video only) and the trailer L, T. Everything read back from such
// a file is checked before use.
#include <algorithm>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "mpeglib/access/index/index_file_io.h"
#include "mpeglib/access/index/index_seq_table.h"
#include "mpeglib/access/index/stream_index.h"
#include "mpeglib/base/block_lock.h"

namespace {

// Stores the low byte first whatever the host's byte order or the alignment of p: 0x01020304
// becomes 04 03 02 01. Get32 is its exact inverse.
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool DirectoryExists(const std::string& d) {
  if (d.empty()) return false;
  const DWORD a = GetFileAttributesA(d.c_str());
  // The failure value has every bit set, the directory bit included, so it must be ruled out
  // before that bit is tested.
  return a != 0xFFFFFFFFu && (a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

CIndexTempFile::~CIndexTempFile() { CloseAndDelete(); }

// Leaves an already open file as it is and returns 1. The directory is both input and output: one
// that does not exist is replaced by the temporary path used instead.
int CIndexTempFile::Create(std::string* directory) {
  if (m_file) return 1;
  if (!DirectoryExists(*directory)) {
    char temp[MAX_PATH];
    // When the buffer is too small the call returns the size it needs, so only a length below the
    // buffer size means that temp was filled.
    const DWORD n = GetTempPathA(sizeof temp, temp);
    *directory = n > 0 && n < sizeof temp ? std::string(temp, n) : std::string("/tmp/");
  }
  char name[MAX_PATH];
  if (GetTempFileNameA(directory->c_str(), IsVideo() ? "V2I" : "A2I", 0, name) == 0) return 0;
  m_path = name;
  // With a unique number of 0 GetTempFileNameA has already created an empty file of this name, so
  // opening must accept an existing file, and a failed open has to delete it.
  m_file = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, 0);
  if (m_file == INVALID_HANDLE_VALUE || m_file == 0) {
    // The other methods take 0 to mean that no file is open, so the invalid handle value must not
    // stay in m_file.
    m_file = 0;
    DeleteFileA(name);
    m_path.clear();
    return SetError(kErrorFileCreate);
  }
  m_listOffset = m_tableOffset = 0;
  return 1;
}

// Closes before deleting, then clears both handle and path, so that a second call, such as the
// destructor's after an explicit one, does nothing.
void CIndexTempFile::CloseAndDelete() {
  if (m_file) CloseHandle(m_file);
  m_file = 0;
  if (!m_path.empty()) DeleteFileA(m_path.c_str());
  m_path.clear();
}

bool CIndexTempFile::ReadAt(uint64_t position, void* to, uint32_t count) {
  return ReadFileAt(m_file, position, to, count);
}

bool CIndexTempFile::WriteAt(uint64_t position, const void* from, uint32_t count) {
  return WriteFileAt(m_file, position, from, count);
}

// A failure also gives 0, which ReadRangeNodes turns down as too short to hold a trailer.
uint64_t CIndexTempFile::FileSize() {
  LARGE_INTEGER size{};
  if (!m_file || !GetFileSizeEx(m_file, &size)) return 0;
  return static_cast<uint64_t>(size.QuadPart);
}

// Encodes count records, starting at index from in memory, into one buffer and writes it at file
// position offset. Records in memory are RecordSize() apart, those on disk are packed at their own
// size. AC-3 indexes store none, so that kind succeeds without writing.
int CIndexTempFile::WriteRecords(uint32_t offset, uint32_t from, uint32_t count) {
  if (!m_file) return SetError(kErrorNoFile);
  const uint32_t disk = IsVideo() ? kDiskPictRecord : kDiskSoundRecord;
  if (m_kind == kIndexAc3 || count == 0) return 1;
  std::vector<uint8_t> bytes(size_t(count) * disk);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* r = m_records + size_t(from + i) * RecordSize();
    if (m_kind == kIndexVideo)
      EncodePictRecord(*reinterpret_cast<const PictIndexRecord*>(r), &bytes[size_t(i) * disk]);
    else
      EncodeSoundRecord(*reinterpret_cast<const SoundIndexRecord*>(r), &bytes[size_t(i) * disk]);
  }
  if (!WriteAt(offset, bytes.data(), uint32_t(bytes.size()))) return SetError(kErrorFileWrite);
  return 1;
}

// Replaces the records in memory by the n stored at offset. The count is reset first because
// AppendRecord adds behind what is there; after a failed read the index is therefore empty.
int CIndexTempFile::LoadRangeRecords(uint32_t offset, uint32_t n) {
  if (!m_file) return SetError(kErrorNoFile);
  m_count = 0;
  const uint32_t disk = m_kind == kIndexVideo ? kDiskPictRecord : kDiskSoundRecord;
  if (m_kind == kIndexAc3) return 1;
  std::vector<uint8_t> bytes(size_t(n) * disk);
  if (!ReadAt(offset, bytes.data(), uint32_t(bytes.size()))) return SetError(kErrorFileRead);
  if (n > m_capacity && !GrowRecords(n)) return SetError(kErrorIndexTempFile);
  for (uint32_t i = 0; i < n; ++i) {
    if (m_kind == kIndexVideo) {
      const PictIndexRecord r = DecodePictRecord(&bytes[size_t(i) * disk]);
      AppendRecord(&r);
    } else {
      const SoundIndexRecord r = DecodeSoundRecord(&bytes[size_t(i) * disk]);
      AppendRecord(&r);
    }
  }
  return 1;
}

int CIndexTempFile::WriteRangeNodes(const std::vector<IndexRangeNode>& nodes) {
  if (!m_file) return SetError(kErrorNoFile);
  if (nodes.empty()) return SetError(kErrorNullBuffer);
  std::vector<uint8_t> bytes(nodes.size() * kDiskNodeEntry);
  for (size_t i = 0; i < nodes.size(); ++i) {
    Put32(&bytes[i * 12], nodes[i].first);
    Put32(&bytes[i * 12 + 4], nodes[i].last);
    // The list points at the range's own first picture, past its leading records. The lead itself
    // is not stored: ReadRangeNodes finds it again from the records and moves the offset back.
    Put32(&bytes[i * 12 + 8], nodes[i].offset + nodes[i].lead * kDiskPictRecord);
  }
  // Taken before table entries are appended, while bytes holds just the nodes. Without a table, T
  // is thus the position of the trailer, which ReadSequenceTable reads as no entries.
  m_tableOffset = m_listOffset + uint32_t(bytes.size());
  if (IsVideo() && m_seqTable) {
    BlockLock<uint8_t> t(m_seqTable);
    if (!t) return SetError(kErrorLock);
    const uint32_t count = Get32(t.get());
    for (uint32_t k = 0; k < count; ++k) {
      const SeqHeaderEntry* e = SeqEntry(t.get(), k);
      // The high byte of the position comes first, then its low 32 bits and the packet offset:
      // position 0x100000010 starts 01 10 00 00 00.
      uint8_t d[8] = {e->positionHigh, 0, 0, 0, 0, 0, 0, 0};
      Put32(d + 1, e->position);
      d[5] = uint8_t(e->packetOffset);
      d[6] = uint8_t(e->packetOffset >> 8);
      bytes.insert(bytes.end(), d, d + m_tableEntryDisk);
    }
  }
  uint8_t trailer[8];
  Put32(trailer, m_listOffset);
  Put32(trailer + 4, m_tableOffset);
  bytes.insert(bytes.end(), trailer, trailer + 8);
  if (!WriteAt(m_listOffset, bytes.data(), uint32_t(bytes.size())))
    return SetError(kErrorFileWrite);
  const int fd = FileHandleDescriptor(m_file);
  // The reader looks for the trailer in the last 8 bytes of the file, so whatever an earlier,
  // longer list left behind this one must be cut off.
  if (fd < 0 || ftruncate(fd, off_t(m_listOffset) + off_t(bytes.size())) != 0)
    return SetError(kErrorFileWrite);
  return 1;
}

int CIndexTempFile::ReadRangeNodes(std::vector<IndexRangeNode>* nodes) {
  SetError(0);
  // Only an empty list is filled. This refusal returns 0 with the error cleared, unlike a bad
  // file, which sets one.
  if (!nodes->empty()) return 0;
  const uint64_t size = FileSize();
  uint8_t trailer[8];
  if (size < kDiskTrailer || size > 0xFFFFFFFFull || !ReadAt(size - 8, trailer, 8))
    return SetError(kErrorIndexTempFile);
  const uint32_t l = Get32(trailer), t = Get32(trailer + 4);
  const uint64_t e = size - 8;
  const uint32_t disk = m_kind == kIndexVideo ? kDiskPictRecord : kDiskSoundRecord;
  // The order of the offsets is tested first so that the differences cannot wrap. There must be at
  // least one node, and both parts must hold whole entries: with 12-byte nodes, L = 1200 and T =
  // 1224 give two.
  if (!(l <= t && t <= e) || (t - l) % kDiskNodeEntry != 0 || t == l ||
      (e - t) % m_tableEntryDisk != 0 || (!IsVideo() && e != t))
    return SetError(kErrorIndexTempFile);
  std::vector<uint8_t> list(t - l);
  if (!ReadAt(l, list.data(), t - l)) return SetError(kErrorFileRead);
  std::vector<IndexRangeNode> read;
  for (size_t i = 0; i < list.size(); i += kDiskNodeEntry) {
    IndexRangeNode node{Get32(&list[i]), Get32(&list[i + 4]), Get32(&list[i + 8])};
    // Both ends are inclusive, so 10 to 12 is 3 records. In 32 bits a range from 0 to 0xFFFFFFFF
    // would count as 0 and pass the size check below.
    const uint64_t records = uint64_t(node.last) - node.first + 1;
    const bool sorted = read.empty() || read.back().last < node.first;
    if (node.first > node.last || !sorted ||
        (m_kind != kIndexAc3 && uint64_t(node.offset) + records * disk > l))
      return SetError(kErrorIndexTempFile);
    read.push_back(node);
  }
  if (IsVideo())
    for (IndexRangeNode& node : read) {
      // LeadingRecords searches backwards from the stored offset, so it must run before the offset
      // is moved. It never returns more records than fit ahead of that offset, which keeps the
      // subtraction from wrapping.
      node.lead = LeadingRecords(node);
      node.offset -= node.lead * kDiskPictRecord;
    }
  *nodes = std::move(read);
  // The offsets and the caller's list change only once every node has passed.
  m_listOffset = l;
  m_tableOffset = t;
  return 1;
}

// A range whose first B pictures refer to a picture before it was written
// behind the GOP before it: the records ahead of its own that hold exactly
// the pictures before its first one, from an I picture on.
uint32_t CIndexTempFile::LeadingRecords(const IndexRangeNode& node) {
  uint8_t bytes[2 * kDiskPictRecord];
  if (node.last <= node.first || !ReadAt(node.offset, bytes, sizeof bytes)) return 0;
  const PictIndexRecord i = DecodePictRecord(bytes), b = DecodePictRecord(bytes + kDiskPictRecord);
  if (i.pictureType != kPictureI || b.pictureType != kPictureB || b.forwardDistance <= 1) return 0;
  uint32_t lowest = node.first;
  for (uint32_t k = 1; k <= node.first && k <= 4096 && uint64_t(k) * kDiskPictRecord <= node.offset;
       ++k) {
    uint8_t one[kDiskPictRecord];
    if (!ReadAt(node.offset - uint64_t(k) * kDiskPictRecord, one, sizeof one)) return 0;
    const PictIndexRecord r = DecodePictRecord(one);
    // A record numbered inside or after this range, or far below it, belongs to something else.
    // For a range from 500, a record numbered 100 at k = 1 is 400 away, more than 65, and ends the
    // search.
    if (r.pictureNumber >= node.first || node.first - r.pictureNumber > k + 64) return 0;
    lowest = std::min(lowest, r.pictureNumber);
    // Records may lie out of display order, so the lowest number seen is compared. Before a range
    // from 30, the records 26 (I), 29, 27, 28 match at k = 4: the lowest is 26 = 30 - 4, so with
    // distinct numbers no picture is absent. The last test makes the lead long enough for the B
    // picture's forward distance.
    if (r.pictureType == kPictureI && lowest == node.first - k &&
        k + 1 >= uint32_t(b.forwardDistance))
      return k;
  }
  return 0;
}

// Relies on ReadRangeNodes having succeeded: it sets m_tableOffset and checks that the file holds
// a trailer and whole table entries.
int CIndexTempFile::ReadSequenceTable() {
  const uint64_t e = FileSize() - 8;
  if (m_tableOffset >= e) return 1;
  if (m_seqTable) return SetError(kErrorInvalid);
  const uint32_t count = uint32_t((e - m_tableOffset) / m_tableEntryDisk);
  std::vector<uint8_t> bytes(size_t(count) * m_tableEntryDisk);
  if (!ReadAt(m_tableOffset, bytes.data(), uint32_t(bytes.size()))) return SetError(kErrorFileRead);
  // Zeroed memory matters, as the loop leaves the remaining bytes of each entry unset. Ten entries
  // take 120 + 1216 = 1336 bytes, which leaves room for the count in front.
  m_seqTable = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SeqTableBytesFor(count));
  if (!m_seqTable) return SetError(kErrorAllocation);
  BlockLock<uint8_t> t(m_seqTable);
  if (!t) return SetError(kErrorLock);
  for (uint32_t k = 0; k < count; ++k) {
    const uint8_t* d = &bytes[size_t(k) * m_tableEntryDisk];
    SeqHeaderEntry* entry = SeqEntry(t.get(), k);
    entry->positionHigh = d[0];
    entry->position = Get32(d + 1);
    entry->packetOffset = uint16_t(d[5] | d[6] << 8);
  }
  Put32(t.get(), count);
  return 1;
}
