/*
 * Runs the host's file dialog for two kinds of caller: CFileDialog, which keeps its request in
 * m_ofn and the chosen paths in m_paths, and GetOpenFileName and GetSaveFileName, which work on
 * the caller's OPENFILENAME. Both fill a FileDialogRequest, split the filter with ParseFilter and,
 * after a choice, store the name offset and filter index and may change the current directory.
 * CFileDialog's path getters return nothing until DoModal has succeeded once.
 */
#include "platform/framework/file_dialog.h"

#include <cstring>

#include "platform/framework/ui_host.h"

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

CFileDialog::CFileDialog(BOOL open, const char* defExt, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : CDialog(0, parent), m_bOpenFileDialog(open) {
  m_ofn.Flags = flags | OFN_EXPLORER;
  // m_ofn holds bare pointers, so the texts are copied into members that live as long as the
  // dialog object.
  if (defExt != nullptr) m_defExt = defExt;
  if (fileName != nullptr) m_fileName = fileName;
  m_ofn.lpstrDefExt = defExt != nullptr ? m_defExt.c_str() : nullptr;
  if (filter != nullptr) {
    m_filterStore = filter;
    for (char& c : m_filterStore)
      if (c == '|') c = '\0';
    // Together with the string's own terminator this ends the list with two NULs even if the
    // filter lacks its closing "||": "Text|*.txt" still reads as one pair.
    m_filterStore.push_back('\0');
    m_ofn.lpstrFilter = m_filterStore.data();
  }
}

CFileDialog::~CFileDialog() = default;

static std::vector<FileFilter> ParseFilter(const char* filter) {
  std::vector<FileFilter> out;
  if (filter == nullptr) return out;
  const char* p = filter;
  while (*p != 0) {
    FileFilter f;
    f.name = p;
    p += std::strlen(p) + 1;
    // A name without patterns ends the list and is dropped. "Text\0*.txt\0\0" gives one pair, then
    // the empty name stops the loop.
    if (*p == 0) break;
    f.patterns = p;
    p += std::strlen(p) + 1;
    out.push_back(f);
  }
  return out;
}

INT_PTR CFileDialog::DoModal() {
  FileDialogRequest req;
  req.open = m_bOpenFileDialog;
  req.multiSelect = (m_ofn.Flags & OFN_ALLOWMULTISELECT) != 0;
  req.mustExist = (m_ofn.Flags & OFN_FILEMUSTEXIST) != 0;
  req.title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : "";
  req.initialFolder = m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : "";
  req.fileName = m_fileName;
  req.defaultExt = m_ofn.lpstrDefExt ? m_ofn.lpstrDefExt : "";
  req.filters = ParseFilter(m_ofn.lpstrFilter);
  req.filterIndex = (int)m_ofn.nFilterIndex;
  FileDialogResult result;
  HWND owner = m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd() : 0;
  // An empty result counts as cancelled because SetResult needs a first path. Cancelling leaves
  // the paths of an earlier run in place.
  if (!AfxGetUiHost()->FileDialog(owner, req, result) || result.paths.empty()) return IDCANCEL;
  m_ofn.nFilterIndex = (DWORD)result.filterIndex;
  SetResult(result.paths);
  return IDOK;
}

void CFileDialog::SetResult(const std::vector<std::string>& paths) {
  m_paths = paths;
  const std::string& first = m_paths.front();
  size_t slash = first.rfind('/');
  m_ofn.nFileOffset = (WORD)(slash == std::string::npos ? 0 : slash + 1);
  if (!(m_ofn.Flags & OFN_NOCHANGEDIR) && slash != std::string::npos) {
    // For "/home/a.txt" the slash is at 5, so the name offset is 6 and the folder "/home". For
    // "/a.txt" the part before the slash is empty, so the root is named outright.
    std::string folder = slash == 0 ? "/" : first.substr(0, slash);
    SetCurrentDirectoryA(folder.c_str());
  }
}

CString CFileDialog::GetPathName() const {
  return m_paths.empty() ? CString() : CString(m_paths.front());
}

CString CFileDialog::GetFileName() const {
  if (m_paths.empty()) return CString();
  const std::string& p = m_paths.front();
  size_t slash = p.rfind('/');
  return CString(slash == std::string::npos ? p : p.substr(slash + 1));
}

POSITION CFileDialog::GetStartPosition() const {
  // A POSITION carries the one-based index of the next path, since null has to mean the end.
  return m_paths.empty() ? nullptr : reinterpret_cast<POSITION>((uintptr_t)1);
}

CString CFileDialog::GetNextPathName(POSITION& pos) const {
  size_t i = (size_t) reinterpret_cast<uintptr_t>(pos);
  if (i == 0 || i > m_paths.size()) {
    pos = nullptr;
    return CString();
  }
  CString out(m_paths[i - 1]);
  // With two paths, pos goes from 1 to 2 and then to null as the second path is returned.
  pos = i < m_paths.size() ? reinterpret_cast<POSITION>((uintptr_t)(i + 1)) : nullptr;
  return out;
}

// ---- the dialogs on a caller's request --------------------------------------------

static DWORD g_commDlgError = 0;

DWORD CommDlgExtendedError() { return g_commDlgError; }

static BOOL RunFileDialog(OPENFILENAME* ofn, BOOL open) {
  // Cleared on each call, so that a cancelled dialog leaves 0 and only a path that is too long
  // leaves a code.
  g_commDlgError = 0;
  if (ofn == nullptr || ofn->lpstrFile == nullptr || ofn->nMaxFile == 0) return FALSE;
  FileDialogRequest req;
  req.open = open;
  req.mustExist = (ofn->Flags & OFN_FILEMUSTEXIST) != 0;
  req.title = ofn->lpstrTitle ? ofn->lpstrTitle : "";
  req.initialFolder = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
  // lpstrFile is read before it is written; the length is bounded by nMaxFile in case the buffer
  // has no terminator.
  req.fileName.assign(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
  req.defaultExt = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
  req.filters = ParseFilter(ofn->lpstrFilter);
  req.filterIndex = ofn->nFilterIndex != 0 ? (int)ofn->nFilterIndex : 1;
  FileDialogResult result;
  if (!AfxGetUiHost()->FileDialog(ofn->hwndOwner, req, result) || result.paths.empty())
    return FALSE;
  const std::string& path = result.paths.front();
  // Checked before any field is written, so a path that does not fit leaves the caller's structure
  // as it was. The 1 is for the terminator.
  if (path.size() + 1 > ofn->nMaxFile) {
    g_commDlgError = FNERR_BUFFERTOOSMALL;
    return FALSE;
  }
  std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
  size_t slash = path.rfind('/');
  size_t name = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = path.rfind('.');
  ofn->nFileOffset = (WORD)name;
  // The dot must come after the first character of the name: "/home/a.txt" gives 8, while
  // "/v1.2/notes" and "/home/.profile" give 0.
  ofn->nFileExtension = (WORD)(dot != std::string::npos && dot > name ? dot + 1 : 0);
  ofn->nFilterIndex = (DWORD)result.filterIndex;
  if (!(ofn->Flags & OFN_NOCHANGEDIR) && slash != std::string::npos)
    SetCurrentDirectoryA(slash == 0 ? "/" : path.substr(0, slash).c_str());
  return TRUE;
}

BOOL GetOpenFileName(OPENFILENAME* ofn) { return RunFileDialog(ofn, TRUE); }
BOOL GetSaveFileName(OPENFILENAME* ofn) { return RunFileDialog(ofn, FALSE); }
