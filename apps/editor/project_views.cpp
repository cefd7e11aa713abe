// The project side of the per-kind VCR views: which project buttons are
// enabled, the records of a project's properties panel, and the editing
// commands pressed in a view (paste, undo, cut, delete).
#include <cmath>

#include "apps/editor/clipboard.h"
#include "apps/editor/effect.h"
#include "apps/editor/kavlo_resources.h"
#include "apps/editor/stream_file.h"
#include "apps/editor/stream_project_doc.h"
#include "apps/editor/vcr_views.h"
#include "mpeglib/access/video_syntax.h"
#include "platform/framework/app.h"

// Links the project views to their document, for button states, panel figures and editing
// commands. ProjectState collects what the document and clipboard allow, ProjectButtonsFor turns
// that into flags without touching a window, and UpdateProjectButtons applies them. The commands
// leave the change to the document and then call RefreshAfterEdit, which informs all views. Views
// of the source group have no project, so the callers of GetProjectDoc test for null.
BEGIN_MESSAGE_MAP(CKindVcrView, CProVcrView)
ON_COMMAND(IDC_PASTE, OnPaste)
ON_COMMAND(IDC_PASTE_OLD, OnPaste)
ON_COMMAND(ID_EDIT_PASTE, OnPaste)
ON_COMMAND(IDC_UNDO, OnUndo)
ON_COMMAND(ID_EDIT_UNDO, OnUndo)
ON_COMMAND(IDC_CUT, OnCut)
ON_COMMAND(IDC_DELETE, OnDelete)
ON_COMMAND(IDC_EFFECTS, OnEffects)
ON_COMMAND(ID_TITLING, OnEffects)
END_MESSAGE_MAP()

// ---- buttons ---------------------------------------------------------------------------

ProjectButtons ProjectButtonsFor(const ProjectViewState& s) {
  ProjectButtons b;
  // While the view or document is busy the default set is returned unchanged.
  if (s.busy) return b;
  b.open = b.close = true;
  b.paste = s.clipboardLists > 0 && s.pasteFits;
  b.undo = s.hasList && s.undoHasPieces;
  const bool pieces = s.hasList && s.pieces;
  b.properties = b.save = b.create = b.marks = pieces;
  // Effects need a marked range: 10 to 10 is a valid single frame, while a mark in of 0 or one
  // beyond the mark out gives none.
  b.effects = pieces && 0 < s.markIn && s.markIn <= s.markOut;
  return b;
}

CStreamProjectDoc* CKindVcrView::GetProjectDoc() const {
  // The cast is unchecked, so source views must be sorted out before it.
  return m_group == VcrViewGroup::Source ? nullptr
                                         : static_cast<CStreamProjectDoc*>(GetStreamDoc());
}

// Uses the document without a test, so it may be called only for views that have a project.
ProjectViewState CKindVcrView::ProjectState() const {
  CStreamProjectDoc* doc = GetProjectDoc();
  ProjectViewState s;
  s.busy = IsBusy() || doc->IsBusy();
  s.hasList = doc->m_editList != nullptr;
  s.pieces = !doc->IsEditListEmpty();
  // An empty undo list still counts while the project has pieces, since undoing can then lead back
  // to an empty project. With both empty there is nothing to undo.
  s.undoHasPieces = doc->m_undoEditList != nullptr && (doc->HasUndoPieces() || s.pieces);
  s.clipboardLists = (int)GetClipboardCount();
  s.pasteFits = s.clipboardLists > 0 && doc->CanPaste();
  s.markIn = doc->m_markIn;
  s.markOut = doc->m_markOut;
  return s;
}

void CKindVcrView::UpdateProjectButtons() {
  CStreamProjectDoc* doc = GetProjectDoc();
  if (doc == nullptr) return;
  const ProjectViewState state = ProjectState();
  const ProjectButtons b = ProjectButtonsFor(state);
  // Read before the button changes, because the message below belongs to the step from on to off;
  // the next update finds the button off and stays silent.
  const bool pasteWasOn = IsButtonEnabled(kButtonPaste);
  EnableButton(kButtonOpen, b.open);
  EnableButton(kButtonClose, b.close);
  EnableButton(kButtonPaste, b.paste);
  EnableButton(kButtonUndo, b.undo);
  EnableButton(kButtonProperties, b.properties);
  EnableButton(kButtonSave, b.save);
  EnableButton(kButtonCreate, b.create);
  EnableButton(kButtonMarkIn, b.marks);
  EnableButton(kButtonMarkOut, b.marks);
  // Video CD projects have no effects button; audio projects no marks.
  EnableButton(kButtonEffects, b.effects);
  // A clipboard that no longer fits says so once, unless the project is minimised.
  CFrameWnd* frame = GetParentFrame();
  // Being busy also turns paste off, and so does an emptied clipboard; neither means that the
  // pieces do not fit.
  if (!state.busy && pasteWasOn && !b.paste && state.clipboardLists > 0 &&
      (frame == nullptr || !frame->IsIconic()))
    AfxMessageBox(IDS_PASTE_INCOMPATIBLE, MB_OK);
}

