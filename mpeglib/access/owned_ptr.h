// Holders of one heap object that delete it when they own it. Each flavour
// differs only in how it deletes; Allocate* throw the programs' memory
// exception (CMemoryException, raised by AfxThrowMemoryException, which the
// programs link) when the creation fails. The holder of framework objects is
// platform/framework/owned_object_ptr.h.
#pragma once

#include <cstdint>
#include <new>

#include "mpeglib/access/global_block.h"

[[noreturn]] void AfxThrowMemoryException();

// Common part: the pointer and the owns flag (1 when the holder deletes).
template <typename T>
class COwnedPtrBase {
 public:
  T* Get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  bool Owns() const { return owns_ != 0; }
  // Points at an object without changing the owns flag's meaning for it.
  void Attach(T* p, bool owns) {
    ptr_ = p;
    owns_ = owns ? 1 : 0;
  }
  // Gives the object away: the holder forgets it without deleting it.
  T* Detach() {
    T* p = ptr_;
    ptr_ = nullptr;
    return p;
  }

 protected:
  COwnedPtrBase() = default;
  ~COwnedPtrBase() = default;
  T* ptr_ = nullptr;
  uint32_t owns_ = 0;
};

// Raw bytes made with operator new and released with operator delete.
class COwnedBufferPtr : public COwnedPtrBase<uint8_t> {
 public:
  COwnedBufferPtr() = default;
  ~COwnedBufferPtr() { Reset(); }
  COwnedBufferPtr(const COwnedBufferPtr&) = delete;
  COwnedBufferPtr& operator=(const COwnedBufferPtr&) = delete;

  void Reset() {
    if (owns_ && ptr_ != nullptr) ::operator delete(ptr_);
    ptr_ = nullptr;
  }
  // n bytes with operator new.
  uint8_t* AllocateBuffer(uint32_t n) {
    Reset();
    void* p = ::operator new(n == 0 ? 1 : n, std::nothrow);
    if (p == nullptr) AfxThrowMemoryException();
    ptr_ = static_cast<uint8_t*>(p);
    owns_ = 1;
    return ptr_;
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
    if (owns_ && ptr_ != nullptr) delete ptr_;
    ptr_ = nullptr;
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
    ptr_ = b;
    owns_ = 1;
    return ptr_;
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
    if (this->owns_ && this->ptr_ != nullptr) delete this->ptr_;
    this->ptr_ = nullptr;
  }
};
