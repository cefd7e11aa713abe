/*
 * Reads system headers into the fixed-size record kept in a stream descriptor. ReadStreamFormat
 * chooses the route by kind: pack streams are searched for a header, elementary and transport
 * streams get constant contents. ReadHeader collects just the bytes the ps parser asks for, and
 * StoreEntries then spreads the listed streams over the record, video first and audio behind. A
 * Video CD whose first header covers one video or one audio stream goes through a second search
 * and a merge. The functions share no state beyond the buffer position, the record and
 * LibraryLastError.
 */
#include "mpeglib/streams/handles/system_header.h"

#include <cstring>
#include <memory>
#include <vector>

#include "mpeglib/access/reading_buffer/decoding_buffer.h"
#include "mpeglib/access/ps_syntax.h"

namespace {

// Must equal the length of the record's bounds array, because the copies and loops below index by
// it.
constexpr uint32_t kEntries = 68;
// A real bound scale is a single bit, so 255 cannot clash with a listed stream.
constexpr uint16_t kNoStream = 255;  // the scale of an entry no stream uses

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

void Store(SystemHeaderRecord* r, uint32_t index, const ps::SystemHeaderStream& s) {
  // The raw bounds can reach 31 video and 63 audio, giving indexes up to 93, and entries are
  // stored before the record is validated.
  if (index >= kEntries) return;  // never beyond the record's entries
  r->bounds[index].boundScale = s.boundScale;
  r->bounds[index].sizeBound = s.sizeBound;
}

// Entries 0..videoBound-1 take the video streams, the next audioBound ones
// the audio streams; 0xB8 and 0xB9 stand for all audio or all video streams.
void StoreEntries(SystemHeaderRecord* r, const ps::SystemHeader& h,
                  std::span<const uint8_t> bytes) {
  // Entries are taken in list order, not by stream number: 0xE1 listed first gets entry 0. With
  // bounds of 3 video and 2 audio, the list 0xB9, 0xC0 fills entries 0 to 2 and then 3, leaving 4
  // at 255. Streams beyond their bound are dropped.
  EntryCursor c;
  const uint32_t video = r->videoBound, audio = r->audioBound;
  for (uint32_t k = 0; k < h.streamCount; ++k) {
    const ps::SystemHeaderStream s = ps::SystemHeaderStreamAt(bytes, k);
    if (s.streamId == kSystemHeaderAllAudio) {
      for (uint32_t i = 0; i < audio; ++i) Store(r, video + i, s);
    } else if (s.streamId == kSystemHeaderAllVideo) {
      for (uint32_t i = 0; i < video; ++i) Store(r, i, s);
    } else if (IsVideoStreamId(s.streamId)) {
      if (c.videoTaken < video) Store(r, c.videoTaken++, s);
    } else if (IsAudioStreamId(s.streamId)) {
      if (c.audioTaken < audio) Store(r, video + c.audioTaken++, s);
    }
  }
}

// Reads the header whose start code `code` was just consumed into bytes and
// parses it; a read that fails stores kErrorBufferRead.
template <class Header, class Parse>
bool ReadHeader(DecodingBuffer* b, uint8_t code, Header* out, Parse parse,
                std::vector<uint8_t>& bytes) {
  // The search has already consumed the start code, but the parser expects it, so it is put back
  // in front.
  bytes = {0, 0, 1, code};
  for (;;) {
    const ps::Result r = parse(std::span<const uint8_t>(bytes), out);
    // r.length is the total size wanted, start code included. It must exceed what is held, or this
    // loop would never end.
    if (r.status != ps::Status::kNeedMore) return r.ok();
    // Fetching single bytes leaves the buffer right behind the last byte requested, where the next
    // search continues.
    while (bytes.size() < r.length) {
      uint8_t byte;
      if (!b->GetByte(&byte)) {
        LibraryLastError = kErrorBufferRead;
        return false;
      }
      bytes.push_back(byte);
    }
  }
}

}  // namespace

bool ReadPackHeader(DecodingBuffer* b, ps::PackHeader* pack) {
  std::vector<uint8_t> bytes;
  return ReadHeader(b, kStartCodePack, pack, ps::ParsePackHeader, bytes);
}

