// The record that describes an opened MPEG file: a movable global memory block
// of 432 bytes (GMEM_MOVEABLE | GMEM_ZEROINIT) whose byte layout is shared by
// the programs and the stream libraries, plus the codes stored in it and the
// library's process-wide last-error word.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mpeglib/access/mpeg_vocabulary.h"
#include "platform/win32/win32.h"

// How the descriptor's file was opened.
enum OpenMode : uint32_t {
  kOpenRead = 0,       // GENERIC_READ, OPEN_EXISTING, FILE_FLAG_RANDOM_ACCESS
  kOpenWrite = 1,      // GENERIC_WRITE, OPEN_EXISTING
  kOpenReadWrite = 2,  // GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING
};

#pragma pack(push, 1)

// P-STD buffer bound of one stream listed by a system header.
struct StreamBoundEntry {
  uint16_t boundScale;  // 0 or 1; 255 = no stream
  uint16_t sizeBound;   // 13 bits
};
static_assert(sizeof(StreamBoundEntry) == 4);

// Summary of a system header (71 words, copied as a whole). Entries
// 0..videoBound-1 are the video streams, then audioBound audio streams.
struct SystemHeaderRecord {
  StreamBoundEntry bounds[68];
  uint32_t rateBound;  // 22 bits
  uint8_t audioBound;  // audio stream count
  uint8_t videoBound;  // video stream count
  uint8_t fixedFlag;
  uint8_t cspsFlag;
  uint8_t systemAudioLockFlag;
  uint8_t systemVideoLockFlag;
  uint8_t reservedByte;  // the byte behind video_bound, as read
  uint8_t unused;
};
static_assert(sizeof(SystemHeaderRecord) == 284);
static_assert(offsetof(SystemHeaderRecord, bounds) == 0);
static_assert(offsetof(SystemHeaderRecord, rateBound) == 272);
static_assert(offsetof(SystemHeaderRecord, audioBound) == 276);
static_assert(offsetof(SystemHeaderRecord, videoBound) == 277);
static_assert(offsetof(SystemHeaderRecord, fixedFlag) == 278);
static_assert(offsetof(SystemHeaderRecord, cspsFlag) == 279);
static_assert(offsetof(SystemHeaderRecord, systemAudioLockFlag) == 280);
static_assert(offsetof(SystemHeaderRecord, systemVideoLockFlag) == 281);
static_assert(offsetof(SystemHeaderRecord, reservedByte) == 282);
static_assert(offsetof(SystemHeaderRecord, unused) == 283);

constexpr size_t kDescriptorPathSize = 128;

struct StreamSourceDescriptor {
  uint64_t dataLength;             // bytes of stream data (file size or trailer length)
  char path[kDescriptorPathSize];  // NUL-terminated
  HANDLE file;                     // 0 = none
  uint32_t openMode;               // OpenMode
  uint32_t streamKind;             // StreamKind; 4 while being detected
  SystemHeaderRecord format;
};
static_assert(sizeof(StreamSourceDescriptor) == 432);
static_assert(offsetof(StreamSourceDescriptor, dataLength) == 0);
static_assert(offsetof(StreamSourceDescriptor, path) == 8);
static_assert(offsetof(StreamSourceDescriptor, file) == 136);
static_assert(offsetof(StreamSourceDescriptor, openMode) == 140);
static_assert(offsetof(StreamSourceDescriptor, streamKind) == 144);
static_assert(offsetof(StreamSourceDescriptor, format) == 148);

#pragma pack(pop)

// The library's process-wide last error (0 after a successful handle call).
extern MPEGErrorCode LibraryLastError;

// A library function's failure: code stored as the last error, and the
// result it returns (0, a null handle, -1, ...).
template <class R = int>
R FailWith(MPEGErrorCode code, R result = R()) {
  LibraryLastError = code;
  return result;
}
