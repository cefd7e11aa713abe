// Audio stream handles: an AudioStreamBlock per opened audio stream of a file
// (an elementary MPEG audio or AC-3 file, or stream n of a pack-based file),
// with its format, its measured length and its index.
#pragma once

#include <cstdint>

#include "mpeglib/access/audio_format.h"
#include "platform/win32/win32.h"

// ac3: 0 MPEG audio, 1 AC-3; any other value gives 0 without an error code.
HGLOBAL AudioStreamOpen(HGLOBAL descriptor, uint32_t streamNumber, uint8_t ac3);
int AudioStreamClose(HGLOBAL stream);
// Copies the 56-byte format record.
int AudioGetFormat(HGLOBAL stream, void* out);
// Measures the stream when needed; copies the four information words (data
// length, frame count, duration) when out is given.
int AudioGetInfo(HGLOBAL stream, uint32_t* out);
int AudioStreamPrepare(HGLOBAL stream, uint32_t value);
int AudioStreamRelease(HGLOBAL stream);
int AudioCalculateNvalue(const AudioFormatRecord* record, uint16_t* n);
int AudioFormatComp(const AudioFormatRecord* a, const AudioFormatRecord* b, uint32_t level);
int32_t AudioConvertFrameToMs(int32_t frames, const struct AudioStreamBlock* block);
char* SetIndexDirectory(const char* path);
