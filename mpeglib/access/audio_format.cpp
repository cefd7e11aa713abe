#include "mpeglib/access/audio_format.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "mpeglib/access/audio_syntax.h"
#include "mpeglib/access/reading_buffer/decoding_buffer.h"
#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/access/stream_handles.h"

namespace {

int32_t NearestInt32(double v) {
  if (std::isnan(v)) return 0;
  const double t = std::trunc(v + 0.5);
  if (!(t < 2147483647.0)) return 2147483647;
  return static_cast<int32_t>(t);
}

// Bits of a byte array, most significant first.
class ArrayBits {
 public:
  ArrayBits(const uint8_t* data, uint32_t bytes) : m_data(data), m_bits(bytes * 8) {}
  bool Read(uint32_t n, uint32_t* out) {
    if (m_pos + n > m_bits) return false;
    uint32_t v = 0;
    for (uint32_t i = 0; i < n; ++i, ++m_pos)
      v = (v << 1) | ((m_data[m_pos >> 3] >> (7 - (m_pos & 7))) & 1);
    *out = v;
    return true;
  }

 private:
  const uint8_t* m_data;
  uint32_t m_bits;
  uint32_t m_pos = 0;
};

class BufferBits {
 public:
  explicit BufferBits(DecodingBuffer* b) : m_b(b) {}
  bool Read(uint32_t n, uint32_t* out) {
    uint32_t v = 0;
    while (n > 0) {
      const uint32_t k = n > 8 ? 8 : n;
      uint8_t part = 0;
      if (!m_b->GetBits(&part, k)) return false;
      v = (v << k) | part;
      n -= k;
    }
    *out = v;
    return true;
  }

 private:
  DecodingBuffer* m_b;
};

template <typename Bits, typename T>
bool Take(Bits& bits, uint32_t n, T* field) {
  uint32_t v;
  if (!bits.Read(n, &v)) return false;
  *field = static_cast<T>(v);
  return true;
}

// fscod/frmsizecod: rate, bit rate, frame length.
bool ApplyAc3Rates(uint32_t fscodFrmsize, AudioFormatRecord* r) {
  const uint32_t fscod = fscodFrmsize >> 6, frmsizecod = fscodFrmsize & 0x3F;
  r->frmsizecodLowBit = static_cast<uint8_t>(frmsizecod & 1);
  const uint32_t kbps = audio::Ac3BitRateKbps(frmsizecod);
  if (kbps == 0) return false;
  r->bitRate = kbps * 1000;
  r->samplingRate = static_cast<uint16_t>(audio::Ac3SamplingRate(fscod));
  r->frameWords = static_cast<uint16_t>(audio::Ac3FrameWords(fscod, frmsizecod));
  if (r->samplingRate != 0)
    r->framesPerMegaSecond = static_cast<uint32_t>(static_cast<float>(r->samplingRate) * 651.0417f);
  return true;
}

// bsid through mixlevel/roomtyp.
template <typename Bits>
bool ReadAc3BsiHead(Bits& bits, AudioFormatRecord* r) {
  uint32_t flag, mixlevel, roomtyp;
  if (!Take(bits, 5, &r->bsid) || !Take(bits, 3, &r->bsmod) || !Take(bits, 3, &r->acmod))
    return false;
  r->cmixlev = r->surmixlev = r->dsurmod = 0;
  if ((r->acmod & 1) && r->acmod != 1 && !Take(bits, 2, &r->cmixlev)) return false;
  if ((r->acmod & 4) && !Take(bits, 2, &r->surmixlev)) return false;
  if (r->acmod == 2 && !Take(bits, 2, &r->dsurmod)) return false;
  if (!Take(bits, 1, &r->lfeon) || !Take(bits, 5, &r->dialnorm) || !Take(bits, 1, &r->compre))
    return false;
  if (r->compre && !Take(bits, 8, &r->compr)) return false;
  if (!Take(bits, 1, &r->langcode)) return false;
  if (r->langcode && !Take(bits, 8, &r->langcod)) return false;
  if (!Take(bits, 1, &r->audprodie)) return false;
  if (r->audprodie) {
    if (!bits.Read(5, &mixlevel) || !bits.Read(2, &roomtyp)) return false;
    r->mixlevelRoomtyp = static_cast<uint8_t>((mixlevel << 2) | roomtyp);
  }
  (void)flag;
  return true;
}

// The rest: the second dual-mono set, copyright, time codes, addbsil.
bool ReadAc3BsiTail(BufferBits& bits, AudioFormatRecord* r) {
  uint32_t mixlevel, roomtyp, t1e = 0, t2e = 0, t1 = 0, t2 = 0, addbsie;
  if (r->acmod == 0) {
    if (!Take(bits, 5, &r->dialnorm2) || !Take(bits, 1, &r->compr2e)) return false;
    if (r->compr2e && !Take(bits, 8, &r->compr2)) return false;
    if (!Take(bits, 1, &r->langcod2e)) return false;
    if (r->langcod2e && !Take(bits, 8, &r->langcod2)) return false;
    if (!Take(bits, 1, &r->audprodi2e)) return false;
    if (r->audprodi2e) {
      if (!bits.Read(5, &mixlevel) || !bits.Read(2, &roomtyp)) return false;
      r->mixlevel2Roomtyp2 = static_cast<uint8_t>((mixlevel << 2) | roomtyp);
    }
  }
  if (!Take(bits, 1, &r->copyrightb) || !Take(bits, 1, &r->origbs)) return false;
  if (!bits.Read(1, &t1e)) return false;
  if (t1e && !bits.Read(14, &t1)) return false;
  if (!bits.Read(1, &t2e)) return false;
  if (t2e && !bits.Read(14, &t2)) return false;
  r->timeCodes = (t1 << 14) | t2;
  r->timeCodeFlags = static_cast<uint8_t>(t1e * 2 + t2e);
  if (!bits.Read(1, &addbsie)) return false;
  r->addbsil = 0;
  if (addbsie && !Take(bits, 6, &r->addbsil)) return false;
  return true;
}

bool LayerTwoPairAllowed(uint32_t bitRate, uint32_t mode) {
  switch (bitRate) {
    case 0:
    case 255000:
      return true;
    case 32000:
    case 48000:
    case 56000:
    case 80000:
      return mode == kChannelSingle;
    case 64000:
    case 96000:
    case 112000:
    case 128000:
    case 160000:
    case 192000:
      return true;
    case 224000:
    case 256000:
    case 320000:
    case 384000:
      return mode != kChannelSingle;
    default:
      return false;
  }
}

uint32_t ClampedFrames(int32_t frames, const AudioStreamBlock* block) {
  const uint32_t f = static_cast<uint32_t>(frames);
  return f < block->frameCount ? f : block->frameCount;
}

}  // namespace

