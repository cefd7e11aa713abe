/*
 * Implements an array and a doubly linked list of untyped pointers; neither frees what the
 * pointers refer to. The array works on the vector m_items, with growth wrapped so that failure
 * raises the framework's memory exception. In the list every insertion ends in NewNode and every
 * single removal in RemoveAt, which keep m_head, m_tail and m_count in step. A POSITION is a
 * node's address and is valid until that node is removed.
 */
#include "platform/framework/afx_coll.h"

#include <new>
#include <stdexcept>

IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_DYNAMIC(CPtrList, CObject)

namespace {

// Runs a growing operation; a failed allocation becomes the framework's exception.
template <typename F>
auto Growing(F f) {
  // An impossibly large size makes the vector throw length_error rather than bad_alloc, so both
  // are translated.
  try {
    return f();
  } catch (const std::bad_alloc&) {
    AfxThrowMemoryException();
  } catch (const std::length_error&) {
    AfxThrowMemoryException();
  }
}

}  // namespace

void CPtrArray::SetSize(INT_PTR size, INT_PTR) {
  Growing([&] { m_items.resize((size_t)(size > 0 ? size : 0), nullptr); });
}

// Slots in between become null: setting index 5 in an array of 2 gives size 6 with 2 to 4 null.
void CPtrArray::SetAtGrow(INT_PTR i, void* p) {
  if (i >= GetSize()) SetSize(i + 1);
  SetAt(i, p);
}

INT_PTR CPtrArray::Add(void* p) {
  Growing([&] { m_items.push_back(p); });
  return GetSize() - 1;
}

void CPtrArray::InsertAt(INT_PTR i, void* p, INT_PTR count) {
  if (i < 0 || count <= 0) return;
  if (i > GetSize()) SetSize(i);
  Growing([&] { m_items.insert(m_items.begin() + i, (size_t)count, p); });
}

// A range that reaches past the end is ignored as a whole, not shortened.
void CPtrArray::RemoveAt(INT_PTR i, INT_PTR count) {
  if (i < 0 || count <= 0 || i + count > GetSize()) return;
  m_items.erase(m_items.begin() + i, m_items.begin() + i + count);
}

struct CPtrList::Node {
  Node* prev;
  Node* next;
  void* data;
};

// prev and next must be adjacent; null stands for that end of the list, so in an empty list the
// node becomes both head and tail.
CPtrList::Node* CPtrList::NewNode(Node* prev, Node* next, void* p) {
  Node* n = new (std::nothrow) Node{prev, next, p};
  if (n == nullptr) AfxThrowMemoryException();
  (prev != nullptr ? prev->next : m_head) = n;
  (next != nullptr ? next->prev : m_tail) = n;
  ++m_count;
  return n;
}

void*& CPtrList::GetHead() { return m_head->data; }
void*& CPtrList::GetTail() { return m_tail->data; }

// The list must not be empty, as m_head is read unchecked.
void* CPtrList::RemoveHead() {
  void* p = m_head->data;
  RemoveAt(m_head);
  return p;
}

void* CPtrList::RemoveTail() {
  void* p = m_tail->data;
  RemoveAt(m_tail);
  return p;
}

POSITION CPtrList::AddHead(void* p) { return NewNode(nullptr, m_head, p); }
POSITION CPtrList::AddTail(void* p) { return NewNode(m_tail, nullptr, p); }

void CPtrList::RemoveAll() {
  while (m_head != nullptr) {
    Node* n = m_head->next;
    delete m_head;
    m_head = n;
  }
  m_tail = nullptr;
  m_count = 0;
}

// pos moves on before the data is returned, so the caller may remove the node just visited and
// continue.
void*& CPtrList::GetNext(POSITION& pos) {
  Node* n = static_cast<Node*>(pos);
  pos = n->next;
  return n->data;
}

void*& CPtrList::GetPrev(POSITION& pos) {
  Node* n = static_cast<Node*>(pos);
  pos = n->prev;
  return n->data;
}

void*& CPtrList::GetAt(POSITION pos) { return static_cast<Node*>(pos)->data; }

void CPtrList::RemoveAt(POSITION pos) {
  Node* n = static_cast<Node*>(pos);
  (n->prev != nullptr ? n->prev->next : m_head) = n->next;
  (n->next != nullptr ? n->next->prev : m_tail) = n->prev;
  delete n;
  --m_count;
}

POSITION CPtrList::InsertBefore(POSITION pos, void* p) {
  if (pos == nullptr) return AddHead(p);
  Node* n = static_cast<Node*>(pos);
  return NewNode(n->prev, n, p);
}

POSITION CPtrList::InsertAfter(POSITION pos, void* p) {
  if (pos == nullptr) return AddTail(p);
  Node* n = static_cast<Node*>(pos);
  return NewNode(n, n->next, p);
}

// The search starts behind after, so passing the last match finds the next one.
POSITION CPtrList::Find(void* p, POSITION after) const {
  for (Node* n = after != nullptr ? static_cast<Node*>(after)->next : m_head; n != nullptr;
       n = n->next)
    if (n->data == p) return n;
  return nullptr;
}

POSITION CPtrList::FindIndex(INT_PTR index) const {
  if (index < 0 || index >= m_count) return nullptr;
  Node* n = m_head;
  while (index-- > 0) n = n->next;
  return n;
}
