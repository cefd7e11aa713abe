// Pictures of an uncompressed video stream as packed bottom-up DIBs: the
// header, the colour table of 8-bit pictures, then rows padded to 4 bytes.
// Private to platform/vfw.
#pragma once

#include <sys/uio.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/vfw/avi_container.h"

namespace tesba::vfw {

// One row of YUY2 (Y0 U Y1 V per pixel pair) as 24-bit BGR, BT.601 limited range.
void Yuy2RowToBgr(const uint8_t* yuy2, uint8_t* bgr, int width);

// A zeroed picture buffer; large ones sit on huge pages, which makes copying
// whole pictures into it from the page cache markedly cheaper.
class PictureBuffer {
 public:
  PictureBuffer() = default;
  ~PictureBuffer();
  PictureBuffer(const PictureBuffer&) = delete;
  PictureBuffer& operator=(const PictureBuffer&) = delete;
  bool Allocate(size_t size);  // false when out of memory
  uint8_t* Data() const { return m_data; }
  size_t Size() const { return m_size; }
  uint8_t& operator[](size_t i) const { return m_data[i]; }

 private:
  uint8_t* m_data = nullptr;
  size_t m_size = 0;
};

class FrameDecoder {
 public:
  enum class Status { Ok, Unsupported, NoMemory };
  Status Init(std::shared_ptr<AviContainer> container, size_t stream);

  // The picture pos (0-based), valid until the next call; nullptr when it
  // cannot be read. An empty chunk repeats the picture before it.
  const uint8_t* Frame(int64_t pos);
  const BITMAPINFOHEADER& Header() const {
    return *reinterpret_cast<const BITMAPINFOHEADER*>(m_dib.Data());
  }

 private:
  bool Decode(const ChunkRef& chunk);
  bool ReadRgb(const ChunkRef& chunk);
  bool ReadYuy2(const ChunkRef& chunk);

  std::shared_ptr<AviContainer> m_container;
  const AviStreamData* m_stream = nullptr;
  bool m_yuy2 = false;
  bool m_topDown = false;
  int m_width = 0;
  int m_height = 0;
  size_t m_inRow = 0;   // bytes of a picture row in the file, unpadded
  size_t m_outRow = 0;  // bytes of a row of the DIB, padded to 4
  size_t m_pixelsAt = 0;
  PictureBuffer m_dib;
  std::vector<uint8_t> m_scratch;  // YUY2 chunk as read
  std::vector<iovec> m_rows;
  int64_t m_decodedChunk = -2;  // -1: black (nothing before an empty chunk)
};

}  // namespace tesba::vfw
