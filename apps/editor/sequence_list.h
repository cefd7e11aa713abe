// The edit list of a project: pieces of sources sorted by their first
// project frame and contiguous from frame 1 (the pieces themselves, the
// effect list and the editing operations come with the projects).
#pragma once

#include <cstdint>

#include "platform/framework/afx_coll.h"

class CSequenceList : public CPtrList {
 public:
  CSequenceList() : CPtrList(5) {}
  ~CSequenceList() override;

  // Project frames the list covers; 1 for an empty list.
  virtual uint32_t GetLength() const;
  // True when a piece of the list shows the source of this number.
  virtual bool UsesSource(uint32_t sourceNumber) const;
  // Takes out the pieces of the source.
  virtual void RemoveSource(uint32_t sourceNumber);
};

// The program-wide copy buffer of copied sequences: at most one list, the
// copy made by the last copy command; the lists are owned.
CPtrArray& CopyBuffer();
void EmptyCopyBuffer();
// The first list of the copy buffer that uses the source, or nullptr.
CSequenceList* CopyBufferListUsing(uint32_t sourceNumber);
