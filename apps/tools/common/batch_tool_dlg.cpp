/*
 * Runs the main dialog of a batch conversion tool, from filling the file list to the closing
 * summary. Start enters OnOK, which locks the controls, checks the sources, asks for a folder and
 * hands each listed file to the derived class's ConvertFile. Conversion happens inside that call,
 * so progress reports and list steps pump messages to keep the dialog responsive. m_runFlag ties
 * the parts together: 0 while a batch runs, 1 when idle or when a cancel has been requested. The
 * list selection also carries state, because the end of a failed batch may remove the selected
 * files.
 */
#include "apps/tools/common/batch_tool_dlg.h"

#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "apps/common/app_utilities.h"
#include "apps/tools/common/failure_text.h"
#include "apps/tools/common/path_dialog.h"
#include "apps/tools/common/tool_about_dlg.h"
#include "apps/tools/common/tool_resources.h"
#include "platform/win32/file_identity.h"
#include "platform/framework/dc.h"
#include "platform/framework/file_dialog.h"
#include "platform/framework/ui_host.h"

namespace {

// A file that cannot be read counts as 0 bytes, so it adds nothing to the free space checks.
LONGLONG FileSize(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0 ? (LONGLONG)st.st_size : 0;
}

CString FormatPercent(UINT id, int percent) {
  char number[16];
  wsprintfA(number, "%d", percent);
  CString text;
  AfxFormatString1(text, id, number);
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CBatchToolDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_DESTROY()
ON_WM_QUERYDRAGICON()
ON_BN_CLICKED(IDC_INSERT, OnInsert)
ON_LBN_DBLCLK(IDC_FILE_LIST, OnListNotify)
ON_LBN_ERRSPACE(IDC_FILE_LIST, OnListNotify)
ON_BN_CLICKED(IDC_NEW, OnNew)
ON_BN_CLICKED(IDC_REMOVE, OnRemove)
END_MESSAGE_MAP()

CBatchToolDlg::CBatchToolDlg(const BatchToolConfig& config, HICON icon, CWnd* parent)
    : CDialog(config.templateId, parent), m_config(config) {
  m_hIcon = icon != 0 ? icon : (AfxGetApp() != nullptr ? AfxGetApp()->LoadIcon(config.iconId) : 0);
}

BOOL CBatchToolDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_config.setTitleAtStart) {
    CString title;
    title.LoadString(IDS_PROGRAM_TITLE);
    SetWindowText(title);
  }
  AddAboutItemAndIcon(this, m_hIcon);
  // Both pointers are kept for the dialog's life, and the other methods use them without a null
  // check, so they must be set before any of those run.
  m_fileList = static_cast<CListBox*>(GetDlgItem(IDC_FILE_LIST));
  m_modeList = static_cast<CComboBox*>(GetDlgItem(IDC_MODE_LIST));
  // A stored mode outside the list is read as the first mode.
  int mode = (int)AfxGetApp()->GetProfileInt("Options", "Mode", 0);
  if (mode < 0 || mode >= m_modeList->GetCount()) mode = 0;
  m_modeList->SetCurSel(mode);
  EnableListButtons(FALSE);
  ResetBars();
  static_cast<CProgressCtrl*>(GetDlgItem(IDC_PROGRESS_FILE))->SetRange(0, 100);
  static_cast<CProgressCtrl*>(GetDlgItem(IDC_PROGRESS_TOTAL))->SetRange(0, 100);
  if (CWnd* help = GetDlgItem(IDC_HELP_BUTTON)) {
    help->EnableWindow(FALSE);
    help->ShowWindow(SW_HIDE);
  }
  if (CWnd* aboutButton = GetDlgItem((int)m_config.aboutButtonId)) {
    aboutButton->EnableWindow(TRUE);
    aboutButton->ShowWindow(SW_SHOW);
  }
  return TRUE;
}

