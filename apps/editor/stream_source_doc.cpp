// The source document: display, position, closing and the initialisers.
#include "apps/editor/stream_source_doc.h"

#include "apps/common/app_utilities.h"
#include "apps/editor/drawdib_image.h"
#include "apps/editor/kavlo_app.h"
#include "apps/editor/kavlo_resources.h"
#include "apps/editor/main_frame.h"
#include "apps/editor/clipboard.h"
#include "apps/editor/sequence_list.h"
#include "apps/editor/source_list.h"
#include "apps/editor/stream_file.h"
#include "mpeglib/streams/handles/audio_stream.h"
#include "mpeglib/streams/display/video_display.h"
#include "mpeglib/streams/handles/video_navigation.h"

// Turns one opened stream file into a document with a current frame, two marks and a decoded
// picture. The initialisers take range, rate and out mark from the stream header once the file is
// attached; after that SetCurrentFrame and PlayStep both go through ShowFrame, which moves the
// position and decodes. Frames count from 1 here, while the decoder's picture numbers count from
// 0. Closing first clears the source out of projects, clipboard and undo lists, asking where it is
// used, and only then calls the base class.
IMPLEMENT_DYNAMIC(CStreamSourceDoc, CStreamDoc)

CStreamSourceDoc::CStreamSourceDoc(BYTE kind) : CStreamDoc(kRoleSource, kind) {}

// The display is stopped while the stream file still exists, because showing a frame reads its
// picture from that file.
CStreamSourceDoc::~CStreamSourceDoc() {
  StopAndCloseDisplay();
  RemoveStreamFile();
}

// The source number is read from the file itself, so the list entry has to go before the delete.
// The null pointer left behind makes a second call do nothing, as when EmptyDocument is followed
// by the destructor.
void CStreamSourceDoc::RemoveStreamFile() {
  if (m_streamFile == nullptr) return;
  if (CFichierListe* list = SourceList())
    list->RemoveBySourceNumber(m_streamFile->GetSourceIndex(), 1);
  delete m_streamFile;
  m_streamFile = nullptr;
}

int CStreamSourceDoc::EditMode() {
  CKavloApp* app = KavloApp();
  return app != nullptr ? app->EditMode() : 0;
}

// ---- display ----------------------------------------------------------------------

int CStreamSourceDoc::OpenDisplay(uint32_t frame, CPictureHolder*, bool) {
  // Nothing is decoded here; the call only sets rate and position. It gives 0 without a picture
  // format or any header, and -1 for a frame before the first. A frame past the last is turned
  // away later by ShowFrame.
  if (m_streamFile == nullptr || m_streamFile->GetPictureFormat() == nullptr) return 0;
  const AVIStreamHeader* header = m_streamFile->GetVideoHeader();
  if (header == nullptr) header = m_streamFile->GetAudioHeader();
  if (header == nullptr) return 0;
  // The rate is kept as a fraction, so 30000 over 1001 stays exact.
  m_frameRate = CFrameRate{header->dwRate, header->dwScale};
  m_currentFrame = frame;
  return frame < m_firstFrame ? -1 : 1;
}

int CStreamSourceDoc::CloseDisplay(bool) { return 1; }

bool CStreamSourceDoc::PlayStep() {
  if (!m_state.IsSet(kDocPlaying)) return false;
  // Only -1 ends playback; a result of 0 lets it go on. With m_lastFrame 100 and the position at
  // 100, frame 101 is refused, the position stays at 100 and the step returns false.
  return ShowFrame(m_currentFrame + 1, m_picture.Get(), 0) != -1;
}

int CStreamSourceDoc::ShowFrame(uint32_t frame, CDibImage* image, int) {
  if (m_streamFile == nullptr) return 0;
  if (image != nullptr && image->Bits() == nullptr)
    image->Reshape(m_streamFile->GetPictureFormat(), nullptr);
  // The range is tested before the position is stored, so a refused frame leaves m_currentFrame as
  // it was.
  if (frame < m_firstFrame || frame > m_lastFrame) return -1;
  m_currentFrame = frame;
  int result;
  {
    CWaitCursor wait;
    result = m_streamFile->GetPicture(frame, image);
  }
  // The bits are dropped so that the previous picture does not stand in for a frame that gave
  // none.
  if ((result == 0 || result == -1) && image != nullptr) image->ReleaseBits();
  return result;
}

