// Packet access over a transport stream file: sync, packets with their
// header fields, and the PAT and PMT of the first program.
#pragma once

#include <cstdint>
#include <vector>

#include "libs/streamdlls/bitbuffer/file_bit_buffer.h"

struct TsPacket {
  const uint8_t* bytes = nullptr;  // the 188 bytes; valid until the next read
  bool pusi = false;
  uint16_t pid = 0;
  int adaptationControl = 0;
  int counter = 0;
  // Adaptation field bytes after its length byte, and the payload.
  const uint8_t* adaptation = nullptr;
  uint32_t adaptationLength = 0;
  const uint8_t* payload = nullptr;
  uint32_t payloadLength = 0;
};

struct ProgramEntry {
  uint16_t programNumber;
  uint16_t pmtPid;
};

struct StreamEntry {
  uint8_t streamType;
  uint16_t pid;
};

class TransportReader {
 public:
  enum Result { kPacket, kEnd, kError };

  explicit TransportReader(FileBitBuffer& in) : m_in(in) {}

  // A 0x47 within the next 188 bytes followed by two more 188 bytes apart
  // (as far as the data reaches); the read position is kept. 0 or an error.
  uint16_t CheckSync();
  // The next packet with a valid header and sane adaptation length. Packets
  // flagged with transport_error_indicator or with impossible lengths are
  // dropped; lost sync is regained at three sync bytes 188 apart.
  Result Next(TsPacket& packet);
  // Reads the PAT, then the first program's PMT. 0, or the error code.
  uint16_t ReadProgramTables();

  uint16_t Error() const { return m_error; }
  int64_t Position() const { return m_in.GetFilePosition(); }
  const std::vector<ProgramEntry>& Programs() const { return m_programs; }
  const std::vector<StreamEntry>& Streams() const { return m_streams; }
  int VideoPid() const { return m_videoPid; }
  int AudioPid() const { return m_audioPid; }
  // The audio PID carries AC-3 (stream type 0x81), not MPEG audio.
  bool AudioIsAc3() const { return m_audioAc3; }
  int PcrPid() const { return m_pcrPid; }
  uint32_t DroppedPackets() const { return m_dropped; }

 private:
  bool Resync();
  // The section of a PSI packet (after the pointer field), bounded by the
  // packet; nullptr when the packet holds none.
  const uint8_t* SectionOf(const TsPacket& packet, uint32_t* available) const;

  FileBitBuffer& m_in;
  uint16_t m_error = 0;
  std::vector<ProgramEntry> m_programs;
  std::vector<StreamEntry> m_streams;
  int m_videoPid = -1;
  int m_audioPid = -1;
  bool m_audioAc3 = false;
  int m_pcrPid = -1;
  uint32_t m_dropped = 0;
};

// 33-bit base and 9-bit extension of a PCR or OPCR in an adaptation field
// (the bytes after its length byte). False when the field has none.
bool ReadAdaptationPcr(const uint8_t* adaptation, uint32_t length, uint64_t* base,
                       uint32_t* extension);
