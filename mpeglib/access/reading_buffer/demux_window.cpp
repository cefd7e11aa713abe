// The demultiplexing window: payload of consecutive packets of the current
// video stream copied into a second window, so that the plain start-code scan
// runs over a contiguous elementary stream; segments map it back to packet
// positions.
#include <cstdlib>
#include <cstring>
#include <new>

#include "mpeglib/access/reading_buffer/decoding_buffer.h"

namespace {

// DemuxStartCode scans a second DecodingBuffer, m_demux, which RefillDemux fills with payload of
// one stream taken through the main buffer, noting each copied piece in m_segments. MapDemuxIndex
// turns a hit in that window back into a packet position and offset, and the main buffer is then
// moved just behind the code, so that further reads go on from there. While the segment list is
// empty, the next fill starts at the current packet; otherwise it continues from the last bytes of
// the old window. The size bounds one fill and keeps segment counts within 16 bits.
constexpr uint32_t kDemuxSize = 10000;

}  // namespace

void DecodingBuffer::FreeSegments() {
  while (m_segments) {
    DemuxSegment* next = m_segments->next;
    std::free(m_segments);
    m_segments = next;
  }
}

int DecodingBuffer::AttachDemuxBuffer() {
  // Attach and reset hand over to each other only in opposite states of m_demux, so the calls
  // cannot loop.
  if (m_demux) return ResetDemuxBuffer();
  m_demux = new (std::nothrow)
      DecodingBuffer(DemuxTag{}, m_descriptor, m_dataLength, m_file, m_kind, kDemuxSize);
  if (!m_demux || !m_demux->IsValid()) {
    delete m_demux;
    m_demux = nullptr;
    return SetError(kErrorAllocation);
  }
  FreeSegments();
  // No packet lies at this position, so the first code found cannot pass for a repeat.
  m_lastDemuxCode = {~0ull, 0};
  m_demuxContinued = false;
  return 1;
}

int DecodingBuffer::ResetDemuxBuffer() {
  if (!m_demux) return AttachDemuxBuffer();
  FreeSegments();
  m_demux->m_validBytes = m_demux->m_readIndex = m_demux->m_bitOffset = 0;
  m_lastDemuxCode = {~0ull, 0};
  m_demuxContinued = false;
  return 1;
}

int DecodingBuffer::DeleteDemuxBuffer() {
  FreeSegments();
  delete m_demux;
  m_demux = nullptr;
  return 1;
}

// The newest segment comes first in the list, so the walk goes down from the window's end. With
// counts 300 and then 200, index 450 is byte 150 of the newer segment and index 299 is byte 299 of
// the older one.
bool DecodingBuffer::MapDemuxIndex(uint32_t index, StreamCodePosition* out) const {
  uint32_t end = m_demux->m_validBytes;
  for (const DemuxSegment* s = m_segments; s; s = s->next) {
    const uint32_t start = end - s->count;
    if (index >= start) {
      *out = {s->position, static_cast<uint16_t>(s->offset + (index - start))};
      return true;
    }
    end = start;
  }
  return false;
}

