// Quantisers of the packed path: they remove the gains of ForwardDctPacked and
// divide by the quantiser in one pass by multiplying with reciprocal tables, and
// two scans turn the quantised (transposed-order) block into run/level pairs.
// Tables are built from the stream's own matrices, quantiser_scale and intra DC
// precision, so the levels match what the headers say. All products are exact
// 32-bit arithmetic; levels are limited to +-maxLevel.
#pragma once

#include <cstdint>

#include "mpeglib/base/kernel_set.h"

// 64 reciprocals in transposed coefficient order.
using ReciprocalTable = int32_t[64];

// Intra: entry 0 = 2^(dcPrecision + 3); entry i = trunc(262140 / (w x scale)).
void BuildReciprocalIntra(ReciprocalTable table, const uint8_t zigzagWeights[64],
                          int quantiserScale, int dcPrecision);
// Non-intra: entry i = trunc(131070 / (w x scale)).
void BuildReciprocalNonIntra(ReciprocalTable table, const uint8_t zigzagWeights[64],
                             int quantiserScale);

// Each coefficient c with post-scale S and reciprocal R:
// t = ((c S) >> 16) << 1; t = (t R) >> 16; intra: (t + 1) >> 1 (nearest);
// non-intra: t + 1 when t < 0 (toward zero). The intra DC is not limited.
// Each returns the mask of non-zero levels: bit i set where out[i] != 0.
uint64_t QuantizeIntraPackedPlain(const int32_t* in, int32_t* out, const ReciprocalTable table,
                                  int maxLevel);
uint64_t QuantizeNonIntraPackedPlain(const int32_t* in, int32_t* out, const ReciprocalTable table,
                                     int maxLevel);
uint64_t QuantizeIntraPackedSse2(const int32_t* in, int32_t* out, const ReciprocalTable table,
                                 int maxLevel);
uint64_t QuantizeNonIntraPackedSse2(const int32_t* in, int32_t* out, const ReciprocalTable table,
                                    int maxLevel);
uint64_t QuantizeIntraPackedAvx2(const int32_t* in, int32_t* out, const ReciprocalTable table,
                                 int maxLevel);
uint64_t QuantizeNonIntraPackedAvx2(const int32_t* in, int32_t* out, const ReciprocalTable table,
                                    int maxLevel);

// The kernels of the packed coding path; the SSE2 and AVX2 forms give the
// plain forms' results bit for bit.
struct PackedCodingKernels {
  // ForwardDctPacked (forward_dct.h).
  void (*forwardDct)(const int16_t* input, int32_t* output);
  // The quantisers above.
  uint64_t (*quantizeIntra)(const int32_t* in, int32_t* out, const ReciprocalTable table,
                            int maxLevel);
  uint64_t (*quantizeNonIntra)(const int32_t* in, int32_t* out, const ReciprocalTable table,
                               int maxLevel);
};

// The table of a set the processor runs.
const PackedCodingKernels& PackedCodingKernelsOf(KernelSet set);

// Transposed index of zigzag scan position k.
extern const uint8_t kTransposedZigzag[64];

struct BlockRunLevelList;
// Intra: entry 0 is the DC (even when 0), then the AC levels in zigzag order.
void RunLevelScanIntra(const int32_t* quantised, BlockRunLevelList& list);
// Non-intra: all 64 levels in zigzag order.
void RunLevelScanNonIntra(const int32_t* quantised, BlockRunLevelList& list);
// The same with the quantiser's mask of non-zero levels.
void RunLevelScanIntra(const int32_t* quantised, uint64_t nonZero, BlockRunLevelList& list);
void RunLevelScanNonIntra(const int32_t* quantised, uint64_t nonZero, BlockRunLevelList& list);
