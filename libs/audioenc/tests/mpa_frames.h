// An independent reader of MPEG audio Layer I/II frames for checks: header fields,
// frame lengths, allocation and SCFSI fields, and the CRC-16 of the protected bits.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace selvane_test {

struct MpaHeader {
  int id = 0, layer = 0, protection = 0, bitrateIndex = 0, sfIndex = 0, padding = 0, privateBit = 0;
  int mode = 0, modeExt = 0, copyright = 0, original = 0, emphasis = 0;

  int Channels() const { return mode == 3 ? 1 : 2; }
  int SampleRate() const {
    static const int kRates[2][3] = {{22050, 24000, 16000}, {44100, 48000, 32000}};
    return sfIndex < 3 ? kRates[id][sfIndex] : 0;
  }
  int Kbps() const {
    static const int kL1[15] = {0,   32,  64,  96,  128, 160, 192, 224,
                                256, 288, 320, 352, 384, 416, 448};
    static const int kL2[15] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
    static const int kLsfL1[15] = {0,   32,  48,  56,  64,  80,  96, 112,
                                   128, 144, 160, 176, 192, 224, 256};
    static const int kLsfL2[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    if (bitrateIndex < 1 || bitrateIndex > 14) return 0;
    if (id == 1) return layer == 1 ? kL1[bitrateIndex] : kL2[bitrateIndex];
    return layer == 1 ? kLsfL1[bitrateIndex] : kLsfL2[bitrateIndex];
  }
  // Frame length in bytes (ISO/IEC 11172-3 2.4.3.1, 13818-3 for the low rates).
  int Bytes() const {
    const long rate = SampleRate();
    if (rate == 0 || Kbps() == 0) return 0;
    if (layer == 1) return static_cast<int>((12000L * Kbps() / rate + padding) * 4);
    return static_cast<int>(144000L * Kbps() / rate + padding);
  }
  int Bound() const { return mode == 1 ? 4 * (modeExt + 1) : 32; }
};

inline bool ParseHeader(const uint8_t* p, MpaHeader& h) {
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
  if ((p[1] & 0x10) == 0) return false;  // 2.5 extension
  h.id = (p[1] >> 3) & 1;
  const int layerBits = (p[1] >> 1) & 3;
  h.layer = 4 - layerBits;
  h.protection = p[1] & 1;
  h.bitrateIndex = p[2] >> 4;
  h.sfIndex = (p[2] >> 2) & 3;
  h.padding = (p[2] >> 1) & 1;
  h.privateBit = p[2] & 1;
  h.mode = p[3] >> 6;
  h.modeExt = (p[3] >> 4) & 3;
  h.copyright = (p[3] >> 3) & 1;
  h.original = (p[3] >> 2) & 1;
  h.emphasis = p[3] & 3;
  return layerBits != 0 && h.layer <= 2;
}

class BitReader {
 public:
  BitReader(const uint8_t* p, int bit) : m_p(p), m_pos(bit) {}
  int Get(int n) {
    int v = 0;
    for (int i = 0; i < n; ++i, ++m_pos)
      v = (v << 1) | ((m_p[m_pos >> 3] >> (7 - (m_pos & 7))) & 1);
    return v;
  }
  int Pos() const { return m_pos; }

