#include "apps/tools/galvorn/galvorn_dlg.h"

#include <string>
#include <vector>

#include "apps/common/app_utilities.h"
#include "apps/tools/common/failure_text.h"
#include "apps/tools/common/tool_about_dlg.h"
#include "apps/tools/galvorn/galvorn_resources.h"
#include "apps/common/stream_kind.h"
#include "libs/streamdlls/nerrow/nerrow.h"
#include "libs/streamdlls/nerrow/stream_files.h"
#include "mpeglib/access/mpeg_vocabulary.h"

const UINT WM_VOSKRA = RegisterWindowMessageA("VOSKRA");

namespace {

const BatchToolConfig kConfig = {IDD_DEMUX_DIALOG,         IDR_GALVORN_ICON,
                                 IDC_ABOUT_BUTTON,
                                 /*setTitleAtStart=*/true, /*typeCheck=*/true,
                                 /*selectWhenDone=*/false, /*removeFailedFiles=*/true};

const ToolAboutInfo kAbout = {IDD_TOOL_ABOUT, IDR_GALVORN_ICON,  IDC_ABOUT_ICON, IDC_ABOUT_VERSION,
                              "Jun 11 1999",  IDS_PROGRAM_TITLE, IDB_LOGO_MASK,  IDB_LOGO_IMAGE};

// What a file that is not multiplexed is, by the kind found.
const WrongKindText kNotMultiplexedTexts[] = {
    {kWrongKindVid1, IDS_MPEG1_VIDEO}, {kWrongKindAud1, IDS_MPEG1_AUDIO},
    {kWrongKindVid2, IDS_MPEG2_VIDEO}, {kWrongKindAud2, IDS_MPEG2_AUDIO},
    {kWrongKindAc3, IDS_AC3},          {kWrongKindTra2, IDS_TRANSPORT},
};

}  // namespace

int DemuxSelectionOfMode(int mode) {
  static const int kSelections[] = {-1, kNerrowVideo | kNerrowAudio, kNerrowAudio, kNerrowVideo,
                                    kNerrowPrivate1 | kNerrowPrivate2};
  return mode >= 0 && mode < 5 ? kSelections[mode] : 0;
}

BEGIN_MESSAGE_MAP(CDemuxDlg, CBatchToolDlg)
ON_WM_PAINT()
ON_BN_CLICKED(IDC_ABOUT_BUTTON, OnAbout)
ON_REGISTERED_MESSAGE(WM_VOSKRA, OnProgress)
END_MESSAGE_MAP()

CDemuxDlg::CDemuxDlg(CWnd* parent) : CBatchToolDlg(kConfig, 0, parent) {}

BOOL CDemuxDlg::OnInitDialog() {
  CBatchToolDlg::OnInitDialog();
  CheckDlgButton(IDC_FORM_ES, BST_CHECKED);
  CheckDlgButton(IDC_FORM_PES, BST_UNCHECKED);
  return TRUE;
}

void CDemuxDlg::EnableModeControls(BOOL enable) {
  CBatchToolDlg::EnableModeControls(enable);
  GetDlgItem(IDC_FORM_ES)->EnableWindow(enable);
  GetDlgItem(IDC_FORM_PES)->EnableWindow(enable);
}

void CDemuxDlg::ShowAbout() {
  CToolAboutDlg about(kAbout, this);
  about.DoModal();
}

void CDemuxDlg::BuildInsertDialog(InsertDialogSpec& spec) {
  CString sys1(AfxFindString(IDS_FILTER_SYS1));
  AddExtensionToFilter(sys1, GetDefaultExtension(kKindSys1), 1);
  CString prg2(AfxFindString(IDS_FILTER_PRG2));
  AddExtensionToFilter(prg2, GetDefaultExtension(kKindPrg2), 1);
  spec.filter = (sys1 + prg2 + AfxFindString(IDS_FILTER_ALL)).str();
  spec.filterIndex = 3;
  spec.defaultExt = "MPG";
  spec.titleId = IDS_INSERT_TITLE;
}

BOOL CDemuxDlg::CheckSourceType(const CString& path, int) {
  if (!PathFitsStream(path)) {
    ShowMessage(PathTooLongText(path), IDS_INVALID_FILES, MB_ICONEXCLAMATION, 0);
    return FALSE;
  }
  uint32_t kind = kStreamUndetermined;  // kept when the file cannot be identified
  IdentifyStreamKind(path, &kind);
  if (IsPackBasedKind(kind)) return TRUE;
  const UINT message =
      TextOfWrongKind(kNotMultiplexedTexts, WrongKindResult(kind), IDS_NOT_IDENTIFIED);
  ShowMessage(TextWithPath(message, path), IDS_INVALID_FILES, MB_ICONEXCLAMATION, message);
  return FALSE;
}

std::vector<CString> CDemuxDlg::PossibleOutputs(const Job& job) const {
  std::vector<CString> names;
  for (int slot = 0; slot < nerrow::kSlots; ++slot) {
    if (nerrow::SlotWritten(slot, job.selection, job.elementary))
      names.push_back(job.base + "." + nerrow::StreamFileSuffix(slot).c_str());
  }
  return names;
}

void CDemuxDlg::RemoveWrittenOutputs() {
  for (const CString& name : PossibleOutputs(m_job)) {
    struct stat now;
    if (::stat(name, &now) != 0) continue;
    const auto was = m_job.before.find(name.str());
    const bool unchanged = was != m_job.before.end() && was->second.st_ino == now.st_ino &&
                           was->second.st_mtim.tv_sec == now.st_mtim.tv_sec &&
                           was->second.st_mtim.tv_nsec == now.st_mtim.tv_nsec &&
                           was->second.st_size == now.st_size;
    if (!unchanged) DeleteFileA(name);
  }
  m_job = Job();
}

std::vector<CString> CDemuxDlg::OutputNames(const CString& base, int mode) {
  const bool packets = IsDlgButtonChecked(IDC_FORM_PES) == BST_CHECKED;
  return PossibleOutputs(Job{base, DemuxSelectionOfMode(mode), !packets, {}});
}

CBatchToolDlg::FileResult CDemuxDlg::ConvertFile(const CString& path, const CString& base,
                                                 int mode) {
  m_job = Job();
  const int selection = DemuxSelectionOfMode(mode);
  if (selection == 0) return FileResult::Skipped;
  const bool packets = IsDlgButtonChecked(IDC_FORM_PES) == BST_CHECKED;
  Job job{base, selection, !packets, {}};
  // An existing file the call may replace is replaced only with the user's consent.
  for (const CString& name : PossibleOutputs(job)) {
    struct stat st;
    if (::stat(name, &st) != 0) continue;
    if (!AskYes(IDS_OVERWRITE, name)) {
      ReportSkippedFile();
      return FileResult::Skipped;
    }
    job.before[name.str()] = st;
  }
  m_job = job;
  // The library names its files from the output path up to its last '.': a
  // final '.' keeps a base that has dots of its own whole.
  const CString output = base + ".";
  int result = packets ? MPEG2PSDemuxToPESFiles(path, output, selection, m_hWnd, WM_VOSKRA)
                       : MPEG2PSDemuxToESFiles(path, output, selection, m_hWnd, WM_VOSKRA);
  if (result != 0) return FileResult::Converted;
  NoteFailure(path, NerrowDLL_GetMPEGErrorCode());
  RemoveWrittenOutputs();
  return FileResult::Failed;
}

void CDemuxDlg::DeleteCurrentOutput() { RemoveWrittenOutputs(); }
