// Pictures in and out of the codec as packed DIBs: a 40-byte
// BITMAPINFOHEADER, (8-bit images) the colour table, then bottom-up rows of
// B, G, R bytes padded to a multiple of 4 bytes.
#pragma once

#include <cstdint>

#include "mpeglib/codec/dsp/picture_buffer.h"
#include "platform/win32/win32.h"

struct DibHeader {
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight;
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
};
static_assert(sizeof(DibHeader) == 40);

// Bytes of one row of 24-bit pixels.
inline uint32_t DibRowBytes24(uint32_t width) { return (3 * width + 3) & ~3u; }

// A zero-filled 24-bit DIB (only bit count 24; null otherwise without an
// error). On failure null and *error kErrorAllocation (allocation) or kErrorLock (lock).
HGLOBAL CreateDib24(uint16_t width, uint16_t height, uint8_t bitCount, uint16_t* error);
// Converts a 4:2:0 picture into the DIB (its size from the DIB's header). 0
// for a null or unlockable DIB, another bit count, or a picture smaller than
// the DIB.
int PictureToDib24(const CPictureBuffer* picture, HGLOBAL dib, const uint8_t* clipTable);
// The conversion itself on a locked DIB's pixel rows.
void ConvertPictureToDibRows(const CPictureBuffer& picture, uint32_t width, uint32_t height,
                             uint8_t* pixels, const uint8_t* clipTable);
// Converts a 24-bit or 8-bit DIB into a 4:2:0 picture; 0 for a null or
// unlockable DIB, another bit count, a colour table of more than 256 entries,
// a block too small for its header, or a picture smaller than the DIB.
int DibToPicture(HGLOBAL dib, CPictureBuffer* picture);
// The same on a DIB whose parts are held apart: table holds the header's
// colours (8-bit), pixels pixelBytes bytes of rows.
int DibPartsToPicture(const DibHeader& header, const uint8_t* table, const uint8_t* pixels,
                      uint64_t pixelBytes, CPictureBuffer* picture);
int ConvertDibToPicture(HGLOBAL dib, CPictureBuffer* picture);
