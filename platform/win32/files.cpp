// Files on POSIX descriptors with 64-bit positions, and the path calls.
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/file_identity.h"
#include "platform/win32/win32_internal.h"

namespace tesba_win32 {
namespace {

struct File {
  int fd = -1;
  std::string deletePath;  // unlinked on close when not empty
};

File* FindFile(HANDLE file) { return static_cast<File*>(FindHandle(file, kKindFile)); }

// A write past RLIMIT_FSIZE must fail with EFBIG instead of killing the
// process, so that it is reported like a full disk.
void IgnoreFileSizeSignal() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction current;
    if (sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
      signal(SIGXFSZ, SIG_IGN);
    }
  });
}

// Every program of the suite gets the error rather than the signal, also for
// writes that do not go through this layer.
const bool fileSizeSignalIgnored = (IgnoreFileSizeSignal(), true);

std::string AbsolutePath(const char* name) {
  if (name[0] == '/') return name;
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) return name;
  std::string path = cwd;
  if (path.back() != '/') path += '/';
  return path + name;
}

bool SetFailure(DWORD code) {
  SetLastError(code);
  return false;
}

// Errors of a read or write on a valid handle.
DWORD IoError(int err, bool writing) {
  if (err == EBADF) return ERROR_ACCESS_DENIED;  // opened without that access
  if (err == EIO) return writing ? ERROR_WRITE_FAULT : ERROR_READ_FAULT;
  return ErrorFromErrno(err);
}

bool Seek(File* f, LONGLONG distance, DWORD method, LONGLONG* result) {
  LONGLONG base;
  if (method == FILE_BEGIN) {
    base = 0;
  } else if (method == FILE_CURRENT) {
    base = lseek(f->fd, 0, SEEK_CUR);
    if (base < 0) return SetFailure(ErrorFromErrno(errno));
  } else if (method == FILE_END) {
    struct stat st;
    if (fstat(f->fd, &st) != 0) return SetFailure(ErrorFromErrno(errno));
    base = st.st_size;
  } else {
    return SetFailure(ERROR_INVALID_PARAMETER);
  }
  LONGLONG target;
  if (__builtin_add_overflow(base, distance, &target)) {
    return SetFailure(distance < 0 ? ERROR_NEGATIVE_SEEK : ERROR_INVALID_PARAMETER);
  }
  if (target < 0) return SetFailure(ERROR_NEGATIVE_SEEK);
  if (lseek(f->fd, target, SEEK_SET) < 0) return SetFailure(ErrorFromErrno(errno));
  *result = target;
  return true;
}

}  // namespace

std::string NearestExistingPath(const char* path) {
  std::string at = (path != nullptr && path[0] != '\0') ? path : ".";
  struct stat st;
  while (stat(at.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
    if (at == "/" || at == ".") break;
    while (at.size() > 1 && at.back() == '/') at.pop_back();
    const size_t slash = at.find_last_of('/');
    if (slash == std::string::npos) {
      at.assign(1, '.');
    } else {
      at.resize(slash == 0 ? 1 : slash);
    }
  }
  return at;
}

DWORD PathOut(const std::string& path, char* out, DWORD size) {
  if (out == nullptr || path.size() + 1 > size) return static_cast<DWORD>(path.size() + 1);
  std::memcpy(out, path.c_str(), path.size() + 1);
  return static_cast<DWORD>(path.size());
}

}  // namespace tesba_win32

