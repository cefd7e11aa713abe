// Padding decision, frame header, side information, CRC-16 and frame packing.
#pragma once

#include <cstdint>

#include "libs/audioenc/frame_data.h"

namespace selvane {

// MSB-first bit writer over a fixed buffer; writes past the end are dropped.
class BitWriter {
 public:
  BitWriter(uint8_t* buf, int bytes) : m_buf(buf), m_bytes(bytes) {}
  void Put(uint32_t value, int bits);
  int Position() const { return m_pos; }
  void Seek(int bit) { m_pos = bit; }

 private:
  uint8_t* m_buf;
  int m_bytes;
  int m_pos = 0;
};

// CRC-16, generator 0x8005, over `bits` bits of buf starting at bit `from`, MSB first.
uint16_t FrameCrc16(const uint8_t* buf, int from, int bits, uint16_t crc = 0xFFFF);

// Bitrate index (1..14) of total kbit/s for the layer and MPEG version, 0 when none.
int BitrateIndex(int layer, bool lowRates, int kbps);
// Frame length in bytes for the settings and padding bit (0 when the rate is unknown).
int FrameLength(const FrameSettings& s, int padding);

class FramePacker {
 public:
  // Padding bit of the frame from the remainder kept since the encoding began.
  int DecidePadding(const FrameSettings& s);
  // Builds the frame into buf (at least kFrameBufferBytes); returns its length, 0 when refused.
  int PackFrame(const FrameData& f, const FrameSettings& s, uint8_t* buf) const;

  int32_t remainder = 0;
};

}  // namespace selvane
