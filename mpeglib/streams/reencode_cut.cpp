#include "mpeglib/streams/reencode_cut.h"

#include <cstring>

#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/stream_descriptor.h"

// Placeholder until the re-encoding lands: the segments refuse plainly.
int ReencodeHead(HGLOBAL, HGLOBAL, RangePlan*, ProgressState*, uint32_t*) {
  LibraryLastError = kErrorPictureDecode;
  return 0;
}

int ReencodeTail(HGLOBAL, HGLOBAL, const RangePlan&, int32_t, ProgressState*, uint32_t*) {
  LibraryLastError = kErrorPictureDecode;
  return 0;
}

void InitPictureCodingRecord(PictureCodingRecord* record, uint32_t mpeg2) {
  std::memset(record, 0, sizeof *record);
  record->pictureCodingType = kPictureI;
  record->mpeg2 = mpeg2;
}

void TakePictureCodingExtension(PictureCodingRecord*, const VideoFormatRecord&) {}