void CBatchToolDlg::EnableListButtons(BOOL enable) {
  GetDlgItem(IDC_REMOVE)->EnableWindow(enable);
  GetDlgItem(IDC_NEW)->EnableWindow(enable);
  GetDlgItem(IDOK)->EnableWindow(enable);
}

void CBatchToolDlg::ResetBars() {
  static_cast<CProgressCtrl*>(GetDlgItem(IDC_PROGRESS_FILE))->SetPos(0);
  static_cast<CProgressCtrl*>(GetDlgItem(IDC_PROGRESS_TOTAL))->SetPos(0);
}

void CBatchToolDlg::EnableModeControls(BOOL enable) { m_modeList->EnableWindow(enable); }

void CBatchToolDlg::OnSysCommand(UINT id, LPARAM lParam) {
  // The low four bits of a system command id are used by Windows itself and must be masked off
  // before comparing.
  if ((id & 0xFFF0) == IDM_ABOUTBOX)
    ShowAbout();
  else
    CDialog::OnSysCommand(id, lParam);
}

void CBatchToolDlg::OnAbout() { ShowAbout(); }

void CBatchToolDlg::OnPaint() {
  if (IsIconic())
    PaintIconicDialog(this, m_hIcon);
  else
    CDialog::OnPaint();
}

HCURSOR CBatchToolDlg::OnQueryDragIcon() { return (HCURSOR)m_hIcon; }
void CBatchToolDlg::OnDestroy() { CDialog::OnDestroy(); }
void CBatchToolDlg::OnListNotify() { AfxPumpMessages(); }

// Caption id 0, or an id with no string, falls back to the application's name. The string id goes
// to the UI host together with the finished text.
int CBatchToolDlg::ShowMessage(const CString& text, UINT captionId, UINT type, UINT stringId) {
  CString caption;
  if (captionId == 0 || !caption.LoadString(captionId)) caption = AfxGetApp()->m_pszAppName;
  return AfxGetUiHost()->MessageBox(m_hWnd, text, caption, type, stringId);
}

void CBatchToolDlg::OnInsert() {
  InsertDialogSpec spec;
  BuildInsertDialog(spec);
  std::string filter = spec.filter;
  for (char& c : filter)
    if (c == '\n' || c == '|') c = '\0';
  // The Windows filter format ends with two NULs. This one and the string's own terminator supply
  // them: "A|*.a" becomes A, NUL, *.a, NUL, NUL.
  filter.push_back('\0');
  CString title;
  title.LoadString(spec.titleId);
  CString source = AfxGetApp()->GetProfileString("Options", "Source", "");
  CFileDialog dlg(TRUE, spec.defaultExt, nullptr,
                  OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST,
                  nullptr, this);
  // The dialog structure keeps bare pointers, so filter, title and source must stay alive and
  // unchanged until DoModal returns.
  dlg.m_ofn.lpstrFilter = filter.data();
  dlg.m_ofn.nFilterIndex = (DWORD)spec.filterIndex;
  dlg.m_ofn.lpstrTitle = title;
  dlg.m_ofn.lpstrInitialDir = source;
  if (dlg.DoModal() != IDOK) return;
  for (POSITION pos = dlg.GetStartPosition(); pos != nullptr;)
    m_fileList->AddString(dlg.GetNextPathName(pos));
  if (m_fileList->GetCount() > 0) EnableListButtons(TRUE);
  CString path = dlg.GetPathName();
  // The folder is stored with its slash: "/a/b.x" gives "/a/". Without a slash ReverseFind returns
  // -1, and the stored text is empty.
  AfxGetApp()->WriteProfileString("Options", "Source", path.Left(path.ReverseFind('/') + 1));
}

