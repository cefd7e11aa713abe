/*
 * Lets the user edit two folder settings kept in the application profile. The constructor loads
 * them into member strings, and ReadFields and ShowFields copy both strings from and to the edit
 * controls together. The browse and focus handlers therefore read, change one string and show
 * again. The profile is written only from OnOK, which closes the dialog once both folders have
 * passed Store.
 */
#include "apps/editor/directories_dialog.h"

#include <string>

#include "apps/editor/kavlo_resources.h"
#include "apps/editor/main_frame.h"
#include "apps/editor/movie_creation.h"
#include "platform/framework/app.h"
#include "platform/framework/edit_ctrl.h"
#include "platform/framework/ui_host.h"

BEGIN_MESSAGE_MAP(CDirectoriesDlg, CDialog)
ON_BN_CLICKED(IDC_AUDIO_BROWSE, OnBrowseAudio)
ON_BN_CLICKED(IDC_VIDEO_BROWSE, OnBrowseVideo)
ON_BN_CLICKED(IDC_DEFAULT_FOLDERS, OnDefault)
ON_EN_KILLFOCUS(IDC_AUDIO_FOLDER, OnAudioLeft)
ON_EN_KILLFOCUS(IDC_VIDEO_FOLDER, OnVideoLeft)
END_MESSAGE_MAP()

CString WithTrailingSeparator(const CString& folder) {
  std::string s = folder.str();
  // An empty value stays empty because a lone slash would turn "not set" into the root folder.
  if (!s.empty() && s.back() != '/') s += '/';
  return CString(s.c_str());
}

CDirectoriesDlg::CDirectoriesDlg(CWnd* parent) : CDialog(IDD_DIRECTORIES, parent) {
  if (CWinApp* app = AfxGetApp()) {
    m_audioFolder = app->GetProfileString("Directories", "ElementaryAudioDir", "");
    m_videoFolder = app->GetProfileString("Directories", "ElementaryVideoDir", "");
  }
}

BOOL CDirectoriesDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ShowFields();
  return TRUE;
}

void CDirectoriesDlg::ShowFields() {
  SetDlgItemText(IDC_AUDIO_FOLDER, m_audioFolder);
  SetDlgItemText(IDC_VIDEO_FOLDER, m_videoFolder);
}

void CDirectoriesDlg::ReadFields() {
  GetDlgItemText(IDC_AUDIO_FOLDER, m_audioFolder);
  GetDlgItemText(IDC_VIDEO_FOLDER, m_videoFolder);
}

void CDirectoriesDlg::Browse(CString& field) {
  // Field refers to one of the two members, so this read also refreshes the folder the picker
  // starts from. It keeps text typed in the other edit too, which ShowFields would otherwise
  // overwrite.
  ReadFields();
  std::string folder;
  CString title;
  GetWindowText(title);
  if (!AfxGetUiHost()->FolderDialog(GetSafeHwnd(), title, field, folder) || folder.empty()) return;
  field = WithTrailingSeparator(CString(folder.c_str()));
  ShowFields();
}

void CDirectoriesDlg::OnBrowseAudio() { Browse(m_audioFolder); }
void CDirectoriesDlg::OnBrowseVideo() { Browse(m_videoFolder); }

void CDirectoriesDlg::OnAudioLeft() {
  ReadFields();
  m_audioFolder = WithTrailingSeparator(m_audioFolder);
  ShowFields();
}

void CDirectoriesDlg::OnVideoLeft() {
  ReadFields();
  m_videoFolder = WithTrailingSeparator(m_videoFolder);
  ShowFields();
}

void CDirectoriesDlg::OnDefault() {
  // Clears only the strings and the edits; the stored settings stay until OnOK.
  m_audioFolder.Empty();
  m_videoFolder.Empty();
  ShowFields();
}

bool CDirectoriesDlg::Store(UINT edit, const CString& field, const char* key) {
  // Empty is a valid setting and skips the folder check. A rejected folder is not written, and its
  // text is selected for retyping.
  if (!field.IsEmpty() && !IsWritableFolder(field.str())) {
    AfxMessageBox(IDS_INVALID_DIRECTORY, MB_OK | MB_ICONEXCLAMATION);
    if (auto* control = static_cast<CEdit*>(GetDlgItem(edit))) {
      control->SetFocus();
      control->SetSel(0, -1);
    }
    return false;
  }
  if (CWinApp* app = AfxGetApp()) app->WriteProfileString("Directories", key, field);
  return true;
}

void CDirectoriesDlg::OnOK() {
  ReadFields();
  // The fields are stored in turn, so when the video folder is refused the dialog stays open with
  // the audio folder already written.
  if (!Store(IDC_AUDIO_FOLDER, m_audioFolder, "ElementaryAudioDir")) return;
  if (!Store(IDC_VIDEO_FOLDER, m_videoFolder, "ElementaryVideoDir")) return;
  EndDialog(IDOK);
}

void CMainFrame::OnDestinationDirectories() {
  CDirectoriesDlg dialog(this);
  dialog.DoModal();
}
