// What Quillan knows of an opened source (SourceInfo) and how a document
// encodes it (EncodeParams, 32-bit fields in this order).
#pragma once

#include <cstdint>

#include "platform/framework/afx_string.h"

struct EncodeParams {
  int32_t reserved0;
  int32_t videoCd;          // 1: Video CD output (the Video CD multiplexer)
  int32_t audioUnusable;    // the source's audio cannot be encoded
  int32_t videoUnusable;    // the source's video cannot be encoded
  int32_t convertPictures;  // pictures are resized or re-depthed before coding
  int32_t audioEnabled;
  int32_t videoEnabled;
  int32_t level;  // 1..5 from the luma sample rate
  int32_t width, height;
  int32_t frameRateCode;    // 1..8
  int32_t constantBitRate;  // 1 constant bit rate, 0 fixed quantiser
  int32_t videoBitRate;     // kbit/s
  int32_t gopLength;
  int32_t quantiserI, quantiserP, quantiserB;
  int32_t bCount;  // B pictures between anchors: -1 all I, 0 I and P only
  int32_t forwardSearchH, forwardSearchV;
  int32_t backwardSearchH, backwardSearchV;
  int32_t keepFrames;  // 0 keep the playback duration, 1 the number of pictures
  int32_t mpeg1;
  int32_t interlaced;
  int32_t topFieldFirst;
  int32_t reserved26;
  int32_t reserved27;  // 2 for sources with audio
  int32_t channels;
  int32_t audioBitRate;  // kbit/s per channel
  int32_t reserved30, reserved31, reserved32;
};
static_assert(sizeof(EncodeParams) == 33 * 4);

struct SourceInfo {
  CString path;
  uint64_t fileSize = 0;
  uint32_t width = 0, height = 0;
  uint32_t pictureCount = 0;
  uint64_t durationMs = 0;
  uint32_t rate = 0, scale = 0;
  uint32_t maxDataRate = 0;  // AVI: bytes/s of the file header; MPEG: the video's bit/s
  uint32_t bitsPerPixel = 0;
  float framesPerSecond = 0;
  uint64_t videoDataSize = 0;
  uint32_t audioSamples = 0;  // AVI: samples; MPEG: audio frames
  uint64_t audioDurationMs = 0;
  uint32_t samplingRate = 0;
  uint32_t bitsPerSample = 0;
  uint16_t channels = 0;
  uint32_t audioRate = 0;  // AVI: average bytes/s; MPEG: bit/s
  float audioFrameRate = 0;
  uint64_t audioDataSize = 0;
  uint8_t audioMode = 0;
};

// The default level and video rates of a luma sample rate (samples/s).
struct LevelRates {
  int32_t level;
  int32_t videoBitRate;  // kbit/s
  DWORD referenceLow, referenceHigh;
};
LevelRates LevelForLumaRate(uint64_t lumaSamplesPerSecond);
// The coded size of a source size: rounded down to 16, at most 720 x 576.
void CodedSize(uint32_t width, uint32_t height, int32_t& codedWidth, int32_t& codedHeight);
// The MPEG frame_rate_code for a coded size and the source's pictures per
// second: 23.976 .. 59.94 by the rate, else 4 for NTSC sizes, else 3.
int32_t FrameRateCodeFor(int32_t codedWidth, int32_t codedHeight, float framesPerSecond);
// Pictures per second of a frame_rate_code (25 for codes outside 1..8).
double FrameRateOfCode(int32_t code);
