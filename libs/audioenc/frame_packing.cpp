#include "libs/audioenc/frame_packing.h"

#include <algorithm>
#include <cstring>

#include "libs/audioenc/bit_allocation.h"
#include "mpeglib/access/audio_syntax.h"

namespace selvane {
namespace {

// Hz of the library's rate codes (kHz, 44 and 22 for 44.1 and 22.05).
uint32_t Hertz(int rate) {
  return rate == 44   ? 44100
         : rate == 22 ? 22050
         : rate > 0   ? static_cast<uint32_t>(rate) * 1000
                      : 0;
}

uint32_t IdOf(int rate) { return rate < 32 ? audio::kIdLowSamplingRates : audio::kIdMpeg1; }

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
  if (kbps <= 0) return 0;
  return static_cast<int>(
      audio::BitRateIndexOf(lowRates ? audio::kIdLowSamplingRates : audio::kIdMpeg1,
                            static_cast<uint32_t>(layer), static_cast<uint32_t>(kbps)));
}

int FrameLength(const FrameSettings& s, int padding) {
  const int k = static_cast<int16_t>(s.channels * s.bitrate);
  if (s.rate <= 0 || k <= 0) return 0;
  return static_cast<int>(audio::FrameBytes(IdOf(s.rate), s.layer == 2 ? 2 : 1,
                                            static_cast<uint64_t>(k) * 1000, Hertz(s.rate),
                                            static_cast<uint32_t>(padding)));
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
  const uint32_t sfIndex = audio::SamplingIndexOf(Hertz(s.rate));
  if (sfIndex > 2) return 0;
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
