// Makes a kernel set the active one for a scope, for tests that compare the
// sets in one process; the set active before comes back at the end.
#pragma once

#include "mpeglib/base/kernel_set.h"

class ScopedKernelSet {
 public:
  explicit ScopedKernelSet(KernelSet set) : m_saved(ActiveKernelSet()) { SetActiveKernelSet(set); }
  ~ScopedKernelSet() { SetActiveKernelSet(m_saved); }
  ScopedKernelSet(const ScopedKernelSet&) = delete;
  ScopedKernelSet& operator=(const ScopedKernelSet&) = delete;

 private:
  KernelSet m_saved;
};
