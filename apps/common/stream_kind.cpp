/*
 * Opens the file with its kind undetermined, copies the kind found and closes it again; on failure
 * *kind stays untouched.
 */
#include "apps/common/stream_kind.h"

#include "mpeglib/streams/handles/stream_open.h"

bool IdentifyStreamKind(const char* path, uint32_t* kind) {
  HGLOBAL descriptor = OpenRead(path, kOpenRead, kStreamUndetermined);
  if (descriptor == 0) return false;
  StreamSourceDescriptor info{};
  bool ok = GetStreamFileInfo(descriptor, &info) != 0;
  CloseRead(descriptor);
  if (ok) *kind = info.streamKind;
  return ok;
}
