// The records behind audio and video stream handles: movable, zero-initialised
// global memory blocks whose byte layouts other libraries read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mpeglib/access/audio_format.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/video_format.h"
#include "platform/win32/win32.h"

constexpr uint64_t kNotMeasured64 = ~uint64_t(0);
constexpr uint32_t kNotMeasured = 0xFFFFFFFFu;

struct AudioStreamBlock {
  AudioFormatRecord format;  // 0
  // Information words, all ones until the index has measured the stream.
  uint64_t dataLength;  // 56
  uint32_t frameCount;  // 64
  uint32_t durationMs;  // 68
  HGLOBAL descriptor;   // 72: StreamSourceDescriptor, not owned
  uint32_t index;       // 76: the stream's index object handle (kind 1 or 11), owned
  uint32_t zero80;      // 80
  uint32_t zero84;      // 84
  uint32_t reserved88;
  uint16_t frameLength;  // 92: N of the format (0 for AC-3)
  uint8_t streamNumber;  // 94: stream id 0xC0 + n (AC-3: sub-stream 0x80 + n) in pack-based files
  uint8_t reserved95;
};

// The id a reading buffer follows for the block's stream in pack-based files.
inline uint16_t AudioBlockStreamId(const AudioStreamBlock& b) {
  return b.format.audioKind == kAudioKindAc3 ? Ac3SubStreamId(b.streamNumber % kMaxAc3SubStreams)
                                             : AudioStreamId(b.streamNumber % kMaxAudioStreams);
}
static_assert(sizeof(AudioStreamBlock) == 96);
static_assert(offsetof(AudioStreamBlock, format) == 0);
static_assert(offsetof(AudioStreamBlock, dataLength) == 56);
static_assert(offsetof(AudioStreamBlock, frameCount) == 64);
static_assert(offsetof(AudioStreamBlock, durationMs) == 68);
static_assert(offsetof(AudioStreamBlock, descriptor) == 72);
static_assert(offsetof(AudioStreamBlock, index) == 76);
static_assert(offsetof(AudioStreamBlock, zero80) == 80);
static_assert(offsetof(AudioStreamBlock, zero84) == 84);
static_assert(offsetof(AudioStreamBlock, frameLength) == 92);
static_assert(offsetof(AudioStreamBlock, streamNumber) == 94);

struct VideoStreamBlock {
  HGLOBAL descriptor;        // 0: StreamSourceDescriptor, not owned
  VideoFormatRecord format;  // 4
  // Information words, all ones until the index has measured the stream.
  uint64_t dataLength;     // 520
  uint32_t pictureCount;   // 528
  uint32_t durationMs;     // 532
  uint32_t index;          // 536: the stream's index object handle (kind 0), owned
  HGLOBAL decoderContext;  // 540: 0 until the decoder is opened, owned
  uint32_t zero544;        // 544 (the output byte area in a video output block)
  uint8_t streamNumber;    // 548: stream id 0xE0 + n in pack-based files
  uint8_t reserved549[3];
  uint32_t reserved552;  // 552 (sequence-header mode in a video output block)
  uint32_t dvdCheck;     // 556: DVD check result
};
static_assert(sizeof(VideoStreamBlock) == 560);
static_assert(offsetof(VideoStreamBlock, descriptor) == 0);
static_assert(offsetof(VideoStreamBlock, format) == 4);
static_assert(offsetof(VideoStreamBlock, dataLength) == 520);
static_assert(offsetof(VideoStreamBlock, pictureCount) == 528);
static_assert(offsetof(VideoStreamBlock, durationMs) == 532);
static_assert(offsetof(VideoStreamBlock, index) == 536);
static_assert(offsetof(VideoStreamBlock, decoderContext) == 540);
static_assert(offsetof(VideoStreamBlock, zero544) == 544);
static_assert(offsetof(VideoStreamBlock, streamNumber) == 548);
static_assert(offsetof(VideoStreamBlock, reserved552) == 552);
static_assert(offsetof(VideoStreamBlock, dvdCheck) == 556);

// Folder for temporary index files, handed to the index by the stream openers;
// empty means the system's temporary folder. A NUL-terminated string of at
// most kIndexDirectorySize - 1 characters.
constexpr size_t kIndexDirectorySize = 64;
char* IndexDirectory();
