// The program-wide source list: the stream files of the open sources, each
// with its source number (1 to 32765) by which projects, their pieces and
// the clipboard refer to it. The main frame makes and deletes the list; it
// deletes the stream files still in it.
#pragma once

#include <cstdint>

#include "platform/framework/afx_coll.h"

class CStreamFile;

constexpr uint32_t kNoFreeSourceNumber = 65535;

class CFichierListe : public CPtrArray {
 public:
  CFichierListe() = default;
  ~CFichierListe() override;

  CStreamFile* GetFile(INT_PTR i) const { return static_cast<CStreamFile*>(GetAt(i)); }
  // The lowest number from 1 to 32765 no stream file carries; 65535 when none is free.
  uint32_t GetFreeSourceNumber() const;
  CStreamFile* FindBySourceNumber(uint32_t number) const;
  // Removes count entries from the first whose file carries number (the
  // files are not deleted).
  void RemoveBySourceNumber(uint32_t number, INT_PTR count);
};

// The one list of the program (nullptr before the main frame makes it).
CFichierListe* SourceList();
void SetSourceList(CFichierListe* list);
