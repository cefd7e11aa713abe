// Where each stream's chunks are: the OpenDML indexes ('indx' and its 'ix##'
// chunks) when every stream has one, else 'idx1' (relative to 'movi' or
// absolute) for a file of one part, else a walk of every 'movi' list.
#include <algorithm>
#include <cstring>

#include "platform/vfw/avi_container.h"

namespace tesba::vfw {
namespace {

constexpr uint32_t kList = mmioFOURCC('L', 'I', 'S', 'T');
constexpr uint8_t kIndexOfIndexes = 0x00;
constexpr uint8_t kIndexOfChunks = 0x01;
constexpr uint32_t kOpenDmlSizeMask = 0x7FFFFFFFu;  // the top bit marks a delta frame
// An index chunk is read whole; larger ones are not believed.
constexpr uint64_t kMaxIndexBytes = 256u << 20;

uint16_t Le16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
uint64_t Le64(const uint8_t* p) { return Le32(p) | (uint64_t)Le32(p + 4) << 32; }

}  // namespace

uint32_t AviStreamData::SampleSize() const {
  if (header.dwSampleSize != 0) return header.dwSampleSize;
  // PCM written with no sample size: a sample is still one block.
  if (IsAudio() && format.size() >= 14 && Le16(format.data()) == WAVE_FORMAT_PCM)
    return Le16(format.data() + 12);
  return 0;
}

void AviContainer::AddChunk(uint32_t ckid, uint64_t dataOffset, uint32_t size) {
  int n = StreamOfChunk(ckid);
  if (n >= 0 && (size_t)n < m_streams.size()) m_streams[n].chunks.push_back({dataOffset, size});
}

void AviContainer::BuildIndexes() {
  auto clear = [this] {
    for (AviStreamData& s : m_streams) s.chunks.clear();
  };
  bool everyStreamIndexed = std::all_of(m_streams.begin(), m_streams.end(),
                                        [](const auto& s) { return s.superIndexOffset != 0; });
  if (!everyStreamIndexed || !ReadSuperIndexes()) {
    clear();
    if (m_movi.size() != 1 || !ReadIdx1()) {
      clear();
      ScanMovi();
    }
  }
  FinishStreams();
}

void AviContainer::FinishStreams() {
  for (AviStreamData& s : m_streams) {
    s.chunkStart.assign(1, 0);
    s.chunkStart.reserve(s.chunks.size() + 1);
    for (const ChunkRef& c : s.chunks) s.chunkStart.push_back(s.chunkStart.back() + c.size);
  }
}

// Reads a table of entries of one index chunk's data; false when it does not fit.
static bool ReadTable(const AviContainer& c, uint64_t offset, uint32_t size,
                      std::vector<uint8_t>& data) {
  if (size < 24 || size > kMaxIndexBytes) return false;
  data.resize(size);
  return c.ReadAt(offset, data.data(), size);
}

// A standard index (entries of chunks) at offset; adds the chunks to stream.
static bool ReadChunkIndex(const AviContainer& c, uint64_t offset, uint32_t size,
                           std::vector<ChunkRef>& chunks) {
  std::vector<uint8_t> d;
  if (!ReadTable(c, offset, size, d)) return false;
  uint32_t stride = Le16(&d[0]) * 4u, count = Le32(&d[4]);
  if (d[3] != kIndexOfChunks || stride < 8 || (uint64_t)count * stride > size - 24u) return false;
  uint64_t base = Le64(&d[12]);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = &d[24 + (size_t)i * stride];
    uint64_t at = base + Le32(e);
    uint32_t bytes = Le32(e + 4) & kOpenDmlSizeMask;
    if (at < base || at > c.FileSize() || bytes > c.FileSize() - at) return false;
    chunks.push_back({at, bytes});
  }
  return true;
}

bool AviContainer::ReadSuperIndexes() {
  for (AviStreamData& s : m_streams) {
    std::vector<uint8_t> d;
    if (!ReadTable(*this, s.superIndexOffset, s.superIndexSize, d)) return false;
    if (d[3] == kIndexOfChunks) {
      if (!ReadChunkIndex(*this, s.superIndexOffset, s.superIndexSize, s.chunks)) return false;
      continue;
    }
    uint32_t stride = Le16(&d[0]) * 4u, count = Le32(&d[4]);
    if (d[3] != kIndexOfIndexes || stride < 16 || (uint64_t)count * stride > d.size() - 24u)
      return false;
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* e = &d[24 + (size_t)i * stride];
      uint64_t at = Le64(e);  // the 'ix##' chunk's header
      uint8_t head[8];
      if (!ReadAt(at, head, 8)) return false;
      if (!ReadChunkIndex(*this, at + 8, Le32(head + 4), s.chunks)) return false;
    }
  }
  return true;
}

bool AviContainer::ReadIdx1() {
  std::vector<uint8_t> d;
  if (m_idx1Offset == 0 || m_idx1Size < 16 || m_idx1Size > kMaxIndexBytes) return false;
  d.resize(m_idx1Size / 16 * 16);
  if (!ReadAt(m_idx1Offset, d.data(), d.size())) return false;
  // Offsets count from the "movi" tag, or (some writers) from the file's start:
  // the first data entry must name its own chunk.
  uint64_t base = UINT64_MAX;
  for (size_t e = 0; e < d.size() && base == UINT64_MAX; e += 16) {
    uint32_t ckid = Le32(&d[e]);
    if (StreamOfChunk(ckid) < 0) continue;
    for (uint64_t candidate : {m_movi[0].listTag, (uint64_t)0}) {
      uint8_t tag[4];
      if (ReadAt(candidate + Le32(&d[e + 8]), tag, 4) && Le32(tag) == ckid) {
        base = candidate;
        break;
      }
    }
    if (base == UINT64_MAX) return false;
  }
  if (base == UINT64_MAX) return false;
  std::vector<bool> ended(m_streams.size(), false);
  for (size_t e = 0; e < d.size(); e += 16) {
    uint32_t ckid = Le32(&d[e]), size = Le32(&d[e + 12]);
    int n = StreamOfChunk(ckid);
    if (n < 0 || (size_t)n >= m_streams.size() || ended[n]) continue;
    uint64_t at = base + Le32(&d[e + 8]) + 8;
    // An entry past the end of a cut file ends its stream.
    if (at > m_fileSize || size > m_fileSize - at) {
      ended[n] = true;
      continue;
    }
    AddChunk(ckid, at, size);
  }
  return true;
}

void AviContainer::ScanMovi() {
  for (const MoviPart& part : m_movi) {
    for (uint64_t pos = part.begin; pos + 8 <= part.end;) {
      uint8_t head[12];
      if (!ReadAt(pos, head, 8)) break;
      uint32_t tag = Le32(head), size = Le32(head + 4);
      if (tag == kList) {  // 'rec ' groups: their chunks follow in line
        pos += 12;
        continue;
      }
      if (size > part.end - pos - 8) break;  // cut file: the chunk is incomplete
      AddChunk(tag, pos + 8, size);
      pos += 8 + (uint64_t)size + (size & 1);
    }
  }
}

}  // namespace tesba::vfw
