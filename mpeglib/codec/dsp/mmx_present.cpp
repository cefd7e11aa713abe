/*
 * Fills the packed-path flag from the active kernel set unless already non-zero.
 */
#include "mpeglib/codec/dsp/mmx_present.h"

#include "mpeglib/base/kernel_set.h"

uint32_t MmxPresent = 0;

uint32_t DetectMmx() { return ActiveKernelSet() != KernelSet::kPlain ? 1 : 0; }

void SelectKernels() {
  if (MmxPresent == 0) MmxPresent = DetectMmx();
}
