// DrawDib over the framework's StretchDIBits.
#include <new>

#include "platform/framework/afx_defs.h"
#include "platform/vfw/vfw.h"

// Turns a draw request into one StretchDIBits call: it fills in negative sizes, finds the pixels
// when the caller gives none, and converts the source row to the picture's own row order.
struct DrawDibObject {
  int draws = 0;
};

HDRAWDIB DrawDibOpen() { return new (std::nothrow) DrawDibObject; }

BOOL DrawDibClose(HDRAWDIB dd) {
  if (dd == nullptr) return FALSE;
  delete dd;
  return TRUE;
}

BOOL DrawDibDraw(HDRAWDIB dd, HDC dc, int xDst, int yDst, int dxDst, int dyDst,
                 const BITMAPINFOHEADER* header, LPCVOID bits, int xSrc, int ySrc, int dxSrc,
                 int dySrc, UINT) {
  // INT32_MIN has no positive int counterpart, so negating it for rows would overflow.
  if (dd == nullptr || header == nullptr || header->biHeight == INT32_MIN) return FALSE;
  int rows = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  if (dxSrc < 0) dxSrc = header->biWidth;
  if (dySrc < 0) dySrc = rows;
  if (dxDst < 0) dxDst = dxSrc;
  if (dyDst < 0) dyDst = dySrc;
  if (bits == nullptr) {  // a packed DIB: the pixels follow the colour table
    DWORD colours = header->biClrUsed;
    // A zero count means a full table at up to 8 bits: 8 bits give 256 entries, so the pixels
    // start 1024 bytes after the header.
    if (colours == 0 && header->biBitCount <= 8) colours = 1u << header->biBitCount;
    bits = reinterpret_cast<const uint8_t*>(header) + header->biSize + colours * 4;
  }
  // StretchDIBits counts a bottom-up picture's rows from the bottom.
  int yFromBottom = header->biHeight > 0 ? rows - ySrc - dySrc : ySrc;
  ++dd->draws;
  return StretchDIBits(dc, xDst, yDst, dxDst, dyDst, xSrc, yFromBottom, dxSrc, dySrc, bits,
                       reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS, SRCCOPY) != 0;
}

UINT DrawDibRealize(HDRAWDIB, HDC, BOOL) { return 0; }
