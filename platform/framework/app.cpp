/*
 * Brings up Qt, runs the one application object from InitInstance through the message loop to
 * ExitInstance, and provides message boxes, a queue drain and the wait cursor. The CWinApp
 * constructor registers the object in g_app, so it has to exist before AfxWinMain looks it up;
 * AfxWinMain creates the QApplication and stores the arguments before InitInstance runs. Both
 * message loops offer a message to AfxPreTranslateMessage first and dispatch only what it leaves.
 * Profile members choose the registry file when m_pszRegistryKey is set, else the settings file
 * m_pszProfileName.
 */
#include <QApplication>
#include <QWidget>

#include <cstring>
#include <string>

#include "platform/framework/app.h"
#include "platform/framework/app_registry.h"
#include "platform/framework/command_line.h"
#include "platform/framework/qt_internal.h"
#include "platform/framework/ui_host.h"

namespace {
CWinApp* g_app = nullptr;
// Raised and lowered by CWaitCursor, so nested wait cursors keep it above zero until the outermost
// one ends.
int g_waitCount = 0;

// Debug output of the whole process reaches the installed host.
void DebugToHost(const char* text) { AfxGetUiHost()->DebugText(text); }

void ToolkitPumpProc(bool wait) {
  if (QCoreApplication::instance() == nullptr) return;
  // Delivers what is already posted before processEvents, which may block for a new event when
  // wait is set.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(wait ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
}

std::string ModuleBaseName() {
  char path[MAX_PATH] = {};
  // The buffer starts zeroed, so a failed call yields an empty name; "/opt/tools/demo" yields
  // "demo".
  GetModuleFileNameA(0, path, sizeof path);
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}
}  // namespace

void AfxInitToolkit() {
  if (QCoreApplication::instance() == nullptr) {
    // QApplication keeps references to argc and argv for its whole life, so all three are static.
    static int argc = 1;
    static char name[] = "tesba";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
  }
  SetToolkitPump(&ToolkitPumpProc);
  AfxInstallInputFilter();
  SetDebugSink(&DebugToHost);
}

// ---- the application object -------------------------------------------------

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

CWinApp::CWinApp(const char* moduleName) {
  // The object constructed last becomes the current one; the destructor clears the pointer only if
  // it still refers to itself.
  g_app = this;
  m_pszExeName = moduleName != nullptr ? CString(moduleName) : CString(ModuleBaseName());
  m_pszAppName = m_pszExeName;
  m_pszProfileName = m_pszExeName + ".ini";
  m_pszHelpFilePath = m_pszExeName + ".HLP";
  m_nCmdShow = AfxGetUiHost()->StartShowCommand();
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

CWinApp* AfxGetApp() { return g_app; }

BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return m_exitCode; }

