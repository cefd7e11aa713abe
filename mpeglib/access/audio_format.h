// The format of an MPEG audio (ISO/IEC 11172-3, 13818-3 low sampling rates)
// or AC-3 (ATSC A/52) elementary stream: one 56-byte record whose layout is
// shared with other libraries, its readers, tests, comparisons, frame
// lengths and frame/ms conversions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32/win32.h"

class DecodingBuffer;
struct AudioStreamBlock;

// Audio kind byte (offset 22).
constexpr uint8_t kAudioKindMpeg2Lsf = 0;
constexpr uint8_t kAudioKindMpeg1 = 1;
constexpr uint8_t kAudioKindAc3 = 10;
constexpr bool IsMpegAudioFormatKind(uint8_t kind) {
  return kind == kAudioKindMpeg2Lsf || kind == kAudioKindMpeg1;
}

// Channel modes (offset 8).
constexpr uint32_t kChannelSingle = 0;
constexpr uint32_t kChannelDual = 1;
constexpr uint32_t kChannelJointStereo = 2;
constexpr uint32_t kChannelStereo = 3;

struct AudioFormatRecord {
  uint32_t framesPerMegaSecond;  // 0: frames per 10^6 s, truncated
  uint32_t bitRate;              // 4: bit/s
  uint32_t channelMode;          // 8: MPEG: kChannel*
  uint8_t protectionBit;         // 12: as sent (1 = no CRC)
  uint8_t paddingLength;         // 13: bytes of the padding slot, 0 without
  uint8_t privateBit;            // 14
  uint8_t bound;                 // 15: Layers I/II: 4..16 by mode_extension; III: mode_extension
  uint8_t copyright;             // 16
  uint8_t original;              // 17
  uint8_t emphasis;              // 18
  uint8_t reserved19;
  uint16_t samplingRate;  // 20: Hz, 0 = invalid
  uint8_t audioKind;      // 22: kAudioKind*
  uint8_t layer;          // 23: 1..3 (0 for AC-3)
  // AC-3 fields (ATSC A/52 names).
  uint32_t timeCodes;         // 24: timecod1 << 14 | timecod2
  uint16_t frameWords;        // 28: frame length in 16-bit words
  uint8_t acmod;              // 30
  uint8_t bsid;               // 31
  uint8_t bsmod;              // 32
  uint8_t frmsizecodLowBit;   // 33
  uint8_t copyrightb;         // 34
  uint8_t origbs;             // 35
  uint8_t cmixlev;            // 36
  uint8_t surmixlev;          // 37
  uint8_t dsurmod;            // 38
  uint8_t lfeon;              // 39
  uint8_t dialnorm;           // 40
  uint8_t compre;             // 41
  uint8_t compr;              // 42
  uint8_t langcode;           // 43
  uint8_t langcod;            // 44
  uint8_t audprodie;          // 45
  uint8_t mixlevelRoomtyp;    // 46: mixlevel << 2 | roomtyp
  uint8_t dialnorm2;          // 47
  uint8_t compr2e;            // 48
  uint8_t compr2;             // 49
  uint8_t langcod2e;          // 50
  uint8_t langcod2;           // 51
  uint8_t audprodi2e;         // 52
  uint8_t mixlevel2Roomtyp2;  // 53
  uint8_t timeCodeFlags;      // 54: timecod1e * 2 + timecod2e
  uint8_t addbsil;            // 55
};
static_assert(sizeof(AudioFormatRecord) == 56);
static_assert(offsetof(AudioFormatRecord, bitRate) == 4);
static_assert(offsetof(AudioFormatRecord, channelMode) == 8);
static_assert(offsetof(AudioFormatRecord, protectionBit) == 12);
static_assert(offsetof(AudioFormatRecord, paddingLength) == 13);
static_assert(offsetof(AudioFormatRecord, privateBit) == 14);
static_assert(offsetof(AudioFormatRecord, bound) == 15);
static_assert(offsetof(AudioFormatRecord, copyright) == 16);
static_assert(offsetof(AudioFormatRecord, original) == 17);
static_assert(offsetof(AudioFormatRecord, emphasis) == 18);
static_assert(offsetof(AudioFormatRecord, samplingRate) == 20);
static_assert(offsetof(AudioFormatRecord, audioKind) == 22);
static_assert(offsetof(AudioFormatRecord, layer) == 23);
static_assert(offsetof(AudioFormatRecord, timeCodes) == 24);
static_assert(offsetof(AudioFormatRecord, frameWords) == 28);
static_assert(offsetof(AudioFormatRecord, acmod) == 30);
static_assert(offsetof(AudioFormatRecord, bsid) == 31);
static_assert(offsetof(AudioFormatRecord, bsmod) == 32);
static_assert(offsetof(AudioFormatRecord, frmsizecodLowBit) == 33);
static_assert(offsetof(AudioFormatRecord, copyrightb) == 34);
static_assert(offsetof(AudioFormatRecord, origbs) == 35);
static_assert(offsetof(AudioFormatRecord, cmixlev) == 36);
static_assert(offsetof(AudioFormatRecord, surmixlev) == 37);
static_assert(offsetof(AudioFormatRecord, dsurmod) == 38);
static_assert(offsetof(AudioFormatRecord, lfeon) == 39);
static_assert(offsetof(AudioFormatRecord, dialnorm) == 40);
static_assert(offsetof(AudioFormatRecord, compre) == 41);
static_assert(offsetof(AudioFormatRecord, compr) == 42);
static_assert(offsetof(AudioFormatRecord, langcode) == 43);
static_assert(offsetof(AudioFormatRecord, langcod) == 44);
static_assert(offsetof(AudioFormatRecord, audprodie) == 45);
static_assert(offsetof(AudioFormatRecord, mixlevelRoomtyp) == 46);
static_assert(offsetof(AudioFormatRecord, dialnorm2) == 47);
static_assert(offsetof(AudioFormatRecord, compr2e) == 48);
static_assert(offsetof(AudioFormatRecord, compr2) == 49);
static_assert(offsetof(AudioFormatRecord, langcod2e) == 50);
static_assert(offsetof(AudioFormatRecord, langcod2) == 51);
static_assert(offsetof(AudioFormatRecord, audprodi2e) == 52);
static_assert(offsetof(AudioFormatRecord, mixlevel2Roomtyp2) == 53);
static_assert(offsetof(AudioFormatRecord, timeCodeFlags) == 54);
static_assert(offsetof(AudioFormatRecord, addbsil) == 55);

