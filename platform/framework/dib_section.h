// DIB sections, DIB transfers and palettes in device contexts.
//
// A DIB section is a bitmap whose bits the program reads and writes in DIB
// layout while contexts draw into it. Drawing happens on an RGB copy; the
// two meet when the section is selected into or out of a context, and in
// SetDIBits, GetDIBits, GetBitmapBits and GdiFlush. Only pixels that drawing
// changed are written back, so every other pixel keeps its bytes (an 8-bit
// section: its index); a drawn pixel of an 8-bit section takes the nearest
// entry of the section's colour table.
//
// The screen is a 32-bit true-colour device (GetDeviceCaps BITSPIXEL 32):
// selecting and realising palettes changes nothing that is drawn.
#pragma once

#include "platform/framework/core.h"
#include "platform/framework/gdi_types.h"

typedef uint32_t HDC;

#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define SIZEPALETTE 104
#define RC_PALETTE 0x0100
#define GDI_ERROR 0xFFFFFFFFu

// A section of an uncompressed 8, 16, 24 or 32-bit DIB (DIB_RGB_COLORS);
// *bits receives its bits, zero-filled, which live as long as the bitmap.
// 0 for any other format, or with a file-mapping section.
TESBA_VISIBLE HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                                       HANDLE section, DWORD offset);
// Copies `lines` scan lines from `start` (counted from the bottom of a
// bottom-up DIB) of bits described by info into the bitmap, converting
// through RGB when the formats differ. Returns the lines copied, 0 on failure.
TESBA_VISIBLE int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
                            const BITMAPINFO* info, UINT usage);
// Copies scan lines of the bitmap into bits in the format info asks for; an
// 8-bit section also fills info's colour table. With bits null and
// biBitCount 0 it fills the header only. Returns the lines copied, 0 on failure.
TESBA_VISIBLE int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits,
                            BITMAPINFO* info, UINT usage);
// The bitmap's bits: a section's in DIB layout, others as top-down 32-bit
// rows. Returns the bytes copied (at most count).
TESBA_VISIBLE LONG GetBitmapBits(HBITMAP bitmap, LONG count, void* bits);
// Makes drawing done so far visible in every DIB section's bits.
TESBA_VISIBLE BOOL GdiFlush();

TESBA_VISIBLE HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
TESBA_VISIBLE UINT RealizePalette(HDC dc);
TESBA_VISIBLE int GetDeviceCaps(HDC dc, int index);
TESBA_VISIBLE HDC CreateCompatibleDC(HDC dc);
TESBA_VISIBLE BOOL DeleteDC(HDC dc);
TESBA_VISIBLE HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
