// The shell command line of a document program: what it asks for (a new
// document, a file to open, printing), and the embedding, automation and
// splash flags. The program parses its arguments into a CCommandLineInfo
// (CWinApp::ParseCommandLine) and runs the command (ProcessShellCommand).
#pragma once

#include <string>
#include <vector>

#include "platform/framework/afx_string.h"

class TESBA_VISIBLE CCommandLineInfo : public CObject {
 public:
  enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister, FileNothing = -1 };

  CCommandLineInfo() = default;
  ~CCommandLineInfo() override = default;

  // One argument: flag TRUE when it began with '-' (the '-' removed; a '/'
  // starts a path on this system, not a flag), last TRUE for the final one.
  // Flags: "Embedding" and "Automation" (any case) run without the splash;
  // "p" prints, "pt" prints to the printer named by the next three
  // arguments, "dde" waits for shell requests, "Unregister" and
  // "Unregserver" (any case) unregister. The first other argument is the
  // file to open (or print).
  virtual void ParseParam(const char* param, BOOL flag, BOOL last);

  BOOL m_bShowSplash = TRUE;
  BOOL m_bRunEmbedded = FALSE;
  BOOL m_bRunAutomated = FALSE;
  int m_nShellCommand = FileNew;
  CString m_strFileName;
  CString m_strPrinterName;
  CString m_strDriverName;
  CString m_strPortName;

 private:
  void ParseFlag(const char* flag);
  void ParseFileArgument(const char* arg);
};

// The program's arguments after its own name, as ParseCommandLine reads
// them (AfxWinMain records argv; tests set them).
TESBA_VISIBLE void AfxSetCommandLine(const std::vector<std::string>& args);
TESBA_VISIBLE const std::vector<std::string>& AfxGetCommandLine();
