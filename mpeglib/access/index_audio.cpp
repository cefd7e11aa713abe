// Audio frame positions and audio measurements. Frame n is looked for near
// its nominal place (from the bit rate in elementary files, from the time
// stamps in pack-based files) and the matching frame nearest it is taken.
#include <cmath>

#include "mpeglib/access/audio_format.h"
#include "mpeglib/access/index_block_lock.h"
#include "mpeglib/access/stream_index.h"
#include "mpeglib/streams/stream_descriptor.h"
#include "mpeglib/streams/stream_handles.h"

namespace {

constexpr uint32_t kBufferSize = 10000;
bool PackKind(uint32_t kind) { return kind == 0 || kind == 3 || kind == 5; }
bool Ac3(const AudioStreamBlock* b) { return b->format.audioKind == kAudioKindAc3; }

uint32_t SamplesPerFrame(const AudioFormatRecord& f) {
  if (f.audioKind == kAudioKindAc3) return 1536;
  return f.layer == 1 ? 384 : 1152;
}

// Length in bytes of the frame whose header is in f.
uint32_t FrameBytes(const AudioFormatRecord& f) {
  if (f.audioKind == kAudioKindAc3) return uint32_t(f.frameWords) * 2;
  uint16_t n = 0;
  if (!MPEGACalculateNvalue(&f, &n)) return 0;
  return n + f.paddingLength;
}

// Nominal frame length in bytes (without padding).
uint32_t NominalBytes(const AudioStreamBlock* b) {
  if (Ac3(b)) {
    uint16_t words = 0;
    AC3ACalculateNvalue(&b->format, &words);
    return uint32_t(words) * 2;
  }
  return b->frameLength;
}

// Reads the header of a frame at the buffer's position and checks that it
// matches the stream's format; the position is kept.
bool MatchingHeader(DecodingBuffer& b, const AudioStreamBlock* block, AudioFormatRecord* f) {
  if (Ac3(block)) {
    if (!b.SavePos()) return false;
    f->audioKind = kAudioKindAc3;
    const bool ok = ReadAC3Format(&b, f, 1) && AC3FormatComp(f, &block->format);
    b.RestorePos();
    return ok;
  }
  return ReadMPEGAFormat(&b, f, 1) && MPEGAFormatComp(f, &block->format, 0);
}

uint32_t SyncSelector(const AudioStreamBlock* block) {
  return Ac3(block) ? kSelectAc3Sync : kSelectMpegAudioSync;
}

}  // namespace

// Elementary files: the matching frame nearest the nominal byte position p,
// looked for from one nominal frame before it. A frame counts when the next
// frame follows it or the data ends exactly behind it.
static int NearestFrame(DecodingBuffer& b, const AudioStreamBlock* block, double p,
                        SoundIndexRecord* out) {
  const uint32_t nominal = NominalBytes(block);
  if (nominal == 0) return 0;
  const uint64_t length = b.DataLength();
  const double from = p - nominal > 0 ? p - nominal : 0;
  if (uint64_t(from) >= length || !b.SeekToFilePosition(uint64_t(from))) return 0;
  bool found = false;
  double best = 0;
  for (;;) {
    const uint32_t code = b.FindHeaderCode(SyncSelector(block), true);
    if (code == kCodeEndOfData || code == kCodeSearchFailed) break;
    const uint64_t q = b.RememberedCodePosition().position;
    if (double(q) > p + nominal) break;
    AudioFormatRecord f{};
    if (!b.SeekToFilePosition(q) || !MatchingHeader(b, block, &f)) {
      if (!b.SeekToFilePosition(q + 1)) break;
      continue;
    }
    const uint64_t end = q + FrameBytes(f);
    bool whole = end == length;
    if (!whole && end < length && b.SeekToFilePosition(end)) {
      AudioFormatRecord g{};
      whole = MatchingHeader(b, block, &g);
    }
    if (whole && (!found || std::fabs(double(q) - p) < best)) {
      found = true;
      best = std::fabs(double(q) - p);
      *out = SoundIndexRecord{uint32_t(q), 0, uint8_t(q >> 32),
                              uint8_t(Ac3(block) ? f.frmsizecodLowBit : f.paddingLength != 0)};
    }
    if (!b.SeekToFilePosition(q + 1)) break;
  }
  return found && best * 2 < nominal ? 1 : 0;
}