// Samples of one frame of the record's stream: AC-3 or MPEG audio by layer.
uint32_t FrameSamples(const AudioFormatRecord& record);

// Reads one MPEG audio header at the read position; the position is restored.
int ReadMPEGAFormat(DecodingBuffer* buffer, AudioFormatRecord* record, int validate);
bool IsMPGAudioHeaderValid2(const AudioFormatRecord* record);
// Levels: 0 kind, layer, bit rate, rate; 1 kind, layer, rate; 2 kind, layer,
// bit rate; 3 kind, layer; 4 kind. Above 4: false.
bool MPEGAFormatComp(const AudioFormatRecord* a, const AudioFormatRecord* b, uint32_t level);
// Frame length in bytes without padding.
int MPEGACalculateNvalue(const AudioFormatRecord* record, uint16_t* n);
// -1 for a negative argument.
int32_t MPEGAudioConvertFrameToMs2(const AudioFormatRecord* record, int32_t frames);
int32_t MPEGAudioConvertMsToFrame(const AudioFormatRecord* record, int32_t ms);
// Clamped to the stream's frame count; frame count first, block second.
int32_t MPEGAudioConvertFrameToMs(int32_t frames, const AudioStreamBlock* block);

// Reads one AC-3 syncinfo and bit stream information (normal or byte-swapped
// words); the read position moves past what was read.
int ReadAC3Format(DecodingBuffer* buffer, AudioFormatRecord* record, int validate);
bool IsAC3FormatValid(const AudioFormatRecord* record);
bool AC3FormatComp(const AudioFormatRecord* a, const AudioFormatRecord* b);
// Nominal frame length in 16-bit words.
int AC3ACalculateNvalue(const AudioFormatRecord* record, uint16_t* n);
int32_t AC3AudioConvertFrameToMs2(const AudioFormatRecord* record, int32_t frames);
int32_t AC3AudioConvertFrameToMs(int32_t frames, const AudioStreamBlock* block);

bool IsAudioVideoCdCompliant(const AudioFormatRecord* record);

// Kind detection: 1 with kStreamAc3 or kStreamMpeg1Audio (MPEG audio), else 0.
int ProbeAC3Format(HGLOBAL descriptor, uint32_t* kind);
int ProbeMPEGAudioFormat(HGLOBAL descriptor, uint32_t* kind);
