// Display decoding of a video stream handle: its decoder context (three
// picture buffers and a 24-bit DIB) and any picture, in display order, as a
// packed DIB; the DVD conformance check of the stream's first picture.
#pragma once

#include <cstdint>

#include "platform/win32/win32.h"

class CPictureBuffer;

int VideoDecoderOpen(HGLOBAL stream, uint32_t mode);
// The DIB (owned by the decoder context, valid until the next decode) of
// picture n, or 0 with LibraryLastError.
HGLOBAL VideoDecodePicture(HGLOBAL stream, int32_t n, uint32_t unused);
int VideoDecoderClose(HGLOBAL stream);

// The decoder's buffer holding picture n (the same decoding without the DIB
// conversion), or null with LibraryLastError; valid until the next decode.
const CPictureBuffer* VideoDecodePictureBuffer(HGLOBAL stream, int32_t n);

// 1 when the stream is DVD-Video conformant: an MPEG-1 record that passes the
// VOB test, or an MPEG-2 one whose first picture has vbv_delay 0xFFFF.
uint32_t VobCheck(HGLOBAL stream);
