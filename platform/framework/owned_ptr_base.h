// Common part of the holders of one heap object that delete it when they own
// it: the pointer and the owns flag (1 when the holder deletes). Each holder
// adds how it deletes and creates.
#pragma once

#include <cstdint>

template <typename T>
class COwnedPtrBase {
 public:
  T* Get() const { return m_ptr; }
  T* operator->() const { return m_ptr; }
  bool Owns() const { return m_owns != 0; }
  // Points at an object without changing the owns flag's meaning for it.
  void Attach(T* p, bool owns) {
    m_ptr = p;
    m_owns = owns ? 1 : 0;
  }
  // Gives the object away: the holder forgets it without deleting it.
  T* Detach() {
    T* p = m_ptr;
    m_ptr = nullptr;
    return p;
  }

 protected:
  COwnedPtrBase() = default;
  ~COwnedPtrBase() = default;
  T* m_ptr = nullptr;
  uint32_t m_owns = 0;
};
