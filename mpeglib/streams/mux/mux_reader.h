// Sequential reader of one stream's payload for the multiplexer: an
// elementary stream read as it lies, or the packets of one stream id of a
// pack-based file followed through its payloads. One reading buffer serves the
// whole run.
#pragma once

#include <cstdint>
#include <memory>

#include "mpeglib/access/reading_buffer/decoding_buffer.h"
#include "platform/win32/win32.h"

class MuxStreamReader {
 public:
  // Window of the reading buffer; the bytes read do not depend on it.
  static constexpr uint32_t kWindowSize = 65536;

  // 1 when the stream was found; total payload bytes in *total (all of them,
  // from the stream's first payload byte to the end of the file).
  int Open(HGLOBAL descriptor, uint16_t streamId, uint64_t* total);
  // Copies the next count payload bytes; 0 when they cannot be read.
  int Read(uint8_t* destination, uint32_t count);
  uint16_t Error() const;

 private:
  std::unique_ptr<DecodingBuffer> m_buffer;
  StreamCodePosition m_position;
  uint16_t m_id = 0;
};
