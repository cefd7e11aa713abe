#include "mpeglib/codec/decoder/dib_conversion.h"

#include <algorithm>
#include <cstring>

#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/base/block_lock.h"
#include "mpeglib/codec/dsp/dsp_kernels.h"

namespace {
constexpr UINT kMovableZeroed = 0x42;

uint8_t Clamp255(int v) { return uint8_t(std::clamp(v, 0, 255)); }

bool PictureHolds(const CPictureBuffer* p, int32_t width, int32_t height) {
  return p != nullptr && p->y != nullptr && p->format >= 3 && width > 0 && height > 0 &&
         uint32_t(width) <= p->width && uint32_t(height) <= p->height;
}
}  // namespace

HGLOBAL CreateDib24(uint16_t width, uint16_t height, uint8_t bitCount, uint16_t* error) {
  if (bitCount != 24) return 0;
  const uint32_t image = DibRowBytes24(width) * height;
  HGLOBAL h = GlobalAlloc(kMovableZeroed, sizeof(DibHeader) + image);
  if (h == 0) {
    if (error) *error = kErrorAllocation;
    return 0;
  }
  {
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
  if (locked.Size() < h->biSize + uint64_t(DibRowBytes24(h->biWidth)) * h->biHeight) return 0;
  ConvertPictureToDibRows(*picture, uint32_t(h->biWidth), uint32_t(h->biHeight),
                          locked.get() + h->biSize, clipTable);
  return 1;
}

int DibToPicture(HGLOBAL dib, CPictureBuffer* picture) {
  BlockLock<uint8_t> locked(dib);
  if (locked.get() == nullptr || locked.Size() < sizeof(DibHeader)) return 0;
  const auto* h = reinterpret_cast<const DibHeader*>(locked.get());
  if (h->biBitCount != 24 && h->biBitCount != 8) return 0;
  if (h->biSize < sizeof(DibHeader) || h->biClrUsed > 256) return 0;
  if (!PictureHolds(picture, h->biWidth, h->biHeight)) return 0;
  const uint32_t W = uint32_t(h->biWidth), H = uint32_t(h->biHeight);
  const uint32_t colours = h->biBitCount == 8 ? (h->biClrUsed ? h->biClrUsed : 256) : 0;
  const uint32_t rowBytes = h->biBitCount == 24 ? DibRowBytes24(W) : ((W + 3) & ~3u);
  const uint64_t need = uint64_t(h->biSize) + 4ull * colours + uint64_t(rowBytes) * H;
  if (locked.Size() < need) return 0;
  const uint8_t* table = locked.get() + h->biSize;
  const uint8_t* pixels = table + 4 * colours;
  uint8_t tabY[256] = {}, tabCb[256] = {}, tabCr[256] = {};
  for (uint32_t i = 0; i < colours; ++i) {
    const int b = table[4 * i], g = table[4 * i + 1], r = table[4 * i + 2];
    const int y = (76 * r + 150 * g + 29 * b + 128) >> 8;
    tabY[i] = uint8_t(y);
    tabCb[i] = Clamp255((((b - y) * 9 + 8) >> 4) + 128);
    tabCr[i] = Clamp255((((r - y) * 23 + 16) >> 5) + 128);
  }
  const uint32_t stride = picture->width, cstride = picture->width / 2;
  for (uint32_t j = 0; j < H / 2; ++j) {
    for (uint32_t i = 0; 2 * i < W; ++i) {
      int sumB = 0, sumR = 0, sumY = 0, sumCb = 0, sumCr = 0;
      for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t y = 2 * j + k / 2, x = std::min(2 * i + k % 2, W - 1);
        const uint8_t* row = pixels + (H - 1 - y) * rowBytes;
        uint8_t luma;
        if (h->biBitCount == 24) {
          const int b = row[3 * x], g = row[3 * x + 1], r = row[3 * x + 2];
          luma = uint8_t((76 * r + 150 * g + 29 * b + 128) >> 8);
          sumB += b;
          sumR += r;
        } else {
          const uint8_t index = row[x];
          luma = tabY[index];
          sumCb += tabCb[index];
          sumCr += tabCr[index];
        }
        if (2 * i + k % 2 < W) picture->y[y * stride + 2 * i + k % 2] = luma;
        sumY += luma;
      }
      uint8_t& cb = picture->cb[j * cstride + i];
      uint8_t& cr = picture->cr[j * cstride + i];
      if (h->biBitCount == 24) {
        cb = Clamp255((((sumB - sumY) * 9 + 32) >> 6) + 128);
        cr = Clamp255((((sumR - sumY) * 23 + 64) >> 7) + 128);
      } else {
        cb = uint8_t((sumCb + 2) >> 2);
        cr = uint8_t((sumCr + 2) >> 2);
      }
    }
  }
  return 1;
}

int ConvertDibToPicture(HGLOBAL dib, CPictureBuffer* picture) { return DibToPicture(dib, picture); }
