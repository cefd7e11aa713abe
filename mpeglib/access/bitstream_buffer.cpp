#include "mpeglib/access/bitstream_buffer.h"

#include <cstdlib>

CBitstreamBuffer::CBitstreamBuffer(uint32_t size) { Alloc(size); }

CBitstreamBuffer::~CBitstreamBuffer() {
  if (m_data) Free();
}

int CBitstreamBuffer::Alloc(uint32_t size) {
  if (m_data) {
    std::free(m_data);
    m_data = nullptr;
  }
  m_validBytes = m_readIndex = m_bitOffset = 0;
  m_size = size;
  if (size == 0) {
    m_valid = 0;
    return 1;
  }
  m_data = static_cast<uint8_t*>(std::malloc(size));
  if (!m_data) {
    m_valid = 0;
    m_size = 0;
    return SetError(kErrorAllocation);
  }
  m_valid = 1;
  return 1;
}

int CBitstreamBuffer::Resize(uint32_t size) {
  if (size == 0) return Free();
  void* area = std::realloc(m_data, size);
  if (!area) {
    std::free(m_data);
    m_data = nullptr;
    m_valid = 0;
    m_size = m_validBytes = 0;
    return SetError(kErrorAllocation);
  }
  m_data = static_cast<uint8_t*>(area);
  m_size = size;
  m_valid = 1;
  return 1;
}

int CBitstreamBuffer::Free() {
  m_size = m_validBytes = m_readIndex = m_bitOffset = 0;
  std::free(m_data);
  m_data = nullptr;
  m_valid = 0;
  return 1;
}

int CBitstreamBuffer::ByteAlign() {
  if (m_bitOffset != 0) {
    ++m_readIndex;
    m_bitOffset = 0;
  }
  return 1;
}
