/*
 * Builds motion-compensated predictions and writes finished macroblocks into 4:2:0 pictures, using
 * the sample kernels of the active kernel set. One path fetches the prediction into the 16-bit
 * blocks of a MacroblockBuffer (0..3 luma, 4 Cb, 5 Cr), from which the store functions write
 * clamped samples. The other, PlanesOf followed by PredictPlanes, goes straight from picture to
 * picture. Both see a field as a plane with twice the stride and half the lines, so the same
 * placement code serves frames and fields. Source positions are moved into the reference, while
 * writes are cut off or refused at the edge.
 */
#include "mpeglib/codec/dsp/prediction.h"

#include <algorithm>

#include "mpeglib/codec/dsp/clip_table.h"
#include "mpeglib/codec/dsp/dsp_kernels.h"

namespace {

// A plane seen as lines `stride` apart.
struct PlaneView {
  const uint8_t* base;
  // Twice the row size for a field, so it can exceed width.
  int stride;
  int width;
  int height;
};

// Half of a vector component toward zero (the chroma vector of 4:2:0).
int HalveTowardZero(int v) { return v / 2; }

// Fetches `lines` lines of `blocks` 8-wide columns at (px + (v >> 1), py +
// (w >> 1)) with the half flags of v and w, placed inside the plane, into the
// macroblock block `firstBlock` (+1 for the right column, +2 for rows 8..15).
void FetchRegion(const DspKernels& k, const PlaneView& plane, int vx, int vy, int px, int py,
                 int columns, int lines, int16_t* firstBlock, bool luma, int firstRow, int step) {
  // The low bit is the half-sample flag and the shift rounds down, which also suits negative
  // vectors: -3 gives flag 1 and whole part -2, that is -1.5.
  int hx = vx & 1, hy = vy & 1;
  const int w = 8 * columns;
  // A half flag makes the kernel use one more column or line. A plane exactly as large as the
  // region has no room for it (16 - 16 - 1 = -1), so the flag is dropped.
  if (plane.width - w - hx < 0) hx = 0;
  if (plane.height - lines - hy < 0) hy = 0;
  // The limit leaves room for the extra column: in a plane 720 wide, px 704 with vx 5 asks for
  // column 706 but is held at 703, and columns 703..719 are read.
  const int sx = std::clamp(px + (vx >> 1), 0, std::max(0, plane.width - w - hx));
  const int sy = std::clamp(py + (vy >> 1), 0, std::max(0, plane.height - lines - hy));
  for (int c = 0; c < columns; ++c) {
    const uint8_t* src = plane.base + sy * plane.stride + sx + 8 * c;
    for (int i = 0; i < lines;) {
      const int row = firstRow + i * step;
      const int inBlock = row & 7;
      // Rows that fall into the current 8x8 block. With firstRow 1 and step 2 this is (8 - 1 + 1)
      // / 2 = 4, for rows 1, 3, 5 and 7; the next pass starts at row 9 in the lower block.
      const int count = std::min(lines - i, (8 - inBlock + step - 1) / step);
      // Luma rows from 8 on go two blocks further. Chroma has one block per plane, so its rows
      // must stay below 8.
      int16_t* block = firstBlock + 64 * (c + (luma && row >= 8 ? 2 : 0));
      k.fetchBlock8(src + i * plane.stride, plane.stride, hx, hy, count, block + 8 * inBlock,
                    8 * step);
      i += count;
    }
  }
}

bool Is420(const CPictureBuffer& p) {
  return (p.format == 3 || p.format == 4) && p.y != nullptr && p.width >= 16 && p.height >= 16;
}

}  // namespace

int PredictFrame16x16(const CPictureBuffer& ref, int vx, int vy, int x, int y,
                      MacroblockBuffer* out) {
  if (!Is420(ref)) return 0;
  const DspKernels& k = DspKernelsOf(ActiveKernelSet());
  const int w = int(ref.width), h = int(ref.height);
  FetchRegion(k, {ref.y, w, w, h}, vx, vy, x, y, 2, 16, out->Block(0), true, 0, 1);
  // A luma vx of -3 becomes -1 here, half a chroma sample to the left.
  const int cvx = HalveTowardZero(vx), cvy = HalveTowardZero(vy);
  FetchRegion(k, {ref.cb, w / 2, w / 2, h / 2}, cvx, cvy, x / 2, y / 2, 1, 8, out->Block(4), false,
              0, 1);
  FetchRegion(k, {ref.cr, w / 2, w / 2, h / 2}, cvx, cvy, x / 2, y / 2, 1, 8, out->Block(5), false,
              0, 1);
  return 1;
}