void CBatchToolDlg::OnRemove() {
  int count = m_fileList->GetSelCount();
  if (count > 0) {
    std::vector<int> selected((size_t)count);
    count = m_fileList->GetSelItems(count, selected.data());
    for (int i = 0; i < count; ++i) {
      // The indexes come in ascending order and each deletion moves the later items up by one, so
      // i is subtracted. With 1, 3 and 4 selected, the deletions are at 1, 2 and 2.
      m_fileList->DeleteString((UINT)(selected[(size_t)i] - i));
      AfxPumpMessages();
    }
  }
  if (m_fileList->GetCount() == 0) EnableListButtons(FALSE);
}

void CBatchToolDlg::OnNew() {
  if (m_fileList->GetCount() == 0) return;
  m_fileList->ResetContent();
  EnableListButtons(FALSE);
  ResetBars();
}

void CBatchToolDlg::OnCancel() {
  // Outside a batch the flag is 1 and the button closes the dialog. During a batch it is 0, and
  // the click only raises the flag, which ReportPercent and ConvertFiles look at.
  if (m_runFlag != 0)
    CDialog::OnCancel();
  else
    m_runFlag = 1;  // a cancel request, taken after the current file
  AfxPumpMessages();
}

LRESULT CBatchToolDlg::OnProgress(WPARAM wParam, LPARAM lParam) {
  // Only the low byte carries the percentage, and values above 100 are cut: 200 is reported as
  // 100.
  return ReportPercent(std::min<int>((int)(wParam & 0xFF), 100), lParam);
}

LRESULT CBatchToolDlg::ReportPercent(int p, LPARAM abortFlag) {
  if (p != m_lastPercent) {
    // m_accumulated sums the percentages of all files. A report of 0 starts a new file and adds
    // nothing; otherwise the fall from 100 to 0 would take the finished file out again. With four
    // files, one done and the second at 50, the sum is 150 and the overall value 37.
    if (p != 0) m_accumulated += p - m_lastPercent;
    m_lastPercent = p;
    // At least 1, so that an empty list cannot cause a division by zero.
    int files = std::max(m_fileList->GetCount(), 1);
    int overall = m_accumulated / files;
    if (IsIconic()) {
      SetWindowText(FormatPercent(IDS_ICONIC_PERCENT, overall));
    } else {
      static_cast<CProgressCtrl*>(GetDlgItem(IDC_PROGRESS_FILE))->SetPos(p);
      static_cast<CProgressCtrl*>(GetDlgItem(IDC_PROGRESS_TOTAL))->SetPos(overall);
      SetWindowText(FormatPercent(IDS_TITLE_PERCENT, overall));
    }
  }
  // A non-zero abortFlag is the address of a DWORD in the caller, set to 1 to ask it to stop. The
  // test comes before the pump, so a Cancel click handled below is passed on with the next report.
  if (abortFlag != 0 && m_runFlag != 0) *reinterpret_cast<DWORD*>(abortFlag) = 1;
  AfxPumpMessages();
  return 0;
}

void CBatchToolDlg::ReportSkippedFile() {
  // After a file that ended at 100, another report of 100 would be ignored as unchanged. Starting
  // from 0 makes the skipped file add its full 100.
  m_lastPercent = 0;
  SendMessage(ProgressMessage(), 100, 0);
}

bool CBatchToolDlg::AskYes(UINT id, const CString& path) {
  return ShowMessage(TextWithPath(id, path), 0, MB_YESNO, id) == IDYES;
}

void CBatchToolDlg::NoteFailure(const CString& path, const CString& reason) {
  // Only the latest failure is kept, so the summary names the last file noted. BeginBatch clears
  // it.
  m_failure = path + ":\n" + reason;
}

void CBatchToolDlg::NoteFailure(const CString& path, uint16_t code) {
  NoteFailure(path, ErrorCodeText(code));
}

void CBatchToolDlg::SaveSettings(int mode) {
  // The destination remembered for the next chooser is the process's current directory at this
  // moment, not a path handed in by the caller.
  AfxGetApp()->WriteProfileInt("Options", "Mode", mode);
  char folder[MAX_PATH] = {};
  GetCurrentDirectoryA(sizeof folder, folder);
  AfxGetApp()->WriteProfileString("Options", "Destination", folder);
}

