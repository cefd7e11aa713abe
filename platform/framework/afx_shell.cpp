#include "platform/framework/afx_shell.h"

#include <cstring>
#include <map>

#include "platform/framework/app.h"
#include "platform/framework/framework_strings.h"
#include "platform/framework/ui_host.h"
#include "platform/win32/handles.h"

namespace {
constexpr uint32_t kHandleDrop = kHandleOther + 22;

struct DropObject {
  std::vector<std::string> paths;
};

void CopyOut(const std::string& text, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}
}  // namespace

BOOL WinHelp(HWND owner, const char* file, UINT command, uintptr_t data) {
  if (AfxGetUiHost()->Help(owner, file, command, data)) return TRUE;
  if (command != HELP_QUIT) AfxMessageBox(AFX_IDP_NO_HELP, MB_OK | MB_ICONINFORMATION);
  return FALSE;
}

HDROP AfxMakeDrop(const std::vector<std::string>& paths) {
  auto* d = new DropObject{paths};
  HDROP h = RegisterObjectHandle(d, kHandleDrop);
  if (h == 0) delete d;
  return h;
}

UINT DragQueryFile(HDROP drop, UINT n, char* buffer, UINT size) {
  auto* d = static_cast<DropObject*>(LookupObjectHandle(drop, kHandleDrop));
  if (d == nullptr) return 0;
  if (n == 0xFFFFFFFFu) return (UINT)d->paths.size();
  if (n >= d->paths.size()) return 0;
  CopyOut(d->paths[n], buffer, size);
  return buffer != nullptr ? (UINT)std::min<size_t>(d->paths[n].size(), size ? size - 1 : 0)
                           : (UINT)d->paths[n].size();
}

void DragFinish(HDROP drop) {
  auto* d = static_cast<DropObject*>(LookupObjectHandle(drop, kHandleDrop));
  if (d == nullptr) return;
  ReleaseObjectHandle(drop);
  delete d;
}

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  std::string p = path != nullptr ? path : "";
  size_t slash = p.rfind('/');
  std::string folder = slash == std::string::npos ? "" : p.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
  size_t dot = name.rfind('.');
  std::string extension = dot == std::string::npos ? "" : name.substr(dot);
  if (dot != std::string::npos) name.resize(dot);
  CopyOut("", drive, _MAX_DRIVE);
  CopyOut(folder, dir, _MAX_DIR);
  CopyOut(name, fname, _MAX_FNAME);
  CopyOut(extension, ext, _MAX_EXT);
}

CWnd* AfxGetMainWnd() {
  CWinApp* app = AfxGetApp();
  return app != nullptr ? app->m_pMainWnd : nullptr;
}
