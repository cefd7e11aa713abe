// Packet layer of the reading buffer: PES headers of both MPEG generations
// with their time stamps, the walk from packet to packet of one stream, seeks
// to packet positions and the searches inside the payload of one stream.
#include "mpeglib/access/reading_buffer/decoding_buffer.h"

#include <algorithm>
#include <cstring>

#include "mpeglib/access/ps_syntax.h"
#include "mpeglib/access/start_code_scan.h"

namespace {

// A 33-bit stamp as its low 32 bits and bit 32.
void SplitStamp(uint64_t stamp, uint32_t* low, uint8_t* bit32) {
  *low = static_cast<uint32_t>(stamp);
  *bit32 = static_cast<uint8_t>((stamp >> 32) & 1);
}

}  // namespace

int DecodingBuffer::ReadPacketHeader() {
  m_timeStampFlag = 0;
  m_havePacket = false;
  m_headerLength = 0;
  if (!PackBased()) return 0;
  m_bitOffset = 0;
  if (!EnsureWindow(4)) return SetError(kErrorRefill);
  const uint8_t* p = m_data + m_readIndex;
  if (p[0] != 0 || p[1] != 0 || p[2] != 1) return 0;
  m_streamId = p[3];
  if (!IsPacketStreamId(m_streamId)) {  // a pack or system header, or the end code
    m_readIndex += 4;
    m_headerLength = 4;
    m_packetLength = 0;
    return 1;
  }
  if (!EnsureWindow(ps::kPacketPrefixSize)) return SetError(kErrorRefill);
  p = m_data + m_readIndex;
  m_packetLength = static_cast<uint16_t>((p[4] << 8) | p[5]);
  m_headerLength = ps::kPacketPrefixSize;
  const ps::Generation g =
      m_kind == kStreamMpeg2Program ? ps::Generation::kMpeg2 : ps::Generation::kMpeg1;
  ps::PesHeader h;
  ps::Result r;
  for (;;) {
    r = ps::ParsePesHeader({m_data + m_readIndex, m_validBytes - m_readIndex}, g, &h);
    if (r.status != ps::Status::kNeedMore) break;
    if (!EnsureWindow(r.length)) return 0;
  }
  if (r.status == ps::Status::kPtsDtsFlags01) return SetError(kErrorPesHeader);
  if (!r.ok()) return 0;
  if (h.hasPts) {
    SplitStamp(h.pts, &m_ptsLow, &m_ptsHigh);
    m_timeStampFlag = 1;
  }
  if (h.hasDts) {
    SplitStamp(h.dts, &m_dtsLow, &m_dtsHigh);
    m_timeStampFlag = 2;
  }
  m_headerLength = h.headerLength;
  m_havePacket = true;
  FollowSubStream();
  // Behind the header, or at the window's end when its stuffing runs past it.
  m_readIndex += std::min(m_headerLength, m_validBytes - m_readIndex);
  return 1;
}

void DecodingBuffer::FollowSubStream() {
  // The read index is still on the start code; the sub-stream id is the
  // first payload byte, and its header bytes belong to the packet header.
  if (m_streamId != kStreamIdPrivate1) return;
  const uint32_t total = uint32_t(m_packetLength) + ps::kPacketPrefixSize;
  if (m_headerLength + kAc3SubStreamHeaderBytes > total) return;
  if (!EnsureWindow(m_headerLength + 1)) return;
  const uint8_t sub = m_data[m_readIndex + m_headerLength];
  if (!IsAc3SubStream(sub)) return;
  m_streamId = uint16_t(kStreamIdPrivate1 << 8 | sub);
  m_headerLength += kAc3SubStreamHeaderBytes;
}

int DecodingBuffer::SkipPacketAtReadIndex() {
  // The read index is on a packet start code; pass the packet by its length.
  m_packetStart = static_cast<int32_t>(m_readIndex);
  if (!EnsureWindow(6)) return 0;
  const uint32_t length = (uint32_t(m_data[m_readIndex + 4]) << 8) | m_data[m_readIndex + 5];
  return AdvanceTo(static_cast<int64_t>(m_readIndex) + 6 + length);
}