using namespace tesba_win32;

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPVOID security, DWORD creation,
                   DWORD flags, HANDLE templ) {
  if (name == nullptr || name[0] == '\0') {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  const bool reading = (access & GENERIC_READ) != 0;
  const bool writing = (access & GENERIC_WRITE) != 0;
  int mode = writing ? (reading ? O_RDWR : O_WRONLY) : O_RDONLY;
  mode |= O_CLOEXEC;
  const mode_t permissions = (flags & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  if (writing) IgnoreFileSizeSignal();

  int fd = -1;
  bool existed = false;
  switch (creation) {
    case CREATE_NEW:
      fd = open(name, mode | O_CREAT | O_EXCL, permissions);
      if (fd < 0 && errno == EEXIST) {
        SetLastError(ERROR_FILE_EXISTS);
        return INVALID_HANDLE_VALUE;
      }
      break;
    case CREATE_ALWAYS:
    case OPEN_ALWAYS:
      // Create exclusively first, so that "existed" is known without a race.
      fd = open(name, mode | O_CREAT | O_EXCL, permissions);
      if (fd < 0 && errno == EEXIST) {
        existed = true;
        fd = open(name, mode | (creation == CREATE_ALWAYS ? O_TRUNC : 0));
      }
      break;
    case OPEN_EXISTING:
      fd = open(name, mode);
      break;
    case TRUNCATE_EXISTING:
      if (!writing) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
      }
      fd = open(name, mode | O_TRUNC);
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
  }
  if (fd < 0) {
    FailFromErrno();
    return INVALID_HANDLE_VALUE;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  if (flags & FILE_FLAG_RANDOM_ACCESS) posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
  if (flags & FILE_FLAG_SEQUENTIAL_SCAN) posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

  File* f = new File;
  f->fd = fd;
  if (flags & FILE_FLAG_DELETE_ON_CLOSE) f->deletePath = AbsolutePath(name);
  const HANDLE handle = IssueHandle(f, kKindFile);
  if (handle == 0) {
    close(fd);
    delete f;
    return INVALID_HANDLE_VALUE;
  }
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPVOID overlapped) {
  if (read != nullptr) *read = 0;
  File* f = FindFile(file);
  if (f == nullptr) return FALSE;
  if (buffer == nullptr && toRead > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  char* to = static_cast<char*>(buffer);
  const auto* at = static_cast<const OVERLAPPED*>(overlapped);
  const off_t start = at ? off_t((uint64_t(at->OffsetHigh) << 32) | at->Offset) : 0;
  size_t done = 0;
  while (done < toRead) {
    const ssize_t n = at ? ::pread(f->fd, to + done, toRead - done, start + off_t(done))
                         : ::read(f->fd, to + done, toRead - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (read != nullptr) *read = static_cast<DWORD>(done);
      SetLastError(IoError(errno, false));
      return FALSE;
    }
    if (n == 0) break;  // end of file: a short read still succeeds
    done += static_cast<size_t>(n);
  }
  if (at) ::lseek(f->fd, start + off_t(done), SEEK_SET);
  if (read != nullptr) *read = static_cast<DWORD>(done);
  return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPVOID overlapped) {
  if (written != nullptr) *written = 0;
  File* f = FindFile(file);
  if (f == nullptr) return FALSE;
  if (buffer == nullptr && toWrite > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const char* from = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < toWrite) {
    const ssize_t n = ::write(f->fd, from + done, toWrite - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (written != nullptr) *written = static_cast<DWORD>(done);
      SetLastError(n == 0 ? ERROR_DISK_FULL : IoError(errno, true));
      return FALSE;
    }
    done += static_cast<size_t>(n);
  }
  if (written != nullptr) *written = static_cast<DWORD>(done);
  return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, PLONG high, DWORD method) {
  File* f = FindFile(file);
  if (f == nullptr) return INVALID_SET_FILE_POINTER;
  LONGLONG move = distance;
  if (high != nullptr) {
    move = static_cast<LONGLONG>((static_cast<ULONGLONG>(static_cast<uint32_t>(*high)) << 32) |
                                 static_cast<uint32_t>(distance));
  }
  // Without a high word the new position must fit 32 bits; check first so
  // that a refused move leaves the position alone.
  LONGLONG position;
  if (high == nullptr) {
    const LONGLONG before = lseek(f->fd, 0, SEEK_CUR);
    if (!Seek(f, move, method, &position)) return INVALID_SET_FILE_POINTER;
    if (position > static_cast<LONGLONG>(UINT32_MAX)) {
      lseek(f->fd, before, SEEK_SET);
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_SET_FILE_POINTER;
    }
  } else {
    if (!Seek(f, move, method, &position)) return INVALID_SET_FILE_POINTER;
    *high = static_cast<LONG>(static_cast<ULONGLONG>(position) >> 32);
  }
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(static_cast<ULONGLONG>(position) & 0xFFFFFFFFu);
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* newPos, DWORD method) {
  File* f = FindFile(file);
  if (f == nullptr) return FALSE;
  LONGLONG position;
  if (!Seek(f, distance.QuadPart, method, &position)) return FALSE;
  if (newPos != nullptr) newPos->QuadPart = position;
  return TRUE;
}

BOOL SetEndOfFile(HANDLE file) {
  File* f = FindFile(file);
  if (f == nullptr) return FALSE;
  const off_t position = lseek(f->fd, 0, SEEK_CUR);
  if (position < 0) return FailFromErrno();
  while (ftruncate(f->fd, position) != 0) {
    if (errno != EINTR) {
      SetLastError(IoError(errno, true));
      return FALSE;
    }
  }
  return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD high) {
  File* f = FindFile(file);
  if (f == nullptr) return INVALID_FILE_SIZE;
  struct stat st;
  if (fstat(f->fd, &st) != 0) {
    FailFromErrno();
    return INVALID_FILE_SIZE;
  }
  const ULONGLONG size = static_cast<ULONGLONG>(st.st_size);
  if (high != nullptr) *high = static_cast<DWORD>(size >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size) {
  File* f = FindFile(file);
  if (f == nullptr) return FALSE;
  struct stat st;
  if (fstat(f->fd, &st) != 0) return FailFromErrno();
  if (size != nullptr) size->QuadPart = st.st_size;
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
  File* f = FindFile(file);
  if (f == nullptr) return FALSE;
  if (fsync(f->fd) != 0) {
    SetLastError(IoError(errno, true));
    return FALSE;
  }
  return TRUE;
}

BOOL CloseHandle(HANDLE h) {
  File* f = static_cast<File*>(RetireHandle(h, kKindFile));
  if (f == nullptr) return FALSE;
  const int result = close(f->fd);
  const int err = errno;
  if (!f->deletePath.empty()) unlink(f->deletePath.c_str());
  delete f;
  if (result != 0 && err != EINTR) {
    SetLastError(IoError(err, true));
    return FALSE;
  }
  return TRUE;
}

int FileHandleDescriptor(HANDLE file) {
  File* f = FindFile(file);
  return f == nullptr ? -1 : f->fd;
}

BOOL DeleteFileA(LPCSTR name) {
  if (name == nullptr) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (unlink(name) != 0) return FailFromErrno();
  return TRUE;
}

BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists) {
  if (from == nullptr || to == nullptr) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  const int in = open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0) return FailFromErrno();
  struct stat source;
  if (fstat(in, &source) != 0 || S_ISDIR(source.st_mode)) {
    close(in);
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Copying a file onto itself would truncate it first.
  if (SameFile(to, from)) {
    close(in);
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  IgnoreFileSizeSignal();
  const int out = open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (failIfExists ? O_EXCL : 0),
                       source.st_mode & 0777);
  if (out < 0) {
    const int err = errno;
    close(in);
    SetLastError(err == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(err));
    return FALSE;
  }
  std::vector<char> buffer(1 << 20);
  DWORD error = ERROR_SUCCESS;
  for (;;) {
    const ssize_t n = read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = IoError(errno, false);
      break;
    }
    if (n == 0) break;
    ssize_t done = 0;
    while (done < n) {
      const ssize_t w = write(out, buffer.data() + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        error = w == 0 ? ERROR_DISK_FULL : IoError(errno, true);
        break;
      }
      done += w;
    }
    if (error != ERROR_SUCCESS) break;
  }
  close(in);
  if (close(out) != 0 && error == ERROR_SUCCESS) error = IoError(errno, true);
  if (error != ERROR_SUCCESS) {
    unlink(to);  // no half copy is left behind
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

BOOL MoveFileA(LPCSTR from, LPCSTR to) {
  if (from == nullptr || to == nullptr) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return TRUE;
  if (errno == EEXIST) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  if (errno == EINVAL || errno == ENOSYS) {
    // A file system without RENAME_NOREPLACE.
    struct stat st;
    if (lstat(to, &st) == 0) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
    if (rename(from, to) == 0) return TRUE;
  }
  if (errno == EXDEV) {
    struct stat st;
    if (stat(from, &st) == 0 && S_ISREG(st.st_mode)) {
      if (!CopyFileA(from, to, TRUE)) return FALSE;
      if (unlink(from) != 0) return FailFromErrno();
      return TRUE;
    }
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return FailFromErrno();
}

DWORD GetFileAttributesA(LPCSTR name) {
  struct stat st;
  if (name == nullptr || stat(name, &st) != 0) {
    if (name == nullptr)
      SetLastError(ERROR_PATH_NOT_FOUND);
    else
      FailFromErrno();
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if (access(name, W_OK) != 0) attributes |= FILE_ATTRIBUTE_READONLY;
  const char* base = std::strrchr(name, '/');
  base = base == nullptr ? name : base + 1;
  if (base[0] == '.' && std::strcmp(base, ".") != 0 && std::strcmp(base, "..") != 0) {
    attributes |= FILE_ATTRIBUTE_HIDDEN;
  }
  return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

BOOL CreateDirectoryA(LPCSTR name, LPVOID security) {
  if (name == nullptr || name[0] == '\0') {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (mkdir(name, 0777) != 0) {
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR name) {
  if (name == nullptr) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (rmdir(name) != 0) {
    SetLastError(errno == ENOTEMPTY || errno == EEXIST ? ERROR_DIR_NOT_EMPTY
                                                       : ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) {
    FailFromErrno();
    return 0;
  }
  return PathOut(cwd, buffer, size);
}

BOOL SetCurrentDirectoryA(LPCSTR name) {
  if (name == nullptr || chdir(name) != 0) {
    if (name == nullptr || errno == ENOENT)
      SetLastError(ERROR_PATH_NOT_FOUND);
    else
      FailFromErrno();
    return FALSE;
  }
  return TRUE;
}

DWORD GetFullPathNameA(LPCSTR name, DWORD size, LPSTR buffer, LPSTR* filePart) {
  if (filePart != nullptr) *filePart = nullptr;
  if (name == nullptr || name[0] == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Lexical: "." and ".." are resolved without touching the file system.
  const std::string absolute = AbsolutePath(name);
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= absolute.size()) {
    size_t end = absolute.find('/', start);
    if (end == std::string::npos) end = absolute.size();
    const std::string part = absolute.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string full;
  for (const std::string& part : parts) full += "/" + part;
  if (full.empty() || absolute.back() == '/') full += "/";
  const DWORD result = PathOut(full, buffer, size);
  if (result < size && filePart != nullptr && buffer != nullptr && full.back() != '/') {
    *filePart = buffer + full.find_last_of('/') + 1;
  }
  return result;
}

BOOL GetDiskFreeSpaceExA(LPCSTR path, ULONGLONG* freeToCaller, ULONGLONG* total,
                         ULONGLONG* totalFree) {
  // A path that does not exist yet (an output file, a folder still to be
  // made) is measured on its nearest existing parent.
  const std::string at = NearestExistingPath(path);
  struct statvfs vfs;
  if (statvfs(at.c_str(), &vfs) != 0) return FailFromErrno();
  const ULONGLONG unit = vfs.f_frsize;
  if (freeToCaller != nullptr) *freeToCaller = static_cast<ULONGLONG>(vfs.f_bavail) * unit;
  if (total != nullptr) *total = static_cast<ULONGLONG>(vfs.f_blocks) * unit;
  if (totalFree != nullptr) *totalFree = static_cast<ULONGLONG>(vfs.f_bfree) * unit;
  return TRUE;
}
