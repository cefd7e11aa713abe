// The inverse DCT of blocks whose only coefficients are the DC and, as
// mismatch control leaves it, 0 or 1 in the last one: the full transform's
// sums worked out for those inputs, so the samples are the same.
//
// The row pass gives row 0 all r0 = (C0 * dc + 2^10) >> 11 (saturated) and
// row 7 the values (2^10 +- C(k, 7) * last) >> 11; each column's pass then
// adds C0 * r0 + 2^18 to +-C(y, 7) times its row-7 value. Those last products
// are the fixed table kCorner for last = 1.
#include "mpeglib/codec/dsp/idct.h"

#include <algorithm>

#include "mpeglib/codec/dsp/prediction_kernels.h"

namespace {
using idct_detail::kColumnShift;
using idct_detail::kCos;
using idct_detail::kRowShift;

// Output x of a pass (0..7) from input 7 alone: +C(x, 7) or -C(7 - x, 7).
int OddWeight(int x) { return x < 4 ? kCos[x][7] : -kCos[7 - x][7]; }

struct CornerTable {
  int32_t v[64];
  CornerTable() {
    for (int c = 0; c < 8; ++c) {
      const int32_t row7 = (OddWeight(c) + (1 << (kRowShift - 1))) >> kRowShift;
      for (int y = 0; y < 8; ++y) v[8 * y + c] = OddWeight(y) * row7;
    }
  }
};
const CornerTable kCorner;

}  // namespace

int32_t InverseDctDcTerm(int dc) {
  const int32_t r0 =
      std::clamp((kCos[0][0] * dc + (1 << (kRowShift - 1))) >> kRowShift, -32768, 32767);
  return kCos[0][0] * r0 + (1 << (kColumnShift - 1));
}

const int32_t* InverseDctCornerTerms() { return kCorner.v; }

namespace {
// The 64 samples (limited to -256..255) of a DC block.
void DcSamples(int dc, int last, int16_t* out) {
  const int32_t a = InverseDctDcTerm(dc);
  for (int i = 0; i < 64; ++i)
    out[i] = int16_t(std::clamp((a + (last ? kCorner.v[i] : 0)) >> kColumnShift, -256, 255));
}
}  // namespace

void InverseDctDcAddPlain(int dc, int last, uint8_t* dst, int dstStride) {
  int16_t residual[64];
  DcSamples(dc, last, residual);
  AddBlock8Plain(residual, dst, dstStride);
}

void InverseDctDcPutPlain(int dc, int last, uint8_t* dst, int dstStride) {
  int16_t samples[64];
  DcSamples(dc, last, samples);
  StoreBlock8Plain(samples, 8, dst, dstStride, 8);
}