int DecodingBuffer::NextPacketOfStream(uint16_t id) {
  if (!PackBased()) return SetError(kErrorKindNotReadable);
  m_bitOffset = 0;
  if (id != 0) {
    for (;;) {
      if (m_havePacket && !AdvanceTo(PayloadEnd())) return SetError(kErrorRefill);
      m_havePacket = false;
      const uint32_t code = ScanPacketCode(false, false);
      if (code == kCodeEndOfData) return SetError(kErrorEndOfData);
      if (code == kCodeSearchFailed) return SetError(kErrorPayload);
      m_packetStart = static_cast<int32_t>(m_readIndex);
      m_packetPosition = ReadPosition();
      m_entryOffset = 0;
      if (code != PacketCodeOf(id)) {
        // Other streams are passed by their length; their headers do not matter.
        if (!SkipPacketAtReadIndex()) {
          if (!m_endFlag) return SetError(kErrorRefill);
          m_readIndex = m_validBytes;  // the data end inside the packet
          return SetError(kErrorEndOfData);
        }
        continue;
      }
      if (!ReadPacketHeader()) {
        const int64_t need = m_headerLength >= 6 ? 6 + int64_t(m_packetLength) : 6;
        if (m_endFlag && int64_t(m_validBytes) < int64_t(m_packetStart) + need) {
          m_readIndex = m_validBytes;  // a packet cut by the end of the data
          return SetError(kErrorEndOfData);
        }
        return 0;
      }
      if (m_streamId != id) continue;  // another sub-stream of private stream 1
      break;
    }
  }
  if (!m_havePacket) return SetError(kErrorPayload);
  if (!AdvanceTo(PayloadBegin())) return SetError(kErrorRefill);
  return 1;
}

uint32_t DecodingBuffer::ScanPacketCode(bool verify, bool remember) {
  for (;;) {
    const uint32_t code = FindHeaderCode(kSelectStartCode, remember);
    if (code == kCodeEndOfData || code == kCodeSearchFailed) return code;
    if (!IsPacketStreamId(code)) continue;
    const uint32_t codeIndex = m_readIndex - 4;
    if (!verify) {
      m_readIndex = codeIndex;
      return code;
    }
    // A packet counts when its length leads to another start code (or to
    // the end of the data).
    const uint64_t codePosition = WindowStart() + codeIndex;
    auto peek = [&](uint64_t position, uint8_t* out, uint32_t n) {
      if (position + n > m_dataLength) return false;
      if (position >= WindowStart() && position + n <= m_filePosition) {
        std::memcpy(out, m_data + (position - WindowStart()), n);
        return true;
      }
      return ReadAt(position, out, n);
    };
    uint8_t bytes[4];
    if (peek(codePosition + 4, bytes, 2)) {
      const uint64_t next = codePosition + 6 + ((uint32_t(bytes[0]) << 8) | bytes[1]);
      bool ok = next == m_dataLength;
      if (!ok && peek(next, bytes, 4) && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 1)
        ok = IsPacketStreamId(bytes[3]) || bytes[3] == kStartCodeEnd || bytes[3] == kStartCodePack;
      if (ok) {
        m_readIndex = codeIndex;
        return code;
      }
    }
    // A false start code: go on behind its first four bytes.
  }
}

int DecodingBuffer::GoToNextPTSPacket() {
  const uint16_t id = m_streamId;
  if (!m_havePacket || !IsPacketStreamId(PacketCodeOf(id))) return SetError(kErrorEndOfData);
  do {
    if (!NextPacketOfStream(id)) return 0;
  } while (m_timeStampFlag == 0);
  return 1;
}

bool DecodingBuffer::SeekInWindow(uint64_t position) {
  const uint64_t start = WindowStart();
  if (start <= position && position < m_filePosition) {
    m_packetStart = static_cast<int32_t>(position - start);
    return true;
  }
  return false;
}

int DecodingBuffer::SeekTo(uint64_t position, uint16_t offset) {
  m_bitOffset = 0;
  if (SeekInWindow(position)) {
    m_readIndex = static_cast<uint32_t>(m_packetStart);
  } else {
    m_filePosition = position;
    m_packetStart = 0;
    m_readIndex = 0;
    m_validBytes = 0;
    if (!Fill(0)) return SetError(kErrorSeekFill);
  }
  m_packetPosition = position;
  if (RawKind()) {
    m_havePacket = false;
    return 1;
  }
  if (!PackBased()) return SetError(kErrorKindNotReadable);
  if (!ReadPacketHeader() || !IsPacketStreamId(PacketCodeOf(m_streamId))) {
    m_havePacket = false;
    return SetError(kErrorSeekPacket);
  }
  const uint32_t d = uint32_t(offset) + m_headerLength;
  if (d > uint32_t(m_packetLength) + 6) return SetError(kErrorSeekPacket);
  m_entryOffset = offset;
  return AdvanceTo(int64_t(m_packetStart) + d);
}

int DecodingBuffer::GetPTS(uint32_t* low, uint8_t* bit32) const {
  if (m_timeStampFlag < 1) return 0;
  *low = m_ptsLow;
  *bit32 = m_ptsHigh;
  return 1;
}

int DecodingBuffer::GetDTS(uint32_t* low, uint8_t* bit32) const {
  if (m_timeStampFlag < 2) return 0;
  *low = m_dtsLow;
  *bit32 = m_dtsHigh;
  return 1;
}

