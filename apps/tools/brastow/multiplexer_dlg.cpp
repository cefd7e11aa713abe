/*
 * Runs the main dialog: it lets the user pick an audio and a video source, shows their properties,
 * and follows and cancels a running multiplex. A source is opened into a local object first and
 * moved into `m_job` only after all checks and questions, so a refused file leaves the previous
 * source in place. `m_idle` ties the progress and cancel handlers to the multiplex command: while
 * it is 0, Cancel requests a stop, which the next progress report passes on. The name fields show
 * a temporary text during opening, so each way out of an open handler has to restore them.
 */
#include "apps/tools/brastow/multiplexer_dlg.h"

#include <cstdio>

#include "apps/common/app_utilities.h"
#include "apps/tools/brastow/brastow_resources.h"
#include "apps/tools/brastow/multiplexer_about_dlg.h"
#include "apps/tools/brastow/source_filters.h"
#include "apps/tools/common/failure_text.h"
#include "platform/framework/app.h"
#include "platform/framework/file_dialog.h"
#include "platform/framework/ui_host.h"
#include "mpeglib/access/video_syntax.h"

// The number is assigned at run time, so it can't be a compile-time constant, and the message map
// needs ON_REGISTERED_MESSAGE for it.
const UINT WM_QOLT = RegisterWindowMessageA("QOLT");

namespace {

// 33 is 15 + 3 + 15, the length of a shortened name, so shortening never makes a name longer.
constexpr int kShortNameLimit = 33;
constexpr int kShortNameEnds = 15;

// The string must hold one integer placeholder in printf style. Text beyond 255 bytes is cut off.
CString Format(UINT id, int value) {
  char text[256];
  std::snprintf(text, sizeof text, AfxFindString(id), value);
  return text;
}

// These strings mark the place with %1 instead of a printf placeholder, so the number is turned
// into text first.
CString FormatPercent(UINT id, int percent) {
  char number[16];
  std::snprintf(number, sizeof number, "%d", percent);
  CString text;
  AfxFormatString1(text, id, number);
  return text;
}

// Keeps the trailing slash: "/a/b.mpg" gives "/a/". Without a slash ReverseFind returns -1 and the
// result is empty.
CString FolderOf(const CString& path) { return path.Left(path.ReverseFind('/') + 1); }

}  // namespace

// Counted in characters, not bytes: a path is UTF-8 text.
CString ShortDisplayName(const CString& path) {
  const char* start = path;
  const char* end = start + path.GetLength();
  int characters = 0;
  const char* head = start;  // behind the first kShortNameEnds characters
  // One pass counts the characters and notes where the 15th ends, since a character may take
  // several bytes.
  for (const char* p = start; p < end; p = CharNextA(p))
    if (++characters == kShortNameEnds) head = CharNextA(p);
  if (characters <= kShortNameLimit) return path;
  const char* tail = end;
  for (int i = 0; i < kShortNameEnds; ++i) tail = CharPrevA(start, tail);
  // `head - start` is a length in bytes, but lies on a character boundary, as does `tail`. A path
  // of 40 characters gives its first 15, "..." and its last 15.
  return CString(start, int(head - start)) + "..." + tail;
}

BEGIN_MESSAGE_MAP(CMultiplexerDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_BN_CLICKED(IDC_OPEN_AUDIO, OnOpenAudio)
ON_BN_CLICKED(IDC_OPEN_VIDEO, OnOpenVideo)
ON_BN_CLICKED(IDC_ABOUT, OnAbout)
ON_REGISTERED_MESSAGE(WM_QOLT, OnMuxProgress)
END_MESSAGE_MAP()

CMultiplexerDlg::CMultiplexerDlg(CWnd* parent) : CDialog(IDD_MULTIPLEXER_DIALOG, parent) {
  m_hIcon = AfxGetApp() != nullptr ? AfxGetApp()->LoadIcon(IDR_BRASTOW_ICON) : 0;
}

BOOL CMultiplexerDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Centred on the screen.
  const ScreenFacts screen = AfxGetUiHost()->Screen();
  RECT r;
  GetWindowRect(&r);
  // Half of what the window leaves free goes to each side: a 400 wide window on a 1024 wide screen
  // starts at 312.
  MoveWindow((screen.width + r.left - r.right) / 2, (screen.height + r.top - r.bottom) / 2,
             r.right - r.left, r.bottom - r.top, FALSE);
  CString title;
  title.LoadString(IDS_MULTIPLEXER_TITLE);
  SetWindowText(title);
  AddAboutItemAndIcon(this, m_hIcon);
  m_job.audioRange = MsRange();
  m_job.videoRange = MsRange();
  CProgressCtrl* bar = static_cast<CProgressCtrl*>(GetDlgItem(IDC_MUX_PROGRESS));
  bar->SetRange(0, 100);
  bar->SetPos(0);
  return TRUE;
}