int CWinApp::Run() {
  MSG msg;
  while (GetMessageA(&msg, 0, 0, 0)) {
    if (AfxPreTranslateMessage(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  // GetMessageA returned 0 for WM_QUIT, whose wParam carries the value given to PostQuitMessage.
  m_exitCode = (int)msg.wParam;
  return ExitInstance();
}

UINT CWinApp::GetProfileInt(const char* section, const char* key, int def) {
  if (!m_pszRegistryKey.IsEmpty()) {
    // Starts as the default because AfxRegistryGetInt leaves it untouched when the value is
    // missing or of another type.
    UINT value = (UINT)def;
    AfxRegistryGetInt(this, section, key, value);
    return value;
  }
  return GetPrivateProfileIntA(section, key, def, m_pszProfileName);
}

BOOL CWinApp::WriteProfileInt(const char* section, const char* key, int value) {
  if (!m_pszRegistryKey.IsEmpty()) return AfxRegistryWriteInt(this, section, key, value);
  char text[16];
  wsprintfA(text, "%d", value);
  return WritePrivateProfileStringA(section, key, text, m_pszProfileName);
}

CString CWinApp::GetProfileString(const char* section, const char* key, const char* def) {
  if (!m_pszRegistryKey.IsEmpty()) {
    CString value(def != nullptr ? def : "");
    AfxRegistryGetString(this, section, key, value);
    return value;
  }
  std::string buffer(MAX_PATH, '\0');
  DWORD n = GetPrivateProfileStringA(section, key, def != nullptr ? def : "", buffer.data(),
                                     (DWORD)buffer.size(), m_pszProfileName);
  // n excludes the terminator, so this trims the unused tail of the buffer.
  buffer.resize(n);
  return CString(buffer);
}

BOOL CWinApp::WriteProfileString(const char* section, const char* key, const char* value) {
  // A null key fails here, while in the settings file it removes the whole section.
  if (!m_pszRegistryKey.IsEmpty())
    return key != nullptr && AfxRegistryWriteString(this, section, key, value);
  return WritePrivateProfileStringA(section, key, value, m_pszProfileName);
}

HICON CWinApp::LoadIcon(UINT id) const { return AfxLoadIcon(id); }

int AfxWinMain(int argc, char** argv) {
  if (QCoreApplication::instance() == nullptr) {
    static int s_argc;
    // Static because QApplication holds a reference to it; argc is read back since Qt removes the
    // options it recognises.
    s_argc = argc;
    new QApplication(s_argc, argv);  // takes the toolkit's own options out of argv
    argc = s_argc;
  }
  AfxInitToolkit();
  // Drops the program name; with argc 0 the range is empty.
  AfxSetCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return 1;
  if (!app->InitInstance()) return app->ExitInstance();
  return app->Run();
}

// ---- message boxes, pumps, cursor ------------------------------------------------

int AfxMessageBox(const char* text, UINT type, UINT stringId) {
  CWinApp* app = AfxGetApp();
  HWND owner = app != nullptr && app->m_pMainWnd != nullptr ? app->m_pMainWnd->GetSafeHwnd() : 0;
  CString caption = app != nullptr ? app->m_pszAppName : CString();
  return AfxGetUiHost()->MessageBox(owner, text, caption, type, stringId);
}

int AfxMessageBox(UINT stringId, UINT type) {
  const char* text = AfxFindString(stringId);
  return AfxMessageBox(text != nullptr ? text : "", type, stringId);
}

BOOL MessageBeep(UINT type) {
  AfxGetUiHost()->Beep(type);
  return TRUE;
}

void AfxPumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Posted again so that the enclosing loop, such as Run, also sees the quit and ends.
      PostQuitMessage((int)msg.wParam);
      return;
    }
    if (AfxPreTranslateMessage(&msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

BOOL AfxPreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) AfxKeyMessageTaken(msg);
  // Walks from the target window outwards; the first TRUE stops the walk, and the application is
  // asked last.
  for (CWnd* w = CWnd::FromHandle(msg->hwnd); w != nullptr; w = w->GetParent())
    if (w->PreTranslateMessage(msg)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app != nullptr && app->PreTranslateMessage(msg);
}

BOOL CWinApp::PreTranslateMessage(MSG*) { return FALSE; }

CWaitCursor::CWaitCursor() {
  // The override cursor needs a QApplication, so the toolkit comes up first.
  AfxInitToolkit();
  ++g_waitCount;
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

CWaitCursor::~CWaitCursor() {
  --g_waitCount;
  // Qt keeps override cursors on a stack; nothing is popped if other code has already emptied it.
  if (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
}

void CWaitCursor::Restore() {
  // Pushes the cursor again only when a wait is still active and the stack was emptied meanwhile.
  if (g_waitCount > 0 && QApplication::overrideCursor() == nullptr)
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BOOL AfxIsWaitCursor() { return g_waitCount > 0; }

BOOL AfxSaveWindowImage(CWnd* wnd, const char* path) {
  QWidget* w = WndImpl::Widget(wnd);
  if (w == nullptr || path == nullptr) return FALSE;
  return w->grab().save(QString::fromUtf8(path), "PNG");
}

// The font library keeps its caches for the life of the process; the leak
// checker of sanitizer builds is told so.
TESBA_EXPORT __attribute__((used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