void CStreamSourceDoc::SetCurrentFrame(uint32_t frame) {
  // While playing, PlayStep owns the position, so requests from elsewhere are ignored.
  if (m_streamFile == nullptr || m_state.IsSet(kDocPlaying)) return;
  if (IsAudioKind()) {
    if (frame >= m_firstFrame && frame <= m_lastFrame) m_currentFrame = frame;
    UpdateAllViews(nullptr, kHintCurrentFrame);
    return;
  }
  if (!EnsureDisplayOpen()) return;
  // An out-of-range frame keeps the old position, but the picture is still decoded again and the
  // views are told.
  if (frame >= m_firstFrame && frame <= m_lastFrame) m_currentFrame = frame;
  ShowFrame(m_currentFrame, m_picture.Get(), 0);
  UpdateAllViews(nullptr, kHintCurrentFrame);
}

// ---- emptying and closing ---------------------------------------------------------

void CStreamSourceDoc::EmptyDocument() {
  ResetState();
  RemoveStreamFile();
  m_currentFrame = 0;
  // Position 0 lies below the range 1..1, so an empty document stands on no frame.
  m_firstFrame = m_lastFrame = 1;
  CString title;
  title.LoadString(IDS_EMPTY_SOURCE);
  SetTitle(title);
}

namespace {
// Asks a question unless the program is closing (then the answer is Yes).
bool Confirmed(UINT question) {
  CKavloApp* app = KavloApp();
  if (app != nullptr && app->Options().IsSet(kOptionClosing)) return true;
  MessageBeep(MB_ICONQUESTION);
  return AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES;
}
}  // namespace