// Shows the names of the last accepted sources, or nothing before the first one, and so also
// removes the "opening" text.
void CMultiplexerDlg::RestoreDisplay() {
  SetDlgItemText(IDC_AUDIO_NAME, ShortDisplayName(m_audioName));
  SetDlgItemText(IDC_VIDEO_NAME, ShortDisplayName(m_videoName));
}

void CMultiplexerDlg::OnSysCommand(UINT id, LPARAM lParam) {
  // Windows uses the low four bits of a system command itself, so they are masked off before
  // comparing.
  if ((id & 0xFFF0) == IDM_ABOUTBOX)
    ShowAbout();
  else
    CDialog::OnSysCommand(id, lParam);
}

void CMultiplexerDlg::ShowAbout() {
  CMultiplexerAboutDlg about(this);
  about.DoModal();
}

void CMultiplexerDlg::OnAbout() {
  ShowAbout();
  AfxPumpMessages();
}

void CMultiplexerDlg::OnPaint() {
  if (IsIconic())
    PaintIconicDialog(this, m_hIcon);
  else
    CDialog::OnPaint();
}

HCURSOR CMultiplexerDlg::OnQueryDragIcon() { return (HCURSOR)m_hIcon; }
void CMultiplexerDlg::OnDestroy() { CDialog::OnDestroy(); }

// Restoring the names comes after the box, so the "opening" text stays visible behind it until the
// user has answered.
void CMultiplexerDlg::Refuse(UINT id) {
  MessageBeep(MB_ICONEXCLAMATION);
  AfxMessageBox(id, MB_ICONEXCLAMATION);
  RestoreDisplay();
}

void CMultiplexerDlg::Refuse(const CString& text) {
  MessageBeep(MB_ICONEXCLAMATION);
  AfxMessageBox(text, MB_ICONEXCLAMATION);
  RestoreDisplay();
}

