/*
 * Reads a RIFF "CDXA" file one raw sector at a time and hands out the 2324 data bytes of each.
 * Open comes first: it checks the header and leaves the file position on the first data byte, from
 * where each ReadSectorData call reads on in order. Nothing seeks back, so a second pass needs a
 * new object.
 */
#include "platform/outside/sevrin/cdxa_file.h"

#include <sys/stat.h>

#include <cstring>

namespace sevrin {
namespace {

uint32_t readLe32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

CdxaFile::~CdxaFile() {
  if (m_file != nullptr) fclose(m_file);
}

CdxaStatus CdxaFile::Open(const char* path) {
  m_file = fopen(path, "rb");
  if (m_file == nullptr) return CdxaStatus::kCannotOpen;
  struct stat st {};
  if (fstat(fileno(m_file), &st) != 0 || !S_ISREG(st.st_mode)) return CdxaStatus::kCannotOpen;
  m_identity = IdentityOf(path);
  const uint64_t fileSize = uint64_t(st.st_size);

  uint8_t riff[12];
  if (fread(riff, 1, sizeof riff, m_file) != sizeof riff) return CdxaStatus::kNotCdxa;
  if (memcmp(riff, "RIFF", 4) != 0 || memcmp(riff + 8, "CDXA", 4) != 0) return CdxaStatus::kNotCdxa;

  // Walk the chunks ("fmt " and any other) up to "data".
  uint64_t pos = sizeof riff;
  for (;;) {
    uint8_t chunk[8];
    if (fread(chunk, 1, sizeof chunk, m_file) != sizeof chunk) return CdxaStatus::kNoData;
    pos += sizeof chunk;
    const uint64_t size = readLe32(chunk + 4);
    if (memcmp(chunk, "data", 4) == 0) {
      if (size == 0) return CdxaStatus::kNoData;
      if (size % kRawSectorSize != 0 || pos + size > fileSize) return CdxaStatus::kTruncated;
      m_sectors = size / kRawSectorSize;
      return CdxaStatus::kOk;
    }
    // An odd-sized chunk is followed by a pad byte: size 17 moves pos on by 18.
    pos += size + (size & 1);
    // Seeking past the end of a file succeeds, so only the comparison catches an oversized chunk.
    if (pos > fileSize || fseeko(m_file, off_t(pos), SEEK_SET) != 0) return CdxaStatus::kNoData;
  }
}

CdxaStatus CdxaFile::ReadSectorData(uint8_t* data) {
  uint8_t sector[kRawSectorSize];
  if (m_file == nullptr || m_next >= m_sectors) return CdxaStatus::kReadError;
  if (fread(sector, 1, sizeof sector, m_file) != sizeof sector) return CdxaStatus::kTruncated;
  ++m_next;
  memcpy(data, sector + kSectorDataOffset, kSectorDataSize);
  return CdxaStatus::kOk;
}

bool CdxaFile::IsSameFile(const char* path) const {
  // Two empty optionals compare equal, so an unset m_identity has to be ruled out first.
  return m_file != nullptr && m_identity && m_identity == IdentityOf(path);
}

bool IsEmptySectorData(const uint8_t* data) {
  for (size_t i = 0; i < kSectorDataSize; ++i) {
    if (data[i] != 0) return false;
  }
  return true;
}

}  // namespace sevrin
