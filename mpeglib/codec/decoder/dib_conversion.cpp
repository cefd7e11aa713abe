/*
 * Converts between 4:2:0 picture buffers and device-independent bitmaps, in both directions.
 * Images are walked in pairs of rows, because two luma rows share one chroma row, and from the far
 * end of the pixel data, because DIB rows are stored bottom-up. The handle-based functions lock
 * the block and check its header and size before any pixel is touched; the row loops then rely on
 * those checks.
 */
#include "mpeglib/codec/decoder/dib_conversion.h"

#include <algorithm>
#include <cstring>

#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/base/block_lock.h"
#include "mpeglib/codec/dsp/bgr_picture_kernels.h"
#include "mpeglib/codec/dsp/dsp_kernels.h"

namespace {
constexpr UINT kMovableZeroed = 0x42;

uint8_t Clamp255(int v) { return uint8_t(std::clamp(v, 0, 255)); }

// Requiring positive sizes first keeps the unsigned casts meaningful and turns away top-down DIBs,
// whose height is negative.
bool PictureHolds(const CPictureBuffer* p, int32_t width, int32_t height) {
  return p != nullptr && p->y != nullptr && p->format >= 3 && width > 0 && height > 0 &&
         uint32_t(width) <= p->width && uint32_t(height) <= p->height;
}
}  // namespace

HGLOBAL CreateDib24(uint16_t width, uint16_t height, uint8_t bitCount, uint16_t* error) {
  if (bitCount != 24) return 0;
  const uint32_t image = DibRowBytes24(width) * height;
  // The zeroed block leaves the header fields not set below at 0, which for biCompression means
  // uncompressed, and the image black.
  HGLOBAL h = GlobalAlloc(kMovableZeroed, sizeof(DibHeader) + image);
  if (h == 0) {
    if (error) *error = kErrorAllocation;
    return 0;
  }
  {
    // The inner scope ends the lock before GlobalFree runs on the failure path.
    BlockLock<DibHeader> header(h);
    if (header) {
      header->biSize = sizeof(DibHeader);
      header->biWidth = width;
      header->biHeight = height;
      header->biPlanes = 1;
      header->biBitCount = 24;
      header->biSizeImage = image;
      return h;
    }
  }
  GlobalFree(h);
  if (error) *error = kErrorLock;
  return 0;
}

// Checks nothing itself: the caller must have made sure that picture and pixels cover width x
// height. With height 480, picture rows 0 and 1 go to DIB rows 479 and 478.
void ConvertPictureToDibRows(const CPictureBuffer& p, uint32_t width, uint32_t height,
                             uint8_t* pixels, const uint8_t*) {
  const DspKernels& k = DspKernelsOf(ActiveKernelSet());
  const uint32_t rowBytes = DibRowBytes24(width), stride = p.width, cstride = p.width / 2;
  for (uint32_t j = 0; j < height / 2; ++j)
    k.convertRowPairToBgr(p.y + 2 * j * stride, p.y + (2 * j + 1) * stride, p.cb + j * cstride,
                          p.cr + j * cstride, int(width), pixels + (height - 1 - 2 * j) * rowBytes,
                          pixels + (height - 2 - 2 * j) * rowBytes);
}

int PictureToDib24(const CPictureBuffer* picture, HGLOBAL dib, const uint8_t* clipTable) {
  BlockLock<uint8_t> locked(dib);
  if (locked.get() == nullptr || locked.Size() < sizeof(DibHeader)) return 0;
  const auto* h = reinterpret_cast<const DibHeader*>(locked.get());
  if (h->biBitCount != 24 || !PictureHolds(picture, h->biWidth, h->biHeight)) return 0;
  // Computed in 64 bits so that a large header size or image cannot wrap to a small number and
  // pass.
  if (locked.Size() < h->biSize + uint64_t(DibRowBytes24(h->biWidth)) * h->biHeight) return 0;
  ConvertPictureToDibRows(*picture, uint32_t(h->biWidth), uint32_t(h->biHeight),
                          locked.get() + h->biSize, clipTable);
  return 1;
}

