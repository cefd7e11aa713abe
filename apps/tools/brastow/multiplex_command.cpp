// The multiplex command of Brastow's dialog: the output kinds the two
// sources allow, the Save dialog, the free-space check, the job and its
// result.
#include <cstdio>

#include "apps/common/app_utilities.h"
#include "apps/tools/brastow/brastow_resources.h"
#include "apps/tools/brastow/multiplexer_dlg.h"
#include "apps/tools/brastow/source_filters.h"
#include "apps/tools/common/failure_text.h"
#include "platform/framework/app.h"
#include "platform/framework/file_dialog.h"
#include "mpeglib/access/video_syntax.h"
#include "platform/win32/file_identity.h"

namespace {

// The pairs of sources and what each may become.
enum StreamPair : BYTE { kPairSystem = 0, kPairVideoCd = 1, kPairProgram = 5 };

// `filters` and `outputKinds` run in parallel: the dialog's 1-based filter index n stands for
// `outputKinds[n - 1]`, so an entry added to one needs its partner at the same place in the other.
struct SaveDialog {
  std::vector<KindFilter> filters;
  std::vector<BYTE> outputKinds;  // per filter
  UINT titleId;
};

SaveDialog SaveDialogOf(BYTE pair) {
  switch (pair) {
    case kPairVideoCd:
      // Both Video CD modes share one string that holds two filter entries; the third member (1 or
      // 2) tells BuildKindFilters which entry gets the extension. They must stay adjacent, or the
      // string would be added twice.
      return {{{IDS_FILTER_SYS1, kKindSys1},
               {IDS_FILTER_VCD_MODES, kKindVcd1, 1},
               {IDS_FILTER_VCD_MODES, kKindVcd1, 2}},
              {kMuxMpeg1System, kMuxVideoCdMode1, kMuxVideoCdMode2},
              IDS_SAVE_PAIR_TITLE};
    case kPairProgram:
      return {{{IDS_FILTER_PRG2, kKindPrg2}}, {kMuxMpeg2Program}, IDS_SAVE_PROGRAM_TITLE};
    default:
      return {{{IDS_FILTER_SYS1, kKindSys1}}, {kMuxMpeg1System}, IDS_SAVE_SYSTEM_TITLE};
  }
}

// The two Video CD modes share one remembered folder through the default case.
const char* DestDirKey(BYTE outputKind) {
  switch (outputKind) {
    case kMuxMpeg1System:
      return "Sys1DestDir";
    case kMuxMpeg2Program:
      return "Prg2DestDir";
    default:
      return "Vcd1DestDir";
  }
}

// `DefaultType` `Mux`: below 0, 6 or above is used as 5.
int StoredOutputKind() {
  const int stored = (int)AfxGetApp()->GetProfileInt("DefaultType", "Mux", kMuxMpeg2Program);
  return stored < 0 || stored >= 6 ? kMuxMpeg2Program : stored;
}

// A stored setting in [0, highest]; anything else is written back as `fallback`.
int ValidatedSetting(const char* key, int def, int highest, int fallback) {
  // A default above `highest` makes a missing setting count as invalid, so `fallback` is stored on
  // first use. With default 3, highest 2 and fallback 1, an absent key is written and returned as
  // 1.
  const int value = (int)AfxGetApp()->GetProfileInt("DefaultType", key, def);
  if (value >= 0 && value <= highest) return value;
  AfxGetApp()->WriteProfileInt("DefaultType", key, fallback);
  return fallback;
}

// The failure message of an output kind.
UINT FailedMessage(BYTE outputKind) {
  return outputKind == kMuxMpeg1System    ? IDS_FAILED_SYSTEM
         : outputKind == kMuxMpeg2Program ? IDS_FAILED_PROGRAM
                                          : IDS_FAILED_VIDEO_CD;
}

// String `id` and, below it, the text of the error code that made the job fail.
CString FailureText(UINT id, uint16_t code) {
  // Code 0 means no reason is known, and the message then stands alone.
  CString text(AfxFindString(id));
  return code == 0 ? text : text + "\n\n" + ErrorCodeText(code);
}

}  // namespace

