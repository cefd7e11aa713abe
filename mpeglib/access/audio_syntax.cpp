#include "mpeglib/access/audio_syntax.h"

#include <algorithm>

#include "mpeglib/access/ps_syntax.h"

namespace audio {

namespace {

constexpr auto Ok = Result::Ok;
constexpr auto Need = Result::Need;
constexpr auto Broken = Result::Broken;

// kbit/s by bitrate_index 0..14 (ISO/IEC 11172-3 2.4.2.3, ISO/IEC 13818-3 2.4.2.3).
constexpr uint16_t kMpeg1Rates[3][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}};
constexpr uint16_t kLowRates[2][15] = {
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};
constexpr uint32_t kSamplingRates[2][3] = {{22050, 24000, 16000}, {44100, 48000, 32000}};

// ATSC A/52 Table 5.18: nominal kbit/s by frmsizecod / 2.
constexpr uint16_t kAc3Rates[19] = {32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                    192, 224, 256, 320, 384, 448, 512, 576, 640};
constexpr uint32_t kAc3SamplingRates[3] = {48000, 44100, 32000};
constexpr uint8_t kAc3Sync[2] = {0x0B, 0x77};

}  // namespace

// ---- MPEG audio -----------------------------------------------------------------

double TicksPerFrame(uint32_t samples, uint32_t samplingRate) {
  return double(samples) * ps::kClockRate / samplingRate;
}

uint32_t BitRateKbps(uint32_t id, uint32_t layer, uint32_t index) {
  if (layer < 1 || layer > 3 || index > 14) return 0;
  if (id) return kMpeg1Rates[layer - 1][index];
  return kLowRates[layer == 1 ? 0 : 1][index];
}

uint32_t BitRateIndexOf(uint32_t id, uint32_t layer, uint32_t kbps) {
  for (uint32_t i = 1; i < 15; ++i)
    if (kbps != 0 && BitRateKbps(id, layer, i) == kbps) return i;
  return 0;
}

uint32_t SamplingRate(uint32_t id, uint32_t index) {
  return index < 3 ? kSamplingRates[id ? 1 : 0][index] : 0;
}

uint32_t SamplingIndexOf(uint32_t rate) {
  for (uint32_t i = 0; i < 3; ++i)
    if (kSamplingRates[0][i] == rate || kSamplingRates[1][i] == rate) return i;
  return 3;
}

bool IsLowSamplingRate(uint32_t rate) {
  for (uint32_t r : kSamplingRates[kIdLowSamplingRates])
    if (r == rate) return true;
  return false;
}

uint32_t FrameBytes(uint32_t id, uint32_t layer, uint64_t bitRate, uint32_t rate,
                    uint32_t padding) {
  if (rate == 0) return 0;
  if (layer == 1) return uint32_t((12 * bitRate / rate + padding) * 4);
  const uint64_t slots = (layer == 3 && id == kIdLowSamplingRates) ? 72 : 144;
  return uint32_t(slots * bitRate / rate + padding);
}

MpegAudioHeader DecodeMpegAudioHeader(const uint8_t* p) {
  MpegAudioHeader h;
  h.id = (p[1] >> 3) & 1;
  const uint8_t layerCode = (p[1] >> 1) & 3;
  h.layer = layerCode ? uint8_t(4 - layerCode) : 0;
  h.protectionBit = p[1] & 1;
  h.bitrateIndex = p[2] >> 4;
  h.samplingIndex = (p[2] >> 2) & 3;
  h.padding = (p[2] >> 1) & 1;
  h.privateBit = p[2] & 1;
  h.mode = p[3] >> 6;
  h.modeExtension = (p[3] >> 4) & 3;
  h.copyright = (p[3] >> 3) & 1;
  h.original = (p[3] >> 2) & 1;
  h.emphasis = p[3] & 3;
  h.bitRate = BitRateKbps(h.id, h.layer, h.bitrateIndex) * 1000;
  h.samplingRate = SamplingRate(h.id, h.samplingIndex);
  if (h.bitRate != 0)
    h.frameBytes = FrameBytes(h.id, h.layer, h.bitRate, h.samplingRate, h.padding);
  h.samples = SamplesPerFrame(h.layer);
  return h;
}

