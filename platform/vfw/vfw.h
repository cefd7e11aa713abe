// Video for Windows subset: AVI files read by our own RIFF reader (AVIFile,
// AVIStream, get-frame) and DrawDib, which draws packed DIBs into a context.
#pragma once

#include <cstddef>

#include "platform/framework/dc.h"
#include "platform/framework/gdi_types.h"
#include "platform/win32/win32.h"

typedef LONG HRESULT;
typedef DWORD FOURCC;
typedef uint32_t ULONG;

#define mmioFOURCC(a, b, c, d) \
  ((DWORD)(BYTE)(a) | ((DWORD)(BYTE)(b) << 8) | ((DWORD)(BYTE)(c) << 16) | ((DWORD)(BYTE)(d) << 24))
#define streamtypeVIDEO mmioFOURCC('v', 'i', 'd', 's')
#define streamtypeAUDIO mmioFOURCC('a', 'u', 'd', 's')

#ifndef OF_READ
#define OF_READ 0x0000u
#define OF_WRITE 0x0001u
#define OF_READWRITE 0x0002u
#define OF_SHARE_DENY_WRITE 0x0020u
#define OF_CREATE 0x1000u
#endif

// Results of the AVIFile calls: 0, or an error value below.
#define AVIERR_OK 0
#define MAKE_AVIERR(n) ((HRESULT)(0x80044000u + (n)))
#define AVIERR_UNSUPPORTED MAKE_AVIERR(101)
#define AVIERR_BADFORMAT MAKE_AVIERR(102)
#define AVIERR_MEMORY MAKE_AVIERR(103)
#define AVIERR_BADFLAGS MAKE_AVIERR(105)
#define AVIERR_BADPARAM MAKE_AVIERR(106)
#define AVIERR_BADHANDLE MAKE_AVIERR(108)
#define AVIERR_FILEREAD MAKE_AVIERR(109)
#define AVIERR_FILEOPEN MAKE_AVIERR(111)
#define AVIERR_READONLY MAKE_AVIERR(114)
#define AVIERR_NODATA MAKE_AVIERR(115)
#define AVIERR_BUFFERTOOSMALL MAKE_AVIERR(116)

// AVIStreamRead: the rest of the chunk that holds the start sample.
#define AVISTREAMREAD_CONVENIENT (-1L)

#define WAVE_FORMAT_PCM 1
#define WAVE_FORMAT_EXTENSIBLE 0xFFFE

#pragma pack(push, 1)
struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);

// The file's main header ('avih'), as stored.
struct MainAVIHeader {
  DWORD dwMicroSecPerFrame;
  DWORD dwMaxBytesPerSec;
  DWORD dwPaddingGranularity;
  DWORD dwFlags;
  DWORD dwTotalFrames;
  DWORD dwInitialFrames;
  DWORD dwStreams;
  DWORD dwSuggestedBufferSize;
  DWORD dwWidth;
  DWORD dwHeight;
  DWORD dwReserved[4];
};
static_assert(sizeof(MainAVIHeader) == 56);

// A stream's header ('strh'), as stored.
struct AVIStreamHeader {
  FOURCC fccType;
  FOURCC fccHandler;
  DWORD dwFlags;
  WORD wPriority;
  WORD wLanguage;
  DWORD dwInitialFrames;
  DWORD dwScale;
  DWORD dwRate;
  DWORD dwStart;
  DWORD dwLength;
  DWORD dwSuggestedBufferSize;
  DWORD dwQuality;
  DWORD dwSampleSize;
  struct {
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
  } rcFrame;
};
static_assert(sizeof(AVIStreamHeader) == 56);
static_assert(offsetof(AVIStreamHeader, dwScale) == 20);
static_assert(offsetof(AVIStreamHeader, dwSampleSize) == 44);

// What AVIFileInfo reports of an open file (frame rate dwRate / dwScale).
struct AVIFILEINFO {
  DWORD dwMaxBytesPerSec;
  DWORD dwFlags;
  DWORD dwCaps;
  DWORD dwStreams;
  DWORD dwSuggestedBufferSize;
  DWORD dwWidth;
  DWORD dwHeight;
  DWORD dwScale;
  DWORD dwRate;
  DWORD dwLength;
  DWORD dwEditCount;
  char szFileType[64];
};
static_assert(sizeof(AVIFILEINFO) == 108);
static_assert(offsetof(AVIFILEINFO, dwScale) == 28);

