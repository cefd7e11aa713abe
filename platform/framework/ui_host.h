// The seam between the framework and its surroundings: every blocking
// interaction and every fact about the environment goes through the one
// installed host. The default host uses the toolkit; tests install a
// scripted one.
#pragma once

#include <string>
#include <vector>

#include "platform/framework/core.h"
#include "platform/framework/gdi_types.h"

typedef uintptr_t ULONG_PTR;

class CDialog;

struct FileFilter {
  std::string name;
  std::string patterns;  // "*.a;*.b"
};

struct FileDialogRequest {
  BOOL open = TRUE;
  BOOL multiSelect = FALSE;
  BOOL mustExist = FALSE;
  std::string title;
  std::string initialFolder;
  std::string fileName;
  std::string defaultExt;
  std::vector<FileFilter> filters;
  int filterIndex = 1;  // one-based
};

struct FileDialogResult {
  std::vector<std::string> paths;  // full paths, in the order chosen
  int filterIndex = 1;
};

struct ScreenFacts {
  int dpiX = 96;
  int dpiY = 96;
  int width = 1280;
  int height = 1024;
};

class TESBA_VISIBLE UiHost {
 public:
  virtual ~UiHost();
  // Shows a message box; returns IDOK, IDYES, IDNO ... `stringId` names the
  // string table entry the text came from (0 when unknown).
  virtual int MessageBox(HWND owner, const char* text, const char* caption, UINT type,
                         UINT stringId) = 0;
  virtual void Beep(UINT type) = 0;
  virtual BOOL FileDialog(HWND owner, const FileDialogRequest& request,
                          FileDialogResult& result) = 0;
  // Lets the user choose a folder; FALSE when cancelled.
  virtual BOOL FolderDialog(HWND owner, const char* title, const char* initialFolder,
                            std::string& folder) = 0;
  // Runs a created dialog (OnInitDialog has run) until it ends.
  virtual void RunModal(CDialog* dialog) = 0;
  virtual void DebugText(const char* text) = 0;
  virtual ScreenFacts Screen() = 0;
  // Free bytes available on the file system holding path; FALSE when unknown.
  virtual BOOL FreeDiskSpace(const char* path, ULONGLONG* freeBytes) = 0;
  virtual BOOL StartProgram(const char* folder, const char* name) = 0;
  // File New with several document types: the index of the type chosen from
  // names, -1 when cancelled.
  virtual int ChooseDocumentType(HWND owner, const char* title,
                                 const std::vector<std::string>& names);
  // The font dialog: FALSE when cancelled (font and colour untouched).
  virtual BOOL FontDialog(HWND owner, LOGFONT& font, COLORREF& colour, BOOL withColour);
  // A help request (WinHelp): FALSE when there is no help to show.
  virtual BOOL Help(HWND owner, const char* file, UINT command, ULONG_PTR data);
  virtual BOOL HasPrinter() { return FALSE; }
  // How the program's main window first shows (SW_SHOWNORMAL, SW_SHOWMAXIMIZED ...).
  virtual int StartShowCommand() { return SW_SHOWNORMAL; }
  // The state of a lock key (VK_CAPITAL, VK_NUMLOCK, VK_SCROLL): 1 on, 0 off, -1 unknown.
  virtual int KeyLockState(int vk) { return -1; }
  // Sees every message a framework window receives, before its handler.
  virtual void ObserveMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
};

// The installed host (the toolkit host unless one was installed).
TESBA_VISIBLE UiHost* AfxGetUiHost();
// Installs a host (nullptr: back to the toolkit host); the caller keeps ownership.
TESBA_VISIBLE void AfxSetUiHost(UiHost* host);

// The toolkit-backed host's behaviour, callable by other hosts.
TESBA_VISIBLE BOOL AfxDefaultFreeDiskSpace(const char* path, ULONGLONG* freeBytes);
