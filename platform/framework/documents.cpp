// Documents, views and templates: opening, saving and closing documents,
// their views' updates, and the templates that make documents with frames.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform/framework/app.h"
#include "platform/framework/dc.h"
#include "platform/framework/framework_strings.h"
#include "platform/framework/mdi.h"
#include "platform/framework/ui_host.h"

namespace {

// Ties documents, their views and frames, and the templates that create them into one life cycle.
// A template makes a document, then a frame that is handed the document and view class, then fills
// the document from a file or as new, and only then updates and shows the frame. Documents and
// views point at each other, as do templates and documents, and the destructors undo these links.
// Closing runs through the frames: a view that goes last closes its document when m_bAutoDelete is
// set, so code that destroys frames while still using the document clears that flag first.
CString AbsolutePath(const char* path) {
  if (path == nullptr || *path == 0) return CString();
  char resolved[PATH_MAX];
  // realpath needs an existing file and also resolves symbolic links. For a path that cannot be
  // resolved, a relative name is only joined to the current directory.
  if (realpath(path, resolved) != nullptr) return CString(resolved);
  if (path[0] == '/') return CString(path);
  char cwd[PATH_MAX];
  return getcwd(cwd, sizeof cwd) != nullptr ? CString(cwd) + "/" + path : CString(path);
}

CString FileNameOf(const CString& path) {
  int slash = path.ReverseFind('/');
  return slash < 0 ? path : path.Mid(slash + 1);
}

// The framework's prompt with its string id; %1 replaced by arg.
int Prompt(UINT id, const char* arg, UINT type) {
  CString text = AfxFrameworkString(id);
  text.Replace("%1", arg != nullptr ? arg : "");
  return AfxMessageBox(text, type, id);
}

}  // namespace

// ---- CDocument ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

// The template's list holds plain pointers, so a dying document must take itself out. A template
// that dies first has already cleared m_pDocTemplate.
CDocument::~CDocument() {
  if (m_pDocTemplate != nullptr) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const char* title) {
  m_strTitle = title;
  for (CView* v : m_viewList)
    if (CFrameWnd* f = v->GetParentFrame()) f->OnUpdateFrameTitle(TRUE);
}

// Stores the absolute form, which MatchDocType later compares with, and replaces any title set
// before by the bare file name.
void CDocument::SetPathName(const char* path, BOOL addToRecent) {
  m_strPathName = AbsolutePath(path);
  SetTitle(FileNameOf(m_strPathName));
  if (addToRecent && AfxGetApp() != nullptr) AfxGetApp()->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CView* view) {
  m_viewList.push_back(view);
  view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view) {
  for (auto it = m_viewList.begin(); it != m_viewList.end(); ++it)
    if (*it == view) {
      m_viewList.erase(it);
      view->m_pDocument = nullptr;
      return;
    }
}

POSITION CDocument::GetFirstViewPosition() const {
  return m_viewList.empty() ? nullptr : reinterpret_cast<POSITION>((uintptr_t)1);
}

// A POSITION is the index plus one, so that null can mean the end. With two views, position 1
// yields the first view and becomes 2; position 2 yields the second and becomes null.
CView* CDocument::GetNextView(POSITION& pos) const {
  size_t i = (size_t) reinterpret_cast<uintptr_t>(pos) - 1;
  CView* v = i < m_viewList.size() ? m_viewList[i] : nullptr;
  pos = i + 1 < m_viewList.size() ? reinterpret_cast<POSITION>((uintptr_t)(i + 2)) : nullptr;
  return v;
}

