// Dorrik's second way back to a program stream: the two elementary streams
// that the transport demultiplex wrote, multiplexed again.
#pragma once

#include <cstdint>

#include "platform/win32/win32.h"

enum class RemuxResult {
  Multiplexed,
  AudioRefused,  // not an elementary MPEG-1 audio stream
  VideoRefused,  // not an elementary MPEG-2 video stream
  Failed,        // the multiplexer failed
};

// Opens `audio` and `video` as elementary streams and multiplexes them into
// the program stream `output`, reporting to `window` with `message`. A failed
// multiplex leaves its error code in *error.
RemuxResult RemultiplexProgram(const char* audio, const char* video, const char* output,
                               HWND window, UINT message, uint16_t* error);
