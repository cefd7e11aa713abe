// Opening of MPEG files: the stream descriptor with its file, the stream-file
// trailer, kind detection and the expected-kind test.
#pragma once

#include <cstdint>

#include "mpeglib/access/stream_descriptor.h"
#include "platform/win32/win32.h"

// The 8-byte tag of the stream-file trailer: a little-endian u32 length, then the tag.
constexpr char kTrailerTag[9] = "TESBA En";

// Opens path (mode 0 read, 1 write, 2 read-write), detects its kind and
// refuses another kind than expectedKind (4 = any). Returns the descriptor
// (caller owns it until CloseRead) or 0 with the cause in LibraryLastError.
// A path longer than the descriptor's 127 characters is refused with kErrorFileOpen.
HGLOBAL OpenRead(const char* path, uint32_t mode, uint32_t expectedKind);
// Copies the 432-byte descriptor into out.
int GetStreamFileInfo(HGLOBAL descriptor, void* out);
// Closes the file and frees the descriptor.
int CloseRead(HGLOBAL descriptor);

// True when the data ends with the trailer; its length is used only when it
// fits in the data before the trailer.
bool ReadFileTrailer(HANDLE file, uint64_t dataLength, uint64_t* length);
// 1 with the detected kind (kStreamUndetermined when nothing was recognised),
// 0 on failure.
int DetectStreamKind(HGLOBAL descriptor, uint32_t* kind);
// 1 with kStreamMpeg1System, kStreamVideoCd, kStreamMpeg2Program or kStreamVob;
// 0 when no recognisable pack stream.
int ProbePackStreamKind(HGLOBAL descriptor, uint32_t* kind);
