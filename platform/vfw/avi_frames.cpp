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

PictureBuffer::~PictureBuffer() { std::free(m_data); }

bool PictureBuffer::Allocate(size_t size) {
  std::free(m_data);
  m_size = 0;
  bool huge = size >= kHugePage / 2;
  size_t rounded = huge ? (size + kHugePage - 1) / kHugePage * kHugePage : size;
  m_data = static_cast<uint8_t*>(huge ? std::aligned_alloc(kHugePage, rounded) : std::malloc(size));
  if (m_data == nullptr) return false;
  if (huge) madvise(m_data, rounded, MADV_HUGEPAGE);
  std::memset(m_data, 0, size);
  m_size = size;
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
  m_container = std::move(container);
  m_stream = &m_container->Streams().at(stream);
  const std::vector<uint8_t>& f = m_stream->format;
  BITMAPINFOHEADER in{};
  if (!m_stream->IsVideo() || f.size() < sizeof in) return Status::Unsupported;
  std::memcpy(&in, f.data(), sizeof in);
  if (in.biWidth <= 0 || in.biHeight == 0 || in.biHeight == INT_MIN) return Status::Unsupported;
  m_width = in.biWidth;
  m_height = in.biHeight < 0 ? -in.biHeight : in.biHeight;
  int outBits = in.biBitCount;
  if (in.biCompression == kYuy2 && in.biBitCount == 16) {
    m_yuy2 = true;
    m_topDown = true;  // whatever the sign of the height
    m_inRow = ((size_t)m_width + 1) / 2 * 4;
    outBits = 24;
  } else if (in.biCompression == BI_RGB && (in.biBitCount == 8 || in.biBitCount == 16 ||
                                            in.biBitCount == 24 || in.biBitCount == 32)) {
    m_topDown = in.biHeight < 0;
    m_inRow = (size_t)m_width * (in.biBitCount / 8);
  } else {
    return Status::Unsupported;  // compressed, bit fields, 1 or 4 bits
  }
  // No chunk of the file can hold a larger picture.
  if ((uint64_t)m_inRow * (uint64_t)m_height > m_container->FileSize()) return Status::Unsupported;
  size_t colours = 0;
  if (in.biBitCount == 8) {
    colours = in.biClrUsed != 0 ? in.biClrUsed : 256;
    if (colours > 256 || in.biSize < sizeof in || in.biSize > f.size() ||
        colours * 4 > f.size() - in.biSize)
      return Status::Unsupported;
  }
  m_outRow = Padded((size_t)m_width * (size_t)(outBits / 8));
  m_pixelsAt = sizeof(BITMAPINFOHEADER) + colours * 4;
  try {
    if (!m_dib.Allocate(m_pixelsAt + m_outRow * (size_t)m_height)) return Status::NoMemory;
    if (m_yuy2) m_scratch.resize(m_inRow * (size_t)m_height);
    m_rows.reserve(2 * (size_t)m_height);
  } catch (const std::bad_alloc&) {
    return Status::NoMemory;
  }
  BITMAPINFOHEADER out{};
  out.biSize = sizeof out;
  out.biWidth = m_width;
  out.biHeight = m_height;
  out.biPlanes = 1;
  out.biBitCount = (WORD)outBits;
  out.biCompression = BI_RGB;
  out.biSizeImage = (DWORD)(m_outRow * (size_t)m_height);
  out.biClrUsed = (DWORD)colours;
  std::memcpy(m_dib.Data(), &out, sizeof out);
  if (colours != 0) std::memcpy(&m_dib[sizeof out], &f[in.biSize], colours * 4);
  return Status::Ok;
}

const uint8_t* FrameDecoder::Frame(int64_t pos) {
  const std::vector<ChunkRef>& chunks = m_stream->chunks;
  if (pos < 0 || (uint64_t)pos >= chunks.size()) return nullptr;
  int64_t source = pos;
  while (source >= 0 && chunks[source].size == 0) --source;
  if (source != m_decodedChunk) {
    if (source < 0) {
      std::memset(&m_dib[m_pixelsAt], 0, m_dib.Size() - m_pixelsAt);
    } else if (!Decode(chunks[source])) {
      m_decodedChunk = -2;
      return nullptr;
    }
    m_decodedChunk = source;
  }
  return m_dib.Data();
}

bool FrameDecoder::Decode(const ChunkRef& chunk) {
  return m_yuy2 ? ReadYuy2(chunk) : ReadRgb(chunk);
}

bool FrameDecoder::ReadRgb(const ChunkRef& chunk) {
  // Rows in the file are padded to 4 bytes, or (some writers) not padded.
  size_t fileRow = Padded(m_inRow);
  if (chunk.size < fileRow * (size_t)m_height) fileRow = m_inRow;
  if (chunk.size < fileRow * (size_t)m_height) return false;
  uint8_t* pixels = &m_dib[m_pixelsAt];
  if (!m_topDown && fileRow == m_outRow)
    return m_container->ReadAt(chunk.offset, pixels, m_outRow * (size_t)m_height);
  static uint8_t skipped[4];
  m_rows.clear();
  for (int r = 0; r < m_height; ++r) {
    int to = m_topDown ? m_height - 1 - r : r;
    m_rows.push_back({pixels + (size_t)to * m_outRow, m_inRow});
    if (fileRow > m_inRow) m_rows.push_back({skipped, fileRow - m_inRow});
  }
  return ReadScattered(m_container->Fd(), chunk.offset, m_rows);
}

bool FrameDecoder::ReadYuy2(const ChunkRef& chunk) {
  if (chunk.size < m_scratch.size() ||
      !m_container->ReadAt(chunk.offset, m_scratch.data(), m_scratch.size()))
    return false;
  uint8_t* pixels = &m_dib[m_pixelsAt];
  for (int r = 0; r < m_height; ++r)
    Yuy2RowToBgr(&m_scratch[(size_t)r * m_inRow], pixels + (size_t)(m_height - 1 - r) * m_outRow,
                 m_width);
  return true;
}

}  // namespace tesba::vfw
