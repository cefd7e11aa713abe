#include "apps/tools/common/path_dialog.h"

#include "apps/tools/common/tool_resources.h"
#include "platform/framework/ui_host.h"

IMPLEMENT_DYNAMIC(CPathDialog, CFileDialog)

CPathDialog::CPathDialog(CWnd* parent, const char* initialFolder)
    : CFileDialog(TRUE, nullptr, "Temp.mpg", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr,
                  parent),
      m_initialFolder(initialFolder) {
  m_ofn.Flags &= ~OFN_EXPLORER;
  m_ofn.lpstrInitialDir = m_initialFolder;
}

INT_PTR CPathDialog::DoModal() {
  CString title;
  title.LoadString(IDS_PATH_TITLE);
  std::string folder;
  HWND owner = m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd() : 0;
  if (!AfxGetUiHost()->FolderDialog(owner, title, m_initialFolder, folder) || folder.empty())
    return IDCANCEL;
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  SetResult({folder == "/" ? "/Temp.mpg" : folder + "/Temp.mpg"});
  return IDOK;
}

CString CPathDialog::GetFolder() const {
  CString path = GetPathName();
  return path.Left(m_ofn.nFileOffset);
}
