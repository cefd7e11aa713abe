// Brastow's application object.
#pragma once

#include "apps/tools/common/tool_app.h"

class CMultiplexerApp : public CToolApp {
 public:
  CMultiplexerApp();
  BOOL InitInstance() override;
  // A help request (F1) shows the About template as a plain dialog.
  void WinHelp(uintptr_t data = 0, UINT command = HELP_CONTEXT_ID) override;

 protected:
  void StartLibraries() override;
  void StopLibraries() override;
  CDialog* CreateMainDialog() override;
};
