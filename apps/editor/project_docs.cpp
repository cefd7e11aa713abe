// The seven project documents.
#include "apps/editor/project_docs.h"

#include "apps/editor/kavlo_resources.h"
#include "platform/framework/app.h"

// Registers the documents for creation at run time and adds a notice to new Video CD projects; the
// macros name CStreamProjectDoc as base because the templates between have no runtime class.
IMPLEMENT_DYNCREATE(CAud1ProjectDoc, CStreamProjectDoc)
IMPLEMENT_DYNCREATE(CVid1ProjectDoc, CStreamProjectDoc)
IMPLEMENT_DYNCREATE(CSys1ProjectDoc, CStreamProjectDoc)
IMPLEMENT_DYNCREATE(CVcd1ProjectDoc, CStreamProjectDoc)
IMPLEMENT_DYNCREATE(CVid2ProjectDoc, CStreamProjectDoc)
IMPLEMENT_DYNCREATE(CPrg2ProjectDoc, CStreamProjectDoc)
IMPLEMENT_DYNCREATE(CAc3ProjectDoc, CStreamProjectDoc)

BOOL CVcd1ProjectDoc::OnNewDocument() {
  // A failed setup returns before the notice.
  if (!CMuxProjectDoc<4>::OnNewDocument()) return FALSE;
  AfxMessageBox(IDS_VCD_PROJECT_GOP_ONLY, MB_OK | MB_ICONINFORMATION);
  return TRUE;
}