// ---- properties panel ---------------------------------------------------------------------

namespace {

StreamInfoWords InfoOfCount(int32_t count) {
  // The count goes in the third word; an unknown count of -1 is stored as 0xFFFFFFFF.
  return StreamInfoWords{{0xFFFFFFFFu, 0xFFFFFFFFu, (uint32_t)count, 0}};
}

bool IsValidAudio(const AudioFormatRecord& a) {
  // Only all four fields at 255 mark a record as unset; one other value makes it valid.
  return !(a.audioKind == 255 && a.layer == 255 && a.framesPerMegaSecond == 255 &&
           a.bitRate == 255);
}

bool IsValidVideo(const VideoFormatRecord& v) {
  return !(v.horizontalSize == 0 && v.aspectRatioInformation == 0 && v.frameRateCode == 0 &&
           v.bitRateValue == 0);
}

}  // namespace

int32_t EstimatedAudioFrames(int32_t pictures, uint32_t frameRateCode,
                             uint32_t framesPerMegaSecond) {
  // -1 stands for an unknown count and is passed on; frame rate codes outside 1 to 8 have no
  // picture rate.
  if (pictures < 0) return -1;
  if (frameRateCode < 1 || frameRateCode > 8) return -1;
  const double seconds = pictures / (double)video::StoredPictureRate(frameRateCode);
  // Adding 0.5 before truncating rounds to the nearest frame. At 25 pictures a second, 250
  // pictures last 10 seconds, and 38281250 frames per million seconds give 382.8, so 383.
  return (int32_t)std::trunc(seconds * framesPerMegaSecond * 0.000001 + 0.5);
}

ProjectPanelRecords ProjectPanelOf(CStreamProjectDoc* doc) {
  ProjectPanelRecords r;
  if (doc == nullptr || doc->IsEditListEmpty()) return r;
  CSequenceList* list = doc->m_editList;
  // The first piece's source stands for the whole project; only the counts come from the edit
  // list.
  CStreamFile* source = list->GetSequenceSource(list->FindSequenceAt(1));
  if (source == nullptr) return r;
  const int32_t total = (int32_t)list->GetLength();
  int32_t videoCount = -1;
  if (doc->m_hasVideo) {
    r.video.reset(source->CopyVideoFormat());
    videoCount = r.video != nullptr && IsValidVideo(*r.video) ? total : -1;
    r.videoInfo = InfoOfCount(videoCount);
  }
  if (doc->m_hasAudio) {
    r.audio.reset(source->CopyAudioFormat());
    int32_t audioCount = -1;
    if (r.audio != nullptr && IsValidAudio(*r.audio)) {
      // Without a usable picture count the list length itself is taken as audio frames. Otherwise
      // it counts pictures and is converted; r.video is then sure to be set, as videoCount would
      // be -1 without it.
      if (!doc->m_hasVideo || videoCount < 0)
        audioCount = total;
      else
        audioCount =
            EstimatedAudioFrames(videoCount, r.video->frameRateCode, r.audio->framesPerMegaSecond);
    }
    r.audioInfo = InfoOfCount(audioCount);
  }
  return r;
}

// ---- editing commands -------------------------------------------------------------------

void CKindVcrView::RefreshAfterEdit() {
  // The null sender makes the update reach this view too.
  if (CStreamProjectDoc* doc = GetProjectDoc()) {
    if (doc->IsEditListEmpty()) FreeDisplayRect();
    doc->UpdateAllViews(nullptr, kHintEditList);
  }
}

void CKindVcrView::OnPaste() {
  CStreamProjectDoc* doc = GetProjectDoc();
  if (doc == nullptr) return;
  if (doc->PasteClipboard()) RefreshAfterEdit();
}

void CKindVcrView::OnUndo() {
  CStreamProjectDoc* doc = GetProjectDoc();
  if (doc == nullptr) return;
  doc->Undo();
  RefreshAfterEdit();
}

void CKindVcrView::OnCut() {
  CStreamProjectDoc* doc = GetProjectDoc();
  if (doc != nullptr && doc->CutSelection()) RefreshAfterEdit();
}

void CKindVcrView::OnEffects() {
  CStreamProjectDoc* doc = GetProjectDoc();
  if (doc == nullptr || m_group != VcrViewGroup::VideoProject) return;
  if (doc->ApplyEffect(kEffectTitling)) RefreshAfterEdit();
}

void CKindVcrView::OnDelete() {
  CStreamProjectDoc* doc = GetProjectDoc();
  if (doc != nullptr && doc->DeleteSelection(false)) RefreshAfterEdit();
}
