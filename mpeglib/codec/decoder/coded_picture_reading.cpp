#include "mpeglib/codec/decoder/coded_picture_reading.h"

#include "mpeglib/access/reading_buffer/decoding_buffer.h"
#include "mpeglib/access/stream_descriptor.h"

namespace {
// The reading buffer's window; its read-ahead spans several pictures.
constexpr uint32_t kWindowBytes = 65536;
// The end code and spare bytes behind a picture's bytes in the block.
constexpr uint32_t kSpareBytes = 10;
}  // namespace

CodedPictureReading::CodedPictureReading() = default;
CodedPictureReading::~CodedPictureReading() = default;

bool CodedPictureReading::Open(HGLOBAL descriptor) {
  HANDLE file = 0;
  uint64_t dataLength = 0;
  if (auto* d = static_cast<StreamSourceDescriptor*>(GlobalLock(descriptor))) {
    file = d->file;
    dataLength = d->dataLength;
    GlobalUnlock(descriptor);
  }
  // The same source as the open buffer's (a reopened or grown one is read anew).
  if (m_buffer && descriptor == m_descriptor && file == m_file && dataLength == m_dataLength)
    return true;
  m_buffer = DecodingBuffer::Open(descriptor, kWindowBytes);
  m_descriptor = descriptor;
  m_file = file;
  m_dataLength = dataLength;
  return m_buffer != nullptr;
}

CVideoBitReader* CodedPictureReading::Load(HGLOBAL descriptor, uint8_t positionHigh,
                                           uint32_t positionLow, uint16_t offset, uint32_t count) {
  if (count > 0xFFFFFFFFu - kSpareBytes || !Open(descriptor) ||
      !m_reader.Resize(count + kSpareBytes))
    return nullptr;
  if (!m_reader.Load(*m_buffer, positionHigh, positionLow, offset)) {
    m_buffer.reset();  // a failed walk leaves the buffer in no known state
    return nullptr;
  }
  return &m_reader;
}
