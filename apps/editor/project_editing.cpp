// The editing commands of projects and the copy of a source's selection:
// copy, cut, delete, paste with its compatibility checks, one level of undo
// and effects laid over the marked range.
#include <memory>

#include "apps/common/app_utilities.h"
#include "apps/editor/clipboard.h"
#include "apps/editor/editor_kinds.h"
#include "apps/editor/effect.h"
#include "apps/editor/kavlo_resources.h"
#include "apps/editor/stream_file.h"
#include "apps/editor/stream_project_doc.h"
#include "apps/editor/stream_source_doc.h"
#include "mpeglib/access/format_api.h"
#include "mpeglib/streams/handles/audio_stream.h"
#include "platform/framework/app.h"

namespace {

// The formats of the source of a list's piece at frame 1 (each may be missing).
struct ListSourceFormats {
  // Borrowed from the list's piece, while the two formats below are copies freed with this struct.
  // Null for a missing or empty list, and then both formats are null too.
  CStreamFile* source = nullptr;
  std::unique_ptr<AudioFormatRecord> audio;
  std::unique_ptr<VideoFormatRecord> video;

  explicit ListSourceFormats(const CSequenceList* list) {
    if (list == nullptr || list->IsEmpty()) return;
    source = list->GetSequenceSource(list->FindSequenceAt(1));
    if (source == nullptr) return;
    audio.reset(source->CopyAudioFormat());
    video.reset(source->CopyVideoFormat());
  }
};

bool KindTakesAudio(BYTE kind) { return kind != 0 && kind != kKindVid1 && kind != kKindVid2; }
bool KindTakesVideo(BYTE kind) {
  return kind != 0 && kind != kKindAud1 && kind != kKindAud2 && kind != kKindAc3;
}

// The paste table: whether a piece of a source kind fits a project kind
// with the compatibility code c.
bool KindAccepts(uint32_t source, BYTE project, int c) {
  // The code c is 0 for a fit, 2 for a failed audio check, 3 for video and 4 for both; 1 reports
  // an empty clipboard.
  const bool audioProject = project == kKindAud1 || project == kKindAud2;
  switch (source) {
    case kKindAud1:
    case kKindAud2:
      return audioProject && c == 0;
    case kKindVid1:
      return project == kKindVid1 && c == 0;
    case kKindSys1:
    case kKindVcd1:
      // An audio project uses just the sound of a multiplexed source, so a video mismatch (3) is
      // accepted and an audio mismatch (2) is not. For a video project it is the reverse.
      if (audioProject) return c != 2;
      if (project == kKindVid1) return c != 3;
      return (project == kKindSys1 || project == kKindVcd1) && c == 0;
    case kKindVid2:
      return project == kKindVid2 && c == 0;
    case kKindPrg2:
    case kKindTra2:
      if (audioProject) return c != 2;
      if (project == kKindVid2) return c != 3;
      return (project == kKindPrg2 || project == kKindTra2) && c == 0;
    case kKindAc3:
      return project == kKindAc3 && c == 0;
    default:
      return false;
  }
}

// Code 3, or 4 when the audio failed already.
int VideoFailure(int code) { return code != 0 ? 4 : 3; }

}  // namespace

void CStreamProjectDoc::Refuse(UINT message) {
  MessageBeep(MB_ICONEXCLAMATION);
  AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}

// ---- copies -------------------------------------------------------------------------

