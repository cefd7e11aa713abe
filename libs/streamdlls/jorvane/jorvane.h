// Jorvane: transport stream demultiplexing into PES, elementary-stream or
// program-stream files.
#pragma once

#include "mpeglib/access/mpeg_vocabulary.h"
#include "platform/win32/win32.h"

// PES packets of the first video and audio stream into "<base>.mpv" and
// "<base>.mpa" (base: outBase without the extension of its file name).
TESBA_EXPORT int JorvaneDLL_M2TSDemuxPESFromFile(const char* inPath, const char* outBase,
                                                 int ignored, HWND hwnd, UINT msg);
// Elementary streams into "<base>.vbs" and "<base>.abs".
TESBA_EXPORT int JorvaneDLL_M2TSDemuxESFromFile(const char* inPath, const char* outBase,
                                                int ignored, HWND hwnd, UINT msg);
// A program stream at outPath; error 0x119 when a video PES has no length.
TESBA_EXPORT int JorvaneDLL_M2TSDemuxPSFromFile(const char* inPath, const char* outPath, HWND hwnd,
                                                UINT msg);
TESBA_EXPORT void JorvaneDLL_Convert_Cancel();
TESBA_EXPORT uint16_t JorvaneDLL_GetMPEGErrorCode();

// Error of a video PES without PES_packet_length in the program-stream conversion.
constexpr uint16_t PesLengthUnknownError = kErrorPesLengthUnknown;
