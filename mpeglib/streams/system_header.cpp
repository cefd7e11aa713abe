#include "mpeglib/streams/system_header.h"

#include <cstring>

#include "mpeglib/access/reading_buffer_api.h"

namespace {

constexpr uint32_t kEntries = 68;

struct EntryCursor {
  uint32_t videoTaken = 0;
  uint32_t audioTaken = 0;
};

void ResetEntries(SystemHeaderRecord* r, uint16_t scale) {
  for (StreamBoundEntry& e : r->bounds) {
    e.boundScale = scale;
    e.sizeBound = 0;
  }
}

void Store(SystemHeaderRecord* r, uint32_t index, uint16_t p) {
  if (index >= kEntries) return;  // never beyond the record's entries
  r->bounds[index].boundScale = (p >> 13) & 1;
  r->bounds[index].sizeBound = p & 0x1FFF;
}

void StoreEntry(SystemHeaderRecord* r, uint8_t id, uint16_t p, EntryCursor* c) {
  const uint32_t video = r->videoBound, audio = r->audioBound;
  if (id == kSystemHeaderAllAudio) {
    for (uint32_t i = 0; i < audio; ++i) Store(r, video + i, p);
  } else if (id == kSystemHeaderAllVideo) {
    for (uint32_t i = 0; i < video; ++i) Store(r, i, p);
  } else if (IsVideoStreamId(id)) {
    if (c->videoTaken < video) Store(r, c->videoTaken++, p);
  } else if (IsAudioStreamId(id)) {
    if (c->audioTaken < audio) Store(r, video + c->audioTaken++, p);
  }
}

// The stream list; `first` is its first byte, already read.
bool ReadStreamList(DecodingBuffer* b, SystemHeaderRecord* r, uint8_t first) {
  EntryCursor cursor;
  uint8_t id = first;
  while (IsSystemHeaderStreamId(id)) {
    uint16_t p;
    if (!GetStreamWord(b, &p)) return false;
    StoreEntry(r, id, p, &cursor);
    if (!GetStreamByte(b, &id)) return false;
  }
  return true;
}

// Merges the second Video CD header: fixed and CSPS flags must match; the
// first listed stream must be 0xC0 (audio) or 0xE0 (video).
int MergeSystemHeader(DecodingBuffer* b, SystemHeaderRecord* r, bool validate, bool audio) {
  uint16_t length, w;
  uint32_t d;
  if (!GetStreamWord(b, &length) || !GetStreamDWord(b, &d)) {
    LibraryLastError = kErrorBufferRead;
    return 0;
  }
  if (audio) r->audioBound = static_cast<uint8_t>((d >> 2) & 0x3F);
  if (((d >> 1) & 1) != r->fixedFlag || (d & 1) != r->cspsFlag) return 0;
  if (!GetStreamWord(b, &w)) {
    LibraryLastError = kErrorBufferRead;
    return 0;
  }
  if (audio) {
    r->systemAudioLockFlag = (w >> 15) & 1;
  } else {
    r->systemVideoLockFlag = (w >> 14) & 1;
    const uint32_t newVideo = (w >> 8) & 0x1F;
    // Keep video entries first: move the stored audio entries behind the new
    // video entries.
    StreamBoundEntry audioEntries[kEntries];
    const uint32_t audioCount = r->audioBound < kEntries ? r->audioBound : kEntries;
    std::memcpy(audioEntries, r->bounds, sizeof(StreamBoundEntry) * audioCount);
    for (uint32_t i = 0; i < kEntries; ++i) r->bounds[i] = {255, 0};
    for (uint32_t i = 0; i < audioCount && newVideo + i < kEntries; ++i)
      r->bounds[newVideo + i] = audioEntries[i];
    r->videoBound = static_cast<uint8_t>(newVideo);
  }
  uint8_t id;
  if (!GetStreamByte(b, &id)) return 0;
  if (id != (audio ? AudioStreamId(0) : VideoStreamId(0))) return 0;
  EntryCursor cursor;
  while (IsSystemHeaderStreamId(id)) {
    uint16_t p;
    if (!GetStreamWord(b, &p)) return 0;
    StoreEntry(r, id, p, &cursor);
    if (!GetStreamByte(b, &id)) return 0;
  }
  return validate ? (ValidateSystemHeaderRecord(r) ? 1 : 0) : 1;
}

int SkipBytes(DecodingBuffer* b, uint32_t n) {
  return n == 0 ? 1 : SeekForwardStreamBits(b, n * 8);
}

// Reads up to the first pack header and its system header; MPEG-2 packs
// only when allowed.
int ReadFirstSystemHeader(DecodingBuffer* b, SystemHeaderRecord* r, bool allowMpeg2) {
  for (;;) {
    const uint32_t code = GetNextHeaderCode(b, kSelectStartCode, 0);
    if (code == kCodeEndOfData || code == kCodeSearchFailed) return 0;
    if (code == kStartCodePack) break;
  }
  uint8_t first;
  if (!GetStreamByte(b, &first)) return 0;
  if (allowMpeg2 && (first & 0x40)) {
    uint8_t stuffing;
    if (!SkipBytes(b, 8) || !GetStreamByte(b, &stuffing) || !SkipBytes(b, stuffing & 7)) return 0;
  } else if (!SkipBytes(b, 7)) {
    return 0;
  }
  uint32_t next;
  if (!GetStreamDWord(b, &next) || next != FullStartCode(kStartCodeSystemHeader)) return 0;
  return ParseSystemHeader(b, r, true);
}

}  // namespace

