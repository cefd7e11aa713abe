// The exports of the index library over the library's CStreamIndex objects.
#include "libs/streamdlls/rostam/rostam.h"

#include <cstring>
#include <map>

#include "libs/streamdlls/rostam/annex_writer.h"
#include "mpeglib/access/index/index_seq_table.h"
#include "mpeglib/access/index/stream_index.h"

namespace {

// The tables handed out, by index handle.
std::map<ROSTAM_INDEX, HGLOBAL>& ExportTables() {
  static std::map<ROSTAM_INDEX, HGLOBAL> tables;
  return tables;
}

void FreeExportTable(ROSTAM_INDEX h) {
  auto it = ExportTables().find(h);
  if (it == ExportTables().end()) return;
  GlobalFree(it->second);
  ExportTables().erase(it);
}

}  // namespace

TESBA_EXPORT ROSTAM_INDEX CreateIndex(HGLOBAL stream, int kind, int n, const char* dir, int hint) {
  return CStreamIndex::CreateHandle(stream, uint32_t(kind), uint32_t(n), dir,
                                    hint > 0 ? uint32_t(hint) : 0);
}

TESBA_EXPORT void DeleteIndex(ROSTAM_INDEX h) {
  if (!CStreamIndex::FromHandle(h)) return;
  FreeExportTable(h);
  CStreamIndex::DeleteHandle(h);
}

TESBA_EXPORT ROSTAM_INDEX CreateIndexCopy(ROSTAM_INDEX h, const char* path) {
  return CStreamIndex::With<ROSTAM_INDEX>(h, 0, [&](CStreamIndex* x) -> ROSTAM_INDEX {
    CStreamIndex* copy = path ? CStreamIndex::CreateCopy(x, path) : nullptr;
    if (!copy) x->SetError(kErrorIndexTempFile);
    return CStreamIndex::Register(copy);
  });
}

TESBA_EXPORT void DeleteIndexCopy(ROSTAM_INDEX h) { DeleteIndex(h); }

TESBA_EXPORT int GetInfo(ROSTAM_INDEX h) {
  return CStreamIndex::With(h, 0, [](CStreamIndex* x) { return x->GetInfoScanOnly(); });
}

TESBA_EXPORT int CreateFullIndexInfo(ROSTAM_INDEX h) {
  return CStreamIndex::With(h, 0, [](CStreamIndex* x) { return x->CreateFullIndexInfo(); });
}

TESBA_EXPORT int GetIndexPosition(ROSTAM_INDEX h, int picture, uint32_t* record) {
  return CStreamIndex::With(h, 0, [&](CStreamIndex* x) {
    return picture >= 0 && record ? x->GetIndexPosition(uint32_t(picture), record) : 0;
  });
}

TESBA_EXPORT int GetPictIndex(ROSTAM_INDEX h, uint32_t record, PictIndexRecord* out) {
  return CStreamIndex::With(h, 0, [&](CStreamIndex* x) { return x->GetPictIndex(record, out); });
}

TESBA_EXPORT int GetSoundIndex(ROSTAM_INDEX h, int frame, SoundIndexRecord* out) {
  return CStreamIndex::With(h, 0, [&](CStreamIndex* x) {
    return frame >= 0 && out ? x->GetSoundIndex(uint32_t(frame), out) : 0;
  });
}

TESBA_EXPORT int SavePictIndex(ROSTAM_INDEX h, const void* record) {
  return CStreamIndex::With(h, 0,
                            [&](CStreamIndex* x) { return record ? x->AppendRecord(record) : 0; });
}

TESBA_EXPORT void* GetIndex(ROSTAM_INDEX h, uint32_t record) {
  return CStreamIndex::With<void*>(h, nullptr,
                                   [&](CStreamIndex* x) { return x->GetIndex(record); });
}

TESBA_EXPORT void* GetNextIndex(ROSTAM_INDEX h) {
  return CStreamIndex::With<void*>(h, nullptr, [](CStreamIndex* x) { return x->GetNextIndex(); });
}

TESBA_EXPORT int ReleaseIndex(ROSTAM_INDEX h) { return CStreamIndex::FromHandle(h) ? 1 : 0; }

TESBA_EXPORT int WriteBufferIndexInStreamIndexFile(ROSTAM_INDEX h) {
  return CStreamIndex::With(h, 0,
                            [](CStreamIndex* x) { return x->WriteBufferIndexInStreamIndexFile(); });
}

TESBA_EXPORT int WriteStreamIndexInIndexFile(ROSTAM_INDEX h) {
  return CStreamIndex::With(h, 0, [](CStreamIndex* x) { return WriteAnnexSection(x); });
}

TESBA_EXPORT int UpdateIndexSeqHeader(ROSTAM_INDEX h, int high, int low, int offset, int) {
  return CStreamIndex::With(h, 0, [&](CStreamIndex* x) {
    return x->InsertSeqHeader(uint8_t(high), uint32_t(low), uint16_t(offset));
  });
}

TESBA_EXPORT int ReadSequenceHeader(ROSTAM_INDEX h, HGLOBAL descriptor, VideoFormatRecord* out,
                                    int entry) {
  return CStreamIndex::With(h, 0, [&](CStreamIndex* x) {
    return out && entry >= 0 ? x->ReadSequenceHeader(descriptor, out, uint32_t(entry)) : 0;
  });
}

// The index's table in 8-byte entries: a block of its own per handle, made
// again at each call and freed with the index.
TESBA_EXPORT void* GetSeqHeaderTable(ROSTAM_INDEX h) {
  return CStreamIndex::With<void*>(h, nullptr, [&](CStreamIndex* x) -> void* {
    auto* t = static_cast<uint8_t*>(x->GetSeqHeaderTable());
    if (!t) return nullptr;
    uint32_t count;
    std::memcpy(&count, t, 4);
    FreeExportTable(h);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 4 + size_t(count) * 8);
    auto* out = block ? static_cast<uint8_t*>(GlobalLock(block)) : nullptr;
    if (!out) {
      x->ReleaseSeqHeaderTable();
      if (block) GlobalFree(block);
      x->SetError(block ? kErrorLock : kErrorAllocation);
      return nullptr;
    }
    std::memcpy(out, &count, 4);
    for (uint32_t k = 0; k < count; ++k) {
      const SeqHeaderEntry* e = SeqEntry(t, k);
      const RostamSeqEntry r{e->position, e->positionHigh, 0, e->packetOffset};
      std::memcpy(out + 4 + 8 * size_t(k), &r, 8);
    }
    x->ReleaseSeqHeaderTable();
    ExportTables()[h] = block;
    return out;
  });
}

TESBA_EXPORT void ReleaseSeqHeaderTable(ROSTAM_INDEX h) {
  if (!CStreamIndex::FromHandle(h)) return;
  auto it = ExportTables().find(h);
  if (it != ExportTables().end()) GlobalUnlock(it->second);
}

TESBA_EXPORT uint16_t GetIndexError(ROSTAM_INDEX h) {
  CStreamIndex* x = CStreamIndex::FromHandle(h);
  return x ? x->GetError() : uint16_t(kErrorBadIndex);
}