// What AVIStreamInfo reports of a stream; dwLength counts what the file holds.
struct AVISTREAMINFO {
  DWORD fccType;
  DWORD fccHandler;
  DWORD dwFlags;
  DWORD dwCaps;
  WORD wPriority;
  WORD wLanguage;
  DWORD dwScale;
  DWORD dwRate;
  DWORD dwStart;
  DWORD dwLength;
  DWORD dwInitialFrames;
  DWORD dwSuggestedBufferSize;
  DWORD dwQuality;
  DWORD dwSampleSize;
  RECT rcFrame;
  DWORD dwEditCount;
  DWORD dwFormatChangeCount;
  char szName[64];
};
static_assert(sizeof(AVISTREAMINFO) == 140);

// Opaque objects: reference-counted, released with their Release call.
typedef struct AviFileObject* PAVIFILE;
typedef struct AviStreamObject* PAVISTREAM;
typedef struct AviGetFrameObject* PGETFRAME;

TESBA_VISIBLE void AVIFileInit();
TESBA_VISIBLE void AVIFileExit();
// Opens an AVI file for reading (mode OF_READ, with OF_SHARE_* accepted); handler is ignored.
TESBA_VISIBLE HRESULT AVIFileOpen(PAVIFILE* file, LPCSTR path, UINT mode, void* handler);
TESBA_VISIBLE ULONG AVIFileAddRef(PAVIFILE file);
TESBA_VISIBLE ULONG AVIFileRelease(PAVIFILE file);  // the references left
TESBA_VISIBLE HRESULT AVIFileInfo(PAVIFILE file, AVIFILEINFO* info, LONG size);
// The stream number n of the file (type 0), or the n-th stream of a type.
TESBA_VISIBLE HRESULT AVIFileGetStream(PAVIFILE file, PAVISTREAM* stream, DWORD type, LONG n);

TESBA_VISIBLE ULONG AVIStreamAddRef(PAVISTREAM stream);
TESBA_VISIBLE ULONG AVIStreamRelease(PAVISTREAM stream);
TESBA_VISIBLE HRESULT AVIStreamInfo(PAVISTREAM stream, AVISTREAMINFO* info, LONG size);
TESBA_VISIBLE LONG AVIStreamStart(PAVISTREAM stream);
TESBA_VISIBLE LONG AVIStreamLength(PAVISTREAM stream);  // -1 for a bad stream
// Copies the stream format ('strf') into format (at most *size bytes) and
// sets *size to the whole format's size; format nullptr asks for the size.
TESBA_VISIBLE HRESULT AVIStreamReadFormat(PAVISTREAM stream, LONG pos, LPVOID format, LONG* size);
// Reads samples (audio: blocks of dwSampleSize bytes across chunks; video:
// one chunk) from start. buffer nullptr asks for the bytes needed.
TESBA_VISIBLE HRESULT AVIStreamRead(PAVISTREAM stream, LONG start, LONG samples, LPVOID buffer,
                                    LONG bufferSize, LONG* bytesRead, LONG* samplesRead);

// Decompressed pictures of a video stream as packed bottom-up DIBs (header,
// colour table, rows padded to 4 bytes). wanted: nullptr or the value
// AVIGETFRAMEF_BESTDISPLAYFMT for the default format; a header asks for that
// format, which must be the default one. Fails for compressed video, bit
// fields and 1- or 4-bit pictures.
#define AVIGETFRAMEF_BESTDISPLAYFMT ((LPBITMAPINFOHEADER)(uintptr_t)1)
TESBA_VISIBLE PGETFRAME AVIStreamGetFrameOpen(PAVISTREAM stream, LPBITMAPINFOHEADER wanted);
// The packed DIB of picture pos, valid until the next call on the same object.
TESBA_VISIBLE LPVOID AVIStreamGetFrame(PGETFRAME frames, LONG pos);
TESBA_VISIBLE HRESULT AVIStreamGetFrameClose(PGETFRAME frames);

// DrawDib: draws packed DIBs through StretchDIBits, nearest neighbour.
typedef struct DrawDibObject* HDRAWDIB;
#define DDF_HALFTONE 0x1000u
#define DDF_BACKGROUNDPAL 0x0200u
#define DDF_SAME_HDC 0x0004u
#define DDF_SAME_DRAW 0x0008u

TESBA_VISIBLE HDRAWDIB DrawDibOpen();
TESBA_VISIBLE BOOL DrawDibClose(HDRAWDIB dd);
// Draws source rectangle (xSrc, ySrc from the picture's top-left corner) of
// the DIB into the destination rectangle. A destination size of -1 takes the
// source size; a source size of -1 takes the picture's size.
TESBA_VISIBLE BOOL DrawDibDraw(HDRAWDIB dd, HDC dc, int xDst, int yDst, int dxDst, int dyDst,
                               const BITMAPINFOHEADER* header, LPCVOID bits, int xSrc, int ySrc,
                               int dxSrc, int dySrc, UINT flags);
// The display has 32 bits a pixel: nothing to realise.
TESBA_VISIBLE UINT DrawDibRealize(HDRAWDIB dd, HDC dc, BOOL background);
