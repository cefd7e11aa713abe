// The application's documents: templates, File New and Open, the recent-file
// list; and the settings kept as binary values or in the registry file.
#include <cstdio>
#include <cstring>

#include "platform/framework/afx_shell.h"
#include "platform/framework/app.h"
#include "platform/framework/app_registry.h"
#include "platform/framework/framework_strings.h"
#include "platform/framework/mdi.h"
#include "platform/framework/ui_host.h"

// File New, File Open and the help commands have no entry here, so a program that wants them maps
// them itself. ProcessShellCommand allows for this by calling OnFileNew when nothing handles
// ID_FILE_NEW.
BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
ON_COMMAND_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE5, OnFileMruFile)
ON_UPDATE_COMMAND_UI_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE5, OnUpdateFileMruFile)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_SETUP, OnUpdateFilePrintSetup)
END_MESSAGE_MAP()

namespace {
const char kRecentSection[] = "Recent File List";
HWND MainHwnd() {
  CWinApp* app = AfxGetApp();
  return app != nullptr && app->m_pMainWnd != nullptr ? app->m_pMainWnd->GetSafeHwnd() : 0;
}
}  // namespace

// The order of the calls matters: OpenDocumentFile prefers the earlier template on a tie, and
// OnFileNew lists the types in this order.
void CWinApp::AddDocTemplate(CDocTemplate* templ) {
  if (templ != nullptr) m_templates.push_back(templ);
}

// Asks the templates in turn how well they match the path. A template that already has the
// document open ends the search at once, even if an earlier one matched; otherwise the best match
// opens the file. Returns null for an empty path or when no template matches.
CDocument* CWinApp::OpenDocumentFile(const char* path) {
  if (path == nullptr || *path == 0) return nullptr;
  CDocTemplate* best = nullptr;
  CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
  for (CDocTemplate* t : m_templates) {
    CDocument* open = nullptr;
    CDocTemplate::Confidence c = t->MatchDocType(path, open);
    if (c == CDocTemplate::yesAlreadyOpen) {
      // The document's first view leads to the frame to activate; a document without a view is
      // still returned, with no frame activated.
      POSITION pos = open->GetFirstViewPosition();
      if (CView* v = pos != nullptr ? open->GetNextView(pos) : nullptr)
        if (CFrameWnd* f = v->GetParentFrame()) f->ActivateFrame();
      return open;
    }
    // Strictly greater, so equal matches keep the earlier template, and one that answers noAttempt
    // is not chosen.
    if (c > bestMatch) bestMatch = c, best = t;
  }
  return best != nullptr ? best->OpenDocumentFile(path) : nullptr;
}

void CWinApp::OnFileNew() {
  if (m_templates.empty()) return;
  CDocTemplate* t = m_templates[0];
  if (m_templates.size() > 1) {
    std::vector<std::string> names;
    for (CDocTemplate* each : m_templates) {
      CString name;
      each->GetDocString(name, CDocTemplate::fileNewName);
      // Pushed even when the template gave no name, so that the chosen index stays an index into
      // m_templates.
      names.push_back(name.str());
    }
    int chosen = AfxGetUiHost()->ChooseDocumentType(
        MainHwnd(), AfxFrameworkString(AFX_IDS_FILE_NEW_TITLE), names);
    // An index outside the list, negative ones included, creates nothing.
    if (chosen < 0 || chosen >= (int)m_templates.size()) return;
    t = m_templates[(size_t)chosen];
  }
  // A null path asks the template for a new document instead of a file.
  t->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
  FileDialogRequest request;
  request.open = TRUE;
  request.mustExist = TRUE;
  for (CDocTemplate* t : m_templates) {
    CString name, ext;
    // A template lacking either string, or with an empty filter name, adds no filter. An extension
    // ".txt" becomes the pattern "*.txt".
    if (t->GetDocString(name, CDocTemplate::filterName) &&
        t->GetDocString(ext, CDocTemplate::filterExt) && !name.IsEmpty())
      request.filters.push_back(FileFilter{name.str(), "*" + ext.str()});
  }
  request.filters.push_back(FileFilter{"All Files (*.*)", "*.*"});
  FileDialogResult result;
  if (!AfxGetUiHost()->FileDialog(MainHwnd(), request, result) || result.paths.empty()) return;
  // Only the first path of the result is opened.
  OpenDocumentFile(result.paths[0].c_str());
}

