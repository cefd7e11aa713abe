// Built when the MPEG library's opener is not in the tree: every file is
// refused as not identified, and the reason is written to the debug output.
#include "apps/tools/galvorn/stream_kind.h"

#include "platform/win32/win32.h"

bool IdentifyStreamKind(const char*, uint32_t*) {
  OutputDebugStringA(
      "Galvorn: stream identification is not built (mpeglib/streams/stream_open.h missing)\n");
  return false;
}
