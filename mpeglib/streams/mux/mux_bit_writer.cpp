/*
 * Collects header bits in a 32-bit accumulator, filled from the top, and stores each full word
 * big-endian at the write index of a byte area. Fewer than 32 bits are pending between calls,
 * which keeps the shifts in range. The file variant overrides the alignment step, which start
 * codes and flushing go through, to write the area to its output when room runs low; the write
 * index then returns to 0.
 */
#include "mpeglib/streams/mux/mux_bit_writer.h"

#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/base/block_lock.h"

CBitWriter::CBitWriter(uint32_t size) : CBitstreamBuffer(size) {}

void CBitWriter::StoreWord(uint32_t word) {
  uint8_t* p = m_data + m_readIndex;
  p[0] = uint8_t(word >> 24);
  p[1] = uint8_t(word >> 16);
  p[2] = uint8_t(word >> 8);
  p[3] = uint8_t(word);
  m_readIndex += 4;
}

// With 12 bits pending, a 24-bit value makes 36: its upper 20 bits complete the stored word and
// its low 4 stay at the top of the accumulator.
void CBitWriter::PutBits(uint32_t value, uint32_t n) {
  m_bitsUsed += n;
  if (m_bitsUsed < 32) {
    m_accumulator += value << (32 - m_bitsUsed);
  } else if (m_bitsUsed == 32) {
    StoreWord(m_accumulator + value);
    m_accumulator = 0;
    m_bitsUsed = 0;
  } else {
    m_bitsUsed -= 32;
    StoreWord(m_accumulator + (value >> m_bitsUsed));
    m_accumulator = value << (32 - m_bitsUsed);
  }
}

void CBitWriter::PutDWord(uint32_t value) {
  // The empty case needs its own path, because a shift by 32 is undefined.
  if (m_bitsUsed == 0) {
    StoreWord(value);
    return;
  }
  StoreWord(m_accumulator + (value >> m_bitsUsed));
  m_accumulator = value << (32 - m_bitsUsed);
}

void CBitWriter::PutStartCode(uint32_t code) {
  ByteAlign();
  PutDWord((code & ~0xFF00u) | ((((code >> 8) | 1) & 0xFF) << 8));
}

int CBitWriter::ByteAlign() {
  if (m_bitsUsed % 8 == 0) return 1;
  // The unused accumulator bits are already zero, so only the count moves: 13 pending bits become
  // 16.
  m_bitsUsed = (m_bitsUsed + 7) / 8 * 8;
  if (m_bitsUsed == 32) {
    StoreWord(m_accumulator);
    m_accumulator = 0;
    m_bitsUsed = 0;
  }
  return 1;
}

void CBitWriter::FlushBits() {
  if (m_bitsUsed == 0) return;
  if (m_bitsUsed % 8 != 0) ByteAlign();  // through the virtual slot
  for (uint32_t i = 0; i < m_bitsUsed / 8; ++i)
    m_data[m_readIndex++] = uint8_t(m_accumulator >> (24 - 8 * i));
  m_accumulator = 0;
  m_bitsUsed = 0;
}

// Does not call the virtual ByteAlign, so WriteBufferToFile cannot re-enter itself through it.
void CBitWriter::StorePendingBytes() {
  if (m_bitsUsed == 0) return;
  const uint32_t bytes = (m_bitsUsed + 7) / 8;
  for (uint32_t i = 0; i < bytes; ++i)
    m_data[m_readIndex++] = uint8_t(m_accumulator >> (24 - 8 * i));
  m_accumulator = 0;
  m_bitsUsed = 0;
}

CFileBitWriter::CFileBitWriter(HGLOBAL outputDescriptor, uint32_t size)
    : CBitWriter(size), m_output(outputDescriptor) {}

void CFileBitWriter::WriteOutWhenLow() {
  if (FreeRoom() < Size() / 8) WriteBufferToFile();
}

int CFileBitWriter::ByteAlign() {
  // The room test below runs even when the bits were already aligned.
  CBitWriter::ByteAlign();
  WriteOutWhenLow();
  return 1;
}

void CFileBitWriter::Flush() {
  if (PendingBits() == 0) return;
  FlushBits();
  WriteOutWhenLow();
}

int CFileBitWriter::WriteBufferToFile() {
  StorePendingBytes();
  DWORD written = 0;
  {
    BlockLock<StreamSourceDescriptor> d(m_output);
    if (!d) return 0;
    if (!WriteFile(d->file, GetData(), WriteIndex(), &written, nullptr)) {
      char text[512] = {};
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, GetLastError(),
                     MAKELANGID(LANG_NEUTRAL, 0), text, sizeof text, nullptr);
      MessageBoxA(0, text, "GetLastError", MB_OK | MB_ICONINFORMATION);
      return 0;
    }
  }
  if (written != WriteIndex()) return 0;
  SetWriteIndex(0);
  return 1;
}
