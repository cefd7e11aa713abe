/*
 * Finds 188-byte packets in a buffered transport stream and learns from the PAT and PMT which PIDs
 * carry the first program's video, audio and clock. CheckSync is a probe that leaves the read
 * position alone. ReadProgramTables pulls packets through Next, takes table sections out of them
 * with SectionOf and then rewinds, so the caller's own Next calls start where it began. Next hands
 * over to Resync when the sync pattern breaks. They share the read position of m_in, and only Next
 * sets m_error.
 */
#include "libs/streamdlls/jorvane/transport_reader.h"

#include <algorithm>

#include "mpeglib/access/mpeg_vocabulary.h"

namespace {}  // namespace

uint16_t TransportReader::CheckSync() {
  // The end of the file is tested again after Ensure because the refill itself may reach it; a
  // short file is then judged on the bytes it has.
  if (uint32_t(m_in.GetReadableBytes()) < 4 * kTransportPacketSize && !m_in.IsEndOfFile() &&
      !m_in.Ensure(4 * kTransportPacketSize) && !m_in.IsEndOfFile())
    return kErrorLock;
  const uint8_t* data = m_in.Data();
  const uint32_t from = m_in.ReadIndex();
  const uint32_t end = m_in.WriteIndex();
  for (uint32_t i = from; i < end && i < from + kTransportPacketSize; ++i) {
    if (data[i] != kTransportSyncByte) continue;
    bool ok = true;
    for (uint32_t k = 1; k <= 2 && ok; ++k) {
      const uint32_t at = i + k * kTransportPacketSize;
      // A position past the buffered data counts as a match, so a file of a single packet can
      // pass.
      if (at < end && data[at] != kTransportSyncByte) ok = false;
    }
    if (ok) return 0;
  }
  return kErrorNotRecognised;
}

bool TransportReader::Resync() {
  ++m_dropped;
  constexpr uint32_t kWindow = 2 * kTransportPacketSize + 1;
  for (;;) {
    // A candidate at rd + 1 has its second follower at rd + 377, inside the 565 bytes asked for,
    // so one refill is enough to settle it.
    if (!m_in.Ensure(kWindow + kTransportPacketSize) && !m_in.IsEndOfFile()) return false;
    const uint8_t* data = m_in.Data();
    const uint32_t rd = m_in.ReadIndex();
    const uint32_t end = m_in.WriteIndex();
    bool more = false;
    for (uint32_t i = rd + 1; i < end; ++i) {
      if (data[i] != kTransportSyncByte) continue;
      if (i + 2 * kTransportPacketSize >= end && !m_in.IsEndOfFile()) {
        // Leaves the candidate at rd + 1, where the next scan starts; skipping right up to it
        // would pass it over.
        m_in.SkipBytes(i - 1 - rd);  // confirm this candidate after a refill
        more = true;
        break;
      }
      const bool ok = (i + kTransportPacketSize >= end ||
                       data[i + kTransportPacketSize] == kTransportSyncByte) &&
                      (i + 2 * kTransportPacketSize >= end ||
                       data[i + 2 * kTransportPacketSize] == kTransportSyncByte);
      if (ok) {
        m_in.SkipBytes(i - rd);
        return true;
      }
    }
    if (more) continue;
    m_in.SkipBytes(end - rd);
    if (m_in.IsEndOfFile()) return false;
  }
}

TransportReader::Result TransportReader::Next(TsPacket& pk) {
  for (;;) {
    if (!m_in.Ensure(kTransportPacketSize)) {
      // At the end of the file, a remainder shorter than 188 bytes is not returned as a packet.
      if (!m_in.IsEndOfFile()) {
        m_error = kErrorLock;
        return kError;
      }
      return kEnd;
    }
    const uint8_t* p = m_in.Data() + m_in.ReadIndex();
    // A packet counts only when the next one starts with a sync byte too.
    if (p[0] != kTransportSyncByte || (m_in.GetReadableBytes() > int32_t(kTransportPacketSize) &&
                                       p[kTransportPacketSize] != kTransportSyncByte)) {
      if (!Resync()) return kEnd;
      continue;
    }
    // Consumed before the checks below, so each continue moves on to the next packet. p still
    // points at the skipped bytes, so nothing may refill the buffer while they are decoded.
    m_in.SkipBytes(kTransportPacketSize);
    if (p[1] & 0x80) {  // transport_error_indicator
      ++m_dropped;
      continue;
    }
    pk.bytes = p;
    pk.pusi = (p[1] & 0x40) != 0;
    // The PID has 13 bits: header bytes 0x41 0x00 give PID 0x100, with pusi set by the 0x40 bit.
    pk.pid = uint16_t(((p[1] & 0x1F) << 8) | p[2]);
    pk.adaptationControl = (p[3] >> 4) & 3;
    pk.counter = p[3] & 0x0F;
    pk.adaptation = nullptr;
    pk.adaptationLength = 0;
    pk.payload = nullptr;
    pk.payloadLength = 0;
    if (pk.adaptationControl == 0) {
      ++m_dropped;
      continue;
    }
    uint32_t at = 4;
    if (pk.adaptationControl & 2) {
      const uint32_t length = p[4];
      // With a payload flagged, at least one byte must remain for it: length 182 puts at on 187
      // and leaves one. A field alone may fill all 183 bytes after its length byte.
      const uint32_t limit = pk.adaptationControl == 2 ? 183 : 182;
      if (length > limit) {
        ++m_dropped;
        continue;
      }
      pk.adaptation = p + 5;
      pk.adaptationLength = length;
      at = 5 + length;
    }
    if (pk.adaptationControl & 1) {
      pk.payload = p + at;
      pk.payloadLength = kTransportPacketSize - at;
    }
    return kPacket;
  }
}

