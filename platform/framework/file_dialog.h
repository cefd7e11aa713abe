// The framework's file dialog over the host's open and save dialogs.
#pragma once

#include <string>
#include <vector>

#include "platform/framework/window.h"

#define OFN_READONLY 0x00000001u
#define OFN_OVERWRITEPROMPT 0x00000002u
#define OFN_HIDEREADONLY 0x00000004u
#define OFN_NOCHANGEDIR 0x00000008u
#define OFN_ALLOWMULTISELECT 0x00000200u
#define OFN_PATHMUSTEXIST 0x00000800u
#define OFN_FILEMUSTEXIST 0x00001000u
#define OFN_EXPLORER 0x00080000u

// The fields of the system's request that programs set before DoModal.
struct OPENFILENAME {
  DWORD lStructSize = sizeof(OPENFILENAME);
  HWND hwndOwner = 0;         // 0: no owner
  char* lpstrFile = nullptr;  // in: the proposed name; out: the chosen path
  DWORD nMaxFile = 0;         // size of lpstrFile with the terminator
  WORD nFileExtension = 0;    // start of the extension in the path (0: none)
  DWORD Flags = 0;
  const char* lpstrFilter = nullptr;  // pairs of NUL-ended texts, ended by a second NUL
  DWORD nFilterIndex = 1;             // one-based
  const char* lpstrInitialDir = nullptr;
  const char* lpstrTitle = nullptr;
  const char* lpstrDefExt = nullptr;
  WORD nFileOffset = 0;  // start of the file name in the path name
};

#define FNERR_BUFFERTOOSMALL 0x3003u
// The system's dialogs on a caller's request: FALSE when cancelled or when
// the path does not fit lpstrFile (CommDlgExtendedError tells them apart).
TESBA_VISIBLE BOOL GetOpenFileName(OPENFILENAME* ofn);
TESBA_VISIBLE BOOL GetSaveFileName(OPENFILENAME* ofn);
TESBA_VISIBLE DWORD CommDlgExtendedError();

class TESBA_VISIBLE CFileDialog : public CDialog {
  DECLARE_DYNAMIC(CFileDialog)
 public:
  // `filter` is in the framework's form: "Name|*.a;*.b|Name2|*.c||".
  CFileDialog(BOOL open, const char* defExt = nullptr, const char* fileName = nullptr,
              DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
              CWnd* parent = nullptr);
  ~CFileDialog() override;

  INT_PTR DoModal() override;
  // The chosen path (the first one when several were chosen).
  CString GetPathName() const;
  CString GetFileName() const;
  POSITION GetStartPosition() const;
  CString GetNextPathName(POSITION& pos) const;

  OPENFILENAME m_ofn;

 protected:
  BOOL m_bOpenFileDialog;
  std::string m_filterStore;
  std::string m_defExt;
  std::string m_fileName;
  std::vector<std::string> m_paths;
  // Sets the result as the system would: the paths, the name offset, and the
  // current directory (unless OFN_NOCHANGEDIR).
  void SetResult(const std::vector<std::string>& paths);
};
