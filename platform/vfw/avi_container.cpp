// RIFF walk of an AVI file: the header list, the 'movi' lists of the first
// part and of every 'AVIX' part, and where 'idx1' is. Every size is checked
// against the file; the indexes are read in avi_index.cpp.
#include "platform/vfw/avi_container.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace tesba::vfw {
namespace {

constexpr uint32_t kRiff = mmioFOURCC('R', 'I', 'F', 'F');
constexpr uint32_t kList = mmioFOURCC('L', 'I', 'S', 'T');
constexpr uint32_t kAvi = mmioFOURCC('A', 'V', 'I', ' ');
constexpr uint32_t kAvix = mmioFOURCC('A', 'V', 'I', 'X');
constexpr uint32_t kHdrl = mmioFOURCC('h', 'd', 'r', 'l');
constexpr uint32_t kStrl = mmioFOURCC('s', 't', 'r', 'l');
constexpr uint32_t kMovi = mmioFOURCC('m', 'o', 'v', 'i');
constexpr uint32_t kAvih = mmioFOURCC('a', 'v', 'i', 'h');
constexpr uint32_t kStrh = mmioFOURCC('s', 't', 'r', 'h');
constexpr uint32_t kStrf = mmioFOURCC('s', 't', 'r', 'f');
constexpr uint32_t kStrn = mmioFOURCC('s', 't', 'r', 'n');
constexpr uint32_t kIndx = mmioFOURCC('i', 'n', 'd', 'x');
constexpr uint32_t kIdx1 = mmioFOURCC('i', 'd', 'x', '1');

// The header list is read whole; no real one comes near this.
constexpr uint64_t kMaxHeaderList = 16u << 20;

uint32_t Le32(const uint8_t* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// The chunk after one at pos with the given size (sizes are padded to even).
uint64_t NextChunk(uint64_t pos, uint32_t size) { return pos + 8 + size + (size & 1); }

}  // namespace

int StreamOfChunk(uint32_t ckid) {
  char c[4] = {(char)(ckid & 0xFF), (char)(ckid >> 8 & 0xFF), (char)(ckid >> 16 & 0xFF),
               (char)(ckid >> 24)};
  if (c[0] < '0' || c[0] > '9' || c[1] < '0' || c[1] > '9') return -1;
  if (c[2] == 'p' && c[3] == 'c') return -1;
  return (c[0] - '0') * 10 + (c[1] - '0');
}

int64_t AviStreamData::Length() const {
  uint32_t s = SampleSize();
  if (s == 0) return (int64_t)chunks.size();
  return (int64_t)(chunkStart.back() / s);
}

AviContainer::~AviContainer() {
  if (m_fd >= 0) close(m_fd);
}

AviStatus AviContainer::Open(const char* path, std::shared_ptr<AviContainer>& out) {
  out.reset();
  if (path == nullptr) return AviStatus::OpenFailed;
  try {
    std::shared_ptr<AviContainer> c(new AviContainer);
    c->m_fd = open(path, O_RDONLY | O_CLOEXEC);
    if (c->m_fd < 0) return AviStatus::OpenFailed;
    struct stat st {};
    if (fstat(c->m_fd, &st) != 0 || !S_ISREG(st.st_mode)) return AviStatus::OpenFailed;
    c->m_fileSize = (uint64_t)st.st_size;
    posix_fadvise(c->m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    AviStatus s = c->Parse();
    if (s != AviStatus::Ok) return s;
    out = std::move(c);
    return AviStatus::Ok;
  } catch (const std::bad_alloc&) {
    return AviStatus::NoMemory;
  }
}

bool AviContainer::ReadAt(uint64_t offset, void* buffer, size_t size) const {
  if (offset > m_fileSize || size > m_fileSize - offset) return false;
  auto* p = static_cast<uint8_t*>(buffer);
  while (size > 0) {
    ssize_t n = pread(m_fd, p, size, (off_t)offset);
    if (n <= 0) return false;
    p += n;
    offset += (uint64_t)n;
    size -= (size_t)n;
  }
  return true;
}

AviStatus AviContainer::Parse() {
  uint8_t head[12];
  if (!ReadAt(0, head, 12) || Le32(head) != kRiff || Le32(head + 8) != kAvi)
    return AviStatus::BadFormat;
  const uint32_t riffSize = Le32(head + 4);
  // A size left at 0 by a writer that could not seek back: the whole file.
  uint64_t riffEnd =
      riffSize < 4 ? m_fileSize : std::min<uint64_t>(8 + (uint64_t)riffSize, m_fileSize);
  bool haveHeader = false;
  for (uint64_t pos = 12; pos + 8 <= riffEnd;) {
    if (!ReadAt(pos, head, std::min<uint64_t>(12, m_fileSize - pos))) break;
    uint32_t tag = Le32(head), size = Le32(head + 4);
    uint64_t end = std::min<uint64_t>(pos + 8 + size, m_fileSize);
    if (tag == kList && size >= 4 && pos + 12 <= m_fileSize) {
      uint32_t type = Le32(head + 8);
      if (type == kHdrl && !haveHeader) {
        if (pos + 8 + size > m_fileSize) return AviStatus::BadFormat;
        AviStatus s = ParseHeaderList(pos + 12, end);
        if (s != AviStatus::Ok) return s;
        haveHeader = true;
      } else if (type == kMovi) {
        m_movi.push_back({pos + 8, pos + 12, end});
      }
    } else if (tag == kIdx1 && m_idx1Offset == 0) {
      m_idx1Offset = pos + 8;
      m_idx1Size = (uint32_t)(end - (pos + 8));
    }
    pos = NextChunk(pos, size);
  }
  if (!haveHeader) return AviStatus::BadFormat;

  // OpenDML: further parts "RIFF AVIX", each with its own 'movi' list.
  for (uint64_t part = NextChunk(0, riffSize); riffSize >= 4 && part + 12 <= m_fileSize;) {
    if (!ReadAt(part, head, 12) || Le32(head) != kRiff || Le32(head + 8) != kAvix) break;
    uint32_t partSize = Le32(head + 4);
    uint64_t partEnd = std::min<uint64_t>(part + 8 + partSize, m_fileSize);
    for (uint64_t pos = part + 12; pos + 12 <= partEnd;) {
      if (!ReadAt(pos, head, 12)) break;
      uint32_t size = Le32(head + 4);
      if (Le32(head) == kList && Le32(head + 8) == kMovi)
        m_movi.push_back({pos + 8, pos + 12, std::min<uint64_t>(pos + 8 + size, m_fileSize)});
      pos = NextChunk(pos, size);
    }
    part = NextChunk(part, partSize);
  }
  BuildIndexes();
  return AviStatus::Ok;
}

AviStatus AviContainer::ParseHeaderList(uint64_t begin, uint64_t end) {
  if (end - begin > kMaxHeaderList) return AviStatus::BadFormat;
  std::vector<uint8_t> list(end - begin);
  if (!ReadAt(begin, list.data(), list.size())) return AviStatus::BadFormat;
  bool haveMain = false;
  for (size_t pos = 0; pos + 8 <= list.size();) {
    uint32_t tag = Le32(&list[pos]), size = Le32(&list[pos + 4]);
    if (size > list.size() - pos - 8) return AviStatus::BadFormat;
    if (tag == kAvih) {
      std::memcpy(&m_main, &list[pos + 8], std::min<size_t>(size, sizeof m_main));
      haveMain = true;
    } else if (tag == kList && size >= 4 && Le32(&list[pos + 8]) == kStrl) {
      AviStatus s = ParseStreamList(list, pos + 12, pos + 8 + size, begin);
      if (s != AviStatus::Ok) return s;
    }
    pos = (size_t)NextChunk(pos, size);
  }
  return haveMain ? AviStatus::Ok : AviStatus::BadFormat;
}

AviStatus AviContainer::ParseStreamList(const std::vector<uint8_t>& list, size_t begin, size_t end,
                                        uint64_t fileBase) {
  AviStreamData s;
  bool haveHeader = false;
  for (size_t pos = begin; pos + 8 <= end;) {
    uint32_t tag = Le32(&list[pos]), size = Le32(&list[pos + 4]);
    if (size > end - pos - 8) return AviStatus::BadFormat;
    const uint8_t* data = &list[pos + 8];
    if (tag == kStrh) {
      std::memcpy(&s.header, data, std::min<size_t>(size, sizeof s.header));
      haveHeader = true;
    } else if (tag == kStrf) {
      s.format.assign(data, data + size);
    } else if (tag == kStrn) {
      s.name.assign(reinterpret_cast<const char*>(data), strnlen((const char*)data, size));
    } else if (tag == kIndx) {
      s.superIndexOffset = fileBase + pos + 8;
      s.superIndexSize = size;
    }
    pos = (size_t)NextChunk(pos, size);
  }
  if (!haveHeader) return AviStatus::BadFormat;
  m_streams.push_back(std::move(s));
  return AviStatus::Ok;
}

}  // namespace tesba::vfw
