// Brastow's About box.
#pragma once

#include "apps/tools/common/tool_about_dlg.h"

// Adds only Brastow's own data to the shared About dialog.
class CMultiplexerAboutDlg : public CToolAboutDlg {
 public:
  explicit CMultiplexerAboutDlg(CWnd* parent = nullptr);
};
