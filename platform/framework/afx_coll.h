// Collections of untyped pointers: CPtrArray (indexed) and CPtrList (doubly
// linked, walked by POSITION). Running out of memory raises CMemoryException.
#pragma once

#include <vector>

#include "platform/framework/afx_defs.h"
#include "platform/framework/core.h"

class TESBA_VISIBLE CPtrArray : public CObject {
  DECLARE_DYNAMIC(CPtrArray)
 public:
  INT_PTR GetSize() const { return (INT_PTR)m_items.size(); }
  INT_PTR GetCount() const { return GetSize(); }
  BOOL IsEmpty() const { return m_items.empty(); }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  void SetSize(INT_PTR size, INT_PTR growBy = -1);  // new entries are nullptr
  void* GetAt(INT_PTR i) const { return m_items.at((size_t)i); }
  void SetAt(INT_PTR i, void* p) { m_items.at((size_t)i) = p; }
  void*& ElementAt(INT_PTR i) { return m_items.at((size_t)i); }
  void* operator[](INT_PTR i) const { return GetAt(i); }
  void*& operator[](INT_PTR i) { return ElementAt(i); }
  void SetAtGrow(INT_PTR i, void* p);
  INT_PTR Add(void* p);  // the new entry's index
  void InsertAt(INT_PTR i, void* p, INT_PTR count = 1);
  void RemoveAt(INT_PTR i, INT_PTR count = 1);
  void RemoveAll() { m_items.clear(); }
  void FreeExtra() { m_items.shrink_to_fit(); }
  void** GetData() { return m_items.data(); }

 private:
  std::vector<void*> m_items;
};

class TESBA_VISIBLE CPtrList : public CObject {
  DECLARE_DYNAMIC(CPtrList)
 public:
  explicit CPtrList(INT_PTR blockSize = 10) {}
  ~CPtrList() override { RemoveAll(); }
  CPtrList(const CPtrList&) = delete;
  CPtrList& operator=(const CPtrList&) = delete;

  INT_PTR GetCount() const { return m_count; }
  INT_PTR GetSize() const { return m_count; }
  BOOL IsEmpty() const { return m_count == 0; }
  void*& GetHead();
  void*& GetTail();
  void* RemoveHead();
  void* RemoveTail();
  POSITION AddHead(void* p);
  POSITION AddTail(void* p);
  void RemoveAll();
  POSITION GetHeadPosition() const { return m_head; }
  POSITION GetTailPosition() const { return m_tail; }
  // The element at pos; pos moves to the next (previous) one, nullptr past the end.
  void*& GetNext(POSITION& pos);
  void*& GetPrev(POSITION& pos);
  void*& GetAt(POSITION pos);
  void SetAt(POSITION pos, void* p) { GetAt(pos) = p; }
  void RemoveAt(POSITION pos);
  POSITION InsertBefore(POSITION pos, void* p);  // pos nullptr: at the head
  POSITION InsertAfter(POSITION pos, void* p);   // pos nullptr: at the tail
  POSITION Find(void* p, POSITION after = nullptr) const;
  POSITION FindIndex(INT_PTR index) const;  // nullptr when out of range

 private:
  struct Node;
  Node* NewNode(Node* prev, Node* next, void* p);
  Node* m_head = nullptr;
  Node* m_tail = nullptr;
  INT_PTR m_count = 0;
};