// Goes over a copy, because an OnUpdate that adds or removes a view would otherwise upset the
// iteration. The sender is skipped but passed on to the others.
void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject) {
  std::vector<CView*> views = m_viewList;
  for (CView* v : views)
    if (v != sender) v->OnUpdate(sender, hint, hintObject);
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

// Turns the exception's cause into a prompt. A cause not listed here, or a null exception, keeps
// defaultId, which is how opening and saving each supply their own general message.
void CDocument::ReportSaveLoadException(const char* path, CException* e, BOOL saving,
                                        UINT defaultId) {
  if (e != nullptr && e->IsKindOf(RUNTIME_CLASS(CUserException))) return;  // abandoned: silent
  UINT id = defaultId;
  if (auto* a = dynamic_cast<CArchiveException*>(e)) {
    if (a->m_cause == CArchiveException::endOfFile || a->m_cause == CArchiveException::badIndex ||
        a->m_cause == CArchiveException::badClass || a->m_cause == CArchiveException::badSchema)
      id = AFX_IDP_FAILED_INVALID_FORMAT;
  } else if (auto* f = dynamic_cast<CFileException*>(e)) {
    if (f->m_cause == CFileException::fileNotFound || f->m_cause == CFileException::badPath)
      id = AFX_IDP_FAILED_INVALID_PATH;
    else if (f->m_cause == CFileException::diskFull)
      id = AFX_IDP_FAILED_DISK_FULL;
    else if (f->m_cause == CFileException::accessDenied ||
             f->m_cause == CFileException::sharingViolation)
      id = saving ? AFX_IDP_FAILED_ACCESS_WRITE : AFX_IDP_FAILED_ACCESS_READ;
    else if (f->m_cause == CFileException::endOfFile || f->m_cause == CFileException::invalidFile)
      id = AFX_IDP_FAILED_INVALID_FORMAT;
  } else if (dynamic_cast<CMemoryException*>(e) != nullptr) {
    id = AFX_IDP_FAILED_MEMORY_ALLOC;
  }
  Prompt(id, path, MB_OK | MB_ICONEXCLAMATION);
}

BOOL CDocument::OnOpenDocument(const char* path) {
  CFile file;
  CFileException fe;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &fe)) {
    ReportSaveLoadException(path, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    return FALSE;
  }
  // The old contents go only after the file has opened, so a failure to open leaves the document
  // as it was.
  DeleteContents();
  SetModifiedFlag(TRUE);  // dirty while reading
  try {
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    ar.m_pDocument = this;
    Serialize(ar);
    // Closing inside the try lets an exception from it take the same path as one from Serialize.
    // The flag given to the constructor keeps the archive from flushing when an exception destroys
    // it.
    ar.Close();
  } catch (CException* e) {
    file.Abort();
    DeleteContents();
    ReportSaveLoadException(path, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    e->Delete();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

// The modified flag is cleared only after both archive and file have closed without an exception,
// so a failed save still counts as unsaved work. The contents in memory stay untouched either way.
BOOL CDocument::OnSaveDocument(const char* path) {
  CFile file;
  CFileException fe;
  if (!file.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &fe)) {
    ReportSaveLoadException(path, &fe, TRUE, AFX_IDP_INVALID_FILENAME);
    return FALSE;
  }
  try {
    CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
    ar.m_pDocument = this;
    Serialize(ar);
    ar.Close();
    file.Close();
  } catch (CException* e) {
    file.Abort();
    ReportSaveLoadException(path, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    e->Delete();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

// Destroys the frames of all views, empties the document and, if the flag was set on entry,
// deletes it. Callers must not touch the document afterwards.
void CDocument::OnCloseDocument() {
  BOOL autoDelete = m_bAutoDelete;
  m_bAutoDelete = FALSE;  // the last view going must not delete this yet
  // A copy is needed because each dying view removes itself from m_viewList.
  std::vector<CView*> views = m_viewList;
  for (CView* v : views)
    if (CFrameWnd* f = v->GetParentFrame()) f->DestroyWindow();
  m_bAutoDelete = autoDelete;
  DeleteContents();
  if (m_bAutoDelete) delete this;
}

// TRUE means the caller may go on: nothing was modified, the user declined to save, or the save
// succeeded. Cancelling the prompt or the file dialog, or a failed save, gives FALSE and must stop
// the close.
BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  CString name = m_strPathName.IsEmpty() ? m_strTitle : FileNameOf(m_strPathName);
  switch (Prompt(AFX_IDP_ASK_TO_SAVE, name, MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL:
      return FALSE;
    case IDYES:
      return DoFileSave();
    default:
      return TRUE;
  }
}

BOOL CDocument::CanCloseFrame(CFrameWnd*) { return SaveModified(); }

BOOL CDocument::DoFileSave() {
  return DoSave(m_strPathName.IsEmpty() ? nullptr : m_strPathName.GetString());
}

// Without a path it asks for one in the file dialog. With replace false the file is written, but
// the document keeps its current path and title.
BOOL CDocument::DoSave(const char* path, BOOL replace) {
  CString chosen = path != nullptr ? CString(path) : CString();
  if (chosen.IsEmpty()) {
    FileDialogRequest request;
    request.open = FALSE;
    request.fileName = m_strTitle.str();
    CString filter, ext;
    if (m_pDocTemplate != nullptr &&
        m_pDocTemplate->GetDocString(filter, CDocTemplate::filterName) &&
        m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty()) {
      // For an extension of ".txt" the filter pattern is "*.txt", while the default extension
      // loses its dot and becomes "txt".
      request.filters.push_back(FileFilter{filter.str(), "*" + ext.str()});
      request.defaultExt = ext.Mid(ext[0] == '.' ? 1 : 0).str();
    }
    FileDialogResult result;
    if (!AfxGetUiHost()->FileDialog(
            AfxGetApp() && AfxGetApp()->m_pMainWnd ? AfxGetApp()->m_pMainWnd->GetSafeHwnd() : 0,
            request, result) ||
        result.paths.empty())
      return FALSE;
    chosen = result.paths[0];
  }
  if (!OnSaveDocument(chosen)) return FALSE;
  // Comes after the save, so a failed one leaves the document bound to its former file.
  if (replace) SetPathName(chosen);
  return TRUE;
}

BOOL CDocument::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  return CCmdTarget::OnCmdMsg(id, code, extra, handlerInfo);
}

void CDocument::OnFileClose() {
  if (!SaveModified()) return;
  // May delete this document, so nothing may follow it.
  OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }
// The null path forces the dialog even when the document already has a file.
void CDocument::OnFileSaveAs() { DoSave(nullptr); }

// ---- CView ----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

CView::~CView() {
  // The frame must forget this view both as its active view and in its list, or it would keep a
  // dangling pointer.
  if (CFrameWnd* f = GetParentFrame()) {
    if (f->GetActiveView() == this) f->SetActiveView(nullptr, FALSE);
    auto& views = f->m_views;
    for (auto it = views.begin(); it != views.end(); ++it)
      if (*it == this) {
        views.erase(it);
        break;
      }
  }
  if (m_pDocument != nullptr) {
    // RemoveView clears m_pDocument, so the pointer is kept for the check after it. If this was
    // the last view, OnCloseDocument finds no frames left to destroy and deletes the document.
    CDocument* doc = m_pDocument;
    doc->RemoveView(this);
    if (doc->GetViewCount() == 0 && doc->m_bAutoDelete) doc->OnCloseDocument();
  }
}

// Looks only at the direct parent; a view placed inside some other window gets null.
CFrameWnd* CView::GetParentFrame() const { return dynamic_cast<CFrameWnd*>(m_pParent); }

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

// Commands go to the view's own handlers first; the document sees only those the view did not
// take.
BOOL CView::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) {
  if (CWnd::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
  return m_pDocument != nullptr && m_pDocument->OnCmdMsg(id, code, extra, handlerInfo);
}

void CView::OnPaint() {
  CPaintDC dc(this);
  OnDraw(&dc);
}

// ---- templates ----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT resourceId, const CRuntimeClass* docClass,
                           const CRuntimeClass* frameClass, const CRuntimeClass* viewClass)
    : m_nIDResource(resourceId),
      m_pDocClass(docClass),
      m_pFrameClass(frameClass),
      m_pViewClass(viewClass) {}

CDocTemplate::~CDocTemplate() {
  for (CDocument* d : m_docList) d->m_pDocTemplate = nullptr;
}

// The template's resource string holds fields separated by newlines, and index counts them from 0:
// in "A\nB\nC" index 2 gives "C". A missing field returns FALSE, but an empty one returns TRUE
// with an empty string, so callers also test IsEmpty.
BOOL CDocTemplate::GetDocString(CString& out, DocStringIndex index) const {
  out.Empty();
  const char* all = AfxFindString(m_nIDResource);
  if (all == nullptr) return FALSE;
  const char* p = all;
  for (int i = 0; i < (int)index; ++i) {
    p = std::strchr(p, '\n');
    if (p == nullptr) return FALSE;
    ++p;
  }
  const char* end = std::strchr(p, '\n');
  out = CString(p, end != nullptr ? (int)(end - p) : (int)std::strlen(p));
  return TRUE;
}

// The strongest answer wins: an open document with this path, then a matching extension, then the
// weak default. The extension is compared with its dot and without regard to case, so "plan.TXT"
// matches ".txt".
CDocTemplate::Confidence CDocTemplate::MatchDocType(const char* path, CDocument*& match) {
  match = nullptr;
  CString absolute = AbsolutePath(path);
  for (CDocument* d : m_docList)
    if (d->GetPathName() == absolute) {  // exactly: names differing in case are other files
      match = d;
      return yesAlreadyOpen;
    }
  CString ext;
  if (GetDocString(ext, filterExt) && !ext.IsEmpty()) {
    CString p(path);
    int dot = p.ReverseFind('.');
    if (dot >= 0 && p.Mid(dot).CompareNoCase(ext) == 0) return yesAttemptNative;
  }
  return maybeAttemptForeign;
}

CDocument* CDocTemplate::CreateNewDocument() {
  CObject* obj = m_pDocClass != nullptr ? m_pDocClass->CreateObject() : nullptr;
  auto* doc = dynamic_cast<CDocument*>(obj);
  if (doc == nullptr) {
    // An object of another class is discarded here; deleting null does nothing.
    delete obj;
    return nullptr;
  }
  AddDocument(doc);
  return doc;
}

// Returns null with nothing left over: a frame that fails to load is deleted here. The document
// stays the caller's in either case.
CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* doc, CFrameWnd*) {
  CObject* obj = m_pFrameClass != nullptr ? m_pFrameClass->CreateObject() : nullptr;
  auto* frame = dynamic_cast<CFrameWnd*>(obj);
  if (frame == nullptr) {
    delete obj;
    return nullptr;
  }
  // Tells the frame being loaded which view class to use and which document and template it
  // belongs to.
  CCreateContext context;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pCurrentDoc = doc;
  context.m_pNewDocTemplate = this;
  CWnd* main = AfxGetApp() != nullptr ? AfxGetApp()->m_pMainWnd : nullptr;
  if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, main, &context)) {
    delete frame;
    return nullptr;
  }
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible) {
  // The view is brought up to date before the frame is activated, so the document must already be
  // filled.
  if (CView* v = frame->GetActiveView()) v->OnInitialUpdate();
  frame->OnUpdateFrameTitle(TRUE);
  if (makeVisible) frame->ActivateFrame(AfxGetApp() != nullptr ? -1 : SW_SHOW);
  (void)doc;
}

