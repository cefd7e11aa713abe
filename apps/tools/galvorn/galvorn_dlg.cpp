#include "apps/tools/galvorn/galvorn_dlg.h"

#include <string>

#include "apps/common/app_utilities.h"
#include "apps/tools/common/tool_about_dlg.h"
#include "apps/tools/galvorn/galvorn_resources.h"
#include "apps/common/stream_kind.h"
#include "libs/streamdlls/nerrow/nerrow.h"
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
  uint32_t kind = kStreamUndetermined;  // kept when the file cannot be identified
  IdentifyStreamKind(path, &kind);
  if (IsPackBasedKind(kind)) return TRUE;
  const UINT message =
      TextOfWrongKind(kNotMultiplexedTexts, WrongKindResult(kind), IDS_NOT_IDENTIFIED);
  ShowMessage(TextWithPath(message, path), IDS_INVALID_FILES, MB_ICONEXCLAMATION, message);
  return FALSE;
}

CBatchToolDlg::FileResult CDemuxDlg::ConvertFile(const CString& path, const CString& base,
                                                 int mode) {
  const int selection = DemuxSelectionOfMode(mode);
  if (selection == 0) return FileResult::Skipped;
  const bool packets = IsDlgButtonChecked(IDC_FORM_PES) == BST_CHECKED;
  // The library names its files from the output path up to its last '.': a
  // final '.' keeps a base that has dots of its own whole.
  const CString output = base + ".";
  int result = packets ? MPEG2PSDemuxToPESFiles(path, output, selection, m_hWnd, WM_VOSKRA)
                       : MPEG2PSDemuxToESFiles(path, output, selection, m_hWnd, WM_VOSKRA);
  return result != 0 ? FileResult::Converted : FileResult::Failed;
}
