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
  const StreamCodePosition at = RecordCodePosition(*record);
  // The picture after the record, scanned under a format; 0 when the data end first.
  auto scanNext = [&](const VideoFormatRecord& format, ScannedPicture* p, int* sequenceHeaders,
                      VideoFormatRecord* read) {
    auto fail = [&](uint16_t code) {
      SetError(code);
      return -1;
    };
    DecodingBuffer b(block->descriptor, 10000);
    if (!b.IsFilled()) return fail(kErrorNullBuffer);
    if (pack) {
      if (!b.FindFirstPacket(VideoStreamId(block->streamNumber & 15), kNoPacketLimit) ||
          !b.SeekTo(at.position, at.offset) || !SkipPayloadBytes(&b, record->size) ||
          !b.AttachDemuxBuffer())
        return fail(kErrorIndexPictureHeader);
    } else if (!b.SeekTo(at.position + record->size, 0)) {
      return fail(kErrorIndexPictureHeader);
    }
    PictureScanner scanner(this, &b, &format);
    const int r = scanner.Next(p);
    *sequenceHeaders = scanner.SequenceHeadersRead();
    *read = scanner.Format();
    return r;
  };
  ScannedPicture p;
  int sequenceHeaders = 0;
  VideoFormatRecord read{};
  int r = scanNext(block->format, &p, &sequenceHeaders, &read);
  if (r == 0) {
    // A last picture is whole by the height in force at the record, which in
    // joined streams may differ from the stream's.
    VideoFormatRecord inForce = block->format;
    if (ReadSequenceHeaderAt(block->descriptor, &inForce, at) == 1 &&
        inForce.verticalSize != block->format.verticalSize)
      r = scanNext(inForce, &p, &sequenceHeaders, &read);
  }
  if (r <= 0) return r < 0 ? 0 : SetError(kErrorIndexPictureHeader);
  if (p.gopHeader || (m_gopless && p.type == kPictureI))
    *base = record->pictureNumber + 1 + (record->pictureType == kPictureB ? 1 : 0);
  PictIndexRecord next{};
  SetRecordPosition(&next, p.position);
  next.size = p.size;
  next.secondFieldOffset = p.secondFieldOffset;
  next.pictureType = p.type;
  next.pictureNumber = *base + p.temporalReference;
  *record = next;
  if (sequenceHeaders > 0)
    *format = read;
  else
    format->horizontalSize = 0xFFFF;
  return 1;
}
