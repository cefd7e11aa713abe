#include "mpeglib/base/kernel_set.h"

#include "platform/win32/win32.h"

namespace {

KernelSet ChooseKernelSet() {
  // The platform's packed-kernel test reads $TESBA_NO_MMX and the processor.
  if (!CpuHasMmx()) return KernelSet::kPlain;
  return KernelSetAvailable(KernelSet::kAvx2) ? KernelSet::kAvx2 : KernelSet::kSse2;
}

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

KernelSet ActiveKernelSet() {
  static const KernelSet chosen = ChooseKernelSet();
  return chosen;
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
