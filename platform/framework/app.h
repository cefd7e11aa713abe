// The application object, message boxes and the wait cursor.
#pragma once

#include "platform/framework/afx_string.h"
#include "platform/framework/window.h"

class AFX_API CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)
 public:
  // `moduleName` names the program ("Galvorn"): its settings file is
  // moduleName + ".ini" in the Windows folder.
  explicit CWinApp(const char* moduleName = nullptr);
  ~CWinApp() override;

  virtual BOOL InitInstance();
  virtual int ExitInstance();
  virtual int Run();

  UINT GetProfileInt(const char* section, const char* key, int def);
  BOOL WriteProfileInt(const char* section, const char* key, int value);
  CString GetProfileString(const char* section, const char* key, const char* def = nullptr);
  BOOL WriteProfileString(const char* section, const char* key, const char* value);

  HICON LoadIcon(UINT id) const;
  void Enable3dControls() {}
  void AfxEnableControlContainer() {}

  CString m_pszAppName;  // window title of message boxes
  CString m_pszExeName;
  CString m_pszProfileName;  // settings file name
  CWnd* m_pMainWnd = nullptr;
  int m_exitCode = 0;
};

AFX_API CWinApp* AfxGetApp();
// Runs the application object: InitInstance, then (when it returns TRUE) the
// message loop, then ExitInstance; returns the exit code.
AFX_API int AfxWinMain(int argc, char** argv);
// Makes sure the toolkit is up and its pump installed (AfxWinMain does it).
AFX_API void AfxInitToolkit();

AFX_API int AfxMessageBox(const char* text, UINT type = MB_OK, UINT stringId = 0);
AFX_API int AfxMessageBox(UINT stringId, UINT type = MB_OK);

// Drains the queue: PeekMessage with removal, TranslateMessage, DispatchMessage
// until it is empty. A WM_QUIT met is posted again and ends the drain.
AFX_API void AfxPumpMessages();

class AFX_API CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  void Restore();
};
AFX_API BOOL AfxIsWaitCursor();
