// Movable global and local memory: blocks behind 32-bit handles, with lock
// counts. Local memory is the same heap.
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/win32/win32_internal.h"

namespace tesba_win32 {
namespace {

// Larger requests are refused rather than passed to the allocator.
constexpr size_t kLargestBlock = size_t(1) << 40;

struct Block {
  unsigned char* data = nullptr;
  size_t size = 0;
  UINT flags = 0;
  uint32_t locks = 0;
};

std::mutex& MemoryLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

Block* FindBlock(HGLOBAL mem) { return static_cast<Block*>(FindHandle(mem, kKindMemory)); }

HGLOBAL Allocate(UINT flags, size_t bytes) {
  if (bytes > kLargestBlock) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  // Zero bytes still get a real block so that a lock gives a valid pointer.
  const size_t real = bytes == 0 ? 1 : bytes;
  void* data = (flags & GMEM_ZEROINIT) ? std::calloc(real, 1) : std::malloc(real);
  if (data == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  Block* block = new Block;
  block->data = static_cast<unsigned char*>(data);
  block->size = bytes;
  block->flags = flags & (GMEM_MOVEABLE | GMEM_ZEROINIT);
  const HGLOBAL handle = IssueHandle(block, kKindMemory);
  if (handle == 0) {
    std::free(data);
    delete block;
  }
  return handle;
}

HGLOBAL Reallocate(HGLOBAL mem, size_t bytes, UINT flags) {
  std::lock_guard<std::mutex> guard(MemoryLock());
  Block* block = FindBlock(mem);
  if (block == nullptr) return 0;
  if (flags & GMEM_MODIFY) {
    block->flags = (block->flags & ~static_cast<UINT>(GMEM_MOVEABLE)) | (flags & GMEM_MOVEABLE);
    return mem;
  }
  if (bytes > kLargestBlock) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  if (bytes <= block->size) {
    // Shrinking keeps the block where it is, so lock pointers stay valid.
    block->size = bytes;
    return mem;
  }
  // A locked block may move only when the caller allows it.
  if (block->locks > 0 && !(flags & GMEM_MOVEABLE)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  void* grown = std::realloc(block->data, bytes);
  if (grown == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  block->data = static_cast<unsigned char*>(grown);
  if (flags & GMEM_ZEROINIT) std::memset(block->data + block->size, 0, bytes - block->size);
  block->size = bytes;
  return mem;
}

LPVOID Lock(HGLOBAL mem) {
  std::lock_guard<std::mutex> guard(MemoryLock());
  Block* block = FindBlock(mem);
  if (block == nullptr) return nullptr;
  if (block->locks < GMEM_LOCKCOUNT) ++block->locks;
  return block->data;
}

BOOL Unlock(HGLOBAL mem) {
  std::lock_guard<std::mutex> guard(MemoryLock());
  Block* block = FindBlock(mem);
  if (block == nullptr) return FALSE;
  if (block->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  --block->locks;
  if (block->locks == 0) {
    SetLastError(ERROR_SUCCESS);
    return FALSE;
  }
  return TRUE;
}

HGLOBAL Free(HGLOBAL mem) {
  std::lock_guard<std::mutex> guard(MemoryLock());
  Block* block = static_cast<Block*>(RetireHandle(mem, kKindMemory));
  if (block == nullptr) return mem;
  std::free(block->data);
  delete block;
  return 0;
}

size_t Size(HGLOBAL mem) {
  std::lock_guard<std::mutex> guard(MemoryLock());
  Block* block = FindBlock(mem);
  return block == nullptr ? 0 : block->size;
}

UINT Flags(HGLOBAL mem) {
  std::lock_guard<std::mutex> guard(MemoryLock());
  Block* block = FindBlock(mem);
  if (block == nullptr) return GMEM_INVALID_HANDLE;
  return block->locks & GMEM_LOCKCOUNT;
}

}  // namespace
}  // namespace tesba_win32

using namespace tesba_win32;

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) { return Allocate(flags, bytes); }
HGLOBAL GlobalReAlloc(HGLOBAL mem, size_t bytes, UINT flags) {
  return Reallocate(mem, bytes, flags);
}
LPVOID GlobalLock(HGLOBAL mem) { return Lock(mem); }
BOOL GlobalUnlock(HGLOBAL mem) { return Unlock(mem); }
HGLOBAL GlobalFree(HGLOBAL mem) { return Free(mem); }
size_t GlobalSize(HGLOBAL mem) { return Size(mem); }
UINT GlobalFlags(HGLOBAL mem) { return Flags(mem); }

HLOCAL LocalAlloc(UINT flags, size_t bytes) { return Allocate(flags, bytes); }
HLOCAL LocalReAlloc(HLOCAL mem, size_t bytes, UINT flags) { return Reallocate(mem, bytes, flags); }
LPVOID LocalLock(HLOCAL mem) { return Lock(mem); }
BOOL LocalUnlock(HLOCAL mem) { return Unlock(mem); }
HLOCAL LocalFree(HLOCAL mem) { return Free(mem); }
size_t LocalSize(HLOCAL mem) { return Size(mem); }
