// The video and audio stream handles of the bench, opened through the library
// (the first video and audio stream of each file).
#pragma once

#include <cstdint>

#include "platform/win32/win32.h"

struct BenchStreams {
  HGLOBAL videoSource = 0, audioSource = 0;  // stream descriptors
  HGLOBAL video = 0, audio = 0;              // stream blocks
  uint16_t error = 0;
  const char* errorPath = "";  // the input the error is about
  // 1 when both streams were opened and their formats read.
  int Open(const char* videoPath, const char* audioPath);
  ~BenchStreams();
};
