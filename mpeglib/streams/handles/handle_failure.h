// The failure of a stream handle's open: the half-made block is released and
// the cause stored in the library's last error.
#pragma once

#include "mpeglib/access/stream_descriptor.h"
#include "platform/win32/win32.h"

// block: locked once, or 0. Returns 0 (no handle).
inline HGLOBAL FailOpen(HGLOBAL block, MPEGErrorCode code) {
  if (block) {
    GlobalUnlock(block);
    GlobalFree(block);
  }
  return FailWith<HGLOBAL>(code);
}
