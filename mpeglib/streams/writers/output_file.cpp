/*
 * Makes the descriptor through which an output file is written, and closes it again. The template
 * is copied and checked, and the new block allocated, before the file is opened, so a refusal up
 * to then leaves an existing file untouched. From then on the block owns the file handle, and
 * closing releases both.
 */
#include "mpeglib/streams/writers/output_file.h"

#include <cstring>

#include "mpeglib/base/block_lock.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "mpeglib/access/stream_descriptor.h"
#include "mpeglib/streams/handles/stream_open.h"
#include "platform/win32/open_sources.h"

namespace {

// Kinds an output can be made of; elementary kinds start without streams.
bool OutputKind(uint32_t kind, bool* keepCounts) {
  switch (kind) {
    case kStreamMpeg1System:
    case kStreamVideoCd:
    case kStreamMpeg2Program:
      *keepCounts = true;
      return true;
    case kStreamMpeg1Video:
    case kStreamMpeg1Audio:
    case kStreamMpeg2Video:
    case kStreamMpeg2Audio:
    case kStreamAc3:
      *keepCounts = false;
      return true;
    default:
      return false;
  }
}

}  // namespace

HGLOBAL CreateOutputFile(const char* path, HGLOBAL templateDescriptor) {
  StreamSourceDescriptor model;
  bool keepCounts = false;
  {
    BlockLock<StreamSourceDescriptor> t(templateDescriptor);
    if (!t || !OutputKind(t->streamKind, &keepCounts)) return FailWith<HGLOBAL>(kErrorInvalid);
    model = *t.get();
  }
  // The length test keeps room for the terminating zero that strcpy adds below. The open-source
  // test has to come before CREATE_ALWAYS, which empties an existing file.
  if (!path || std::strlen(path) >= kDescriptorPathSize || NamesOpenSource(path))
    return FailWith<HGLOBAL>(kErrorFileOpen);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(StreamSourceDescriptor));
  if (!block) return FailWith<HGLOBAL>(kErrorAllocation);
  auto* d = static_cast<StreamSourceDescriptor*>(GlobalLock(block));
  if (!d) {
    GlobalFree(block);
    return FailWith<HGLOBAL>(kErrorLock);
  }
  const HANDLE file =
      CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, 0);
  if (file == INVALID_HANDLE_VALUE || file == 0) {
    GlobalUnlock(block);
    GlobalFree(block);
    return FailWith<HGLOBAL>(kErrorFileOpen);
  }
  *d = model;
  // TakeStreamNumber counts up from audioBound, so the first audio output of an elementary file
  // gets number 0.
  if (!keepCounts) d->format.audioBound = d->format.videoBound = 0;
  std::memset(d->path, 0, sizeof d->path);
  std::strcpy(d->path, path);
  d->openMode = kOpenReadWrite;
  d->dataLength = 0;
  // Replaces the template's handle that came with the copy; otherwise closing the output would
  // close the template's file.
  d->file = file;
  GlobalUnlock(block);
  LibraryLastError = kErrorNone;
  return block;
}

int CloseOutputFile(HGLOBAL descriptor) {
  bool closed;
  {
    BlockLock<StreamSourceDescriptor> d(descriptor);
    if (!d) return FailWith(kErrorInvalid);
    // A descriptor without a file counts as closed. The block is freed even when the close fails,
    // so the caller must not try again.
    closed = d->file == 0 || CloseHandle(d->file);
    d->file = 0;
  }
  GlobalFree(descriptor);
  // The close is the last write: a failed one loses data as a failed write does.
  LibraryLastError = closed ? kErrorNone : kErrorFileWrite;
  return closed ? 1 : 0;
}
