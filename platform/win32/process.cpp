// Starting other programs, detached from this one.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/win32_internal.h"

namespace tesba_win32 {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The executable in folder named `name` without regard to case; a trailing
// ".exe" in the name may be missing from the file. Exact matches win.
std::string FindExecutable(const std::string& folder, const std::string& name) {
  std::vector<std::string> wanted{name};
  if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".exe") == 0) {
    wanted.push_back(name.substr(0, name.size() - 4));
  }
  for (const std::string& w : wanted) {
    if (IsExecutableFile(folder + "/" + w)) return folder + "/" + w;
  }
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return std::string();
  std::string best;
  while (const dirent* entry = readdir(dir)) {
    for (const std::string& w : wanted) {
      if (strcasecmp(entry->d_name, w.c_str()) != 0) continue;
      const std::string path = folder + "/" + entry->d_name;
      if (IsExecutableFile(path) && (best.empty() || path < best)) best = path;
    }
  }
  closedir(dir);
  return best;
}

// Splits a command line at blanks; double quotes group.
std::vector<std::string> SplitCommandLine(const char* line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (const char* p = line; *p != '\0'; ++p) {
    if (*p == '"') {
      quoted = !quoted;
      inWord = true;
    } else if ((*p == ' ' || *p == '\t') && !quoted) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += *p;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

// Starts path with args in folder (empty: this one) as a grandchild, so that
// it is never left as a zombie of this process. 0 when it was started,
// else the errno of the failure.
int Spawn(const std::string& path, const std::vector<std::string>& args,
          const std::string& folder) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return errno;
  const pid_t child = fork();
  if (child < 0) {
    const int err = errno;
    close(report[0]);
    close(report[1]);
    return err;
  }
  if (child == 0) {
    // Only async-signal-safe calls from here on.
    close(report[0]);
    const pid_t grandchild = fork();
    if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
    setsid();
    int err = 0;
    if (!folder.empty() && chdir(folder.c_str()) != 0) {
      err = errno;
    } else {
      execv(path.c_str(), argv.data());
      err = errno;
    }
    ssize_t ignored = write(report[1], &err, sizeof err);
    (void)ignored;
    _exit(127);
  }
  close(report[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int err = 0;
  ssize_t n;
  while ((n = read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (n == static_cast<ssize_t>(sizeof err)) return err != 0 ? err : ENOEXEC;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return EAGAIN;
  return 0;
}

}  // namespace
}  // namespace tesba_win32

using namespace tesba_win32;

UINT WinExec(LPCSTR commandLine, UINT show) {
  if (commandLine == nullptr) return ERROR_FILE_NOT_FOUND;
  const std::vector<std::string> args = SplitCommandLine(commandLine);
  if (args.empty()) return ERROR_FILE_NOT_FOUND;
  const std::string& program = args[0];
  std::string path;
  if (program.find('/') != std::string::npos) {
    if (IsExecutableFile(program)) path = program;
  } else {
    // Beside this program, then the current folder, then $PATH.
    path = FindExecutable(ProgramFolder(), program);
    if (path.empty()) path = FindExecutable(".", program);
    const char* search = std::getenv("PATH");
    std::string folders = search != nullptr ? search : "/usr/bin:/bin";
    size_t start = 0;
    while (path.empty() && start <= folders.size()) {
      size_t end = folders.find(':', start);
      if (end == std::string::npos) end = folders.size();
      const std::string folder = folders.substr(start, end - start);
      if (!folder.empty() && IsExecutableFile(folder + "/" + program))
        path = folder + "/" + program;
      start = end + 1;
    }
  }
  if (path.empty()) return ERROR_FILE_NOT_FOUND;
  const int err = Spawn(path, args, std::string());
  if (err == 0) return 33;
  if (err == ENOENT) return ERROR_FILE_NOT_FOUND;
  if (err == ENOTDIR) return ERROR_PATH_NOT_FOUND;
  if (err == EACCES) return ERROR_ACCESS_DENIED;
  return 0;
}

BOOL StartProgramInFolder(LPCSTR folder, LPCSTR name) {
  if (folder == nullptr || name == nullptr || name[0] == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string path = FindExecutable(folder, name);
  if (path.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  // The folder becomes the current one before the start: the path must not
  // depend on it.
  char absolute[PATH_MAX];
  const std::string program = realpath(path.c_str(), absolute) != nullptr ? absolute : path;
  const int err = Spawn(program, {program}, folder);
  if (err != 0) {
    SetLastError(ErrorFromErrno(err));
    return FALSE;
  }
  return TRUE;
}
