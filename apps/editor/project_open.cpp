// File Open of a project: the seven project filters, the folder of the last
// project of the kind, and the kind taken from the filter left selected.
#include <cstring>
#include <string>

#include "apps/common/app_utilities.h"
#include "apps/editor/editor_kinds.h"
#include "apps/editor/kavlo_app.h"
#include "apps/editor/kavlo_resources.h"
#include "apps/editor/stream_doc.h"
#include "platform/framework/file_dialog.h"

namespace {

const UINT kProjectFilters[] = {IDS_PROJECT_FILTER_AUD1, IDS_PROJECT_FILTER_VID1,
                                IDS_PROJECT_FILTER_SYS1, IDS_PROJECT_FILTER_VCD1,
                                IDS_PROJECT_FILTER_VID2, IDS_PROJECT_FILTER_PRG2,
                                IDS_PROJECT_FILTER_AC3};

// The key of the folder of the last project of a kind; kinds without one of
// their own share the program stream's.
CString ProjectDirKey(BYTE kind) {
  const char* tag = KindTag(kind);
  if (tag == nullptr || (kind > kKindVcd1 && kind < kKindAud2) || kind == kKindPrg2) tag = "Prg2";
  return CString(tag) + "ProjectDir";
}

}  // namespace

void CKavloApp::OnFileOpen() {
  auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
  auto* active = frame != nullptr ? dynamic_cast<CStreamDoc*>(frame->GetActiveDocument()) : nullptr;
  BYTE kind = active != nullptr ? active->GetKind() : 0;
  std::string filter;
  for (UINT id : kProjectFilters) {
    CString entry;
    entry.LoadString(id);
    filter += entry.str();
  }
  for (char& c : filter)
    if (c == '\n') c = '\0';
  filter += '\0';
  CString key = ProjectDirKey(kind);
  CString folder = GetProfileString("Directories", key);
  std::string name(MAX_PATH, '\0');
  OPENFILENAME ofn;
  ofn.hwndOwner = m_pMainWnd != nullptr ? m_pMainWnd->GetSafeHwnd() : 0;
  ofn.lpstrFile = name.data();
  ofn.nMaxFile = (DWORD)name.size();
  ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = (DWORD)KindToFilterIndex(kind);
  ofn.lpstrInitialDir = folder;
  ofn.lpstrTitle = "";
  ofn.lpstrDefExt = "MPG";
  if (!GetOpenFileName(&ofn)) return;
  BYTE chosen = FilterIndexToKind((int)ofn.nFilterIndex);
  if (chosen != 0) key = ProjectDirKey(chosen);
  CloseEmptyProjects(chosen);
  std::string path = name.c_str();
  if (OpenDocumentFile(path.c_str()) == nullptr) return;
  size_t slash = path.rfind('/');
  WriteProfileString("Directories", key, path.substr(0, slash + 1).c_str());
}
