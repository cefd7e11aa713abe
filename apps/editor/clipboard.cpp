// The clipboard of copied pieces.
#include "apps/editor/clipboard.h"

#include "apps/editor/sequence_list.h"

namespace {
// The array is created at first use and stays until the process ends; the lists in it are freed by
// ClearClipboard or replaced by SetClipboard.
CPtrArray& Lists() {
  static auto* lists = new CPtrArray;
  return *lists;
}
}  // namespace

void ClearClipboard() {
  CPtrArray& lists = Lists();
  for (INT_PTR i = 0; i < lists.GetSize(); ++i) delete static_cast<CSequenceList*>(lists[i]);
  lists.RemoveAll();
}

INT_PTR GetClipboardCount() { return Lists().GetSize(); }

CSequenceList* GetClipboardList(INT_PTR k) {
  CPtrArray& lists = Lists();
  // Position 1 is index 0; zero and negative positions also give nullptr.
  if (k < 1 || k > lists.GetSize()) return nullptr;
  return static_cast<CSequenceList*>(lists[k - 1]);
}

void SetClipboard(CSequenceList* list, bool clearFirst) {
  if (clearFirst) ClearClipboard();
  CPtrArray& lists = Lists();
  if (lists.IsEmpty()) {
    lists.Add(list);
    return;
  }
  // The former first list is deleted here, so the caller must not pass the list the clipboard
  // already holds, nor use an earlier pointer to it afterwards.
  delete static_cast<CSequenceList*>(lists[0]);
  lists[0] = list;
}

CSequenceList* ClipboardListUsing(int32_t sourceNumber) {
  CPtrArray& lists = Lists();
  for (INT_PTR i = 0; i < lists.GetSize(); ++i)
    if (auto* list = static_cast<CSequenceList*>(lists[i]);
        list != nullptr && list->UsesSource(sourceNumber))
      return list;
  return nullptr;
}
