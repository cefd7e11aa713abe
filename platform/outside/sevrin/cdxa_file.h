// Reader of RIFF "CDXA" files: a Video CD stream file as a PC sees it, a RIFF
// header followed by the file's raw 2352-byte Mode 2 sectors.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

#include "platform/win32/file_identity.h"

namespace sevrin {

constexpr size_t kRawSectorSize = 2352;
// Form 2 sectors: 12 sync, 4 header and 8 subheader bytes, then 2324 data bytes.
constexpr size_t kSectorDataOffset = 24;
constexpr size_t kSectorDataSize = 2324;

enum class CdxaStatus { kOk, kCannotOpen, kNotCdxa, kNoData, kTruncated, kReadError };

class CdxaFile {
 public:
  CdxaFile() = default;
  CdxaFile(const CdxaFile&) = delete;
  CdxaFile& operator=(const CdxaFile&) = delete;
  ~CdxaFile();

  // Opens the file and checks its header: "RIFF" size "CDXA", chunks up to "data",
  // whose size must be whole sectors lying inside the file.
  CdxaStatus Open(const char* path);
  uint64_t SectorCount() const { return m_sectors; }
  // Reads the next sector and copies its 2324 data bytes to `data`.
  CdxaStatus ReadSectorData(uint8_t* data);
  // True when `path` names this file (also through another link).
  bool IsSameFile(const char* path) const;

 private:
  FILE* m_file = nullptr;
  std::optional<FileIdentity> m_identity;
  uint64_t m_sectors = 0;
  uint64_t m_next = 0;
};

// True when all 2324 data bytes of a sector are zero (the empty sectors a disc
// image has around its stream).
bool IsEmptySectorData(const uint8_t* data);

}  // namespace sevrin
