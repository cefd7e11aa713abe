/*
 * Finds where AC-3 frames begin in PES payloads and records it in the sub-stream header of each
 * output packet. Pack cuts a payload to fit and passes each part through Follow, which keeps its
 * place within a frame, or within a split frame header, from one call to the next. One packer
 * therefore has to see one stream's payloads in order.
 */
#include "libs/streamdlls/jorvane/ac3_substream.h"

#include <algorithm>

#include "mpeglib/access/audio_format.h"
#include "mpeglib/access/audio_syntax.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/ps_syntax.h"

namespace {

constexpr uint32_t kAc3HeaderBytes = audio::kAc3SyncInfoSize;

// Bytes of the AC-3 frame whose header starts at h; 0 when it is not one.
uint32_t FrameBytes(const uint8_t* h) {
  if (((uint32_t(h[0]) << 8) | h[1]) != kAc3SyncWord) return 0;
  return 2 * audio::Ac3FrameWords(h[4] >> 6, h[4] & 0x3F);
}

}  // namespace

Ac3SubStreamPacker::FrameStarts Ac3SubStreamPacker::Follow(const uint8_t* data, uint32_t n) {
  FrameStarts f;
  auto begins = [&](uint32_t at) {
    if (f.count++ == 0) f.first = at;
  };
  uint32_t i = 0;
  while (i < n) {
    if (m_skip > 0) {
      const uint32_t take = std::min(m_skip, n - i);
      i += take;
      m_skip -= take;
      continue;
    }
    if (m_headerHave > 0) {
      // The rest of a header begun in an earlier payload.
      while (m_headerHave < kAc3HeaderBytes && i < n) m_header[m_headerHave++] = data[i++];
      if (m_headerHave < kAc3HeaderBytes) break;
      m_headerHave = 0;
      const uint32_t size = FrameBytes(m_header);
      // The header bytes are already consumed: a 768-byte frame leaves 763 to skip. With an
      // unusable size m_skip stays 0 and the search resumes at the current byte.
      if (size > kAc3HeaderBytes) m_skip = size - kAc3HeaderBytes;
      continue;
    }
    // At a frame's start, or looking for one after damage.
    if (data[i] != uint8_t(kAc3SyncWord >> 8) ||
        (i + 1 < n && data[i + 1] != uint8_t(kAc3SyncWord))) {
      ++i;
      continue;
    }
    // A frame counts in the payload that holds its first byte, even if that is the last byte and
    // the rest of the sync word is still unchecked.
    if (n - i < kAc3HeaderBytes) {
      begins(i);
      m_headerHave = n - i;
      std::copy(data + i, data + n, m_header);
      break;
    }
    const uint32_t size = FrameBytes(data + i);
    if (size <= kAc3HeaderBytes) {
      ++i;
      continue;
    }
    begins(i);
    m_skip = size;
  }
  return f;
}

bool Ac3SubStreamPacker::Pack(const uint8_t* pes, uint32_t n, std::vector<uint8_t>& out) {
  ps::PesHeader h;
  if (!ps::ParsePesHeader({pes, n}, ps::Generation::kMpeg2, &h).ok()) return false;
  const uint8_t* payload = pes + h.headerLength;
  uint32_t left = n - h.headerLength;
  // The first part keeps the header as it was; further parts get a plain one.
  ps::PesHeader plain;
  plain.streamId = kStreamIdPrivate1;
  uint8_t plainHeader[ps::kMpeg2PesFixedSize];
  const uint32_t plainSize =
      ps::WritePesHeader(plain, ps::Generation::kMpeg2, {plainHeader, sizeof plainHeader});
  const uint8_t* header = pes;
  uint32_t headerSize = h.headerLength;
  // Runs at least once, so a PES with no payload still yields a packet.
  do {
    // The length field counts the bytes after the prefix and ends at 65535. A 14-byte header
    // leaves 65535 + 6 - 14 - 4 = 65523.
    const uint32_t room = 0xFFFF + ps::kPacketPrefixSize - headerSize - kAc3SubStreamHeaderBytes;
    const uint32_t take = std::min(left, room);
    const FrameStarts f = Follow(payload, take);
    const size_t at = out.size();
    out.insert(out.end(), header, header + headerSize);
    // Patches the copy, leaving the input as it was; at is an index because the insert may
    // reallocate out.
    ps::WritePacketLength(out.data() + at, uint16_t(headerSize - ps::kPacketPrefixSize +
                                                    kAc3SubStreamHeaderBytes + take));
    // Offset 0 gives pointer 1, so 0 is free to mean that no frame begins here.
    const uint32_t pointer = f.count ? f.first + 1 : 0;  // counted from the pointer's last byte
    const uint8_t sub[kAc3SubStreamHeaderBytes] = {uint8_t(kSubStreamAc3First + m_stream),
                                                   uint8_t(std::min<uint32_t>(f.count, 0xFF)),
                                                   uint8_t(pointer >> 8), uint8_t(pointer)};
    out.insert(out.end(), sub, sub + kAc3SubStreamHeaderBytes);
    out.insert(out.end(), payload, payload + take);
    payload += take;
    left -= take;
    header = plainHeader;
    headerSize = plainSize;
  } while (left > 0);
  return true;
}
