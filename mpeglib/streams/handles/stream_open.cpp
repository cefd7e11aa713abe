/*
 * Turns a path into a movable global block that holds the open file, its data length, its kind and
 * a summary of its format. OpenRead works in a fixed order: open, allocate, measure, detect,
 * compare with the expected kind, read the format. Detection looks at the first bytes, then at
 * start codes, and hands over to a probe for the family it finds. The descriptor stays
 * kStreamUndetermined until detection and format reading are both done. CloseRead releases what
 * OpenRead built.
 */
#include "mpeglib/streams/handles/stream_open.h"

#include <cstring>
#include <initializer_list>
#include <memory>

#include "mpeglib/access/audio_format.h"
#include "mpeglib/access/reading_buffer/decoding_buffer.h"
#include "mpeglib/access/video_format.h"
#include "mpeglib/base/block_lock.h"
#include "mpeglib/streams/handles/system_header.h"
#include "platform/win32/open_sources.h"

namespace {

// Locks the descriptor and frees it (and its file) on every early return.
class OpenGuard {
 public:
  // Either argument may be 0: OpenRead creates the guard before it tests the allocation, so a
  // failed GlobalAlloc still closes the file.
  OpenGuard(HGLOBAL block, HANDLE file) : m_block(block), m_file(file) {}
  ~OpenGuard() {
    if (!m_keep) {
      if (m_file != 0) CloseHandle(m_file);
      if (m_locked) GlobalUnlock(m_block);
      if (m_block != 0) GlobalFree(m_block);
    }
  }
  void SetLocked() { m_locked = true; }
  void Keep() { m_keep = true; }

 private:
  HGLOBAL m_block;
  HANDLE m_file;
  bool m_locked = false;
  bool m_keep = false;
};

bool KindAccepted(uint32_t expected, uint32_t kind) {
  if (expected == kStreamUndetermined || expected == kind) return true;
  // The two system kinds stand in for each other, but the elementary pairs work one way: an MPEG-1
  // video file opens where MPEG-2 video is expected, not the reverse.
  return (expected == kStreamMpeg1System && kind == kStreamVideoCd) ||
         (expected == kStreamVideoCd && kind == kStreamMpeg1System) ||
         (expected == kStreamMpeg2Video && kind == kStreamMpeg1Video) ||
         (expected == kStreamMpeg2Audio && kind == kStreamMpeg1Audio);
}

// The Video CD pattern of two system headers.
bool MatchesVideoCd(const SystemHeaderRecord& a, const SystemHeaderRecord& b) {
  for (const SystemHeaderRecord* r : {&a, &b}) {
    if (r->fixedFlag != 0 || r->cspsFlag != 1 || r->systemAudioLockFlag != 1 ||
        r->systemVideoLockFlag != 1)
      return false;
  }
  // A first header announcing video may announce no audio, and the second then no video; the next
  // line mirrors this for audio. Bounds 1 video, 0 audio followed by 0 video, 1 audio pass, while
  // 1 and 1 in the first header fail.
  if (a.videoBound != 0 && (a.audioBound != 0 || b.videoBound != 0)) return false;
  if (a.audioBound != 0 && (a.videoBound != 0 || b.audioBound != 0)) return false;
  return true;
}

}  // namespace

// Writes *length only on success, so OpenRead keeps the file size otherwise. The file pointer is
// left moved.
bool ReadFileTrailer(HANDLE file, uint64_t dataLength, uint64_t* length) {
  if (file == 0 || dataLength < 12) return false;
  if (!DecodingBuffer::SetFilePointer64(file, dataLength - 12)) return false;
  uint8_t tail[12];
  DWORD got = 0;
  if (!ReadFile(file, tail, 12, &got, nullptr) || got != 12) return false;
  if (std::memcmp(tail + 4, kTrailerTag, 8) != 0) return false;
  const uint64_t n = uint64_t(tail[0]) | uint64_t(tail[1]) << 8 | uint64_t(tail[2]) << 16 |
                     uint64_t(tail[3]) << 24;
  // In a 5012-byte file the length may be at most 5000; with 4000, the 1000 bytes between the data
  // and the trailer are ignored by OpenRead.
  if (n > dataLength - 12) return false;  // a length beyond the data is not trusted
  if (length != nullptr) *length = n;
  return true;
}

