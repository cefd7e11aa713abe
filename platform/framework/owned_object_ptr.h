// The holder of one framework object (a CObject), deleted through its
// virtual destructor when the holder owns it.
#pragma once

#include <new>

#include "platform/framework/core.h"
#include "platform/framework/owned_ptr_base.h"

// A framework object, deleted through CObject's virtual destructor.
class COwnedObjectPtr : public COwnedPtrBase<CObject> {
 public:
  COwnedObjectPtr() = default;
  ~COwnedObjectPtr() { Reset(); }
  COwnedObjectPtr(const COwnedObjectPtr&) = delete;
  COwnedObjectPtr& operator=(const COwnedObjectPtr&) = delete;

  void Reset() {
    if (m_owns && m_ptr != nullptr) delete m_ptr;
    m_ptr = nullptr;
  }
  // A new empty palette object.
  CPalette* AllocatePalette() {
    Reset();
    CPalette* p = new (std::nothrow) CPalette;
    if (p == nullptr) AfxThrowMemoryException();
    m_ptr = p;
    m_owns = 1;
    return p;
  }
};
