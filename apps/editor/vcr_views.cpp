// The per-kind VCR views.
#include "apps/editor/vcr_views.h"

#include "apps/editor/kavlo_app.h"
#include "apps/editor/kavlo_resources.h"

#include <memory>

#include "apps/common/app_utilities.h"
#include "apps/common/vcr/time_code_edit.h"
#include "apps/common/vcr/vcr_bitmap_button.h"
#include "apps/editor/stream_file.h"
#include "apps/editor/stream_source_doc.h"

namespace {
// Gives the normal template when no application object exists. It runs while the constructor's
// base arguments are evaluated, before any member of the view is set, so it can depend only on the
// application.
UINT TemplateFor(UINT normal, UINT smallFonts) {
  CKavloApp* app = KavloApp();
  return app != nullptr && app->IsSmallFontsScreen() ? smallFonts : normal;
}
}  // namespace

// Creates the button objects and time displays the group needs; OnInitialUpdate attaches the
// buttons later, once the form exists. Keep the button lists in the two methods in step when a
// group gains or loses a button.
CKindVcrView::CKindVcrView(UINT normalTemplate, UINT smallFontsTemplate, VcrViewGroup group,
                           VcrPanel panel)
    : CProVcrView(TemplateFor(normalTemplate, smallFontsTemplate)), m_group(group), m_panel(panel) {
  switch (group) {
    case VcrViewGroup::Source:
      m_buttons[kButtonMarkIn] = MakeButton(kButtonMarkIn);
      m_buttons[kButtonMarkOut] = MakeButton(kButtonMarkOut);
      m_buttons[kButtonOpen] = MakeButton(kButtonOpen, IDS_TIP_OPEN_SOURCE);
      m_buttons[kButtonClose] = MakeButton(kButtonClose, IDS_TIP_CLOSE_SOURCE);
      m_buttons[kButtonCopy] = MakeButton(kButtonCopy);
      break;
    case VcrViewGroup::VideoProject:
    case VcrViewGroup::VcdProject:
      m_buttons[kButtonMarkIn] = MakeButton(kButtonMarkIn);
      m_buttons[kButtonMarkOut] = MakeButton(kButtonMarkOut);
      // Only VideoProject gets effects here, then both groups fall through to the six buttons they
      // share with audio projects. A VideoProject view thus ends with nine buttons (2 + 1 + 6), a
      // VcdProject view with eight and an AudioProject view with six.
      if (group == VcrViewGroup::VideoProject)
        m_buttons[kButtonEffects] = MakeButton(kButtonEffects);
      [[fallthrough]];
    case VcrViewGroup::AudioProject:
      for (VcrButton b :
           {kButtonOpen, kButtonSave, kButtonCreate, kButtonClose, kButtonPaste, kButtonUndo})
        m_buttons[b] = MakeButton(b);
      break;
  }
  // An audio project has no mark buttons, so it gets no displays for the mark times either.
  if (group != VcrViewGroup::AudioProject) {
    m_inDisplay = new CTimeCodeEdit;
    m_outDisplay = new CTimeCodeEdit;
  }
}

void CKindVcrView::OnInitialUpdate() {
  CProVcrView::OnInitialUpdate();
  switch (m_group) {
    case VcrViewGroup::AudioProject:
      AttachButtons(
          {kButtonOpen, kButtonSave, kButtonCreate, kButtonClose, kButtonPaste, kButtonUndo});
      SetPlaceholder(kPlaceholderPicture);
      break;
    case VcrViewGroup::Source:
      AttachButtons({kButtonMarkIn, kButtonMarkOut, kButtonCopy, kButtonOpen, kButtonClose});
      SetPlaceholder(kPlaceholderPicture);
      break;
    case VcrViewGroup::VideoProject:
    case VcrViewGroup::VcdProject:
      AttachButtons({kButtonMarkIn, kButtonMarkOut, kButtonOpen, kButtonSave, kButtonCreate,
                     kButtonClose, kButtonPaste, kButtonUndo, kButtonEffects});
      // The VCD project view is built from the same form templates as the program and system
      // project views, so the effects control exists in its window. It is disabled as well as
      // hidden, because a hidden control that stays enabled can still answer its keyboard
      // mnemonic.
      if (m_group == VcrViewGroup::VcdProject)
        if (CWnd* effects = GetDlgItem(IDC_EFFECTS)) {
          effects->EnableWindow(FALSE);
          effects->ShowWindow(SW_HIDE);
        }
      SetPlaceholder(kPlaceholderNothing);
      break;
  }
  m_viewState.Set(kViewRedrawBackground);
  // A new project view starts without paste: turning it off is no news.
  if (m_group != VcrViewGroup::Source) EnableButton(kButtonPaste, false);
  UpdateTimeUnit();
  UpdateButtons(kHintAll);
}

