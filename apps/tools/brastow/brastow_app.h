// Brastow's application object.
#pragma once

#include "apps/tools/common/tool_app.h"

class CMultiplexerApp : public CToolApp {
 public:
  CMultiplexerApp();
  BOOL InitInstance() override;
  // A help request (F1) shows the About template as a plain dialog.
  void WinHelp();

 protected:
  void StartLibraries() override;
  void StopLibraries() override;
  CDialog* CreateMainDialog() override;
};
