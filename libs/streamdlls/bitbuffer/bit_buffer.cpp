/*
 * Moves bits and bytes through one block of memory, most significant bit first. Writers advance
 * m_wr and m_wbit, readers follow with m_rd and m_rbit, and byte-wise transfers start at the next
 * whole byte when a cursor stands inside one. Appending and filling go through MakeRoom, which may
 * slide the data towards the front by Compact, so saved indexes can go stale after such a call.
 */
#include "libs/streamdlls/bitbuffer/bit_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

// A size of zero gives a valid store with null bytes and no capacity. A failed allocation does not
// throw; it clears valid, and BitBuffer passes the error on through GetError.
ByteStore::ByteStore(uint32_t size) {
  if (size == 0) return;
  bytes = new (std::nothrow) uint8_t[size];
  if (!bytes) {
    valid = false;
    error = kErrorAllocation;
    return;
  }
  capacity = size;
}

ByteStore::ByteStore(uint8_t* borrowedBytes, uint32_t size)
    : borrowed(true), bytes(borrowedBytes), capacity(borrowedBytes ? size : 0) {}

ByteStore::~ByteStore() {
  if (!borrowed) delete[] bytes;
}

// m_store is declared before m_valid and m_error, so it is already built when they copy from it.
BitBuffer::BitBuffer(uint32_t capacity)
    : m_store(capacity), m_valid(m_store.valid), m_error(m_store.error) {}

BitBuffer::BitBuffer(uint8_t* borrowedBytes, uint32_t capacity)
    : m_store(borrowedBytes, capacity), m_valid(m_store.valid), m_error(m_store.error) {}

// Takes what the current byte still holds, then goes on with the next. With m_rbit at 6 and n = 5
// it takes 2 bits, then 3, shifting the earlier ones up.
uint32_t BitBuffer::GetBits(int n) {
  uint32_t value = 0;
  while (n > 0) {
    const int take = std::min(8 - m_rbit, n);
    const uint32_t byte = m_store.bytes[m_rd];
    value = (value << take) | ((byte >> (8 - m_rbit - take)) & ((1u << take) - 1));
    m_rbit += take;
    if (m_rbit == 8) {
      m_rbit = 0;
      ++m_rd;
    }
    n -= take;
  }
  return value;
}

void BitBuffer::PutBits(uint32_t value, int n) {
  while (n > 0) {
    const int take = std::min(8 - m_wbit, n);
    const uint32_t bits = (value >> (n - take)) & ((1u << take) - 1);
    // A fresh byte is cleared first because bits are ORed in and the memory may hold old data.
    if (m_wbit == 0) m_store.bytes[m_wr] = 0;
    m_store.bytes[m_wr] |= uint8_t(bits << (8 - m_wbit - take));
    m_wbit += take;
    if (m_wbit == 8) {
      m_wbit = 0;
      ++m_wr;
    }
    n -= take;
  }
}

int BitBuffer::SkipBits(uint32_t n) {
  const uint64_t target = uint64_t(m_rd) * 8 + m_rbit + n;
  if (target > uint64_t(m_wr) * 8 + m_wbit) return 0;
  m_rd = uint32_t(target / 8);
  m_rbit = int(target % 8);
  return 1;
}

// A partly read byte counts as consumed: from byte 3, bit 2, skipping 1 byte lands on byte 5.
int BitBuffer::SkipBytes(uint32_t n) {
  const uint64_t target = uint64_t(m_rd) + (m_rbit ? 1 : 0) + n;
  if (target > m_wr) return 0;
  m_rd = uint32_t(target);
  m_rbit = 0;
  return 1;
}

int BitBuffer::SetReadIndex(int64_t index) {
  if (index < 0 || index > int64_t(m_wr)) return 0;
  m_rd = uint32_t(index);
  m_rbit = 0;
  return 1;
}

int BitBuffer::UnputBits(uint32_t n) {
  const int64_t target = int64_t(m_wr) * 8 + m_wbit - n;
  if (target < int64_t(m_rd) * 8 + m_rbit) return 0;
  m_wr = uint32_t(target / 8);
  m_wbit = int(target % 8);
  return 1;
}

int BitBuffer::UnputBytes(uint32_t n) {
  const int64_t target = int64_t(m_wr) + (m_wbit ? 1 : 0) - n;
  if (target * 8 < int64_t(m_rd) * 8 + m_rbit) return 0;
  m_wr = uint32_t(target);
  m_wbit = 0;
  return 1;
}

int BitBuffer::SetWriteIndex(int64_t index) {
  const int64_t lowest = int64_t(m_rd) + (m_rbit ? 1 : 0);
  if (index < lowest || index > int64_t(m_store.capacity)) return 0;
  m_wr = uint32_t(index);
  m_wbit = 0;
  return 1;
}

// Counts whole bytes from the next boundary: with m_rd 2, m_rbit 3 and m_wr 5 the result is 2. -1
// tells that the read cursor ran past the write cursor.
int32_t BitBuffer::GetReadableBytes() const {
  const int64_t bits = GetReadableBits();
  if (bits < 0) return -1;
  const int64_t start = int64_t(m_rd) + (m_rbit ? 1 : 0);
  return int32_t(std::max<int64_t>(0, int64_t(m_wr) - start));
}

int64_t BitBuffer::GetReadableBits() const {
  const int64_t bits = (int64_t(m_wr) * 8 + m_wbit) - (int64_t(m_rd) * 8 + m_rbit);
  return bits < 0 ? -1 : bits;
}

