// Index objects under object handles, and the record copies handed out.
#include <new>

#include "mpeglib/access/index/stream_index.h"
#include "platform/win32/handles.h"

// Puts index objects behind object handles. Creating one registers it under the index type, and
// every later call looks it up by that type. Once registered, the object lives until its handle is
// deleted; if registration fails it is deleted at once. Allocation failures and exceptions both
// come back as handle 0.
HINDEX CStreamIndex::CreateHandle(HGLOBAL stream, uint32_t kind, uint32_t streamNumber,
                                  const char* directory, uint32_t hint) {
  try {
    return Register(new (std::nothrow) CStreamIndex(stream, kind, streamNumber, directory, hint));
  } catch (...) {
    return 0;
  }
}

HINDEX CStreamIndex::Register(CStreamIndex* index) {
  if (!index) return 0;
  const HINDEX h = RegisterObjectHandle(index, kHandleStreamIndex);
  if (!h) delete index;
  return h;
}

CStreamIndex* CStreamIndex::FromHandle(HINDEX h) {
  return static_cast<CStreamIndex*>(LookupObjectHandle(h, kHandleStreamIndex));
}

void CStreamIndex::DeleteHandle(HINDEX h) {
  CStreamIndex* index = FromHandle(h);
  if (!index) return;
  // The handle goes first, so that it no longer leads to an object being destroyed.
  ReleaseObjectHandle(h);
  delete index;
}

int CStreamIndex::GetPictIndex(uint32_t r, PictIndexRecord* out) {
  if (GetKind() != kIndexVideo || r >= GetCount() || !out) return 0;
  *out = *Pict(r);
  return 1;
}
