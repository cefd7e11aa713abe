// The main dialog of the batch tools: a list of files, a mode, Start, and a
// batch loop with progress of the current file and of the whole batch.
#pragma once

#include <string>
#include <vector>

#include "platform/framework/app.h"
#include "platform/framework/window.h"

struct BatchToolConfig {
  UINT templateId;
  UINT iconId;
  UINT aboutButtonId;      // 1002, Pallick 1021
  bool setTitleAtStart;    // title from string 2130
  bool typeCheck;          // CheckSourceType before the batch
  bool selectWhenDone;     // select a file's item when it is finished, not when it starts
  bool removeFailedFiles;  // a failed batch removes the selected (processed) files
};

// What Insert shows: filter text with "\n" (or "|") separators, the filter
// preselected, the default extension and the title string.
struct InsertDialogSpec {
  std::string filter;
  int filterIndex = 1;
  CString defaultExt;
  UINT titleId = 0;
};

class CBatchToolDlg : public CDialog {
 public:
  CBatchToolDlg(const BatchToolConfig& config, HICON icon = 0, CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;  // Start
  void OnCancel() override;

  // Percent reports of the libraries (the program's registered message).
  LRESULT OnProgress(WPARAM wParam, LPARAM lParam);
  LRESULT ReportPercent(int percent, LPARAM abortFlag);

  void SaveSettings(int mode);
  BOOL HasRoomForFile(const CString& destination, const CString& file);
  BOOL HasRoomForBatch(const CString& path);
  // Destination base: folder (ending in '/') + the file's name without its extension.
  static CString OutputBaseName(const CString& folder, const CString& path);
  // String `id` with its first "%s" replaced by the path.
  static CString TextWithPath(UINT id, const CString& path);

  int GetRunFlag() const { return m_runFlag; }
  int GetConvertedCount() const { return m_converted; }

 protected:
  // How one file's steps ended. Skipped files are counted as done but not as
  // converted; some skips still make the batch a failure.
  enum class FileResult {
    Skipped,
    Failed,
    Converted,
    SkippedEndingBatch,     // the batch ends after this file as failed
    SkippedFailingSummary,  // the batch goes on; its summary says failed
    NoRoom,                 // the batch ends and asks for another folder
  };

  virtual void BuildInsertDialog(InsertDialogSpec& spec) = 0;
  // 1 when the file may be converted in this mode; shows the reason otherwise.
  virtual BOOL CheckSourceType(const CString& path, int mode);
  // Why a listed file is not converted at all, or an empty text when it may
  // be; a refused file fails the batch's summary, the batch goes on.
  virtual CString RefusedFileName(const CString& path);
  // The files the conversion of one file writes, by name; none of them may
  // be one of the listed files.
  virtual std::vector<CString> OutputNames(const CString& base, int mode) { return {}; }
  // The program's steps for one file.
  virtual FileResult ConvertFile(const CString& path, const CString& base, int mode) = 0;
  // Removes what the cancelled file's conversion wrote, where the program names it.
  virtual void DeleteCurrentOutput() {}
  virtual void EnableModeControls(BOOL enable);
  virtual void ShowAbout() = 0;
  // The program's own progress message, for skipped files.
  virtual UINT ProgressMessage() const = 0;

  // Counts a skipped file in the batch bar: last percent 0, then a report of 100.
  void ReportSkippedFile();
  // Asks string `id` (its "%s" replaced by path) with Yes and No, no icon.
  bool AskYes(UINT id, const CString& path = CString());
  // Why the file at path failed, shown in the summary: an error code's text,
  // or a reason of the program's own.
  void NoteFailure(const CString& path, uint16_t code);
  void NoteFailure(const CString& path, const CString& reason);
  // A message box with the caption from the string table (or the program's name).
  int ShowMessage(const CString& text, UINT captionId, UINT type, UINT stringId);
  void EnableListButtons(BOOL enable);
  void ResetBars();

  void OnSysCommand(UINT id, LPARAM lParam);
  void OnPaint();
  HCURSOR OnQueryDragIcon();
  void OnDestroy();
  void OnAbout();
  void OnInsert();
  void OnRemove();
  void OnNew();
  void OnListNotify();
  DECLARE_MESSAGE_MAP()

  BatchToolConfig m_config;
  HICON m_hIcon;
  CListBox* m_fileList = nullptr;
  CComboBox* m_modeList = nullptr;
  int m_runFlag = 1;
  int m_lastPercent = 0;
  int m_accumulated = 0;
  int m_converted = 0;

 private:
  CString m_failure;  // the reason of the batch's failure, for its summary
  // How a batch went, for its summary and its end.
  struct BatchOutcome {
    BOOL result = TRUE;
    bool diskFull = false;
    bool summaryFailed = false;
    bool cancelTaken = false;
  };
  // Steps of OnOK.
  void BeginBatch();
  bool SourcesHaveTheirType(int count, int mode, BatchOutcome& outcome);
  bool ChooseDestination(int mode, CString& folder, CString& destination);
  void ConvertFiles(int count, int mode, const CString& folder, BatchOutcome& outcome);
  CString OutputOverListedFile(const CString& base, int mode, int count);
  void ShowSummary(const BatchOutcome& outcome, DWORD startTick);
  void OfferOtherFolder(CWnd* exitButton, CString& exitText);
  void EndBatch(CWnd* exitButton, const CString& exitText, BOOL result);
};
