/*
 * Builds 188-byte transport packets one at a time in a stack array and appends them to a buffered
 * output. Each writer fills the four header bytes through PutHeader, lays out its body and hands
 * the packet to Emit; the tables also pass through FinishSection for CRC and padding. Continuity
 * counters live in the writer between calls, so one object has to write the whole stream for the
 * counts to run on.
 */
#include "libs/streamdlls/hentra/transport_packet_writer.h"

#include <array>
#include <cstring>

using namespace TransportStreamLayout;

namespace {

// Entry i is what remains after byte i has been shifted out in eight steps: for i = 1 the bit
// reaches the top after seven shifts and the eighth leaves 0x04C11DB7.
std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i << 24;
    for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
    table[i] = c;
  }
  return table;
}

// afc is 1 for payload only, 2 for adaptation field only, 3 for both. PID 0x0C90 with pusi gives
// the bytes 0x4C, 0x90. Callers may let the uint8_t counter overflow, since 256 is a multiple of
// 16.
void PutHeader(uint8_t* p, bool pusi, uint16_t pid, int afc, uint8_t counter) {
  p[0] = kTransportSyncByte;
  p[1] = uint8_t((pusi ? 0x40 : 0) | ((pid >> 8) & 0x1F));
  p[2] = uint8_t(pid);
  p[3] = uint8_t((afc << 4) | (counter & 0x0F));
}

// Writes a section (table_id .. last byte before the CRC) with its CRC into
// a PSI packet and fills the rest with 0xFF.
void FinishSection(uint8_t* packet, size_t sectionEnd) {
  // The CRC starts at table_id, past the packet header and pointer_field. sectionEnd may be at
  // most 184, or the CRC would not fit.
  const uint32_t crc = SectionCrc32(packet + 5, sectionEnd - 5);
  packet[sectionEnd] = uint8_t(crc >> 24);
  packet[sectionEnd + 1] = uint8_t(crc >> 16);
  packet[sectionEnd + 2] = uint8_t(crc >> 8);
  packet[sectionEnd + 3] = uint8_t(crc);
  std::memset(packet + sectionEnd + 4, 0xFF, kTransportPacketSize - sectionEnd - 4);
}

}  // namespace

uint32_t SectionCrc32(const uint8_t* data, size_t n) {
  static const std::array<uint32_t, 256> table = MakeCrcTable();
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFF];
  return crc;
}

bool TransportPacketWriter::Emit(const uint8_t* packet) {
  if (m_out.FreeTail() < uint32_t(kTransportPacketSize) && !m_out.Flush()) return false;
  return m_out.AppendBytes(packet, kTransportPacketSize) != 0;
}

uint8_t& TransportPacketWriter::Counter(uint16_t pid) {
  // Every PID other than kVideoPid shares the audio counter.
  return pid == kVideoPid ? m_videoCounter : m_audioCounter;
}

bool TransportPacketWriter::WritePat() {
  uint8_t p[kTransportPacketSize];
  PutHeader(p, true, 0, 1, m_patCounter++);
  uint8_t* s = p + 4;
  s[0] = 0;     // pointer_field
  s[1] = 0;     // table_id
  s[2] = 0xB0;  // syntax 1, '0', reserved 11, length high bits
  // Nine bytes, s[4] to s[12], plus four of CRC.
  s[3] = 13;    // section_length
  s[4] = uint8_t(kTransportStreamId >> 8);
  s[5] = uint8_t(kTransportStreamId);
  s[6] = 0xC1;  // reserved 11, version 0, current_next 1
  s[7] = 0;     // section_number
  s[8] = 0;     // last_section_number
  s[9] = uint8_t(kProgramNumber >> 8);
  s[10] = uint8_t(kProgramNumber);
  s[11] = uint8_t(0xE0 | (kPmtPid >> 8));
  s[12] = uint8_t(kPmtPid);
  FinishSection(p, 4 + 13);
  return Emit(p);
}

