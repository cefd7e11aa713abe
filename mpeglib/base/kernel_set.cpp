/*
 * Picks the kernel set lazily: the first ActiveKernelSet call stores its choice in one
 * process-wide atomic, which later calls read and SetActiveKernelSet may overwrite.
 */
#include "mpeglib/base/kernel_set.h"

#include <atomic>

#include "platform/win32/win32.h"

namespace {

KernelSet ChooseKernelSet() {
  // The platform's packed-kernel test reads $TESBA_NO_MMX and the processor.
  return CpuHasMmx() ? WidestKernelSet() : KernelSet::kPlain;
}

constexpr int kNotChosen = -1;
std::atomic<int> g_active{kNotChosen};

}  // namespace

bool KernelSetAvailable(KernelSet set) {
  switch (set) {
    case KernelSet::kPlain:
      return true;
#if defined(__x86_64__)
    case KernelSet::kSse2:
      return __builtin_cpu_supports("sse2");
    case KernelSet::kAvx2:
      return __builtin_cpu_supports("avx2");
#endif
    default:
      return false;
  }
}

KernelSet WidestKernelSet() {
  KernelSet widest = KernelSet::kPlain;
  // The list runs from narrow to wide, so the last available set wins.
  for (KernelSet set : kAllKernelSets)
    if (KernelSetAvailable(set)) widest = set;
  return widest;
}

KernelSet ActiveKernelSet() {
  int set = g_active.load(std::memory_order_relaxed);
  if (set == kNotChosen) {
    int expected = kNotChosen;
    // If another thread stored a set first, the exchange fails and leaves it in place; the reload
    // below then returns that set instead of this thread's own choice.
    g_active.compare_exchange_strong(expected, static_cast<int>(ChooseKernelSet()));
    set = g_active.load(std::memory_order_relaxed);
  }
  return static_cast<KernelSet>(set);
}

void SetActiveKernelSet(KernelSet set) {
  // An unavailable set is ignored and the previous choice stays.
  if (KernelSetAvailable(set)) g_active.store(static_cast<int>(set), std::memory_order_relaxed);
}

const char* KernelSetName(KernelSet set) {
  switch (set) {
    case KernelSet::kSse2:
      return "sse2";
    case KernelSet::kAvx2:
      return "avx2";
    default:
      return "plain";
  }
}
