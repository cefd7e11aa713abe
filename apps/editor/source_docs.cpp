// The seven source documents and their marks.
#include "apps/editor/source_docs.h"

#include "apps/common/app_utilities.h"
#include "apps/editor/main_frame.h"
#include "apps/editor/stream_project_doc.h"

// Places the in and out marks of seven document classes through one template, whose arguments fix
// kind, tracks and mark form at compile time. A mark is either clamped by the common base or
// snapped, with the precision worked out from the form, the edit mode and the visible project.
// That project is looked up again for each mark of form B that needs it, so a change of project
// affects later marks only.
IMPLEMENT_DYNCREATE(CAud1SourceDoc, CStreamSourceDoc)
IMPLEMENT_DYNCREATE(CVid1SourceDoc, CStreamSourceDoc)
IMPLEMENT_DYNCREATE(CSys1SourceDoc, CStreamSourceDoc)
IMPLEMENT_DYNCREATE(CVcd1SourceDoc, CStreamSourceDoc)
IMPLEMENT_DYNCREATE(CVid2SourceDoc, CStreamSourceDoc)
IMPLEMENT_DYNCREATE(CPrg2SourceDoc, CStreamSourceDoc)
IMPLEMENT_DYNCREATE(CAc3SourceDoc, CStreamSourceDoc)

namespace {
// The visible project is a Video CD project: MPEG-1 system sources then
// take GOP-accurate marks.
bool VideoCdProjectVisible() {
  CMainFrame* frame = KavloMainFrame();
  CStreamDoc* project = frame != nullptr ? frame->FindVisibleProject() : nullptr;
  return project != nullptr && project->GetKind() == kKindVcd1;
}
}  // namespace

template <BYTE Kind, BYTE HasAudio, BYTE HasVideo, MarkForm Form>
void CKindSourceDoc<Kind, HasAudio, HasVideo, Form>::OnUpdateIn(uint32_t frame) {
  // Names CStreamDoc outright, so the plain clamping runs whatever the classes between override.
  if constexpr (Form == MarkForm::Clamp) {
    CStreamDoc::OnUpdateIn(frame);
  } else {
    // The in mark knows only snapped or not, so edit modes 1 and 2 act alike here, unlike for the
    // out mark.
    bool snap =
        Form == MarkForm::C || EditMode() != 0 || (Form == MarkForm::B && VideoCdProjectVisible());
    SnapMarkIn(frame, snap);
  }
}

template <BYTE Kind, BYTE HasAudio, BYTE HasVideo, MarkForm Form>
void CKindSourceDoc<Kind, HasAudio, HasVideo, Form>::OnUpdateOut(uint32_t frame) {
  if constexpr (Form == MarkForm::Clamp) {
    CStreamDoc::OnUpdateOut(frame);
  } else {
    int path = EditMode() == 2 ? kOutGop : EditMode() == 1 ? kOutIp : kOutFrame;
    // Overrides the edit mode: form B in mode 0 would get kOutFrame, but gets kOutGop while a
    // Video CD project is visible.
    if (Form == MarkForm::C || (Form == MarkForm::B && VideoCdProjectVisible())) path = kOutGop;
    SnapMarkOut(frame, path);
  }
}

// The mark methods' bodies are in this file, so each combination of arguments used by a class
// needs its instantiation here to link.
template class CKindSourceDoc<1, 1, 0, MarkForm::Clamp>;
template class CKindSourceDoc<2, 0, 1, MarkForm::A>;
template class CKindSourceDoc<3, 1, 1, MarkForm::B>;
template class CKindSourceDoc<4, 1, 1, MarkForm::C>;
template class CKindSourceDoc<12, 0, 1, MarkForm::A>;
template class CKindSourceDoc<13, 1, 1, MarkForm::A>;
template class CKindSourceDoc<15, 1, 0, MarkForm::Clamp>;

bool InitializeSourceDoc(CStreamSourceDoc* doc) {
  switch (doc->GetKind()) {
    case kKindAud1:
    case kKindAc3:
      return doc->InitAudioSourceDoc();
    case kKindVid1:
    case kKindSys1:
    case kKindVcd1:
      return doc->MakeSourcePreview();
    case kKindVid2:
    case kKindPrg2:
      return doc->MakeSourcePreview2();
    default:
      return false;
  }
}
