/*
 * Packs bits into a byte buffer, most significant first, behind one process-wide writer. Bits wait
 * in an accumulator and leave as big-endian 32-bit words. Past the end of the buffer nothing is
 * stored, but the position keeps advancing and the first lost offset is remembered.
 */
#include "mpeglib/codec/encoder/bit_writer.h"

#include <cstdlib>
#include <cstring>

void EncoderBitWriter::Init(uint8_t* buffer, uint32_t size) {
  m_start = buffer;
  m_size = buffer ? size : 0;
  m_pos = 0;
  m_acc = 0;
  m_pending = 0;
  m_overflowAt = -1;
}

void EncoderBitWriter::StoreBytes(uint32_t at, uint64_t bits, int count) {
  for (int i = 0; i < count; ++i) {
    const uint64_t byteAt = static_cast<uint64_t>(at) + i;
    if (byteAt >= m_size) {
      if (m_overflowAt < 0 || static_cast<int64_t>(byteAt) < m_overflowAt) {
        m_overflowAt = static_cast<int64_t>(byteAt);
      }
      return;
    }
    m_start[byteAt] = static_cast<uint8_t>(bits >> (8 * (count - 1 - i)));
  }
}

// Needs at least 32 pending bits. With 40, the upper 32 are stored and the low 8 stay.
void EncoderBitWriter::StoreWord() {
  m_pending -= 32;
  StoreWord(static_cast<uint32_t>(m_acc >> m_pending));
  m_acc &= (uint64_t{1} << m_pending) - 1;
}

void EncoderBitWriter::StoreWord(uint32_t word) {
  // The second test rejects a position that wraps past 32 bits.
  if (m_pos + 4u <= m_size && m_pos + 4u > m_pos) {
    const uint32_t bigEndian = __builtin_bswap32(word);
    memcpy(m_start + m_pos, &bigEndian, 4);
  } else {
    StoreBytes(m_pos, word, 4);
  }
  m_pos += 4;
}

// Pads with zero bits: 11 pending bits become 2 bytes, shifted left by 5. Position and pending
// bits stay unchanged, so writing can continue.
void EncoderBitWriter::Flush() {
  if (m_pending == 0) return;
  const int bytes = (m_pending + 7) / 8;
  StoreBytes(m_pos, m_acc << (bytes * 8 - m_pending), bytes);
}

void EncoderBitWriter::Truncate(uint32_t n) {
  Flush();
  const int64_t end = BitstreamBytes();
  int64_t target = end - static_cast<int64_t>(n);
  if (target < 0) target = 0;
  m_pos = static_cast<uint32_t>(target);
  m_acc = 0;
  m_pending = 0;
  // Ending at or before the first lost byte means all kept bytes were stored.
  if (m_overflowAt >= 0 && target <= m_overflowAt) m_overflowAt = -1;
}

namespace {

EncoderBitWriter g_writer;
uint8_t* g_registered = nullptr;
uint32_t g_registeredSize = 0;

}  // namespace

EncoderBitWriter& ProcessBitWriter() { return g_writer; }

void InitBitWriter(uint8_t* buffer, uint32_t size) { g_writer.Init(buffer, size); }

void InitBitWriter(uint8_t* buffer) {
  uint32_t size = 0;
  if (g_registered && buffer >= g_registered && buffer <= g_registered + g_registeredSize) {
    // A buffer outside the registered range keeps size 0, so every byte overflows.
    size = static_cast<uint32_t>(g_registered + g_registeredSize - buffer);
  }
  g_writer.Init(buffer, size);
}

uint8_t* SetBitstreamBuffer(uint8_t* buffer, uint32_t size) {
  // Registered buffers are owned here and must come from malloc.
  if (g_registered && g_registered != buffer) free(g_registered);
  g_registered = buffer;
  g_registeredSize = buffer ? size : 0;
  g_writer.Init(buffer, g_registeredSize);
  return buffer;
}

void ResetBitstreamBuffer() {
  g_registered = nullptr;
  g_registeredSize = 0;
}

int32_t GetBitCount() { return static_cast<int32_t>(g_writer.BitCount()); }
int32_t GetBitstreamBytes() { return static_cast<int32_t>(g_writer.BitstreamBytes()); }
