// Forward 8x8 transforms of the encoder.
//
// ForwardDct: the plain transform, two passes of an eight-point transform whose
// constant products are lookups in product tables; raster-order output at eight
// times the standard two-dimensional DCT (a flat block of v gives DC 64 v).
//
// ForwardDctPacked: the packed transform, built from additions, shifts and
// multiplications by 3 and 5; its outputs carry frequency-dependent gains that
// the packed quantisers remove (kFdctPostScale), and they come out transposed
// (horizontal frequency u, vertical v at index 8u + v). All arithmetic is in
// 32 bits, so no sum wraps or saturates. The plain form is the reference of
// the SSE2 and AVX2 forms; all give equal results (the encoder's PackedCodingKernels
// choose between them).
#pragma once

#include <cstdint>

void ForwardDct(const int16_t* input, int16_t* output);

void ForwardDctPackedPlain(const int16_t* input, int32_t* output);
void ForwardDctPackedSse2(const int16_t* input, int32_t* output);
void ForwardDctPackedAvx2(const int16_t* input, int32_t* output);

// Gains of the packed transform's outputs, inverted, times 32768 (32767 at DC).
extern const int16_t kFdctPostScale[64];