CDocument* CDocTemplate::OpenDocumentFile(const char* path, BOOL makeVisible) {
  CDocument* doc = CreateNewDocument();
  if (doc == nullptr) {
    Prompt(AFX_IDP_FAILED_TO_CREATE_DOC, "", MB_OK | MB_ICONEXCLAMATION);
    return nullptr;
  }
  // Deleting a half-built frame may destroy a view, whose destructor would close and delete the
  // document. With the flag off, the delete below remains the only one.
  BOOL autoDelete = doc->m_bAutoDelete;
  doc->m_bAutoDelete = FALSE;  // a failed frame must not take the document with it
  CFrameWnd* frame = CreateNewFrame(doc, nullptr);
  doc->m_bAutoDelete = autoDelete;
  if (frame == nullptr) {
    Prompt(AFX_IDP_FAILED_TO_CREATE_DOC, "", MB_OK | MB_ICONEXCLAMATION);
    delete doc;
    return nullptr;
  }
  if (path == nullptr) {
    CString name;
    if (!GetDocString(name, docName) || name.IsEmpty()) name = "Untitled";
    CString title;
    // The counter belongs to the template and rises with each new document, giving "Untitled1",
    // "Untitled2" and so on when no name is defined.
    title.Format("%s%d", name.GetString(), ++m_nUntitledCount);
    doc->SetTitle(title);
    if (!doc->OnNewDocument()) {
      // The document is not deleted here: with its flag restored, it goes when the frame's last
      // view is destroyed.
      frame->DestroyWindow();
      return nullptr;
    }
  } else if (!doc->OnOpenDocument(path)) {
    // No document, frame or recent entry remains of a failed open.
    frame->DestroyWindow();
    return nullptr;
  } else {
    doc->SetPathName(path);
  }
  InitialUpdateFrame(frame, doc, makeVisible);
  return doc;
}