namespace {

// The header and its bytes, which hold every entry of its stream list.
bool ReadSystemHeader(DecodingBuffer* b, ps::SystemHeader* h, std::vector<uint8_t>& bytes) {
  return ReadHeader(b, kStartCodeSystemHeader, h, ps::ParseSystemHeader, bytes);
}

int Validated(const SystemHeaderRecord* r, bool validate) {
  return validate ? (ValidateSystemHeaderRecord(r) ? 1 : 0) : 1;
}

// Merges the second Video CD header: fixed and CSPS flags must match; the
// first listed stream must be audio stream 0 or video stream 0.
int MergeSystemHeader(DecodingBuffer* b, SystemHeaderRecord* r, bool validate, bool audio) {
  // The record is changed step by step, so a return of 0 can leave it partly merged. The rate
  // bound and the other kind's lock flag stay as the first header gave them.
  ps::SystemHeader h;
  std::vector<uint8_t> bytes;
  if (!ReadSystemHeader(b, &h, bytes)) return 0;
  if (audio) r->audioBound = h.audioBound;
  if (h.fixedFlag != r->fixedFlag || h.cspsFlag != r->cspsFlag) return 0;
  if (audio) {
    r->systemAudioLockFlag = h.systemAudioLockFlag;
  } else {
    r->systemVideoLockFlag = h.systemVideoLockFlag;
    // Keep video entries first: move the stored audio entries behind the new
    // video entries.
    StreamBoundEntry audioEntries[kEntries];
    // The move assumes the stored audio entries begin at 0, so the first header must have had no
    // video. With one audio entry and a new video bound of 1, entry 0 moves to 1 and entry 0 is
    // freed for the video stream.
    const uint32_t audioCount = r->audioBound < kEntries ? r->audioBound : kEntries;
    std::memcpy(audioEntries, r->bounds, sizeof(StreamBoundEntry) * audioCount);
    for (uint32_t i = 0; i < kEntries; ++i) r->bounds[i] = {kNoStream, 0};
    for (uint32_t i = 0; i < audioCount && h.videoBound + i < kEntries; ++i)
      r->bounds[h.videoBound + i] = audioEntries[i];
    r->videoBound = h.videoBound;
  }
  const uint8_t first = audio ? AudioStreamId(0) : VideoStreamId(0);
  if (h.streamCount == 0 || h.streams[0].streamId != first) return 0;
  StoreEntries(r, h, bytes);
  return Validated(r, validate);
}

// Reads up to the first pack header and the system header right behind it;
// MPEG-2 packs only when allowed.
int ReadFirstSystemHeader(DecodingBuffer* b, SystemHeaderRecord* r, bool allowMpeg2) {
  for (;;) {
    const uint32_t code = b->FindHeaderCode(kSelectStartCode, false);
    if (code == kCodeEndOfData || code == kCodeSearchFailed) return 0;
    if (code == kStartCodePack) break;
  }
  ps::PackHeader pack;
  if (!ReadPackHeader(b, &pack)) return 0;
  if (pack.generation == ps::Generation::kMpeg2 && !allowMpeg2) return 0;
  uint32_t next;
  // GetDWord consumes the start code, as ParseSystemHeader requires. Anything else directly behind
  // the pack header, even another valid packet, ends the attempt.
  if (!b->GetDWord(&next) || next != FullStartCode(kStartCodeSystemHeader)) return 0;
  return ParseSystemHeader(b, r, true);
}

}  // namespace

bool ValidateSystemHeaderRecord(const SystemHeaderRecord* r) {
  return r != nullptr && r->audioBound <= kMaxAudioStreams && r->videoBound <= kMaxVideoStreams &&
         r->fixedFlag <= 1 && r->cspsFlag <= 1 && r->systemAudioLockFlag <= 1 &&
         r->systemVideoLockFlag <= 1;
}

// Fills the record before validating it, so a refused header still leaves its values there. The
// bounds must be set before StoreEntries, which reads them to place the entries.
int ParseSystemHeader(DecodingBuffer* b, SystemHeaderRecord* r, bool validate) {
  ps::SystemHeader h;
  std::vector<uint8_t> bytes;
  if (!ReadSystemHeader(b, &h, bytes)) return 0;
  r->rateBound = h.rateBound;
  r->audioBound = h.audioBound;
  r->fixedFlag = h.fixedFlag;
  r->cspsFlag = h.cspsFlag;
  r->systemAudioLockFlag = h.systemAudioLockFlag;
  r->systemVideoLockFlag = h.systemVideoLockFlag;
  r->videoBound = h.videoBound;
  r->reservedByte = h.reservedByte;
  ResetEntries(r, kNoStream);
  StoreEntries(r, h, bytes);
  return Validated(r, validate);
}

int MergeAudioSystemHeader(DecodingBuffer* b, SystemHeaderRecord* r, bool validate) {
  return MergeSystemHeader(b, r, validate, true);
}

int MergeVideoSystemHeader(DecodingBuffer* b, SystemHeaderRecord* r, bool validate) {
  return MergeSystemHeader(b, r, validate, false);
}

int ReadPackStreamFormat(HGLOBAL descriptor, SystemHeaderRecord* r) {
  const std::unique_ptr<DecodingBuffer> b = DecodingBuffer::Open(descriptor, 10000);
  return b ? ReadFirstSystemHeader(b.get(), r, true) : 0;
}

int ReadVideoCdFormat(HGLOBAL descriptor, SystemHeaderRecord* r) {
  const std::unique_ptr<DecodingBuffer> b = DecodingBuffer::Open(descriptor, 10000);
  if (!b || !ReadFirstSystemHeader(b.get(), r, false)) return 0;
  const bool videoOnly = r->videoBound == 1 && r->audioBound == 0;
  const bool audioOnly = r->videoBound == 0 && r->audioBound == 1;
  // Only a header for exactly one stream has a counterpart to merge; any other combination is
  // accepted as it stands.
  if (!videoOnly && !audioOnly) return 1;
  for (;;) {
    const uint32_t code = b->FindHeaderCode(kSelectStartCode, false);
    // A lone video or audio header without a second one is a failure, not a partial result.
    if (code == kCodeEndOfData || code == kCodeSearchFailed) return 0;
    if (code == kStartCodeSystemHeader)
      return videoOnly ? MergeAudioSystemHeader(b.get(), r, true)
                       : MergeVideoSystemHeader(b.get(), r, true);
  }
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
      // Clearing alone would give every entry scale 0, which reads as a listed stream, so unused
      // entries are marked with 255.
      ResetEntries(r, kNoStream);
      if (IsVideoKind(kind))
        r->videoBound = 1;
      else
        r->audioBound = 1;
      return 1;
    case kStreamMpeg2Transport:
      // Here the whole record stays zero, entries included, so the scale 255 cannot be used to
      // spot unused entries in a transport stream; both stream counts are 0.
      std::memset(r, 0, sizeof *r);
      return 1;
    default:
      LibraryLastError = kErrorBadMode;
      return 0;
  }
}
