// The decoder's bit reader over the bytes of one coded picture, copied into a
// private block: MSB first, with the start-code searches of the slice and
// macroblock layers. Reads never leave the block: bits past its end read as 0.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/win32/win32.h"

class DecodingBuffer;

class CVideoBitReader {
 public:
  // A block of `size` bytes: a picture of size - 10 bytes, the sequence end
  // code 00 00 01 B7 and 6 spare bytes. Size() is 0 when allocation failed.
  explicit CVideoBitReader(uint32_t size = 0);
  ~CVideoBitReader();
  CVideoBitReader(const CVideoBitReader&) = delete;
  CVideoBitReader& operator=(const CVideoBitReader&) = delete;

  // Makes the block `size` bytes (as the constructor does), keeping its
  // memory when it is large enough; the cursor goes to 0. False (Size() 0)
  // when allocation fails.
  bool Resize(uint32_t size);

  // Copies size - 10 payload bytes of the stream from the packet position
  // (position bits 32-39, low 32 bits, offset in the packet) and appends the
  // end code. 0 when the reader has no block or the copy fails.
  int Load(HGLOBAL descriptor, uint8_t positionHigh, uint32_t positionLow, uint16_t offset);
  // The same through a reading buffer already open on the stream.
  int Load(DecodingBuffer& buffer, uint8_t positionHigh, uint32_t positionLow, uint16_t offset);
  // The same from bytes in memory (count must be size - 10).
  int LoadBytes(const uint8_t* bytes, uint32_t count);

  uint32_t Size() const { return m_size; }
  // The cursor in bits (never past Size() * 8), for CBitWindow.
  uint64_t Cursor() const { return m_bits; }
  void SetCursor(uint64_t bits) { m_bits = bits < m_limit ? bits : m_limit; }
  uint32_t Position() const { return uint32_t(m_bits >> 3); }
  uint8_t BitOffset() const { return uint8_t(m_bits & 7); }
  const uint8_t* Data() const { return m_data; }

  // The next n bits (1..32) without consuming them.
  uint32_t Peek(int n) const {
    const uint64_t byte = m_bits >> 3;
    if (byte > m_size) return 0;
    uint64_t v;
    std::memcpy(&v, m_data + byte, 8);
    v = __builtin_bswap64(v) << (m_bits & 7);
    return uint32_t(v >> (64 - n));
  }
  void Skip(int n) {
    m_bits += uint32_t(n);
    if (m_bits > m_limit) m_bits = m_limit;
  }
  uint32_t Read(int n) {
    const uint32_t v = Peek(n);
    Skip(n);
    return v;
  }
  uint32_t ReadBit() { return Read(1); }

  // The classic operations: n bits (1..8), a byte, a word, a double word.
  uint8_t GetBits(int n) { return uint8_t(Read(n)); }
  uint8_t GetByte() { return uint8_t(Read(8)); }
  uint16_t GetWord() { return uint16_t(Read(16)); }
  uint32_t GetDWord() { return Read(32); }
  // Moves the cursor back n bits (not before the start); returns 1.
  int UngetBits(uint32_t n);
  // 0 when position < n; else moves back n whole bytes.
  int StepBackBytes(uint32_t n);
  // 0 (cursor unchanged) when the new cursor would need a byte at or past the
  // block's end; else moves forward n bits.
  int SkipBits(uint32_t n);

  // The value of the next start code (the search starts at the byte holding
  // the next bit) with the cursor behind it, or kCodeSearchFailed (0x7FFE)
  // when the block holds no further code.
  uint32_t NextStartCode();
  // 1 when the macroblocks of the slice have ended: the next 23 bits are zero
  // (a start code follows) or the data is exhausted; does not move the cursor.
  int NextIsStartCode() const;

 private:
  uint8_t* m_data = nullptr;
  uint32_t m_size = 0;
  uint32_t m_capacity = 0;  // bytes allocated, the padding not included
  uint64_t m_bits = 0;      // cursor in bits
  uint64_t m_limit = 0;     // the cursor never passes the first bit behind the block
};

// The reader's next bits held in a register, for tight loops: Ensure keeps at
// least 32 of them ahead, Commit moves the reader's cursor to the window's
// (clamped as Skip clamps). Bits past the block read as 0, as in the reader.
class CBitWindow {
 public:
  explicit CBitWindow(const CVideoBitReader& r)
      : m_data(r.Data()), m_limit(uint64_t(r.Size()) * 8) {
    Refill(r.Cursor());
  }
  void Ensure() { Ensure(32); }
  // At least n (1..32) bits ahead.
  void Ensure(int n) {
    if (m_valid < n) Refill(Position());
  }
  // The next n (1..32) bits; valid for the bits Ensure promised.
  uint32_t Peek(int n) const { return uint32_t(m_window >> (64 - n)); }
  // The same as a table index.
  size_t Index(int n) const { return size_t(m_window >> (64 - n)); }
  void Skip(int n) {
    m_window <<= n;
    m_valid -= n;
  }
  uint32_t Read(int n) {
    const uint32_t v = Peek(n);
    Skip(n);
    return v;
  }
  void Commit(CVideoBitReader& r) const { r.SetCursor(Position()); }

 private:
  // The window's first bit (the cursor): the bits taken so far are not
  // counted on their own, so that Skip costs a shift and a subtraction.
  uint64_t Position() const { return m_end - uint64_t(int64_t(m_valid)); }
  void Refill(uint64_t pos) {
    // Behind the block there are zero bytes for an 8-byte load at its end.
    const uint64_t at = pos < m_limit ? pos : m_limit;
    uint64_t v;
    std::memcpy(&v, m_data + (at >> 3), 8);
    m_window = pos < m_limit ? __builtin_bswap64(v) << (at & 7) : 0;
    m_end = (at & ~uint64_t(7)) + 64;
    m_valid = int(m_end - at);
  }

  const uint8_t* m_data;
  uint64_t m_limit;
  uint64_t m_end = 0;  // the bit behind the window's valid ones
  uint64_t m_window = 0;
  int m_valid = 0;
};
