// AC-3 PES packets of a transport stream (whole frames after the PES header)
// turned into the private stream 1 packets of a program stream, which carry
// a sub-stream header before the frames: sub-stream id 0x80 + n, the number
// of frames that begin in the packet and the first access unit pointer.
#pragma once

#include <cstdint>
#include <vector>

class Ac3SubStreamPacker {
 public:
  explicit Ac3SubStreamPacker(uint32_t stream = 0) : m_stream(stream) {}

  // Appends the packet(s) for one whole PES packet (its start code and
  // length on) to out. A PES too long for the extra header is split, the
  // time stamps staying with the first part. False for a PES whose header
  // cannot be read.
  bool Pack(const uint8_t* pes, uint32_t n, std::vector<uint8_t>& out);

 private:
  struct FrameStarts {
    uint32_t count = 0;
    uint32_t first = 0;  // offset of the first frame that begins in the bytes
  };
  // Follows the frames through the next payload bytes.
  FrameStarts Follow(const uint8_t* data, uint32_t n);

  uint32_t m_stream;
  uint32_t m_skip = 0;       // bytes of the current frame still to come
  uint8_t m_header[5] = {};  // a frame header begun at the end of a payload
  uint32_t m_headerHave = 0;
};
