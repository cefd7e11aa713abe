// The flat interface over index objects.
#include "mpeglib/access/index/index_api.h"

#include <cstring>
#include <new>
#include <string>

#include "mpeglib/access/index/stream_index.h"
#include "mpeglib/access/stream_descriptor.h"
#include "platform/win32/handles.h"

namespace {

// Runs f on the object of a handle; the fallback for a null or stale handle
// and for an exception from below.
template <class R, class F>
R WithIndex(HINDEX h, R fallback, F f) {
  CStreamIndex* index = IndexFromHandle(h);
  if (!index) return fallback;
  try {
    return f(index);
  } catch (...) {
    index->SetError(kErrorAllocation);
    return fallback;
  }
}

}  // namespace

CStreamIndex* IndexFromHandle(HINDEX index) {
  return static_cast<CStreamIndex*>(LookupObjectHandle(index, kHandleStreamIndex));
}

HINDEX CreateIndex(HGLOBAL stream, uint32_t kind, uint32_t streamNumber, const char* directory,
                   uint32_t hint) {
  try {
    auto* index = new (std::nothrow) CStreamIndex(stream, kind, streamNumber, directory, hint);
    if (!index) return 0;
    const HINDEX h = RegisterObjectHandle(index, kHandleStreamIndex);
    if (!h) delete index;
    return h;
  } catch (...) {
    return 0;
  }
}

void DeleteIndex(HINDEX h) {
  CStreamIndex* index = IndexFromHandle(h);
  if (!index) return;
  ReleaseObjectHandle(h);
  delete index;
}

HINDEX CreateIndexCopy(HINDEX h, HGLOBAL descriptor) {
  return WithIndex<HINDEX>(h, 0, [&](CStreamIndex* index) -> HINDEX {
    std::string path;
    if (auto* d = static_cast<StreamSourceDescriptor*>(GlobalLock(descriptor))) {
      path.assign(d->path, strnlen(d->path, sizeof d->path));
      GlobalUnlock(descriptor);
    }
    CStreamIndex* copy = path.empty() ? nullptr : CStreamIndex::CreateCopy(index, path);
    if (!copy) {
      index->SetError(kErrorIndexTempFile);
      return 0;
    }
    const HINDEX c = RegisterObjectHandle(copy, kHandleStreamIndex);
    if (!c) delete copy;
    return c;
  });
}

void DeleteIndexCopy(HINDEX h) { DeleteIndex(h); }

int GetInfo(HINDEX h) {
  return WithIndex(h, 0, [](CStreamIndex* i) { return i->GetInfo(); });
}

int CreateFullIndexInfo(HINDEX h) {
  return WithIndex(h, 0, [](CStreamIndex* i) { return i->CreateFullIndexInfo(); });
}

int GetIndexPosition(HINDEX h, uint32_t picture, uint32_t* record) {
  return WithIndex(h, 0, [&](CStreamIndex* i) { return i->GetIndexPosition(picture, record); });
}

int GetPictIndex(HINDEX h, uint32_t record, PictIndexRecord* out) {
  return WithIndex(h, 0, [&](CStreamIndex* i) {
    if (i->GetKind() != kIndexVideo || record >= i->GetCount() || !out) return 0;
    *out = *i->Pict(record);
    return 1;
  });
}

int GetSoundIndex(HINDEX h, uint32_t frame, SoundIndexRecord* out) {
  return WithIndex(h, 0, [&](CStreamIndex* i) { return out ? i->GetSoundIndex(frame, out) : 0; });
}

int SavePictIndex(HINDEX h, const void* record) {
  return WithIndex(h, 0, [&](CStreamIndex* i) { return record ? i->AppendRecord(record) : 0; });
}

void* GetIndex(HINDEX h, uint32_t record) {
  return WithIndex<void*>(h, nullptr, [&](CStreamIndex* i) { return i->GetIndex(record); });
}

void* GetNextIndex(HINDEX h) {
  return WithIndex<void*>(h, nullptr, [](CStreamIndex* i) { return i->GetNextIndex(); });
}

int ReleaseIndex(HINDEX h) { return IndexFromHandle(h) ? 1 : 0; }

int ScanIndexRange(HINDEX h, PictIndexRecord* record, VideoFormatRecord* format, uint32_t* base) {
  return WithIndex(h, 0, [&](CStreamIndex* i) {
    return record && format && base ? i->ScanIndexRange(record, format, base) : 0;
  });
}

int ReadIndexPictureHeader(HINDEX h, uint32_t picture, uint32_t* first) {
  return WithIndex(
      h, 0, [&](CStreamIndex* i) { return first ? i->ReadIndexPictureHeader(picture, first) : 0; });
}

uint64_t GetIndexFirstPTS(HINDEX h) {
  return WithIndex<uint64_t>(h, 0, [](CStreamIndex* i) { return i->GetIndexFirstPTS(); });
}

int WriteBufferIndexInStreamIndexFile(HINDEX h) {
  return WithIndex(h, 0, [](CStreamIndex* i) { return i->WriteBufferIndexInStreamIndexFile(); });
}

int UpdateIndexSeqHeader(HINDEX h, uint32_t high, uint32_t position, uint32_t offset, uint32_t) {
  return WithIndex(h, 0, [&](CStreamIndex* i) {
    return i->InsertSeqHeader(uint8_t(high), position, uint16_t(offset));
  });
}

int UpdateSeqHeaderEntry(HINDEX h, uint32_t high, uint32_t low, uint32_t offset, uint32_t ignored) {
  return UpdateIndexSeqHeader(h, high, low, offset, ignored);
}

int ReadSequenceHeader(HINDEX h, HGLOBAL descriptor, VideoFormatRecord* format, uint32_t entry) {
  return WithIndex(h, 0, [&](CStreamIndex* i) {
    return format ? i->ReadSequenceHeader(descriptor, format, entry) : 0;
  });
}

void* GetSeqHeaderTable(HINDEX h) {
  return WithIndex<void*>(h, nullptr, [](CStreamIndex* i) { return i->GetSeqHeaderTable(); });
}

void ReleaseSeqHeaderTable(HINDEX h) {
  WithIndex(h, 0, [](CStreamIndex* i) {
    i->ReleaseSeqHeaderTable();
    return 0;
  });
}

uint16_t GetIndexError(HINDEX h) {
  CStreamIndex* i = IndexFromHandle(h);
  return i ? i->GetError() : uint16_t(kErrorBadIndex);
}
