// The record array of the index and the disk forms of its records.
#include <cstring>

#include "mpeglib/access/index/stream_index.h"

namespace {

// Holds index records of one kind in a single growing buffer and converts records to and from
// little-endian byte layouts. CIndexRecordStore uses the memory of its CBitstreamBuffer base, with
// m_records, m_capacity and m_count describing how that block is used. A full array grows through
// GrownCapacity and GrowRecords before the next record is copied in.
void Put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t SizeOfKind(uint32_t kind) {
  if (kind == kIndexVideo) return sizeof(PictIndexRecord);
  if (kind == kIndexMpegAudio) return sizeof(SoundIndexRecord);
  return 0;
}

// The capacity an append grows a full array of count records to.
uint32_t GrownCapacity(uint32_t count) {
  // Small arrays jump to 1024, larger ones grow by half (1024 to 1536), and from 32768 a fixed
  // 16384 is added, which equals the half step at that point.
  if (count < 1024) return 1024;
  if (count < 32768) return count + count / 2;
  return count + 16384;
}

}  // namespace

// The 36 bytes in memory become 24 because the type takes one byte and reserved is left out, so
// decoding returns reserved as zero.
void EncodePictRecord(const PictIndexRecord& r, uint8_t out[kDiskPictRecord]) {
  Put32(out + 0, r.pictureNumber);
  out[4] = uint8_t(r.pictureType);
  Put16(out + 5, uint16_t(r.forwardDistance));
  Put16(out + 7, uint16_t(r.backwardDistance));
  out[9] = r.positionHigh;
  Put32(out + 10, r.position);
  Put32(out + 14, r.size);
  Put32(out + 18, r.secondFieldOffset);
  Put16(out + 22, r.packetOffset);
}

PictIndexRecord DecodePictRecord(const uint8_t in[kDiskPictRecord]) {
  PictIndexRecord r{};
  r.pictureNumber = Get32(in + 0);
  r.pictureType = in[4];
  r.forwardDistance = int16_t(Get16(in + 5));
  r.backwardDistance = int16_t(Get16(in + 7));
  r.positionHigh = in[9];
  r.position = Get32(in + 10);
  r.size = Get32(in + 14);
  r.secondFieldOffset = Get32(in + 18);
  r.packetOffset = Get16(in + 22);
  return r;
}

void EncodeSoundRecord(const SoundIndexRecord& r, uint8_t out[kDiskSoundRecord]) {
  out[0] = r.padding;
  out[1] = r.positionHigh;
  Put32(out + 2, r.position);
  Put16(out + 6, r.packetOffset);
}

SoundIndexRecord DecodeSoundRecord(const uint8_t in[kDiskSoundRecord]) {
  SoundIndexRecord r{};
  r.padding = in[0];
  r.positionHigh = in[1];
  r.position = Get32(in + 2);
  r.packetOffset = Get16(in + 6);
  return r;
}

CIndexRecordStore::CIndexRecordStore(uint32_t kind, uint32_t hint)
    : CBitstreamBuffer(hint * SizeOfKind(kind)), m_kind(kind) {
  m_records = m_data;
  m_capacity = m_data ? hint : 0;
}

uint32_t CIndexRecordStore::RecordSize() const { return SizeOfKind(m_kind); }

uint8_t* CIndexRecordStore::GetRecord(uint32_t n) {
  if (n >= m_count || m_records == nullptr) return nullptr;
  m_currentRecord = n;
  return m_records + size_t(n) * RecordSize();
}

int CIndexRecordStore::GrowRecords(uint32_t n) {
  // The 64-bit product lets an oversized request be refused instead of wrapping; at 36 bytes a
  // record, 119304648 is the first count refused.
  const uint64_t bytes = uint64_t(n) * RecordSize();
  if (bytes > 0xFFFFFFFFull || !Resize(static_cast<uint32_t>(bytes))) {
    // A failed growth also discards the records already stored, leaving the store empty.
    Free();
    m_records = nullptr;
    m_capacity = 0;
    m_count = 0;
    return SetError(kErrorAllocation);
  }
  m_records = m_data;
  m_capacity = n;
  return 1;
}

int CIndexRecordStore::AppendRecord(const void* record) {
  const uint32_t size = RecordSize();
  if (size == 0) return 1;
  if (m_count >= m_capacity && !GrowRecords(GrownCapacity(m_count))) return 0;
  std::memcpy(m_records + size_t(m_count) * size, record, size);
  ++m_count;
  return 1;
}

int CIndexRecordStore::FreeRecords() {
  if (m_valid) {
    Free();
    m_records = nullptr;
    m_count = 0;
    m_capacity = 0;
  }
  return 1;
}

// Searches only the first c records. A failure also returns 0, so callers must test failed to tell
// it from a hit at record 0.
uint32_t CIndexRecordStore::FindRecordByNumber(uint32_t c, uint32_t n, uint32_t b, bool* failed) {
  *failed = false;
  if (m_kind != kIndexVideo || c > m_count || n < b || n - b >= c) {
    *failed = true;
    return 0;
  }
  // Records need not be in display order, so n - b is only a first guess. With numbers 0, 3, 1, 2
  // and b = 0, n = 1 is found one record later, at 2, and n = 3 by the backward scan, at 1.
  const uint32_t i = n - b;
  if (Pict(i)->pictureNumber == n) return i;
  if (i + 1 < c && Pict(i + 1)->pictureNumber == n) return i + 1;
  for (uint32_t j = i; j-- > 0;)
    if (Pict(j)->pictureNumber == n) return j;
  for (uint32_t j = i + 1; j < c; ++j)
    if (Pict(j)->pictureNumber == n) return j;
  *failed = true;
  return 0;
}
