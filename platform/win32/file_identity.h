// Which file a path or an open handle reaches: its device and inode, the same
// whatever name, link or relative form leads to it. Every check whether two
// names or handles are one file goes through here.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/win32/win32.h"

struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

// Empty when the path names nothing that exists.
TESBA_VISIBLE std::optional<FileIdentity> IdentityOf(const char* path);
inline std::optional<FileIdentity> IdentityOf(const std::string& path) {
  return IdentityOf(path.c_str());
}
// Empty when the handle is not an open file.
TESBA_VISIBLE std::optional<FileIdentity> IdentityOf(HANDLE file);

// True when both exist and are one file.
TESBA_VISIBLE bool SameFile(const char* path, const char* other);
TESBA_VISIBLE bool SameFile(const char* path, HANDLE file);
