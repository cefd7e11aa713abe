#include "libs/audioenc/frame_packing.h"

#include <algorithm>
#include <cstring>

#include "libs/audioenc/bit_allocation.h"

namespace selvane {
namespace {

const int kBitrates[4][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 Layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG-1 Layer II
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // low rates Layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // low rates Layer II
};

int SamplingIndex(int rate) {
  switch (rate) {
    case 44:
    case 22:
      return 0;
    case 48:
    case 24:
      return 1;
    case 32:
    case 16:
      return 2;
    default:
      return -1;
  }
}

}  // namespace

void BitWriter::Put(uint32_t value, int bits) {
  while (bits > 0) {
    const int byte = m_pos >> 3, room = 8 - (m_pos & 7);
    const int n = bits < room ? bits : room;
    const uint32_t chunk = (value >> (bits - n)) & ((1u << n) - 1);
    if (byte < m_bytes) {
      const int shift = room - n;
      const uint8_t mask = static_cast<uint8_t>(((1u << n) - 1) << shift);
      m_buf[byte] = static_cast<uint8_t>((m_buf[byte] & ~mask) | (chunk << shift));
    }
    m_pos += n;
    bits -= n;
  }
}

uint16_t FrameCrc16(const uint8_t* buf, int from, int bits, uint16_t crc) {
  for (int i = from; i < from + bits; ++i) {
    const int bit = (buf[i >> 3] >> (7 - (i & 7))) & 1;
    const int top = (crc >> 15) & 1;
    crc = static_cast<uint16_t>(crc << 1);
    if (top ^ bit) crc ^= 0x8005;
  }
  return crc;
}

int BitrateIndex(int layer, bool lowRates, int kbps) {
  const int* row = kBitrates[(lowRates ? 2 : 0) + (layer == 2 ? 1 : 0)];
  for (int i = 1; i < 15; ++i)
    if (row[i] == kbps) return i;
  return 0;
}

int FrameLength(const FrameSettings& s, int padding) {
  const int64_t k = static_cast<int16_t>(s.channels * s.bitrate);
  int64_t len = 0;
  if (s.layer == 2) {
    if (s.rate == 44)
      len = padding + 144000 * k / 44100;
    else if (s.rate == 22)
      len = padding + 144000 * k / 22050;
    else if (s.rate > 0)
      len = 144 * k / s.rate;
  } else {
    if (s.rate == 44)
      len = 4 * (padding + 12000 * k / 44100);
    else if (s.rate == 22)
      len = 4 * (padding + 12000 * k / 22050);
    else if (s.rate > 0)
      len = 48 * k / s.rate;
  }
  return static_cast<int>(std::clamp<int64_t>(len, -1, 1 << 20));
}

int FramePacker::DecidePadding(const FrameSettings& s) {
  if ((s.rate != 44 && s.rate != 22) || s.firstFrame) return 0;
  const int m = s.rate == 44 ? 882 : 441;
  const int k = static_cast<int16_t>(s.channels * s.bitrate);
  int step = ((s.layer == 1 ? 240 : 2880) * k) % m;
  remainder -= step;
  if (remainder < 0) {
    remainder += m;
    return 1;
  }
  return 0;
}

int FramePacker::PackFrame(const FrameData& f, const FrameSettings& s, uint8_t* buf) const {
  const int sfIndex = SamplingIndex(s.rate);
  if (sfIndex < 0) return 0;
  const bool low = s.rate < 32;
  const int k = s.channels * s.bitrate;
  const int brIndex = BitrateIndex(s.layer, low, k);
  if (brIndex == 0) return 0;
  int modeExt = 0;
  if (s.mode == 1) {
    if (f.bound != 4 && f.bound != 8 && f.bound != 12 && f.bound != 16) return 0;
    modeExt = f.bound / 4 - 1;
  }
  const int length = FrameLength(s, f.padding);
  if (length <= 4 || length > kFrameBufferBytes) return 0;

  std::memset(buf, 0, static_cast<size_t>(length));
  BitWriter w(buf, length);
  w.Put(0xFFF, 12);
  w.Put(low ? 0 : 1, 1);
  w.Put(s.layer == 1 ? 3 : 2, 2);
  w.Put(s.protection ? 1 : 0, 1);
  w.Put(static_cast<uint32_t>(brIndex), 4);
  w.Put(static_cast<uint32_t>(sfIndex), 2);
  w.Put(static_cast<uint32_t>(f.padding), 1);
  w.Put(0, 1);
  w.Put(static_cast<uint32_t>(s.mode & 3), 2);
  w.Put(static_cast<uint32_t>(modeExt), 2);
  w.Put(s.copyright ? 1 : 0, 1);
  w.Put(s.original ? 1 : 0, 1);
  w.Put(0, 2);
  const bool crc = s.protection == 0;
  if (crc) w.Put(0, 16);
  const int sideStart = w.Position();

  const int chn = s.channels;
  if (s.layer == 2) {
    for (int sb = 0; sb < f.limit; ++sb) {
      const int nbal = AllocRowOf(f.table, sb).nbal;
      for (int ch = 0; ch < (sb < f.bound ? chn : 1); ++ch)
        w.Put(static_cast<uint32_t>(f.alloc[ch][sb]), nbal);
    }
    for (int sb = 0; sb < f.limit; ++sb)
      for (int ch = 0; ch < chn; ++ch)
        if (f.alloc[ch][sb]) w.Put(static_cast<uint32_t>(f.scfsi[ch][sb]), 2);
  } else {
    for (int sb = 0; sb < kSubbands; ++sb)
      for (int ch = 0; ch < (sb < f.bound ? chn : 1); ++ch)
        w.Put(static_cast<uint32_t>(f.alloc[ch][sb]), 4);
  }
  const int sideEnd = w.Position();
  // A frame too short for its own allocation fields (two-channel Layer I at 32 kbit/s and
  // 44.1 or 48 kHz) cannot be built.
  if (sideEnd > 8 * FrameLength(s, 0)) return 0;
  if (crc) {
    uint16_t c = FrameCrc16(buf, 16, 16);
    c = FrameCrc16(buf, sideStart, sideEnd - sideStart, c);
    w.Seek(32);
    w.Put(c, 16);
    w.Seek(sideEnd);
  }

  if (s.layer == 2) {
    for (int sb = 0; sb < f.limit; ++sb)
      for (int ch = 0; ch < chn; ++ch) {
        if (!f.alloc[ch][sb]) continue;
        const int* scf = f.scf[ch][sb];
        switch (f.scfsi[ch][sb]) {
          case 0:
            w.Put(scf[0], 6);
            w.Put(scf[1], 6);
            w.Put(scf[2], 6);
            break;
          case 1:
            w.Put(scf[0], 6);
            w.Put(scf[2], 6);
            break;
          case 2:
            w.Put(scf[0], 6);
            break;
          default:
            w.Put(scf[0], 6);
            w.Put(scf[1], 6);
            break;
        }
      }
    for (int g = 0; g < 12; ++g)
      for (int sb = 0; sb < f.limit; ++sb)
        for (int ch = 0; ch < (sb < f.bound ? chn : 1); ++ch) {
          if (!f.alloc[ch][sb]) continue;
          const int cls = f.cls[ch][sb];
          const int bits = ClassCodeBits(cls);
          const uint32_t* codes = f.codes[ch][sb];
          if (ClassGrouped(cls)) {
            w.Put(codes[3 * g], bits);
          } else {
            for (int t = 3 * g; t < 3 * g + 3; ++t) w.Put(codes[t], bits);
          }
        }
  } else {
    for (int sb = 0; sb < kSubbands; ++sb)
      for (int ch = 0; ch < chn; ++ch)
        if (f.alloc[ch][sb]) w.Put(static_cast<uint32_t>(f.scf[ch][sb][0]), 6);
    for (int t = 0; t < 12; ++t)
      for (int sb = 0; sb < kSubbands; ++sb)
        for (int ch = 0; ch < (sb < f.bound ? chn : 1); ++ch)
          if (f.alloc[ch][sb]) w.Put(f.codes[ch][sb][t], f.alloc[ch][sb] + 1);
  }
  return length;
}

}  // namespace selvane
