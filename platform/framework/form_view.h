// Form views: a view showing the controls of a dialog template. The
// controls' notifications go to the view (and on through the document, the
// frames and the application); the view chooses the colours of its
// background and controls through OnCtlColor, as a dialog does.
#pragma once

#include <vector>

#include "platform/framework/mdi.h"

class TESBA_VISIBLE CFormView : public CView {
  DECLARE_DYNAMIC(CFormView)
 public:
  explicit CFormView(UINT templateId);
  ~CFormView() override;

  BOOL CreateInFrame(CFrameWnd* frame, CCreateContext* context) override;
  // Data exchange towards the controls, then the view's initial update.
  void OnInitialUpdate() override;
  void OnDraw(CDC*) override {}
  // Sizes the parent frame so that the view has exactly the template's size;
  // with shrinkOnly it only shrinks.
  void ResizeParentToFit(BOOL shrinkOnly = TRUE);
  UINT GetTemplateId() const { return m_nIDTemplate; }

 protected:
  UINT m_nIDTemplate;

 private:
  std::vector<CWnd*> m_ownedControls;
};
