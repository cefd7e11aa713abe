// The Video CD library: turns the stream files of a Video CD (.DAT, RIFF "CDXA"
// files of raw 2352-byte sectors) into MPEG-1 files.
#pragma once

#include "platform/win32/win32.h"

#define SEVRIN_LIBRARY_NAME "libsevrin.so"

// Selections of SevrinDLL_MPEG1VCDDemuxFromFile.
#define SEVRIN_DEMUX_AUDIO_AND_VIDEO 0
#define SEVRIN_DEMUX_AUDIO 1
#define SEVRIN_DEMUX_VIDEO 2

// Both calls report progress to `window` (none when 0) by sending `message` with
// wParam = percent done and lParam = the address of an abort flag the receiver
// sets to 1 to cancel. They return TRUE on success; on failure or cancel FALSE
// with the cause in GetLastError, and the files they were writing are
// removed. The path texts are not changed.

// Writes the MPEG-1 system stream held in the .DAT file `input` to `output`.
TESBA_EXPORT BOOL SevrinDLL_MPEG1VCDSysExtractFromFile(LPCSTR input, LPCSTR output, HWND window,
                                                       UINT message);

// Splits the .DAT file's system stream into elementary streams: the audio goes to
// base + ".abs", the video to base + ".vbs". A stream that the selection asks for
// but the file lacks is a failure, unless the selection is both and one exists.
TESBA_EXPORT BOOL SevrinDLL_MPEG1VCDDemuxFromFile(LPCSTR input, LPCSTR base, int selection,
                                                  HWND window, UINT message);
