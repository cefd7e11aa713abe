#include "apps/tools/pallick/pallick_app.h"

#include "apps/tools/pallick/pallick_dlg.h"
#include "apps/tools/pallick/pallick_resources.h"

CVcdConvertApp::CVcdConvertApp() : CToolApp("PALLICK") {
  AfxSetResourceTable(&kPallickResources);
  m_pszAppName = "Pallick";
}

CDialog* CVcdConvertApp::CreateMainDialog() {
  return new CVcdConvertDlg(LoadIcon(IDR_PALLICK_ICON));
}
