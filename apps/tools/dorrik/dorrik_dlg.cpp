#include "apps/tools/dorrik/dorrik_dlg.h"

#include <sys/stat.h>

#include "apps/common/app_utilities.h"
#include "apps/common/stream_kind.h"
#include "apps/tools/common/failure_text.h"
#include "apps/tools/common/tool_about_dlg.h"
#include "apps/tools/dorrik/dorrik_resources.h"
#include "apps/tools/dorrik/program_remux.h"
#include "libs/streamdlls/hentra/hentra.h"
#include "libs/streamdlls/jorvane/jorvane.h"
#include "mpeglib/access/mpeg_vocabulary.h"

const UINT WM_DORRIK = RegisterWindowMessageA("Dorrik");
const UINT WM_DORRIK2 = RegisterWindowMessageA("Dorrik2");
const UINT WM_DORRIK3 = RegisterWindowMessageA("Dorrik3");

namespace {

const BatchToolConfig kConfig = {IDD_TRANSCODE_DIALOG,      IDR_DORRIK_ICON,
                                 IDC_ABOUT_BUTTON,
                                 /*setTitleAtStart=*/false, /*typeCheck=*/true,
                                 /*selectWhenDone=*/false,  /*removeFailedFiles=*/true};

const ToolAboutInfo kAbout = {IDD_TOOL_ABOUT,    IDR_DORRIK_ICON, IDC_ABOUT_ICON,
                              IDC_ABOUT_VERSION, "Jun 24 1999",   0,
                              IDB_LOGO_MASK,     IDB_LOGO_IMAGE};

enum Mode { kProgramToTransport = 0, kTransportToProgram = 1 };

bool Exists(const CString& path) {
  struct stat st;
  return ::stat(path, &st) == 0;
}

LONGLONG FileSize(const CString& path) {
  struct stat st;
  return ::stat(path, &st) == 0 ? (LONGLONG)st.st_size : 0;
}

// base + "." + the kind's stored extension in lower case.
CString LowerCaseName(const CString& base, BYTE kind) {
  CString ext = GetTranscoderDefaultExtension(kind);
  ext.MakeLower();
  return base + "." + ext;
}

// What a file that cannot be converted is, by the kind found.
const WrongKindText kNotConvertedTexts[] = {
    {kWrongKindSys1, IDS_MPEG1_SYSTEM},        {kWrongKindVid1, IDS_MPEG1_VIDEO},
    {kWrongKindAud1, IDS_MPEG1_AUDIO},         {kWrongKindVcd1, IDS_VIDEO_CD},
    {kWrongKindPrg2, IDS_PROGRAM_IN_MODE_1},   {kWrongKindVid2, IDS_MPEG2_VIDEO},
    {kWrongKindAud2, IDS_MPEG2_AUDIO},         {kWrongKindAc3, IDS_MPEG2_AUDIO},
    {kWrongKindTra2, IDS_TRANSPORT_IN_MODE_0},
};

// The type-check text of a library stream kind in a mode; 0 when accepted.
UINT TypeCheckMessage(uint32_t kind, int mode) {
  const bool accepted = (mode == kProgramToTransport && kind == kStreamMpeg2Program) ||
                        (mode == kTransportToProgram && kind == kStreamMpeg2Transport);
  return accepted ? 0
                  : TextOfWrongKind(kNotConvertedTexts, WrongKindResult(kind), IDS_NOT_IDENTIFIED);
}

}  // namespace

CString GetTranscoderDefaultExtension(BYTE kind) {
  switch (kind) {
    case kKindAud1:
    case kKindVid2:
    case kKindPrg2:
    case kKindTra2:
      return GetDefaultExtension(kind);
    default:
      return CString();
  }
}

BEGIN_MESSAGE_MAP(CTranscodeDlg, CBatchToolDlg)
ON_WM_PAINT()
ON_BN_CLICKED(IDC_ABOUT_BUTTON, OnAbout)
ON_REGISTERED_MESSAGE(WM_DORRIK, OnProgress)
ON_REGISTERED_MESSAGE(WM_DORRIK2, OnDemuxProgress)
ON_REGISTERED_MESSAGE(WM_DORRIK3, OnRemuxProgress)
END_MESSAGE_MAP()