bool CMultiplexerDlg::Ask(UINT id) {
  MessageBeep(MB_ICONQUESTION);
  return AfxMessageBox(id, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// ---- properties --------------------------------------------------------------

void CMultiplexerDlg::ShowAudioProperties() {
  const CAudioSource& a = m_job.audioSource;
  const AudioFormatRecord& f = a.format;
  SetDlgItemText(IDC_AUDIO_SIZE_LABEL, AfxFindString(IDS_SIZE_LABEL));
  SetDlgItemText(IDC_AUDIO_LENGTH, Format(IDS_AUDIO_LENGTH, (int)a.info.count));
  SetDlgItemText(IDC_AUDIO_LAYER, Format(IDS_LAYER, f.layer));
  // The mode strings must have consecutive ids in the order of the `channelMode` values, starting
  // with mono at 0. Values above stereo get the "unknown" text.
  const UINT mode =
      f.channelMode <= kChannelStereo ? IDS_MODE_MONO + f.channelMode : (UINT)IDS_MODE_UNKNOWN;
  SetDlgItemText(IDC_AUDIO_MODE, AfxFindString(mode));
  SetDlgItemText(IDC_AUDIO_BIT_RATE, Format(IDS_BIT_RATE, (int)f.bitRate));
  SetDlgItemText(IDC_AUDIO_SAMPLING, Format(IDS_SAMPLING, f.samplingRate));
  SetDlgItemText(IDC_AUDIO_TAG, AfxFindString(a.IsVideoCdCompliant() ? IDS_TAG_VCD : IDS_TAG_AUD1));
}

void CMultiplexerDlg::ShowVideoProperties(UINT tagId) {
  // Needs an open video source, as the pointer is used unchecked; TakeVideo calls this after it
  // has moved one in.
  const CVideoSource* v = m_job.OpenVideoSource();
  const VideoFormatRecord& f = v->format;
  SetDlgItemText(IDC_VIDEO_SIZE_LABEL, AfxFindString(IDS_SIZE_LABEL));
  SetDlgItemText(IDC_VIDEO_LENGTH, Format(IDS_VIDEO_LENGTH, (int)v->info.count));
  char text[256];
  std::snprintf(text, sizeof text, AfxFindString(IDS_PICTURE_SIZE), (int)f.horizontalSize,
                (int)f.verticalSize);
  SetDlgItemText(IDC_VIDEO_SIZE, text);
  // The stored value counts units of 2 KB: 20 shows as 40.
  SetDlgItemText(IDC_VIDEO_VBV, Format(IDS_VBV, f.vbvBufferSizeValue * 2));
  // The stored value counts units of 400 bit/s: 2875 shows as 1,150,000.
  SetDlgItemText(IDC_VIDEO_BIT_RATE, Format(IDS_BIT_RATE, (int)(f.bitRateValue * 400)));
  std::snprintf(text, sizeof text, AfxFindString(IDS_PICTURE_RATE),
                (double)video::StoredPictureRate(f.frameRateCode));
  SetDlgItemText(IDC_VIDEO_RATE, text);
  SetDlgItemText(IDC_VIDEO_TAG, AfxFindString(tagId));
}

// ---- opening ---------------------------------------------------------------

void CMultiplexerDlg::OnOpenAudio() {
  CString path;
  BYTE kind = 0;
  if (!RunSourceDialog(this, SourceRole::Audio, path, kind)) return;
  SetDlgItemText(IDC_AUDIO_NAME, AfxFindString(IDS_OPENING));
  AfxPumpMessages();
  // Kind 0 means that the dialog returned no usable filter index; the file is dropped without a
  // message.
  if (kind == 0) {
    RestoreDisplay();
    return;
  }
  if (!PathFitsStream(path)) {
    Refuse(PathTooLongText(path));
    return;
  }
  // The file is opened into a local object, so a failure does not touch the source already in the
  // job.
  CAudioSource opened;
  BYTE result;
  {
    CWaitCursor wait;
    result = opened.Open(path, false);
  }
  if (result != kSourceOpened) {
    Refuse(AudioOpenMessage(result));
    return;
  }
  // Compliance is asked about only when the file was picked through the Video CD filter; with
  // another filter a noncompliant stream is taken without a question.
  if (kind == kKindVcd1 && !opened.IsVideoCdCompliant() && !Ask(IDS_AUDIO_NOT_VCD)) {
    opened.Close(false);  // the previous source stays
    RestoreDisplay();
    return;
  }
  CWaitCursor wait;
  // The point of commitment: from here on nothing can refuse the file, so name, properties and
  // profile follow the new source.
  m_job.audioSource.TakeFrom(opened);
  m_audioName = path;
  RestoreDisplay();
  ShowAudioProperties();
  AfxGetApp()->WriteProfileString("Directories", SourceDirKey(kind), FolderOf(path));
  AfxGetApp()->WriteProfileInt("DefaultType", "Audio", kind);
  RealignRanges();
}

void CMultiplexerDlg::TakeVideo(CVideoSource& opened, bool mpeg2, const CString& path, BYTE kind) {
  CWaitCursor wait;
  // The job holds one video source at a time. The other role is closed first, so that
  // OpenVideoSource below can return nothing but the new one.
  CVideoSource& other = mpeg2 ? m_job.mpeg1Source : m_job.mpeg2Source;
  if (other.IsOpen()) other.Close(false);
  (mpeg2 ? m_job.mpeg2Source : m_job.mpeg1Source).TakeFrom(opened);
  m_videoName = path;
  RestoreDisplay();
  const CVideoSource& v = *m_job.OpenVideoSource();
  ShowVideoProperties(mpeg2 ? IDS_TAG_VID2 : v.IsVideoCdCompliant() ? IDS_TAG_VCD : IDS_TAG_VID1);
  AfxGetApp()->WriteProfileString("Directories", SourceDirKey(kind), FolderOf(path));
  AfxGetApp()->WriteProfileInt("DefaultType", "Video", kind);
  RealignRanges();
}

// One MPEG-1 and one MPEG-2 attempt at most, the filter's own first; a
// failure that the second attempt cannot mend shows its message.
void CMultiplexerDlg::OnOpenVideo() {
  CString path;
  BYTE kind = 0;
  if (!RunSourceDialog(this, SourceRole::Video, path, kind)) return;
  SetDlgItemText(IDC_VIDEO_NAME, AfxFindString(IDS_OPENING));
  AfxPumpMessages();
  if (kind == 0) {
    RestoreDisplay();
    return;
  }
  if (!PathFitsStream(path)) {
    Refuse(PathTooLongText(path));
    return;
  }
  // The chosen filter decides which decoder goes first; a file of the other standard is still
  // found by the second attempt.
  const bool mpeg2First = kind == kKindVid2 || kind == kKindPrg2;
  bool mpeg2 = mpeg2First;
  // Indexed by `mpeg2`. Each entry is set before its attempt and checked before switching, so the
  // loop ends after two passes at the latest.
  bool tried[2] = {false, false};
  UINT firstFailure = 0;  // the message of a first attempt that could not open the stream
  for (;;) {
    tried[mpeg2] = true;
    CVideoSource opened;
    BYTE result;
    {
      CWaitCursor wait;
      result = mpeg2 ? opened.OpenMpeg2(path, false) : opened.OpenMpeg1(path, false);
    }
    if (result == kSourceOpened) {
      const bool second = mpeg2 != mpeg2First;
      // Success on the second attempt means the video is not of the standard the filter promised,
      // so the user has to agree to it. On the first attempt only a Video CD mismatch raises a
      // question; 0 means none.
      const UINT question = second ? (mpeg2 ? IDS_ONLY_MPEG2_VIDEO : IDS_ONLY_MPEG1_VIDEO)
                            : !mpeg2 && kind == kKindVcd1 && !opened.IsVideoCdCompliant()
                                ? (UINT)IDS_VIDEO_NOT_VCD
                                : 0u;
      // A No closes only the new file; the earlier source stays in the job.
      if (question != 0 && !Ask(question)) {
        opened.Close(false);
        RestoreDisplay();
        return;
      }
      TakeVideo(opened, mpeg2, path, kind);
      return;
    }
    const VideoOpenStep step = VideoOpenFailure(result, mpeg2);
    if (step.tryOther && !tried[!mpeg2]) {
      // The first message is kept in case the second attempt has none of its own. For example, "no
      // stream" from MPEG-2 followed by an MPEG-1 result that merely points back to MPEG-2 ends
      // with the "no stream" message.
      if (step.message != 0 && firstFailure == 0) firstFailure = step.message;
      RestoreDisplay();
      mpeg2 = !mpeg2;
      continue;
    }
    const UINT message = step.message != 0 ? step.message : firstFailure;
    if (message != 0)
      Refuse(message);
    else
      RestoreDisplay();
    return;
  }
}

// ---- progress and cancel -------------------------------------------------------

LRESULT CMultiplexerDlg::OnMuxProgress(WPARAM wParam, LPARAM lParam) {
  // Called during Run: `wParam` is the percentage and `lParam`, if not 0, the address of a DWORD
  // that stops the job when set to 1.
  const int percent = (int)wParam;
  if (percent != m_lastPercent) {
    m_lastPercent = percent;
    // A minimized window shows just its title, so the bar is not updated there.
    if (IsIconic()) {
      SetWindowText(FormatPercent(IDS_ICONIC_PROGRESS, percent));
    } else {
      static_cast<CProgressCtrl*>(GetDlgItem(IDC_MUX_PROGRESS))->SetPos(percent);
      SetWindowText(FormatPercent(IDS_TITLE_PROGRESS, percent));
    }
  }
  if (lParam != 0 && m_idle != 0) *reinterpret_cast<DWORD*>(lParam) = 1;
  // Pumping lets the Cancel click and repaints through while OnOK is still running. A click
  // handled here sets `m_idle` after the test above, so the following report delivers it.
  AfxPumpMessages();
  return 0;
}

void CMultiplexerDlg::OnCancel() {
  // When idle, Cancel closes the open sources and ends the dialog. During a multiplex the sources
  // are in use, so it just leaves a request.
  if (m_idle != 0) {
    if (m_job.audioSource.IsOpen()) m_job.audioSource.Close(false);
    if (m_job.mpeg1Source.IsOpen()) m_job.mpeg1Source.Close(false);
    if (m_job.mpeg2Source.IsOpen()) m_job.mpeg2Source.Close(false);
    CDialog::OnCancel();
  } else {
    m_idle = 1;  // handed to the multiplexer by the next progress report
  }
  AfxPumpMessages();
}
