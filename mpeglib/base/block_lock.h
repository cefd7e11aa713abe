// Locks a movable memory block for the lifetime of the object.
#pragma once

#include "platform/win32/win32.h"

template <class T>
class BlockLock {
 public:
  explicit BlockLock(HGLOBAL h) : m_h(h), m_p(h ? static_cast<T*>(GlobalLock(h)) : nullptr) {}
  ~BlockLock() {
    if (m_p) GlobalUnlock(m_h);
  }
  BlockLock(const BlockLock&) = delete;
  BlockLock& operator=(const BlockLock&) = delete;
  T* operator->() const { return m_p; }
  T* get() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }
  // The block's size in bytes; 0 when it is not locked.
  size_t Size() const { return m_p ? GlobalSize(m_h) : 0; }

 private:
  HGLOBAL m_h;
  T* m_p;
};
