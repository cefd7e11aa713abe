// Output bit writers of the multiplexer: headers are put bit by bit, most
// significant bit first, into a byte area of fixed size; payloads are copied
// straight into the same area; the file writer writes the area out when its
// free room runs low.
#pragma once

#include <cstdint>

#include "mpeglib/access/bitstream_buffer.h"
#include "platform/win32/win32.h"

class CBitWriter : public CBitstreamBuffer {
 public:
  explicit CBitWriter(uint32_t size);

  // Appends the n (1..32) low bits of value; no bit above n - 1 may be set.
  void PutBits(uint32_t value, uint32_t n);
  void PutByte(uint32_t value) { PutBits(value, 8); }
  void PutWord(uint32_t value) { PutBits(value, 16); }
  void PutDWord(uint32_t value);
  // Aligns, then writes 00 00 01 code (for a code below 256).
  void PutStartCode(uint32_t code);
  // Pads the pending bits with zeros to a byte boundary.
  int ByteAlign() override;
  // Aligns and stores the pending whole bytes.
  void FlushBits();
  // Stores the pending bits rounded up to whole bytes.
  void StorePendingBytes();

  // The write index: bytes stored in the area.
  uint32_t WriteIndex() const { return m_readIndex; }
  uint32_t PendingBits() const { return m_bitsUsed; }
  uint32_t Accumulator() const { return m_accumulator; }
  // Where payload bytes are copied to; valid while no bits are pending.
  uint8_t* WritePointer() { return m_data + m_readIndex; }
  // Advances the write index over copied payload bytes.
  void Advance(uint32_t n) { m_readIndex += n; }
  uint32_t FreeRoom() const { return m_size - m_readIndex; }

 protected:
  void StoreWord(uint32_t word);
  void SetWriteIndex(uint32_t index) { m_readIndex = index; }

 private:
  uint32_t m_accumulator = 0;
  uint32_t m_bitsUsed = 0;
};

class CFileBitWriter : public CBitWriter {
 public:
  // The writer uses but does not own the output descriptor.
  CFileBitWriter(HGLOBAL outputDescriptor, uint32_t size);

  // Aligns; writes the area out when less than an eighth of it is free.
  int ByteAlign() override;
  // With bits pending: flushes them, then the same free-room rule.
  void Flush();
  // Writes the stored bytes (pending bits included) to the output file;
  // 1 on success (the area is then empty), 0 on failure (area unchanged).
  int WriteBufferToFile();

 private:
  void WriteOutWhenLow();
  HGLOBAL m_output;
};
