// Brastow's main dialog: opens one audio and one video source, shows their
// properties, runs the multiplex with progress and cancel.
#pragma once

#include "apps/tools/common/mux_job.h"
#include "platform/framework/window.h"

// The registered progress message "QOLT".
extern const UINT WM_QOLT;

// A path as the name statics show it: longer than 33 characters, its first
// and last 15 characters around "...".
CString ShortDisplayName(const CString& path);

// The size a multiplex of the two sources is expected to take: their sizes,
// or what their frame counts and bit rates give when unknown, and a tenth more.
ULONGLONG EstimateOutputSize(const CAudioSource& audio, const CVideoSource& video);

class CMultiplexerDlg : public CDialog {
 public:
  explicit CMultiplexerDlg(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;  // the multiplex command
  void OnCancel() override;

  LRESULT OnMuxProgress(WPARAM wParam, LPARAM lParam);
  void RealignRanges() { m_job.AlignRanges(); }
  const CMuxJob& Job() const { return m_job; }
  bool IsIdle() const { return m_idle != 0; }

 protected:
  void OnSysCommand(UINT id, LPARAM lParam);
  void OnPaint();
  HCURSOR OnQueryDragIcon();
  void OnDestroy();
  void OnAbout();
  void OnOpenAudio();
  void OnOpenVideo();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowAbout();
  // Shows the stored names again in the name statics.
  void RestoreDisplay();
  void ShowAudioProperties();
  void ShowVideoProperties(UINT tagId);
  // An exclamation beep and box with string `id`.
  void Refuse(UINT id);
  void Refuse(const CString& text);
  // A question beep and a Yes/No box; true for Yes.
  bool Ask(UINT id);
  // Commits an opened video source of one role, closing the other role's.
  void TakeVideo(CVideoSource& opened, bool mpeg2, const CString& path, BYTE kind);
  // The multiplex command's steps from the free-space check to the result.
  void MultiplexInto(BYTE outputKind);

  CString m_audioName, m_videoName;
  HICON m_hIcon;
  CMuxJob m_job;
  int m_lastPercent = 0;
  int m_idle = 1;  // 0 while a multiplex runs; a cancel request sets it back to 1
};
