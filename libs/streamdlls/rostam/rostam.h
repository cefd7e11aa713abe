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

#include "mpeglib/access/index/index_records.h"
#include "mpeglib/access/video_format.h"
#include "platform/win32/win32.h"

typedef uint32_t ROSTAM_INDEX;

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

TESBA_EXPORT ROSTAM_INDEX CreateIndex(HGLOBAL stream, int kind, int streamNumber,
                                      const char* directory, int hint);
TESBA_EXPORT void DeleteIndex(ROSTAM_INDEX index);
// 0 (null handle or failure)
TESBA_EXPORT ROSTAM_INDEX CreateIndexCopy(ROSTAM_INDEX index, const char* secondSourcePath);
TESBA_EXPORT void DeleteIndexCopy(ROSTAM_INDEX index);
TESBA_EXPORT int GetInfo(ROSTAM_INDEX index);
TESBA_EXPORT int CreateFullIndexInfo(ROSTAM_INDEX index);
TESBA_EXPORT int GetIndexPosition(ROSTAM_INDEX index, int picture, uint32_t* record);
TESBA_EXPORT int GetPictIndex(ROSTAM_INDEX index, uint32_t record, PictIndexRecord* out);
TESBA_EXPORT int GetSoundIndex(ROSTAM_INDEX index, int frame, SoundIndexRecord* out);
TESBA_EXPORT int SavePictIndex(ROSTAM_INDEX index, const void* record);
// NULL
TESBA_EXPORT void* GetIndex(ROSTAM_INDEX index, uint32_t record);
// NULL
TESBA_EXPORT void* GetNextIndex(ROSTAM_INDEX index);
TESBA_EXPORT int ReleaseIndex(ROSTAM_INDEX index);
TESBA_EXPORT int WriteBufferIndexInStreamIndexFile(ROSTAM_INDEX index);
TESBA_EXPORT int WriteStreamIndexInIndexFile(ROSTAM_INDEX index);
TESBA_EXPORT int UpdateIndexSeqHeader(ROSTAM_INDEX index, int high, int low, int offset,
                                      int ignored);
TESBA_EXPORT int ReadSequenceHeader(ROSTAM_INDEX index, HGLOBAL descriptor, VideoFormatRecord* out,
                                    int entry);
// NULL; the table locked: a u32 count, then RostamSeqEntry entries.
TESBA_EXPORT void* GetSeqHeaderTable(ROSTAM_INDEX index);
// nothing
TESBA_EXPORT void ReleaseSeqHeaderTable(ROSTAM_INDEX index);
// kErrorBadIndex
TESBA_EXPORT uint16_t GetIndexError(ROSTAM_INDEX index);
