#include "libs/streamdlls/bitbuffer/bit_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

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

BitBuffer::BitBuffer(uint32_t capacity)
    : store_(capacity), valid_(store_.valid), error_(store_.error) {}

BitBuffer::BitBuffer(uint8_t* borrowedBytes, uint32_t capacity)
    : store_(borrowedBytes, capacity), valid_(store_.valid), error_(store_.error) {}

uint32_t BitBuffer::GetBits(int n) {
  uint32_t value = 0;
  while (n > 0) {
    const int take = std::min(8 - rbit_, n);
    const uint32_t byte = store_.bytes[rd_];
    value = (value << take) | ((byte >> (8 - rbit_ - take)) & ((1u << take) - 1));
    rbit_ += take;
    if (rbit_ == 8) {
      rbit_ = 0;
      ++rd_;
    }
    n -= take;
  }
  return value;
}

void BitBuffer::PutBits(uint32_t value, int n) {
  while (n > 0) {
    const int take = std::min(8 - wbit_, n);
    const uint32_t bits = (value >> (n - take)) & ((1u << take) - 1);
    if (wbit_ == 0) store_.bytes[wr_] = 0;
    store_.bytes[wr_] |= uint8_t(bits << (8 - wbit_ - take));
    wbit_ += take;
    if (wbit_ == 8) {
      wbit_ = 0;
      ++wr_;
    }
    n -= take;
  }
}

int BitBuffer::SkipBits(uint32_t n) {
  const uint64_t target = uint64_t(rd_) * 8 + rbit_ + n;
  if (target > uint64_t(wr_) * 8 + wbit_) return 0;
  rd_ = uint32_t(target / 8);
  rbit_ = int(target % 8);
  return 1;
}

int BitBuffer::SkipBytes(uint32_t n) {
  const uint64_t target = uint64_t(rd_) + (rbit_ ? 1 : 0) + n;
  if (target > wr_) return 0;
  rd_ = uint32_t(target);
  rbit_ = 0;
  return 1;
}

int BitBuffer::SetReadIndex(int64_t index) {
  if (index < 0 || index > int64_t(wr_)) return 0;
  rd_ = uint32_t(index);
  rbit_ = 0;
  return 1;
}

int BitBuffer::UnputBits(uint32_t n) {
  const int64_t target = int64_t(wr_) * 8 + wbit_ - n;
  if (target < int64_t(rd_) * 8 + rbit_) return 0;
  wr_ = uint32_t(target / 8);
  wbit_ = int(target % 8);
  return 1;
}

int BitBuffer::UnputBytes(uint32_t n) {
  const int64_t target = int64_t(wr_) + (wbit_ ? 1 : 0) - n;
  if (target * 8 < int64_t(rd_) * 8 + rbit_) return 0;
  wr_ = uint32_t(target);
  wbit_ = 0;
  return 1;
}

int BitBuffer::SetWriteIndex(int64_t index) {
  const int64_t lowest = int64_t(rd_) + (rbit_ ? 1 : 0);
  if (index < lowest || index > int64_t(store_.capacity)) return 0;
  wr_ = uint32_t(index);
  wbit_ = 0;
  return 1;
}

int32_t BitBuffer::GetReadableBytes() const {
  const int64_t bits = GetReadableBits();
  if (bits < 0) return -1;
  const int64_t start = int64_t(rd_) + (rbit_ ? 1 : 0);
  return int32_t(std::max<int64_t>(0, int64_t(wr_) - start));
}

int64_t BitBuffer::GetReadableBits() const {
  const int64_t bits = (int64_t(wr_) * 8 + wbit_) - (int64_t(rd_) * 8 + rbit_);
  return bits < 0 ? -1 : bits;
}

int BitBuffer::SetReadPosition(uint32_t index, int bit) {
  if (bit < 0 || bit > 7) return 0;
  if (uint64_t(index) * 8 + bit > uint64_t(wr_) * 8 + wbit_) return 0;
  rd_ = index;
  rbit_ = bit;
  return 1;
}