// A negative `byteSize` marks an unknown size, which is then worked out from duration and bit
// rate. A source whose rate is unknown too adds nothing, so the estimate can be too low.
ULONGLONG EstimateOutputSize(const CAudioSource& audio, const CVideoSource& video) {
  ULONGLONG total = 0;
  if (audio.info.byteSize >= 0) {
    total += (ULONGLONG)audio.info.byteSize;
  } else if (audio.format.framesPerMegaSecond != 0) {
    // Frames divided by frames per second give seconds, and bits become bytes: 500 frames at
    // 50,000,000 per million seconds last 10 s, which at 192,000 bit/s makes 240,000 bytes.
    total += (ULONGLONG)((double)audio.info.count * 1e6 / audio.format.framesPerMegaSecond *
                         audio.format.bitRate / 8);
  }
  const VideoFormatRecord& f = video.format;
  if (video.info.byteSize >= 0) {
    total += (ULONGLONG)video.info.byteSize;
  } else if (f.frameRateCode >= 1 && f.frameRateCode <= 8 && f.bitRateValue != kVariableBitRate) {
    // `bitRateValue` counts units of 400 bit/s, which is 50 bytes per second: 2875 stands for
    // 143,750 bytes per second of video.
    total += (ULONGLONG)((double)video.info.count / video::StoredPictureRate(f.frameRateCode) *
                         f.bitRateValue * 50);
  }
  return total + total / 10;
}

void CMultiplexerDlg::OnOK() {
  const CAudioSource& audio = m_job.audioSource;
  if (!audio.IsOpen() || m_job.OpenVideoSource() == nullptr) {
    MessageBeep(MB_ICONSTOP);
    AfxMessageBox(IDS_NEEDS_TWO_STREAMS, MB_ICONSTOP);
    return;
  }
  // An MPEG-1 picture stream becomes a system stream, with the Video CD kinds offered as well when
  // both sources comply. Without an open MPEG-1 source the video must be MPEG-2, since the check
  // above found one open.
  const BYTE pair =
      m_job.mpeg1Source.IsOpen()
          ? (audio.IsVideoCdCompliant() && m_job.mpeg1Source.IsVideoCdCompliant() ? kPairVideoCd
                                                                                  : kPairSystem)
          : kPairProgram;
  // From here on OnCancel asks for a stop instead of closing the dialog. The guard sets `m_idle`
  // back to 1 on each return path; a path that missed it would leave Cancel unable to close the
  // dialog at its first press.
  m_idle = 0;
  struct IdleAgain {
    int& idle;
    ~IdleAgain() { idle = 1; }
  } idleAgain{m_idle};
  static_cast<CProgressCtrl*>(GetDlgItem(IDC_MUX_PROGRESS))->SetPos(0);
  // The job reports to this window with the registered message, which the message map sends to
  // OnMuxProgress.
  m_job.progressWindow = m_hWnd;
  m_job.progressMessage = WM_QOLT;

  const SaveDialog save = SaveDialogOf(pair);
  int preselected = 1;
  if (pair == kPairVideoCd) {
    const int stored = StoredOutputKind();
    // The positions follow the filter order of SaveDialogOf: 1 is the system stream, 2 and 3 are
    // the Video CD modes. The other pairs have a single filter, so 1 is right for them whatever is
    // stored.
    preselected = stored == kMuxVideoCdMode1 ? 2 : stored == kMuxVideoCdMode2 ? 3 : 1;
  }
  const BYTE preselectedOutput = save.outputKinds[(size_t)preselected - 1];
  const CString ext = GetDefaultExtension(save.filters[(size_t)preselected - 1].kind);
  const std::string filterText = BuildKindFilters(save.filters);
  const CString folder =
      AfxGetApp()->GetProfileString("Directories", DestDirKey(preselectedOutput), "");
  CString title;
  title.LoadString(save.titleId);
  CFileDialog dlg(FALSE, ext, "*." + ext,
                  OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, nullptr, this);
  // `m_ofn` holds bare pointers, so `filterText`, `folder` and `title` must live until DoModal
  // returns. The filter text contains embedded zeros and is therefore passed by `data()`.
  dlg.m_ofn.lpstrFilter = filterText.data();
  dlg.m_ofn.nFilterIndex = (DWORD)preselected;
  dlg.m_ofn.lpstrInitialDir = folder;
  dlg.m_ofn.lpstrTitle = title;
  if (dlg.DoModal() != IDOK) return;
  const int chosen = (int)dlg.m_ofn.nFilterIndex;
  // The index comes back from the dialog, so it is checked before it selects from `outputKinds`.
  if (chosen < 1 || chosen > (int)save.outputKinds.size()) return;
  const BYTE outputKind = save.outputKinds[(size_t)chosen - 1];
  const CString output = dlg.GetPathName();
  // The checks run before any path or setting is stored. Writing onto one of the sources would
  // destroy the stream while it is being read, so both source paths are compared with the output.
  const CString refusal = !PathFitsStream(output) ? PathTooLongText(output)
                          : SameFile(output, audio.descriptorCopy.path) ||
                                  SameFile(output, m_job.OpenVideoSource()->descriptorCopy.path)
                              ? OutputIsSourceText(output)
                              : CString();
  if (!refusal.IsEmpty()) {
    MessageBeep(MB_ICONEXCLAMATION);
    AfxMessageBox(CString(AfxFindString(FailedMessage(outputKind))) + "\n\n" + refusal, MB_ICONSTOP,
                  FailedMessage(outputKind));
    return;
  }
  m_job.OutputOf(outputKind).path = output;
  // `nFileOffset` is where the file name starts, so the folder keeps its trailing separator:
  // "/a/b.mpg" has offset 3 and stores "/a/".
  AfxGetApp()->WriteProfileString("Directories", DestDirKey(outputKind),
                                  output.Left(dlg.m_ofn.nFileOffset));
  AfxGetApp()->WriteProfileInt("DefaultType", "Mux", outputKind);
  SetDlgItemText(IDC_OUTPUT_PATH, output);
  AfxPumpMessages();

  // The temporary streams lie in the current folder, which the Save dialog
  // left at the output's.
  m_job.audioTargetPath = "__audmux.tmp";
  m_job.videoTargetPath = "__vidmux.tmp";
  AfxPumpMessages();

  // Unknown free space goes on: the multiplexer reports a failed write.
  ULONGLONG freeBytes = 0;
  // The question comes up only when the free space is known and smaller than the estimate. Yes
  // runs the whole command again, so another place can be chosen; No goes on with this output, as
  // the estimate may be too high.
  if (GetFreeDiskSpace64(output, &freeBytes) &&
      EstimateOutputSize(audio, *m_job.OpenVideoSource()) > freeBytes &&
      AfxMessageBox(IDS_DISC_FULL_SAVE, MB_YESNO) == IDYES) {
    OnOK();
    return;
  }
  MultiplexInto(outputKind);
}

