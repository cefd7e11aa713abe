/*
 * Records where each audio frame starts in a stream's payload, so that byte offsets can be turned
 * into frame counts. BuildMuxAudioFrames calls Begin once, then Feed with consecutive chunks, and
 * m_next carries the search position from one to the next. The starts are appended in ascending
 * order, which the binary searches rely on.
 */
#include "mpeglib/streams/mux/mux_audio_frames.h"

#include <algorithm>

#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/streams/mux/mux_reader.h"

void MuxAudioFrames::Begin(uint64_t payloadBytes) {
  m_starts.clear();
  m_payloadBytes = payloadBytes;
  m_next = 0;
}

uint64_t MuxAudioFrames::Feed(audio::FrameKind kind, std::span<const uint8_t> bytes,
                              uint64_t offset, bool last) {
  const uint64_t end = offset + bytes.size();
  while (m_next >= offset && m_next < end && m_next < m_payloadBytes) {
    const audio::Result r = audio::ParseFrameAt(kind, bytes, size_t(m_next - offset));
    if (r.ok() && r.length > 0) {
      m_starts.push_back(m_next);
      m_next += r.length;
    } else if (r.status == audio::Status::kNeedMore && !last) {
      // A header or frame cut off by the end of the chunk waits for more bytes; in the last chunk
      // it is stepped over byte by byte.
      break;
    } else {
      ++m_next;  // no frame here: look for the next header
    }
  }
  return m_next;
}

uint32_t MuxAudioFrames::FirstAtOrAfter(uint64_t offset) const {
  return uint32_t(std::lower_bound(m_starts.begin(), m_starts.end(), offset) - m_starts.begin());
}

// The last frame started by offset counts as unfinished. With starts 0, 100 and 200, offset 200
// gives 2 and offset 150 gives 1.
uint32_t MuxAudioFrames::CompleteBefore(uint64_t offset) const {
  if (offset >= m_payloadBytes) return Count();
  const auto started = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
  return started == m_starts.begin() ? 0 : uint32_t(started - m_starts.begin() - 1);
}

int BuildMuxAudioFrames(HGLOBAL descriptor, uint8_t streamNumber, audio::FrameKind kind,
                        MuxAudioFrames* frames) {
  MuxStreamReader reader;
  uint64_t total = 0;
  if (!reader.Open(descriptor, AudioStreamId(streamNumber), &total)) return 0;
  frames->Begin(total);
  constexpr uint32_t kChunk = 1 << 16;
  std::vector<uint8_t> buffer;
  buffer.reserve(kChunk * 2);
  uint64_t base = 0;  // payload offset of buffer[0]
  uint64_t read = 0;
  while (read < total) {
    const uint32_t want = uint32_t(std::min<uint64_t>(kChunk, total - read));
    const size_t kept = buffer.size();
    buffer.resize(kept + want);
    if (!reader.Read(buffer.data() + kept, want)) return 0;
    read += want;
    const uint64_t next = frames->Feed(kind, buffer, base, read == total);
    // Keep the bytes from where the walk goes on (none when it is past them).
    const uint64_t drop = std::min<uint64_t>(next - base, buffer.size());
    // If the walk stops at 65400 of 65536 bytes, 136 bytes stay and base becomes 65400; if it
    // stops at 65900, the buffer empties and base becomes 65536.
    buffer.erase(buffer.begin(), buffer.begin() + ptrdiff_t(drop));
    base += drop;
  }
  return frames->Count() != 0 ? 1 : 0;
}
