// The shell command line: parsing the arguments and running the command.
#include "platform/framework/command_line.h"

#include <filesystem>

#include "platform/framework/app.h"

namespace {
std::vector<std::string>& Arguments() {
  // Allocated once and not destroyed, so the list stays usable during static destruction at exit.
  static auto* args = new std::vector<std::string>;
  return *args;
}
}  // namespace

void AfxSetCommandLine(const std::vector<std::string>& args) { Arguments() = args; }
const std::vector<std::string>& AfxGetCommandLine() { return Arguments(); }

// The change to FileOpen waits for the last argument, so a flag after the file name still counts:
// "a.txt -p" ends as FilePrint, while "a.txt" alone ends as FileOpen.
void CCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL last) {
  if (param == nullptr) return;
  if (flag)
    ParseFlag(param);
  else
    ParseFileArgument(param);
  // A file named without a command is opened.
  if (last && m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) m_nShellCommand = FileOpen;
}

void CCommandLineInfo::ParseFlag(const char* flag) {
  // A flag that matches none of the names below is ignored.
  CString f(flag);
  if (f == "pt") {
    m_nShellCommand = FilePrintTo;
  } else if (f == "p") {
    m_nShellCommand = FilePrint;
  } else if (f == "dde") {
    m_nShellCommand = FileDDE;
  } else if (f.CompareNoCase("Unregister") == 0 || f.CompareNoCase("Unregserver") == 0) {
    m_nShellCommand = AppUnregister;
  } else if (f.CompareNoCase("Embedding") == 0) {
    m_bRunEmbedded = TRUE;
    m_bShowSplash = FALSE;
  } else if (f.CompareNoCase("Automation") == 0) {
    m_bRunAutomated = TRUE;
    m_bShowSplash = FALSE;
  }
}

// The file comes first; printing to a printer then takes its name, driver and port.
void CCommandLineInfo::ParseFileArgument(const char* arg) {
  // For "-pt a.txt lab drv port" the four names fill file, printer, driver and port in turn. The
  // flag has to come before the printer's name, as a second name without it is dropped.
  if (m_strFileName.IsEmpty())
    m_strFileName = arg;
  else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
    m_strPrinterName = arg;
  else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
    m_strDriverName = arg;
  else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
    m_strPortName = arg;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
  const std::vector<std::string>& args = Arguments();
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Only a dash marks a flag, so an absolute path starting with a slash is a file; a lone "-" is
    // a file name too.
    BOOL flag = a.size() > 1 && a[0] == '-';
    info.ParseParam(flag ? a.c_str() + 1 : a.c_str(), flag, i + 1 == args.size());
  }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr)) OnFileNew();
      // The result depends on the main window, not on whether a document was created.
      return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen: {
      // OpenDocumentFile recognises an open document by its exact path, so a relative name is made
      // absolute and its dot parts removed: "docs/../a.txt" in "/home" becomes "/home/a.txt". If
      // that fails, the name is used as given.
      std::error_code error;
      std::filesystem::path path =
          std::filesystem::absolute(info.m_strFileName.str(), error).lexically_normal();
      return OpenDocumentFile(error ? info.m_strFileName.GetString() : path.c_str()) != nullptr;
    }
    case CCommandLineInfo::FileNothing:
    case CCommandLineInfo::FileDDE:
      return TRUE;
    default:
      // No printer and nothing registered: the program has nothing to do.
      return FALSE;
  }
}