// Settles the buttons of the view's own group first and then hands the hint to the base class. An
// early return inside UpdateSourceButtons does not skip that base call.
void CKindVcrView::UpdateButtons(LPARAM hint) {
  if (m_group == VcrViewGroup::Source)
    UpdateSourceButtons();
  else
    UpdateProjectButtons();
  CProVcrView::UpdateButtons(hint);
}

// Without a document the buttons keep their state. The unchecked cast relies on the Source group
// being used only with views attached to a CStreamSourceDoc.
void CKindVcrView::UpdateSourceButtons() {
  auto* doc = static_cast<CStreamSourceDoc*>(GetStreamDoc());
  if (doc == nullptr) return;
  const VcrButton kOwn[] = {kButtonOpen,   kButtonProperties, kButtonClose,
                            kButtonMarkIn, kButtonMarkOut,    kButtonCopy};
  const bool stream = doc->GetStreamFile() != nullptr;
  if (!stream || IsBusy()) {
    for (VcrButton b : kOwn) EnableButton(b, false);
    // Reverses the loop for one case: with nothing loaded and no work running, opening a source is
    // the only action offered. If a stream is loaded but the view is busy, open stays off with the
    // rest.
    EnableButton(kButtonOpen, !stream && !IsBusy());
    return;
  }
  for (VcrButton b : kOwn) EnableButton(b, true);
  // Overrides the loop's blanket enable. Marks 5 and 5 allow copying, since the range includes
  // both ends; 0 and 9 do not, because a mark-in of 0 counts as unset, and neither do 8 and 3,
  // which are reversed.
  EnableButton(kButtonCopy, 0 < doc->m_markIn && doc->m_markIn <= doc->m_markOut);
}

void CKindVcrView::ShowProperties(CDC* dc) {
  if (m_group == VcrViewGroup::Source) {
    ShowSourceProperties(dc);
    return;
  }
  // The local record set owns the formats, and DrawStreamInfo below gets bare pointers into it, so
  // it has to live until that call returns.
  ProjectPanelRecords r = ProjectPanelOf(GetProjectDoc());
  // Each project kind shows its own records: audio, video, or both.
  bool video = m_panel != VcrPanel::AudioProject && r.video != nullptr;
  // Each flag governs a format and its counts together, so the panel never gets counts without
  // their format. A multiplexed project whose first frame has no audio record passes null for both
  // audio entries.
  bool audio = m_panel != VcrPanel::VideoProject && r.audio != nullptr;
  DrawStreamInfo(dc,
                 StreamInfoRecords{video ? r.video.get() : nullptr, audio ? r.audio.get() : nullptr,
                                   video ? &r.videoInfo : nullptr, audio ? &r.audioInfo : nullptr});
}

void CKindVcrView::ShowSourceProperties(CDC* dc) {
  auto* doc = static_cast<CStreamSourceDoc*>(GetStreamDoc());
  CStreamFile* file = doc != nullptr ? doc->GetStreamFile() : nullptr;
  // The order of the tests matters: a missing document also gives a null file, so the kind is read
  // only when a document exists. Only the program and system panels insist on a kind; the audio,
  // video and VCD panels take the file as it is.
  bool refused = file == nullptr ||
                 (m_panel == VcrPanel::ProgramSource && doc->GetKind() != kKindPrg2) ||
                 (m_panel == VcrPanel::SystemSource && doc->GetKind() != kKindSys1);
  if (refused) {
    CloseInfoPanel();
    return;
  }
  // Audio and video sources switch off the opposite half; the three multiplexed panels keep both.
  bool video = m_panel != VcrPanel::AudioSource;
  bool audio = m_panel != VcrPanel::VideoSource;
  // The file hands over newly made copies that this method must free. The smart pointers do so
  // after DrawStreamInfo has used the raw pointers lent to it.
  std::unique_ptr<VideoFormatRecord> videoFormat(video ? file->CopyVideoFormat() : nullptr);
  std::unique_ptr<AudioFormatRecord> audioFormat(audio ? file->CopyAudioFormat() : nullptr);
  std::unique_ptr<StreamInfoWords> videoInfo(video ? file->CopyVideoInfo() : nullptr);
  // The audio counts are those of the audio stream currently chosen in the file, so they follow a
  // change of stream.
  std::unique_ptr<StreamInfoWords> audioInfo(audio ? file->CopyAudioInfo(file->GetAudioStream())
                                                   : nullptr);
  DrawStreamInfo(dc, StreamInfoRecords{videoFormat.get(), audioFormat.get(), videoInfo.get(),
                                       audioInfo.get()});
}

