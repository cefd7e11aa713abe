// Systems syntax of program streams: pack headers, system headers, MPEG-1
// packet headers and MPEG-2 PES headers, parsed from and written to byte
// spans (ISO/IEC 11172-1 2.4.3, ISO/IEC 13818-1 2.4.3.6 and 2.5.3). Pure
// functions: no state, no allocation, no reads beyond the span.
//
// Every parser takes the bytes from the start code on and returns a Result:
// kOk with the header's length in bytes; kNeedMore with the number of bytes
// the span must hold to go on (a caller over a window refills and calls
// again); or the rule the header breaks. Marker bits are not tested.
//
// Every writer takes the header and an output span, writes the whole header
// from its start code and returns its length; 0 when the span is too small or
// the header breaks a rule of the syntax (nothing useful is then written).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/syntax_result.h"

namespace ps {

enum class Status : uint8_t {
  kOk,
  kNeedMore,         // the span ends inside the header; `length` bytes are needed
  kWrongStartCode,   // the bytes do not start with the expected start code
  kBadLayout,        // a field form the syntax does not allow
  kTooMuchStuffing,  // an MPEG-1 packet header with more than 16 stuffing bytes
  kPtsDtsFlags01,    // an MPEG-2 PES header with the forbidden PTS_DTS_flags '01'
  kPastPacket,       // the header runs beyond the packet's length
};

// length: header bytes (kOk) or bytes needed (kNeedMore).
using Result = SyntaxResult<Status>;

// MPEG-1 packet headers or MPEG-2 PES headers.
enum class Generation : uint8_t { kMpeg1, kMpeg2 };

// ---- The 90 kHz system clock and its 33-bit time stamps ---------------------

// Ticks per second of PTS, DTS and the SCR base.
constexpr uint32_t kClockRate = 90000;
constexpr uint32_t kTicksPerMs = kClockRate / 1000;
constexpr int64_t MsToTicks(int64_t ms) { return ms * kTicksPerMs; }
// Whole milliseconds, truncated toward zero.
constexpr int64_t TicksToMs(int64_t ticks) { return ticks / kTicksPerMs; }

constexpr uint64_t kTimeStampMask = (uint64_t(1) << 33) - 1;
constexpr uint32_t kTimeStampBytes = 5;

// The stamp of 5 bytes laid out as 4 bits, stamp bits 32-30, marker, bits
// 29-15, marker, bits 14-0, marker (PTS, DTS, MPEG-1 SCR).
uint64_t ReadTimeStamp(const uint8_t* p);
// Writes those 5 bytes with `prefix` as the first 4 bits; only the 33 low
// bits of the stamp are written.
void WriteTimeStamp(uint8_t* p, uint8_t prefix, uint64_t stamp);

// ---- Pack header ----------------------------------------------------------------

constexpr uint32_t kMpeg1PackHeaderSize = 12;
constexpr uint32_t kMpeg2PackHeaderSize = 14;  // without stuffing
constexpr uint32_t kMaxPackStuffing = 7;

struct PackHeader {
  Generation generation = Generation::kMpeg2;
  uint64_t scrBase = 0;       // 33 bits (the whole SCR in MPEG-1)
  uint32_t scrExtension = 0;  // 9 bits, MPEG-2 only
  uint32_t muxRate = 0;       // 22 bits, units of 50 bytes/s
  uint32_t stuffing = 0;      // MPEG-2 pack_stuffing_length, 0..7
};

Result ParsePackHeader(std::span<const uint8_t> bytes, PackHeader* out);
uint32_t WritePackHeader(const PackHeader& h, std::span<uint8_t> out);
// The stuffing that makes an MPEG-2 pack header `requested` bytes long (none
// below 15, at most 7).
uint32_t PackStuffingForLength(uint32_t requested);

// ---- System header ----------------------------------------------------------

// stream_id, 0xB8 / 0xB9 (all audio / all video) or 0xBC..0xFF; duplicates
// aside that makes 70 entries at most.
constexpr uint32_t kMaxSystemHeaderStreams = 70;
constexpr uint32_t kSystemHeaderFixedSize = 12;

struct SystemHeaderStream {
  uint8_t streamId = 0;
  uint8_t boundScale = 0;  // 0: units of 128 bytes, 1: units of 1024 bytes
  uint16_t sizeBound = 0;  // 13 bits
};

struct SystemHeader {
  uint32_t rateBound = 0;  // 22 bits, units of 50 bytes/s
  uint8_t audioBound = 0;  // 6 bits
  uint8_t fixedFlag = 0;
  uint8_t cspsFlag = 0;
  uint8_t systemAudioLockFlag = 0;
  uint8_t systemVideoLockFlag = 0;
  uint8_t videoBound = 0;  // 5 bits
  // The byte behind video_bound: reserved (0xFF) in MPEG-1; in MPEG-2
  // packet_rate_restriction_flag and 7 reserved bits.
  uint8_t reservedByte = 0xFF;
  // Entries listed; streams holds the first kMaxSystemHeaderStreams of them
  // (a damaged list may name more: SystemHeaderStreamAt reads every one).
  uint32_t streamCount = 0;
  std::array<SystemHeaderStream, kMaxSystemHeaderStreams> streams{};
};

// Stream entries are read while header_length leaves room for them and their
// first bit is set.
Result ParseSystemHeader(std::span<const uint8_t> bytes, SystemHeader* out);
// Entry i (below streamCount) of the parsed header's bytes.
SystemHeaderStream SystemHeaderStreamAt(std::span<const uint8_t> bytes, uint32_t i);
uint32_t WriteSystemHeader(const SystemHeader& h, std::span<uint8_t> out);

// ---- Packet headers ---------------------------------------------------------

constexpr uint32_t kPacketPrefixSize = 6;  // start code and packet length
constexpr uint32_t kMaxMpeg1Stuffing = 16;
constexpr uint32_t kMpeg2PesFixedSize = 9;  // up to PES_header_data_length

// Optional fields of an MPEG-2 PES header.
struct PesOptional {
  uint8_t scramblingControl = 0;  // 2 bits
  uint8_t priority = 0;
  uint8_t dataAlignment = 0;
  uint8_t copyright = 0;
  uint8_t originalOrCopy = 0;
  bool hasEscr = false;
  uint64_t escrBase = 0;       // 33 bits
  uint32_t escrExtension = 0;  // 9 bits
  bool hasEsRate = false;
  uint32_t esRate = 0;  // 22 bits
  bool hasTrickMode = false;
  uint8_t trickMode = 0;  // trick_mode_control (3 bits) and its 5 bits
  bool hasCopyInfo = false;
  uint8_t copyInfo = 0;  // 7 bits
  bool hasCrc = false;
  uint16_t previousCrc = 0;
  // PES extension.
  bool hasExtension = false;
  uint8_t extensionReserved = 7;  // the 3 reserved bits of the extension flags, as read
  bool hasPrivateData = false;
  std::array<uint8_t, 16> privateData{};
  bool hasPackField = false;
  // The pack_header_field bytes; a parsed header points into the parsed span.
  std::span<const uint8_t> packField;
  bool hasSequenceCounter = false;
  uint8_t sequenceCounter = 0;  // 7 bits
  uint8_t mpeg1Mpeg2Identifier = 0;
  uint8_t originalStuffLength = 0;  // 6 bits
  bool hasExtension2 = false;
  uint8_t extension2Length = 0;  // 7 bits; its bytes are reserved (written as 0xFF)
};

// One packet header of either generation. The STD buffer fields are the
// MPEG-1 STD_buffer field or the MPEG-2 P-STD_buffer of the PES extension.
struct PesHeader {
  uint8_t streamId = 0;
  uint16_t packetLength = 0;  // PES_packet_length / packet_length
  // True for ids whose length is followed directly by data (MPEG-2: the ids
  // of HasNoPesHeaderFields; MPEG-1: private stream 2). Set by the parser;
  // the writer decides by the id.
  bool bare = false;
  uint32_t stuffing = 0;  // stuffing bytes in the header
  bool hasStd = false;
  uint8_t stdScale = 0;  // 1 bit
  uint16_t stdSize = 0;  // 13 bits
  bool hasPts = false;
  bool hasDts = false;  // only with a PTS
  uint64_t pts = 0;
  uint64_t dts = 0;
  PesOptional mpeg2;          // MPEG-2 only
  uint32_t headerLength = 0;  // parsed: bytes from the start code to the payload
};

// The PES_packet_length field of a packet whose 6-byte prefix is at p.
uint16_t ReadPacketLength(const uint8_t* p);
void WritePacketLength(uint8_t* p, uint16_t length);

// Unbounded: an MPEG-2 PES_packet_length of 0 means "up to the next packet"
// (video in transport streams) and is not checked against the header.
enum class Length : uint8_t { kBounded, kUnboundedAllowed };

// Parses the packet whose start code (an id 0xBC..0xFF) opens the span. The
// stuffing bytes that end an MPEG-2 header need not be in the span: they are
// counted from PES_header_data_length, not read.
Result ParsePesHeader(std::span<const uint8_t> bytes, Generation g, PesHeader* out,
                      Length length = Length::kBounded);
// The header's length as the writer will write it (0 when it breaks a rule).
uint32_t PesHeaderSize(const PesHeader& h, Generation g);
// Bytes of the MPEG-2 optional fields the header's flags select.
uint32_t PesOptionalSize(const PesHeader& h);
// Writes the header (not the payload). packetLength is written as given.
uint32_t WritePesHeader(const PesHeader& h, Generation g, std::span<uint8_t> out);
// A padding packet of exactly n bytes (n >= 7): 00 00 01 BE, length n - 6,
// then FF 0F and FF bytes (the MPEG-1 header form, plain padding in MPEG-2).
uint32_t WritePaddingPacket(uint32_t n, std::span<uint8_t> out);

}  // namespace ps
