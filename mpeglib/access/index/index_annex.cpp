// Reading annex index files: a section is used only when the file names the
// source, is not older than it, and the section is whole.
#include "mpeglib/access/index/index_annex.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "mpeglib/base/block_lock.h"
#include "mpeglib/access/index/index_file_io.h"
#include "mpeglib/access/index/stream_index.h"
#include "mpeglib/access/stream_descriptor.h"

namespace {

uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

bool ParseAnnexHeader(const std::vector<uint8_t>& b, uint64_t fileSize, AnnexHeader* h) {
  if (b.size() < kAnnexHeaderBytes || std::memcmp(b.data(), kAnnexMagic, kAnnexMagicBytes) != 0)
    return false;
  h->kind = b[kAnnexKindOffset];
  const char* name = reinterpret_cast<const char*>(&b[kAnnexNameOffset]);
  h->baseName.assign(name, strnlen(name, kAnnexNameBytes));
  for (uint32_t s = 0; s < 48; ++s) {
    h->slots[s] = Le32(&b[kAnnexSlotTable + 4 * s]);
    if (h->slots[s] != 0 && (h->slots[s] < kAnnexHeaderBytes || h->slots[s] >= fileSize))
      return false;
  }
  return true;
}

std::vector<uint8_t> BuildAnnexHeader(uint8_t kind, const std::string& baseName) {
  std::vector<uint8_t> b(kAnnexHeaderBytes, 0);
  std::memcpy(b.data(), kAnnexMagic, kAnnexMagicBytes);
  b[kAnnexKindOffset] = kind;
  std::memcpy(&b[kAnnexNameOffset], baseName.data(),
              baseName.size() < kAnnexNameBytes ? baseName.size() : kAnnexNameBytes - 1);
  return b;
}

bool AnnexNamesSource(const AnnexHeader& h, uint32_t sourceKind, const std::string& baseName) {
  return h.kind == uint8_t(sourceKind) && strcasecmp(h.baseName.c_str(), baseName.c_str()) == 0;
}

uint64_t AnnexSectionEnd(const AnnexHeader& h, uint32_t slot, uint64_t fileSize) {
  uint64_t end = fileSize;
  for (uint32_t s = 0; s < 48; ++s)
    if (h.slots[s] > h.slots[slot] && h.slots[s] < end) end = h.slots[s];
  return end;
}

bool ConvertTableEntries(std::vector<uint8_t>* image, uint32_t from, uint32_t to) {
  std::vector<uint8_t>& v = *image;
  if (v.size() < 8) return false;
  const uint32_t l = Le32(&v[v.size() - 8]), t = Le32(&v[v.size() - 4]);
  const uint64_t e = v.size() - 8;
  if (!(l <= t && t <= e) || (e - t) % from != 0) return false;
  const size_t entries = size_t((e - t) / from);
  std::vector<uint8_t> out(v.begin(), v.begin() + t);
  for (size_t k = 0; k < entries; ++k) {
    const uint8_t* p = &v[t + k * from];
    uint8_t entry[8] = {};
    std::memcpy(entry, p, 7);
    out.insert(out.end(), entry, entry + to);
  }
  uint8_t trailer[8];
  Put32(trailer, l);
  Put32(trailer + 4, t);
  out.insert(out.end(), trailer, trailer + 8);
  v.swap(out);
  return true;
}

// Copies the stream's section of its annex file into the temporary file and
// reads its ranges back. Any doubt about the file: build from the stream.
int CStreamIndex::LoadAnnex() {
  if (m_annex.path.empty() || Slot() >= kAnnexSlots || !m_nodes.empty()) return 0;
  struct stat annexStat {
  }, sourceStat{};
  {
    BlockLock<StreamSourceDescriptor> d(DescriptorOf(m_stream, m_kind));
    if (!d || stat(d->path, &sourceStat) != 0) return 0;
  }
  HANDLE file = CreateFileA(m_annex.path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
  if (file == INVALID_HANDLE_VALUE || file == 0) {
    m_annex.error = kErrorFileOpen;
    return 0;
  }
  const int fd = FileHandleDescriptor(file);
  std::vector<uint8_t> header(kAnnexHeaderBytes);
  AnnexHeader h;
  bool ok = fd >= 0 && fstat(fd, &annexStat) == 0 &&
            annexStat.st_mtim.tv_sec >= sourceStat.st_mtim.tv_sec &&
            ReadFileAt(file, 0, header.data(), header.size()) &&
            ParseAnnexHeader(header, uint64_t(annexStat.st_size), &h) &&
            AnnexNamesSource(h, m_annex.sourceKind, m_annex.baseName) && h.slots[Slot()] != 0;
  std::vector<uint8_t> section;
  if (ok) {
    const uint64_t at = h.slots[Slot()];
    const uint64_t end = AnnexSectionEnd(h, Slot(), uint64_t(annexStat.st_size));
    section.resize(size_t(end - at));
    ok = ReadFileAt(file, at, section.data(), section.size()) &&
         (!IsVideo() || ConvertTableEntries(&section, kAnnexTableEntry, kTempTableEntry));
  }
  CloseHandle(file);
  if (!ok) return 0;
  if (!CreateTempFile() || !WriteAt(0, section.data(), uint32_t(section.size())) ||
      !ReadRangeNodes(&m_nodes) || !ReadSequenceTable()) {
    // An annex that cannot be used is ignored: the index starts empty.
    AbandonTempFile();
    FreeSeqTable();
    SetError(0);
    return 0;
  }
  m_loadedNode = -1;
  m_currentNode = 0;
  return LoadNode(0);
}
