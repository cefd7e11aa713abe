/*
 * Plans how a picture's bits should accumulate over its macroblocks, then moves the quantiser in
 * small steps, using the slope from the plan as a weight on the deviations passed in.
 */
#include "mpeglib/codec/encoder/quantiser_steering.h"

#include <algorithm>
#include <cmath>

namespace {

// Truncation toward zero of a value limited to the 32-bit range first.
int32_t ClampedTrunc(long double v) {
  if (!(v == v)) return 0;  // NaN
  // Converting a floating value outside the integer's range is undefined, so the limit comes
  // before the cast.
  v = std::clamp(v, static_cast<long double>(INT32_MIN), static_cast<long double>(INT32_MAX));
  return static_cast<int32_t>(v);
}

}  // namespace

int PlanBitBudget(int32_t* budget, int n, int32_t target, float* slope, int32_t* counter,
                  int32_t* q) {
  const int32_t estimate = n > 0 ? budget[n] : 0;
  if (n <= 0 || target <= 0 || estimate <= 0) return 0;
  const float a = static_cast<float>(0.5 * target / estimate);
  const float b = static_cast<float>(0.5 * target / n);
  long double s = 0;
  for (int i = 1; i <= n; ++i) {
    s += b;
    // For n = 10, an estimate of 1000 and a target of 800, a is 0.4 and b is 40, so the last entry
    // becomes 400 + 400 = 800.
    budget[i] = ClampedTrunc(budget[i] * static_cast<long double>(a) + s + 0.5L);
  }
  budget[0] = budget[1];
  if (budget[n] <= 0) return 0;
  *counter = 0;
  const long double k = 0.25L * *q * n / budget[n];
  *slope = static_cast<float>(k);
  const int32_t v =
      ClampedTrunc(*q + 2.0L * k * (static_cast<long double>(estimate) - target) / n + 0.5L);
  *q = std::clamp(v, *q - 4, *q + 8);
  return 1;
}

int StepQuantiser(float a, float b, int32_t d1, int32_t d2, int q0, int q) {
  const long double change = static_cast<long double>(d1) * a + static_cast<long double>(d2) * b;
  int64_t v = static_cast<int64_t>(q) + ClampedTrunc(change + 0.5L);
  // A change of 0.5 already steps up, but stepping down takes -1.5, since truncation turns -0.7 +
  // 0.5 into 0.
  v = std::clamp<int64_t>(v, q - 1, q + 1);
  if (v < q0 - 8) {
    v = q0 - 8;
  } else if (v > q0 + 16) {
    v = q0 + 16;
  }
  return static_cast<int>(std::clamp<int64_t>(v, 1, 31));
}
