// Audio frame positions and audio measurements. Frame n is looked for near
// its nominal place (from the bit rate in elementary files, from the time
// stamps in pack-based files) and the matching frame nearest it is taken.
#include <cmath>

#include "mpeglib/access/audio_format.h"
#include "mpeglib/access/audio_syntax.h"
#include "mpeglib/base/block_lock.h"
#include "mpeglib/access/index/index_picture_scan.h"
#include "mpeglib/access/index/stream_index.h"
#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/access/stream_handles.h"

namespace {

constexpr uint32_t kBufferSize = 10000;
bool Ac3(const AudioStreamBlock* b) { return b->format.audioKind == kAudioKindAc3; }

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

// A stream-code search result that is a sync word of the block's stream.
bool IsSync(const AudioStreamBlock* block, uint32_t code) {
  if (Ac3(block)) return code == kAc3SyncWord || code == kAc3SyncWordSwapped;
  return code == kMpegAudioSyncByte;
}

// The last byte of a sound record: the padding bit of an MPEG audio frame,
// the low bit of frmsizecod of an AC-3 frame.
uint8_t RecordFlag(const AudioStreamBlock* block, const AudioFormatRecord& f) {
  return uint8_t(Ac3(block) ? f.frmsizecodLowBit : f.paddingLength != 0);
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
      *out = SoundIndexRecord{uint32_t(q), 0, uint8_t(q >> 32), RecordFlag(block, f)};
    }
    if (!b.SeekToFilePosition(q + 1)) break;
  }
  return found && best * 2 < nominal ? 1 : 0;
}

int CStreamIndex::SoundIndexFromRate(AudioStreamBlock* block, uint32_t n, SoundIndexRecord* out) {
  if (n >= block->frameCount) return SetError(kErrorBadIndex);
  const AudioFormatRecord& f = block->format;
  if (f.samplingRate == 0 || f.bitRate == 0) return SetError(kErrorFramePosition);
  DecodingBuffer b(block->descriptor, kBufferSize);
  if (!b.IsFilled()) return SetError(kErrorNullBuffer);
  const double p = double(n) * FrameSamples(f) / f.samplingRate * f.bitRate / 8.0;
  return NearestFrame(b, block, p, out) ? 1 : SetError(kErrorFramePosition);
}

int CStreamIndex::SoundIndexFromAc3Rate(AudioStreamBlock* block, uint32_t n,
                                        SoundIndexRecord* out) {
  if (!Ac3(block)) return SetError(kErrorInvalid);
  return SoundIndexFromRate(block, n, out);
}

// Pack-based files: the packet whose time stamp is nearest the frame's time,
// then whole frames from the first frame that starts in it.
int CStreamIndex::SoundIndexFromPts(AudioStreamBlock* block, uint32_t n, SoundIndexRecord* out) {
  if (n >= block->frameCount) return SetError(kErrorBadIndex);
  const AudioFormatRecord& f = block->format;
  if (f.samplingRate == 0) return SetError(kErrorFramePosition);
  DecodingBuffer b(block->descriptor, kBufferSize);
  if (!b.IsFilled()) return SetError(kErrorNullBuffer);
  const uint16_t id = AudioBlockStreamId(*block);
  const double frameTicks = audio::TicksPerFrame(FrameSamples(f), f.samplingRate);
  const uint64_t target = uint64_t(double(n) * frameTicks);
  if (!b.FindFirstPacket(id, kNoPacketLimit)) return SetError(kErrorFramePosition);
  if (!b.GetNearestPTSPosition(id, target, 0, m_startPts, m_firstPtsPacket, m_lastPts,
                               m_lastPtsPacket, 1))
    return SetError(kErrorFramePosition);
  // Step back to a packet placed at or before the frame.
  for (int guard = 0; guard < 64; ++guard) {
    if (b.TimeStampFlag() >= 1 && uint32_t(b.Pts() - m_startPts) <= target) break;
    const uint64_t at = b.CurrentPacketPosition();
    if (at <= m_firstPtsPacket) {
      if (!b.SeekTo(m_firstPtsPacket, 0)) return SetError(kErrorFramePosition);
      break;
    }
    if (!b.SearchPreviousTimeStampPacket(at, 1, id)) return SetError(kErrorFramePosition);
  }
  if (b.TimeStampFlag() < 1) return SetError(kErrorPtsMissing);
  const double placed = double(uint32_t(b.Pts() - m_startPts));
  uint32_t skip = uint32_t(std::floor((double(target) - placed) / frameTicks + 0.5));
  for (;;) {
    const uint32_t code = b.NextStreamCode();
    if (!IsSync(block, code)) return SetError(kErrorFramePosition);
    const StreamCodePosition q = b.RememberedCodePosition();
    AudioFormatRecord h{};
    if (!b.SeekTo(q.position, q.offset)) return SetError(kErrorFramePosition);
    if (!MatchingHeader(b, block, &h)) {
      if (!b.SeekTo(q.position, q.offset) || !b.SkipBits(8)) return SetError(kErrorFramePosition);
      continue;
    }
    if (skip == 0) {
      *out = SoundIndexRecord{uint32_t(q.position), q.offset, uint8_t(q.position >> 32),
                              RecordFlag(block, h)};
      return 1;
    }
    --skip;
    if (!SkipPayloadBytes(&b, FrameBytes(h))) return SetError(kErrorFramePosition);
  }
}

