#include "mpeglib/codec/dsp/kernel_set.h"

#include "mpeglib/codec/dsp/idct.h"
#include "mpeglib/codec/dsp/prediction_kernels.h"
#include "platform/win32/win32.h"

uint32_t MmxPresent = 0;

uint32_t DetectMmx() { return (CpuHasMmx() && Sse2Kernels() != nullptr) ? 1 : 0; }

void SelectKernels() {
  if (MmxPresent == 0) MmxPresent = DetectMmx();
}

namespace {
const DspKernels kPlain = {InverseDctPlain, FetchBlock8Plain, AveragePlain, AddResidualPlain,
                           StoreBlock8Plain};
#if defined(__SSE2__)
const DspKernels kSse2 = {InverseDctSse2, FetchBlock8Sse2, AverageSse2, AddResidualSse2,
                          StoreBlock8Sse2};
#endif
}  // namespace

const DspKernels& PlainKernels() { return kPlain; }

const DspKernels* Sse2Kernels() {
#if defined(__SSE2__)
  return &kSse2;
#else
  return nullptr;
#endif
}

const DspKernels& ActiveKernels() {
  const DspKernels* sse2 = Sse2Kernels();
  return (MmxPresent != 0 && sse2 != nullptr) ? *sse2 : kPlain;
}
