#include "platform/vfw/avi_frames.h"

#include <sys/mman.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace tesba::vfw {
namespace {

constexpr uint32_t kYuy2 = mmioFOURCC('Y', 'U', 'Y', '2');
constexpr int kMaxIov = 1024;

size_t Padded(size_t bytes) { return (bytes + 3) & ~(size_t)3; }

uint8_t Clip(int v) { return (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v); }

// Reads the chunk's bytes into the scattered rows, in batches the kernel takes.
bool ReadScattered(int fd, uint64_t offset, std::vector<iovec>& iov) {
  size_t first = 0;
  while (first < iov.size()) {
    int count = (int)std::min<size_t>(kMaxIov, iov.size() - first);
    ssize_t n = preadv(fd, &iov[first], count, (off_t)offset);
    if (n <= 0) return false;
    offset += (uint64_t)n;
    // Step over the rows filled; a partly filled row continues where it stopped.
    while (n > 0 && first < iov.size()) {
      if ((size_t)n >= iov[first].iov_len) {
        n -= (ssize_t)iov[first].iov_len;
        ++first;
      } else {
        iov[first].iov_base = static_cast<uint8_t*>(iov[first].iov_base) + n;
        iov[first].iov_len -= (size_t)n;
        n = 0;
      }
    }
  }
  return true;
}

constexpr size_t kHugePage = 2u << 20;

}  // namespace

PictureBuffer::~PictureBuffer() { std::free(data_); }

bool PictureBuffer::Allocate(size_t size) {
  std::free(data_);
  size_ = 0;
  bool huge = size >= kHugePage / 2;
  size_t rounded = huge ? (size + kHugePage - 1) / kHugePage * kHugePage : size;
  data_ = static_cast<uint8_t*>(huge ? std::aligned_alloc(kHugePage, rounded) : std::malloc(size));
  if (data_ == nullptr) return false;
  if (huge) madvise(data_, rounded, MADV_HUGEPAGE);
  std::memset(data_, 0, size);
  size_ = size;
  return true;
}

void Yuy2RowToBgr(const uint8_t* in, uint8_t* out, int width) {
  for (int x = 0; x < width; x += 2, in += 4) {
    int d = in[1] - 128, e = in[3] - 128;
    int r = 409 * e + 128, g = -100 * d - 208 * e + 128, b = 516 * d + 128;
    for (int k = 0; k < 2 && x + k < width; ++k, out += 3) {
      int c = 298 * (in[k * 2] - 16);
      out[0] = Clip((c + b) >> 8);
      out[1] = Clip((c + g) >> 8);
      out[2] = Clip((c + r) >> 8);
    }
  }
}

