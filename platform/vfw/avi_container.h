// The parsed structure of an AVI file: headers, formats and, per stream, the
// place of every data chunk. Private to platform/vfw.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/vfw/vfw.h"

namespace tesba::vfw {

// One data chunk of a stream: where its bytes start in the file, and how many.
struct ChunkRef {
  uint64_t offset;
  uint32_t size;
};

struct AviStreamData {
  AVIStreamHeader header{};
  std::vector<uint8_t> format;    // 'strf'
  std::string name;               // 'strn'
  uint64_t superIndexOffset = 0;  // 'indx' data, 0 when absent
  uint32_t superIndexSize = 0;
  std::vector<ChunkRef> chunks;
  // Bytes before each chunk (one more entry than chunks): audio positions.
  std::vector<uint64_t> chunkStart;

  bool IsVideo() const { return header.fccType == streamtypeVIDEO; }
  bool IsAudio() const { return header.fccType == streamtypeAUDIO; }
  // Bytes of one sample: dwSampleSize, else a whole chunk (0).
  uint32_t SampleSize() const;
  // Samples the file holds.
  int64_t Length() const;
};

// A 'movi' list: [begin, end) are its children, listTag the offset of "movi".
struct MoviPart {
  uint64_t listTag;
  uint64_t begin;
  uint64_t end;
};

enum class AviStatus { Ok, OpenFailed, BadFormat, NoMemory, ReadFailed };

// An open AVI file. Reads use pread on the descriptor, so any number of
// streams can read at once.
class AviContainer {
 public:
  ~AviContainer();
  static AviStatus Open(const char* path, std::shared_ptr<AviContainer>& out);

  int Fd() const { return m_fd; }
  uint64_t FileSize() const { return m_fileSize; }
  const MainAVIHeader& Main() const { return m_main; }
  const std::vector<AviStreamData>& Streams() const { return m_streams; }

  // Reads exactly size bytes at offset; false on a short read or error.
  bool ReadAt(uint64_t offset, void* buffer, size_t size) const;

 private:
  AviContainer() = default;
  AviStatus Parse();
  AviStatus ParseHeaderList(uint64_t begin, uint64_t end);
  AviStatus ParseStreamList(const std::vector<uint8_t>& list, size_t begin, size_t end,
                            uint64_t fileBase);
  void BuildIndexes();
  bool ReadSuperIndexes();
  bool ReadIdx1();
  void ScanMovi();
  void AddChunk(uint32_t ckid, uint64_t dataOffset, uint32_t size);
  void FinishStreams();

  int m_fd = -1;
  uint64_t m_fileSize = 0;
  MainAVIHeader m_main{};
  std::vector<AviStreamData> m_streams;
  std::vector<MoviPart> m_movi;
  uint64_t m_idx1Offset = 0;  // data of 'idx1', 0 when absent
  uint32_t m_idx1Size = 0;
};

// Stream number of a chunk id "##xx" (two decimal digits), -1 when it is not
// a stream's data chunk; palette changes ("##pc") count as no data.
int StreamOfChunk(uint32_t ckid);

}  // namespace tesba::vfw
