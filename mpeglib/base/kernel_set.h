// The kernel sets of the library: every speed-critical kernel exists in a
// plain form and in vector forms, and one process-wide choice selects which
// form every call uses. The plain set is portable C++ and the reference the
// others are tested against.
#pragma once

#include <array>
#include <cstddef>

enum class KernelSet { kPlain = 0, kSse2 = 1, kAvx2 = 2 };

// Every set, from the plain one up (tests run each available one).
inline constexpr std::array<KernelSet, 3> kAllKernelSets = {KernelSet::kPlain, KernelSet::kSse2,
                                                            KernelSet::kAvx2};

// Whether this processor can run the set (the plain one always can).
bool KernelSetAvailable(KernelSet set);

// The set every kernel uses in this process: the widest available one, or the
// plain one when $TESBA_NO_MMX=1 (the platform's packed-kernel test says no).
// Chosen at the first call and never changed afterwards.
KernelSet ActiveKernelSet();

// "plain", "sse2" or "avx2", for messages and test names.
const char* KernelSetName(KernelSet set);

// One kernel in each set. A set without its own form leaves its entry null and
// falls back to the next narrower one, down to the plain form.
template <class Fn>
struct KernelTable {
  Fn plain = nullptr;
  Fn sse2 = nullptr;
  Fn avx2 = nullptr;

  Fn For(KernelSet set) const {
    if (set == KernelSet::kAvx2 && avx2 != nullptr) return avx2;
    if (set != KernelSet::kPlain && sse2 != nullptr) return sse2;
    return plain;
  }
  // The form of the process-wide set.
  Fn Active() const { return For(ActiveKernelSet()); }
};