Result ParseMpegAudioHeader(std::span<const uint8_t> b, MpegAudioHeader* out) {
  if (b.size() < kMpegAudioHeaderSize) return Need(kMpegAudioHeaderSize);
  if (b[0] != 0xFF || (b[1] & 0xF0) != 0xF0) return Broken(Status::kNoSync);
  const MpegAudioHeader h = DecodeMpegAudioHeader(b.data());
  if (h.layer == 0) return Broken(Status::kReservedLayer);
  if (h.bitrateIndex == 0) return Broken(Status::kFreeFormat);
  if (h.bitrateIndex == 15) return Broken(Status::kBadBitRate);
  if (h.samplingRate == 0) return Broken(Status::kReservedSamplingRate);
  *out = h;
  return Ok(h.frameBytes);
}

uint32_t WriteMpegAudioHeader(const MpegAudioHeader& h, std::span<uint8_t> out) {
  if (out.size() < kMpegAudioHeaderSize) return 0;
  const uint8_t layerCode = h.layer >= 1 && h.layer <= 3 ? uint8_t(4 - h.layer) : 0;
  out[0] = 0xFF;
  out[1] = uint8_t(0xF0 | (h.id & 1) << 3 | layerCode << 1 | (h.protectionBit & 1));
  out[2] = uint8_t((h.bitrateIndex & 15) << 4 | (h.samplingIndex & 3) << 2 | (h.padding & 1) << 1 |
                   (h.privateBit & 1));
  out[3] = uint8_t((h.mode & 3) << 6 | (h.modeExtension & 3) << 4 | (h.copyright & 1) << 3 |
                   (h.original & 1) << 2 | (h.emphasis & 3));
  return kMpegAudioHeaderSize;
}

// ---- AC-3 --------------------------------------------------------------------------

uint32_t Ac3BitRateKbps(uint32_t frmsizecod) {
  return frmsizecod / 2 < 19 ? kAc3Rates[frmsizecod / 2] : 0;
}

uint32_t Ac3SamplingRate(uint32_t fscod) { return fscod < 3 ? kAc3SamplingRates[fscod] : 0; }

uint32_t Ac3FrameWords(uint32_t fscod, uint32_t frmsizecod) {
  const uint32_t kbps = Ac3BitRateKbps(frmsizecod);
  switch (fscod) {
    case 0:
      return kbps * 2;
    case 1:
      return kbps * 96 * 10 / 441 + (frmsizecod & 1);
    case 2:
      return kbps * 3;
    default:
      return 0;
  }
}

Result ParseAc3SyncInfo(std::span<const uint8_t> b, Ac3SyncInfo* out) {
  if (b.size() < 2) return Need(kAc3SyncInfoSize);
  Ac3SyncInfo h;
  if (b[0] == kAc3Sync[1] && b[1] == kAc3Sync[0]) {
    h.swapped = true;
  } else if (b[0] != kAc3Sync[0] || b[1] != kAc3Sync[1]) {
    return Broken(Status::kNoSync);
  }
  const uint32_t need = h.swapped ? 6 : kAc3SyncInfoSize;
  if (b.size() < need) return Need(need);
  h.crc1 = h.swapped ? uint16_t(b[3] << 8 | b[2]) : uint16_t(b[2] << 8 | b[3]);
  const uint8_t code = h.swapped ? b[5] : b[4];
  h.fscod = code >> 6;
  h.frmsizecod = code & 0x3F;
  h.samplingRate = Ac3SamplingRate(h.fscod);
  h.bitRate = Ac3BitRateKbps(h.frmsizecod) * 1000;
  h.frameBytes = 2 * Ac3FrameWords(h.fscod, h.frmsizecod);
  if (h.samplingRate == 0) return Broken(Status::kReservedSamplingRate);
  if (h.bitRate == 0) return Broken(Status::kBadFrameSize);
  *out = h;
  return Ok(h.frameBytes);
}

uint32_t WriteAc3SyncInfo(const Ac3SyncInfo& h, std::span<uint8_t> out) {
  if (out.size() < kAc3SyncInfoSize) return 0;
  out[0] = kAc3Sync[0];
  out[1] = kAc3Sync[1];
  out[2] = uint8_t(h.crc1 >> 8);
  out[3] = uint8_t(h.crc1);
  out[4] = uint8_t((h.fscod & 3) << 6 | (h.frmsizecod & 0x3F));
  return kAc3SyncInfoSize;
}

// ---- Walking frames ---------------------------------------------------------------

Result ParseFrameAt(FrameKind kind, std::span<const uint8_t> bytes, size_t offset) {
  const std::span<const uint8_t> from = bytes.subspan(std::min(offset, bytes.size()));
  if (kind == FrameKind::kAc3) {
    Ac3SyncInfo info;
    return ParseAc3SyncInfo(from, &info);
  }
  MpegAudioHeader header;
  return ParseMpegAudioHeader(from, &header);
}

}  // namespace audio
