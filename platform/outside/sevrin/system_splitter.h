// Splits an MPEG-1 system stream (MPEG-2 pack and PES headers are understood too)
// into the payloads of its first audio and first video stream. Bytes are fed in
// pieces of any size; bytes between packs (the zero fill of Video CD audio
// sectors, damage) are skipped up to the next start code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace sevrin {

class SystemSplitter {
 public:
  enum class Kind { kAudio, kVideo };
  // Receives each payload; returns false to stop (a write error).
  using Sink = std::function<bool(Kind kind, const uint8_t* data, size_t size)>;

  explicit SystemSplitter(Sink sink) : m_sink(std::move(sink)) {}

  // False once the sink has failed. An unfinished packet at the end of the
  // stream is never passed on.
  bool Feed(const uint8_t* data, size_t size);

  int AudioStreamId() const { return m_audioId; }
  int VideoStreamId() const { return m_videoId; }

 private:
  // Parses whole units at the front of m_pending; returns the bytes consumed.
  size_t Parse();
  bool Packet(const uint8_t* p, size_t size);

  Sink m_sink;
  std::vector<uint8_t> m_pending;
  int m_audioId = -1;
  int m_videoId = -1;
  bool m_failed = false;
};

}  // namespace sevrin