FrameDecoder::Status FrameDecoder::Init(std::shared_ptr<AviContainer> container, size_t stream) {
  container_ = std::move(container);
  stream_ = &container_->Streams().at(stream);
  const std::vector<uint8_t>& f = stream_->format;
  BITMAPINFOHEADER in{};
  if (!stream_->IsVideo() || f.size() < sizeof in) return Status::Unsupported;
  std::memcpy(&in, f.data(), sizeof in);
  if (in.biWidth <= 0 || in.biHeight == 0 || in.biHeight == INT_MIN) return Status::Unsupported;
  width_ = in.biWidth;
  height_ = in.biHeight < 0 ? -in.biHeight : in.biHeight;
  int outBits = in.biBitCount;
  if (in.biCompression == kYuy2 && in.biBitCount == 16) {
    yuy2_ = true;
    topDown_ = true;  // whatever the sign of the height
    inRow_ = ((size_t)width_ + 1) / 2 * 4;
    outBits = 24;
  } else if (in.biCompression == BI_RGB && (in.biBitCount == 8 || in.biBitCount == 16 ||
                                            in.biBitCount == 24 || in.biBitCount == 32)) {
    topDown_ = in.biHeight < 0;
    inRow_ = (size_t)width_ * (in.biBitCount / 8);
  } else {
    return Status::Unsupported;  // compressed, bit fields, 1 or 4 bits
  }
  // No chunk of the file can hold a larger picture.
  if ((uint64_t)inRow_ * (uint64_t)height_ > container_->FileSize()) return Status::Unsupported;
  size_t colours = 0;
  if (in.biBitCount == 8) {
    colours = in.biClrUsed != 0 ? in.biClrUsed : 256;
    if (colours > 256 || in.biSize < sizeof in || in.biSize > f.size() ||
        colours * 4 > f.size() - in.biSize)
      return Status::Unsupported;
  }
  outRow_ = Padded((size_t)width_ * (size_t)(outBits / 8));
  pixelsAt_ = sizeof(BITMAPINFOHEADER) + colours * 4;
  try {
    if (!dib_.Allocate(pixelsAt_ + outRow_ * (size_t)height_)) return Status::NoMemory;
    if (yuy2_) scratch_.resize(inRow_ * (size_t)height_);
    rows_.reserve(2 * (size_t)height_);
  } catch (const std::bad_alloc&) {
    return Status::NoMemory;
  }
  BITMAPINFOHEADER out{};
  out.biSize = sizeof out;
  out.biWidth = width_;
  out.biHeight = height_;
  out.biPlanes = 1;
  out.biBitCount = (WORD)outBits;
  out.biCompression = BI_RGB;
  out.biSizeImage = (DWORD)(outRow_ * (size_t)height_);
  out.biClrUsed = (DWORD)colours;
  std::memcpy(dib_.data(), &out, sizeof out);
  if (colours != 0) std::memcpy(&dib_[sizeof out], &f[in.biSize], colours * 4);
  return Status::Ok;
}

const uint8_t* FrameDecoder::Frame(int64_t pos) {
  const std::vector<ChunkRef>& chunks = stream_->chunks;
  if (pos < 0 || (uint64_t)pos >= chunks.size()) return nullptr;
  int64_t source = pos;
  while (source >= 0 && chunks[source].size == 0) --source;
  if (source != decodedChunk_) {
    if (source < 0) {
      std::memset(&dib_[pixelsAt_], 0, dib_.size() - pixelsAt_);
    } else if (!Decode(chunks[source])) {
      decodedChunk_ = -2;
      return nullptr;
    }
    decodedChunk_ = source;
  }
  return dib_.data();
}

bool FrameDecoder::Decode(const ChunkRef& chunk) {
  return yuy2_ ? ReadYuy2(chunk) : ReadRgb(chunk);
}

bool FrameDecoder::ReadRgb(const ChunkRef& chunk) {
  // Rows in the file are padded to 4 bytes, or (some writers) not padded.
  size_t fileRow = Padded(inRow_);
  if (chunk.size < fileRow * (size_t)height_) fileRow = inRow_;
  if (chunk.size < fileRow * (size_t)height_) return false;
  uint8_t* pixels = &dib_[pixelsAt_];
  if (!topDown_ && fileRow == outRow_)
    return container_->ReadAt(chunk.offset, pixels, outRow_ * (size_t)height_);
  static uint8_t skipped[4];
  rows_.clear();
  for (int r = 0; r < height_; ++r) {
    int to = topDown_ ? height_ - 1 - r : r;
    rows_.push_back({pixels + (size_t)to * outRow_, inRow_});
    if (fileRow > inRow_) rows_.push_back({skipped, fileRow - inRow_});
  }
  return ReadScattered(container_->Fd(), chunk.offset, rows_);
}

bool FrameDecoder::ReadYuy2(const ChunkRef& chunk) {
  if (chunk.size < scratch_.size() ||
      !container_->ReadAt(chunk.offset, scratch_.data(), scratch_.size()))
    return false;
  uint8_t* pixels = &dib_[pixelsAt_];
  for (int r = 0; r < height_; ++r)
    Yuy2RowToBgr(&scratch_[(size_t)r * inRow_], pixels + (size_t)(height_ - 1 - r) * outRow_,
                 width_);
  return true;
}

}  // namespace tesba::vfw
