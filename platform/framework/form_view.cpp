// Form views: a template's controls inside a view window.
#include <QEvent>

#include "platform/framework/form_view.h"
#include "platform/framework/qt_internal.h"

IMPLEMENT_DYNAMIC(CFormView, CView)

namespace {

// Before the view paints (its controls paint after it), the view chooses
// their colours.
class FormColours : public QObject {
 public:
  FormColours(QObject* parent, HWND view) : QObject(parent), m_view(view) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint)
      if (CWnd* view = CWnd::FromHandle(m_view)) AfxApplyControlColours(view);
    return false;
  }

 private:
  HWND m_view;
};

QSize TemplateSize(UINT id) {
  const DlgTemplate* t = AfxFindDialog(id);
  return t != nullptr ? QSize(AfxDluToPixelsX(t->cx), AfxDluToPixelsY(t->cy)) : QSize();
}

}  // namespace

CFormView::CFormView(UINT templateId) : m_nIDTemplate(templateId) {}

CFormView::~CFormView() {
  DestroyWindow();
  for (CWnd* c : m_ownedControls) delete c;
}

BOOL CFormView::CreateInFrame(CFrameWnd* frame, CCreateContext* context) {
  const DlgTemplate* t = AfxFindDialog(m_nIDTemplate);
  if (t == nullptr || !CView::CreateInFrame(frame, context)) return FALSE;
  QWidget* w = WndImpl::Widget(this);
  w->installEventFilter(new FormColours(w, m_hWnd));
  WndImpl::CreateTemplateControls(this, w, *t, m_ownedControls);
  return TRUE;
}

void CFormView::OnInitialUpdate() {
  UpdateData(FALSE);
  CView::OnInitialUpdate();
}

void CFormView::ResizeParentToFit(BOOL shrinkOnly) {
  CFrameWnd* frame = GetParentFrame();
  QWidget* fw = WndImpl::Widget(frame);
  QWidget* vw = WndImpl::Widget(this);
  QSize want = TemplateSize(m_nIDTemplate);
  if (fw == nullptr || vw == nullptr || want.isEmpty()) return;
  // The frame's own size for a view of that size, its title and borders
  // included; the view may change size with its frame afterwards.
  QSize minimum = vw->minimumSize();
  vw->setMinimumSize(want);
  QSize size = fw->sizeHint();
  vw->setMinimumSize(minimum);
  if (shrinkOnly) size = size.boundedTo(fw->size());
  fw->resize(size);
}
