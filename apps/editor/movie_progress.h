// The progress dialogs of movie creation: one bar (audio), two bars (video
// and its transitions) or four (video, transitions, audio, multiplexing).
// Each bar hears its own registered message, maps the operation's percent
// onto the whole job, keeps the program alive by dispatching pending
// messages and hands a pending cancel back through the abort flag.
#pragma once

#include <cstdint>

#include "platform/framework/window.h"

// The bars' registered messages ("PERC11", "PERC21", "PERC22", "PERC41" to "PERC44").
UINT ProgressMessage11();
// "PERC22" for bar 2, "PERC21" for any other.
UINT GetProgressMessage2(int bar);
// "PERC42", "PERC43", "PERC44" for bars 2 to 4, "PERC41" for any other.
UINT GetProgressMessage4(int bar);

// How a bar maps an operation's percent onto the job.
struct ProgressBarScale {
  uint32_t total = 100;     // units of the whole job (at least 1)
  uint32_t doneBefore = 0;  // units finished before the operation
  uint32_t weight = 0;      // units the operation covers
  uint32_t lastShown = 0;   // the percent last drawn
  // The percent shown for the operation's percent, 100 at most.
  uint32_t Percent(uint32_t operationPercent) const;
  void Set(uint32_t before, uint32_t units) { doneBefore = before, weight = units; }
};

class CMovieProgressDlg : public CDialog {
 public:
  ~CMovieProgressDlg() override;

  // Made modeless from its template and shown.
  BOOL Create(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  // Asks before it sets the cancel flag; the dialog stays until destroyed.
  void OnCancel() override;

  // Bar n (from 1) as the owner sets it up before each operation.
  ProgressBarScale& Bar(int n) { return m_bars[n - 1]; }
  // Sets bar n's position directly.
  void SetBarPosition(int n, int percent);
  int BarPosition(int n);
  // The registered message of bar n.
  UINT BarMessage(int n) const;
  int BarCount() const { return m_barCount; }
  bool IsCancelled() const { return m_cancel != 0; }
  void SetCancelled() { m_cancel = 1; }

  // Removes, translates and dispatches every pending message of the thread.
  static void PumpMessages();

 protected:
  CMovieProgressDlg(UINT templateId, int barCount, CWnd* parent);
  // A bar's message: wParam the operation's percent, lParam its abort flag or 0.
  LRESULT OnBarMessage(int n, WPARAM percent, LPARAM abortFlag);

  int m_barCount;
  ProgressBarScale m_bars[4];
  int32_t m_cancel = 0;
  CWnd* m_parentWnd;
};

class CProgressDlg1 : public CMovieProgressDlg {
 public:
  explicit CProgressDlg1(CWnd* parent = nullptr);
  LRESULT OnBar1(WPARAM w, LPARAM l) { return OnBarMessage(1, w, l); }
  DECLARE_MESSAGE_MAP()
};

class CProgressDlg2 : public CMovieProgressDlg {
 public:
  explicit CProgressDlg2(CWnd* parent = nullptr);
  LRESULT OnBar1(WPARAM w, LPARAM l) { return OnBarMessage(1, w, l); }
  LRESULT OnBar2(WPARAM w, LPARAM l) { return OnBarMessage(2, w, l); }
  DECLARE_MESSAGE_MAP()
};

class CProgressDlg4 : public CMovieProgressDlg {
 public:
  explicit CProgressDlg4(CWnd* parent = nullptr);
  LRESULT OnBar1(WPARAM w, LPARAM l) { return OnBarMessage(1, w, l); }
  LRESULT OnBar2(WPARAM w, LPARAM l) { return OnBarMessage(2, w, l); }
  LRESULT OnBar3(WPARAM w, LPARAM l) { return OnBarMessage(3, w, l); }
  LRESULT OnBar4(WPARAM w, LPARAM l) { return OnBarMessage(4, w, l); }
  DECLARE_MESSAGE_MAP()
};