int CStreamIndex::SoundIndexFromRate(AudioStreamBlock* block, uint32_t n, SoundIndexRecord* out) {
  if (n >= block->frameCount) return SetError(kIdxErrBadHandle);
  const AudioFormatRecord& f = block->format;
  if (f.samplingRate == 0 || f.bitRate == 0) return SetError(kIdxErrFramePosition);
  DecodingBuffer b(block->descriptor, kBufferSize);
  if (!b.IsFilled()) return SetError(kIdxErrNoBuffer);
  const double p = double(n) * SamplesPerFrame(f) / f.samplingRate * f.bitRate / 8.0;
  return NearestFrame(b, block, p, out) ? 1 : SetError(kIdxErrFramePosition);
}

int CStreamIndex::SoundIndexFromAc3Rate(AudioStreamBlock* block, uint32_t n,
                                        SoundIndexRecord* out) {
  if (!Ac3(block)) return SetError(kIdxErrBlock);
  return SoundIndexFromRate(block, n, out);
}

// Pack-based files: the packet whose time stamp is nearest the frame's time,
// then whole frames from the first frame that starts in it.
int CStreamIndex::SoundIndexFromPts(AudioStreamBlock* block, uint32_t n, SoundIndexRecord* out) {
  if (n >= block->frameCount) return SetError(kIdxErrBadHandle);
  const AudioFormatRecord& f = block->format;
  if (f.samplingRate == 0 || Ac3(block)) return SetError(kIdxErrFramePosition);
  DecodingBuffer b(block->descriptor, kBufferSize);
  if (!b.IsFilled()) return SetError(kIdxErrNoBuffer);
  const uint16_t id = uint16_t(0xC0 + (block->streamNumber & 31));
  const double frameTicks = double(SamplesPerFrame(f)) * 90000.0 / f.samplingRate;
  const uint64_t target = uint64_t(double(n) * frameTicks);
  if (!b.FindFirstPacket(id, kNoPacketLimit)) return SetError(kIdxErrFramePosition);
  if (!b.GetNearestPTSPosition(id, target, 0, m_startPts, m_firstPtsPacket, m_lastPts,
                               m_lastPtsPacket, 1))
    return SetError(kIdxErrFramePosition);
  // Step back to a packet placed at or before the frame.
  for (int guard = 0; guard < 64; ++guard) {
    if (b.TimeStampFlag() >= 1 && uint32_t(b.Pts() - m_startPts) <= target) break;
    const uint64_t at = b.CurrentPacketPosition();
    if (at <= m_firstPtsPacket) {
      if (!b.SeekTo(m_firstPtsPacket, 0)) return SetError(kIdxErrFramePosition);
      break;
    }
    if (!b.SearchPreviousTimeStampPacket(at, 1, id)) return SetError(kIdxErrFramePosition);
  }
  if (b.TimeStampFlag() < 1) return SetError(kIdxErrNoPts);
  const double placed = double(uint32_t(b.Pts() - m_startPts));
  uint32_t skip = uint32_t(std::floor((double(target) - placed) / frameTicks + 0.5));
  for (;;) {
    const uint32_t code = b.NextStreamCode();
    if (code != 0xFF) return SetError(kIdxErrFramePosition);
    const StreamCodePosition q = b.RememberedCodePosition();
    AudioFormatRecord h{};
    if (!b.SeekTo(q.position, q.offset)) return SetError(kIdxErrFramePosition);
    if (!MatchingHeader(b, block, &h)) {
      if (!b.SeekTo(q.position, q.offset) || !b.SkipBits(8)) return SetError(kIdxErrFramePosition);
      continue;
    }
    if (skip == 0) {
      *out = SoundIndexRecord{uint32_t(q.position), q.offset, uint8_t(q.position >> 32),
                              uint8_t(h.paddingLength != 0)};
      return 1;
    }
    --skip;
    if (!b.SkipBits(FrameBytes(h) * 8)) return SetError(kIdxErrFramePosition);
    // The next frame begins right here.
    const uint64_t packet = b.CurrentPacketPosition();
    const int64_t offset = int64_t(b.ReadIndex()) - b.PayloadBegin();
    if (offset < 0 || !b.SeekTo(packet, uint16_t(offset))) return SetError(kIdxErrFramePosition);
  }
}

int CStreamIndex::GetSoundIndex(uint32_t n, SoundIndexRecord* out) {
  if (!m_stream) return SetError(kIdxErrBlock);
  BlockLock<AudioStreamBlock> block(m_stream);
  if (!block) return SetError(kIdxErrLock);
  if (block->frameCount == kNotMeasured) return SetError(kIdxErrBadHandle);
  const uint32_t kind = SourceKind();
  int ok;
  if (PackKind(kind))
    ok = SoundIndexFromPts(block.get(), n, out);
  else if (kind == 2 || kind == 7)
    ok = SoundIndexFromRate(block.get(), n, out);
  else if (kind == 8)
    ok = SoundIndexFromAc3Rate(block.get(), n, out);
  else
    return SetError(kIdxErrBadHandle);
  if (!ok && GetError() != kIdxErrBadHandle) SetError(kIdxErrFramePosition);
  return ok;
}