void CDocTemplate::AddDocument(CDocument* doc) {
  m_docList.push_back(doc);
  doc->m_pDocTemplate = this;
}

// Only unlinks the document and does not delete it. A document not in the list is left alone.
void CDocTemplate::RemoveDocument(CDocument* doc) {
  for (auto it = m_docList.begin(); it != m_docList.end(); ++it)
    if (*it == doc) {
      m_docList.erase(it);
      doc->m_pDocTemplate = nullptr;
      return;
    }
}

POSITION CDocTemplate::GetFirstDocPosition() const {
  return m_docList.empty() ? nullptr : reinterpret_cast<POSITION>((uintptr_t)1);
}

// Uses the same index-plus-one positions as the document's view list.
CDocument* CDocTemplate::GetNextDoc(POSITION& pos) const {
  size_t i = (size_t) reinterpret_cast<uintptr_t>(pos) - 1;
  CDocument* d = i < m_docList.size() ? m_docList[i] : nullptr;
  pos = i + 1 < m_docList.size() ? reinterpret_cast<POSITION>((uintptr_t)(i + 2)) : nullptr;
  return d;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
  // Closing a document can delete it, and its destructor then erases it from m_docList, so the
  // loop needs a copy.
  std::vector<CDocument*> docs = m_docList;
  for (CDocument* d : docs) d->OnCloseDocument();
}

// Stops at the first document whose prompt is cancelled or whose save fails. Those saved before it
// stay saved, and none is closed.
BOOL CDocTemplate::SaveAllModified() {
  std::vector<CDocument*> docs = m_docList;
  for (CDocument* d : docs)
    if (!d->SaveModified()) return FALSE;
  return TRUE;
}
