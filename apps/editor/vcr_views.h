// The fourteen per-kind VCR views: each chooses its dialog template (by the
// screen's fonts), creates the buttons and displays its form uses, and fills
// in the properties panel and the enabling of its buttons. The groups below
// carry what the kinds share.
#pragma once

#include "apps/editor/pro_vcr_view.h"

// Which per-kind behaviour a view has.
enum class VcrViewGroup { AudioProject, Source, VideoProject, VcdProject };

class CKindVcrView : public CProVcrView {
 public:
  void OnInitialUpdate() override;
  void UpdateButtons(LPARAM hint) override;

 protected:
  CKindVcrView(UINT normalTemplate, UINT smallFontsTemplate, VcrViewGroup group);
  VcrViewGroup m_group;
};

#define KAVLO_VCR_VIEW(name)         \
  class name : public CKindVcrView { \
    DECLARE_DYNCREATE(name)          \
   public:                           \
    name();                          \
  };

KAVLO_VCR_VIEW(CAc3ProVcrProjectView)
KAVLO_VCR_VIEW(CAud1ProVcrProjectView)
KAVLO_VCR_VIEW(CAc3ProVcrSourceView)
KAVLO_VCR_VIEW(CAud1ProVcrSourceView)
KAVLO_VCR_VIEW(CPrg2ProVcrProjectView)
KAVLO_VCR_VIEW(CSys1ProVcrProjectView)
KAVLO_VCR_VIEW(CVcd1ProVcrProjectView)
KAVLO_VCR_VIEW(CPrg2ProVcrSourceView)
KAVLO_VCR_VIEW(CSys1ProVcrSourceView)
KAVLO_VCR_VIEW(CVcd1ProVcrSourceView)
KAVLO_VCR_VIEW(CVid1ProVcrProjectView)
KAVLO_VCR_VIEW(CVid2ProVcrProjectView)
KAVLO_VCR_VIEW(CVid1ProVcrSourceView)
KAVLO_VCR_VIEW(CVid2ProVcrSourceView)

#undef KAVLO_VCR_VIEW