bool TransportPacketWriter::WritePmt() {
  uint8_t p[kTransportPacketSize];
  PutHeader(p, true, kPmtPid, 1, m_pmtCounter++);
  uint8_t* s = p + 4;
  s[0] = 0;
  s[1] = 2;
  s[4] = uint8_t(kProgramNumber >> 8);
  s[5] = uint8_t(kProgramNumber);
  s[6] = 0xC1;
  s[7] = 0;
  s[8] = 0;
  s[9] = uint8_t(0xE0 | (kPcrPid >> 8));
  s[10] = uint8_t(kPcrPid);
  s[11] = 0xF0;  // reserved 1111, program_info_length 0
  s[12] = 0;
  uint8_t* e = s + 13;
  for (const ProgramStream& stream : m_streams) {
    // AC-3 is announced by its registration descriptor.
    const uint8_t infoLength = stream.streamType == kStreamTypeAc3 ? 6 : 0;
    e[0] = stream.streamType;
    e[1] = uint8_t(0xE0 | (stream.pid >> 8));
    e[2] = uint8_t(stream.pid);
    e[3] = 0xF0;
    e[4] = infoLength;
    if (infoLength != 0) {
      e[5] = kRegistrationDescriptorTag;
      e[6] = 4;
      e[7] = uint8_t(kAc3FormatIdentifier >> 24);
      e[8] = uint8_t(kAc3FormatIdentifier >> 16);
      e[9] = uint8_t(kAc3FormatIdentifier >> 8);
      e[10] = uint8_t(kAc3FormatIdentifier);
    }
    e += 5 + infoLength;
  }
  // section_length counts from the byte after it to the end of the CRC.
  const size_t sectionLength = size_t(e - (s + 4)) + 4;
  // Set only now because the length depends on the descriptors, yet before FinishSection because
  // the CRC covers it. The two default streams give 9 + 2 * 5 + 4 = 23.
  s[2] = uint8_t(0xB0 | (sectionLength >> 8));  // syntax 1, '0', reserved 11
  s[3] = uint8_t(sectionLength);
  FinishSection(p, size_t(e - p));
  return Emit(p);
}

bool TransportPacketWriter::WritePcr(uint64_t base, uint32_t extension, bool withOpcr) {
  uint8_t p[kTransportPacketSize];
  // Adaptation-only packets do not advance the continuity counter.
  PutHeader(p, false, kPcrPid, 2, m_pcrCounter);
  // The adaptation field fills the packet: 188 less the header and this length byte.
  p[4] = 183;
  p[5] = withOpcr ? 0x18 : 0x10;
  auto putClock = [&](uint8_t* c) {
    c[0] = uint8_t(base >> 25);
    c[1] = uint8_t(base >> 17);
    c[2] = uint8_t(base >> 9);
    c[3] = uint8_t(base >> 1);
    // The lowest base bit, six reserved ones and the top extension bit share this byte: base 1
    // with extension 299 gives 0xFF here and 0x2B next.
    c[4] = uint8_t(((base & 1) << 7) | 0x7E | ((extension >> 8) & 1));
    c[5] = uint8_t(extension);
  };
  putClock(p + 6);
  size_t at = 12;
  if (withOpcr) {
    putClock(p + 12);
    at = 18;
  }
  std::memset(p + at, 0xFF, kTransportPacketSize - at);
  return Emit(p);
}

bool TransportPacketWriter::WritePes(uint16_t pid, const uint8_t* pes, uint32_t n,
                                     const BeforePacket& before) {
  uint8_t& counter = Counter(pid);
  bool first = true;
  uint8_t p[kTransportPacketSize];
  while (n >= 184) {
    // Runs before the header is built, so packets written by the callback come out ahead of this
    // one and take their counter values first.
    if (before && !before()) return false;
    PutHeader(p, first, pid, 1, counter++);
    std::memcpy(p + 4, pes, 184);
    if (!Emit(p)) return false;
    pes += 184;
    n -= 184;
    first = false;
  }
  // An adaptation field pads the tail, and its length and flags bytes leave 182 for payload. 183
  // remaining bytes therefore take two packets: 182 with field length 1, then 1 with field length
  // 182.
  while (n > 0) {
    if (before && !before()) return false;
    const uint32_t take = n > 182 ? 182 : n;
    PutHeader(p, first, pid, 3, counter++);
    p[4] = uint8_t(183 - take);
    p[5] = 0x00;
    std::memset(p + 6, 0xFF, 182 - take);
    std::memcpy(p + kTransportPacketSize - take, pes, take);
    if (!Emit(p)) return false;
    pes += take;
    n -= take;
    first = false;
  }
  return true;
}

bool TransportPacketWriter::WriteNullPackets(uint32_t count, const BeforePacket& before) {
  uint8_t p[kTransportPacketSize];
  // The payload is filled once; only the header changes between packets.
  std::memset(p + 4, 0xFF, kTransportPacketSize - 4);
  for (uint32_t i = 0; i < count; ++i) {
    if (before && !before()) return false;
    PutHeader(p, false, kNullPid, 1, m_nullCounter++);
    if (!Emit(p)) return false;
  }
  return true;
}
