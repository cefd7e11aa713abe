// The sequence-header table of a video index: a movable memory block (handed
// out locked) with a u32 entry count and 12-byte entries sorted by position,
// one where a sequence header or a changed quantiser matrix extension lies.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct SeqHeaderEntry {
  uint32_t position;  // low 32 bits
  uint8_t positionHigh;
  uint8_t zero5;
  uint16_t packetOffset;
  uint8_t reserved;
  uint8_t zero9[3];
};
#pragma pack(pop)
static_assert(sizeof(SeqHeaderEntry) == 12);
static_assert(offsetof(SeqHeaderEntry, positionHigh) == 4);
static_assert(offsetof(SeqHeaderEntry, packetOffset) == 6);
static_assert(offsetof(SeqHeaderEntry, reserved) == 8);

constexpr uint32_t kSeqTableFirstBytes = 1216;
constexpr uint32_t kSeqTableGrowStep = 100;

inline SeqHeaderEntry* SeqEntry(uint8_t* table, uint32_t k) {
  return reinterpret_cast<SeqHeaderEntry*>(table + 4 + 12 * size_t(k));
}
// Bytes of a block read back with count entries (room for the growth rule).
inline uint32_t SeqTableBytesFor(uint32_t count) { return count * 12 + kSeqTableFirstBytes; }
