// The Windows folder and case-insensitive file names inside folders.
#include <dirent.h>
#include <sys/stat.h>
#include <strings.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win32/win32_internal.h"

namespace tesba_win32 {
namespace {

void MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    mkdir(part.c_str(), 0777);
    if (slash == std::string::npos) break;
  }
}

}  // namespace

std::string WindowsFolder() {
  std::string folder;
  const char* windir = std::getenv("TESBA_WINDIR");
  if (windir != nullptr && windir[0] != '\0') {
    folder = windir;
  } else {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] != '\0') {
      folder = config;
    } else {
      const char* home = std::getenv("HOME");
      folder = std::string(home != nullptr && home[0] != '\0' ? home : "/tmp") + "/.config";
    }
    folder += "/tesba";
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  struct stat st;
  if (stat(folder.c_str(), &st) != 0) MakeFolders(folder);
  return folder;
}

std::string ResolveInWindowsFolder(const char* name) {
  std::string path = name;
  std::string folder;
  std::string base;
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    folder = WindowsFolder();
    base = path;
  } else {
    folder = slash == 0 ? "/" : path.substr(0, slash);
    base = path.substr(slash + 1);
  }
  std::string joined = folder == "/" ? "/" + base : folder + "/" + base;
  struct stat st;
  if (base.empty() || stat(joined.c_str(), &st) == 0) return joined;
  // The first entry, in name order, that matches without regard to case.
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return joined;
  std::string best;
  while (const dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, base.c_str()) == 0 &&
        (best.empty() || std::strcmp(entry->d_name, best.c_str()) < 0)) {
      best = entry->d_name;
    }
  }
  closedir(dir);
  if (best.empty()) return joined;
  return folder == "/" ? "/" + best : folder + "/" + best;
}

}  // namespace tesba_win32

using namespace tesba_win32;

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) {
  return PathOut(WindowsFolder(), buffer, size);
}
