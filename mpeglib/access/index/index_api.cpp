// The flat interface over index objects.
#include "mpeglib/access/index/index_api.h"

#include <cstring>
#include <string>

#include "mpeglib/access/index/stream_index.h"
#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/base/block_lock.h"

HINDEX CreateIndex(HGLOBAL stream, uint32_t kind, uint32_t streamNumber, const char* directory,
                   uint32_t hint) {
  return CStreamIndex::CreateHandle(stream, kind, streamNumber, directory, hint);
}

void DeleteIndex(HINDEX h) { CStreamIndex::DeleteHandle(h); }

HINDEX CreateIndexCopy(HINDEX h, HGLOBAL descriptor) {
  return CStreamIndex::With<HINDEX>(h, 0, [&](CStreamIndex* index) -> HINDEX {
    std::string path;
    if (BlockLock<StreamSourceDescriptor> d(descriptor); d)
      path.assign(d->path, strnlen(d->path, sizeof d->path));
    CStreamIndex* copy = path.empty() ? nullptr : CStreamIndex::CreateCopy(index, path);
    if (!copy) {
      index->SetError(kErrorIndexTempFile);
      return 0;
    }
    return CStreamIndex::Register(copy);
  });
}

void DeleteIndexCopy(HINDEX h) { DeleteIndex(h); }

int GetInfo(HINDEX h) {
  return CStreamIndex::With(h, 0, [](CStreamIndex* i) { return i->GetInfo(); });
}

int CreateFullIndexInfo(HINDEX h) {
  return CStreamIndex::With(h, 0, [](CStreamIndex* i) { return i->CreateFullIndexInfo(); });
}

int GetIndexPosition(HINDEX h, uint32_t picture, uint32_t* record) {
  return CStreamIndex::With(h, 0,
                            [&](CStreamIndex* i) { return i->GetIndexPosition(picture, record); });
}

int GetPictIndex(HINDEX h, uint32_t record, PictIndexRecord* out) {
  return CStreamIndex::With(h, 0, [&](CStreamIndex* i) { return i->GetPictIndex(record, out); });
}

int GetSoundIndex(HINDEX h, uint32_t frame, SoundIndexRecord* out) {
  return CStreamIndex::With(
      h, 0, [&](CStreamIndex* i) { return out ? i->GetSoundIndex(frame, out) : 0; });
}

int SavePictIndex(HINDEX h, const void* record) {
  return CStreamIndex::With(h, 0,
                            [&](CStreamIndex* i) { return record ? i->AppendRecord(record) : 0; });
}

void* GetIndex(HINDEX h, uint32_t record) {
  return CStreamIndex::With<void*>(h, nullptr,
                                   [&](CStreamIndex* i) { return i->GetIndex(record); });
}

void* GetNextIndex(HINDEX h) {
  return CStreamIndex::With<void*>(h, nullptr, [](CStreamIndex* i) { return i->GetNextIndex(); });
}

int ReleaseIndex(HINDEX h) { return CStreamIndex::FromHandle(h) ? 1 : 0; }

int ScanIndexRange(HINDEX h, PictIndexRecord* record, VideoFormatRecord* format, uint32_t* base) {
  return CStreamIndex::With(h, 0, [&](CStreamIndex* i) {
    return record && format && base ? i->ScanIndexRange(record, format, base) : 0;
  });
}

int ReadIndexPictureHeader(HINDEX h, uint32_t picture, uint32_t* first) {
  return CStreamIndex::With(
      h, 0, [&](CStreamIndex* i) { return first ? i->ReadIndexPictureHeader(picture, first) : 0; });
}

uint64_t GetIndexFirstPTS(HINDEX h) {
  return CStreamIndex::With<uint64_t>(h, 0, [](CStreamIndex* i) { return i->GetIndexFirstPTS(); });
}

int WriteBufferIndexInStreamIndexFile(HINDEX h) {
  return CStreamIndex::With(h, 0,
                            [](CStreamIndex* i) { return i->WriteBufferIndexInStreamIndexFile(); });
}

int UpdateIndexSeqHeader(HINDEX h, uint32_t high, uint32_t position, uint32_t offset, uint32_t) {
  return CStreamIndex::With(h, 0, [&](CStreamIndex* i) {
    return i->InsertSeqHeader(uint8_t(high), position, uint16_t(offset));
  });
}

int UpdateSeqHeaderEntry(HINDEX h, uint32_t high, uint32_t low, uint32_t offset, uint32_t ignored) {
  return UpdateIndexSeqHeader(h, high, low, offset, ignored);
}

int ReadSequenceHeader(HINDEX h, HGLOBAL descriptor, VideoFormatRecord* format, uint32_t entry) {
  return CStreamIndex::With(h, 0, [&](CStreamIndex* i) {
    return format ? i->ReadSequenceHeader(descriptor, format, entry) : 0;
  });
}

void* GetSeqHeaderTable(HINDEX h) {
  return CStreamIndex::With<void*>(h, nullptr,
                                   [](CStreamIndex* i) { return i->GetSeqHeaderTable(); });
}

void ReleaseSeqHeaderTable(HINDEX h) {
  CStreamIndex::With(h, 0, [](CStreamIndex* i) {
    i->ReleaseSeqHeaderTable();
    return 0;
  });
}

uint16_t GetIndexError(HINDEX h) {
  CStreamIndex* i = CStreamIndex::FromHandle(h);
  return i ? i->GetError() : uint16_t(kErrorBadIndex);
}