HGLOBAL OpenRead(const char* path, uint32_t mode, uint32_t expectedKind) {
  DWORD access, flags;
  switch (mode) {
    case kOpenRead:
      access = GENERIC_READ;
      flags = FILE_FLAG_RANDOM_ACCESS;
      break;
    case kOpenWrite:
      access = GENERIC_WRITE;
      flags = FILE_ATTRIBUTE_NORMAL;
      break;
    case kOpenReadWrite:
      access = GENERIC_READ | GENERIC_WRITE;
      flags = FILE_ATTRIBUTE_NORMAL;
      break;
    default:
      LibraryLastError = kErrorBadMode;
      return 0;
  }
  // The length test leaves room for the terminating zero, which the strcpy below relies on.
  if (path == nullptr || std::strlen(path) >= kDescriptorPathSize) return FailWith(kErrorFileOpen);
  const HANDLE file = CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, flags, 0);
  if (file == INVALID_HANDLE_VALUE || file == 0) return FailWith(kErrorFileOpen);
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(StreamSourceDescriptor));
  OpenGuard guard(block, file);
  if (block == 0) return FailWith(kErrorAllocation);
  auto* d = static_cast<StreamSourceDescriptor*>(GlobalLock(block));
  if (d == nullptr) return FailWith(kErrorLock);
  guard.SetLocked();
  std::strcpy(d->path, path);
  d->openMode = mode;
  d->file = file;

  // 0xFFFFFFFF can be the valid low half of a large size, so the last error is cleared first and
  // then decides whether GetFileSize failed.
  SetLastError(ERROR_SUCCESS);
  DWORD high = 0;
  const DWORD low = GetFileSize(file, &high);
  if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return FailWith(kErrorFileSize);
  d->dataLength = (uint64_t(high) << 32) | low;
  uint64_t trailerLength;
  if (ReadFileTrailer(file, d->dataLength, &trailerLength)) d->dataLength = trailerLength;

  d->streamKind = kStreamUndetermined;
  SystemHeaderRecord record;
  std::memset(&record, 0, sizeof record);
  uint32_t kind = kStreamUndetermined;
  // Replaces whatever code detection left behind, so an empty or truncated file also reports
  // kErrorNotRecognised rather than a read error.
  if (!DetectStreamKind(block, &kind) || kind == kStreamUndetermined)
    return FailWith(kErrorNotRecognised);
  // The navigation form is folded into the program stream before the comparison, and
  // ReadStreamFormat has no case for kStreamVob.
  if (kind == kStreamVob) kind = kStreamMpeg2Program;
  if (!KindAccepted(expectedKind, kind)) {
    LibraryLastError = WrongKindError(kind);
    return 0;
  }
  if (!ReadStreamFormat(block, kind, &record)) return FailWith(kErrorNotRecognised);
  // Stored only now because ReadStreamFormat needs the descriptor's kind to be undetermined while
  // it reads.
  d->streamKind = kind;
  std::memcpy(&d->format, &record, sizeof record);
  GlobalUnlock(block);
  guard.Keep();
  RememberOpenSource(file);
  LibraryLastError = kErrorNone;
  return block;
}

int GetStreamFileInfo(HGLOBAL descriptor, void* out) {
  BlockLock<StreamSourceDescriptor> d(descriptor);
  if (!d) return FailWith(kErrorInvalid);
  if (out != nullptr) std::memcpy(out, d.get(), sizeof(StreamSourceDescriptor));
  LibraryLastError = kErrorNone;
  return 1;
}

int CloseRead(HGLOBAL descriptor) {
  {
    BlockLock<StreamSourceDescriptor> d(descriptor);
    if (!d) return FailWith(kErrorInvalid);
    if (d->file != 0) {
      // Forgotten before closing: once closed, the handle value may be reused for another file,
      // whose entry would then be erased instead.
      ForgetOpenSource(d->file);
      CloseHandle(d->file);
    }
    d->file = 0;
  }
  GlobalFree(descriptor);
  LibraryLastError = kErrorNone;
  return 1;
}