uint32_t FrameSamples(const AudioFormatRecord& f) {
  return f.audioKind == kAudioKindAc3 ? audio::kAc3SamplesPerFrame
                                      : audio::SamplesPerFrame(f.layer);
}

int ReadMPEGAFormat(DecodingBuffer* b, AudioFormatRecord* r, int validate) {
  if (b == nullptr || r == nullptr) return 0;
  if (!b->SavePos()) return 0;
  uint8_t h[4];
  for (int i = 0; i < 4; ++i) {
    if (!b->GetByte(&h[i])) {
      b->RestorePos();
      return 0;
    }
  }
  const audio::MpegAudioHeader a = audio::DecodeMpegAudioHeader(h);
  r->audioKind = a.id;
  r->layer = a.layer;
  r->protectionBit = a.protectionBit;
  if (a.bitrateIndex < 1 || a.bitrateIndex > 14) {
    r->bitRate = 0;
    b->RestorePos();
    return 0;
  }
  r->bitRate = a.bitRate;
  if (a.samplingRate == 0) {
    r->samplingRate = 0;
    b->RestorePos();
    return 0;
  }
  r->samplingRate = static_cast<uint16_t>(a.samplingRate);
  r->framesPerMegaSecond =
      static_cast<uint32_t>(static_cast<double>(r->samplingRate) / a.samples * 1e6);
  r->paddingLength = a.padding ? (r->layer == 1 ? 4 : 1) : 0;
  r->privateBit = a.privateBit;
  r->channelMode = 3 - a.mode;
  r->bound = static_cast<uint8_t>(r->layer == 3 ? a.modeExtension : 4 * (a.modeExtension + 1));
  r->copyright = a.copyright;
  r->original = a.original;
  r->emphasis = a.emphasis;
  const bool ok = !validate || IsMPGAudioHeaderValid2(r);
  if (!b->RestorePos()) return 0;
  return ok ? 1 : 0;
}

bool IsMPGAudioHeaderValid2(const AudioFormatRecord* r) {
  if (r == nullptr) return false;
  if (r->samplingRate == 0 || r->bitRate == 0 || r->layer == 0 ||
      r->audioKind == kAudioKindMpeg2Lsf)
    return false;
  if (r->layer == 2 && !LayerTwoPairAllowed(r->bitRate, r->channelMode)) return false;
  if (r->paddingLength != 0 && (r->samplingRate == 48000 || r->samplingRate == 32000)) return false;
  return true;
}