int BitBuffer::SetReadPosition(uint32_t index, int bit) {
  if (bit < 0 || bit > 7) return 0;
  if (uint64_t(index) * 8 + bit > uint64_t(m_wr) * 8 + m_wbit) return 0;
  m_rd = index;
  m_rbit = bit;
  return 1;
}

int BitBuffer::SetWritePosition(uint32_t index, int bit) {
  if (bit < 0 || bit > 7) return 0;
  if (uint64_t(index) + (bit ? 1 : 0) > m_store.capacity) return 0;
  if (GetReadableBits() > 0) {
    if (uint64_t(index) * 8 + bit < uint64_t(m_rd) * 8 + m_rbit) return 0;
    m_wr = index;
    m_wbit = bit;
    return 1;
  }
  // With nothing unread the buffer restarts: everything before the new position is zeroed and,
  // with the read cursor at 0, becomes readable.
  m_rd = 0;
  m_rbit = 0;
  std::memset(m_store.bytes, 0, index + (bit ? 1 : 0));
  m_wr = index;
  m_wbit = bit;
  return 1;
}

int BitBuffer::ReadBytes(void* dst, uint32_t n) {
  const uint32_t start = m_rd + (m_rbit ? 1 : 0);
  // start is compared first, since the unsigned subtraction would wrap if it lay past m_wr.
  if (start > m_wr || m_wr - start < n) return 0;
  m_rd = start;
  m_rbit = 0;
  if (dst) std::memcpy(dst, m_store.bytes + m_rd, n);
  m_rd += n;
  return 1;
}

bool BitBuffer::MakeRoom(uint32_t n) {
  AlignWrite();
  if (n > m_store.capacity) return false;
  const uint32_t unread = m_wr > m_rd ? m_wr - m_rd : 0;
  if (uint64_t(unread) + n > m_store.capacity) return false;
  const uint32_t tail = m_store.capacity - m_wr;
  if (tail < n) {
    const uint32_t missing = n - tail;
    // Drops at least half of the consumed bytes, so that a run of small appends does not move the
    // data each time. With capacity 100, m_rd 60, m_wr 90 and n = 20, 10 bytes are missing but 30
    // go, leaving m_rd 30 and m_wr 60.
    Compact(std::min(m_rd, std::max(missing, m_rd / 2)));
  }
  return true;
}

int BitBuffer::AppendBytes(const void* src, uint32_t n) {
  if (!MakeRoom(n)) return 0;
  if (src)
    std::memcpy(m_store.bytes + m_wr, src, n);
  else
    std::memset(m_store.bytes + m_wr, 0, n);
  m_wr += n;
  return 1;
}

int BitBuffer::WriteToFile(HANDLE file, uint32_t n) {
  const uint32_t start = m_rd + (m_rbit ? 1 : 0);
  if (start > m_wr || m_wr - start < n) return 0;
  DWORD written = 0;
  if (!WriteFile(file, m_store.bytes + start, n, &written, nullptr) || written != n) return 0;
  m_rd = start + n;
  m_rbit = 0;
  return 1;
}

// A short read is a success: m_wr grows only by what arrived, so a caller that needs all n bytes
// must check the cursor.
int BitBuffer::ReadFromFile(HANDLE file, uint32_t n) {
  if (!MakeRoom(n)) return 0;
  DWORD got = 0;
  if (!ReadFile(file, m_store.bytes + m_wr, n, &got, nullptr)) return 0;
  m_wr += got;
  return 1;
}

int BitBuffer::CopyToBuffer(BitBuffer& other, uint32_t n) {
  const uint32_t start = m_rd + (m_rbit ? 1 : 0);
  if (start > m_wr || m_wr - start < n) return 0;
  if (!other.AppendBytes(m_store.bytes + start, n)) return 0;
  m_rd = start + n;
  m_rbit = 0;
  return 1;
}

int BitBuffer::FillFromBuffer(BitBuffer& other, uint32_t n) {
  if (!MakeRoom(n)) return 0;
  if (!other.ReadBytes(m_store.bytes + m_wr, n)) return 0;
  m_wr += n;
  return 1;
}

int BitBuffer::Compact(int64_t n) {
  if (n == -1) {
    m_rd = m_wr = 0;
    m_rbit = m_wbit = 0;
    return 1;
  }
  if (n < 0 || n > int64_t(m_wr)) return 0;
  const uint32_t k = uint32_t(n);
  if (k == 0) return 1;
  // A partly written last byte has to move too.
  const uint32_t keep = m_wr - k + (m_wbit ? 1 : 0);
  std::memmove(m_store.bytes, m_store.bytes + k, keep);
  m_wr -= k;
  // Cutting past the read cursor discards unread bytes and leaves the cursor at the new front.
  if (m_rd < k) {
    m_rd = 0;
    m_rbit = 0;
  } else {
    m_rd -= k;
  }
  return 1;
}

void BitBuffer::DiscardConsumed() {
  if (m_rd == 0) return;
  if (GetReadableBits() > 0) {
    Compact(m_rd);
  } else {
    m_rd = m_wr = 0;
    m_rbit = m_wbit = 0;
  }
}

void BitBuffer::WriteStartCode(uint32_t code) {
  AlignWrite();
  PutByte(0);
  PutByte(0);
  PutByte(1);
  PutByte(code);
}

MemoryBitBuffer* CreateBitBuffer(uint32_t capacity, uint16_t* error) {
  auto* buffer = new (std::nothrow) MemoryBitBuffer(capacity);
  if (!buffer || buffer->GetError() != 0) {
    delete buffer;
    if (error) *error = kErrorAllocation;
    return nullptr;
  }
  return buffer;
}
