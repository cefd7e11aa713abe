#include "platform/outside/sevrin/system_splitter.h"

#include <algorithm>

namespace sevrin {
namespace {

constexpr uint8_t kEndCode = 0xB9;
constexpr uint8_t kPackStart = 0xBA;

bool isUnitStart(const uint8_t* p) {
  return p[0] == 0 && p[1] == 0 && p[2] == 1 && p[3] >= kEndCode;
}

}  // namespace

bool SystemSplitter::feed(const uint8_t* data, size_t size) {
  if (failed_) return false;
  pending_.insert(pending_.end(), data, data + size);
  const size_t used = parse();
  pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(used));
  return !failed_;
}

size_t SystemSplitter::parse() {
  const uint8_t* b = pending_.data();
  const size_t n = pending_.size();
  size_t pos = 0;
  while (!failed_ && n - pos >= 4) {
    if (!isUnitStart(b + pos)) {
      // Resynchronise on the next 00 00 01; keep a possible prefix at the end.
      size_t next = pos + 1;
      while (next + 3 <= n && !(b[next] == 0 && b[next + 1] == 0 && b[next + 2] == 1)) ++next;
      pos = std::min(next, n);
      continue;
    }
    const size_t avail = n - pos;
    const uint8_t code = b[pos + 3];
    if (code == kEndCode) {
      pos += 4;
    } else if (code == kPackStart) {
      if (avail < 5) break;
      size_t length;
      if ((b[pos + 4] >> 6) == 1) {  // MPEG-2 pack header
        if (avail < 14) break;
        length = 14 + (b[pos + 13] & 7);
      } else if ((b[pos + 4] >> 4) == 2) {  // MPEG-1 pack header
        length = 12;
      } else {
        length = 4;  // not a pack header after all
      }
      if (avail < length) break;
      pos += length;
    } else {
      if (avail < 6) break;
      const size_t length = 6 + (size_t(b[pos + 4]) << 8 | b[pos + 5]);
      if (avail < length) break;
      if (!packet(b + pos, length)) failed_ = true;
      pos += length;
    }
  }
  return pos;
}

bool SystemSplitter::packet(const uint8_t* p, size_t size) {
  const int id = p[3];
  Kind kind;
  if (id >= 0xC0 && id <= 0xDF) {
    if (audioId_ < 0) audioId_ = id;
    if (id != audioId_) return true;
    kind = Kind::kAudio;
  } else if (id >= 0xE0 && id <= 0xEF) {
    if (videoId_ < 0) videoId_ = id;
    if (id != videoId_) return true;
    kind = Kind::kVideo;
  } else {
    return true;  // system header, padding, private streams
  }

  size_t i = 6;
  if (i < size && (p[i] >> 6) == 2) {  // MPEG-2 PES header
    if (i + 3 > size) return true;
    i += 3 + p[i + 2];
  } else {
    for (int stuffing = 0; i < size && p[i] == 0xFF && stuffing < 16; ++stuffing) ++i;
    if (i < size && (p[i] >> 6) == 1) i += 2;  // STD buffer size
    if (i >= size) return true;
    if ((p[i] >> 4) == 2) {
      i += 5;  // PTS
    } else if ((p[i] >> 4) == 3) {
      i += 10;  // PTS and DTS
    } else if (p[i] == 0x0F) {
      i += 1;
    } else {
      return true;  // damaged header: drop the packet
    }
  }
  if (i >= size) return true;
  return sink_(kind, p + i, size - i);
}

}  // namespace sevrin
