#include "platform/win32/file_identity.h"

#include <sys/stat.h>

namespace {

FileIdentity IdentityOfStat(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const char* path) {
  struct stat st;
  if (path == nullptr || *path == '\0' || stat(path, &st) != 0) return std::nullopt;
  return IdentityOfStat(st);
}

std::optional<FileIdentity> IdentityOf(HANDLE file) {
  struct stat st;
  const int fd = FileHandleDescriptor(file);
  if (fd < 0 || fstat(fd, &st) != 0) return std::nullopt;
  return IdentityOfStat(st);
}

bool SameFile(const char* path, const char* other) {
  const auto a = IdentityOf(path);
  return a && a == IdentityOf(other);
}

bool SameFile(const char* path, HANDLE file) {
  const auto a = IdentityOf(path);
  return a && a == IdentityOf(file);
}
