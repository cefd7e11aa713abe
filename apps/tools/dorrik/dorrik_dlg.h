// Dorrik's main dialog: program streams to transport streams with Hentra and
// back with Jorvane, or through elementary streams and the multiplexer when
// the transport stream cannot be turned into a program stream directly.
#pragma once

#include <vector>

#include "apps/tools/common/batch_tool_dlg.h"

// The registered progress messages: the direct conversions, the demultiplex
// and the multiplex of the second way.
extern const UINT WM_DORRIK;
extern const UINT WM_DORRIK2;
extern const UINT WM_DORRIK3;

// The stored default extension of Aud1, Vid2, Prg2 or Tra2 (restored when
// empty); empty for any other kind.
CString GetTranscoderDefaultExtension(BYTE kind);

class CTranscodeDlg : public CBatchToolDlg {
 public:
  explicit CTranscodeDlg(CWnd* parent = nullptr);

  // "Dorrik2": the demultiplex fills the first half of the file bar.
  LRESULT OnDemuxProgress(WPARAM wParam, LPARAM lParam);
  // "Dorrik3": the multiplex fills the second half.
  LRESULT OnRemuxProgress(WPARAM wParam, LPARAM lParam);
  // 1 when the free space at `base` is more than twice the size of `path`
  // (or cannot be read).
  BOOL HasRoomForTwice(const CString& base, const CString& path);

 protected:
  void BuildInsertDialog(InsertDialogSpec& spec) override;
  BOOL CheckSourceType(const CString& path, int mode) override;
  std::vector<CString> OutputNames(const CString& base, int mode) override;
  FileResult ConvertFile(const CString& path, const CString& base, int mode) override;
  void DeleteCurrentOutput() override;
  void ShowAbout() override;
  UINT ProgressMessage() const override { return WM_DORRIK; }
  DECLARE_MESSAGE_MAP()

 private:
  FileResult ConvertThroughElementaryStreams(const CString& path, const CString& base,
                                             const CString& output);
  // The skip of a file the user declined: the batch bar counts it.
  FileResult Skip(FileResult how);
  // A failed file and the code that says why.
  FileResult Failure(const CString& path, uint16_t code);
  void KeepStream(const CString& stream, const CString& name);

  // What a cancelled file leaves to delete.
  std::vector<CString> m_currentOutputs;
};
