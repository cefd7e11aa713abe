// The program-wide clipboard of copied pieces: at most one list, the copy
// made by the last copy command, its pieces starting at frame 1. The lists
// are owned by the clipboard.
#pragma once

#include <cstdint>

#include "platform/framework/afx_coll.h"

class CSequenceList;

void ClearClipboard();
INT_PTR GetClipboardCount();
// The k-th list, counted from 1; nullptr when k exceeds the count.
CSequenceList* GetClipboardList(INT_PTR k);
// Stores the list (owned from now on) as the first entry, after emptying
// the clipboard when asked.
void SetClipboard(CSequenceList* list, bool clearFirst);
// The first list of the clipboard that uses the source, or nullptr.
CSequenceList* ClipboardListUsing(int32_t sourceNumber);
