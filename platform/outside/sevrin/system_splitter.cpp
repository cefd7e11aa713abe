/*
 * Collects the fed bytes until whole units are at hand and passes audio and video payloads to the
 * sink. Feed appends to m_pending, Parse walks it and gives each complete packet to Packet, and
 * the unparsed tail waits for the next Feed. The first audio id and the first video id seen stay
 * chosen. A sink failure sets m_failed, which ends parsing for good.
 */
#include "platform/outside/sevrin/system_splitter.h"

#include <algorithm>

namespace sevrin {
namespace {

constexpr uint8_t kEndCode = 0xB9;
constexpr uint8_t kPackStart = 0xBA;

// Start codes below 0xB9 occur inside video payload, so they do not begin a unit here.
bool IsUnitStart(const uint8_t* p) {
  return p[0] == 0 && p[1] == 0 && p[2] == 1 && p[3] >= kEndCode;
}

}  // namespace

bool SystemSplitter::Feed(const uint8_t* data, size_t size) {
  if (m_failed) return false;
  m_pending.insert(m_pending.end(), data, data + size);
  const size_t used = Parse();
  m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(used));
  return !m_failed;
}

size_t SystemSplitter::Parse() {
  const uint8_t* b = m_pending.data();
  const size_t n = m_pending.size();
  size_t pos = 0;
  while (!m_failed && n - pos >= 4) {
    if (!IsUnitStart(b + pos)) {
      // Resynchronise on the next 00 00 01; keep a possible prefix at the end.
      size_t next = pos + 1;
      while (next + 3 <= n && !(b[next] == 0 && b[next + 1] == 0 && b[next + 2] == 1)) ++next;
      // Without a match the search ends at n - 2, so a 00 00 split from its 01 stays pending.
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
      // The big-endian length leaves out the first six bytes: 07 EC gives 6 + 2028 = 2034.
      const size_t length = 6 + (size_t(b[pos + 4]) << 8 | b[pos + 5]);
      if (avail < length) break;
      if (!Packet(b + pos, length)) m_failed = true;
      pos += length;
    }
  }
  return pos;
}

bool SystemSplitter::Packet(const uint8_t* p, size_t size) {
  const int id = p[3];
  Kind kind;
  if (id >= 0xC0 && id <= 0xDF) {
    if (m_audioId < 0) m_audioId = id;
    if (id != m_audioId) return true;
    kind = Kind::kAudio;
  } else if (id >= 0xE0 && id <= 0xEF) {
    if (m_videoId < 0) m_videoId = id;
    if (id != m_videoId) return true;
    kind = Kind::kVideo;
  } else {
    return true;  // system header, padding, private streams
  }

  size_t i = 6;
  if (i < size && (p[i] >> 6) == 2) {  // MPEG-2 PES header
    if (i + 3 > size) return true;
    // The third byte counts the optional header bytes after it: with 5 there, the payload starts
    // at 6 + 3 + 5 = 14.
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
  return m_sink(kind, p + i, size - i);
}

}  // namespace sevrin
