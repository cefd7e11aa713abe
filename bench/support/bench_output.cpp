/*
 * Prints the one-line failures of the bench programs and keeps a failed run from leaving half an
 * output. BenchOutput owns its file from Open through Write to Commit, an error sticks in m_error,
 * and the destructor removes a file that was not committed. LibraryOutput holds no file open: it
 * compares the state of a path before and after a call that writes there.
 */
#include "bench/support/bench_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "mpeglib/access/mpeg_error_texts.h"
#include "mpeglib/access/mpeg_vocabulary.h"
#include "platform/win32/file_identity.h"

int BenchFail(uint16_t code, const std::string& path) {
  std::printf("%s\n", MpegErrorLine(code, path).c_str());
  std::fflush(stdout);
  return 1;
}

bool OutputIsAnInput(const std::string& out, std::initializer_list<std::string> inputs) {
  for (const std::string& in : inputs)
    if (!out.empty() && SameFile(out.c_str(), in.c_str())) return true;
  return false;
}

void BenchKeepRunningPastFileLimit() { std::signal(SIGXFSZ, SIG_IGN); }

void BenchRemovePartialOutput(const std::string& path) {
  struct stat st {};
  // lstat does not follow a symbolic link, so a link is left in place.
  if (!path.empty() && lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(path.c_str());
}

LibraryOutput::LibraryOutput(std::string path) : m_path(std::move(path)) {
  BenchKeepRunningPastFileLimit();
  struct stat st {};
  m_existed = stat(m_path.c_str(), &st) == 0;
  m_size = st.st_size;
  m_modified = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
}

void LibraryOutput::RemoveIfWritten() const {
  struct stat st {};
  if (stat(m_path.c_str(), &st) != 0) return;
  const long long modified = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
  // A rewrite to the same length still shows in the modification time, which is kept in
  // nanoseconds.
  if (!m_existed || st.st_size != m_size || modified != m_modified)
    BenchRemovePartialOutput(m_path);
}

BenchOutput::~BenchOutput() {
  if (m_committed || m_file == nullptr) return;
  std::fclose(m_file);
  BenchRemovePartialOutput(m_path);
}

bool BenchOutput::Open() {
  BenchKeepRunningPastFileLimit();
  m_file = std::fopen(m_path.c_str(), "wb");
  if (m_file == nullptr) m_error = kErrorFileOpen;
  return m_file != nullptr;
}

bool BenchOutput::Write(const void* data, size_t n) {
  if (m_file == nullptr || m_error != 0) return false;
  if (n != 0 && std::fwrite(data, 1, n, m_file) != n) m_error = kErrorFileWrite;
  return m_error == 0;
}

bool BenchOutput::Commit() {
  if (m_file == nullptr) return false;
  // Buffered bytes may reach the disk only here, so a full disk can first show in fclose.
  const bool closed = std::fclose(m_file) == 0;
  // Cleared so that the destructor does not close the file again.
  m_file = nullptr;
  if (!closed || m_error != 0) {
    m_error = kErrorFileWrite;
    BenchRemovePartialOutput(m_path);
    return false;
  }
  m_committed = true;
  return true;
}