// The runtime class names CProVcrView as its base because CKindVcrView declares no runtime class
// of its own. The header undefines its one-argument macro of the same name, which leaves the name
// free here.
#define KAVLO_VCR_VIEW(name, normal, smallFonts, group, panel) \
  IMPLEMENT_DYNCREATE(name, CProVcrView)                       \
  name::name() : CKindVcrView(normal, smallFonts, VcrViewGroup::group, VcrPanel::panel) {}

// In each entry the group decides buttons and enabling, while the panel decides which records are
// shown. The two are independent: the VCD project has its own group but shares the MuxProject
// panel.
KAVLO_VCR_VIEW(CAc3ProVcrProjectView, IDD_AUDIO_PROJECT_FORM, IDD_AUDIO_PROJECT_FORM_SMALL,
               AudioProject, AudioProject)
KAVLO_VCR_VIEW(CAud1ProVcrProjectView, IDD_AUDIO_PROJECT_FORM, IDD_AUDIO_PROJECT_FORM_SMALL,
               AudioProject, AudioProject)
KAVLO_VCR_VIEW(CAc3ProVcrSourceView, IDD_AUDIO_SOURCE_FORM, IDD_AUDIO_SOURCE_FORM_SMALL, Source,
               AudioSource)
KAVLO_VCR_VIEW(CAud1ProVcrSourceView, IDD_AUDIO_SOURCE_FORM, IDD_AUDIO_SOURCE_FORM_SMALL, Source,
               AudioSource)
KAVLO_VCR_VIEW(CPrg2ProVcrProjectView, IDD_MUX_PROJECT_FORM, IDD_MUX_PROJECT_FORM_SMALL,
               VideoProject, MuxProject)
KAVLO_VCR_VIEW(CSys1ProVcrProjectView, IDD_MUX_PROJECT_FORM, IDD_MUX_PROJECT_FORM_SMALL,
               VideoProject, MuxProject)
KAVLO_VCR_VIEW(CVcd1ProVcrProjectView, IDD_MUX_PROJECT_FORM, IDD_MUX_PROJECT_FORM_SMALL, VcdProject,
               MuxProject)
KAVLO_VCR_VIEW(CPrg2ProVcrSourceView, IDD_MUX_SOURCE_FORM, IDD_MUX_SOURCE_FORM_SMALL, Source,
               ProgramSource)
KAVLO_VCR_VIEW(CSys1ProVcrSourceView, IDD_MUX_SOURCE_FORM, IDD_MUX_SOURCE_FORM_SMALL, Source,
               SystemSource)
KAVLO_VCR_VIEW(CVcd1ProVcrSourceView, IDD_MUX_SOURCE_FORM, IDD_MUX_SOURCE_FORM_SMALL, Source,
               VcdSource)
KAVLO_VCR_VIEW(CVid1ProVcrProjectView, IDD_VIDEO_PROJECT_FORM, IDD_VIDEO_PROJECT_FORM_SMALL,
               VideoProject, VideoProject)
KAVLO_VCR_VIEW(CVid2ProVcrProjectView, IDD_VIDEO_PROJECT_FORM, IDD_VIDEO_PROJECT_FORM_SMALL,
               VideoProject, VideoProject)
KAVLO_VCR_VIEW(CVid1ProVcrSourceView, IDD_VIDEO_SOURCE_FORM, IDD_VIDEO_SOURCE_FORM_SMALL, Source,
               VideoSource)
KAVLO_VCR_VIEW(CVid2ProVcrSourceView, IDD_VIDEO_SOURCE_FORM, IDD_VIDEO_SOURCE_FORM_SMALL, Source,
               VideoSource)