const uint8_t* TransportReader::SectionOf(const TsPacket& pk, uint32_t* available) const {
  if (!pk.pusi || pk.payloadLength < 1) return nullptr;
  const uint32_t pointer = pk.payload[0];
  // With 184 payload bytes, pointer 0 gives a section of up to 183 bytes, and pointer 183 leaves
  // nothing.
  if (1 + pointer >= pk.payloadLength) return nullptr;
  *available = pk.payloadLength - 1 - pointer;
  return pk.payload + 1 + pointer;
}

uint16_t TransportReader::ReadProgramTables() {
  const int64_t start = m_in.GetFilePosition();
  TsPacket pk;
  // PAT: every section up to the last one.
  bool done = false;
  while (!done) {
    const Result r = Next(pk);
    if (r != kPacket) return r == kError ? m_error : uint16_t{kErrorNotRecognised};
    if (pk.pid != 0) continue;
    uint32_t n = 0;
    const uint8_t* s = SectionOf(pk, &n);
    if (!s || n < 12) continue;
    const uint32_t length = ((s[1] & 0x0F) << 8) | s[2];
    if (s[0] != 0 || (s[1] & 0xF0) != 0xB0 || (s[5] & 0xC0) != 0xC0) continue;
    // A section is used only when it ends inside the packet where it starts. The minimum of 9 is
    // five header bytes plus the four of the CRC.
    if (length < 9 || 3 + length > n) continue;
    // Length 13 means one entry: bytes 8 to 11, with the CRC starting at 12.
    for (uint32_t e = 8; e + 4 <= 3 + length - 4; e += 4) {
      const uint16_t number = uint16_t((s[e] << 8) | s[e + 1]);
      const uint16_t pid = uint16_t(((s[e + 2] & 0x1F) << 8) | s[e + 3]);
      if (number == 0) continue;  // network information PID
      // Tables repeat in the stream, so a program number already listed is not added again and
      // keeps its first PID.
      const bool known =
          std::any_of(m_programs.begin(), m_programs.end(),
                      [&](const ProgramEntry& p) { return p.programNumber == number; });
      if (!known) m_programs.push_back({number, pid});
    }
    done = s[6] == s[7];
  }
  if (m_programs.empty()) return kErrorNotRecognised;
  const ProgramEntry program = m_programs.front();
  done = false;
  while (!done) {
    const Result r = Next(pk);
    if (r != kPacket) return r == kError ? m_error : uint16_t{kErrorNotRecognised};
    if (pk.pid != program.pmtPid) continue;
    uint32_t n = 0;
    const uint8_t* s = SectionOf(pk, &n);
    if (!s || n < 16) continue;
    const uint32_t length = ((s[1] & 0x0F) << 8) | s[2];
    if (s[0] != 2 || (s[1] & 0xF0) != 0xB0 || (s[5] & 0xC0) != 0xC0) continue;
    if (length < 13 || 3 + length > n) continue;
    // Several programs may share one PMT PID, so the program number has to match as well.
    if (((s[3] << 8) | s[4]) != program.programNumber) continue;
    if ((s[8] & 0xE0) != 0xE0 || (s[10] & 0xF0) != 0xF0) continue;
    m_pcrPid = ((s[8] & 0x1F) << 8) | s[9];
    const uint32_t end = 3 + length - 4;  // the CRC follows
    uint32_t e = 12 + (((s[10] & 0x0F) << 8) | s[11]);
    // Two streams without descriptors give length 23 and end 22, so e runs 12, 17, 22 and stops. A
    // descriptor length that overshoots end also stops the loop.
    while (e + 5 <= end) {
      const uint16_t pid = uint16_t(((s[e + 1] & 0x1F) << 8) | s[e + 2]);
      m_streams.push_back({s[e], pid});
      e += 5 + (((s[e + 3] & 0x0F) << 8) | s[e + 4]);
    }
    done = s[6] == s[7];
  }
  if (m_streams.empty()) return kErrorNotRecognised;
  for (const StreamEntry& entry : m_streams) {
    if (m_videoPid < 0 && IsVideoStreamType(entry.streamType)) m_videoPid = entry.pid;
    if (m_audioPid < 0 && IsMpegAudioStreamType(entry.streamType)) m_audioPid = entry.pid;
  }
  // AC-3 is the audio only when there is no MPEG audio.
  for (const StreamEntry& entry : m_streams) {
    if (m_audioPid >= 0) break;
    if (entry.streamType == kStreamTypeAc3) {
      m_audioPid = entry.pid;
      m_audioAc3 = true;
    }
  }
  // One of the two is enough: files with only video or only audio are accepted.
  if (m_videoPid < 0 && m_audioPid < 0) return kErrorNotRecognised;
  // Packets met before the tables are converted too.
  if (!m_in.SetReadIndex(start)) return kErrorLock;
  return 0;
}

bool ReadAdaptationPcr(const uint8_t* a, uint32_t length, uint64_t* base, uint32_t* extension) {
  // Needs the flag byte plus six PCR bytes, and leaves both outputs untouched on false. PCR bytes
  // 00 00 00 01 FE 05 give base 3 and extension 5.
  if (length < 7 || !(a[0] & 0x10)) return false;
  const uint8_t* c = a + 1;
  *base = (uint64_t(c[0]) << 25) | (uint64_t(c[1]) << 17) | (uint64_t(c[2]) << 9) |
          (uint64_t(c[3]) << 1) | (c[4] >> 7);
  *extension = (uint32_t(c[4] & 1) << 8) | c[5];
  return true;
}
