// The project document's lists, formats, display, marks, saving and closing.
#include "apps/editor/stream_project_doc.h"

#include <string>

#include "apps/common/app_utilities.h"
#include "apps/editor/clipboard.h"
#include "apps/editor/kavlo_app.h"
#include "apps/editor/kavlo_resources.h"
#include "apps/editor/stream_file.h"
#include "platform/framework/app.h"
#include "platform/framework/file_dialog.h"

IMPLEMENT_DYNAMIC(CStreamProjectDoc, CStreamDoc)

BEGIN_MESSAGE_MAP(CStreamProjectDoc, CStreamDoc)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSave)
END_MESSAGE_MAP()

CStreamProjectDoc::CStreamProjectDoc(BYTE kind) : CStreamDoc(kRoleProject, kind) {
  m_currentFrame = 0;
  m_firstFrame = m_lastFrame = 0;
}

CStreamProjectDoc::~CStreamProjectDoc() {
  // ReleaseFormats frees nothing while the edit list holds pieces, so the lists go first.
  DeleteLists();
  ReleaseFormats();
  delete m_outputName;
}

void CStreamProjectDoc::DeleteLists() {
  delete m_editList;
  delete m_undoEditList;
  delete m_effectList;
  delete m_undoEffectList;
  // Cleared pointers make a second call harmless, which MakeEmptyLists relies on when it runs
  // right after ResetContents has deleted the lists.
  m_editList = m_undoEditList = m_undoEffectList = nullptr;
  m_effectList = nullptr;
}

void CStreamProjectDoc::MakeEmptyLists() {
  DeleteLists();
  m_editList = new CSequenceList;
  // The effect list is built over this edit list, so the edit list comes first and the two are
  // always replaced together.
  m_effectList = new CPreviewList(m_editList);
}

BOOL CStreamProjectDoc::OnNewDocument() {
  // Runs before the base class has its say, so the clipboard is emptied even when the new document
  // is refused.
  ClearClipboard();
  if (!CStreamDoc::OnNewDocument()) return FALSE;
  MakeEmptyLists();
  return TRUE;
}

BOOL CStreamProjectDoc::OnOpenDocument(const char* path) {
  ClearClipboard();
  if (!CStreamDoc::OnOpenDocument(path)) return FALSE;
  if (m_kind == kKindVcd1) AfxMessageBox(IDS_VCD_PROJECT_GOP_ONLY, MB_OK | MB_ICONINFORMATION);
  return TRUE;
}

void CStreamProjectDoc::ReleaseFormats() {
  // The formats stay for as long as the edit list holds pieces; callers may ask for the release at
  // any time.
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
  MakeEmptyLists();
}

// An empty project closes without the save question.
void CStreamProjectDoc::OnCloseDocument() {
  // The flag has to be cleared before the base class closes the document, since that is where the
  // question would be asked.
  if (m_editList != nullptr && m_editList->IsEmpty()) SetModifiedFlag(FALSE);
  CStreamDoc::OnCloseDocument();
}

// ---- marks and display ---------------------------------------------------------------

namespace {
// Frames count from 1: with a length of 100, 0 becomes 1 and 120 becomes 100. With a length of 0,
// any frame above 0 becomes 0.
uint32_t MarkWithin(uint32_t frame, uint32_t length) {
  return frame == 0 ? 1 : frame > length ? length : frame;
}
}  // namespace

// Stores the mark within the list, without snapping it or telling the views; SnapProjectMarkIn
// does both.
void CStreamProjectDoc::OnUpdateIn(uint32_t frame) {
  if (m_markIn == frame) return;
  m_markIn = MarkWithin(frame, m_editList != nullptr ? m_editList->GetLength() : 1);
}

void CStreamProjectDoc::OnUpdateOut(uint32_t frame) {
  if (m_markOut == frame) return;
  m_markOut = MarkWithin(frame, m_editList != nullptr ? m_editList->GetLength() : 1);
}

int CStreamProjectDoc::ProgramEditMode() {
  CKavloApp* app = KavloApp();
  // Without an application the mode is 0, which the snap methods take as no snapping.
  return app != nullptr ? app->EditMode() : 0;
}