CTranscodeDlg::CTranscodeDlg(CWnd* parent) : CBatchToolDlg(kConfig, 0, parent) {}

LRESULT CTranscodeDlg::OnDemuxProgress(WPARAM wParam, LPARAM lParam) {
  return ReportPercent((int)((wParam / 2) & 0xFF), lParam);
}

LRESULT CTranscodeDlg::OnRemuxProgress(WPARAM wParam, LPARAM lParam) {
  return ReportPercent((int)(BYTE)(wParam / 2 + 50), lParam);
}

void CTranscodeDlg::ShowAbout() {
  CToolAboutDlg about(kAbout, this);
  about.DoModal();
}

void CTranscodeDlg::BuildInsertDialog(InsertDialogSpec& spec) {
  const bool transport = m_modeList->GetCurSel() == kTransportToProgram;
  const BYTE kind = transport ? kKindTra2 : kKindPrg2;
  CString filter(AfxFindString(transport ? IDS_FILTER_TRA2 : IDS_FILTER_PRG2));
  AddExtensionToFilter(filter, GetTranscoderDefaultExtension(kind), 1);
  filter += AfxFindString(IDS_FILTER_ALL);
  filter.Replace("\n", "|");
  filter += "|";
  spec.filter = filter.str();
  spec.filterIndex = 1;
  spec.defaultExt = GetTranscoderDefaultExtension(kind);
  spec.titleId = transport ? IDS_INSERT_TRANSPORT_TITLE : IDS_INSERT_PROGRAM_TITLE;
}

BOOL CTranscodeDlg::CheckSourceType(const CString& path, int mode) {
  if (!PathFitsStream(path)) {
    ShowMessage(PathTooLongText(path), IDS_INVALID_FILES, MB_ICONEXCLAMATION, 0);
    return FALSE;
  }
  uint32_t kind = kStreamUndetermined;
  const UINT message =
      IdentifyStreamKind(path, &kind) ? TypeCheckMessage(kind, mode) : (UINT)IDS_NOT_IDENTIFIED;
  if (message == 0) return TRUE;
  ShowMessage(TextWithPath(message, path), IDS_INVALID_FILES, MB_ICONEXCLAMATION, message);
  return FALSE;
}

BOOL CTranscodeDlg::HasRoomForTwice(const CString& base, const CString& path) {
  ULONGLONG freeBytes = 0;
  if (!GetFreeDiskSpace64(base, &freeBytes)) return TRUE;
  return freeBytes > 2 * (ULONGLONG)FileSize(path);
}

CBatchToolDlg::FileResult CTranscodeDlg::Failure(const CString& path, uint16_t code) {
  NoteFailure(path, code);
  return FileResult::Failed;
}

CBatchToolDlg::FileResult CTranscodeDlg::Skip(FileResult how) {
  ReportSkippedFile();
  return how;
}

std::vector<CString> CTranscodeDlg::OutputNames(const CString& base, int mode) {
  if (mode != kProgramToTransport && mode != kTransportToProgram) return {};
  return {base + "." +
          GetTranscoderDefaultExtension(mode == kProgramToTransport ? kKindTra2 : kKindPrg2)};
}

CBatchToolDlg::FileResult CTranscodeDlg::ConvertFile(const CString& path, const CString& base,
                                                     int mode) {
  m_currentOutputs.clear();
  const std::vector<CString> names = OutputNames(base, mode);
  if (names.empty()) return FileResult::Skipped;
  const CString& output = names.front();
  if (Exists(output) && !AskYes(IDS_OVERWRITE, output)) return Skip(FileResult::Skipped);
  m_currentOutputs.push_back(output);

  // What a failed conversion wrote is not a stream: it goes.
  if (mode == kProgramToTransport) {
    if (MPEG2PSToTSFile(path, output, m_hWnd, WM_DORRIK) != 0) return FileResult::Converted;
    DeleteFileA(output);
    return Failure(path, HentraDLL_GetMPEGErrorCode());
  }
  if (JorvaneDLL_M2TSDemuxPSFromFile(path, output, m_hWnd, WM_DORRIK) != 0)
    return FileResult::Converted;
  const uint16_t error = JorvaneDLL_GetMPEGErrorCode();
  DeleteFileA(output);
  if (error != kErrorPesLengthUnknown) return Failure(path, error);
  return ConvertThroughElementaryStreams(path, base, output);
}