int CStreamIndex::ComputeAudioDuration(AudioStreamBlock* block) {
  const uint32_t kind = SourceKind();
  if (PackKind(kind)) return AudioDurationFromPts(block);
  if (kind == 2 || kind == 7 || kind == 8) return AudioDurationFromLength(block);
  return 0;
}

// Elementary files: the count from the length and the bit rate, then the
// last frame confirmed (or the count moved by the few frames that padding
// and trailing bytes make).
int CStreamIndex::AudioDurationFromLength(AudioStreamBlock* block) {
  const AudioFormatRecord& f = block->format;
  if (f.bitRate == 0 || f.samplingRate == 0) return SetError(kIdxErrFormat);
  uint64_t length;
  {
    BlockLock<StreamSourceDescriptor> d(block->descriptor);
    if (!d) return SetError(kIdxErrLock);
    length = d->dataLength;
  }
  block->dataLength = length;
  const uint32_t samples = SamplesPerFrame(f);
  const double frames = double(length) * 8.0 * f.samplingRate / (double(f.bitRate) * samples);
  uint32_t count = uint32_t(std::floor(frames + 0.5));
  SoundIndexRecord r;
  block->frameCount = count + 2;  // lets the probes below look one frame further
  while (count > 0 && !GetSoundIndex(count - 1, &r)) --count;
  while (GetSoundIndex(count, &r)) ++count;
  block->frameCount = count;
  block->durationMs = uint32_t(double(count) * samples * 1000.0 / f.samplingRate + 0.5);
  SetError(0);
  return 1;
}

// Pack-based files: from the first to the last time stamp, plus the frames
// behind the last one.
int CStreamIndex::AudioDurationFromPts(AudioStreamBlock* block) {
  const AudioFormatRecord& f = block->format;
  block->frameCount = 0;
  if (f.samplingRate == 0 || Ac3(block)) return SetError(kIdxErrNoAudioPacket);
  DecodingBuffer b(block->descriptor, kBufferSize);
  if (!b.IsFilled()) return SetError(kIdxErrNoBuffer);
  const uint16_t id = uint16_t(0xC0 + (block->streamNumber & 31));
  uint32_t bound = 32;
  {
    BlockLock<StreamSourceDescriptor> d(block->descriptor);
    if (d)
      bound =
          d->format.audioBound < 1 ? 1 : (d->format.audioBound > 32 ? 32 : d->format.audioBound);
  }
  if (!b.FindFirstPacket(id, bound)) return SetError(kIdxErrNoAudioPacket);
  while (b.TimeStampFlag() < 1)
    if (!b.GoToNextPTSPacket()) return SetError(kIdxErrNoPts);
  m_timeStampSelector = 1;
  m_firstPts = m_startPts = uint32_t(b.Pts());
  m_firstPtsPacket = b.CurrentPacketPosition();
  if (!b.SearchLastPacketOfStream(id, 1)) return SetError(kIdxErrNoAudioPacket);
  m_lastPts = uint32_t(b.Pts());
  m_lastPtsPacket = b.CurrentPacketPosition();
  // Whole frames from the first one that starts in the last stamped packet.
  uint32_t tail = 0;
  for (;;) {
    const uint32_t code = b.NextStreamCode();
    if (code != 0xFF) break;
    const StreamCodePosition q = b.RememberedCodePosition();
    AudioFormatRecord h{};
    if (!b.SeekTo(q.position, q.offset)) break;
    if (!MatchingHeader(b, block, &h)) {
      if (!b.SkipBits(8)) break;
      continue;
    }
    if (!b.SkipBits(FrameBytes(h) * 8)) break;
    ++tail;
    const uint64_t packet = b.CurrentPacketPosition();
    const int64_t offset = int64_t(b.ReadIndex()) - b.PayloadBegin();
    if (offset < 0 || !b.SeekTo(packet, uint16_t(offset))) break;
  }
  const double frameTicks = double(SamplesPerFrame(f)) * 90000.0 / f.samplingRate;
  const uint32_t before =
      uint32_t(std::floor(double(uint32_t(m_lastPts - m_firstPts)) / frameTicks + 0.5));
  block->frameCount = before + tail;
  block->durationMs =
      uint32_t(double(block->frameCount) * SamplesPerFrame(f) * 1000.0 / f.samplingRate + 0.5);
  block->dataLength = kNotMeasured64;
  return 1;
}
