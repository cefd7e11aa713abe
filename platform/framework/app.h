// The application object, message boxes and the wait cursor.
#pragma once

#include <vector>

#include "platform/framework/afx_string.h"
#include "platform/framework/window.h"

#define HELP_CONTEXT_ID 0x0001u
class CCommandLineInfo;
class CDocTemplate;
class CDocument;

class TESBA_VISIBLE CWinApp : public CCmdTarget {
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

  // Binary values: hexadecimal digits and a checksum byte, as one string.
  BOOL GetProfileBinary(const char* section, const char* key, BYTE** data, UINT* bytes);
  BOOL WriteProfileBinary(const char* section, const char* key, const BYTE* data, UINT bytes);
  // From now on settings go to the registry file, a key per section under
  // HKEY_CURRENT_USER\Software\key\<m_pszAppName>.
  void SetRegistryKey(const char* key);

  // Documents: templates (owned), File New, Open, the recent-file list.
  void AddDocTemplate(CDocTemplate* templ);
  const std::vector<CDocTemplate*>& DocTemplates() const { return m_templates; }
  // Activates the document open at exactly this absolute path, or opens it
  // with the template that matches best; the path joins the recent files.
  virtual CDocument* OpenDocumentFile(const char* path);
  // One template: a new document of it; several: the user chooses the type.
  void OnFileNew();
  void OnFileOpen();
  void OnFileMruFile(UINT id);
  void OnUpdateFileMruFile(CCmdUI* ui);
  void OnAppExit();
  virtual BOOL SaveAllModified();
  void CloseAllDocuments(BOOL endSession);
  // Reads "Recent File List" (File1 .. FileN) of the settings.
  void LoadStdProfileSettings(UINT maxRecent = 4);
  virtual void AddToRecentFileList(const char* path);
  void SaveRecentFileList();
  // The shell command line (command_line.h): each argument to
  // info.ParseParam; then the command it asks for: File New (the program's
  // own ID_FILE_NEW handler, else OnFileNew), the file opened, or nothing.
  // FALSE when it failed (the program then ends): a file that does not
  // open, File New without a main window, printing (there is no printer),
  // unregistering.
  void ParseCommandLine(CCommandLineInfo& info);
  BOOL ProcessShellCommand(CCommandLineInfo& info);
  const std::vector<CString>& RecentFiles() const { return m_recentFiles; }
  virtual BOOL PreTranslateMessage(MSG* msg);

  // Help through the host; the program's help file is m_pszHelpFilePath.
  virtual void WinHelp(uintptr_t data, UINT command = HELP_CONTEXT_ID);
  void OnHelp();       // F1: the active frame's help context
  void OnHelpIndex();  // the contents
  void OnHelpFinder();
  void OnHelpUsing();
  void OnContextHelp();  // WM_HELPHITTEST to the active view gives the context
  void OnFilePrintSetup();
  void OnUpdateFilePrintSetup(CCmdUI* ui);  // enabled when the host has a printer
  CString m_pszHelpFilePath;

  static const AFX_MSGMAP* GetThisMessageMap();
  const AFX_MSGMAP* GetMessageMap() const override;
  void Enable3dControls() {}
  void AfxEnableControlContainer() {}

  CString m_pszAppName;  // window title of message boxes
  CString m_pszExeName;
  CString m_pszProfileName;  // settings file name
  CWnd* m_pMainWnd = nullptr;
  int m_exitCode = 0;
  int m_nCmdShow = SW_SHOWNORMAL;  // from the host at start
  CString m_pszRegistryKey;

 private:
  std::vector<CDocTemplate*> m_templates;
  std::vector<CString> m_recentFiles;
  UINT m_nMaxRecent = 0;
};

TESBA_VISIBLE CWinApp* AfxGetApp();
// Runs the application object: InitInstance, then (when it returns TRUE) the
// message loop, then ExitInstance; returns the exit code.
TESBA_VISIBLE int AfxWinMain(int argc, char** argv);
// Makes sure the toolkit is up and its pump installed (AfxWinMain does it).
TESBA_VISIBLE void AfxInitToolkit();

TESBA_VISIBLE int AfxMessageBox(const char* text, UINT type = MB_OK, UINT stringId = 0);
TESBA_VISIBLE int AfxMessageBox(UINT stringId, UINT type = MB_OK);

// Drains the queue: PeekMessage with removal, TranslateMessage, DispatchMessage
// until it is empty. A WM_QUIT met is posted again and ends the drain.
TESBA_VISIBLE void AfxPumpMessages();
// The framework loops' step before dispatching: PreTranslateMessage of the
// target window and its parents, then of the application; TRUE when taken.
TESBA_VISIBLE BOOL AfxPreTranslateMessage(MSG* msg);

class TESBA_VISIBLE CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  void Restore();
};
TESBA_VISIBLE BOOL AfxIsWaitCursor();