bool MPEGAFormatComp(const AudioFormatRecord* a, const AudioFormatRecord* b, uint32_t level) {
  if (a == nullptr || b == nullptr || level > 4) return false;
  if (a->audioKind != b->audioKind) return false;
  if (level == 4) return true;
  if (a->layer != b->layer) return false;
  switch (level) {
    case 0:
      return a->bitRate == b->bitRate && a->samplingRate == b->samplingRate;
    case 1:
      return a->samplingRate == b->samplingRate;
    case 2:
      return a->bitRate == b->bitRate;
    default:
      return true;
  }
}

int MPEGACalculateNvalue(const AudioFormatRecord* r, uint16_t* n) {
  if (r == nullptr || n == nullptr) return 0;
  if (r->bitRate == 0 || r->samplingRate == 0) {
    *n = 0;
    return 0;
  }
  // 144 slots per kbit/s for every layer but I, whatever the ID.
  *n = static_cast<uint16_t>(
      audio::FrameBytes(audio::kIdMpeg1, r->layer, r->bitRate, r->samplingRate, 0));
  if (*n <= 7) {
    *n = 0;
    return 0;
  }
  return 1;
}

int32_t MPEGAudioConvertFrameToMs2(const AudioFormatRecord* r, int32_t frames) {
  if (r == nullptr || frames < 0 || r->samplingRate == 0) return -1;
  return NearestInt32(static_cast<double>(frames) * audio::SamplesPerFrame(r->layer) * 1000.0 /
                      r->samplingRate);
}

int32_t MPEGAudioConvertMsToFrame(const AudioFormatRecord* r, int32_t ms) {
  if (r == nullptr || ms < 0) return -1;
  const double factor = r->layer == 1 ? 2.6041666666666666e-6 : 8.680555555555556e-7;
  return NearestInt32(static_cast<double>(r->samplingRate) * ms * factor);
}

int32_t MPEGAudioConvertFrameToMs(int32_t frames, const AudioStreamBlock* block) {
  if (block == nullptr || frames < 0 || block->format.samplingRate == 0) return -1;
  const uint64_t samples =
      uint64_t(ClampedFrames(frames, block)) * audio::SamplesPerFrame(block->format.layer);
  return NearestInt32(static_cast<double>(samples) * 1000.0 / block->format.samplingRate);
}

int ReadAC3Format(DecodingBuffer* b, AudioFormatRecord* r, int validate) {
  if (b == nullptr || r == nullptr) return 0;
  uint32_t head;
  if (!b->GetDWord(&head)) return 0;
  const uint32_t sync = head >> 16;
  if (sync == 0x0B77) {
    BufferBits bits(b);
    uint32_t rates;
    if (!bits.Read(8, &rates) || !ApplyAc3Rates(rates, r)) return 0;
    if (!ReadAc3BsiHead(bits, r) || !ReadAc3BsiTail(bits, r)) return 0;
  } else if (sync == 0x770B) {
    // Words with their two bytes exchanged: the byte of fscod/frmsizecod and
    // the head of the bsi fit in four words.
    uint8_t raw[8];
    for (int i = 0; i < 8; i += 2) {
      uint16_t w;
      if (!b->GetWord(&w)) return 0;
      raw[i] = static_cast<uint8_t>(w & 0xFF);
      raw[i + 1] = static_cast<uint8_t>(w >> 8);
    }
    ArrayBits bits(raw, sizeof raw);
    uint32_t rates;
    if (!bits.Read(8, &rates) || !ApplyAc3Rates(rates, r)) return 0;
    if (!ReadAc3BsiHead(bits, r)) return 0;
  } else {
    return 0;
  }
  if (validate && !IsAC3FormatValid(r)) return 0;
  LibraryLastError = 0;
  return 1;
}

bool IsAC3FormatValid(const AudioFormatRecord* r) {
  return r != nullptr && r->bsid < 9 && r->samplingRate != 0;
}

bool AC3FormatComp(const AudioFormatRecord* a, const AudioFormatRecord* b) {
  if (a == nullptr || b == nullptr) return false;
  return a->samplingRate == b->samplingRate && a->bsid == b->bsid && a->acmod == b->acmod &&
         a->bitRate == b->bitRate;
}

