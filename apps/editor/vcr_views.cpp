// The per-kind VCR views.
#include "apps/editor/vcr_views.h"

#include "apps/editor/kavlo_app.h"
#include "apps/editor/kavlo_resources.h"

namespace {
UINT TemplateFor(UINT normal, UINT smallFonts) {
  CKavloApp* app = KavloApp();
  return app != nullptr && app->IsSmallFontsScreen() ? smallFonts : normal;
}
}  // namespace

CKindVcrView::CKindVcrView(UINT normalTemplate, UINT smallFontsTemplate, VcrViewGroup group)
    : CProVcrView(TemplateFor(normalTemplate, smallFontsTemplate)), m_group(group) {}

void CKindVcrView::OnInitialUpdate() {
  CProVcrView::OnInitialUpdate();
  m_viewState.Set(kViewRedrawBackground);
  bool project = m_group != VcrViewGroup::Source;
  SetPlaceholder(project && m_group != VcrViewGroup::AudioProject ? kPlaceholderNothing
                                                                  : kPlaceholderPicture);
  if (m_group == VcrViewGroup::VcdProject)
    if (CWnd* effects = GetDlgItem(IDC_EFFECTS)) {
      effects->EnableWindow(FALSE);
      effects->ShowWindow(SW_HIDE);
    }
  // A new project view starts without paste: turning it off is no news.
  if (project) EnableControl(IDC_PASTE, false);
  UpdateTimeUnit();
  UpdateButtons(kHintAll);
}

void CKindVcrView::UpdateButtons(LPARAM hint) {
  if (m_group != VcrViewGroup::Source) UpdateProjectButtons();
  CProVcrView::UpdateButtons(hint);
}

#define KAVLO_VCR_VIEW(name, normal, smallFonts, group) \
  IMPLEMENT_DYNCREATE(name, CProVcrView)                \
  name::name() : CKindVcrView(normal, smallFonts, VcrViewGroup::group) {}

KAVLO_VCR_VIEW(CAc3ProVcrProjectView, IDD_AUDIO_PROJECT_FORM, IDD_AUDIO_PROJECT_FORM_SMALL,
               AudioProject)
KAVLO_VCR_VIEW(CAud1ProVcrProjectView, IDD_AUDIO_PROJECT_FORM, IDD_AUDIO_PROJECT_FORM_SMALL,
               AudioProject)
KAVLO_VCR_VIEW(CAc3ProVcrSourceView, IDD_AUDIO_SOURCE_FORM, IDD_AUDIO_SOURCE_FORM_SMALL, Source)
KAVLO_VCR_VIEW(CAud1ProVcrSourceView, IDD_AUDIO_SOURCE_FORM, IDD_AUDIO_SOURCE_FORM_SMALL, Source)
KAVLO_VCR_VIEW(CPrg2ProVcrProjectView, IDD_MUX_PROJECT_FORM, IDD_MUX_PROJECT_FORM_SMALL,
               VideoProject)
KAVLO_VCR_VIEW(CSys1ProVcrProjectView, IDD_MUX_PROJECT_FORM, IDD_MUX_PROJECT_FORM_SMALL,
               VideoProject)
KAVLO_VCR_VIEW(CVcd1ProVcrProjectView, IDD_MUX_PROJECT_FORM, IDD_MUX_PROJECT_FORM_SMALL, VcdProject)
KAVLO_VCR_VIEW(CPrg2ProVcrSourceView, IDD_MUX_SOURCE_FORM, IDD_MUX_SOURCE_FORM_SMALL, Source)
KAVLO_VCR_VIEW(CSys1ProVcrSourceView, IDD_MUX_SOURCE_FORM, IDD_MUX_SOURCE_FORM_SMALL, Source)
KAVLO_VCR_VIEW(CVcd1ProVcrSourceView, IDD_MUX_SOURCE_FORM, IDD_MUX_SOURCE_FORM_SMALL, Source)
KAVLO_VCR_VIEW(CVid1ProVcrProjectView, IDD_VIDEO_PROJECT_FORM, IDD_VIDEO_PROJECT_FORM_SMALL,
               VideoProject)
KAVLO_VCR_VIEW(CVid2ProVcrProjectView, IDD_VIDEO_PROJECT_FORM, IDD_VIDEO_PROJECT_FORM_SMALL,
               VideoProject)
KAVLO_VCR_VIEW(CVid1ProVcrSourceView, IDD_VIDEO_SOURCE_FORM, IDD_VIDEO_SOURCE_FORM_SMALL, Source)
KAVLO_VCR_VIEW(CVid2ProVcrSourceView, IDD_VIDEO_SOURCE_FORM, IDD_VIDEO_SOURCE_FORM_SMALL, Source)
