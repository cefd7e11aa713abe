// One step of the editor's picture-by-picture walk: the picture that follows
// a record in the stream.
#include "mpeglib/base/block_lock.h"
#include "mpeglib/access/index/index_picture_scan.h"
#include "mpeglib/access/index/stream_index.h"
#include "mpeglib/access/stream_handles.h"

namespace {}  // namespace

int CStreamIndex::ScanIndexRange(PictIndexRecord* record, VideoFormatRecord* format,
                                 uint32_t* base) {
  BlockLock<VideoStreamBlock> block(m_stream);
  if (!block) return 0;
  const uint32_t kind = SourceKind();
  const bool pack = IsPackBasedKind(kind);
  if (!pack && !IsVideoKind(kind)) return 1;
  if (record->size == kSizeUnknown || record->pictureType < kPictureI ||
      record->pictureType > kPictureB)
    return SetError(kErrorIndexPictureHeader);
  DecodingBuffer b(block->descriptor, 10000);
  if (!b.IsFilled()) return SetError(kErrorNullBuffer);
  const StreamCodePosition at = RecordCodePosition(*record);
  if (pack) {
    if (!b.FindFirstPacket(VideoStreamId(block->streamNumber & 15), kNoPacketLimit) ||
        !b.SeekTo(at.position, at.offset) || !SkipPayloadBytes(&b, record->size) ||
        !b.AttachDemuxBuffer())
      return SetError(kErrorIndexPictureHeader);
  } else if (!b.SeekTo(at.position + record->size, 0)) {
    return SetError(kErrorIndexPictureHeader);
  }
  PictureScanner scanner(this, &b, &block->format);
  ScannedPicture p;
  const int r = scanner.Next(&p);
  if (r <= 0) return r < 0 ? 0 : SetError(kErrorIndexPictureHeader);
  if (p.gopHeader) *base = record->pictureNumber + 1 + (record->pictureType == kPictureB ? 1 : 0);
  PictIndexRecord next{};
  SetRecordPosition(&next, p.position);
  next.size = p.size;
  next.secondFieldOffset = p.secondFieldOffset;
  next.pictureType = p.type;
  next.pictureNumber = *base + p.temporalReference;
  *record = next;
  if (scanner.SequenceHeadersRead() > 0)
    *format = scanner.Format();
  else
    format->horizontalSize = 0xFFFF;
  return 1;
}
