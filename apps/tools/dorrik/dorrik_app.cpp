#include "apps/tools/dorrik/dorrik_app.h"

#include "apps/common/video_codec_tables.h"
#include "apps/tools/dorrik/dorrik_dlg.h"
#include "apps/tools/dorrik/dorrik_resources.h"

CTranscodeApp::CTranscodeApp() : CToolApp("DORRIK") {
  AfxSetResourceTable(&kDorrikResources);
  m_pszAppName = "Dorrik";
}

void CTranscodeApp::StartLibraries() { StartVideoCodecTables(); }
void CTranscodeApp::StopLibraries() { StopVideoCodecTables(); }

CDialog* CTranscodeApp::CreateMainDialog() { return new CTranscodeDlg; }