int DecodingBuffer::RefillDemux() {
  DecodingBuffer& d = *m_demux;
  if (!m_segments) {
    if (!SeekTo(m_packetPosition, m_entryOffset)) {
      FreeSegments();
      return SetError(kErrorSeekPacket);
    }
    m_demuxContinued = false;
  } else {
    // Read the last 4 bytes again, so that a code on the border is not lost.
    const uint32_t valid = d.m_validBytes;
    StreamCodePosition p;
    if (!MapDemuxIndex(valid >= 4 ? valid - 4 : 0, &p)) {
      FreeSegments();
      return SetError(kErrorSeekPacket);
    }
    FreeSegments();
    if (!SeekTo(p.position, p.offset)) return SetError(kErrorSeekPacket);
    // Fewer than 4 bytes cannot hold a code already reported, so only a longer window needs the
    // check for repeats.
    m_demuxContinued = valid >= 4;
  }
  d.m_validBytes = d.m_readIndex = d.m_bitOffset = 0;
  const uint16_t id = m_streamId;
  uint32_t n = d.m_size;
  while (n > 0) {
    if (m_readIndex >= PayloadEnd()) {
      // Running out of packets only ends the fill early; what was copied so far is still scanned.
      if (!NextPacketOfStream(id)) break;
      continue;
    }
    int64_t left = PayloadEnd() - int64_t(m_readIndex);
    if (left > n) left = n;
    auto* segment = static_cast<DemuxSegment*>(std::malloc(sizeof(DemuxSegment)));
    if (!segment) return SetError(kErrorAllocation);
    *segment = {m_packetPosition, m_segments,
                static_cast<uint16_t>(int64_t(m_readIndex) - PayloadBegin()),
                static_cast<uint16_t>(left)};
    // Linked before the copy, so that FreeSegments also releases it when the refill fails.
    m_segments = segment;
    uint32_t todo = static_cast<uint32_t>(left);
    bool cut = false;
    while (todo > 0) {
      if (m_readIndex >= m_validBytes && !EnsureWindow(1)) {
        if (!m_endFlag) {
          FreeSegments();
          d.m_validBytes = 0;
          return SetError(kErrorRefill);
        }
        // The data end inside the payload: keep what was copied.
        segment->count = static_cast<uint16_t>(segment->count - todo);
        cut = true;
        break;
      }
      uint32_t chunk = m_validBytes - m_readIndex;
      if (chunk > todo) chunk = todo;
      std::memcpy(d.m_data + d.m_validBytes, m_data + m_readIndex, chunk);
      d.m_validBytes += chunk;
      m_readIndex += chunk;
      todo -= chunk;
    }
    if (cut) break;
    n -= static_cast<uint32_t>(left);
  }
  return 1;
}

uint32_t DecodingBuffer::DemuxStartCode() {
  DecodingBuffer& d = *m_demux;
  for (;;) {
    const uint32_t code = d.FindHeaderCode(kSelectStartCode, false);
    if (code == kCodeSearchFailed) return kCodeSearchFailed;
    if (code == kCodeEndOfData) {
      // Both values are taken before the refill, which replaces them.
      const uint32_t before = d.m_validBytes;
      const bool hadSegments = m_segments != nullptr;
      if (!RefillDemux()) {
        if (m_endFlag && m_readIndex >= m_validBytes) return kCodeEndOfData;
        return kCodeSearchFailed;
      }
      // Nothing beyond the re-read bytes: the stream ends or cannot go on.
      const uint32_t reread = hadSegments ? (before >= 4 ? 4 : before) : 0;
      if (d.m_validBytes <= reread)
        return m_endFlag && m_readIndex >= m_validBytes ? kCodeEndOfData : kCodeSearchFailed;
      continue;
    }
    if (code != kStartCodeSequenceHeader && code != kStartCodeExtension &&
        code != kStartCodeSequenceEnd && code != kStartCodeGroup && code != kStartCodePicture)
      continue;
    const uint32_t first = d.m_readIndex - 4;
    StreamCodePosition p;
    if (!MapDemuxIndex(first, &p)) return kCodeSearchFailed;
    // With a first fill of 10000 bytes, a code at byte 9996 comes up again at index 0 of the next
    // window and is dropped; one at 9997 was incomplete before, so it is new.
    if (m_demuxContinued && first < 4 && p.position == m_lastDemuxCode.position &&
        p.offset == m_lastDemuxCode.offset)
      continue;  // already reported from the previous window
    m_lastDemuxCode = p;
    m_rememberedPosition = p.position;
    m_rememberedOffset = p.offset;
    if (!SeekTo(p.position, p.offset) || !SkipBits(32)) return kCodeSearchFailed;
    return code;
  }
}
