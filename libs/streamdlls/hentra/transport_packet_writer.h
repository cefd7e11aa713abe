// Writes the transport packets of the one-program layout: PAT, PMT, PCR
// packets, PES packets cut into 188-byte packets, and null packets.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "libs/streamdlls/bitbuffer/file_bit_buffer.h"
#include "mpeglib/access/mpeg_vocabulary.h"

namespace TransportStreamLayout {
constexpr uint16_t kProgramNumber = 0x0C50;
constexpr uint16_t kPmtPid = 0x0C90;
constexpr uint16_t kPcrPid = 0x0C10;  // program_number - 0x40
constexpr uint16_t kVideoPid = 0xE0;
constexpr uint16_t kAudioPid = 0xC0;
constexpr uint16_t kTransportStreamId = 0x0C00;
constexpr uint16_t kNullPid = 0x1FFF;
constexpr uint8_t kVideoStreamType = kStreamTypeMpeg2Video;
constexpr uint8_t kAudioStreamType = kStreamTypeMpeg1Audio;
}  // namespace TransportStreamLayout

// One elementary stream of the program as its PMT lists it.
struct ProgramStream {
  uint8_t streamType;
  uint16_t pid;
};

// MPEG-2 section CRC: generator 0x04C11DB7, initial 0xFFFFFFFF, MSB first,
// no final inversion.
uint32_t SectionCrc32(const uint8_t* data, size_t n);

class TransportPacketWriter {
 public:
  explicit TransportPacketWriter(FileBitBuffer& out) : m_out(out) {}

  // The streams the PMT lists, in order; video and MPEG audio unless set.
  void SetProgramStreams(std::vector<ProgramStream> streams) { m_streams = std::move(streams); }

  // Each returns false when the output could not be flushed.
  bool WritePat();
  bool WritePmt();
  // A PCR packet carrying the value as PCR and, when withOpcr, as OPCR.
  bool WritePcr(uint64_t base, uint32_t extension, bool withOpcr);
  // Called before each packet of WritePes and WriteNullPackets; it may write
  // packets of its own (false when it could not).
  using BeforePacket = std::function<bool()>;
  // One PES packet as payload packets of pid; the first carries PUSI.
  bool WritePes(uint16_t pid, const uint8_t* pes, uint32_t n, const BeforePacket& before = {});
  bool WriteNullPackets(uint32_t count, const BeforePacket& before = {});

 private:
  bool Emit(const uint8_t* packet);
  uint8_t& Counter(uint16_t pid);

  FileBitBuffer& m_out;
  std::vector<ProgramStream> m_streams = {
      {TransportStreamLayout::kVideoStreamType, TransportStreamLayout::kVideoPid},
      {TransportStreamLayout::kAudioStreamType, TransportStreamLayout::kAudioPid}};
  uint8_t m_patCounter = 0;
  uint8_t m_pmtCounter = 0;
  uint8_t m_pcrCounter = 0;
  uint8_t m_videoCounter = 0;
  uint8_t m_audioCounter = 0;
  uint8_t m_nullCounter = 0;
};
