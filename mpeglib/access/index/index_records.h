// The records of the stream index: one PictIndexRecord per coded picture (36
// bytes in memory, 24 in index files), one SoundIndexRecord per audio frame
// (8 bytes), their disk forms, the range-node entries of index files, the
// index kinds and slots, and the index's error codes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mpeglib/access/reading_buffer/decoding_buffer.h"
#include "mpeglib/access/mpeg_vocabulary.h"

// Index kinds (the kind argument of CreateIndex).
constexpr uint32_t kIndexVideo = 0;
constexpr uint32_t kIndexMpegAudio = 1;
constexpr uint32_t kIndexAc3 = 11;

// Stream slots: video n, MPEG audio 16 + n, AC-3 48 + n.
constexpr uint32_t kSlotMpegAudioBase = 16;
constexpr uint32_t kSlotAc3Base = 48;
constexpr uint32_t kAnnexSlots = 48;

// A picture size that is not yet known during a scan.
constexpr uint32_t kSizeUnknown = 0xFFFFFFFFu;

#pragma pack(push, 1)

struct PictIndexRecord {
  uint32_t pictureNumber;      // display order from 0
  uint32_t position;           // low 32 bits of the packet (or byte) position
  uint32_t size;               // payload bytes up to the next frame or header
  uint32_t secondFieldOffset;  // payload bytes to the second field, 0 for a frame
  uint32_t pictureType;        // 1 I, 2 P, 3 B
  uint16_t packetOffset;       // offset of the start code in the packet payload
  int16_t forwardDistance;     // records back to the past reference, 0 none
  int16_t backwardDistance;    // B: records back to the future reference, 0 otherwise
  uint8_t positionHigh;        // bits 32 to 39 of the position
  uint8_t reserved[9];
};
static_assert(sizeof(PictIndexRecord) == 36);
static_assert(offsetof(PictIndexRecord, position) == 4);
static_assert(offsetof(PictIndexRecord, size) == 8);
static_assert(offsetof(PictIndexRecord, secondFieldOffset) == 12);
static_assert(offsetof(PictIndexRecord, pictureType) == 16);
static_assert(offsetof(PictIndexRecord, packetOffset) == 20);
static_assert(offsetof(PictIndexRecord, forwardDistance) == 22);
static_assert(offsetof(PictIndexRecord, backwardDistance) == 24);
static_assert(offsetof(PictIndexRecord, positionHigh) == 26);

struct SoundIndexRecord {
  uint32_t position;      // low 32 bits of the sync word's (or its packet's) position
  uint16_t packetOffset;  // offset inside the packet payload
  uint8_t positionHigh;   // bits 32 to 39
  uint8_t padding;        // MPEG audio padding bit; AC-3: frmsizecod low bit
};
static_assert(sizeof(SoundIndexRecord) == 8);

#pragma pack(pop)

// Sizes of the disk forms.
constexpr uint32_t kDiskPictRecord = 24;
constexpr uint32_t kDiskSoundRecord = 8;
constexpr uint32_t kDiskNodeEntry = 12;
constexpr uint32_t kDiskTrailer = 8;

inline uint64_t RecordPosition(const PictIndexRecord& r) {
  return (uint64_t(r.positionHigh) << 32) | r.position;
}
inline StreamCodePosition RecordCodePosition(const PictIndexRecord& r) {
  return {RecordPosition(r), r.packetOffset};
}
inline void SetRecordPosition(PictIndexRecord* r, StreamCodePosition p) {
  r->position = static_cast<uint32_t>(p.position);
  r->positionHigh = static_cast<uint8_t>(p.position >> 32);
  r->packetOffset = p.offset;
}
inline uint64_t SoundPosition(const SoundIndexRecord& r) {
  return (uint64_t(r.positionHigh) << 32) | r.position;
}

// Little-endian disk forms.
void EncodePictRecord(const PictIndexRecord& r, uint8_t out[kDiskPictRecord]);
PictIndexRecord DecodePictRecord(const uint8_t in[kDiskPictRecord]);
void EncodeSoundRecord(const SoundIndexRecord& r, uint8_t out[kDiskSoundRecord]);
SoundIndexRecord DecodeSoundRecord(const uint8_t in[kDiskSoundRecord]);

// Positions compare as 40-bit numbers, then (pack-based sources) by offset.
inline bool CodePositionLess(StreamCodePosition a, StreamCodePosition b) {
  return a.position != b.position ? a.position < b.position : a.offset < b.offset;
}
