/*
 * Rebuilds a coded picture from the macroblock states and coefficient slots that the coding pass
 * leaves behind. DequantizeMacroblock must have run first, since ReconstructPicture reads the
 * slots as dequantised 16-bit values. For each macroblock it forms the prediction, stores it and
 * adds the coded blocks, or stores intra blocks directly. Macroblocks wholly inside a 4:2:0
 * picture are transformed straight into the planes, with a shortcut for DC-only blocks; the others
 * go through a temporary macroblock buffer.
 */
#include "mpeglib/codec/encoder/local_reconstruction.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "mpeglib/codec/dsp/idct.h"
#include "mpeglib/codec/dsp/dsp_kernels.h"
#include "mpeglib/codec/dsp/prediction.h"
#include "mpeglib/codec/encoder/picture_analysis.h"
#include "mpeglib/access/video_syntax.h"

namespace {

constexpr int kMinCoefficient = -2048, kMaxCoefficient = 2047;

int Saturate(int v) { return std::clamp(v, kMinCoefficient, kMaxCoefficient); }

// Moves an even value one step toward zero, 6 to 5 and -6 to -5, while 0 stays 0.
int Oddify(int v) { return (v & 1) == 0 && v != 0 ? v - (v > 0 ? 1 : -1) : v; }

void DequantizeBlock(int16_t* block, int dcPrecision, const BlockRunLevelList& list,
                     const QuantTable table, bool mpeg2) {
  memset(block, 0, 64 * sizeof *block);
  int position = 0, first = 0, parity = 0;
  if (dcPrecision) {
    // The DC is scaled to 11-bit units: level 100 at 8 bits becomes 800, at 11 bits it stays 100.
    const int dc = list.pairs[0].level << (11 - dcPrecision);
    block[0] = static_cast<int16_t>(dc);
    parity = dc;
    position = 1;
    first = 1;
  }
  for (int i = first; i < list.count && position < 64; ++i) {
    position += list.pairs[i].run;
    // A run that leads past the block drops the remaining pairs instead of indexing beyond the
    // scan.
    if (position > 63) break;
    const int level = list.pairs[i].level;
    int v;
    if (dcPrecision) {
      v = (table[position] * level * 2) / 32;
    } else {
      // Level 1 with table value 128 gives 3 * 128 / 32 = 12, which MPEG-1 then turns into 11. The
      // table is indexed by scan position, not raster position.
      v = ((2 * level + (level > 0 ? 1 : -1)) * table[position]) / 32;
    }
    if (!mpeg2) v = Oddify(v);
    v = Saturate(v);
    parity ^= v;
    block[video::kZigzagScan[position]] = static_cast<int16_t>(v);
    ++position;
  }
  // Mismatch control: an even sum makes the last coefficient odd.
  if (mpeg2 && (parity & 1) == 0) block[63] = static_cast<int16_t>(block[63] ^ 1);
}

}  // namespace

void DequantizeMacroblock(int16_t* out, int dcPrecision, const BlockRunLevelList lists[6],
                          const QuantTable table, bool mpeg2) {
  for (int b = 0; b < 6; ++b) DequantizeBlock(out + 64 * b, dcPrecision, lists[b], table, mpeg2);
}

namespace {

// The six 8x8 block positions of a macroblock lying wholly inside a 4:2:0
// picture (null when it does not).
struct BlockTargets {
  uint8_t* at[6];
  int stride[6];
  bool inside;
  BlockTargets(CPictureBuffer& p, int x, int y) {
    const int w = static_cast<int>(p.width), h = static_cast<int>(p.height), cw = w / 2;
    // The pointers and strides are set only when this holds, so callers test inside before reading
    // them.
    inside = p.y && p.format >= 3 && x + 16 <= w && y + 16 <= h;
    if (!inside) return;
    for (int b = 0; b < 4; ++b) {
      at[b] = p.y + (y + 8 * (b >> 1)) * w + x + 8 * (b & 1);
      stride[b] = w;
    }
    at[4] = p.cb + (y / 2) * cw + x / 2;
    at[5] = p.cr + (y / 2) * cw + x / 2;
    stride[4] = stride[5] = cw;
  }
};

// Whether a block's only non-zero coefficients are the DC and the last one,
// which is 0 or 1: the blocks the DC transforms take.
bool DcOnly(const int16_t* c) {
  if (c[63] != 0 && c[63] != 1) return false;
  auto row = [c](int i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + 8 * i)); };
  // The DC lane and, below, the last lane are masked out; the remaining 62 must be zero.
  __m128i any = _mm_and_si128(row(0), _mm_setr_epi16(0, -1, -1, -1, -1, -1, -1, -1));
  for (int i = 1; i < 7; ++i) any = _mm_or_si128(any, row(i));
  any = _mm_or_si128(any, _mm_and_si128(row(7), _mm_setr_epi16(-1, -1, -1, -1, -1, -1, -1, 0)));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xFFFF;
}

