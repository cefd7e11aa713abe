// Process-wide registry of library objects that shared records keep in 4-byte
// fields (index objects, byte areas, decoder contexts ...). Values are
// non-zero, not reused soon, and checked against their kind on every lookup.
#pragma once

#include "platform/win32/win32.h"

enum HandleKind : uint32_t {
  kHandleAny = 0,
  kHandleReadingBuffer = 1,
  kHandleStreamIndex = 2,
  kHandleByteArea = 3,
  kHandleDecoderContext = 4,
  kHandleFrameBuffer = 5,
  kHandleOther = 100,  // first kind free for later users
};

TESBA_VISIBLE DWORD RegisterObjectHandle(void* object, uint32_t kind);
// The object, or nullptr for 0, a stale handle or a handle of another kind
// (kHandleAny matches every kind).
TESBA_VISIBLE void* LookupObjectHandle(DWORD handle, uint32_t kind);
TESBA_VISIBLE BOOL ReleaseObjectHandle(DWORD handle);