// Moves the mark and the current frame to n when n is not current.
void CStreamProjectDoc::StoreSnappedMark(uint32_t& mark, uint32_t n, UpdateHint hint) {
  mark = n;
  if (n != m_currentFrame) {
    // Stored here first because SetCurrentFrame ignores the request while playing. The views get
    // the mark's hint afterwards in either case.
    m_currentFrame = n;
    SetCurrentFrame(n);
  }
  UpdateAllViews(nullptr, hint);
}

void CStreamProjectDoc::SnapProjectMarkIn(uint32_t frame, int mode) {
  const uint32_t asked = MarkWithin(frame, m_editList != nullptr ? m_editList->GetLength() : 1);
  uint32_t n = asked;
  if (mode != 0 && m_editList != nullptr) {
    m_editList->SnapToPicture(&n, 1, false);
    if (n == 0 || n > asked) n = asked;
  }
  StoreSnappedMark(m_markIn, n, kHintMarkIn);
}

void CStreamProjectDoc::SnapProjectMarkOut(uint32_t frame, int mode) {
  const uint32_t length = m_editList != nullptr ? m_editList->GetLength() : 1;
  const uint32_t asked = MarkWithin(frame, length);
  uint32_t n = asked;
  if (mode == 2 && m_editList != nullptr) {
    m_editList->SnapToPicture(&n, 3, true);
    if (n < asked) {
      uint32_t i = asked;
      m_editList->SnapToPicture(&i, 1, true);
      if (i > n) n = i;
    }
  } else if (mode == 1 && m_editList != nullptr) {
    m_editList->SnapToPicture(&n, 4, true);
    if (n < asked) {
      EditorDebugText(" Wng : OnUpdateOut with EditIPOnly can't found position !!");
      n = asked;
    }
  }
  // A snap that left the pieces keeps the asked frame.
  if (n == 0 || n > length) n = asked;
  StoreSnappedMark(m_markOut, n, kHintMarkOut);
}

// The list that shows pictures: the effect list over the edit list when it
// holds effects and the edit list alone is not asked for.
static CSequenceList* DisplayList(CSequenceList* edit, CPreviewList* effects, bool editOnly) {
  return editOnly || effects == nullptr || effects->IsEmpty() ? edit : effects;
}

int CStreamProjectDoc::OpenDisplay(uint32_t, CPictureHolder* picture, bool editListOnly) {
  CSequenceList* list = DisplayList(m_editList, m_effectList, editListOnly);
  if (list == nullptr) return 0;
  return list->Open(m_currentFrame, picture, &m_displayedRate);
}

// Picks the list by the same test as OpenDisplay, so it needs the same flag to close what was
// opened. With nothing to close it reports success.
int CStreamProjectDoc::CloseDisplay(bool editListOnly) {
  if (!editListOnly && m_effectList != nullptr && !m_effectList->IsEmpty())
    return m_effectList->Close();
  return IsEditListEmpty() ? 1 : m_editList->Close();
}

bool CStreamProjectDoc::PlayStep() {
  if (!m_state.IsSet(kDocPlaying)) return false;
  // ShowFrame advances the current frame itself and gives -1 past the end, which ends the playing.
  return ShowFrame(m_currentFrame + 1, &m_picture, false) != -1;
}

int CStreamProjectDoc::ShowFrame(uint32_t frame, CPictureHolder* holder, bool editListOnly) {
  if (m_editList == nullptr) return -1;
  CDibImage* image = holder != nullptr ? holder->Get() : nullptr;
  // An image without bits first takes the picture format of the source at frame 1, so that the
  // list has a shape to decode into.
  if (image != nullptr && image->Bits() == nullptr && !m_editList->IsEmpty()) {
    CStreamFile* source = m_editList->GetSequenceSource(m_editList->FindSequenceAt(1));
    if (source != nullptr && source->GetPictureFormat() != nullptr)
      image->Reshape(source->GetPictureFormat(), nullptr);
  }
  // Returns before the current frame is changed, so a step past the end leaves the position on the
  // last frame.
  if (frame > m_editList->GetLength()) return -1;
  m_currentFrame = frame;
  int result;
  {
    CWaitCursor wait;
    result = DisplayList(m_editList, m_effectList, editListOnly)
                 ->GetPicture(frame, holder, &m_displayedRate);
  }
  // Without a picture the bits are released, so the holder does not go on showing an earlier one.
  if ((result == 0 || result == -1) && holder != nullptr && holder->Get() != nullptr)
    holder->Get()->ReleaseBits();
  return result;
}