int AC3ACalculateNvalue(const AudioFormatRecord* r, uint16_t* n) {
  if (r == nullptr || n == nullptr || r->audioKind != kAudioKindAc3) return 0;
  if (r->bitRate == 0 || r->samplingRate == 0) {
    *n = 0;
    return 0;
  }
  *n = static_cast<uint16_t>(uint64_t(r->bitRate) * 96 / r->samplingRate);
  return 1;
}

int32_t AC3AudioConvertFrameToMs2(const AudioFormatRecord* r, int32_t frames) {
  if (r == nullptr || frames < 0 || r->audioKind != kAudioKindAc3 || r->samplingRate == 0)
    return -1;
  return NearestInt32(static_cast<double>(frames) * (audio::kAc3SamplesPerFrame * 1000.0) /
                      r->samplingRate);
}

int32_t AC3AudioConvertFrameToMs(int32_t frames, const AudioStreamBlock* block) {
  if (block == nullptr || frames < 0 || block->format.audioKind != kAudioKindAc3) return -1;
  const uint64_t m = ClampedFrames(frames, block);
  switch (block->format.samplingRate) {
    case 32000:
      return NearestInt32(static_cast<double>(m * 48));
    case 44100:
      return NearestInt32(static_cast<double>(m) * 34.8299);
    case 48000:
      return NearestInt32(static_cast<double>(m * 32));
    default:
      return -1;
  }
}

bool IsAudioVideoCdCompliant(const AudioFormatRecord* r) {
  if (r == nullptr) return false;
  return r->layer == 2 && r->samplingRate == 44100 && r->bitRate == 224000 &&
         r->channelMode != kChannelSingle;
}

int ProbeAC3Format(HGLOBAL descriptor, uint32_t* kind) {
  if (kind != nullptr) *kind = kStreamUndetermined;
  const std::unique_ptr<DecodingBuffer> b = DecodingBuffer::Open(descriptor, 10000);
  if (b == nullptr) return FailWith(kErrorBufferRead);
  int result = 0;
  uint32_t sync;
  do {
    sync = b->FindHeaderCode(kSelectAc3Sync, true);
  } while (sync != kAc3SyncWord && sync != kAc3SyncWordSwapped && sync != kCodeEndOfData &&
           sync != kCodeSearchFailed);
  const StreamCodePosition at = b->RememberedCodePosition();
  AudioFormatRecord first{}, second{};
  if ((sync == kAc3SyncWord || sync == kAc3SyncWordSwapped) && b->SeekTo(at.position, at.offset) &&
      ReadAC3Format(b.get(), &first, 1) && b->SeekTo(at.position, at.offset) &&
      first.frameWords != 0 && b->SkipBits(uint32_t(first.frameWords) * 16) && b->SavePos()) {
    uint16_t next;
    if (b->GetWord(&next) && next == sync && b->RestorePos() &&
        ReadAC3Format(b.get(), &second, 1)) {
      first.audioKind = second.audioKind = kAudioKindAc3;
      first.layer = second.layer = 0;
      if (MPEGAFormatComp(&first, &second, 0)) {
        if (kind != nullptr) *kind = kStreamAc3;
        result = 1;
      }
    }
  }
  return result;
}

int ProbeMPEGAudioFormat(HGLOBAL descriptor, uint32_t* kind) {
  if (kind != nullptr) *kind = kStreamUndetermined;
  const std::unique_ptr<DecodingBuffer> b = DecodingBuffer::Open(descriptor, 10000);
  if (b == nullptr) return 0;
  int result = 0;
  const uint32_t sync = b->FindHeaderCode(kSelectMpegAudioSync, true);
  const StreamCodePosition at = b->RememberedCodePosition();
  uint16_t n = 0;
  AudioFormatRecord first{};
  if (sync == kMpegAudioSyncByte && b->SeekTo(at.position, at.offset) &&
      ReadMPEGAFormat(b.get(), &first, 1) && MPEGACalculateNvalue(&first, &n) &&
      b->SkipBits((uint32_t(n) + first.paddingLength) * 8)) {
    // A second equal header must follow, unless the data ends with this frame.
    uint8_t bits8 = 0, bits4 = 0;
    b->SavePos();
    if (!b->GetBits(&bits8, 8) || !b->GetBits(&bits4, 4)) {
      result = 1;
    } else if (bits8 == 0xFF && bits4 == 0xF) {
      AudioFormatRecord second{};
      result = b->RestorePos() && ReadMPEGAFormat(b.get(), &second, 1) &&
               MPEGAFormatComp(&first, &second, 0);
    }
  }
  if (result && kind != nullptr) *kind = kStreamMpeg1Audio;
  return result;
}
