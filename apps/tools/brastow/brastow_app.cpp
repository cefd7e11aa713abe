/*
 * Supplies the application object with Brastow's resource table and name, starts and stops the
 * video codec tables through the library hooks, creates the multiplexer dialog as the main window,
 * and answers help requests with a modal About box.
 */
#include "apps/tools/brastow/brastow_app.h"

#include "apps/tools/brastow/brastow_resources.h"
#include "apps/tools/brastow/multiplexer_dlg.h"
#include "apps/common/video_codec_tables.h"

CMultiplexerApp::CMultiplexerApp() : CToolApp("Brastow") {
  AfxSetResourceTable(&kBrastowResources);
  m_pszAppName = "Brastow";
}

BOOL CMultiplexerApp::InitInstance() {
  AfxEnableControlContainer();
  return CToolApp::InitInstance();
}

void CMultiplexerApp::WinHelp(uintptr_t, UINT) {
  CDialog about(IDD_MULTIPLEXER_ABOUT, m_pMainWnd);
  about.DoModal();
  AfxPumpMessages();
}

void CMultiplexerApp::StartLibraries() { StartVideoCodecTables(); }
void CMultiplexerApp::StopLibraries() { StopVideoCodecTables(); }

CDialog* CMultiplexerApp::CreateMainDialog() { return new CMultiplexerDlg; }
