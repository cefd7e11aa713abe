// The controls of a batch tool's main dialog that the skeleton's batch dialog
// drives, laid out alike in every tool: the file list with its buttons, the
// two progress bars, Start and Exit. A tool joins them with its own options.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "apps/tools/common/tool_resources.h"
#include "platform/framework/afx_defs.h"
#include "platform/framework/resources.h"

// The file list under `label`, with its buttons beside it (the tool's own
// About button `aboutId` among them).
constexpr std::array<DlgControl, 7> BatchListControls(const char* label, UINT aboutId) {
  return {{
      {IDC_STATIC, CtlKind::LText, label, 7, 7, 200, 9},
      {IDC_FILE_LIST, CtlKind::ListBox, nullptr, 7, 18, 222, 104, kCtlMultiSel},
      {IDC_INSERT, CtlKind::PushButton, "&Insert", 237, 18, 58, 15},
      {IDC_REMOVE, CtlKind::PushButton, "&Remove", 237, 37, 58, 15},
      {IDC_NEW, CtlKind::PushButton, "&New", 237, 56, 58, 15},
      {aboutId, CtlKind::PushButton, "About...", 237, 88, 58, 15},
      {IDC_HELP_BUTTON, CtlKind::PushButton, "Help", 237, 107, 58, 15, kCtlHidden | kCtlDisabled},
  }};
}

// The bars of the current file and of the whole batch, from `y` down.
constexpr std::array<DlgControl, 4> BatchProgressControls(short y) {
  const short next = static_cast<short>(y + 14);
  return {{
      {IDC_FILE_LABEL, CtlKind::LText, "Current file", 7, y, 48, 9},
      {IDC_PROGRESS_FILE, CtlKind::Progress, nullptr, 58, y, 171, 9},
      {IDC_TOTAL_LABEL, CtlKind::LText, "Total", 7, next, 48, 9},
      {IDC_PROGRESS_TOTAL, CtlKind::Progress, nullptr, 58, next, 171, 9},
  }};
}

// Start and Exit beside the list, from `y` down.
constexpr std::array<DlgControl, 2> BatchStartExitControls(short y) {
  return {{
      {IDOK, CtlKind::DefPushButton, "&Start", 237, y, 58, 15},
      {IDCANCEL, CtlKind::PushButton, "&Exit", 237, static_cast<short>(y + 19), 58, 15},
  }};
}

// The parts of a dialog's controls, in order, as one list.
template <std::size_t... N>
constexpr std::array<DlgControl, (N + ...)> JoinControls(
    const std::array<DlgControl, N>&... parts) {
  std::array<DlgControl, (N + ...)> all{};
  std::size_t at = 0;
  ((std::copy(parts.begin(), parts.end(), all.begin() + at), at += N), ...);
  return all;
}
