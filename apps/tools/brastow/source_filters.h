// Brastow's file dialogs: the open dialogs of the two sources and the Save
// dialog of the multiplexed output, their filters by editor kind, and the
// messages of the opens.
#pragma once

#include <string>
#include <vector>

#include "platform/framework/window.h"

enum class SourceRole { Audio, Video };

// One filter of a dialog: its string (whose entry `entry` is this filter)
// and the editor kind it stands for.
struct KindFilter {
  UINT stringId;
  BYTE kind;
  int entry = 1;
};

// The filters' texts, each with its kind's default extension first, in the
// system's form (entries separated by NULs).
std::string BuildKindFilters(const std::vector<KindFilter>& filters);

// "<tag>SourceDir" of a kind.
CString SourceDirKey(BYTE kind);
// The stored `DefaultType` value of `key`, as the open dialogs read it.
BYTE StoredSourceKind(SourceRole role);

// Runs the role's open dialog; false when cancelled. `kind` is the editor
// kind of the chosen filter (0 for one that has none).
bool RunSourceDialog(CWnd* owner, SourceRole role, CString& path, BYTE& kind);

// The message of a failed audio open.
UINT AudioOpenMessage(BYTE result);

// What a failed video attempt leads to: the other attempt, and the message
// to show when there is none left.
struct VideoOpenStep {
  bool tryOther;
  UINT message;  // 0: none of its own
};
VideoOpenStep VideoOpenFailure(BYTE result, bool mpeg2);
