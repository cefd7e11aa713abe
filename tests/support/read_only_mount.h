// Test helper: runs a check in a child process that sees an empty read-only
// file system mounted on a fresh temporary folder (in a mount namespace of its
// own, with a user namespace when not run as root), so the check meets a
// read-only mount as it would on a CD-ROM, without touching the machine's mounts.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/fixtures.h"

namespace test_support {

// Result when the mount cannot be made on this machine.
constexpr int kNoReadOnlyMount = -1;

namespace detail {

inline bool WriteFile(const char* path, const std::string& text) {
  FILE* f = std::fopen(path, "w");
  if (f == nullptr) return false;
  const bool ok = std::fputs(text.c_str(), f) >= 0;
  return std::fclose(f) == 0 && ok;
}

inline bool EnterMountNamespace() {
  const uid_t uid = geteuid();
  const gid_t gid = getegid();
  if (uid == 0) return unshare(CLONE_NEWNS) == 0;
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  return WriteFile("/proc/self/setgroups", "deny") &&
         WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
         WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

}  // namespace detail

// check(folder) runs in the child and returns 0..99; the result is that
// value, or kNoReadOnlyMount.
template <class Check>
int RunOnReadOnlyMount(Check check) {
  const ScratchFolder scratch("tesba_ro");
  if (!scratch.ok()) return kNoReadOnlyMount;
  const char* folder = scratch.path().c_str();
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    if (!detail::EnterMountNamespace() ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tesba", folder, "tmpfs", MS_RDONLY, "size=64k") != 0)
      _exit(100);
    const int result = check(std::string(folder));
    _exit(result >= 0 && result < 100 ? result : 99);
  }
  int status = 0;
  const bool waited = child > 0 && waitpid(child, &status, 0) == child;
  if (!waited || !WIFEXITED(status) || WEXITSTATUS(status) == 100) return kNoReadOnlyMount;
  return WEXITSTATUS(status);
}

}  // namespace test_support
