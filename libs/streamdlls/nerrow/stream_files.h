// The files a demultiplex writes: one output slot per stream, named by the
// output path without its extension, a '.' and the slot's suffix. Shared by
// the library and its callers, which look for the files a job may write.
#pragma once

#include <cstdio>
#include <string>

#include "libs/streamdlls/nerrow/nerrow.h"

namespace nerrow {

// Output slots: 16 video, 32 MPEG audio, 8 AC-3, 8 LPCM, 32 sub-picture,
// other private stream 1, private stream 2.
constexpr int kVideoSlot = 0;
constexpr int kAudioSlot = 16;
constexpr int kAc3Slot = 48;
constexpr int kLpcmSlot = 56;
constexpr int kSubPictureSlot = 64;
constexpr int kPrivate1Slot = 96;
constexpr int kPrivate2Slot = 97;
constexpr int kSlots = 98;

inline std::string StreamFileSuffix(int slot) {
  char s[16];
  if (slot < kAudioSlot)
    std::snprintf(s, sizeof s, "V%02d", slot - kVideoSlot);
  else if (slot < kAc3Slot)
    std::snprintf(s, sizeof s, "A%02d", slot - kAudioSlot);
  else if (slot < kLpcmSlot)
    std::snprintf(s, sizeof s, "AC%01d", slot - kAc3Slot);
  else if (slot < kSubPictureSlot)
    std::snprintf(s, sizeof s, "PC%01d", slot - kLpcmSlot);
  else if (slot < kPrivate1Slot)
    std::snprintf(s, sizeof s, "I%02d", slot - kSubPictureSlot);
  else
    std::snprintf(s, sizeof s, "Pv%d", slot == kPrivate1Slot ? 1 : 2);
  return s;
}

// The selection bits that take a slot.
inline bool SlotSelected(int slot, int selection) {
  if (slot < kAudioSlot) return selection & kNerrowVideo;
  if (slot < kAc3Slot) return selection & kNerrowAudio;
  if (slot < kPrivate2Slot) return selection & kNerrowPrivate1;
  return selection & kNerrowPrivate2;
}

// Whether a job of the selection and form may write the slot: the PES form
// keeps private stream 1 whole in one file.
inline bool SlotWritten(int slot, int selection, bool elementary) {
  const bool subStream = slot >= kAc3Slot && slot < kPrivate1Slot;
  return SlotSelected(slot, selection) && (elementary || !subStream);
}

}  // namespace nerrow
