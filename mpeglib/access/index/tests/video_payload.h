// Test helper: the payload of one stream of a pack stream (video 0xE0 unless
// told), read by a plain walk over packs and packets (independent of the
// library), and the picture start codes in it.
#pragma once

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace videopayload {

// Offset of the payload in a packet that starts at i and ends at end.
inline size_t PayloadStart(const std::vector<uint8_t>& f, size_t i, size_t end) {
  size_t p = i + 6;
  if (p < end && (f[p] & 0xC0) == 0x80) return p + 3 < end ? p + 3 + f[p + 2] : end;
  while (p < end && f[p] == 0xFF) ++p;
  if (p < end && (f[p] & 0xC0) == 0x40) p += 2;
  if (p < end) p += (f[p] & 0xF0) == 0x20 ? 5 : (f[p] & 0xF0) == 0x30 ? 10 : 1;
  return p;
}

// The payload bytes of the packets of one stream from a packet position and
// payload offset on, at most want bytes (all of video 0xE0 with the defaults).
// A stream above 0xFF is sub-stream (stream & 0xFF) of private stream 1, whose
// payload starts behind its 4 sub-stream header bytes.
inline std::vector<uint8_t> Payload(const std::vector<uint8_t>& f, size_t from = 0,
                                    uint32_t offset = 0, size_t want = SIZE_MAX,
                                    uint32_t stream = 0xE0) {
  std::vector<uint8_t> out;
  size_t i = from;
  while (out.size() < want && i + 6 <= f.size()) {
    if (!(f[i] == 0 && f[i + 1] == 0 && f[i + 2] == 1) || f[i + 3] < 0xBA) {
      ++i;
      continue;
    }
    if (f[i + 3] == 0xBA) {
      i += (f[i + 4] & 0xC0) == 0x40 && i + 14 <= f.size() ? 14 + (f[i + 13] & 7) : 12;
      continue;
    }
    const size_t end = std::min(f.size(), i + 6 + (size_t(f[i + 4]) << 8 | f[i + 5]));
    size_t start = PayloadStart(f, i, end);
    bool ours = f[i + 3] == stream;
    if (stream > 0xFF && f[i + 3] == 0xBD && start < end && f[start] == (stream & 0xFF)) {
      ours = true;
      start += 4;
    }
    if (ours) {
      for (size_t p = start + offset; p < end && out.size() < want; ++p) out.push_back(f[p]);
      offset = 0;
    }
    i = end;
  }
  return out;
}

inline uint32_t PictureCodes(const std::vector<uint8_t>& d) {
  uint32_t n = 0;
  for (size_t i = 0; i + 4 <= d.size(); ++i)
    if (d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 1 && d[i + 3] == 0) ++n;
  return n;
}

// An upper bound of the pictures of the data: its picture start codes, or
// those of its video payload when it is a pack stream.
inline uint32_t PictureBound(const std::vector<uint8_t>& d) {
  const uint32_t plain = PictureCodes(d), payload = PictureCodes(Payload(d));
  return plain > payload ? plain : payload;
}

}  // namespace videopayload
