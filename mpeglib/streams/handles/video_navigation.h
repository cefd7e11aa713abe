// Navigation of a video stream handle for the editor: the I, P or reference
// picture (I or P) before, after or nearest a picture, found on the records of
// the stream's picture index. Pictures are numbered in display order; -1 when
// there is none, with the cause in LibraryLastError.
#pragma once

#include <cstdint>

#include "platform/win32/win32.h"

// mode 1 previous, 2 next, any other value the nearer of both (equal
// distances give the next one).
int32_t GetNearestINumber(HGLOBAL stream, int32_t n, uint8_t mode);
int32_t GetNearestPNumber(HGLOBAL stream, int32_t n, uint8_t mode);
int32_t GetNearestIPNumber(HGLOBAL stream, int32_t n, uint8_t mode);
int32_t GetNextINumber(HGLOBAL stream, int32_t n);
int32_t GetNextPNumber(HGLOBAL stream, int32_t n);
int32_t GetNextIPNumber(HGLOBAL stream, int32_t n);
