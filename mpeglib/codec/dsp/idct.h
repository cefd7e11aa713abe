// The 8x8 inverse DCT of the codec: one integer algorithm, written plainly and
// with SSE2 and AVX2 intrinsics, that gives the same samples in every form and
// meets the IEEE 1180 accuracy limits. Decoder and encoder reconstruct with it.
//
// Each one-dimensional pass is the exact integer product of the input with a
// matrix of 15-bit cosine constants, rounded once: the row pass keeps 4
// fractional bits (saturated to 16 bits), the column pass rounds to whole
// samples and limits them to -256..255. Sums wrap in 32 bits in every form, so
// the forms agree on every input.
#pragma once

#include <cstdint>

// in and out: 64 coefficients / samples in raster order; out may equal in.
void InverseDctPlain(const int16_t* in, int16_t* out);
void InverseDctSse2(const int16_t* in, int16_t* out);
void InverseDctAvx2(const int16_t* in, int16_t* out);
// The transform added onto 8x8 samples (dstStride apart), or stored as
// samples, clamped to 0..255: the same bytes as InverseDct* followed by the
// sample kernels AddBlock8* or StoreBlock8*.
void InverseDctAddPlain(const int16_t* in, uint8_t* dst, int dstStride);
void InverseDctAddSse2(const int16_t* in, uint8_t* dst, int dstStride);
void InverseDctAddAvx2(const int16_t* in, uint8_t* dst, int dstStride);
void InverseDctPutPlain(const int16_t* in, uint8_t* dst, int dstStride);
void InverseDctPutSse2(const int16_t* in, uint8_t* dst, int dstStride);
void InverseDctPutAvx2(const int16_t* in, uint8_t* dst, int dstStride);

// The transform of a block whose only non-zero coefficients are dc (raster
// 0) and `last` (raster 63, 0 or 1), added or stored as the forms above do:
// the same bytes as InverseDctAdd*/InverseDctPut* of that block.
void InverseDctDcAddPlain(int dc, int last, uint8_t* dst, int dstStride);
void InverseDctDcAddSse2(int dc, int last, uint8_t* dst, int dstStride);
void InverseDctDcPutPlain(int dc, int last, uint8_t* dst, int dstStride);
void InverseDctDcPutSse2(int dc, int last, uint8_t* dst, int dstStride);
// Their sums: the column pass's constant part for dc, and its 64 raster
// terms for last = 1; sample i is limit((term + corner[i] * last) >> 19).
int32_t InverseDctDcTerm(int dc);
const int32_t* InverseDctCornerTerms();

namespace idct_detail {
constexpr int kRowShift = 11;
constexpr int kColumnShift = 19;
// kCos[x][u]: round(2^15 * C(u)/2 * cos((2x+1)u pi/16)) for x = 0..3;
// outputs 7-x take the same constants with the sign (-1)^u.
inline constexpr int16_t kCos[4][8] = {
    {11585, 16069, 15137, 13623, 11585, 9102, 6270, 3196},
    {11585, 13623, 6270, -3196, -11585, -16069, -15137, -9102},
    {11585, 9102, -6270, -16069, -11585, 3196, 15137, 13623},
    {11585, 3196, -15137, -9102, 11585, 13623, -6270, -16069},
};
}  // namespace idct_detail