// Unknown free space lets the batch go on: the conversions report write failures.
BOOL CBatchToolDlg::HasRoomForFile(const CString& destination, const CString& file) {
  ULONGLONG freeBytes = 0;
  if (!GetFreeDiskSpace64(destination, &freeBytes)) return TRUE;
  // The source's size stands in for the output's size, and the space must be strictly larger:
  // exactly as many free bytes as the file has is refused.
  return freeBytes > (ULONGLONG)FileSize(file);
}

BOOL CBatchToolDlg::HasRoomForBatch(const CString& path) {
  ULONGLONG freeBytes = 0;
  if (!GetFreeDiskSpace64(path, &freeBytes)) return TRUE;
  ULONGLONG total = 0;
  for (int i = 0; i < m_fileList->GetCount(); ++i) {
    CString file;
    m_fileList->GetText(i, file);
    total += (ULONGLONG)FileSize(file);
  }
  return freeBytes > total;
}

CString CBatchToolDlg::OutputBaseName(const CString& folder, const CString& path) {
  // The folder is cut off first, so a dot in a folder name is never taken for the extension.
  // "/in.d/a.b.x" with folder "/out/" gives "/out/a.b".
  CString name = path.Mid(path.ReverseFind('/') + 1);
  int dot = name.ReverseFind('.');
  if (dot >= 0) name = name.Left(dot);
  return folder + name;
}

CString CBatchToolDlg::TextWithPath(UINT id, const CString& path) {
  CString text(AfxFindString(id));
  int at = text.Find("%s");
  // The path is spliced in rather than used with a format call, so percent signs in it stay as
  // they are. A string without "%s" is returned unchanged.
  if (at >= 0) text = text.Left(at) + path + text.Mid(at + 2);
  return text;
}

BOOL CBatchToolDlg::CheckSourceType(const CString&, int) { return TRUE; }
CString CBatchToolDlg::RefusedFileName(const CString&) { return CString(); }

void CBatchToolDlg::OnOK() {
  const int count = m_fileList->GetCount();
  if (count <= 0) return;
  CWnd* exitButton = GetDlgItem(IDCANCEL);
  CString exitText;
  // Read before BeginBatch, which changes the button to Cancel; EndBatch needs the original text
  // to put it back.
  exitButton->GetWindowText(exitText);
  BeginBatch();
  CString title;
  GetWindowText(title);
  // GetCurSel gives -1 when nothing is selected, which is taken as the first mode.
  const int mode = std::max(m_modeList->GetCurSel(), 0);
  const DWORD startTick = GetTickCount();
  BatchOutcome outcome;
  CString folder, destination;
  if (!SourcesHaveTheirType(count, mode, outcome) ||
      !ChooseDestination(mode, folder, destination)) {
    // No file has been converted here. A cancelled chooser leaves the result TRUE, so EndBatch
    // removes nothing, while a failed type check has set it to FALSE.
    m_runFlag = 1;
  } else {
    if (!HasRoomForBatch(destination))
      outcome.diskFull = true;
    else
      ConvertFiles(count, mode, folder, outcome);
    // The flag returns to idle before any message box or EndBatch, so that Exit closes the dialog
    // again. The title is restored because the progress reports overwrote it.
    m_runFlag = 1;
    SetWindowText(title);
    if (outcome.diskFull)
      OfferOtherFolder(exitButton, exitText);
    else
      ShowSummary(outcome, startTick);
  }
  EndBatch(exitButton, exitText, outcome.result);
}

