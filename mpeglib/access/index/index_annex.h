// The annex index file (extension M2I) kept beside a source: a header naming
// the source, 48 section offsets (video slots 0-15, MPEG audio slots 16-47),
// and sections that are images of temporary index files, their
// sequence-header tables in 7-byte entries. The index reads them; the index
// library writes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/win32.h"

constexpr char kAnnexMagic[] = "Tesba MPEG2 Index v1.0";  // 22 characters and a zero byte
constexpr uint32_t kAnnexMagicBytes = 23;
constexpr uint32_t kAnnexKindOffset = 23;
constexpr uint32_t kAnnexNameOffset = 24;
constexpr uint32_t kAnnexNameBytes = 128;
constexpr uint32_t kAnnexSlotTable = 152;
constexpr uint32_t kAnnexHeaderBytes = 344;
constexpr uint32_t kAnnexTableEntry = 7;  // sequence-header entries in sections
constexpr uint32_t kTempTableEntry = 8;   // ... in temporary files

struct AnnexHeader {
  uint8_t kind = 0;
  std::string baseName;
  uint32_t slots[48] = {};
};

// The header of an annex file of the given size; false when it is not one.
bool ParseAnnexHeader(const std::vector<uint8_t>& bytes, uint64_t fileSize, AnnexHeader* header);
std::vector<uint8_t> BuildAnnexHeader(uint8_t kind, const std::string& baseName);
// The annex describes this source: its kind and name (names compared without
// regard to case).
bool AnnexNamesSource(const AnnexHeader& header, uint32_t sourceKind, const std::string& baseName);
// Where slot s's section ends: at the next larger section offset, or the end.
uint64_t AnnexSectionEnd(const AnnexHeader& header, uint32_t slot, uint64_t fileSize);
// A section (or temporary file) image with its table entries widened from 7
// to 8 bytes or narrowed back; false when its trailer does not describe it.
bool ConvertTableEntries(std::vector<uint8_t>* image, uint32_t from, uint32_t to);