int BitBuffer::SetWritePosition(uint32_t index, int bit) {
  if (bit < 0 || bit > 7) return 0;
  if (uint64_t(index) + (bit ? 1 : 0) > store_.capacity) return 0;
  if (GetReadableBits() > 0) {
    if (uint64_t(index) * 8 + bit < uint64_t(rd_) * 8 + rbit_) return 0;
    wr_ = index;
    wbit_ = bit;
    return 1;
  }
  rd_ = 0;
  rbit_ = 0;
  std::memset(store_.bytes, 0, index + (bit ? 1 : 0));
  wr_ = index;
  wbit_ = bit;
  return 1;
}

int BitBuffer::ReadBytes(void* dst, uint32_t n) {
  const uint32_t start = rd_ + (rbit_ ? 1 : 0);
  if (start > wr_ || wr_ - start < n) return 0;
  rd_ = start;
  rbit_ = 0;
  if (dst) std::memcpy(dst, store_.bytes + rd_, n);
  rd_ += n;
  return 1;
}

bool BitBuffer::MakeRoom(uint32_t n) {
  AlignWrite();
  if (n > store_.capacity) return false;
  const uint32_t unread = wr_ > rd_ ? wr_ - rd_ : 0;
  if (uint64_t(unread) + n > store_.capacity) return false;
  const uint32_t tail = store_.capacity - wr_;
  if (tail < n) {
    const uint32_t missing = n - tail;
    Compact(std::min(rd_, std::max(missing, rd_ / 2)));
  }
  return true;
}

int BitBuffer::AppendBytes(const void* src, uint32_t n) {
  if (!MakeRoom(n)) return 0;
  if (src)
    std::memcpy(store_.bytes + wr_, src, n);
  else
    std::memset(store_.bytes + wr_, 0, n);
  wr_ += n;
  return 1;
}

int BitBuffer::WriteToFile(HANDLE file, uint32_t n) {
  const uint32_t start = rd_ + (rbit_ ? 1 : 0);
  if (start > wr_ || wr_ - start < n) return 0;
  DWORD written = 0;
  if (!WriteFile(file, store_.bytes + start, n, &written, nullptr) || written != n) return 0;
  rd_ = start + n;
  rbit_ = 0;
  return 1;
}

int BitBuffer::ReadFromFile(HANDLE file, uint32_t n) {
  if (!MakeRoom(n)) return 0;
  DWORD got = 0;
  if (!ReadFile(file, store_.bytes + wr_, n, &got, nullptr)) return 0;
  wr_ += got;
  return 1;
}

int BitBuffer::CopyToBuffer(BitBuffer& other, uint32_t n) {
  const uint32_t start = rd_ + (rbit_ ? 1 : 0);
  if (start > wr_ || wr_ - start < n) return 0;
  if (!other.AppendBytes(store_.bytes + start, n)) return 0;
  rd_ = start + n;
  rbit_ = 0;
  return 1;
}

int BitBuffer::FillFromBuffer(BitBuffer& other, uint32_t n) {
  if (!MakeRoom(n)) return 0;
  if (!other.ReadBytes(store_.bytes + wr_, n)) return 0;
  wr_ += n;
  return 1;
}

int BitBuffer::Compact(int64_t n) {
  if (n == -1) {
    rd_ = wr_ = 0;
    rbit_ = wbit_ = 0;
    return 1;
  }
  if (n < 0 || n > int64_t(wr_)) return 0;
  const uint32_t k = uint32_t(n);
  if (k == 0) return 1;
  const uint32_t keep = wr_ - k + (wbit_ ? 1 : 0);
  std::memmove(store_.bytes, store_.bytes + k, keep);
  wr_ -= k;
  if (rd_ < k) {
    rd_ = 0;
    rbit_ = 0;
  } else {
    rd_ -= k;
  }
  return 1;
}

void BitBuffer::DiscardConsumed() {
  if (rd_ == 0) return;
  if (GetReadableBits() > 0) {
    Compact(rd_);
  } else {
    rd_ = wr_ = 0;
    rbit_ = wbit_ = 0;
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