// The dialog while a batch runs: list and mode locked, Exit becomes Cancel.
void CBatchToolDlg::BeginBatch() {
  GetDlgItem(IDC_INSERT)->EnableWindow(FALSE);
  EnableListButtons(FALSE);
  EnableModeControls(FALSE);
  CString cancelText;
  cancelText.LoadString(IDS_CANCEL);
  GetDlgItem(IDCANCEL)->SetWindowText(cancelText);
  ResetBars();
  // Index -1 addresses all items. Old selections must go, since from here on a selected item means
  // a file marked by this batch.
  m_fileList->SetSel(-1, FALSE);
  AfxPumpMessages();
  m_runFlag = 0;
  m_lastPercent = 0;
  m_accumulated = 0;
  m_converted = 0;
  m_failure.Empty();
}

// With the type check on, every source must suit the mode; the ones that do
// not are selected and the batch fails.
bool CBatchToolDlg::SourcesHaveTheirType(int count, int mode, BatchOutcome& outcome) {
  if (!m_config.typeCheck) return true;
  // The loop does not stop at the first mismatch, so that every unsuitable file ends up selected
  // before the single closing message.
  for (int i = 0; i < count; ++i) {
    CString path;
    m_fileList->GetText(i, path);
    if (!CheckSourceType(path, mode)) {
      m_fileList->SetSel(i, TRUE);
      outcome.result = FALSE;
    }
  }
  if (outcome.result) return true;
  ShowMessage(CString(AfxFindString(IDS_TYPE_CHECK_FAILED)), IDS_INVALID_FILES, MB_ICONEXCLAMATION,
              IDS_TYPE_CHECK_FAILED);
  return false;
}

// The destination folder, chosen by the user; false when the chooser was cancelled.
bool CBatchToolDlg::ChooseDestination(int mode, CString& folder, CString& destination) {
  CPathDialog chooser(this, AfxGetApp()->GetProfileString("Options", "Destination", ""));
  if (chooser.DoModal() != IDOK) return false;
  // Saved only after the chooser was confirmed, so cancelling it leaves the stored mode and
  // destination untouched.
  SaveSettings(mode);
  folder = chooser.GetFolder();
  destination = chooser.GetPathName();
  return true;
}

// Converts the files in list order until the batch is done, cancelled, failed
// or out of room.
void CBatchToolDlg::ConvertFiles(int count, int mode, const CString& folder,
                                 BatchOutcome& outcome) {
  int total = 0;
  bool stopped = false;
  // total grows by 100 for each file handled, so with three files it reaches 300 and 300 / 3 ends
  // the loop, just as i reaching count does.
  for (int i = 0;
       i < count && !outcome.cancelTaken && !stopped && outcome.result && total / count < 100;
       ++i) {
    CString path;
    m_fileList->GetText(i, path);
    if (!m_config.selectWhenDone) m_fileList->SetSel(i, TRUE);
    const CString base = OutputBaseName(folder, path);
    CString refusal = RefusedFileName(path);
    if (refusal.IsEmpty()) refusal = OutputOverListedFile(base, mode, count);
    if (!refusal.IsEmpty()) {
      ReportSkippedFile();
      if (m_config.selectWhenDone) m_fileList->SetSel(i, TRUE);
      NoteFailure(path, refusal);
      // Only the summary is marked as failed; result stays as it was, so the loop goes on to the
      // next file.
      outcome.summaryFailed = true;
      total += 100;
      continue;
    }
    if (!HasRoomForFile(base, path)) {
      total += 100;
      // Unlike NoRoom below, this does not stop the loop: a smaller file later in the list may
      // still fit. OnOK then offers another folder instead of showing the summary.
      outcome.diskFull = true;
      continue;
    }
    const FileResult r = ConvertFile(path, base, mode);
    const bool ran = r == FileResult::Failed || r == FileResult::Converted;
    // Only files that were converted are counted.
    if (r == FileResult::Converted) ++m_converted;
    // A plain skip leaves result alone; a failed conversion sets it to FALSE, which ends the loop.
    if (ran) outcome.result = r == FileResult::Converted;
    if (r == FileResult::SkippedEndingBatch) outcome.result = FALSE;
    if (r == FileResult::SkippedFailingSummary) outcome.summaryFailed = true;
    if (r == FileResult::NoRoom) outcome.diskFull = stopped = true;
    if (m_config.selectWhenDone) m_fileList->SetSel(i, TRUE);
    total += 100;
    // A cancel is taken once ConvertFile has returned. The file just finished is dropped from the
    // count and DeleteCurrentOutput is called for it, while earlier files keep their output and
    // stay counted.
    if (m_runFlag == 1) {
      if (r == FileResult::Converted) --m_converted;
      DeleteCurrentOutput();
      outcome.cancelTaken = true;
    }
    AfxPumpMessages();
  }
}

