// Memory buffer with independent read and write cursors at bit resolution,
// shared by the stream conversion libraries.
#pragma once

#include <cstdint>

#include "mpeglib/access/mpeg_vocabulary.h"
#include "platform/win32/win32.h"

// The bytes of a buffer: owned, or borrowed from the caller.
struct ByteStore {
  bool valid = true;
  uint16_t error = 0;
  bool borrowed = false;
  uint8_t* bytes = nullptr;
  uint32_t capacity = 0;

  explicit ByteStore(uint32_t size);
  ByteStore(uint8_t* borrowedBytes, uint32_t size);
  ~ByteStore();
  ByteStore(const ByteStore&) = delete;
  ByteStore& operator=(const ByteStore&) = delete;
};

// Unread data lies between the read cursor and the write cursor. Get and Put
// do not check the cursors; callers check GetReadableBytes first and size
// the buffer for what they assemble. Refused operations return 0.
class BitBuffer {
 public:
  explicit BitBuffer(uint32_t capacity);
  BitBuffer(uint8_t* borrowedBytes, uint32_t capacity);
  virtual ~BitBuffer() = default;
  BitBuffer(const BitBuffer&) = delete;
  BitBuffer& operator=(const BitBuffer&) = delete;

  uint32_t GetBits(int n);
  uint32_t GetByte() {
    if (m_rbit == 0) return m_store.bytes[m_rd++];
    return GetBits(8);
  }
  uint32_t GetWord() {
    if (m_rbit == 0) {
      const uint8_t* p = m_store.bytes + m_rd;
      m_rd += 2;
      return (uint32_t(p[0]) << 8) | p[1];
    }
    return GetBits(16);
  }
  uint32_t GetDWord() {
    const uint32_t high = GetWord();  // read first: the two reads are sequenced here
    return (high << 16) | GetWord();
  }

  void PutBits(uint32_t value, int n);
  void PutByte(uint32_t value) {
    if (m_wbit == 0) {
      m_store.bytes[m_wr++] = uint8_t(value);
      return;
    }
    PutBits(value & 0xFF, 8);
  }
  void PutWord(uint32_t value) {
    PutByte(value >> 8);
    PutByte(value);
  }
  void PutDWord(uint32_t value) {
    PutWord(value >> 16);
    PutWord(value);
  }

  virtual int SkipBits(uint32_t n);
  virtual int SkipBytes(uint32_t n);
  virtual int SetReadIndex(int64_t index);
  virtual int UnputBits(uint32_t n);
  virtual int UnputBytes(uint32_t n);
  virtual int SetWriteIndex(int64_t index);
  int32_t GetReadableBytes() const;
  int64_t GetReadableBits() const;
  int SetReadPosition(uint32_t index, int bit);
  int SetWritePosition(uint32_t index, int bit);
  int CopyTo(BitBuffer& other, uint32_t n) { return CopyToBuffer(other, n); }
  int WriteTo(HANDLE file, uint32_t n) { return WriteToFile(file, n); }
  virtual int ReadBytes(void* dst, uint32_t n);
  int FillFrom(BitBuffer& other, uint32_t n) { return FillFromBuffer(other, n); }
  int ReadFrom(HANDLE file, uint32_t n) { return ReadFromFile(file, n); }
  virtual int AppendBytes(const void* src, uint32_t n);
  virtual int WriteToFile(HANDLE file, uint32_t n);
  virtual int ReadFromFile(HANDLE file, uint32_t n);
  virtual int CopyToBuffer(BitBuffer& other, uint32_t n);
  virtual int FillFromBuffer(BitBuffer& other, uint32_t n);

  // Discards the first n bytes; n == -1 empties the buffer.
  int Compact(int64_t n);
  // Drops the consumed bytes in front of the read cursor.
  void DiscardConsumed();
  // Aligns the write cursor and writes 00 00 01 code.
  void WriteStartCode(uint32_t code);
  uint16_t GetError() const { return m_valid ? 0 : m_error; }

  // Direct access for loops that scan or fill the bytes themselves.
  uint8_t* Data() const { return m_store.bytes; }
  uint32_t Capacity() const { return m_store.capacity; }
  uint32_t ReadIndex() const { return m_rd; }
  uint32_t WriteIndex() const { return m_wr; }
  uint32_t FreeTail() const { return m_store.capacity - m_wr - (m_wbit ? 1 : 0); }
  void AlignRead() {
    if (m_rbit) {
      ++m_rd;
      m_rbit = 0;
    }
  }
  void AlignWrite() {
    if (m_wbit) {
      ++m_wr;
      m_wbit = 0;
    }
  }

 protected:
  // Makes room for n more bytes at the tail (moving unread bytes to the
  // front); false when they cannot fit.
  bool MakeRoom(uint32_t n);

  ByteStore m_store;
  bool m_valid;
  uint16_t m_error;
  uint32_t m_rd = 0;
  int m_rbit = 0;
  uint32_t m_wr = 0;
  int m_wbit = 0;
};

class MemoryBitBuffer : public BitBuffer {
 public:
  using BitBuffer::BitBuffer;
};

// A memory buffer; nullptr and kErrorAllocation in *error when it cannot be allocated.
MemoryBitBuffer* CreateBitBuffer(uint32_t capacity, uint16_t* error);
