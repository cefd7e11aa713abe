// The stream index as a shared library: 20 functions under their plain
// names over the library's index objects. An index handle is the 32-bit
// object handle CreateIndex returns (the value stream blocks keep); a null or
// stale handle gives the result named in each comment (0 unless said).
// Differences from the library's own interface: GetInfo ends after measuring
// the stream, CreateIndexCopy takes the second source's path, the
// sequence-header table is handed out with 8-byte entries, and
// WriteStreamIndexInIndexFile stores the index in the source's annex file.
#pragma once

#include <cstdint>

#include "mpeglib/access/index_records.h"
#include "mpeglib/access/video_format.h"
#include "platform/win32/win32.h"

typedef uint32_t ROSTAM_INDEX;

#define ROSTAM_API extern "C" __attribute__((visibility("default")))

#pragma pack(push, 1)
// An entry of the table GetSeqHeaderTable hands out (after a u32 count).
struct RostamSeqEntry {
  uint32_t position;  // low 32 bits
  uint8_t positionHigh;
  uint8_t reserved;
  uint16_t packetOffset;
};
#pragma pack(pop)
static_assert(sizeof(RostamSeqEntry) == 8);

ROSTAM_API ROSTAM_INDEX CreateIndex(HGLOBAL stream, int kind, int streamNumber,
                                    const char* directory, int hint);
ROSTAM_API void DeleteIndex(ROSTAM_INDEX index);
// 0 (null handle or failure)
ROSTAM_API ROSTAM_INDEX CreateIndexCopy(ROSTAM_INDEX index, const char* secondSourcePath);
ROSTAM_API void DeleteIndexCopy(ROSTAM_INDEX index);
ROSTAM_API int GetInfo(ROSTAM_INDEX index);
ROSTAM_API int CreateFullIndexInfo(ROSTAM_INDEX index);
ROSTAM_API int GetIndexPosition(ROSTAM_INDEX index, int picture, uint32_t* record);
ROSTAM_API int GetPictIndex(ROSTAM_INDEX index, uint32_t record, PictIndexRecord* out);
ROSTAM_API int GetSoundIndex(ROSTAM_INDEX index, int frame, SoundIndexRecord* out);
ROSTAM_API int SavePictIndex(ROSTAM_INDEX index, const void* record);
// NULL
ROSTAM_API void* GetIndex(ROSTAM_INDEX index, uint32_t record);
// NULL
ROSTAM_API void* GetNextIndex(ROSTAM_INDEX index);
ROSTAM_API int ReleaseIndex(ROSTAM_INDEX index);
ROSTAM_API int WriteBufferIndexInStreamIndexFile(ROSTAM_INDEX index);
ROSTAM_API int WriteStreamIndexInIndexFile(ROSTAM_INDEX index);
ROSTAM_API int UpdateIndexSeqHeader(ROSTAM_INDEX index, int high, int low, int offset, int ignored);
ROSTAM_API int ReadSequenceHeader(ROSTAM_INDEX index, HGLOBAL descriptor, VideoFormatRecord* out,
                                  int entry);
// NULL; the table locked: a u32 count, then RostamSeqEntry entries.
ROSTAM_API void* GetSeqHeaderTable(ROSTAM_INDEX index);
// nothing
ROSTAM_API void ReleaseSeqHeaderTable(ROSTAM_INDEX index);
// 2560
ROSTAM_API uint16_t GetIndexError(ROSTAM_INDEX index);
