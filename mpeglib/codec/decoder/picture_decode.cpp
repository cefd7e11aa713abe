#include "mpeglib/codec/decoder/picture_decode.h"

#include <cstring>
#include <new>

#include "mpeglib/access/index/index_seq_table.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/base/block_lock.h"
#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/access/stream_handles.h"
#include "mpeglib/access/index/stream_index.h"
#include "mpeglib/codec/decoder/coded_picture_reading.h"
#include "mpeglib/codec/decoder/decode_order.h"

namespace {

// (40-bit position, packet offset) pairs compared position first.
bool AtOrBefore(const SeqHeaderEntry& e, const PictIndexRecord& p) {
  const uint64_t a = (uint64_t(e.positionHigh) << 32) | e.position, b = RecordPosition(p);
  return a < b || (a == b && e.packetOffset <= p.packetOffset);
}

// Calls f(table, count) on the locked table; `otherwise` when there is none.
template <typename T, typename F>
T WithSeqTable(CStreamIndex* index, T otherwise, F f) {
  auto* table = index ? static_cast<uint8_t*>(index->GetSeqHeaderTable()) : nullptr;
  if (table == nullptr) return otherwise;
  uint32_t count;
  std::memcpy(&count, table, 4);
  const T result = f(table, count);
  index->ReleaseSeqHeaderTable();
  return result;
}

int32_t LastEntryAtOrBefore(CStreamIndex* index, const PictIndexRecord& record) {
  return WithSeqTable<int32_t>(index, -1, [&](uint8_t* table, uint32_t count) {
    int32_t found = -1;
    for (uint32_t k = 0; k < count && AtOrBefore(*SeqEntry(table, k), record); ++k)
      found = int32_t(k);
    return found;
  });
}

// The index's loaded range as the decoder's coded-picture source.
class IndexSource : public CodedPictureSource {
 public:
  IndexSource(CStreamIndex* index, HGLOBAL descriptor, uint64_t dataLength,
              VideoDecoderContext* context)
      : m_index(index),
        m_descriptor(descriptor),
        m_dataLength(dataLength),
        m_formatEntry(&context->formatEntry),
        m_reading(&context->reading),
        m_count(index->GetCount()) {}
  uint32_t Count() const override { return m_count; }
  CodedPictureRecord Record(uint32_t k) const override {
    const PictIndexRecord& p = Pict(k);
    auto distance = [](int16_t d) { return d < 0 ? 0xFFFFFFFFu : uint32_t(d); };
    return {int32_t(p.pictureNumber), p.pictureType, distance(p.forwardDistance),
            distance(p.backwardDistance)};
  }
  CVideoBitReader* Load(uint32_t k) const override {
    const PictIndexRecord& p = Pict(k);
    const uint64_t position = RecordPosition(p);
    if (p.size == 0 || p.size == kSizeUnknown || p.size > kMaxCodedPictureBytes ||
        position >= m_dataLength || p.size > m_dataLength - position)
      return nullptr;
    if (*m_reading == nullptr) *m_reading = new (std::nothrow) CodedPictureReading;
    if (*m_reading == nullptr) return nullptr;
    return (*m_reading)->Load(m_descriptor, p.positionHigh, p.position, p.packetOffset, p.size);
  }
  bool FormatFor(uint32_t k, VideoFormatRecord* format) const override {
    const int32_t entry = LastEntryAtOrBefore(m_index, Pict(k));
    if (entry < 0 || uint32_t(entry) + 1 == *m_formatEntry) return true;
    if (!m_index->ReadSequenceHeader(m_descriptor, format, uint32_t(entry))) return false;
    *m_formatEntry = uint32_t(entry) + 1;
    return true;
  }

 private:
  const PictIndexRecord& Pict(uint32_t k) const {
    return *reinterpret_cast<const PictIndexRecord*>(m_index->GetIndex(k));
  }
  CStreamIndex* m_index;
  HGLOBAL m_descriptor;
  uint64_t m_dataLength;
  uint32_t* m_formatEntry;
  CodedPictureReading** m_reading;
  uint32_t m_count;
};

struct StreamInfo {
  CStreamIndex* index = nullptr;
  HGLOBAL descriptor = 0;
  uint64_t dataLength = 0;
};

bool ReadStreamInfo(HGLOBAL streamBlock, StreamInfo* info) {
  {
    BlockLock<VideoStreamBlock> block(streamBlock);
    if (!block) return false;
    info->index = CStreamIndex::FromHandle(block->index);
    info->descriptor = block->descriptor;
  }
  BlockLock<StreamSourceDescriptor> d(info->descriptor);
  if (!d) return false;
  info->dataLength = d->dataLength;
  return true;
}

}  // namespace

int DecodePicture(HGLOBAL streamBlock, VideoDecoderContext* context, VideoFormatRecord* format,
                  uint32_t, uint32_t r) {
  StreamInfo info;
  if (context == nullptr || format == nullptr || !ReadStreamInfo(streamBlock, &info) ||
      info.index == nullptr || info.index->GetIndex(0) == nullptr) {
    LibraryLastError = kErrorPictureDecode;
    return 0;
  }
  IndexSource source(info.index, info.descriptor, info.dataLength, context);
  uint16_t error = kErrorPictureDecode;
  const int ok = DecodeCodedPicture(source, context, format, r, &error);
  if (!ok) LibraryLastError = error;
  return ok;
}

int IsSeqHeaderEntryOfPicture(HINDEX index, int32_t k, const PictIndexRecord* record) {
  if (k < 0 || record == nullptr) return 0;
  return WithSeqTable<int>(CStreamIndex::FromHandle(index), 0, [&](uint8_t* table, uint32_t count) {
    if (uint32_t(k) >= count || !AtOrBefore(*SeqEntry(table, uint32_t(k)), *record)) return 0;
    return (uint32_t(k) + 1 < count && AtOrBefore(*SeqEntry(table, uint32_t(k) + 1), *record)) ? 0
                                                                                               : 1;
  });
}

int IsSeqHeaderEntryOfPictureNumber(HINDEX index, int32_t k, uint32_t pictureNumber) {
  CStreamIndex* object = CStreamIndex::FromHandle(index);
  PictIndexRecord record;
  if (k < 0 || !object || !object->GetPictureRecord(pictureNumber, &record)) return 0;
  return IsSeqHeaderEntryOfPicture(index, k, &record);
}

int32_t FindSeqHeaderEntry(HGLOBAL descriptor, HINDEX index, VideoFormatRecord* format,
                           const PictIndexRecord* record) {
  CStreamIndex* object = CStreamIndex::FromHandle(index);
  if (record == nullptr) return -1;
  const int32_t entry = LastEntryAtOrBefore(object, *record);
  if (entry < 0 || format == nullptr) return entry;
  return object->ReadSequenceHeader(descriptor, format, uint32_t(entry)) ? entry : -1;
}

int32_t FindSeqHeaderEntryOfPicture(HGLOBAL descriptor, HINDEX index, VideoFormatRecord* format,
                                    uint32_t pictureNumber) {
  CStreamIndex* object = CStreamIndex::FromHandle(index);
  PictIndexRecord record;
  if (!object || !object->GetPictureRecord(pictureNumber, &record)) return -1;
  return FindSeqHeaderEntry(descriptor, index, format, &record);
}
