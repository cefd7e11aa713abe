// Where each audio frame of one stream lies in the stream's payload, walked
// once from the frame headers: the multiplexer stamps and removes real frames,
// whatever padding the encoder chose.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "mpeglib/access/audio_syntax.h"
#include "platform/win32/win32.h"

class MuxAudioFrames {
 public:
  // Frames of the payload bytes; a frame cut by the end runs to the end. Bytes
  // that hold no frame header are stepped over until the next header.
  void Walk(audio::FrameKind kind, std::span<const uint8_t> bytes) {
    Begin(bytes.size());
    Feed(kind, bytes, 0, true);
  }
  // The same walk piecewise: Begin, then Feed with runs of bytes in order, each
  // starting at the payload offset (offset) the previous Feed returned or
  // before it; last with the run that reaches the end.
  void Begin(uint64_t payloadBytes);
  uint64_t Feed(audio::FrameKind kind, std::span<const uint8_t> bytes, uint64_t offset, bool last);

  // Frames at known places (rising starts).
  void Assign(std::vector<uint64_t> starts, uint64_t payloadBytes) {
    m_starts = std::move(starts);
    m_payloadBytes = payloadBytes;
  }

  uint32_t Count() const { return uint32_t(m_starts.size()); }
  uint64_t PayloadBytes() const { return m_payloadBytes; }
  uint64_t Start(uint32_t n) const { return n < Count() ? m_starts[n] : m_payloadBytes; }
  // One past the last byte of frame n (the next frame's start).
  uint64_t End(uint32_t n) const { return Start(n + 1); }
  // The first frame whose first byte is at or after offset; Count() when none.
  uint32_t FirstAtOrAfter(uint64_t offset) const;
  // Frames complete when offset bytes have been delivered (the frame that
  // holds byte offset is the first one not complete).
  uint32_t CompleteBefore(uint64_t offset) const;

 private:
  std::vector<uint64_t> m_starts;
  uint64_t m_payloadBytes = 0;
  uint64_t m_next = 0;  // where the walk goes on
};

// Walks the audio payload of a stream (elementary, or audio stream
// streamNumber of a pack-based file) through one reading buffer. 1 on
// success; 0 when it cannot be read or holds no frame.
int BuildMuxAudioFrames(HGLOBAL descriptor, uint8_t streamNumber, audio::FrameKind kind,
                        MuxAudioFrames* frames);
