// The Tools menu: each tool starts by name from the folder its own settings
// file names (key `Directory` of section `Program`), which becomes current.
#include <string>

#include "apps/editor/kavlo_app.h"
#include "apps/editor/kavlo_resources.h"
#include "platform/framework/ui_host.h"

namespace {
struct ToolEntry {
  const char* settingsFile;
  const char* program;
  UINT invalidLocation;
  UINT failedStart;
};

// The menu handlers pass a position in this table, which StartTool uses unchecked: keep the order
// in step with them and the index within 0 to 3.
const ToolEntry kTools[] = {
    {"Brastow.ini", "Brastow", IDS_MULTIPLEXER_LOCATION, IDS_MULTIPLEXER_START},
    {"Galvorn.ini", "Galvorn", IDS_DEMULTIPLEXER_LOCATION, IDS_DEMULTIPLEXER_START},
    {"DORRIK.INI", "Dorrik", IDS_TRANSCODER_LOCATION, IDS_TRANSCODER_START},
    {"PALLICK.INI", "Pallick", IDS_CONVERTER_LOCATION, IDS_CONVERTER_START},
};
}  // namespace

void CKavloApp::StartTool(int which) {
  const ToolEntry& tool = kTools[which];
  char folder[MAX_PATH] = {};
  // A bare file name is looked up in the Windows directory.
  GetPrivateProfileStringA("Program", "Directory", "Invalid", folder, sizeof folder,
                           tool.settingsFile);
  // The default text stands for a missing key and is tested first, so no folder of that name is
  // tried. On success the current directory changes for the whole process and stays changed even
  // if the start fails.
  if (std::string(folder) == "Invalid" || !SetCurrentDirectoryA(folder)) {
    AfxMessageBox(tool.invalidLocation, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (!AfxGetUiHost()->StartProgram(folder, tool.program))
    AfxMessageBox(tool.failedStart, MB_OK | MB_ICONEXCLAMATION);
}

void CKavloApp::OnToolMultiplexer() { StartTool(0); }
void CKavloApp::OnToolDemultiplexer() { StartTool(1); }
void CKavloApp::OnToolTranscoder() { StartTool(2); }
void CKavloApp::OnToolVideoCdConverter() { StartTool(3); }
