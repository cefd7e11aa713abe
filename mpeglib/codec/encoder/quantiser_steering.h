// Quantiser steering of the target-driven coding: the cumulative bit budget
// of a picture and the step of the quantiser from one macroblock to the next.
#pragma once

#include <cstdint>

// budget: n + 1 entries, entry i the estimated bits of macroblocks 0..i-1 at
// quantiser q. Rewrites it into the cumulative budget for target bits (half
// following the estimate, half spread evenly), entry 0 := entry 1, writes the
// slope for StepQuantiser and the corrected starting quantiser (q - 4 .. q + 8).
// Returns 0 and changes nothing when the target, the estimate or n is not
// positive: the caller then codes at q in one pass.
int PlanBitBudget(int32_t* budget, int n, int32_t target, float* slope, int32_t* counter,
                  int32_t* q);
// The next quantiser: q + trunc(d1 a + d2 b + 0.5), at most one step from q,
// within q0 - 8 .. q0 + 16 and 1 .. 31.
int StepQuantiser(float a, float b, int32_t d1, int32_t d2, int q0, int q);
