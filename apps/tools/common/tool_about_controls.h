// The About box's controls, laid out alike in the tools that show a logo:
// the enlarged icon, a title and a version line, a description, the two
// hidden logo placeholders and OK.
#pragma once

#include <array>

#include "apps/tools/common/tool_resources.h"
#include "platform/framework/afx_defs.h"
#include "platform/framework/resources.h"

constexpr std::array<DlgControl, 7> AboutBoxControls(UINT titleId, const char* title,
                                                     UINT versionId, const char* description) {
  return {{
      {IDC_ABOUT_ICON, CtlKind::OwnerDrawButton, "", 10, 10, 44, 44},
      {titleId, CtlKind::LText, title, 66, 12, 150, 10},
      {versionId, CtlKind::LText, "Version 2.0", 66, 26, 150, 10},
      {IDC_STATIC, CtlKind::LText, description, 66, 40, 150, 28},
      {IDC_LOGO_120DPI, CtlKind::Frame, nullptr, 10, 72, 150, 30, kCtlHidden},
      {IDC_LOGO_96DPI, CtlKind::Frame, nullptr, 10, 72, 120, 24, kCtlHidden},
      {IDOK, CtlKind::DefPushButton, "OK", 168, 86, 50, 15},
  }};
}