int CStreamIndex::GetSoundIndex(uint32_t n, SoundIndexRecord* out) {
  if (!m_stream) return SetError(kErrorInvalid);
  BlockLock<AudioStreamBlock> block(m_stream);
  if (!block) return SetError(kErrorLock);
  if (block->frameCount == kNotMeasured) return SetError(kErrorBadIndex);
  const uint32_t kind = SourceKind();
  int ok;
  if (IsPackBasedKind(kind))
    ok = SoundIndexFromPts(block.get(), n, out);
  else if (IsMpegAudioKind(kind))
    ok = SoundIndexFromRate(block.get(), n, out);
  else if (kind == kStreamAc3)
    ok = SoundIndexFromAc3Rate(block.get(), n, out);
  else
    return SetError(kErrorBadIndex);
  if (!ok && GetError() != kErrorBadIndex) SetError(kErrorFramePosition);
  return ok;
}

int CStreamIndex::ComputeAudioDuration(AudioStreamBlock* block) {
  const uint32_t kind = SourceKind();
  if (IsPackBasedKind(kind)) return AudioDurationFromPts(block);
  if (IsMpegAudioKind(kind) || kind == kStreamAc3) return AudioDurationFromLength(block);
  return 0;
}

// Elementary files: the count from the length and the bit rate, then the
// last frame confirmed (or the count moved by the few frames that padding
// and trailing bytes make).
int CStreamIndex::AudioDurationFromLength(AudioStreamBlock* block) {
  const AudioFormatRecord& f = block->format;
  if (f.bitRate == 0 || f.samplingRate == 0) return SetError(kErrorFormatUnreadable);
  uint64_t length;
  {
    BlockLock<StreamSourceDescriptor> d(block->descriptor);
    if (!d) return SetError(kErrorLock);
    length = d->dataLength;
  }
  block->dataLength = length;
  const uint32_t samples = FrameSamples(f);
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
  if (f.samplingRate == 0) return SetError(kErrorAudioPackets);
  DecodingBuffer b(block->descriptor, kBufferSize);
  if (!b.IsFilled()) return SetError(kErrorNullBuffer);
  const uint16_t id = AudioBlockStreamId(*block);
  uint32_t bound = 32;
  {
    BlockLock<StreamSourceDescriptor> d(block->descriptor);
    if (d)
      bound =
          d->format.audioBound < 1 ? 1 : (d->format.audioBound > 32 ? 32 : d->format.audioBound);
  }
  if (!b.FindFirstPacket(id, bound)) return SetError(kErrorAudioPackets);
  while (b.TimeStampFlag() < 1)
    if (!b.GoToNextPTSPacket()) return SetError(kErrorPtsMissing);
  m_timeStampSelector = 1;
  m_firstPts = m_startPts = uint32_t(b.Pts());
  m_firstPtsPacket = b.CurrentPacketPosition();
  if (!b.SearchLastPacketOfStream(id, 1)) return SetError(kErrorAudioPackets);
  m_lastPts = uint32_t(b.Pts());
  m_lastPtsPacket = b.CurrentPacketPosition();
  // Whole frames from the first one that starts in the last stamped packet.
  uint32_t tail = 0;
  for (;;) {
    const uint32_t code = b.NextStreamCode();
    if (!IsSync(block, code)) break;
    const StreamCodePosition q = b.RememberedCodePosition();
    AudioFormatRecord h{};
    if (!b.SeekTo(q.position, q.offset)) break;
    if (!MatchingHeader(b, block, &h)) {
      if (!b.SkipBits(8)) break;
      continue;
    }
    if (!SkipPayloadBytes(&b, FrameBytes(h))) break;
    ++tail;
  }
  const double frameTicks = audio::TicksPerFrame(FrameSamples(f), f.samplingRate);
  const uint32_t before =
      uint32_t(std::floor(double(uint32_t(m_lastPts - m_firstPts)) / frameTicks + 0.5));
  block->frameCount = before + tail;
  block->durationMs =
      uint32_t(double(block->frameCount) * FrameSamples(f) * 1000.0 / f.samplingRate + 0.5);
  block->dataLength = kNotMeasured64;
  return 1;
}