namespace {

// An 8-bit row pair through the colour table's luma and chroma.
void Indexed8RowPairToPicture(const uint8_t* upper, const uint8_t* lower, uint32_t width,
                              const uint8_t* tabY, const uint8_t* tabCb, const uint8_t* tabCr,
                              uint8_t* yUpper, uint8_t* yLower, uint8_t* cb, uint8_t* cr) {
  for (uint32_t i = 0; 2 * i < width; ++i) {
    // With an odd width the last column has no right neighbour, so x1 falls back to x0: at width
    // 5, i = 2 gives 4 for both, and that column counts twice in the chroma average.
    const uint32_t x0 = 2 * i, x1 = std::min(x0 + 1, width - 1);
    const uint8_t p[4] = {upper[x0], upper[x1], lower[x0], lower[x1]};
    yUpper[x0] = tabY[p[0]];
    yLower[x0] = tabY[p[2]];
    if (x0 + 1 < width) {
      yUpper[x1] = tabY[p[1]];
      yLower[x1] = tabY[p[3]];
    }
    // Adding 2 rounds the mean of the four samples to nearest: 100, 101, 101, 101 sum to 403, and
    // 405 >> 2 is 101.
    cb[i] = uint8_t((tabCb[p[0]] + tabCb[p[1]] + tabCb[p[2]] + tabCb[p[3]] + 2) >> 2);
    cr[i] = uint8_t((tabCr[p[0]] + tabCr[p[1]] + tabCr[p[2]] + tabCr[p[3]] + 2) >> 2);
  }
}

}  // namespace

// The length of the colour table is not passed, so the caller must guarantee four bytes for each
// colour used. Converting the table once leaves only look-ups per pixel for 8-bit images.
int DibPartsToPicture(const DibHeader& h, const uint8_t* table, const uint8_t* pixels,
                      uint64_t pixelBytes, CPictureBuffer* picture) {
  if (h.biBitCount != 24 && h.biBitCount != 8) return 0;
  if (h.biClrUsed > 256 || pixels == nullptr || (h.biBitCount == 8 && table == nullptr)) return 0;
  if (!PictureHolds(picture, h.biWidth, h.biHeight)) return 0;
  const uint32_t W = uint32_t(h.biWidth), H = uint32_t(h.biHeight);
  const uint32_t colours = h.biBitCount == 8 ? (h.biClrUsed ? h.biClrUsed : 256) : 0;
  const uint32_t rowBytes = h.biBitCount == 24 ? DibRowBytes24(W) : ((W + 3) & ~3u);
  if (pixelBytes < uint64_t(rowBytes) * H) return 0;
  uint8_t tabY[256] = {}, tabCb[256] = {}, tabCr[256] = {};
  for (uint32_t i = 0; i < colours; ++i) {
    const int b = table[4 * i], g = table[4 * i + 1], r = table[4 * i + 2];
    const int y = BgrLuma(r, g, b);
    tabY[i] = uint8_t(y);
    // Chroma is the scaled distance from luma, centred on 128. A difference of 100 gives 908 >> 4
    // = 56, so 184; one of 230 gives 257, which the clamp brings to 255.
    tabCb[i] = Clamp255((((b - y) * 9 + 8) >> 4) + 128);
    tabCr[i] = Clamp255((((r - y) * 23 + 16) >> 5) + 128);
  }
  const uint32_t stride = picture->width, cstride = picture->width / 2;
  const BgrPictureKernels& bgr = BgrPictureKernelsOf(ActiveKernelSet());
  for (uint32_t j = 0; j < H / 2; ++j) {
    // The lower picture row lies before the upper one in memory: with H = 4, the second pair reads
    // DIB rows 1 and 0.
    const uint8_t* upper = pixels + (H - 1 - 2 * j) * rowBytes;
    const uint8_t* lower = upper - rowBytes;
    uint8_t* yUpper = picture->y + 2 * j * stride;
    uint8_t *cb = picture->cb + j * cstride, *cr = picture->cr + j * cstride;
    if (h.biBitCount == 24)
      bgr.rowPairToPicture(upper, lower, W, yUpper, yUpper + stride, cb, cr);
    else
      Indexed8RowPairToPicture(upper, lower, W, tabY, tabCb, tabCr, yUpper, yUpper + stride, cb,
                               cr);
  }
  return 1;
}

int DibToPicture(HGLOBAL dib, CPictureBuffer* picture) {
  BlockLock<uint8_t> locked(dib);
  if (locked.get() == nullptr || locked.Size() < sizeof(DibHeader)) return 0;
  const auto* h = reinterpret_cast<const DibHeader*>(locked.get());
  // The colour table is located by biSize, so a header shorter than the structure would place it
  // inside the fields being read.
  if (h->biSize < sizeof(DibHeader) || h->biClrUsed > 256) return 0;
  const uint32_t colours = h->biBitCount == 8 ? (h->biClrUsed ? h->biClrUsed : 256) : 0;
  // An 8-bit DIB with a 40-byte header and biClrUsed 0 has 256 entries, so its pixels start at
  // byte 1064. A 24-bit one counts no colours, and its pixels follow the header directly.
  const uint64_t tableEnd = uint64_t(h->biSize) + 4ull * colours;
  if (locked.Size() < tableEnd) return 0;
  const uint8_t* table = locked.get() + h->biSize;
  return DibPartsToPicture(*h, table, table + 4 * colours, locked.Size() - tableEnd, picture);
}

int ConvertDibToPicture(HGLOBAL dib, CPictureBuffer* picture) { return DibToPicture(dib, picture); }
