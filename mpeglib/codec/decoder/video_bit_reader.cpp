/*
 * Holds one coded picture in a private block and moves a single bit cursor over it. The block
 * needs a size, from the constructor or Resize, before a load can succeed; each successful load
 * copies the payload, writes the end code right behind it and returns the cursor to 0. The zeros
 * kept behind the block let the inline readers fetch 8 bytes at once even with the cursor at the
 * very end.
 */
#include "mpeglib/codec/decoder/video_bit_reader.h"

#include <cstdlib>
#include <memory>

#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/reading_buffer/decoding_buffer.h"

namespace {
constexpr uint32_t kSpareBytes = 10;  // end code and 6 spare bytes
constexpr uint32_t kPadding = 8;      // zeros behind the block for 8-byte loads
constexpr uint32_t kLoadBufferSize = 10000;
}  // namespace

CVideoBitReader::CVideoBitReader(uint32_t size) {
  if (size != 0) Resize(size);
}

bool CVideoBitReader::Resize(uint32_t size) {
  // Cleared first, so that each failing return leaves an empty reader, which the loads refuse.
  m_size = 0;
  m_bits = m_limit = 0;
  if (size < kSpareBytes || size > 0xFFFFFFFFu - kPadding) return false;
  if (size > m_capacity) {
    std::free(m_data);
    m_capacity = 0;
    m_data = static_cast<uint8_t*>(std::calloc(size_t(size) + kPadding, 1));
    if (m_data == nullptr) return false;
    m_capacity = size;
  } else {
    // The spare bytes and the padding read as zeros, as in a new block.
    std::memset(m_data + size - kSpareBytes, 0, kSpareBytes + kPadding);
  }
  m_size = size;
  m_limit = uint64_t(m_size) * 8;
  return true;
}

CVideoBitReader::~CVideoBitReader() { std::free(m_data); }

namespace {
void AppendEndCode(uint8_t* at) {
  at[0] = 0;
  at[1] = 0;
  at[2] = 1;
  at[3] = kStartCodeSequenceEnd;
}
}  // namespace

int CVideoBitReader::Load(HGLOBAL descriptor, uint8_t positionHigh, uint32_t positionLow,
                          uint16_t offset) {
  if (m_size == 0) return 0;
  const std::unique_ptr<DecodingBuffer> buffer = DecodingBuffer::Open(descriptor, kLoadBufferSize);
  if (buffer == nullptr) return 0;
  return Load(*buffer, positionHigh, positionLow, offset);
}

int CVideoBitReader::Load(DecodingBuffer& buffer, uint8_t positionHigh, uint32_t positionLow,
                          uint16_t offset) {
  if (m_size == 0) return 0;
  const StreamCodePosition from{(uint64_t(positionHigh) << 32) | positionLow, offset};
  if (!buffer.CopyStreamData(from, m_size - kSpareBytes, m_data)) return 0;
  AppendEndCode(m_data + m_size - kSpareBytes);
  m_bits = 0;
  return 1;
}

int CVideoBitReader::LoadBytes(const uint8_t* bytes, uint32_t count) {
  if (m_size == 0 || count != m_size - kSpareBytes) return 0;
  std::memcpy(m_data, bytes, count);
  AppendEndCode(m_data + count);
  m_bits = 0;
  return 1;
}

int CVideoBitReader::UngetBits(uint32_t n) {
  m_bits = n > m_bits ? 0 : m_bits - n;
  return 1;
}

int CVideoBitReader::StepBackBytes(uint32_t n) {
  if (Position() < n) return 0;
  m_bits -= uint64_t(n) * 8;
  return 1;
}

int CVideoBitReader::SkipBits(uint32_t n) {
  const uint64_t next = m_bits + n;
  // Unlike Skip, which clamps, this refuses: in a 20-byte block a move to bit 159 is taken and one
  // to bit 160 is not.
  if ((next >> 3) >= m_size) return 0;
  m_bits = next;
  return 1;
}

uint32_t CVideoBitReader::NextStartCode() {
  uint32_t i = Position();
  m_bits = uint64_t(i) * 8;
  if (m_size < 4 || i > m_size - 4) return kCodeSearchFailed;
  // A code's 01 byte, checked backwards: 00 00 01 xx with xx inside the block.
  for (i += 2; i + 1 < m_size; ++i) {
    // The length leaves out the last byte, so a hit has its code value inside the block. With 00
    // 00 01 B3 at bytes 5 to 8 and the cursor in byte 5, the hit is i = 7 and the cursor ends at
    // bit 72.
    const void* hit = std::memchr(m_data + i, 1, m_size - 1 - i);
    if (hit == nullptr) break;
    i = uint32_t(static_cast<const uint8_t*>(hit) - m_data);
    if (m_data[i - 1] == 0 && m_data[i - 2] == 0 && uint64_t(i - 2) * 8 >= m_bits) {
      m_bits = uint64_t(i + 2) * 8;
      return m_data[i + 1];
    }
  }
  // Two bytes before the end there is no room for a whole code, so a repeated search fails at
  // once.
  m_bits = uint64_t(m_size >= 2 ? m_size - 2 : 0) * 8;
  return kCodeSearchFailed;
}

int CVideoBitReader::NextIsStartCode() const {
  if ((m_bits >> 3) + 3 > m_size) return 1;
  return Peek(23) == 0 ? 1 : 0;
}
