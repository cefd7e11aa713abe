/*
 * Runs the 8x8 inverse DCT as eight row passes into a scratch block, then eight column passes from
 * it into the output, which is why in and out may be the same block. The add and put forms
 * transform into a local block and hand that to the sample kernels.
 */
#include "mpeglib/codec/dsp/idct.h"

#include <algorithm>

#include "mpeglib/codec/dsp/prediction_kernels.h"

namespace {
using idct_detail::kCos;

// One pass over eight values spaced by `step`; results go through `limit`.
template <int kShift, typename Limit>
void Pass(const int16_t* in, int step, int16_t* out, int outStep, Limit limit) {
  int32_t x[8];
  for (int u = 0; u < 8; ++u) x[u] = in[u * step];
  // Even inputs add equally to outputs k and 7 - k, odd ones with opposite signs, so two half sums
  // give both outputs. The rounding term sits in the even half to reach both.
  for (int k = 0; k < 4; ++k) {
    // Sums wrap in 32 bits, as the vector form's additions do.
    uint32_t even = uint32_t(kCos[k][0] * x[0]) + uint32_t(kCos[k][2] * x[2]) +
                    uint32_t(kCos[k][4] * x[4]) + uint32_t(kCos[k][6] * x[6]) +
                    (1u << (kShift - 1));
    uint32_t odd = uint32_t(kCos[k][1] * x[1]) + uint32_t(kCos[k][3] * x[3]) +
                   uint32_t(kCos[k][5] * x[5]) + uint32_t(kCos[k][7] * x[7]);
    out[k * outStep] = limit(int32_t(even + odd) >> kShift);
    out[(7 - k) * outStep] = limit(int32_t(even - odd) >> kShift);
  }
}

int16_t Saturate16(int32_t v) { return int16_t(std::clamp(v, -32768, 32767)); }
int16_t LimitSample(int32_t v) { return int16_t(std::clamp(v, -256, 255)); }

}  // namespace

void InverseDctPlain(const int16_t* in, int16_t* out) {
  int16_t rows[64];
  for (int r = 0; r < 8; ++r) {
    const int16_t* src = in + 8 * r;
    bool empty = true;
    for (int u = 0; u < 8; ++u) empty = empty && src[u] == 0;
    // A zero row would come out as 2^10 >> 11 = 0 throughout, so the shortcut changes no result.
    if (empty) {
      std::fill(rows + 8 * r, rows + 8 * r + 8, int16_t(0));
      continue;
    }
    Pass<idct_detail::kRowShift>(src, 1, rows + 8 * r, 1, Saturate16);
  }
  // With in[0] = 8 alone, row 0 holds 93704 >> 11 = 45 and every sample becomes 783469 >> 19 = 1.
  for (int c = 0; c < 8; ++c) Pass<idct_detail::kColumnShift>(rows + c, 8, out + c, 8, LimitSample);
}

void InverseDctAddPlain(const int16_t* in, uint8_t* dst, int dstStride) {
  int16_t residual[64];
  InverseDctPlain(in, residual);
  AddBlock8Plain(residual, dst, dstStride);
}

void InverseDctPutPlain(const int16_t* in, uint8_t* dst, int dstStride) {
  int16_t samples[64];
  InverseDctPlain(in, samples);
  StoreBlock8Plain(samples, 8, dst, dstStride, 8);
}