namespace {

// The two elementary streams of the second way, under a name of their own
// in the system's temporary folder, removed when the file is done.
class ElementaryTemporaries {
 public:
  ElementaryTemporaries() {
    char folder[MAX_PATH], name[MAX_PATH];
    if (GetTempPathA(sizeof folder, folder) != 0 && GetTempFileNameA(folder, "dor", 0, name) != 0) {
      m_reserved = name;  // held until the end, so that no other job takes the name
      m_base = m_reserved.Left(m_reserved.ReverseFind('.'));
    }
  }
  ~ElementaryTemporaries() {
    if (!Ready()) return;
    DeleteFileA(Audio());
    DeleteFileA(Video());
    DeleteFileA(m_reserved);
  }
  ElementaryTemporaries(const ElementaryTemporaries&) = delete;
  ElementaryTemporaries& operator=(const ElementaryTemporaries&) = delete;

  bool Ready() const { return !m_reserved.IsEmpty(); }
  // The base the demultiplexer names its files from, and those files.
  const CString& Base() const { return m_base; }
  CString Audio() const { return m_base + ".abs"; }
  CString Video() const { return m_base + ".vbs"; }

 private:
  CString m_reserved;
  CString m_base;
};

}  // namespace

// Demultiplexes the transport stream into elementary streams and multiplexes
// them again into the program stream. Until that succeeds the batch counts
// as failed.
CBatchToolDlg::FileResult CTranscodeDlg::ConvertThroughElementaryStreams(const CString& path,
                                                                         const CString& base,
                                                                         const CString& output) {
  m_currentOutputs.clear();
  if (!AskYes(IDS_NOT_DIRECTLY_CONVERTIBLE, path)) return Skip(FileResult::SkippedEndingBatch);
  if (!HasRoomForTwice(base, path)) {
    AfxPumpMessages();
    return FileResult::NoRoom;
  }
  ElementaryTemporaries streams;
  if (!streams.Ready()) return Failure(path, kErrorFileCreate);
  // A cancel after either call deletes the program stream; the streams go with `streams`.
  m_currentOutputs = {output};
  const int demuxed = JorvaneDLL_M2TSDemuxESFromFile(path, streams.Base(), 0, m_hWnd, WM_DORRIK2);
  if (m_runFlag == 1) return FileResult::Converted;
  if (demuxed == 0) return Failure(path, JorvaneDLL_GetMPEGErrorCode());

  uint16_t remuxError = 0;
  const RemuxResult remux =
      RemultiplexProgram(streams.Audio(), streams.Video(), output, m_hWnd, WM_DORRIK3, &remuxError);
  if (m_runFlag == 1 || remux == RemuxResult::Multiplexed) return FileResult::Converted;
  DeleteFileA(output);
  m_currentOutputs.clear();
  const UINT question = remux == RemuxResult::AudioRefused   ? IDS_AUDIO_NOT_OPENED
                        : remux == RemuxResult::VideoRefused ? IDS_VIDEO_NOT_OPENED
                                                             : IDS_REMUX_FAILED;
  // The summary names the reason: the multiplexer's error, or the question's first line.
  const CString asked(AfxFindString(question));
  if (question == IDS_REMUX_FAILED)
    NoteFailure(path, remuxError);
  else
    NoteFailure(path, asked.Left(asked.Find("\n")));
  if (AskYes(question)) {
    KeepStream(streams.Audio(), LowerCaseName(base, kKindAud1));
    KeepStream(streams.Video(), LowerCaseName(base, kKindVid2));
  }
  return Skip(question == IDS_REMUX_FAILED ? FileResult::SkippedEndingBatch
                                           : FileResult::SkippedFailingSummary);
}

// Moves a kept stream to its name beside the program stream; an existing
// file of that name is replaced only with the user's consent.
void CTranscodeDlg::KeepStream(const CString& stream, const CString& name) {
  if (Exists(name)) {
    if (!AskYes(IDS_OVERWRITE, name)) return;
    DeleteFileA(name);
  }
  MoveFileA(stream, name);
}

void CTranscodeDlg::DeleteCurrentOutput() {
  for (const CString& name : m_currentOutputs) DeleteFileA(name);
  m_currentOutputs.clear();
}
