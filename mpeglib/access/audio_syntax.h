// Audio syntax: MPEG audio frame headers (ISO/IEC 11172-3 2.4.2.3, the low
// sampling rates of ISO/IEC 13818-3) and AC-3 sync information (ATSC A/52
// 5.3.1), parsed from and written to byte spans, with the rate tables, frame
// lengths and samples per frame. Pure functions, as in ps_syntax.
//
// The parsers take the bytes from the sync word on. kOk comes with the length
// of the whole frame in bytes (header, data and padding), so that frames are
// walked by parsing at offset 0, then at the length, and so on; the span needs
// to hold only the header. kNeedMore comes with the bytes the header needs.
#pragma once

#include <cstdint>
#include <span>

#include "mpeglib/access/syntax_result.h"

namespace audio {

enum class Status : uint8_t {
  kOk,
  kNeedMore,              // the span ends inside the header
  kNoSync,                // no sync word at the start
  kReservedLayer,         // MPEG audio layer code '00'
  kFreeFormat,            // bitrate_index 0: the frame length is not in the header
  kBadBitRate,            // bitrate_index 15
  kReservedSamplingRate,  // sampling_frequency '11'; AC-3 fscod '11'
  kBadFrameSize,          // AC-3 frmsizecod above 37
};

// length: bytes of the frame (kOk) or bytes needed (kNeedMore).
using Result = SyntaxResult<Status>;

// ---- MPEG audio -----------------------------------------------------------------

constexpr uint32_t kMpegAudioHeaderSize = 4;
constexpr uint8_t kIdLowSamplingRates = 0;  // ID bit: ISO/IEC 13818-3 rates
constexpr uint8_t kIdMpeg1 = 1;

// Samples of one frame: 384 in Layer I, 1152 in Layers II and III (for both
// IDs, as the format records count them).
constexpr uint32_t SamplesPerFrame(uint32_t layer) { return layer == 1 ? 384 : 1152; }

// 90 kHz ticks of a frame of `samples` at a sampling rate in Hz (not 0).
double TicksPerFrame(uint32_t samples, uint32_t samplingRate);

// kbit/s by ID, layer (1..3) and bitrate_index; 0 for index 0 (free format),
// 15 and above, and for layers outside 1..3.
uint32_t BitRateKbps(uint32_t id, uint32_t layer, uint32_t bitrateIndex);
// The bitrate_index of a rate in kbit/s; 0 when the layer has no such rate.
uint32_t BitRateIndexOf(uint32_t id, uint32_t layer, uint32_t kbps);
// Hz by ID and sampling_frequency; 0 for the reserved '11'.
uint32_t SamplingRate(uint32_t id, uint32_t samplingIndex);
// The sampling_frequency of a rate in Hz (either ID); 3 when none has it.
uint32_t SamplingIndexOf(uint32_t rate);
// Whether a rate in Hz is one of the low sampling rates (ID 0).
bool IsLowSamplingRate(uint32_t rate);
// Bytes of a frame with the padding slot when padding is 1: Layer I counts
// slots of 4 bytes, Layer III at the low rates 72 slots per kbit/s, every
// other layer 144; 0 when the rate is 0.
uint32_t FrameBytes(uint32_t id, uint32_t layer, uint64_t bitRate, uint32_t samplingRate,
                    uint32_t padding);

struct MpegAudioHeader {
  uint8_t id = kIdMpeg1;
  uint8_t layer = 0;          // 1..3; 0 for the reserved layer code
  uint8_t protectionBit = 1;  // 1: no CRC follows
  uint8_t bitrateIndex = 0;
  uint8_t samplingIndex = 0;
  uint8_t padding = 0;
  uint8_t privateBit = 0;
  uint8_t mode = 0;  // 0 stereo, 1 joint stereo, 2 dual channel, 3 single channel
  uint8_t modeExtension = 0;
  uint8_t copyright = 0;
  uint8_t original = 0;
  uint8_t emphasis = 0;
  // From the fields above (0 where they name no value).
  uint32_t bitRate = 0;       // bit/s
  uint32_t samplingRate = 0;  // Hz
  uint32_t frameBytes = 0;    // with the padding slot
  uint32_t samples = 0;
};

// The fields of 4 header bytes without any test, the sync word included.
MpegAudioHeader DecodeMpegAudioHeader(const uint8_t* header);
// The header at the start of bytes: a 12-bit sync word, a layer, a bit rate
// in the table and a sampling rate.
Result ParseMpegAudioHeader(std::span<const uint8_t> bytes, MpegAudioHeader* out);
// Writes the 4 header bytes from the fields (the derived values are not read).
uint32_t WriteMpegAudioHeader(const MpegAudioHeader& h, std::span<uint8_t> out);

// ---- AC-3 --------------------------------------------------------------------------

constexpr uint32_t kAc3SyncInfoSize = 5;  // syncword, crc1, fscod and frmsizecod
constexpr uint32_t kAc3SamplesPerFrame = 1536;

// kbit/s by frmsizecod (0..37); 0 beyond.
uint32_t Ac3BitRateKbps(uint32_t frmsizecod);
// Hz by fscod; 0 for the reserved '11'.
uint32_t Ac3SamplingRate(uint32_t fscod);
// Frame length in 16-bit words by fscod (0..2) and frmsizecod; 0 when invalid.
uint32_t Ac3FrameWords(uint32_t fscod, uint32_t frmsizecod);

struct Ac3SyncInfo {
  bool swapped = false;  // the stream's 16-bit words have their bytes exchanged
  uint16_t crc1 = 0;
  uint8_t fscod = 0;
  uint8_t frmsizecod = 0;
  uint32_t samplingRate = 0;  // Hz
  uint32_t bitRate = 0;       // bit/s
  uint32_t frameBytes = 0;
};

// syncinfo in either byte order (a byte-swapped one needs 6 bytes).
Result ParseAc3SyncInfo(std::span<const uint8_t> bytes, Ac3SyncInfo* out);
// Writes syncinfo in the standard byte order (5 bytes).
uint32_t WriteAc3SyncInfo(const Ac3SyncInfo& h, std::span<uint8_t> out);

// ---- Walking frames ---------------------------------------------------------------

enum class FrameKind : uint8_t { kMpegAudio, kAc3 };

// The header of the frame of `kind` that starts at `offset` in bytes: kOk with
// the frame's length (the next frame starts at offset + length), kNeedMore with
// the bytes needed from offset on, or the rule the header breaks.
Result ParseFrameAt(FrameKind kind, std::span<const uint8_t> bytes, size_t offset);

}  // namespace audio