int PredictFieldLines(const CPictureBuffer& ref, int select, int vx, int vyField, int x,
                      int fieldLine, int lines, MacroblockBuffer* out, int firstRow, int step) {
  if (!Is420(ref)) return 0;
  const DspKernels& k = DspKernelsOf(ActiveKernelSet());
  const int w = int(ref.width), h = int(ref.height), sel = select & 1;
  // Frame line sel is the first line of the field, and the doubled stride skips the lines of the
  // other one.
  FetchRegion(k, {ref.y + sel * w, 2 * w, w, h / 2}, vx, vyField, x, fieldLine, 2, lines,
              out->Block(0), true, firstRow, step);
  const int cvx = HalveTowardZero(vx), cvy = HalveTowardZero(vyField);
  // With step 2, firstRow is a parity and holds for chroma as well. With step 1 it is a position,
  // so luma row 8 becomes chroma row 4.
  const int chromaFirst = step == 2 ? firstRow : firstRow / 2;
  const int cw = w / 2;
  FetchRegion(k, {ref.cb + sel * cw, 2 * cw, cw, h / 4}, cvx, cvy, x / 2, fieldLine / 2, 1,
              lines / 2, out->Block(4), false, chromaFirst, step);
  FetchRegion(k, {ref.cr + sel * cw, 2 * cw, cw, h / 4}, cvx, cvy, x / 2, fieldLine / 2, 1,
              lines / 2, out->Block(5), false, chromaFirst, step);
  return 1;
}

namespace {

// Stores one 8 x rows block at (px, py) of a plane with lines `stride` apart
// and `height` lines; the part outside the plane is not written.
bool StoreBlock(const DspKernels& k, const int16_t* src, int srcStride, uint8_t* plane, int stride,
                int width, int height, int px, int py, int rows) {
  if (px >= width || py >= height || px + 8 <= 0 || py + rows <= 0) return false;
  if (px >= 0 && py >= 0 && px + 8 <= width && py + rows <= height) {
    k.storeBlock8(src, srcStride, plane + py * stride + px, stride, rows);
    return true;
  }
  // A block across an edge is stored sample by sample: px 716 in a width of 720 keeps columns
  // 0..3.
  for (int r = std::max(0, -py); r < rows && py + r < height; ++r)
    for (int c = std::max(0, -px); c < 8 && px + c < width; ++c)
      plane[(py + r) * stride + px + c] = ClipSample(src[r * srcStride + c]);
  return true;
}

}  // namespace

int StoreMacroblockFrame(CPictureBuffer& picture, int x, int y, const MacroblockBuffer& mb) {
  if (picture.y == nullptr || picture.format < 3) return 0;
  const DspKernels& k = DspKernelsOf(ActiveKernelSet());
  const int w = int(picture.width), h = int(picture.height);
  bool any = false;
  for (int b = 0; b < 4; ++b)
    any |= StoreBlock(k, mb.Block(b), 8, picture.y, w, w, h, x + 8 * (b & 1), y + 8 * (b >> 1), 8);
  // No luma block touched the picture, so chroma is left alone too.
  if (!any) return 0;
  StoreBlock(k, mb.Block(4), 8, picture.cb, w / 2, w / 2, h / 2, x / 2, y / 2, 8);
  StoreBlock(k, mb.Block(5), 8, picture.cr, w / 2, w / 2, h / 2, x / 2, y / 2, 8);
  return 1;
}

int StoreMacroblockField(CPictureBuffer& picture, int x, int y, int parity,
                         const MacroblockBuffer& mb) {
  if (picture.y == nullptr || picture.format < 3) return 0;
  const DspKernels& k = DspKernelsOf(ActiveKernelSet());
  const int w = int(picture.width), h = int(picture.height), p = parity & 1;
  const int fieldLine = y / 2, cw = w / 2;
  bool any = false;
  for (int b = 0; b < 4; ++b)
    any |= StoreBlock(k, mb.Block(b), 8, picture.y + p * w, 2 * w, w, h / 2, x + 8 * (b & 1),
                      fieldLine + 8 * (b >> 1), 8);
  if (!any) return 0;
  StoreBlock(k, mb.Block(4), 8, picture.cb + p * cw, 2 * cw, cw, h / 4, x / 2, fieldLine / 2, 8);
  StoreBlock(k, mb.Block(5), 8, picture.cr + p * cw, 2 * cw, cw, h / 4, x / 2, fieldLine / 2, 8);
  return 1;
}

