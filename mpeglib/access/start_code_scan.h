// The start-code scanner shared by the reading buffer and the conversion
// libraries: finds 00 00 01 xx in a byte window, carrying a partial prefix
// over the end of the window so that a code split between two fills is found.
#pragma once

#include <cstdint>

#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/base/kernel_set.h"

// Scans data[*index .. end) for 00 00 01 xx and returns xx with *index just
// behind xx. A longer run of zeros before 01 is a valid prefix.
// *state carries the partial match over windows: 0 nothing pending, 1 the
// window ended with 00, 2 it ended with 00 00, 3 it ended with 00 00 01 (the
// next byte is the code). When the window runs out the result is kCodeNeedMore,
// *index == end and *state describes the window's last bytes.
// A null state means 0 at entry and nothing kept.
uint32_t ScanStartCodeBytes(const uint8_t* data, uint32_t* index, uint32_t end, uint32_t* state);

// The scanner's kernel family.
struct StartCodeKernels {
  // Index of the first 00 00 01 that starts in data[from .. end - 2), or end.
  uint32_t (*findPrefix)(const uint8_t* data, uint32_t from, uint32_t end);
};

// The table of a set the processor runs.
const StartCodeKernels& StartCodeKernelsOf(KernelSet set);

// The scan with the search of one kernel set, for tests that compare the sets;
// ScanStartCodeBytes uses the process-wide set (ActiveKernelSet).
uint32_t ScanStartCodeBytesKernel(KernelSet set, const uint8_t* data, uint32_t* index, uint32_t end,
                                  uint32_t* state);
