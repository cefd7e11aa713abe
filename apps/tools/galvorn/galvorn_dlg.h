// Galvorn's main dialog: demultiplexes listed files with the program-stream library.
#pragma once

#include <sys/stat.h>

#include <map>

#include "apps/tools/common/batch_tool_dlg.h"

// The registered progress message "VOSKRA".
extern const UINT WM_VOSKRA;

// Selection bits passed to the library for a mode (-1: every stream); 0 for
// a mode outside the list.
int DemuxSelectionOfMode(int mode);

class CDemuxDlg : public CBatchToolDlg {
 public:
  explicit CDemuxDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;

 protected:
  void BuildInsertDialog(InsertDialogSpec& spec) override;
  BOOL CheckSourceType(const CString& path, int mode) override;
  std::vector<CString> OutputNames(const CString& base, int mode) override;
  FileResult ConvertFile(const CString& path, const CString& base, int mode) override;
  void DeleteCurrentOutput() override;
  void EnableModeControls(BOOL enable) override;
  void ShowAbout() override;
  UINT ProgressMessage() const override { return WM_VOSKRA; }
  DECLARE_MESSAGE_MAP()

 private:
  // The files the library may write for the current file (base, selection
  // and form), and which of them existed before its call, as they were.
  struct Job {
    CString base;
    int selection = 0;
    bool elementary = true;
    std::map<std::string, struct stat> before;
  };
  std::vector<CString> PossibleOutputs(const Job& job) const;
  // Removes the outputs the job's call created or rewrote.
  void RemoveWrittenOutputs();

  Job m_job;
};
