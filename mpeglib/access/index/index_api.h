// Flat function interface of the stream index, for the index library and
// the exported names; the library's own code calls CStreamIndex. An index
// handle is the 32-bit object handle CreateIndex returns (kept at offset 76 of
// an audio stream block and 536 of a video stream block). A null or stale
// handle gives the result named for it and sets nothing; no exception leaves
// these functions.
#pragma once

#include <cstdint>

#include "mpeglib/access/index/index_records.h"
#include "mpeglib/access/index/stream_index.h"
#include "mpeglib/access/video_format.h"
#include "platform/win32/win32.h"

// kind 0 video, 1 MPEG audio, 11 AC-3; 0 when no object can be made (an
// object that is not ready is still returned).
HINDEX CreateIndex(HGLOBAL stream, uint32_t kind, uint32_t streamNumber, const char* directory,
                   uint32_t hint);
void DeleteIndex(HINDEX index);
// A copy of the index over a second source (its descriptor); 0 on failure.
HINDEX CreateIndexCopy(HINDEX index, HGLOBAL descriptor);
void DeleteIndexCopy(HINDEX index);
int GetInfo(HINDEX index);
int CreateFullIndexInfo(HINDEX index);
int GetIndexPosition(HINDEX index, uint32_t picture, uint32_t* record);
int GetPictIndex(HINDEX index, uint32_t record, PictIndexRecord* out);
int GetSoundIndex(HINDEX index, uint32_t frame, SoundIndexRecord* out);
int SavePictIndex(HINDEX index, const void* record);
void* GetIndex(HINDEX index, uint32_t record);
void* GetNextIndex(HINDEX index);
int ReleaseIndex(HINDEX index);
int ScanIndexRange(HINDEX index, PictIndexRecord* record, VideoFormatRecord* format,
                   uint32_t* base);
int ReadIndexPictureHeader(HINDEX index, uint32_t picture, uint32_t* first);
uint64_t GetIndexFirstPTS(HINDEX index);
int WriteBufferIndexInStreamIndexFile(HINDEX index);
int UpdateIndexSeqHeader(HINDEX index, uint32_t high, uint32_t position, uint32_t offset,
                         uint32_t ignored);
// The same as UpdateIndexSeqHeader, in the form of the format functions.
int UpdateSeqHeaderEntry(HINDEX index, uint32_t high, uint32_t low, uint32_t offset,
                         uint32_t ignored);
int ReadSequenceHeader(HINDEX index, HGLOBAL descriptor, VideoFormatRecord* format, uint32_t entry);
void* GetSeqHeaderTable(HINDEX index);
void ReleaseSeqHeaderTable(HINDEX index);
uint16_t GetIndexError(HINDEX index);