void CWinApp::OnFileMruFile(UINT id) {
  // The third recent-file command gives index 2. An id below the first wraps to a huge unsigned
  // number and fails the range test that follows.
  size_t i = id - ID_FILE_MRU_FILE1;
  if (i >= m_recentFiles.size()) return;
  // A copy, because opening the document moves its path to the front of m_recentFiles and would
  // change the entry under a reference.
  CString path = m_recentFiles[i];
  if (OpenDocumentFile(path) == nullptr) {
    // A file that no longer opens leaves the list.
    m_recentFiles.erase(m_recentFiles.begin() + (long)i);
    SaveRecentFileList();
  }
}

void CWinApp::OnUpdateFileMruFile(CCmdUI* ui) {
  size_t i = ui->m_nID - ID_FILE_MRU_FILE1;
  ui->Enable(i < m_recentFiles.size());
  if (ui->m_pMenu != nullptr && i < m_recentFiles.size()) {
    CString text;
    // Index 0 becomes "&1 " and the path, the ampersand making the digit the item's access key.
    text.Format("&%d %s", (int)i + 1, m_recentFiles[i].GetString());
    ui->SetText(text);
  }
}

void CWinApp::OnAppExit() {
  // Goes through WM_CLOSE rather than destroying the window, so the main window's own close
  // handling runs.
  if (m_pMainWnd != nullptr) m_pMainWnd->SendMessage(WM_CLOSE);
}

BOOL CWinApp::SaveAllModified() {
  // The first template that refuses ends the round; those after it are not asked.
  for (CDocTemplate* t : m_templates)
    if (!t->SaveAllModified()) return FALSE;
  return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL endSession) {
  for (CDocTemplate* t : m_templates) t->CloseAllDocuments(endSession);
}

// Call this after SetRegistryKey, or the list is read from the settings file instead. Until it
// runs m_nMaxRecent is 0, and AddToRecentFileList and SaveRecentFileList do nothing; a maxRecent
// of 0 keeps it that way.
void CWinApp::LoadStdProfileSettings(UINT maxRecent) {
  m_nMaxRecent = maxRecent;
  m_recentFiles.clear();
  for (UINT i = 1; i <= maxRecent; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "File%u", i);
    CString path = GetProfileString(kRecentSection, key);
    // Empty slots are closed up: with only File1 and File3 stored, the list has two entries.
    if (!path.IsEmpty()) m_recentFiles.push_back(path);
  }
}

void CWinApp::AddToRecentFileList(const char* path) {
  if (m_nMaxRecent == 0 || path == nullptr || *path == 0) return;
  // Copied before the erase below, since path may point into the very entry that is removed.
  CString p(path);
  for (auto it = m_recentFiles.begin(); it != m_recentFiles.end(); ++it)
    if (*it == p) {
      m_recentFiles.erase(it);
      break;
    }
  // With a limit of 3, adding B to A, B, C gives B, A, C, and adding D to A, B, C gives D, A, B.
  m_recentFiles.insert(m_recentFiles.begin(), p);
  if (m_recentFiles.size() > m_nMaxRecent) m_recentFiles.resize(m_nMaxRecent);
  SaveRecentFileList();
}

// Writes every slot up to the limit. Slots past the end of the list get a null value, which
// removes the entry, so a shortened list leaves no old paths behind.
void CWinApp::SaveRecentFileList() {
  for (UINT i = 1; i <= m_nMaxRecent; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "File%u", i);
    WriteProfileString(kRecentSection, key,
                       i <= m_recentFiles.size() ? m_recentFiles[i - 1].GetString() : nullptr);
  }
}

// ---- binary values and the registry -----------------------------------------------

void CWinApp::SetRegistryKey(const char* key) {
  // From here on the profile members test this string and use the registry file; values already in
  // the settings file are not carried over.
  m_pszRegistryKey = key;
  m_pszProfileName = m_pszAppName;
}

BOOL CWinApp::WriteProfileBinary(const char* section, const char* key, const BYTE* data,
                                 UINT bytes) {
  if (!m_pszRegistryKey.IsEmpty()) return AfxRegistryWriteBinary(this, section, key, data, bytes);
  std::string text;
  // The sum is kept modulo 256: the bytes 01 FF add up to 100 hexadecimal and are stored as
  // "01FF00". No bytes at all give just "00".
  BYTE sum = 0;
  char hex[3];
  for (UINT i = 0; i < bytes; ++i) {
    std::snprintf(hex, sizeof hex, "%02X", data[i]);
    text += hex;
    sum = (BYTE)(sum + data[i]);
  }
  std::snprintf(hex, sizeof hex, "%02X", sum);
  text += hex;
  return WriteProfileString(section, key, text.c_str());
}

