// The temporary folder and unique temporary file names.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/win32/win32_internal.h"

using namespace tesba_win32;

DWORD GetTempPathA(DWORD size, LPSTR buffer) {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string path(tmpdir != nullptr && tmpdir[0] != '\0' ? tmpdir : "/tmp");
  if (path.back() != '/') path.push_back('/');
  return PathOut(path, buffer, size);
}

UINT GetTempFileNameA(LPCSTR dir, LPCSTR prefix, UINT unique, LPSTR out) {
  if (dir == nullptr || out == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string base = dir;
  if (base.empty()) base.push_back('.');
  if (base.back() != '/') base += '/';
  base.append(prefix != nullptr ? prefix : "", 0, prefix != nullptr ? strnlen(prefix, 3) : 0);
  auto compose = [&base](UINT number) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%04X.TMP", number & 0xFFFFu);
    return base + hex;
  };
  if (unique != 0) {
    // A given number only composes the name.
    const std::string name = compose(unique);
    if (name.size() >= MAX_PATH) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return 0;
    }
    std::memcpy(out, name.c_str(), name.size() + 1);
    return unique & 0xFFFFu;
  }
  // Start from a number that differs between processes and calls, then try
  // each of the 65535 names once.
  static std::atomic<UINT> counter{0};
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const UINT start = static_cast<UINT>(now.tv_nsec / 1000) ^
                     static_cast<UINT>(getpid() * 2654435761u) ^ (counter.fetch_add(1) * 40503u);
  for (UINT attempt = 0; attempt < 0xFFFFu; ++attempt) {
    const UINT number = (start + attempt) % 0xFFFFu + 1;
    const std::string name = compose(number);
    if (name.size() >= MAX_PATH) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return 0;
    }
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      std::memcpy(out, name.c_str(), name.size() + 1);
      SetLastError(ERROR_SUCCESS);
      return number;
    }
    if (errno != EEXIST) {
      SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}