bool ValidateSystemHeaderRecord(const SystemHeaderRecord* r) {
  return r != nullptr && r->audioBound <= kMaxAudioStreams && r->videoBound <= kMaxVideoStreams &&
         r->fixedFlag <= 1 && r->cspsFlag <= 1 && r->systemAudioLockFlag <= 1 &&
         r->systemVideoLockFlag <= 1;
}

int ParseSystemHeader(DecodingBuffer* b, SystemHeaderRecord* r, bool validate) {
  uint16_t length, w;
  uint32_t d;
  if (!GetStreamWord(b, &length) || !GetStreamDWord(b, &d) || !GetStreamWord(b, &w)) {
    LibraryLastError = kErrorBufferRead;
    return 0;
  }
  r->rateBound = (d >> 9) & 0x3FFFFF;
  r->audioBound = static_cast<uint8_t>((d >> 2) & 0x3F);
  r->fixedFlag = (d >> 1) & 1;
  r->cspsFlag = d & 1;
  r->systemAudioLockFlag = (w >> 15) & 1;
  r->systemVideoLockFlag = (w >> 14) & 1;
  r->videoBound = static_cast<uint8_t>((w >> 8) & 0x1F);
  r->reservedByte = static_cast<uint8_t>(w & 0xFF);
  ResetEntries(r, 255);
  uint8_t id;
  if (!GetStreamByte(b, &id) || !ReadStreamList(b, r, id)) return 0;
  return validate ? (ValidateSystemHeaderRecord(r) ? 1 : 0) : 1;
}

int MergeAudioSystemHeader(DecodingBuffer* b, SystemHeaderRecord* r, bool validate) {
  return MergeSystemHeader(b, r, validate, true);
}

int MergeVideoSystemHeader(DecodingBuffer* b, SystemHeaderRecord* r, bool validate) {
  return MergeSystemHeader(b, r, validate, false);
}

int ReadPackStreamFormat(HGLOBAL descriptor, SystemHeaderRecord* r) {
  DecodingBuffer* b = CreateDecodingBuffer(descriptor, 10000);
  if (b == nullptr) return 0;
  const int result = ReadFirstSystemHeader(b, r, true);
  DeleteDecodingBuffer(b);
  return result;
}

int ReadVideoCdFormat(HGLOBAL descriptor, SystemHeaderRecord* r) {
  DecodingBuffer* b = CreateDecodingBuffer(descriptor, 10000);
  if (b == nullptr) return 0;
  int result = ReadFirstSystemHeader(b, r, false);
  if (result) {
    const bool videoOnly = r->videoBound == 1 && r->audioBound == 0;
    const bool audioOnly = r->videoBound == 0 && r->audioBound == 1;
    if (videoOnly || audioOnly) {
      result = 0;
      for (;;) {
        const uint32_t code = GetNextHeaderCode(b, kSelectStartCode, 0);
        if (code == kCodeEndOfData || code == kCodeSearchFailed) break;
        if (code == kStartCodeSystemHeader) {
          result =
              videoOnly ? MergeAudioSystemHeader(b, r, true) : MergeVideoSystemHeader(b, r, true);
          break;
        }
      }
    }
  }
  DeleteDecodingBuffer(b);
  return result;
}

int ReadStreamFormat(HGLOBAL descriptor, uint32_t kind, SystemHeaderRecord* r) {
  if (r == nullptr) return 0;
  switch (kind) {
    case kStreamMpeg1System:
    case kStreamMpeg2Program:
      return ReadPackStreamFormat(descriptor, r);
    case kStreamVideoCd:
      return ReadVideoCdFormat(descriptor, r);
    case kStreamMpeg1Video:
    case kStreamMpeg2Video:
    case kStreamMpeg1Audio:
    case kStreamMpeg2Audio:
    case kStreamAc3:
      std::memset(r, 0, sizeof *r);
      ResetEntries(r, 255);
      if (IsVideoKind(kind))
        r->videoBound = 1;
      else
        r->audioBound = 1;
      return 1;
    case kStreamMpeg2Transport:
      std::memset(r, 0, sizeof *r);
      return 1;
    default:
      LibraryLastError = kErrorBadMode;
      return 0;
  }
}
