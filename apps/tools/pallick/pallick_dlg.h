// Pallick's main dialog: turns Video CD .DAT files into MPEG-1 files with the
// Video CD library.
#pragma once

#include "apps/tools/common/batch_tool_dlg.h"

// The registered progress message "Pallick".
extern const UINT WM_PALLICK;

class CVcdConvertDlg : public CBatchToolDlg {
 public:
  explicit CVcdConvertDlg(HICON icon, CWnd* parent = nullptr);

  // The final name of an output of `kind` for destination base `base`:
  // base + "." + the kind's default extension in lower case.
  static CString OutputName(const CString& base, BYTE kind);

 protected:
  void BuildInsertDialog(InsertDialogSpec& spec) override;
  CString RefusedFileName(const CString& path) override;
  std::vector<CString> OutputNames(const CString& base, int mode) override;
  FileResult ConvertFile(const CString& path, const CString& base, int mode) override;
  void DeleteCurrentOutput() override;
  void ShowAbout() override;
  UINT ProgressMessage() const override { return WM_PALLICK; }
  // Asks 2146 for each existing output of the mode; false when one is refused.
  bool MayOverwrite(const CString& base, int mode);
  DECLARE_MESSAGE_MAP()

  CString m_currentOutput;  // the system-stream output of the file being converted
};
