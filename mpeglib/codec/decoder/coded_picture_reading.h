// The coded pictures of one stream read into one block through one reading
// buffer that stays open between pictures: stepping through a stream reads
// each byte of it once, and no picture allocates or frees memory.
#pragma once

#include <cstdint>
#include <memory>

#include "mpeglib/codec/decoder/video_bit_reader.h"
#include "platform/win32/win32.h"

class CodedPictureReading {
 public:
  CodedPictureReading();
  ~CodedPictureReading();
  CodedPictureReading(const CodedPictureReading&) = delete;
  CodedPictureReading& operator=(const CodedPictureReading&) = delete;

  // The `count` payload bytes of the stream of `descriptor` from the packet
  // position (as CVideoBitReader::Load), with the end code behind them; valid
  // until the next call. Null when they cannot be read.
  CVideoBitReader* Load(HGLOBAL descriptor, uint8_t positionHigh, uint32_t positionLow,
                        uint16_t offset, uint32_t count);

 private:
  bool Open(HGLOBAL descriptor);

  HGLOBAL m_descriptor = 0;
  HANDLE m_file = 0;
  uint64_t m_dataLength = 0;
  std::unique_ptr<DecodingBuffer> m_buffer;
  CVideoBitReader m_reader;
};