void CStreamProjectDoc::SetCurrentFrame(uint32_t frame) {
  // While playing, PlayStep alone moves the position.
  if (m_state.IsSet(kDocPlaying)) return;
  // A frame past the end keeps the old position, but the picture and the views are still refreshed
  // below.
  if (m_editList == nullptr || frame <= m_editList->GetLength()) m_currentFrame = frame;
  if (!IsAudioKind() && EnsureDisplayOpen() && !IsEditListEmpty())
    ShowFrame(m_currentFrame, &m_picture, false);
  UpdateAllViews(nullptr, kHintCurrentFrame);
}

// ---- saving ----------------------------------------------------------------------------

namespace {
// Ties a project kind to its profile key for the last folder, its filter text and its default
// extension.
struct SaveRow {
  BYTE kind;
  const char* key;
  UINT filter;
  const char* extension;
};
const SaveRow kSaveRows[] = {
    {kKindAud1, "Aud1SaveDir", IDS_PROJECT_FILTER_AUD1, "p1a"},
    {kKindVid1, "Vid1SaveDir", IDS_PROJECT_FILTER_VID1, "p1v"},
    {kKindSys1, "Sys1SaveDir", IDS_PROJECT_FILTER_SYS1, "p1s"},
    {kKindVcd1, "Vcd1SaveDir", IDS_PROJECT_FILTER_VCD1, "p1c"},
    {kKindVid2, "Vid2SaveDir", IDS_PROJECT_FILTER_VID2, "p2v"},
    {kKindPrg2, "Prg2SaveDir", IDS_PROJECT_FILTER_PRG2, "p2p"},
    {kKindAc3, "Ac3SaveDir", IDS_PROJECT_FILTER_AC3, "p3a"},
};
}  // namespace

void CStreamProjectDoc::OnFileSave() {
  // A document that already has a path is saved there without a dialog.
  if (!GetPathName().IsEmpty()) {
    OnSaveDocument(GetPathName());
    return;
  }
  const SaveRow* row = nullptr;
  for (const SaveRow& r : kSaveRows)
    if (r.kind == m_kind) row = &r;
  // A kind without a row cannot be saved here, and nothing is shown to the user.
  if (row == nullptr) return;
  CWinApp* app = AfxGetApp();
  CString folder = app != nullptr ? app->GetProfileString("Directories", row->key) : CString();
  CString filterText;
  filterText.LoadString(row->filter);
  std::string filter = filterText.str();
  // The dialog expects its filter list to end in two NULs: this one and the string's own
  // terminator.
  filter += '\0';
  FilterLinesToNul(filter.data(), (int)filter.size());
  CString title;
  title.LoadString(IDS_PROJECT_SAVING);
  // Starts with a NUL, so the dialog proposes no file name.
  std::string name(MAX_PATH, '\0');
  OPENFILENAME ofn;
  ofn.hwndOwner = app != nullptr && app->m_pMainWnd != nullptr ? app->m_pMainWnd->GetSafeHwnd() : 0;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = (DWORD)KindToFilterIndex(m_kind);
  ofn.lpstrFile = name.data();
  ofn.nMaxFile = (DWORD)name.size();
  ofn.lpstrInitialDir = folder;
  ofn.lpstrTitle = title;
  ofn.lpstrDefExt = row->extension;
  ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
  if (!GetSaveFileName(&ofn)) return;
  // Going through c_str drops the unused NULs behind the chosen path.
  std::string chosen = name.c_str();
  if (app != nullptr)
    app->WriteProfileString("Directories", row->key, chosen.substr(0, ofn.nFileOffset).c_str());
  // The path is taken over only after a successful save; from then on saving skips the dialog.
  if (OnSaveDocument(chosen.c_str())) SetPathName(chosen.c_str(), TRUE);
}

BOOL CStreamProjectDoc::DoFileSave() {
  OnFileSave();
  // OnFileSave returns nothing, so the modified flag tells the outcome: a cancelled dialog leaves
  // it set and gives FALSE.
  return !IsModified();
}
