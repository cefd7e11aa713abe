// Holders of one heap object that delete it when they own it. Each flavour
// differs only in how it deletes; Allocate* throw the programs' memory
// exception (CMemoryException, raised by AfxThrowMemoryException, which the
// programs link) when the creation fails. The holder of framework objects is
// platform/framework/owned_object_ptr.h.
#pragma once

#include <cstdint>
#include <new>

#include "mpeglib/base/global_block.h"
#include "platform/framework/owned_ptr_base.h"

[[noreturn]] void AfxThrowMemoryException();

// Raw bytes made with operator new and released with operator delete.
class COwnedBufferPtr : public COwnedPtrBase<uint8_t> {
 public:
  COwnedBufferPtr() = default;
  ~COwnedBufferPtr() { Reset(); }
  COwnedBufferPtr(const COwnedBufferPtr&) = delete;
  COwnedBufferPtr& operator=(const COwnedBufferPtr&) = delete;

  void Reset() {
    if (m_owns && m_ptr != nullptr) ::operator delete(m_ptr);
    m_ptr = nullptr;
  }
  // n bytes with operator new.
  uint8_t* AllocateBuffer(uint32_t n) {
    Reset();
    void* p = ::operator new(n == 0 ? 1 : n, std::nothrow);
    if (p == nullptr) AfxThrowMemoryException();
    m_ptr = static_cast<uint8_t*>(p);
    m_owns = 1;
    return m_ptr;
  }
};

// A CGlobalBlock made with new and deleted with its destructor.
class COwnedGlobalBlockPtr : public COwnedPtrBase<CGlobalBlock> {
 public:
  COwnedGlobalBlockPtr() = default;
  ~COwnedGlobalBlockPtr() { Reset(); }
  COwnedGlobalBlockPtr(const COwnedGlobalBlockPtr&) = delete;
  COwnedGlobalBlockPtr& operator=(const COwnedGlobalBlockPtr&) = delete;

  void Reset() {
    if (m_owns && m_ptr != nullptr) delete m_ptr;
    m_ptr = nullptr;
  }
  // A block whose memory could not be allocated counts as a failed creation.
  CGlobalBlock* AllocateGlobalBlock(uint32_t n) {
    Reset();
    CGlobalBlock* b = new (std::nothrow) CGlobalBlock(n);
    if (b != nullptr && b->GetHandle() == 0) {
      delete b;
      b = nullptr;
    }
    if (b == nullptr) AfxThrowMemoryException();
    m_ptr = b;
    m_owns = 1;
    return m_ptr;
  }
};

// An object of the owner's own polymorphic class, deleted through its virtual
// destructor; the owner creates it and hands it over with Attach.
template <typename T>
class COwnedPolyPtr : public COwnedPtrBase<T> {
 public:
  COwnedPolyPtr() = default;
  ~COwnedPolyPtr() { Reset(); }
  COwnedPolyPtr(const COwnedPolyPtr&) = delete;
  COwnedPolyPtr& operator=(const COwnedPolyPtr&) = delete;

  void Reset() {
    if (this->m_owns && this->m_ptr != nullptr) delete this->m_ptr;
    this->m_ptr = nullptr;
  }
};