int StoreMacroblock(CPictureBuffer& picture, int x, int y, const MacroblockBuffer& mb,
                    int pictureStructure) {
  switch (pictureStructure) {
    case kFramePicture:
      return StoreMacroblockFrame(picture, x, y, mb);
    case kTopField:
      return StoreMacroblockField(picture, x, y, 0, mb);
    case kBottomField:
      return StoreMacroblockField(picture, x, y, 1, mb);
    default:
      return 0;
  }
}

int PlaceFieldBlock(MacroblockBuffer* mb, const int16_t* block, int k) {
  if (k < 0 || k > 3) return 0;
  const int parity = k >> 1;
  for (int r = 0; r < 8; ++r) {
    const int row = 2 * r + parity;  // macroblock row 0..15
    int16_t* dst = mb->Block((row >> 3) * 2 + (k & 1)) + 8 * (row & 7);
    for (int c = 0; c < 8; ++c) dst[c] = block[8 * r + c];
  }
  return 1;
}

// The planes point into the storage of p without owning it, so they must not be used after that
// storage is freed. An unsuitable picture gives valid = false, which PredictPlanes refuses.
PredictionPlanes PlanesOf(const CPictureBuffer& p, PictureLines v) {
  PredictionPlanes out{};
  if (!Is420(p)) return out;
  for (int c = 0; c < 3; ++c) {
    uint8_t* base = c == 0 ? p.y : (c == 1 ? p.cb : p.cr);
    const int w = int(c ? p.width / 2 : p.width);
    const int h = int(c ? p.height / 2 : p.height);
    out.plane[c] = v.field ? PredictionPlanes::Plane{base + (v.parity & 1) * w, 2 * w, w, h / 2}
                           : PredictionPlanes::Plane{base, w, w, h};
  }
  out.valid = true;
  return out;
}

namespace {

using Plane = PredictionPlanes::Plane;

// Places the source as FetchRegion does. dstX and dstY are not checked here; PredictPlanes does
// that first.
inline __attribute__((always_inline)) void PredictPlane(const DspKernels& k, const Plane& src,
                                                        const Plane& dst, int vx, int vy, int px,
                                                        int py, int width, int lines, int dstX,
                                                        int dstY, bool average) {
  int hx = vx & 1, hy = vy & 1;
  if (src.width - width - hx < 0) hx = 0;
  if (src.height - lines - hy < 0) hy = 0;
  const int sx = std::clamp(px + (vx >> 1), 0, std::max(0, src.width - width - hx));
  const int sy = std::clamp(py + (vy >> 1), 0, std::max(0, src.height - lines - hy));
  (average ? k.averagePrediction : k.putPrediction)(
      src.base + sy * src.stride + sx, src.stride, hx, hy, width, lines,
      dst.base + dstY * dst.stride + dstX, dst.stride);
}

}  // namespace

// A prediction from two references takes two calls on the same target: the first with average
// false, the second with true, giving (first + second + 1) >> 1.
int PredictPlanes(const PredictionPlanes& ref, int vx, int vy, int x, int line, int lines,
                  const PredictionPlanes& dst, int targetLine, bool average) {
  if (!ref.valid || !dst.valid || ref.plane[0].width < dst.plane[0].width / 2) return 0;
  const Plane& luma = dst.plane[0];
  // The target is not moved like the source; an area partly outside is refused. Testing luma
  // covers chroma, since x + 16 <= width implies x / 2 + 8 <= width / 2, and lines behave alike.
  if (x < 0 || targetLine < 0 || x + 16 > luma.width || targetLine + lines > luma.height) return 0;
  const DspKernels& k = DspKernelsOf(ActiveKernelSet());
  PredictPlane(k, ref.plane[0], luma, vx, vy, x, line, 16, lines, x, targetLine, average);
  const int cvx = HalveTowardZero(vx), cvy = HalveTowardZero(vy);
  for (int c = 1; c <= 2; ++c)
    PredictPlane(k, ref.plane[c], dst.plane[c], cvx, cvy, x / 2, line / 2, 8, lines / 2, x / 2,
                 targetLine / 2, average);
  return 1;
}
