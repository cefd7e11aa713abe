// Runs work in a child process, so that it starts from a freshly
// loaded encoder (its frame counter, padding remainder and continuity state are
// library globals). The parent never calls the encoder itself.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace selvane_test {

// Returns the child's result; `ok` is false when the child did not finish normally.
inline std::string RunFresh(const std::function<std::string()>& work, bool* ok = nullptr) {
  int fds[2];
  if (pipe(fds) != 0) {
    if (ok) *ok = false;
    return {};
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string out = work();
    size_t done = 0;
    while (done < out.size()) {
      const ssize_t n = write(fds[1], out.data() + done, out.size() - done);
      if (n <= 0) _exit(3);
      done += static_cast<size_t>(n);
    }
    close(fds[1]);
    _exit(0);
  }
  close(fds[1]);
  std::string result;
  char buf[65536];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) result.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (ok) *ok = pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}

}  // namespace selvane_test