// The refusal of an output that is one of the listed files under any name
// (a link, another spelling of its folder), before any question is asked.
CString CBatchToolDlg::OutputOverListedFile(const CString& base, int mode, int count) {
  // Each output is compared with the whole list, not just its own source, because converting one
  // file could overwrite another that is still waiting. With the default empty OutputNames nothing
  // is refused.
  for (const CString& name : OutputNames(base, mode)) {
    for (int i = 0; i < count; ++i) {
      CString listed;
      m_fileList->GetText(i, listed);
      if (SameFile(name, listed)) return OutputIsSourceText(name);
    }
  }
  return CString();
}

void CBatchToolDlg::ShowSummary(const BatchOutcome& outcome, DWORD startTick) {
  char converted[16], seconds[16];
  wsprintfA(converted, "%d", m_converted);
  // Whole seconds, rounded down: 3999 ms shows as 3. The unsigned subtraction stays right when the
  // tick counter wraps once.
  wsprintfA(seconds, "%u", (unsigned)((GetTickCount() - startTick) / 1000));
  CString summary;
  AfxFormatString2(summary, IDS_SUMMARY, converted, seconds);
  // A cancel outranks a failure, so a cancelled batch shows its counts without the noted reason.
  if (outcome.cancelTaken)
    ShowMessage(summary, IDS_PROCESS_CANCELED, MB_ICONEXCLAMATION, IDS_SUMMARY);
  else if (outcome.result && !outcome.summaryFailed)
    ShowMessage(summary, IDS_PROCESS_PASSED, MB_ICONINFORMATION, IDS_SUMMARY);
  else  // with the reason, when there is one
    ShowMessage(m_failure.IsEmpty() ? summary : summary + "\n\n" + m_failure, IDS_PROCESS_FAILED,
                MB_ICONSTOP, IDS_SUMMARY);
}

// Out of room: Yes runs the batch again into another folder.
void CBatchToolDlg::OfferOtherFolder(CWnd* exitButton, CString& exitText) {
  CString question(AfxFindString(IDS_DISC_FULL));
  if (ShowMessage(question, 0, MB_YESNO, IDS_DISC_FULL) != IDYES) return;
  // The nested OnOK reads the button's text as its Exit caption, so the original must be back
  // first, or "Cancel" would be kept for good. The new run starts over with the whole list.
  exitButton->SetWindowText(exitText);
  OnOK();
  exitButton->GetWindowText(exitText);
}

// The dialog after a batch: Exit back, the list and mode unlocked.
void CBatchToolDlg::EndBatch(CWnd* exitButton, const CString& exitText, BOOL result) {
  exitButton->SetWindowText(exitText);
  GetDlgItem(IDC_INSERT)->EnableWindow(TRUE);
  EnableListButtons(TRUE);
  EnableModeControls(TRUE);
  ResetBars();
  // OnRemove works on the selection the batch left behind, so it must come before the selection is
  // cleared below. It can empty the list, hence the second look at the count.
  if (m_config.removeFailedFiles && !result) OnRemove();
  if (m_fileList->GetCount() == 0) EnableListButtons(FALSE);
  m_fileList->SetSel(-1, FALSE);
  AfxPumpMessages();
}