// On success the caller owns the array and releases it with delete[]; on failure *data is null and
// *bytes is 0. An empty value still gets a one-byte array, so *data is not null after TRUE.
BOOL CWinApp::GetProfileBinary(const char* section, const char* key, BYTE** data, UINT* bytes) {
  *data = nullptr;
  *bytes = 0;
  if (!m_pszRegistryKey.IsEmpty()) {
    std::vector<BYTE> value;
    if (!AfxRegistryGetBinary(this, section, key, value)) return FALSE;
    *bytes = (UINT)value.size();
    *data = new BYTE[value.empty() ? 1 : value.size()];
    if (!value.empty()) std::memcpy(*data, value.data(), value.size());
    return TRUE;
  }
  CString text = GetProfileString(section, key);
  int n = text.GetLength();
  // The shortest valid text is the checksum alone, and each byte takes two digits.
  if (n < 2 || n % 2 != 0) return FALSE;
  std::vector<BYTE> values;
  for (int i = 0; i < n; i += 2) {
    unsigned v;
    if (std::sscanf(text.Mid(i, 2).GetString(), "%2x", &v) != 1) return FALSE;
    values.push_back((BYTE)v);
  }
  BYTE sum = 0;
  // Adds all bytes but the last, which is the checksum. For "0A141E", 0A + 14 = 1E matches, and
  // two bytes are returned.
  for (size_t i = 0; i + 1 < values.size(); ++i) sum = (BYTE)(sum + values[i]);
  if (sum != values.back()) return FALSE;  // damaged value
  *bytes = (UINT)values.size() - 1;
  *data = new BYTE[*bytes > 0 ? *bytes : 1];
  std::memcpy(*data, values.data(), *bytes);
  return TRUE;
}

// ---- help and printing ------------------------------------------------------------

void CWinApp::WinHelp(uintptr_t data, UINT command) {
  ::WinHelp(MainHwnd(), m_pszHelpFilePath, command, data);
}

void CWinApp::OnHelp() {
  auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
  CFrameWnd* active = frame != nullptr ? frame->GetActiveFrame() : nullptr;
  auto* dialog = dynamic_cast<CDialog*>(m_pMainWnd);
  // The active frame's own help id comes first, then the main frame's, then the template id of a
  // dialog used as main window. If the outcome is 0, the contents page is shown.
  UINT id = active != nullptr && active->m_nIDHelp != 0 ? active->m_nIDHelp
            : frame != nullptr                          ? frame->m_nIDHelp
            : dialog != nullptr                         ? dialog->GetTemplateId()
                                                        : 0;
  if (id == 0) {
    WinHelp(0, HELP_CONTENTS);
    return;
  }
  WinHelp(HID_BASE_RESOURCE + id, HELP_CONTEXT);
}

void CWinApp::OnHelpIndex() { WinHelp(0, HELP_CONTENTS); }
void CWinApp::OnHelpFinder() { WinHelp(0, HELP_FINDER); }
void CWinApp::OnHelpUsing() { WinHelp(0, HELP_HELPONHELP); }

void CWinApp::OnContextHelp() {
  auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
  CFrameWnd* active = frame != nullptr ? frame->GetActiveFrame() : nullptr;
  CView* view = active != nullptr ? active->GetActiveView() : nullptr;
  // The view's answer is passed on as the complete context number, without the HID_BASE_RESOURCE
  // offset that OnHelp adds; 0 means no context and falls back to OnHelp.
  LRESULT context = view != nullptr ? view->SendMessage(WM_HELPHITTEST, 0, 0) : 0;
  if (context != 0)
    WinHelp((uintptr_t)context, HELP_CONTEXT);
  else
    OnHelp();
}

void CWinApp::OnFilePrintSetup() {
  if (!AfxGetUiHost()->HasPrinter()) return;
}

void CWinApp::OnUpdateFilePrintSetup(CCmdUI* ui) { ui->Enable(AfxGetUiHost()->HasPrinter()); }