bool CStreamSourceDoc::CopySelection() {
  if (CStreamProjectDoc::IsLoading()) return false;
  if (m_streamFile == nullptr) {
    MessageBeep(MB_ICONEXCLAMATION);
    AfxMessageBox(IDS_COPY_EMPTY_SOURCE, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (m_markIn > m_markOut) {
    MessageBeep(MB_ICONEXCLAMATION);
    AfxMessageBox(IDS_INVALID_SELECTION, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  auto* piece = new CSequencePreview(m_markIn, m_markIn, m_markOut,
                                     (int32_t)m_streamFile->GetSourceIndex(), m_frameRate);
  piece->m_source = m_streamFile;
  // With a mark in of 101 the move is 1 - 101 = -100 and the piece starts at frame 1, the frame
  // that the paste checks look up.
  piece->MoveBy(1 - m_markIn);
  auto* list = new CSequenceList;
  list->SetFrameRate(m_frameRate);
  list->m_currentSource = m_streamFile;
  list->m_current = piece;
  list->PlaceElement(piece);
  SetClipboard(list, true);
  return true;
}

bool CStreamProjectDoc::CopySelection() {
  if (CStreamProjectDoc::IsLoading()) return false;
  if (m_markIn > m_markOut) {
    Refuse(IDS_INVALID_SELECTION);
    return false;
  }
  CSequenceList* copy = nullptr;
  if (m_editList == nullptr || !m_editList->CopyRange(copy, m_markIn, m_markOut)) return false;
  SetClipboard(copy, true);
  return true;
}

bool CStreamProjectDoc::CutSelection() {
  if (CStreamProjectDoc::IsLoading()) return false;
  if (m_markIn > m_markOut) {
    Refuse(IDS_INVALID_SELECTION);
    return false;
  }
  // The copy comes before DeleteRange, which removes the frames it reads.
  CopySelection();
  m_editList->DeleteRange(m_markIn, m_markOut);
  RevalidatePositions(m_markIn, m_markOut);
  ReleaseFormats();
  if (!m_editList->IsEmpty()) SetModifiedFlag(TRUE);
  return true;
}

bool CStreamProjectDoc::DeleteSelection(bool keepGap) {
  if (CStreamProjectDoc::IsLoading()) return false;
  if (m_markIn > m_markOut) {
    Refuse(IDS_INVALID_SELECTION);
    return false;
  }
  // Saved because OnUpdateIn and OnUpdateOut may change the marks, while RevalidatePositions below
  // still needs the deleted range.
  const uint32_t in = m_markIn, out = m_markOut;
  CopySelection();
  if (keepGap) {
    m_editList->DeleteRange(in, out);
  } else {
    m_editList->DeleteAndClose(in, out);
    // The marked frames are gone, so both marks and the current frame go to the cut point; kinds
    // with video snap the marks there.
    OnUpdateIn(in);
    OnUpdateOut(in);
    SetCurrentFrame(in);
  }
  ReleaseFormats();
  RevalidatePositions(in, out);
  if (!m_editList->IsEmpty()) SetModifiedFlag(TRUE);
  return true;
}

// Sends the marks and the current frame through their own setters again if they lie in the changed
// range, ends included. After a cut of 10 to 19 a current frame of 15 is set again, one of 30
// stays untouched.
void CStreamProjectDoc::RevalidatePositions(uint32_t from, uint32_t to) {
  if (from <= m_markIn && m_markIn <= to) OnUpdateIn(m_markIn);
  if (from <= m_markOut && m_markOut <= to) OnUpdateOut(m_markOut);
  if (from <= m_currentFrame && m_currentFrame <= to) SetCurrentFrame(m_currentFrame);
}

// ---- paste ----------------------------------------------------------------------------

int CStreamProjectDoc::PrepareForPaste(CSequenceList* list) {
  if (list == nullptr) {
    if (GetClipboardCount() == 0) return 1;
    list = GetClipboardList(1);
    if (list == nullptr) return 0;
  }
  if (list->IsEmpty()) return 0;
  ListSourceFormats source(list);
  // With pieces in the project a known format is compared; without pieces, or without a format,
  // the source's one is adopted if the kind takes it, so this call can change the project.
  // GetPasteCompatibility checks without changing it.
  const bool hasPieces = !IsEditListEmpty();
  const AVIStreamHeader* header = nullptr;
  int code = 0;
  if (source.audio) {
    if (m_audioFormat != nullptr && hasPieces) {
      if (AudioFormatComp(m_audioFormat, source.audio.get(), 0) == 0) code = 2;
    } else if (KindTakesAudio(m_kind)) {
      delete m_audioFormat;
      m_audioFormat = new AudioFormatRecord(*source.audio);
      // The audio header sets the frame rate just while the project has no video format; a video
      // header adopted below replaces it.
      if (m_videoFormat == nullptr) header = source.source->GetAudioHeader();
    }
  }
  if (source.video) {
    if (m_videoFormat != nullptr && hasPieces) {
      if (VideoFormatCompatible(m_videoFormat, source.video.get()) == 0) code = VideoFailure(code);
    } else if (KindTakesVideo(m_kind)) {
      delete m_videoFormat;
      m_videoFormat = new VideoFormatRecord(*source.video);
      header = source.source->GetVideoHeader();
    }
  }
  if (header != nullptr) {
    // Frames per second are rate over scale, such as 30000 / 1001 = 29.97. Both lists get the same
    // value, so that edits and effects count frames alike.
    m_frameRate = CFrameRate{header->dwRate, header->dwScale};
    m_editList->SetFrameRate(m_frameRate);
    if (m_effectList != nullptr) m_effectList->SetFrameRate(m_frameRate);
    m_state.Clear(kDocViewsHaveRate);
  }
  return code;
}

int CStreamProjectDoc::GetPasteCompatibility(CSequenceList* list) {
  if (list == nullptr) {
    if (GetClipboardCount() == 0) return 1;
    list = GetClipboardList(1);
  }
  ListSourceFormats source(list);
  const bool hasPieces = !IsEditListEmpty();
  int code = 0;
  if (m_audioFormat != nullptr && hasPieces) {
    if (source.audio && AudioFormatComp(m_audioFormat, source.audio.get(), 0) == 0) code = 2;
  } else if (m_kind == kKindVcd1 && source.audio && !IsAudioVideoCdCompliant(source.audio.get())) {
    // A Video CD project without pieces has nothing to compare with, so the limits of the disc
    // format decide.
    code = 2;
  }
  if (m_videoFormat != nullptr && hasPieces) {
    if (source.video) {
      int fit = VideoFormatCompatible(m_videoFormat, source.video.get());
      if (fit == 0 || fit == 3 || fit == 4) code = VideoFailure(code);
    }
  } else if (m_kind == kKindVcd1 && source.video && !IsVideoVideoCdCompliant(source.video.get())) {
    code = VideoFailure(code);
  }
  return code;
}

bool CStreamProjectDoc::CanPaste(CSequenceList* list) {
  int c = GetPasteCompatibility(list);
  // Code 4 is settled here, because KindAccepts tests one side of a multiplexed source for audio
  // and video projects and would let it pass.
  if (c == 4) return false;
  if (list == nullptr) list = GetClipboardList(1);
  if (list == nullptr || list->IsEmpty()) return false;
  CStreamFile* source = list->GetSequenceSource(list->FindSequenceAt(1));
  return source != nullptr && KindAccepts(source->GetKind(), m_kind, c);
}

bool CStreamProjectDoc::PasteClipboard() {
  if (CStreamProjectDoc::IsLoading()) return false;
  const INT_PTR n = GetClipboardCount();
  if (n == 0) {
    Refuse(IDS_CLIPBOARD_EMPTY);
    return false;
  }
  // Must precede the measuring below: pasting into an empty project can change m_frameRate.
  int code = PrepareForPaste(nullptr);
  if (code == 1) {
    Refuse(IDS_CLIPBOARD_EMPTY);
    return false;
  }
  if (code != 0) {
    Refuse(IDS_PASTE_INCOMPATIBLE);
    return false;
  }
  uint32_t total = 0;
  for (INT_PTR k = 1; k <= n; ++k) {
    CSequenceList* list = GetClipboardList(k);
    const CFrameRate own = list->GetFrameRate();
    // Lengths are measured in the project's frame rate. The list's own rate is put back afterwards
    // because the list stays in the clipboard for later pastes.
    list->SetFrameRate(m_frameRate);
    if (list->GetLength() > total) total = list->GetLength();
    list->SetFrameRate(own);
  }
  // Saved after the refusals, so a refused paste leaves the previous undo step intact.
  SaveUndo();
  const uint32_t c = m_currentFrame;
  for (INT_PTR k = 1; k <= n; ++k) {
    CSequenceList* list = GetClipboardList(k);
    const CFrameRate own = list->GetFrameRate();
    list->SetFrameRate(m_frameRate);
    // With the current frame at 100 and one list of 50 frames, the pieces from 101 on move to 151
    // and the list fills 101 to 150.
    m_editList->Shift(c + 1, c + 1 + total);
    m_editList->PlaceAll(c + 1, list);
    if (m_effectList != nullptr && !m_effectList->IsEmpty())
      m_effectList->Shift(c + 1, c + 1 + total);
    list->SetFrameRate(own);
  }
  m_lastFrame = m_editList->GetLength();
  RevalidatePositions(c + 1, c + 1 + total);
  // In that example this is 150, the last pasted frame, so a next paste follows directly behind
  // it.
  m_currentFrame = c + total;
  SetModifiedFlag(TRUE);
  return true;
}

// ---- undo -----------------------------------------------------------------------------

CSequenceList* CStreamProjectDoc::CopyWhole(const CSequenceList* list) {
  // Null stays null, while an empty list or a failed copy gives an empty list; Undo tests for
  // null.
  if (list == nullptr) return nullptr;
  CSequenceList* copy = nullptr;
  if (list->IsEmpty() || !list->CopyRange(copy, 1, list->GetLength())) return new CSequenceList;
  return copy;
}

// Deletes the previous step, so one level remains; PasteClipboard and ApplyEffect call this just
// before they change a list.
void CStreamProjectDoc::SaveUndo() {
  delete m_undoEditList;
  m_undoEditList = CopyWhole(m_editList);
  delete m_undoEffectList;
  m_undoEffectList = CopyWhole(m_effectList);
  m_undoPosition[0] = m_currentFrame;
  m_undoPosition[1] = m_markIn;
  m_undoPosition[2] = m_markOut;
}

bool CStreamProjectDoc::Undo() {
  if (m_editList == nullptr || !IsModified() || IsLoading()) return false;
  StopAndCloseDisplay();
  // Exchanges the contents through a third copy, because undo->ReplaceAll overwrites what list
  // must receive. The former state ends up in the undo list, so a second Undo brings it back.
  auto swap = [](CSequenceList* list, CSequenceList* undo) {
    std::unique_ptr<CSequenceList> saved;
    if (undo != nullptr) {
      CSequenceList* copy = nullptr;
      if (undo->CopyRange(copy, 1, undo->GetLength())) saved.reset(copy);
      undo->ReplaceAll(list);
    }
    list->ReplaceAll(saved.get());
  };
  swap(m_editList, m_undoEditList);
  if (m_editList->IsEmpty()) {
    m_state.Clear(kDocViewsHaveRate);
    if (m_picture.Get() != nullptr) m_picture->ReleaseBits();
  }
  SetModifiedFlag(TRUE);
  if (m_effectList != nullptr) swap(m_effectList, m_undoEffectList);
  ReleaseFormats();
  m_lastFrame = m_editList->GetLength();
  // Swapped rather than copied, so the positions follow a second Undo too.
  std::swap(m_currentFrame, m_undoPosition[0]);
  std::swap(m_markIn, m_undoPosition[1]);
  std::swap(m_markOut, m_undoPosition[2]);
  UpdateAllViews(nullptr, kHintEditList);
  return true;
}

// ---- effects --------------------------------------------------------------------------

bool CStreamProjectDoc::ApplyEffect(UINT effectId) {
  if (CStreamProjectDoc::IsLoading()) return false;
  if (m_markIn > m_markOut) {
    Refuse(IDS_INVALID_SELECTION);
    return false;
  }
  CEffect* effect = CreateEffect(effectId);
  if (effect == nullptr) return false;
  // Both marks count: 10 to 19 gives 19 - 10 + 1 = 10 frames. The unique_ptr frees the piece if
  // EditEffect returns 0.
  std::unique_ptr<CEffectSequence> piece(
      new CEffectSequence(m_markIn, m_markOut - m_markIn + 1, m_frameRate, effect));
  CPictureHolder holder;
  auto fetch = [&](uint32_t frame) {
    if (m_editList->Open(frame, &holder, &m_frameRate) != 0) {
      m_editList->GetPicture(frame, &holder, nullptr);
      m_editList->Close();
    }
  };
  const bool first = effect->NeedsFirstPicture(), last = effect->NeedsLastPicture();
  if (first) fetch(m_markIn);
  if (last) fetch(m_markOut);
  // Returns before the effect list or the undo step is touched, so an edit that gives 0 leaves
  // both as they were.
  if (piece->EditEffect(first || last ? holder.Get() : nullptr) == 0) return false;
  // Created before SaveUndo, which then stores an empty effect list instead of null; Undo's
  // exchange needs a list to put the new effect in.
  if (m_effectList == nullptr) m_effectList = new CPreviewList(m_editList);
  SaveUndo();
  m_effectList->PlaceElement(piece.release());
  SetModifiedFlag(TRUE);
  UpdateAllViews(nullptr, kHintEditList);
  return true;
}
