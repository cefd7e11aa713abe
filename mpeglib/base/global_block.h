// A movable global memory block that remembers whether this object locked it.
#pragma once

#include <cstdint>

#include "platform/win32/win32.h"

class CGlobalBlock {
 public:
  // GlobalAlloc(GMEM_MOVEABLE, size); the handle is 0 when that failed.
  explicit CGlobalBlock(uint32_t size);
  ~CGlobalBlock();
  CGlobalBlock(const CGlobalBlock&) = delete;
  CGlobalBlock& operator=(const CGlobalBlock&) = delete;

  // The block's address, or nullptr when it cannot be locked (then the block
  // does not count as locked).
  void* Lock();
  // 0 when not locked; else 1 when the block is no longer locked afterwards.
  int Unlock();
  uint32_t GetSize() const { return m_size; }
  HGLOBAL GetHandle() const { return m_handle; }
  bool IsLocked() const { return m_locked != 0; }

 private:
  uint32_t m_size = 0;
  uint32_t m_locked = 0;
  HGLOBAL m_handle = 0;
};
