// Hentra: program stream to transport stream conversion.
#pragma once

#include "platform/win32/win32.h"

// Converts the program stream at inPath into a transport stream at outPath.
// Progress: SendMessage(hwnd, msg, percent, address of an abort flag) when
// hwnd is set. 1 on success (also when cancelled), else 0 with the error in
// HentraDLL_GetMPEGErrorCode.
TESBA_EXPORT int MPEG2PSToTSFile(const char* inPath, const char* outPath, HWND hwnd, UINT msg);
// Multiplexes at most one video and one audio stream (the locked-for-use
// stream blocks of opened streams) into a transport stream of the same
// layout. Delays in ms may be null. 1 on success (also when cancelled); else 0
// with the error word set (kErrorInvalid streams that cannot be carried,
// kErrorLock a block that cannot be locked, kErrorFileOpen the output or
// an output that is one of the inputs, kErrorFileWrite a write,
// kErrorAllocation memory).
TESBA_EXPORT int MPEG2TMultiplexFromStreams(int nVideo, int nAudio, HGLOBAL* videoBlocks,
                                            HGLOBAL* audioBlocks, int* videoDelayMs,
                                            int* audioDelayMs, const char* outPath, HWND hwnd,
                                            UINT msg);
// Stops the running conversion at its next step.
TESBA_EXPORT void HentraDLL_Convert_Cancel();
// The error word of the last conversion; reading clears it.
TESBA_EXPORT uint16_t HentraDLL_GetMPEGErrorCode();
