/*
 * Allocates a movable global block and keeps a flag for its lock, so that the destructor unlocks
 * the block before freeing it.
 */
#include "mpeglib/base/global_block.h"

CGlobalBlock::CGlobalBlock(uint32_t size) {
  m_handle = GlobalAlloc(GMEM_MOVEABLE, size);
  if (m_handle != 0) m_size = size;
}

CGlobalBlock::~CGlobalBlock() {
  if (m_locked) Unlock();
  if (m_handle != 0) GlobalFree(m_handle);
}

void* CGlobalBlock::Lock() {
  void* p = GlobalLock(m_handle);
  if (p != nullptr) m_locked = 1;
  return p;
}

int CGlobalBlock::Unlock() {
  if (!m_locked) return 0;
  m_locked = 0;
  // GlobalUnlock returns zero both on failure and when the lock count reaches zero; only the last
  // error tells them apart.
  SetLastError(ERROR_SUCCESS);
  const BOOL stillLocked = GlobalUnlock(m_handle);
  return (!stillLocked && GetLastError() == ERROR_SUCCESS) ? 1 : 0;
}