void CMultiplexerDlg::MultiplexInto(BYTE outputKind) {
  // IDCANCEL is left out on purpose of this list: it has to stay enabled to stop the running job.
  static const UINT kBusyControls[] = {IDC_OPEN_AUDIO, IDC_OPEN_VIDEO, IDOK, IDC_ABOUT};
  // OnMuxProgress overwrites the window title with the percentage and the Cancel button gets
  // another caption, so both texts are kept here and put back at the end.
  CString title, quitText;
  GetWindowText(title);
  CWnd* quit = GetDlgItem(IDCANCEL);
  quit->GetWindowText(quitText);
  BOOL result;
  {
    CWaitCursor wait;
    quit->SetWindowText(AfxFindString(IDS_MUX_CANCEL));
    for (UINT id : kBusyControls) GetDlgItem((int)id)->EnableWindow(FALSE);
    // Both defaults lie above the allowed range, so a missing entry is written to the profile: 1
    // for the first, 0 for the second.
    int sequenceHeader = ValidatedSetting("Seqence_Header", 3, 2, 1);
    const int vob = ValidatedSetting("VideoFormat_CompVOB", 2, 1, 0);
    // The Video CD kinds run with 0 whatever is stored; the profile entry keeps its own value.
    if (outputKind == kMuxVideoCdMode1 || outputKind == kMuxVideoCdMode2) sequenceHeader = 0;
    // OnMuxProgress redraws only on a change, so a first report of 0 percent leaves bar and title
    // as they are.
    m_lastPercent = 0;
    // Run returns when the job has ended. Until then the progress reports pump messages, which is
    // how a click on Cancel gets through.
    result = m_job.Run(outputKind, sequenceHeader, vob);
  }
  const UINT done = outputKind == kMuxMpeg1System    ? IDS_DONE_SYSTEM
                    : outputKind == kMuxMpeg2Program ? IDS_DONE_PROGRAM
                                                     : IDS_DONE_VIDEO_CD;
  const UINT failed = FailedMessage(outputKind);
  if (result) {
    MessageBeep(MB_ICONINFORMATION);
    // OnOK set `m_idle` to 0, so a nonzero value here means that OnCancel ran during the job.
    if (m_idle != 0) {
      // A cancelled multiplex closes its stream and reports success.
      DeleteFileA(m_job.OutputOf(outputKind).path);
      AfxMessageBox(IDS_MUX_CANCELED, MB_ICONINFORMATION);
    } else {
      AfxMessageBox(done, MB_ICONINFORMATION);
    }
  } else {
    // The failure box says why, with the error icon.
    MessageBeep(MB_ICONEXCLAMATION);
    AfxMessageBox(FailureText(failed, m_job.lastError), MB_ICONSTOP, failed);
  }
  // Runs after success, cancel and failure alike, so the dialog is ready for the next job.
  SetWindowText(title);
  quit->SetWindowText(quitText);
  for (UINT id : kBusyControls) GetDlgItem((int)id)->EnableWindow(TRUE);
  static_cast<CProgressCtrl*>(GetDlgItem(IDC_MUX_PROGRESS))->SetPos(0);
  AfxPumpMessages();
}