void CStreamSourceDoc::OnCloseDocument() {
  if (m_streamFile != nullptr) {
    if (IsBusy()) {
      AfxMessageBox(
          m_state.IsSet(kDocCreating) ? IDS_CLOSE_SOURCE_IN_CREATION : IDS_CLOSE_SOURCE_DECODING,
          MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    uint32_t number = m_streamFile->GetSourceIndex();
    CMainFrame* frame = KavloMainFrame();
    bool agreed = false;
    int use = frame != nullptr ? frame->GetSourceUseInProjects(number) : 0;
    // A use of 2 refuses the close outright, 1 needs the user's consent, and anything else lets it
    // continue. Without a main frame the use counts as 0, which is why frame needs no test in the
    // branch for 1.
    if (use == 2) {
      AfxMessageBox(IDS_CLOSE_SOURCE_DECODING, MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    if (use == 1) {
      if (!Confirmed(IDS_CLOSE_USED_SOURCE)) return;
      // One Yes also covers the clipboard, so its question is skipped; the undo lists still ask
      // their own.
      agreed = true;
      frame->RemoveSourceFromProjects(number);
    }
    if (ClipboardListUsing((int32_t)number) != nullptr) {
      if (!agreed && !Confirmed(IDS_CLOSE_CLIPBOARD_SOURCE)) return;
      ClearClipboard();
    }
    if (frame != nullptr && frame->IsSourceInUndoLists(number)) {
      if (!Confirmed(IDS_CLOSE_UNDO_SOURCE)) return;
      frame->RemoveSourceFromUndoLists(number);
    }
  }
  CStreamDoc::OnCloseDocument();
}

// ---- initialisers -----------------------------------------------------------------

bool CStreamSourceDoc::InitAudioSourceDoc() {
  if (m_streamFile == nullptr) return true;
  AudioStreamPrepare(m_streamFile->GetAudioStream(), 1);
  AfxPumpMessages();
  m_currentFrame = 1;
  if (const AVIStreamHeader* header = m_streamFile->GetAudioHeader()) {
    // As frames count from 1, the stream length is also the number of the last frame.
    m_lastFrame = header->dwLength;
    m_frameRate = CFrameRate{header->dwRate, header->dwScale};
    m_state.Clear(kDocViewsHaveRate);
    m_markOut = m_lastFrame;
  }
  return true;
}

bool CStreamSourceDoc::MakeSourcePreview() {
  if (m_streamFile == nullptr) return true;
  HGLOBAL video = m_streamFile->GetVideoStream();
  if (!VideoDecoderOpen(video, 1)) return false;
  AfxPumpMessages();
  int32_t first = GetNearestINumber(video, 0, 0);
  // Converts the picture number to a frame number: picture 0 becomes frame 1. A search result of
  // -1 gives position 0, skips decoding and ends in false below.
  m_currentFrame = (uint32_t)(first + 1);
  HGLOBAL dib = first >= 0 ? VideoDecodePicture(video, first, 0) : 0;
  if (dib == 0) return false;
  if (const AVIStreamHeader* header = m_streamFile->GetVideoHeader()) {
    m_lastFrame = header->dwLength;
    m_markOut = m_lastFrame;
    m_frameRate = CFrameRate{header->dwRate, header->dwScale};
    m_state.Clear(kDocViewsHaveRate);
  }
  const BITMAPINFOHEADER* format = m_streamFile->GetPictureFormat();
  CDibImage* image = CreateDisplayImage(format);
  // The old picture is reset only after this test, so it survives when no image can be made for
  // the format.
  if (image == nullptr) return false;
  m_picture.Reset();
  m_picture.Attach(image, true);
  image->Reshape(format, nullptr);
  image->CreateFromPackedDib(dib);
  return true;
}

bool CStreamSourceDoc::MakeSourcePreview2() { return MakeSourcePreview(); }

// ---- snapped marks ----------------------------------------------------------------

void CStreamSourceDoc::SnapMarkIn(uint32_t frame, bool snap) {
  if (!snap || m_streamFile == nullptr) {
    m_markIn = frame;
    UpdateAllViews(nullptr, kHintMarkIn);
    return;
  }
  // When snapping, the search starts at the current frame and frame is not used. From c = 10, a
  // result of 7 puts both mark and position at 7; a result above 10 counts as not found and falls
  // back to 10.
  uint32_t c = m_currentFrame;
  int32_t f = (int32_t)c;
  m_streamFile->FindNearestPicture(&f, 1, false);
  if (f > (int32_t)c) {
    EditorDebugText(" Wng : OnUpdateIn with EditIPOnly can't found position !!");
    f = (int32_t)c;
  }
  m_markIn = (uint32_t)f;
  if ((uint32_t)f != c) {
    // Stored directly too, because SetCurrentFrame returns early while playing or when the display
    // does not open, and the position must still match the mark.
    m_currentFrame = (uint32_t)f;
    SetCurrentFrame((uint32_t)f);
  }
  UpdateAllViews(nullptr, kHintMarkIn);
}

void CStreamSourceDoc::SnapMarkOut(uint32_t frame, int path) {
  uint32_t c = m_currentFrame;
  int32_t f = (int32_t)c;
  if (m_streamFile != nullptr && path == kOutGop) {
    m_streamFile->FindNearestPicture(&f, 3, true);
    // A result before c means that the first search found nothing ahead. The second search then
    // runs and the larger result wins: c = 20, f = -1 and g = 22 give 22.
    if (f < (int32_t)c) {
      int32_t g = (int32_t)c;
      m_streamFile->FindNearestPicture(&g, 1, true);
      f = f > g ? f : g;
    }
  } else if (m_streamFile != nullptr && path == kOutIp) {
    m_streamFile->FindNearestPicture(&f, 4, true);
    if ((int32_t)c > f) {
      EditorDebugText(" Wng : OnUpdateOut with EditIPOnly can't found position !!");
      f = (int32_t)c;
    }
  }
  // An unmoved position, which includes the kOutFrame path, takes the caller's frame as the mark.
  // Otherwise mark and position both move to f.
  if ((uint32_t)f == c) {
    m_markOut = frame;
  } else {
    m_currentFrame = (uint32_t)f;
    m_markOut = (uint32_t)f;
    SetCurrentFrame((uint32_t)f);
  }
  UpdateAllViews(nullptr, kHintMarkOut);
}
