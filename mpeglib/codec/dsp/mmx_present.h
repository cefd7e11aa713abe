// The codec's packed-path flag. Non-zero selects the packed path where the
// codec has one (the encoder's packed transform and quantisers, the search on
// a decimated reference); the kernel forms every call uses are chosen by the
// library's kernel set (mpeglib/base/kernel_set.h).
#pragma once

#include <cstdint>

// Written only by the start-ups (and by tests).
extern uint32_t MmxPresent;

// 1 when the process-wide kernel set is a vector set, else 0.
uint32_t DetectMmx();
// Sets MmxPresent from DetectMmx when it is still 0 (the start-ups call it).
void SelectKernels();
