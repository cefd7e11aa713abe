// The project document's lists, formats and closing.
#include "apps/editor/stream_project_doc.h"

IMPLEMENT_DYNAMIC(CStreamProjectDoc, CStreamDoc)

CStreamProjectDoc::CStreamProjectDoc(BYTE kind) : CStreamDoc(kRoleProject, kind) {
  m_currentFrame = 0;
  m_firstFrame = m_lastFrame = 0;
}

CStreamProjectDoc::~CStreamProjectDoc() {
  DeleteLists();
  ReleaseFormats();
  delete m_outputName;
}

void CStreamProjectDoc::DeleteLists() {
  delete m_editList;
  delete m_undoEditList;
  delete m_effectList;
  delete m_undoEffectList;
  m_editList = m_undoEditList = m_effectList = m_undoEffectList = nullptr;
}

BOOL CStreamProjectDoc::OnNewDocument() {
  EmptyCopyBuffer();
  if (!CStreamDoc::OnNewDocument()) return FALSE;
  DeleteLists();
  m_editList = new CSequenceList;
  m_effectList = new CSequenceList;
  return TRUE;
}

void CStreamProjectDoc::ReleaseFormats() {
  if (!IsEditListEmpty()) return;
  delete m_audioFormat;
  delete m_videoFormat;
  m_audioFormat = nullptr;
  m_videoFormat = nullptr;
  m_state.Clear(kDocViewsHaveRate);
}

void CStreamProjectDoc::ResetContents() {
  ResetState();
  DeleteLists();
  ReleaseFormats();
  delete m_outputName;
  m_outputName = nullptr;
  m_firstFrame = m_lastFrame = m_currentFrame = 0;
  m_editList = new CSequenceList;
  m_effectList = new CSequenceList;
}

// An empty project closes without the save question.
void CStreamProjectDoc::OnCloseDocument() {
  if (m_editList != nullptr && m_editList->IsEmpty()) SetModifiedFlag(FALSE);
  CStreamDoc::OnCloseDocument();
}
