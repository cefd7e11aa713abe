// The "Create movie" command: its refusals, the save dialog of the project's
// kind, the marks on the project and its sources while the creation runs;
// and the project's Video CD test that decides which outputs a system
// project may choose.
#include <string>

#include "apps/common/app_utilities.h"
#include "apps/editor/kavlo_app.h"
#include "apps/editor/kavlo_resources.h"
#include "apps/editor/main_frame.h"
#include "apps/editor/stream_file.h"
#include "apps/editor/stream_project_doc.h"
#include "apps/editor/stream_source_doc.h"
#include "platform/framework/file_dialog.h"

namespace {

// An entry of the save dialog's filter and the kind whose extension goes first in it.
struct FilterEntry {
  // Position in the filter text, counted from 1; ChooseOutput skips a slot holding 0.
  int entry;
  BYTE kind;
  const char* builtIn;  // nullptr: no built-in default
};

// One save dialog. RowFor looks it up by the pair of kind and videoCd, so no two rows may share a
// pair.
struct CreateRow {
  BYTE kind;
  bool videoCd;  // Sys1: the row of a Video CD compatible project
  UINT title;
  UINT filter;
  FilterEntry entries[3];
  // Entry selected when the dialog opens, counted from 1 as nFilterIndex expects.
  int defaultFilter;
  // Settings name under "Directories" that holds the folder last used for this kind; both Sys1
  // rows share one.
  const char* folderKey;
};

constexpr FilterEntry kNone{0, 0, nullptr};

// Only a Sys1 row may have videoCd true: RowFor computes the flag as false for every other kind,
// so such a row would never be found. That is why the Vcd1 row has false although it uses the
// Video CD texts.
const CreateRow kCreateRows[] = {
    {kKindAud1,
     false,
     IDS_CREATE_TITLE_AUD1,
     IDS_FILTER_AUD1,
     {{1, kKindAud1, "mpa"}, kNone, kNone},
     1,
     "Aud1ProductsDir"},
    {kKindVid1,
     false,
     IDS_CREATE_TITLE_VID1,
     IDS_FILTER_VID1,
     {{1, kKindVid1, "mpv"}, kNone, kNone},
     1,
     "Vid1ProductsDir"},
    {kKindSys1,
     true,
     IDS_CREATE_TITLE_SYS1_VCD,
     IDS_FILTER_SYS1_VCD,
     {{1, kKindSys1, "mpg"}, {2, kKindVcd1, nullptr}, {3, kKindVcd1, nullptr}},
     1,
     "Sys1ProductsDir"},
    {kKindSys1,
     false,
     IDS_CREATE_TITLE_SYS1,
     IDS_FILTER_SYS1,
     {{1, kKindSys1, "mpg"}, kNone, kNone},
     1,
     "Sys1ProductsDir"},
    {kKindVcd1,
     false,
     IDS_CREATE_TITLE_SYS1_VCD,
     IDS_FILTER_SYS1_VCD,
     {{1, kKindSys1, nullptr}, {2, kKindVcd1, "m1c"}, {3, kKindVcd1, "m1c"}},
     3,
     "Vcd1ProductsDir"},
    {kKindVid2,
     false,
     IDS_CREATE_TITLE_VID2,
     IDS_FILTER_VID2,
     {{1, kKindVid2, "m2v"}, kNone, kNone},
     1,
     "Vid2ProductsDir"},
    {kKindPrg2,
     false,
     IDS_CREATE_TITLE_PRG2,
     IDS_FILTER_PRG2,
     {{1, kKindPrg2, "m2p"}, kNone, kNone},
     1,
     "Prg2ProductsDir"},
    {kKindAc3,
     false,
     IDS_CREATE_TITLE_AC3,
     IDS_FILTER_AC3,
     {{1, kKindAc3, "ac3"}, kNone, kNone},
     1,
     "Ac3ProductsDir"},
};

const CreateRow* RowFor(CStreamProjectDoc* project) {
  const BYTE kind = project->GetKind();
  // The test runs for Sys1 alone, and only its result 0, with both streams passing, selects the
  // Video CD row.
  const bool videoCd = kind == kKindSys1 && project->CheckVideoCdCompliance() == 0;
  for (const CreateRow& row : kCreateRows)
    if (row.kind == kind && row.videoCd == videoCd) return &row;
  return nullptr;
}

// The kind's extension, or the built-in default when the settings have none.
std::string ExtensionOf(BYTE kind, const char* builtIn) {
  std::string ext = GetDefaultExtension(kind).str();
  // With nullptr as built-in the result may be empty.
  return ext.empty() && builtIn != nullptr ? builtIn : ext;
}

// The output chosen in the kind's save dialog (empty when cancelled), and the
// filter entry left selected (from 1).
std::string ChooseOutput(CMainFrame* frame, const CreateRow& row, int* filterIndex) {
  CString filter;
  filter.LoadString(row.filter);
  for (const FilterEntry& e : row.entries)
    if (e.entry != 0) AddExtensionToFilter(filter, ExtensionOf(e.kind, e.builtIn).c_str(), e.entry);
  CWinApp* app = AfxGetApp();
  CString folder = app != nullptr ? app->GetProfileString("Directories", row.folderKey) : CString();
  // The added NUL and the string's own terminator form the double NUL that ends an lpstrFilter
  // list. The conversion works in place, so filterText must outlive the dialog call.
  std::string filterText = filter.str();
  filterText += '\0';
  FilterLinesToNul(filterText.data(), (int)filterText.size());
  CString title;
  title.LoadString(row.title);
  const char* builtIn = nullptr;
  // The first entry of the row's own kind supplies the default. For Vcd1, entry 1 is of kind Sys1
  // and is passed over, and entry 2 gives "m1c".
  for (const FilterEntry& e : row.entries)
    if (e.kind == row.kind && builtIn == nullptr) builtIn = e.builtIn;
  const std::string defaultExt = ExtensionOf(row.kind, builtIn);
  // The zero-filled buffer starts the dialog without a file name and receives the chosen path.
  std::string name(MAX_PATH, '\0');
  OPENFILENAME ofn;
  ofn.hwndOwner = frame->GetSafeHwnd();
  ofn.lpstrFilter = filterText.c_str();
  ofn.nFilterIndex = (DWORD)row.defaultFilter;
  ofn.lpstrFile = name.data();
  ofn.nMaxFile = (DWORD)name.size();
  ofn.lpstrInitialDir = folder.IsEmpty() ? nullptr : (const char*)folder;
  ofn.lpstrTitle = title;
  ofn.lpstrDefExt = defaultExt.c_str();
  ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
  // FALSE also covers a dialog that failed, so the caller treats a failure as a cancel.
  if (!GetSaveFileName(&ofn)) return {};
  *filterIndex = (int)ofn.nFilterIndex;
  std::string chosen = name.c_str();
  // nFileOffset is where the file name starts in the path: for "/out/a.mpg" it is 5, so "/out/" is
  // stored, with its separator.
  if (app != nullptr)
    app->WriteProfileString("Directories", row.folderKey,
                            chosen.substr(0, ofn.nFileOffset).c_str());
  return chosen;
}

// The request is posted, not sent, so a frame shrinks only when the queue is next dispatched.
void PostMinimise(CDocument* doc) {
  for (POSITION pos = doc->GetFirstViewPosition(); pos != nullptr;)
    if (CView* view = doc->GetNextView(pos))
      if (CFrameWnd* frame = view->GetParentFrame()) frame->PostMessage(WM_SYSCOMMAND, SC_MINIMIZE);
}

// Handles the waiting messages of all the thread's windows and returns once the queue is empty.
void DispatchPending() {
  MSG msg;
  while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// The open sources whose pieces the project's edit list holds: those of the
// multiplexed kinds, then those of the project's own elementary kind.
template <typename Action>
void ForEachUsedSource(CStreamProjectDoc* project, Action action) {
  CKavloApp* app = KavloApp();
  if (app == nullptr || project->EditList() == nullptr) return;
  // Multiplexed sources can feed a project of any kind, so their templates are always searched. A
  // Vid1 project, for example, searches Prg2, Sys1, Vcd1 and then Vid1.
  std::vector<BYTE> kinds = {kKindPrg2, kKindSys1, kKindVcd1};
  const BYTE own = project->GetKind();
  if (own == kKindAud1 || own == kKindVid1 || own == kKindVid2 || own == kKindAc3)
    kinds.push_back(own);
  for (BYTE kind : kinds) {
    CMultiDocTemplate* t = app->SourceTemplate(kind);
    if (t == nullptr) continue;
    for (POSITION pos = t->GetFirstDocPosition(); pos != nullptr;) {
      auto* doc = dynamic_cast<CStreamSourceDoc*>(t->GetNextDoc(pos));
      CStreamFile* file = doc != nullptr ? doc->GetStreamFile() : nullptr;
      // The edit list knows its sources by number, so a document without a stream file cannot
      // match and is skipped.
      if (file != nullptr && project->EditList()->UsesSource((int32_t)file->GetSourceIndex()))
        action(doc);
    }
  }
}

}  // namespace

// Everything that can refuse or cancel comes before the first mark is set, so the early returns
// have nothing to undo.
void CMainFrame::OnCreateMovie() {
  CKavloApp* app = KavloApp();
  if (app == nullptr) return;
  // The option stays set while CreateMovie runs below, so a command arriving in the meantime ends
  // here.
  if (app->Options().IsSet(kOptionCreating)) {
    AfxMessageBox(IDS_CREATION_RUNNING, MB_OK);
    return;
  }
  CMDIChildWnd* child = MDIGetActive();
  CDocument* doc = child != nullptr ? child->GetActiveDocument() : nullptr;
  if (doc == nullptr) {
    AfxMessageBox(IDS_NOTHING_COPIED, MB_OK);
    return;
  }
  auto* project = dynamic_cast<CStreamProjectDoc*>(doc);
  // An active document that is not a project ends the command without a message.
  if (project == nullptr) return;
  if (project->IsEditListEmpty()) {
    AfxMessageBox(IDS_NOTHING_COPIED, MB_OK);
    return;
  }
  if (project->IsModified()) {
    const int answer = AfxMessageBox(IDS_SAVE_PROJECT_QUESTION, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return;
    // SendMessage returns after the command has been handled, so saving comes before the output
    // dialog.
    if (answer == IDYES) SendMessage(WM_COMMAND, ID_FILE_SAVE);
  }
  std::string output;
  int filterIndex = 1;
  // Asks again until the name is free or the user cancels. Writing over an open source would
  // destroy material that a project may still read.
  for (;;) {
    const CreateRow* row = RowFor(project);
    if (row == nullptr) return;
    output = ChooseOutput(this, *row, &filterIndex);
    if (output.empty()) return;
    if (!IsFileNameInUse(output.c_str())) break;
    MessageBeep(MB_ICONQUESTION);
    AfxMessageBox(IDS_OUTPUT_IS_OPEN_SOURCE, MB_OK);
  }
  PostMinimise(project);
  // Each source's minimise request is dispatched before its mark is set, which also carries out
  // the project's own request posted above.
  ForEachUsedSource(project, [](CStreamSourceDoc* source) {
    PostMinimise(source);
    DispatchPending();
    source->m_state.Set(kDocCreating);
  });
  app->Options().Set(kOptionCreating);
  // The dialog counts filter entries from 1 and CreateMovie takes them from 0, so the third entry
  // is passed as 2.
  project->CreateMovie(output.c_str(), GetSafeHwnd(), (BYTE)(filterIndex - 1));
  project->m_state.Clear(kDocCreating);
  // The sources are looked up afresh, so the edit list must still use the same ones; a source
  // dropped from it in the meantime would keep its mark.
  ForEachUsedSource(project, [](CStreamSourceDoc* source) { source->m_state.Clear(kDocCreating); });
  app->Options().Clear(kOptionCreating);
}

// The result adds 1 for failing video and 2 for failing audio: 0 passes, 3 means both failed or
// the project has no kind. Elementary kinds are tested on their own stream only.
BYTE CStreamProjectDoc::CheckVideoCdCompliance() {
  if (m_kind == 0) return 3;
  BYTE result = 0;
  // Frames count from 1, so this is the project's first element. Its source alone supplies the
  // formats.
  const CSequencePreview* first = m_editList != nullptr ? m_editList->FindContaining(1) : nullptr;
  CStreamFile* source = first != nullptr ? m_editList->GetSequenceSource(first) : nullptr;
  if (m_kind != kKindVid1 && m_kind != kKindVid2) {
    // A stored format is reused; the source is asked for a copy, which the project then owns, only
    // while there is none.
    if (!m_vcdAudioFormat && m_editList != nullptr && source != nullptr)
      m_vcdAudioFormat.reset(source->CopyAudioFormat());
    // A format that could not be had counts as failing, so a system project with no stored formats
    // and an empty edit list gives 2 + 1 = 3.
    if (!m_vcdAudioFormat || !IsAudioVideoCdCompliant(m_vcdAudioFormat.get())) result = 2;
  }
  if (m_kind != kKindAud1 && m_kind != kKindAud2 && m_kind != kKindAc3) {
    if (!m_vcdVideoFormat && m_editList != nullptr && source != nullptr)
      m_vcdVideoFormat.reset(source->CopyVideoFormat());
    if (!m_vcdVideoFormat || !IsVideoVideoCdCompliant(m_vcdVideoFormat.get())) result += 1;
  }
  return result;
}
