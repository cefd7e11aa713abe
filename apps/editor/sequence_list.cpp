// The edit list's container and the program-wide copy buffer.
#include "apps/editor/sequence_list.h"

CSequenceList::~CSequenceList() = default;

uint32_t CSequenceList::GetLength() const { return 1; }
bool CSequenceList::UsesSource(uint32_t) const { return false; }
void CSequenceList::RemoveSource(uint32_t) {}

CPtrArray& CopyBuffer() {
  static auto* buffer = new CPtrArray;
  return *buffer;
}

void EmptyCopyBuffer() {
  CPtrArray& buffer = CopyBuffer();
  for (INT_PTR i = 0; i < buffer.GetSize(); ++i) delete static_cast<CSequenceList*>(buffer[i]);
  buffer.RemoveAll();
}

CSequenceList* CopyBufferListUsing(uint32_t sourceNumber) {
  CPtrArray& buffer = CopyBuffer();
  for (INT_PTR i = 0; i < buffer.GetSize(); ++i)
    if (auto* list = static_cast<CSequenceList*>(buffer[i]);
        list != nullptr && list->UsesSource(sourceNumber))
      return list;
  return nullptr;
}
