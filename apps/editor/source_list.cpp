// The program-wide source list.
#include "apps/editor/source_list.h"

#include <cstdio>
#include <vector>

#include "apps/editor/stream_file.h"

namespace {
// Keeps the pointer to the one source list and finds stream files by source number with linear
// scans that skip null entries. Setting a new list does not delete the one before.
CFichierListe* g_sourceList = nullptr;
}

CFichierListe* SourceList() { return g_sourceList; }
void SetSourceList(CFichierListe* list) { g_sourceList = list; }

CFichierListe::~CFichierListe() {
  for (INT_PTR i = 0; i < GetSize(); ++i) {
    char text[64];
    std::snprintf(text, sizeof text, "\n~CFichierListe deleting %d\n", (int)i);
    EditorDebugText(text);
    delete GetFile(i);
  }
  // Only drops the pointers, whose files the loop has deleted.
  RemoveAll();
}

uint32_t CFichierListe::GetFreeSourceNumber() const {
  // One slot more than the highest number, so that 32765 is a valid index; larger source numbers
  // are ignored. With 1, 2 and 4 taken the answer is 3.
  std::vector<bool> taken(32766, false);
  for (INT_PTR i = 0; i < GetSize(); ++i)
    if (CStreamFile* f = GetFile(i); f != nullptr && f->GetSourceIndex() < taken.size())
      taken[f->GetSourceIndex()] = true;
  for (uint32_t n = 1; n <= 32765; ++n)
    if (!taken[n]) return n;
  return kNoFreeSourceNumber;
}

CStreamFile* CFichierListe::FindBySourceNumber(uint32_t number) const {
  for (INT_PTR i = 0; i < GetSize(); ++i)
    if (CStreamFile* f = GetFile(i); f != nullptr && f->GetSourceIndex() == number) return f;
  return nullptr;
}

void CFichierListe::RemoveBySourceNumber(uint32_t number, INT_PTR count) {
  for (INT_PTR i = 0; i < GetSize(); ++i)
    if (CStreamFile* f = GetFile(i); f != nullptr && f->GetSourceIndex() == number) {
      // The count is cut to what is left: of 10 entries with the match at index 8, a count of 5
      // removes 2. The entries after the first go whatever number they carry.
      RemoveAt(i, count < GetSize() - i ? count : GetSize() - i);
      return;
    }
}