uint32_t DecodingBuffer::NextStreamCode() {
  switch (m_kind) {
    case kStreamMpeg1Video:
    case kStreamMpeg2Video:
      return FindHeaderCode(kSelectStartCode, true);
    case kStreamMpeg1Audio:
    case kStreamMpeg2Audio:
      return FindHeaderCode(kSelectMpegAudioSync, true);
    case kStreamAc3:
      return FindHeaderCode(kSelectAc3Sync, true);
    case kStreamMpeg1System:
    case kStreamVideoCd:
    case kStreamMpeg2Program:
      if (IsAudioStreamId(m_streamId)) return PayloadAudioSync();
      if (IsAc3SubStreamId(m_streamId)) return PayloadAc3Sync();
      if (IsVideoStreamId(m_streamId)) return m_demux ? DemuxStartCode() : PayloadStartCode();
      SetError(kErrorSearchFailed);
      return kCodeSearchFailed;
    default:
      return kCodeSearchFailed;
  }
}

bool DecodingBuffer::NextPayloadRun(uint32_t* end, uint32_t* stop) {
  if (!EnterPayload()) {
    if (m_endFlag && m_readIndex >= m_validBytes) {
      *stop = kCodeEndOfData;
    } else {
      SetError(kErrorSearchFailed);
      *stop = kCodeSearchFailed;
    }
    return false;
  }
  const int64_t payloadEnd = PayloadEnd();
  *end = payloadEnd < int64_t(m_validBytes) ? uint32_t(payloadEnd) : m_validBytes;
  return true;
}

uint32_t DecodingBuffer::PayloadAudioSync() {
  ByteAlign();
  bool pending = false;  // the byte before was 0xFF
  StreamCodePosition ff;
  for (;;) {
    uint32_t end, stop;
    if (!NextPayloadRun(&end, &stop)) return stop;
    const int64_t begin = PayloadBegin();
    while (m_readIndex < end) {
      const uint8_t b = m_data[m_readIndex];
      if (pending && (b & 0xF0) == 0xF0) {
        m_rememberedPosition = ff.position;
        m_rememberedOffset = ff.offset;
        ++m_readIndex;
        return kMpegAudioSyncByte;
      }
      pending = b == 0xFF;
      if (pending) {
        ff = {m_packetPosition, static_cast<uint16_t>(m_readIndex - begin)};
      } else {
        // Jump to the next 0xFF of this run of payload bytes.
        const void* hit = std::memchr(m_data + m_readIndex + 1, 0xFF, end - m_readIndex - 1);
        if (!hit) {
          m_readIndex = end;
          break;
        }
        m_readIndex = static_cast<uint32_t>(static_cast<const uint8_t*>(hit) - m_data);
        continue;
      }
      ++m_readIndex;
    }
  }
}

uint32_t DecodingBuffer::PayloadAc3Sync() {
  ByteAlign();
  int previous = -1;  // the byte before, while it may begin a sync word
  StreamCodePosition first;
  for (;;) {
    uint32_t end, stop;
    if (!NextPayloadRun(&end, &stop)) return stop;
    const int64_t begin = PayloadBegin();
    for (; m_readIndex < end; ++m_readIndex) {
      const uint8_t b = m_data[m_readIndex];
      const uint32_t word = previous < 0 ? 0 : (uint32_t(previous) << 8 | b);
      if (word == kAc3SyncWord || word == kAc3SyncWordSwapped) {
        m_rememberedPosition = first.position;
        m_rememberedOffset = first.offset;
        ++m_readIndex;
        return word;
      }
      previous = b == (kAc3SyncWord >> 8) || b == (kAc3SyncWordSwapped >> 8) ? b : -1;
      if (previous >= 0) first = {m_packetPosition, static_cast<uint16_t>(m_readIndex - begin)};
    }
  }
}

uint32_t DecodingBuffer::PayloadStartCode() {
  ByteAlign();
  uint32_t state = 0;
  // Positions of the last three payload bytes before the current run, oldest first.
  StreamCodePosition tail[3];
  int tailCount = 0;
  for (;;) {
    uint32_t end, stop;
    if (!NextPayloadRun(&end, &stop)) return stop;
    const uint32_t runStart = m_readIndex;
    const int64_t begin = PayloadBegin();
    const uint32_t code = ScanStartCodeBytes(m_data, &m_readIndex, end, &state);
    if (code != kCodeNeedMore) {
      // The prefix starts three bytes before the code byte.
      const int64_t first = int64_t(m_readIndex) - 4;
      if (first >= runStart) {
        m_rememberedPosition = m_packetPosition;
        m_rememberedOffset = static_cast<uint16_t>(first - begin);
      } else {
        const int back = static_cast<int>(runStart - first);  // 1 to 3
        const StreamCodePosition& p = tail[tailCount - back < 0 ? 0 : tailCount - back];
        m_rememberedPosition = p.position;
        m_rememberedOffset = p.offset;
      }
      return code;
    }
    for (uint32_t i = (end - runStart > 3 ? end - 3 : runStart); i < end; ++i) {
      if (tailCount == 3) {
        tail[0] = tail[1];
        tail[1] = tail[2];
        tailCount = 2;
      }
      tail[tailCount++] = {m_packetPosition, static_cast<uint16_t>(i - begin)};
    }
  }
}