void AddBlock(const DspKernels& k, const int16_t* c, uint8_t* dst, int stride) {
  if (DcOnly(c)) {
    k.inverseDctDcAdd(c[0], c[63], dst, stride);
  } else {
    k.inverseDctAdd(c, dst, stride);
  }
}

void PutBlock(const DspKernels& k, const int16_t* c, uint8_t* dst, int stride) {
  if (DcOnly(c)) {
    k.inverseDctDcPut(c[0], c[63], dst, stride);
  } else {
    k.inverseDctPut(c, dst, stride);
  }
}

// The prediction stored, then each coded residual block added onto it.
void StoreWithResidual(const DspKernels& k, CPictureBuffer& picture, int x, int y,
                       const MacroblockBuffer& prediction, const int16_t* coefficients,
                       int pattern) {
  StoreMacroblockFrame(picture, x, y, prediction);
  if (!coefficients || !pattern) return;
  const BlockTargets t(picture, x, y);
  if (t.inside) {
    for (int blk = 0; blk < 6; ++blk) {
      // Bit 32 is block 0 and bit 1 is block 5, so a pattern of 40 adds blocks 0 and 2.
      if (pattern & (32 >> blk)) AddBlock(k, coefficients + 64 * blk, t.at[blk], t.stride[blk]);
    }
    return;
  }
  MacroblockBuffer mb = prediction, residual;
  memset(residual.v, 0, sizeof residual.v);
  for (int blk = 0; blk < 6; ++blk) {
    if (pattern & (32 >> blk)) k.inverseDct(coefficients + 64 * blk, residual.Block(blk));
  }
  k.addResidual(mb.v, residual.v, kMacroblockValues);
  StoreMacroblockFrame(picture, x, y, mb);
}

// An intra macroblock must own a slot, since all six blocks are read from coefficients and there
// is no prediction to fall back on.
void StoreIntra(const DspKernels& k, CPictureBuffer& picture, int x, int y,
                const int16_t* coefficients) {
  const BlockTargets t(picture, x, y);
  if (t.inside) {
    for (int blk = 0; blk < 6; ++blk)
      PutBlock(k, coefficients + 64 * blk, t.at[blk], t.stride[blk]);
    return;
  }
  MacroblockBuffer mb;
  for (int blk = 0; blk < 6; ++blk) k.inverseDct(coefficients + 64 * blk, mb.Block(blk));
  StoreMacroblockFrame(picture, x, y, mb);
}

}  // namespace

int ReconstructPicture(const PictureCodingRecord& record, CPictureBuffer& picture,
                       const CPictureBuffer* forward, const CPictureBuffer* backward,
                       const EncoderWorkBuffers& b) {
  if (!b.Ready() || record.pictureStructure != kFramePicture) return 0;
  const DspKernels& k = DspKernelsOf(ActiveKernelSet());
  const int W = static_cast<int>(picture.width), H = static_cast<int>(picture.height);
  // index advances with each macroblock, slot just with those whose addressIncrement is positive.
  // This repeats the numbering of the coding pass; a picture with other macroblock dimensions
  // would pair states with the wrong coefficients.
  uint32_t slot = 0, index = 0;
  for (int y = 0; y < H; y += 16) {
    for (int x = 0; x < W; x += 16) {
      const MacroblockState& s = *b.State(index++);
      const int16_t* coefficients = s.addressIncrement > 0 ? b.DequantisedSlot(slot++) : nullptr;
      if (s.macroblockIntra) {
        StoreIntra(k, picture, x, y, coefficients);
        continue;
      }
      MacroblockBuffer mb;
      // With neither direction flagged the forward reference is still used, as for a P macroblock
      // without motion.
      const bool useForward = s.motionForward || !s.motionBackward;
      if (useForward) {
        // A missing reference stops here with the macroblocks before it already overwritten.
        if (!forward) return 0;
        PredictFrame16x16(*forward, s.pmv[0][0][0], s.pmv[0][0][1], x, y, &mb);
      }
      if (s.motionBackward) {
        if (!backward) return 0;
        MacroblockBuffer other;
        PredictFrame16x16(*backward, s.pmv[0][1][0], s.pmv[0][1][1], x, y,
                          useForward ? &other : &mb);
        if (useForward) k.average(mb.v, other.v, kMacroblockValues);
      }
      StoreWithResidual(k, picture, x, y, mb, coefficients,
                        s.macroblockPattern ? s.codedBlockPattern : 0);
    }
  }
  return 1;
}
