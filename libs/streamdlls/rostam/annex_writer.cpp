// Writing annex index files.
#include "libs/streamdlls/rostam/annex_writer.h"

#include <unistd.h>

#include <vector>

#include "mpeglib/access/index/index_annex.h"
#include "mpeglib/access/index/index_file_io.h"
#include "mpeglib/access/index/stream_index.h"

namespace {

// The section image: the temporary file with 7-byte table entries.
bool SectionImage(CStreamIndex* x, std::vector<uint8_t>* image) {
  if (!x->FlushIndexFile() || !x->HasFile()) return false;
  image->resize(size_t(x->FileSize()));
  if (image->empty() || !x->ReadAt(0, image->data(), uint32_t(image->size()))) return false;
  return !x->IsVideo() || ConvertTableEntries(image, kTempTableEntry, kAnnexTableEntry);
}

// The annex file open for writing: kept when it describes this source, else
// made anew with a fresh header.
HANDLE OpenAnnex(const CAnnexIndexReader& annex, uint64_t* size) {
  HANDLE f = CreateFileA(annex.path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, 0);
  if (f == INVALID_HANDLE_VALUE || f == 0) return 0;
  LARGE_INTEGER s{};
  GetFileSizeEx(f, &s);
  *size = uint64_t(s.QuadPart);
  std::vector<uint8_t> header(kAnnexHeaderBytes);
  AnnexHeader h;
  if (*size >= kAnnexHeaderBytes && ReadFileAt(f, 0, header.data(), header.size()) &&
      ParseAnnexHeader(header, *size, &h) && AnnexNamesSource(h, annex.sourceKind, annex.baseName))
    return f;
  header = BuildAnnexHeader(uint8_t(annex.sourceKind), annex.baseName);
  if (!SetFilePointerEx(f, LARGE_INTEGER{}, nullptr, FILE_BEGIN) || !SetEndOfFile(f) ||
      !WriteFileAt(f, 0, header.data(), header.size())) {
    CloseHandle(f);
    return 0;
  }
  *size = header.size();
  return f;
}

}  // namespace

int WriteAnnexSection(CStreamIndex* x) {
  const CAnnexIndexReader& annex = x->Annex();
  std::vector<uint8_t> image;
  if (x->GetKind() == kIndexAc3 || x->Slot() >= kAnnexSlots || annex.path.empty() ||
      annex.baseName.size() >= kAnnexNameBytes || !SectionImage(x, &image))
    return x->SetError(kErrorIndexTempFile);
  uint64_t at = 0;
  HANDLE f = OpenAnnex(annex, &at);
  if (!f) return x->SetError(kErrorIndexTempFile);
  uint8_t slot[4];
  for (int i = 0; i < 4; ++i) slot[i] = uint8_t(at >> (8 * i));
  const bool ok = at <= 0xFFFFFFFFu && WriteFileAt(f, at, image.data(), image.size()) &&
                  WriteFileAt(f, kAnnexSlotTable + 4 * uint64_t(x->Slot()), slot, 4);
  CloseHandle(f);
  return ok ? 1 : x->SetError(kErrorIndexTempFile);
}
