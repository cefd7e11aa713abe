#include "apps/tools/pallick/pallick_dlg.h"

#include <sys/stat.h>

#include "apps/common/app_utilities.h"
#include "apps/tools/common/tool_about_dlg.h"
#include "apps/tools/pallick/pallick_resources.h"
#include "platform/outside/sevrin/sevrin.h"

const UINT WM_PALLICK = RegisterWindowMessageA("Pallick");

namespace {

const BatchToolConfig kConfig = {IDD_VCD_DIALOG,
                                 IDR_PALLICK_ICON,
                                 IDC_ABOUT_BUTTON,
                                 /*setTitleAtStart=*/false,
                                 /*typeCheck=*/false,
                                 /*selectWhenDone=*/true,
                                 /*removeFailedFiles=*/false};

const ToolAboutInfo kAbout = {
    IDD_TOOL_ABOUT, IDR_PALLICK_ICON, 0, IDC_ABOUT_VERSION, "Feb  8 1999", 0, 0, 0};

bool Exists(const CString& path) {
  struct stat st;
  return ::stat(path, &st) == 0;
}

// Sevrin's own names for the elementary streams.
CString AudioName(const CString& base) { return base + ".abs"; }
CString VideoName(const CString& base) { return base + ".vbs"; }

// Moves Sevrin's file to its final name unless they are the same.
void MoveToFinalName(const CString& sevrinName, const CString& finalName) {
  if (!Exists(sevrinName) || finalName == sevrinName) return;
  if (Exists(finalName)) DeleteFileA(finalName);
  MoveFileA(sevrinName, finalName);  // a failed move leaves Sevrin's name
}

}  // namespace

BEGIN_MESSAGE_MAP(CVcdConvertDlg, CBatchToolDlg)
ON_BN_CLICKED(IDC_ABOUT_BUTTON, OnAbout)
ON_REGISTERED_MESSAGE(WM_PALLICK, OnProgress)
END_MESSAGE_MAP()

CVcdConvertDlg::CVcdConvertDlg(HICON icon, CWnd* parent) : CBatchToolDlg(kConfig, icon, parent) {}

CString CVcdConvertDlg::OutputName(const CString& base, BYTE kind) {
  CString ext = GetDefaultExtension(kind);
  ext.MakeLower();
  return base + "." + ext;
}

void CVcdConvertDlg::ShowAbout() {
  CToolAboutDlg about(kAbout, this);
  about.DoModal();
}

void CVcdConvertDlg::BuildInsertDialog(InsertDialogSpec& spec) {
  spec.filter = AfxFindString(IDS_FILTER_DAT);
  spec.filterIndex = 1;
  spec.defaultExt = "DAT";
  spec.titleId = IDS_INSERT_TITLE;
}

CString CVcdConvertDlg::RefusedFileName(const CString& path) {
  CString tail = path.Right(3);
  return tail == "DAT" || tail == "dat" ? CString() : CString(AfxFindString(IDS_NOT_DAT));
}

std::vector<CString> CVcdConvertDlg::OutputNames(const CString& base, int mode) {
  std::vector<CString> names;
  if (mode == 0) names.push_back(OutputName(base, kKindVcd1));
  if (mode == 1 || mode == 3) names.push_back(OutputName(base, kKindAud1));
  if (mode == 2 || mode == 3) names.push_back(OutputName(base, kKindVid1));
  return names;
}

bool CVcdConvertDlg::MayOverwrite(const CString& base, int mode) {
  for (const CString& name : OutputNames(base, mode)) {
    if (Exists(name) && !AskYes(IDS_OVERWRITE)) return false;
  }
  return true;
}

CBatchToolDlg::FileResult CVcdConvertDlg::ConvertFile(const CString& path, const CString& base,
                                                      int mode) {
  m_currentOutput.Empty();
  if (mode < 0 || mode > 3) return FileResult::Skipped;
  if (!MayOverwrite(base, mode)) {
    ReportSkippedFile();
    return FileResult::Skipped;
  }
  BOOL result;
  if (mode == 0) {
    m_currentOutput = OutputName(base, kKindVcd1);
    result = SevrinDLL_MPEG1VCDSysExtractFromFile(path, m_currentOutput, m_hWnd, WM_PALLICK);
  } else {
    static const int kSelection[] = {0, SEVRIN_DEMUX_AUDIO, SEVRIN_DEMUX_VIDEO,
                                     SEVRIN_DEMUX_AUDIO_AND_VIDEO};
    // Stale files under Sevrin's names of the streams asked for would otherwise
    // be taken for this file's output.
    const bool audio = mode == 1 || mode == 3, video = mode == 2 || mode == 3;
    if (audio) DeleteFileA(AudioName(base));
    if (video) DeleteFileA(VideoName(base));
    result = SevrinDLL_MPEG1VCDDemuxFromFile(path, base, kSelection[mode], m_hWnd, WM_PALLICK);
    if ((result & 0xFF) != 0) {
      if (audio) MoveToFinalName(AudioName(base), OutputName(base, kKindAud1));
      if (video) MoveToFinalName(VideoName(base), OutputName(base, kKindVid1));
    }
  }
  if ((result & 0xFF) != 0) return FileResult::Converted;
  // The library leaves its reason in the last error.
  char reason[256];
  if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, GetLastError(), 0, reason, sizeof reason,
                     nullptr) == 0)
    lstrcpynA(reason, "the Video CD library failed.", sizeof reason);
  NoteFailure(path, reason);
  return FileResult::Failed;
}

void CVcdConvertDlg::DeleteCurrentOutput() {
  if (!m_currentOutput.IsEmpty()) DeleteFileA(m_currentOutput);
}
