// Audio frame positions and audio measurements. Elementary files are walked
// once, header by header; in pack-based files frame n is looked for from the
// packet whose time stamp is nearest its time.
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

// A matching frame at q whose end is the end of the data or the start of
// another matching frame; its length in *bytes.
static bool ConfirmedFrame(DecodingBuffer& b, const AudioStreamBlock* block, uint64_t q,
                           AudioFormatRecord* f, uint32_t* bytes) {
  const uint64_t length = b.DataLength();
  if (!b.SeekToFilePosition(q) || !MatchingHeader(b, block, f)) return false;
  *bytes = FrameBytes(*f);
  const uint64_t end = q + *bytes;
  if (*bytes == 0 || end > length) return false;
  if (end == length) return true;
  AudioFormatRecord g{};
  return b.SeekToFilePosition(end) && MatchingHeader(b, block, &g);
}

// The next confirmed frame at or after from; false when there is none.
static bool FindConfirmedFrame(DecodingBuffer& b, const AudioStreamBlock* block, uint64_t from,
                               uint64_t* at, AudioFormatRecord* f, uint32_t* bytes) {
  for (uint64_t q = from; q < b.DataLength();) {
    if (!b.SeekToFilePosition(q)) return false;
    const uint32_t code = b.FindHeaderCode(SyncSelector(block), true);
    if (code == kCodeEndOfData || code == kCodeSearchFailed) return false;
    q = b.RememberedCodePosition().position;
    if (ConfirmedFrame(b, block, q, f, bytes)) {
      *at = q;
      return true;
    }
    ++q;
  }
  return false;
}

// Elementary files: one walk over the frame headers from the first frame
// found (behind a tag or leading junk). Each frame lies where the one before
// it ends; a header that does not match there is passed over to the next
// confirmed frame. A partial frame at the end is left out.
int CStreamIndex::WalkAudioFrames(AudioStreamBlock* block) {
  m_audioFrames.clear();
  m_audioWalked = false;
  DecodingBuffer b(block->descriptor, kBufferSize);
  if (!b.IsFilled()) return SetError(kErrorNullBuffer);
  const uint64_t length = b.DataLength();
  uint64_t q = 0;
  AudioFormatRecord f{};
  uint32_t bytes = 0;
  if (!FindConfirmedFrame(b, block, 0, &q, &f, &bytes)) return SetError(kErrorNoFirstFrame);
  for (;;) {
    m_audioFrames.push_back(
        SoundIndexRecord{uint32_t(q), 0, uint8_t(q >> 32), RecordFlag(block, f)});
    const uint64_t end = q + bytes;
    if (end >= length) break;
    if (b.SeekToFilePosition(end) && MatchingHeader(b, block, &f) && (bytes = FrameBytes(f)) != 0 &&
        end + bytes <= length) {
      q = end;
      continue;
    }
    if (!FindConfirmedFrame(b, block, end, &q, &f, &bytes)) break;
  }
  m_audioWalked = true;
  return 1;
}

int CStreamIndex::SoundIndexFromRate(AudioStreamBlock* block, uint32_t n, SoundIndexRecord* out) {
  if (n >= block->frameCount) return SetError(kErrorBadIndex);
  if (!m_audioWalked && !WalkAudioFrames(block)) return 0;
  if (n >= m_audioFrames.size()) return SetError(kErrorFramePosition);
  *out = m_audioFrames[n];
  return 1;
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

// Elementary files: the frames of the header walk.
int CStreamIndex::AudioDurationFromLength(AudioStreamBlock* block) {
  const AudioFormatRecord& f = block->format;
  if (f.bitRate == 0 || f.samplingRate == 0) return SetError(kErrorFormatUnreadable);
  {
    BlockLock<StreamSourceDescriptor> d(block->descriptor);
    if (!d) return SetError(kErrorLock);
    block->dataLength = d->dataLength;
  }
  if (!m_audioWalked && !WalkAudioFrames(block)) return 0;
  const uint32_t count = uint32_t(m_audioFrames.size());
  block->frameCount = count;
  block->durationMs = uint32_t(double(count) * FrameSamples(f) * 1000.0 / f.samplingRate + 0.5);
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
