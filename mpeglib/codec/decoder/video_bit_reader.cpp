#include "mpeglib/codec/decoder/video_bit_reader.h"

#include <cstdlib>
#include <memory>

#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/decoding_buffer.h"

namespace {
constexpr uint32_t kSpareBytes = 10;  // end code and 6 spare bytes
constexpr uint32_t kPadding = 8;      // zeros behind the block for 8-byte loads
constexpr uint32_t kLoadBufferSize = 10000;
}  // namespace

CVideoBitReader::CVideoBitReader(uint32_t size) {
  if (size < kSpareBytes || size > 0xFFFFFFFFu - kPadding) return;
  data_ = static_cast<uint8_t*>(std::calloc(size_t(size) + kPadding, 1));
  if (data_ != nullptr) size_ = size;
  limit_ = uint64_t(size_) * 8;
}

CVideoBitReader::~CVideoBitReader() { std::free(data_); }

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
  if (data_ == nullptr) return 0;
  const std::unique_ptr<DecodingBuffer> buffer = DecodingBuffer::Open(descriptor, kLoadBufferSize);
  if (buffer == nullptr) return 0;
  const StreamCodePosition from{(uint64_t(positionHigh) << 32) | positionLow, offset};
  if (!buffer->CopyStreamData(from, size_ - kSpareBytes, data_)) return 0;
  AppendEndCode(data_ + size_ - kSpareBytes);
  bits_ = 0;
  return 1;
}

int CVideoBitReader::LoadBytes(const uint8_t* bytes, uint32_t count) {
  if (data_ == nullptr || count != size_ - kSpareBytes) return 0;
  std::memcpy(data_, bytes, count);
  AppendEndCode(data_ + count);
  bits_ = 0;
  return 1;
}

int CVideoBitReader::UngetBits(uint32_t n) {
  bits_ = n > bits_ ? 0 : bits_ - n;
  return 1;
}

int CVideoBitReader::StepBackBytes(uint32_t n) {
  if (Position() < n) return 0;
  bits_ -= uint64_t(n) * 8;
  return 1;
}

int CVideoBitReader::SkipBits(uint32_t n) {
  const uint64_t next = bits_ + n;
  if ((next >> 3) >= size_) return 0;
  bits_ = next;
  return 1;
}

uint32_t CVideoBitReader::NextStartCode() {
  uint32_t i = Position();
  bits_ = uint64_t(i) * 8;
  if (size_ < 4 || i > size_ - 4) return kCodeSearchFailed;
  // A code's 01 byte, checked backwards: 00 00 01 xx with xx inside the block.
  for (i += 2; i + 1 < size_; ++i) {
    const void* hit = std::memchr(data_ + i, 1, size_ - 1 - i);
    if (hit == nullptr) break;
    i = uint32_t(static_cast<const uint8_t*>(hit) - data_);
    if (data_[i - 1] == 0 && data_[i - 2] == 0 && uint64_t(i - 2) * 8 >= bits_) {
      bits_ = uint64_t(i + 2) * 8;
      return data_[i + 1];
    }
  }
  bits_ = uint64_t(size_ >= 2 ? size_ - 2 : 0) * 8;
  return kCodeSearchFailed;
}

int CVideoBitReader::NextIsStartCode() const {
  if ((bits_ >> 3) + 3 > size_) return 1;
  return Peek(23) == 0 ? 1 : 0;
}
