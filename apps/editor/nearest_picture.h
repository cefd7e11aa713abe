// The nearest I or P picture of a video stream handle that the mark
// commands ask for, with pictures numbered from 1: mode 1 an I picture,
// 2 a P picture, 3 the last P (or I) picture of the run before the next I
// picture, 4 an I or P picture; before n, or after it with next. Distances
// between pictures are compared whole.
#pragma once

#include <cstdint>

#include "platform/win32/win32.h"

// Replaces *n; other modes, or no stream, change nothing. With debugTexts
// the video files' warnings are written.
void FindNearestPictureOf(HGLOBAL videoStream, uint32_t count, int32_t* n, uint8_t mode, bool next,
                          bool debugTexts);
