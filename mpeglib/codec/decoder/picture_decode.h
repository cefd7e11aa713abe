// Decoding a picture of an opened video stream through its picture index:
// the records of the index's loaded range, the coded bytes read from the
// stream, and the sequence header in force for each picture.
#pragma once

#include <cstdint>

#include "mpeglib/access/index/stream_index.h"
#include "mpeglib/access/video_format.h"
#include "mpeglib/codec/decoder/decoder_context.h"
#include "platform/win32/win32.h"

// Largest coded picture the decoder loads.
constexpr uint32_t kMaxCodedPictureBytes = 64u << 20;

// Brings the picture of record r (of the index's loaded range) into the
// context's current buffer. 1, or 0 with LibraryLastError kErrorPictureDecode (kErrorChromaFormat
// for a chroma format other than 4:2:0, kErrorAllocation when buffers cannot be made).
int DecodePicture(HGLOBAL streamBlock, VideoDecoderContext* context, VideoFormatRecord* format,
                  uint32_t pictureCount, uint32_t r);

// Sequence-header table: whether entry k governs the picture of `record`.
int IsSeqHeaderEntryOfPicture(HINDEX index, int32_t k, const PictIndexRecord* record);
int IsSeqHeaderEntryOfPictureNumber(HINDEX index, int32_t k, uint32_t pictureNumber);
// The last entry at or before the picture, -1 when none; with a format
// record, reads that sequence header into it (-1 when that fails).
int32_t FindSeqHeaderEntry(HGLOBAL descriptor, HINDEX index, VideoFormatRecord* format,
                           const PictIndexRecord* record);
int32_t FindSeqHeaderEntryOfPicture(HGLOBAL descriptor, HINDEX index, VideoFormatRecord* format,
                                    uint32_t pictureNumber);