 private:
  const uint8_t* m_p;
  int m_pos;
};

struct SideInfo {
  int limit = 32, bound = 32, channels = 2;
  int nbal[32] = {};
  int alloc[2][32] = {};
  int scfsi[2][32] = {};
  int start = 32, end = 32;  // bit range of the side information
};

// Bits of the allocation field per sub-band of the Layer II table the decoder selects.
inline int Layer2Nbal(const MpaHeader& h, int nbal[32]) {
  for (int sb = 0; sb < 32; ++sb) nbal[sb] = 0;
  auto fill = [&](int from, int to, int bits) {
    for (int sb = from; sb <= to; ++sb) nbal[sb] = bits;
  };
  if (h.id == 0) {  // ISO/IEC 13818-3 Table B.1
    fill(0, 3, 4);
    fill(4, 10, 3);
    fill(11, 29, 2);
    return 30;
  }
  const int perChannel = h.Kbps() / h.Channels();
  if (perChannel == 32 || perChannel == 48) {
    fill(0, 1, 4);
    if (h.sfIndex == 2) {  // 32 kHz: Table B.2d
      fill(2, 11, 3);
      return 12;
    }
    fill(2, 7, 3);  // Table B.2c
    return 8;
  }
  fill(0, 10, 4);
  fill(11, 22, 3);
  if (h.sfIndex == 1 || perChannel <= 80) {  // Table B.2a
    fill(23, 26, 2);
    return 27;
  }
  fill(23, 29, 2);  // Table B.2b
  return 30;
}

inline SideInfo ParseSideInfo(const uint8_t* frame, const MpaHeader& h) {
  SideInfo s;
  s.channels = h.Channels();
  s.start = h.protection ? 32 : 48;
  BitReader r(frame, s.start);
  if (h.layer == 1) {
    s.limit = 32;
    s.bound = std::min(h.Bound(), 32);
    for (int sb = 0; sb < 32; ++sb) {
      s.nbal[sb] = 4;
      if (sb < s.bound) {
        for (int ch = 0; ch < s.channels; ++ch) s.alloc[ch][sb] = r.Get(4);
      } else {
        s.alloc[0][sb] = r.Get(4);
        s.alloc[1][sb] = s.alloc[0][sb];
      }
    }
  } else {
    s.limit = Layer2Nbal(h, s.nbal);
    s.bound = std::min(h.Bound(), s.limit);
    for (int sb = 0; sb < s.limit; ++sb) {
      if (sb < s.bound) {
        for (int ch = 0; ch < s.channels; ++ch) s.alloc[ch][sb] = r.Get(s.nbal[sb]);
      } else {
        s.alloc[0][sb] = r.Get(s.nbal[sb]);
        s.alloc[1][sb] = s.alloc[0][sb];
      }
    }
    for (int sb = 0; sb < s.limit; ++sb)
      for (int ch = 0; ch < s.channels; ++ch)
        if (s.alloc[ch][sb]) s.scfsi[ch][sb] = r.Get(2);
  }
  s.end = r.Pos();
  return s;
}

// CRC-16 (x^16 + x^15 + x^2 + 1, preset 0xFFFF) of header bits 16..31 and the side information.
inline uint16_t ProtectedBitsCrc(const uint8_t* frame, const SideInfo& s) {
  uint32_t reg = 0xFFFF;
  auto feed = [&](int bit) {
    reg <<= 1;
    if (((reg >> 16) & 1) != static_cast<uint32_t>(bit)) reg ^= 0x8005;
    reg &= 0xFFFF;
  };
  BitReader a(frame, 16);
  for (int i = 0; i < 16; ++i) feed(a.Get(1));
  BitReader b(frame, s.start);
  for (int i = s.start; i < s.end; ++i) feed(b.Get(1));
  return static_cast<uint16_t>(reg);
}

// Splits a stream into frames by their headers; stops at the first bad header.
inline std::vector<std::vector<uint8_t>> SplitFrames(const std::vector<uint8_t>& stream) {
  std::vector<std::vector<uint8_t>> frames;
  size_t pos = 0;
  while (pos + 4 <= stream.size()) {
    MpaHeader h;
    if (!ParseHeader(&stream[pos], h) || h.Bytes() <= 4 || pos + h.Bytes() > stream.size()) break;
    frames.emplace_back(stream.begin() + static_cast<long>(pos),
                        stream.begin() + static_cast<long>(pos + h.Bytes()));
    pos += h.Bytes();
  }
  return frames;
}

}  // namespace selvane_test
