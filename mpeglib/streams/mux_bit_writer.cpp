/*
 * Packs values of up to 32 bits, most significant bit first, into an accumulator that goes to the
 * buffer as big-endian words. Between calls fewer than 32 bits are pending, and the accumulator's
 * unused low bits are zero. The inherited m_readIndex serves as the write position. The file
 * variant empties the buffer when room runs low, but checks this only on alignment and Flush, so
 * what is put between two checks must fit in the room left.
 */
#include "mpeglib/streams/mux_bit_writer.h"

#include "mpeglib/access/stream_descriptor.h"

CBitWriter::CBitWriter(uint32_t size) : CBitstreamBuffer(size) {}

void CBitWriter::StoreWord(uint32_t word) {
  uint8_t* p = m_data + m_readIndex;
  p[0] = uint8_t(word >> 24);
  p[1] = uint8_t(word >> 16);
  p[2] = uint8_t(word >> 8);
  p[3] = uint8_t(word);
  m_readIndex += 4;
}

// The value is added unmasked, so it must fit in n bits. With 28 bits pending, 8 bits of 0xAB
// complete a word with 0xA and leave 0xB0000000 and 4 pending bits.
void CBitWriter::PutBits(uint32_t value, uint32_t n) {
  bitsUsed_ += n;
  if (bitsUsed_ < 32) {
    accumulator_ += value << (32 - bitsUsed_);
  } else if (bitsUsed_ == 32) {
    StoreWord(accumulator_ + value);
    accumulator_ = 0;
    bitsUsed_ = 0;
  } else {
    bitsUsed_ -= 32;
    StoreWord(accumulator_ + (value >> bitsUsed_));
    accumulator_ = value << (32 - bitsUsed_);
  }
}

void CBitWriter::PutDWord(uint32_t value) {
  // Needed as well as quick: with nothing pending, the shift below would be by 32, which is
  // undefined.
  if (bitsUsed_ == 0) {
    StoreWord(value);
    return;
  }
  StoreWord(accumulator_ + (value >> bitsUsed_));
  accumulator_ = value << (32 - bitsUsed_);
}

void CBitWriter::PutStartCode(uint32_t code) {
  ByteAlign();
  // Forces the 01 of the prefix: 0xB3 and 0x1B3 both give 00 00 01 B3.
  PutDWord((code & ~0xFF00u) | ((((code >> 8) | 1) & 0xFF) << 8));
}

int CBitWriter::ByteAlign() {
  if (bitsUsed_ % 8 == 0) return 1;
  bitsUsed_ = (bitsUsed_ + 7) / 8 * 8;
  if (bitsUsed_ == 32) {
    StoreWord(accumulator_);
    accumulator_ = 0;
    bitsUsed_ = 0;
  }
  return 1;
}

void CBitWriter::FlushBits() {
  if (bitsUsed_ == 0) return;
  if (bitsUsed_ % 8 != 0) ByteAlign();  // through the virtual slot
  // In the file variant ByteAlign may already have written everything out; bitsUsed_ is then 0 and
  // nothing is stored twice.
  for (uint32_t i = 0; i < bitsUsed_ / 8; ++i)
    m_data[m_readIndex++] = uint8_t(accumulator_ >> (24 - 8 * i));
  accumulator_ = 0;
  bitsUsed_ = 0;
}

// Makes no virtual call, so a write-out can use it without ByteAlign starting another one.
void CBitWriter::StorePendingBytes() {
  if (bitsUsed_ == 0) return;
  const uint32_t bytes = (bitsUsed_ + 7) / 8;
  for (uint32_t i = 0; i < bytes; ++i)
    m_data[m_readIndex++] = uint8_t(accumulator_ >> (24 - 8 * i));
  accumulator_ = 0;
  bitsUsed_ = 0;
}

CFileBitWriter::CFileBitWriter(HGLOBAL outputDescriptor, uint32_t size)
    : CBitWriter(size), output_(outputDescriptor) {}

void CFileBitWriter::WriteOutWhenLow() {
  if (FreeRoom() < Size() / 8) WriteBufferToFile();
}

int CFileBitWriter::ByteAlign() {
  CBitWriter::ByteAlign();
  WriteOutWhenLow();
  return 1;
}

void CFileBitWriter::Flush() {
  // With no bits pending, whole words stay in the buffer; WriteBufferToFile sends them.
  if (PendingBits() == 0) return;
  FlushBits();
  WriteOutWhenLow();
}

int CFileBitWriter::WriteBufferToFile() {
  StorePendingBytes();
  auto* d = static_cast<StreamSourceDescriptor*>(GlobalLock(output_));
  if (!d) return 0;
  DWORD written = 0;
  if (!WriteFile(d->file, GetData(), WriteIndex(), &written, nullptr)) {
    char text[512] = {};
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, GetLastError(), MAKELANGID(LANG_NEUTRAL, 0),
                   text, sizeof text, nullptr);
    MessageBoxA(0, text, "GetLastError", MB_OK | MB_ICONINFORMATION);
    GlobalUnlock(output_);
    return 0;
  }
  GlobalUnlock(output_);
  if (written != WriteIndex()) return 0;
  SetWriteIndex(0);
  return 1;
}
