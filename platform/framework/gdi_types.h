// GDI value types shared by the framework's drawing objects.
#pragma once

#include <cstddef>

#include "platform/win32/win32.h"

// These handles are all the same 32-bit integer type, so the compiler accepts an HPEN where an
// HBRUSH is meant, and functions cannot be overloaded on them.
typedef uint32_t HGDIOBJ;
typedef uint32_t HPALETTE;
typedef uint32_t HBITMAP;
typedef uint32_t HFONT;
typedef uint32_t HBRUSH;
typedef uint32_t HPEN;
typedef uint32_t HICON;
typedef uint32_t HCURSOR;
typedef DWORD COLORREF;

// Red sits in the lowest byte: RGB(0x12, 0x34, 0x56) is 0x00563412. Each part is cut to a byte
// first, so 256 becomes 0 rather than spilling into the next colour.
#define RGB(r, g, b) \
  ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))

#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04

struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};

// A header of variable length: palPalEntry is the first of palNumEntries entries, so 256 colours
// need 8 + 255 * 4 = 1028 bytes.
struct LOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
};

// Blue comes first here, the reverse of PALETTEENTRY and COLORREF, so colours must be copied field
// by field, not as raw bytes.
struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

static_assert(sizeof(PALETTEENTRY) == 4);
static_assert(sizeof(LOGPALETTE) == 8);
static_assert(sizeof(RGBQUAD) == 4);

// Device-independent bitmaps: a header, an optional colour table, then rows
// padded to 4 bytes, bottom-up when biHeight is positive.
#define BI_RGB 0u
#define BI_BITFIELDS 3u
#define DIB_RGB_COLORS 0u
#define DIB_PAL_COLORS 1u

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
typedef BITMAPINFOHEADER* LPBITMAPINFOHEADER;

// The colour table starts right after the 40-byte header and may run past the one entry declared;
// 256 entries take 40 + 1024 bytes.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(offsetof(BITMAPINFOHEADER, biCompression) == 16);
static_assert(offsetof(BITMAPINFOHEADER, biClrUsed) == 32);
static_assert(sizeof(BITMAPINFO) == 44);

#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3

// A logical font as stored by the programs: 60 bytes.
#define LF_FACESIZE 32
// Five 4-byte LONGs put lfItalic at 20, eight single bytes follow up to 28, and the 32-byte name
// ends at 60. LONG must stay 32 bits wide for this to hold.
struct LOGFONT {
  LONG lfHeight;  // < 0: character height; > 0: cell height; 0: default
  LONG lfWidth;   // average character width; 0: the face's own
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];
};
typedef LOGFONT* LPLOGFONT;
static_assert(sizeof(LOGFONT) == 60);
static_assert(offsetof(LOGFONT, lfItalic) == 20);
static_assert(offsetof(LOGFONT, lfFaceName) == 28);

#define FW_DONTCARE 0
#define FW_NORMAL 400
#define FW_BOLD 700
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
// A family is combined by OR with a pitch in lfPitchAndFamily: FF_MODERN | FIXED_PITCH is 0x31.
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define DEFAULT_QUALITY 0
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5
#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0

struct TEXTMETRIC {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  char tmFirstChar;
  char tmLastChar;
  char tmDefaultChar;
  char tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
