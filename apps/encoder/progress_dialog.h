// The encoding's progress in two places: a modeless dialog with a bar, a
// percentage, the stage and Cancel, and a bar in the status bar's first pane.
// Both take the registered progress message the library's multiplexer sends.
#pragma once

#include "platform/framework/bitmap_button.h"
#include "platform/framework/status_bar.h"
#include "platform/framework/window.h"

// The registered message number of the progress reports (one per process).
UINT ProgressMessage();
// "42%": the position's share of lower..upper; 100 stays 100, others modulo 100.
CString PercentText(int pos, int lower, int upper);

class CEncodeProgressDlg : public CDialog {
 public:
  explicit CEncodeProgressDlg(UINT captionId = 0);
  ~CEncodeProgressDlg() override;

  // Modeless, owned by parent's top window; TRUE when it was made.
  BOOL Create(CWnd* parent);
  BOOL OnInitDialog() override;
  void OnCancel() override;
  // Pumps pending messages, then moves the bar; the previous position.
  int SetPos(int pos);
  // Pumps pending messages; TRUE once Cancel was pressed.
  BOOL IsCancelled();
  void SetStageText(const char* text);
  LRESULT OnProgress(WPARAM position, LPARAM abortFlag);
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  int GetPos() const { return m_pos; }

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  void Pump();
  void EnableOwner();

  UINT m_captionId;
  int m_pos = 0;
  BOOL m_cancelled = FALSE;
  BOOL m_ownerDisabled = FALSE;
  CWnd* m_owner = nullptr;
  CBitmapButton m_cancelButton;
  CBrush* m_brush = nullptr;
};

class CProgressStatusBar : public CStatusBar {
 public:
  ~CProgressStatusBar() override;
  // A bar after the first pane's text (none when narrower than 31 pixels).
  BOOL ShowProgress(int lower, int upper, const char* text);
  int SetProgressPos(int pos);
  void SetProgressText(const char* text);
  BOOL HideProgress();
  LRESULT OnProgress(WPARAM position, LPARAM);
  CProgressCtrl* GetProgressCtrl() const { return m_progress; }

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  CProgressCtrl* m_progress = nullptr;
};
