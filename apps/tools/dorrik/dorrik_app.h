// Dorrik's application object.
#pragma once

#include "apps/tools/common/tool_app.h"

class CTranscodeApp : public CToolApp {
 public:
  CTranscodeApp();

 protected:
  void StartLibraries() override;
  void StopLibraries() override;
  CDialog* CreateMainDialog() override;
};