int DetectStreamKind(HGLOBAL descriptor, uint32_t* kind) {
  *kind = kStreamUndetermined;
  std::unique_ptr<DecodingBuffer> b = DecodingBuffer::Open(descriptor, 10000);
  if (b == nullptr) return FailWith(kErrorBufferRead);
  uint8_t byte;
  if (!b->GetByte(&byte)) return FailWith(kErrorBufferRead);
  // Ten more sync bytes at offsets 188 to 1880 must follow, so at least 1881 bytes are needed.
  // Running out of data fails at once, while a wrong byte falls through to the other tests.
  if (byte == kTransportSyncByte) {
    int i = 0;
    for (; i < 10; ++i) {
      if (!b->SkipBits((kTransportPacketSize - 1) * 8) || !b->GetByte(&byte))
        return FailWith(kErrorBufferRead);
      if (byte != kTransportSyncByte) break;
    }
    if (i == 10) {
      *kind = kStreamMpeg2Transport;
      return 1;
    }
  }
  uint16_t word;
  if (!b->SeekTo(0, 0) || !b->GetWord(&word)) return FailWith(kErrorBufferRead);
  if (word == kAc3SyncWord || word == kAc3SyncWordSwapped) {
    b.reset();
    return ProbeAC3Format(descriptor, kind);
  }
  // Only the upper 12 bits are compared, since the low four already belong to the audio header's
  // fields.
  if ((word & 0xFFF0) == 0xFFF0) {
    b.reset();
    return ProbeMPEGAudioFormat(descriptor, kind);
  }
  if (!b->SeekTo(0, 0)) return FailWith(kErrorBufferRead);
  // Start codes other than a sequence header or pack are passed over. When neither turns up, MPEG
  // audio is tried last, which finds audio behind leading junk.
  for (;;) {
    const uint32_t code = b->FindHeaderCode(kSelectStartCode, false);
    if (code == kStartCodeSequenceHeader) {
      b.reset();
      return ProbeVideoFormat(descriptor, kind);
    }
    if (code == kStartCodePack) {
      b.reset();
      return ProbePackStreamKind(descriptor, kind);
    }
    if (code == kCodeEndOfData || code == kCodeSearchFailed) break;
  }
  b.reset();
  return ProbeMPEGAudioFormat(descriptor, kind);
}

// Scans packs and system headers until the first audio or video packet, the end of data, or a
// navigation packet that settles the kind early.
int ProbePackStreamKind(HGLOBAL descriptor, uint32_t* kind) {
  *kind = kStreamUndetermined;
  std::unique_ptr<DecodingBuffer> b = DecodingBuffer::Open(descriptor, 10000);
  if (b == nullptr) return FailWith(kErrorBufferRead);
  bool mpeg1 = false, mpeg2 = false;
  int headers = 0;
  SystemHeaderRecord scratch[2];
  std::memset(scratch, 0, sizeof scratch);
  for (;;) {
    const uint32_t code = b->FindHeaderCode(kSelectStartCode, false);
    if (code == kCodeSearchFailed) {
      return 0;
    }
    if (code == kCodeEndOfData) break;
    if (code == kStartCodePack) {
      ps::PackHeader pack;
      if (!ReadPackHeader(b.get(), &pack)) return FailWith(kErrorBufferRead);
      // Each pack header sets both flags anew, so the generation of the latest one counts.
      mpeg2 = pack.generation == ps::Generation::kMpeg2;
      mpeg1 = !mpeg2;
    } else if (code == kStartCodeSystemHeader) {
      // An MPEG-2 stream has only its first system header checked; an MPEG-1 stream keeps up to
      // two, since the Video CD test compares a pair.
      if (mpeg2 && headers == 0) {
        mpeg2 = ParseSystemHeader(b.get(), &scratch[0], true) != 0;
        headers = 1;
      } else if (!mpeg2 && headers < 2 && mpeg1) {
        mpeg1 = ParseSystemHeader(b.get(), &scratch[headers], true) != 0;
        ++headers;
      }
    } else if (IsAudioOrVideoStreamId(code)) {
      // Packets met before a pack header do not end the search.
      if (mpeg1 || mpeg2) break;
    } else if (code == kStreamIdPrivate2 && mpeg2) {
      uint16_t length;
      if (!b->GetWord(&length)) return FailWith(kErrorBufferRead);
      // Length and first byte must agree: 980 with 0 or 1018 with 1. Other private stream 2
      // packets are passed over.
      if (length == 980 || length == 1018) {
        uint8_t first;
        if (!b->GetByte(&first)) return FailWith(kErrorBufferRead);
        if ((length == 980 && first == 0) || (length == 1018 && first == 1)) {
          *kind = kStreamVob;
          return 1;
        }
      }
    }
  }
  if (mpeg2) {
    *kind = kStreamMpeg2Program;
    return 1;
  }
  if (!mpeg1) return 0;
  *kind = (headers == 2 && MatchesVideoCd(scratch[0], scratch[1])) ? kStreamVideoCd
                                                                   : kStreamMpeg1System;
  return 1;
}
