// The documents' common base.
#include "apps/editor/stream_doc.h"

#include "apps/common/app_utilities.h"
#include "apps/editor/kavlo_app.h"
#include "apps/editor/stream_project_doc.h"

// Keeps the position, marks and playing state of a document and tells the views of each change by
// a hint. Frames set from outside are first clamped to the document's range. kDocDisplayClosed is
// set from construction on, cleared once OpenDisplay succeeds and set again after CloseDisplay.
// Closing goes in a fixed order: playing stops, the display closes, then the picture is dropped.
IMPLEMENT_DYNAMIC(CStreamDoc, CDocument)

CStreamDoc::CStreamDoc(uint32_t role, BYTE kind) : m_role(role), m_kind(kind) {
  m_state.Assign(kDocInitial | kDocDisplayClosed);
}

CStreamDoc::~CStreamDoc() {
  // In a destructor the virtual CloseDisplay resolves to this class's empty version, so a derived
  // display has to be closed before this point.
  StopAndCloseDisplay();
  DropPicture();
}

bool CStreamDoc::IsAudioKind() const {
  return m_kind == kKindAud1 || m_kind == kKindAud2 || m_kind == kKindAc3;
}

bool CStreamDoc::IsPlaying() const {
  return m_state.IsSet(kDocPlaying) || m_state.IsSet(kDocPlayingAlso);
}

// A loading project or a running creation makes each document busy, not just the one concerned.
bool CStreamDoc::IsBusy() const {
  CKavloApp* app = KavloApp();
  return IsPlaying() || m_state.IsSet(kDocCreating) || CStreamProjectDoc::IsLoading() ||
         (app != nullptr && app->Options().IsSet(kOptionCreating));
}

void CStreamDoc::DropPicture() {
  if (m_picture.Get() != nullptr) m_picture->ReleaseBits();
  m_picture.Reset();
}

void CStreamDoc::ResetState() {
  // Must precede the Assign below, which overwrites the flags that tell whether a display is open.
  StopAndCloseDisplay();
  DropPicture();
  m_hasAudio = 0;
  m_hasVideo = 0;
  m_currentFrame = m_markIn = m_markOut = 1;
  m_state.Assign(kDocInitial | kDocDisplayClosed);
  // 1000 / 40 gives 25 frames per second.
  m_frameRate = CFrameRate{1000, 40};
}

// With a range of 1 to 250, frame 0 becomes 1 and frame 300 becomes 250.
static uint32_t Clamp(uint32_t frame, uint32_t first, uint32_t last) {
  return frame < first ? first : frame > last ? last : frame;
}

void CStreamDoc::OnUpdateIn(uint32_t frame) {
  m_markIn = Clamp(frame, m_firstFrame, m_lastFrame);
  UpdateAllViews(nullptr, kHintMarkIn);
}

void CStreamDoc::OnUpdateOut(uint32_t frame) {
  m_markOut = Clamp(frame, m_firstFrame, m_lastFrame);
  UpdateAllViews(nullptr, kHintMarkOut);
}

int CStreamDoc::OpenDisplay(uint32_t, CPictureHolder*, bool) { return 0; }
int CStreamDoc::CloseDisplay(bool) { return 0; }
bool CStreamDoc::PlayStep() { return false; }
int CStreamDoc::ShowFrame(uint32_t, CPictureHolder*, bool) { return 0; }
int CStreamDoc::ShowFrame(uint32_t, CDibImage*, int) { return 0; }

void CStreamDoc::SetCurrentFrame(uint32_t frame) {
  m_currentFrame = Clamp(frame, m_firstFrame, m_lastFrame);
  UpdateAllViews(nullptr, kHintCurrentFrame);
}

BOOL CStreamDoc::EnsureDisplayOpen() {
  if (IsAudioKind() || !m_state.IsSet(kDocDisplayClosed)) return TRUE;
  // On 0 the flag stays set, so the next call tries to open again.
  if (OpenDisplay(m_currentFrame, &m_picture, false) == 0) return FALSE;
  m_state.Clear(kDocDisplayClosed);
  return TRUE;
}

BOOL CStreamDoc::StopPlaying() {
  if (IsAudioKind() || !IsPlaying()) return FALSE;
  m_state.Clear(kDocPlaying | kDocPlayingAlso);
  return TRUE;
}

// TRUE means that this call closed the display. FALSE covers audio kinds, a display already closed
// and a failed close, which leaves the flag clear.
BOOL CStreamDoc::StopAndCloseDisplay() {
  if (IsAudioKind()) return FALSE;
  StopPlaying();
  if (m_state.IsSet(kDocDisplayClosed)) return FALSE;
  if (!CloseDisplay(false)) return FALSE;
  m_state.Set(kDocDisplayClosed);
  return TRUE;
}
