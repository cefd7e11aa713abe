// Opening a source: the file dialog with the kinds' filters, the stream
// file of the kind the user left selected, its checks and questions, and
// the source document with its window.
#include <cstring>
#include <string>

#include "apps/common/app_utilities.h"
#include "apps/editor/editor_kinds.h"
#include "apps/editor/kavlo_app.h"
#include "apps/editor/kavlo_resources.h"
#include "apps/editor/main_frame.h"
#include "apps/editor/source_docs.h"
#include "apps/editor/source_list.h"
#include "apps/editor/stream_file.h"
#include "platform/framework/file_dialog.h"

namespace {

// The settings key of the folder of the last source of a kind; the kinds
// without one of their own share the program stream's.
CString SourceDirKey(BYTE kind) {
  const char* tag = KindTag(kind);
  // Kind 0, which OnOpenSource passes when no stream document is active, also lands here and gives
  // "Prg2SourceDir".
  if (tag == nullptr || kind == kKindPrg2 || kind < kKindAud1 ||
      (kind > kKindVcd1 && kind < kKindAud2))
    tag = "Prg2";
  return CString(tag) + "SourceDir";
}

// The seven source filters, each with the kind's default extension in
// front of its patterns, as the dialog takes them (NUL-separated).
std::string SourceFilterText() {
  std::string all;
  // The dialog's filter index counts these entries from 1, so the table's order has to agree with
  // FilterIndexToKind and KindToFilterIndex.
  for (const EditorKindRow& row : kEditorKinds) {
    CString entry;
    entry.LoadString(row.sourceFilter);
    AddExtensionToSourceFilter(entry, GetDefaultExtension(row.kind));
    all += entry.str();
  }
  // The resource texts separate their parts by newlines, which become the NULs the dialog expects.
  // The list ends at an empty string, hence the further NUL on return.
  for (char& c : all)
    if (c == '\n') c = '\0';
  return all + '\0';
}

std::string FolderOf(const std::string& path) {
  // Keeps the slash: "media/a.mpg" gives "media/", and a bare name gives an empty folder.
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FileNameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Names are compared as text, so the same file reached by another spelling of its path does not
// count as in use.
bool CMainFrame::IsFileNameInUse(const char* path) const {
  CFichierListe* list = SourceList();
  if (list == nullptr || path == nullptr) return false;
  for (INT_PTR i = 0; i < list->GetSize(); ++i)
    if (CStreamFile* f = list->GetFile(i); f != nullptr && f->GetName() == path) return true;
  return false;
}

// path and filterIndex go in as the dialog's first choice and come back as the user's; on cancel
// both stay as they were.
bool CMainFrame::ChooseSourceFile(BYTE kind, std::string& path, int& filterIndex) {
  CKavloApp* app = KavloApp();
  CString title;
  title.LoadString(IDS_OPEN_SOURCE_TITLE);
  std::string filter = SourceFilterText();
  CString folder = app != nullptr ? app->GetProfileString("Directories", SourceDirKey(kind)) : "";
  std::string name(MAX_PATH, '\0');
  // Copies at most one byte less than the buffer holds, so a NUL always remains at the end even if
  // path is too long.
  std::memcpy(name.data(), path.c_str(), std::min(path.size(), name.size() - 1));
  OPENFILENAME ofn;
  ofn.hwndOwner = m_hWnd;
  ofn.lpstrFile = name.data();
  ofn.nMaxFile = (DWORD)name.size();
  ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = (DWORD)filterIndex;
  ofn.lpstrInitialDir = folder;
  ofn.lpstrTitle = title;
  ofn.lpstrDefExt = "MPG";
  if (!GetOpenFileName(&ofn)) return false;
  // Assigning from c_str() cuts the string at the first NUL and so drops the buffer's padding.
  path = name.c_str();
  filterIndex = (int)ofn.nFilterIndex;
  return true;
}

// The kind comes from the filter left selected, never from the extension.
BYTE CMainFrame::OpenSourceAs(const std::string& path, int& filterIndex) {
  BYTE kind = FilterIndexToKind(filterIndex);
  const EditorKindRow* row = EditorKindRowOf(kind);
  if (row == nullptr) return kSourceRefused;
  AfxPumpMessages();
  // OpenSource takes over the new stream file, even when it refuses it, so nothing is deleted
  // here.
  BYTE result = OpenSource(row->makeStreamFile(path.c_str()), kind);
  // Only a successful opening changes the remembered folder. It is stored under the kind opened,
  // whereas the dialog starts in the folder of the active document's kind.
  if (result == kSourceOpened)
    if (CKavloApp* app = KavloApp())
      app->WriteProfileString("Directories", SourceDirKey(kind), FolderOf(path).c_str());
  return result;
}

void CMainFrame::OnOpenSource() {
  CStreamDoc* active = dynamic_cast<CStreamDoc*>(GetActiveDocument());
  BYTE kind = active != nullptr ? active->GetKind() : 0;
  int filterIndex = KindToFilterIndex(kind);
  // Without a filter for the active document's kind, the dialog starts on the first one.
  if (filterIndex == 0) filterIndex = 1;
  std::string path;
  for (;;) {
    if (!ChooseSourceFile(kind, path, filterIndex)) return;
    if (IsFileNameInUse(path.c_str())) {
      MessageBeep(MB_ICONQUESTION);
      // Yes returns to the dialog with the refused path still filled in; no gives up the whole
      // command.
      if (AfxMessageBox(IDS_SOURCE_ALREADY_OPEN, MB_YESNO | MB_ICONQUESTION) == IDYES) continue;
      return;
    }
    BYTE result = OpenSourceAs(path, filterIndex);
    // Yes to "open it as the kind found": the same file again with that kind's filter.
    while (result >= kOpenResultSys1 && result <= kOpenResultAc3 && result != kOpenResultAud2) {
      // Each round makes a new stream file, since OpenSource has deleted the refused one. The
      // changed filter index also stays for the next dialog.
      filterIndex = KindToFilterIndex(AnswerForOpenResult(result).kind);
      result = OpenSourceAs(path, filterIndex);
    }
    // These two results bring the dialog back for another choice; any other, success included,
    // ends the command.
    if (result == kSourceRefused || result == kSourceNoWindow) continue;
    return;
  }
}

// Takes ownership of file: until the list holds it, each failure after the null check goes through
// refuse, which deletes it. An expectedKind of 0 means that the caller wants no questions or
// messages, only the result.
BYTE CMainFrame::OpenSource(CStreamFile* file, BYTE expectedKind) {
  if (file == nullptr) return kSourceNotMade;
  auto refuse = [file](BYTE result) {
    delete file;
    return result;
  };
  // Starts as failed, so an exception from OpenRead takes the same path as a returned failure.
  int opened = kOpenResultFailed;
  try {
    opened = file->OpenRead();
  } catch (CException* e) {
    e->Delete();
  }
  if (opened != kOpenResultOpened || !file->ReadHeaders()) {
    if (expectedKind == 0) return refuse(kSourceRefused);
    // If the file opened but its headers could not be read, opened still says success, so -1 is
    // passed to get a failure answer.
    OtherKindAnswer answer =
        opened == kOpenResultOpened ? AnswerForOpenResult(-1) : AnswerForOpenResult(opened);
    if (answer.question) {
      MessageBeep(MB_ICONQUESTION);
      bool yes = AfxMessageBox(answer.message, MB_YESNO | MB_ICONQUESTION) == IDYES;
      // The result of the open names the kind found, and handing it back lets OnOpenSource try
      // again with that kind's filter.
      return refuse(yes ? (BYTE)opened : kSourceRefused);
    }
    AfxMessageBox(answer.message, MB_OK | MB_ICONEXCLAMATION);
    return refuse(kSourceRefused);
  }
  if (expectedKind != 0 && !file->AcceptsKind(expectedKind)) {
    MessageBeep(MB_ICONEXCLAMATION);
    AfxMessageBox(IDS_NOT_VALID_MPEG, MB_OK | MB_ICONEXCLAMATION);
    return refuse(kSourceRefused);
  }
  int info;
  {
    CWaitCursor wait;
    info = file->ReadStreamInfo();
  }
  if (!info) {
    if (expectedKind == 0) return refuse(kSourceRefused);
    MessageBeep(MB_ICONEXCLAMATION);
    AfxMessageBox(IDS_OPEN_FAILED, MB_OK | MB_ICONEXCLAMATION);
    return refuse(kSourceRefused);
  }
  // A system file opened as Video CD must keep to the Video CD limits.
  if (expectedKind == kKindVcd1 && (file->GetKind() == kKindSys1 || file->GetKind() == kKindVcd1)) {
    AudioFormatRecord* audio = file->CopyAudioFormat();
    VideoFormatRecord* video = file->CopyVideoFormat();
    // The limits are tested only when both formats are there; a file lacking either one passes.
    // The copies belong to this method and are deleted before the question.
    bool outside = audio != nullptr && video != nullptr &&
                   (!IsAudioVideoCdCompliant(audio) || !IsVideoVideoCdCompliant(video));
    delete audio;
    delete video;
    if (outside) {
      bool yes = AfxMessageBox(IDS_NOT_VIDEO_CD_COMPATIBLE, MB_YESNO | MB_ICONQUESTION) == IDYES;
      // Yes answers with the system stream's result, which makes OnOpenSource open the same file
      // again as an ordinary system source.
      return refuse(yes ? (BYTE)kOpenResultSys1 : kSourceRefused);
    }
  }
  // From here on the file's own kind counts, not the expected one: it selects the template, the
  // document class and the title.
  const EditorKindRow* row = EditorKindRowOf((BYTE)file->GetKind());
  if (row == nullptr) return refuse(kSourceNoWindow);
  CKavloApp* app = KavloApp();
  CMultiDocTemplate* templ = app != nullptr ? app->SourceTemplate(row->kind) : nullptr;
  if (templ == nullptr) return refuse(kSourceNotMade);
  // The "Empty Source" placeholder of the kind gives way.
  POSITION pos = templ->GetFirstDocPosition();
  // Only the template's first document is looked at, and it is closed only if it has no stream
  // file, so a real source stays open.
  if (auto* first =
          pos != nullptr ? dynamic_cast<CStreamSourceDoc*>(templ->GetNextDoc(pos)) : nullptr;
      first != nullptr && first->GetStreamFile() == nullptr)
    first->OnCloseDocument();
  auto* doc = dynamic_cast<CStreamSourceDoc*>(templ->CreateNewDocument());
  if (doc == nullptr) return refuse(kSourceNotMade);
  CFichierListe* list = SourceList();
  // The number is chosen before the file joins the list, so that the search does not count the
  // file itself.
  file->SetSourceIndex(list->GetFreeSourceNumber());
  // The list now owns the file, so refuse must not be used below this line.
  list->Add(file);
  doc->AttachStreamFile(file);
  InitializeSourceDoc(doc);
  CString format, title;
  format.LoadString(row->titleFormat);
  title.Format(format, FileNameOf(file->GetName().str()).c_str());
  doc->SetTitle(title);
  CFrameWnd* frame = templ->CreateNewFrame(doc, nullptr);
  if (frame == nullptr) {
    // Deleting the file here would leave a dangling pointer in the list, so only the document is
    // closed.
    doc->OnCloseDocument();
    return kSourceNotMade;
  }
  // Comes last because the views' first update reads the document, which must have its file,
  // preview and title by then.
  templ->InitialUpdateFrame(frame, doc, TRUE);
  return kSourceOpened;
}

// Returns 0 for success. A failure is the OpenSource result plus 1, so that a result of 0 cannot
// be taken for success; a kind without a table row gives 1.
int CMainFrame::CreateStreamFile(const char* path, BYTE kind, uint32_t* number, BYTE expectedKind) {
  const EditorKindRow* row = EditorKindRowOf(kind);
  if (row == nullptr) {
    if (kind == kKindAud2 || kind == kKindTra2)
      AfxMessageBox(kind == kKindAud2 ? IDS_MPEG2_AUDIO_NOT_SUPPORTED : IDS_TRANSPORT_NOT_SUPPORTED,
                    MB_OK | MB_ICONEXCLAMATION);
    return 1;
  }
  CStreamFile* file = row->makeStreamFile(path);
  BYTE result = OpenSource(file, expectedKind);
  if (result != kSourceOpened) return result + 1;
  // Read only after success, since a refused file has been deleted.
  if (number != nullptr) *number = file->GetSourceIndex();
  return 0;
}
