// Failures and outputs of the bench programs: a failure prints one line,
// "error=N NAME: text (path)", and an output that a failed run leaves behind
// is removed, so that no partial file passes for a result.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>

// Prints the failure line of code for path (none when empty); returns 1, the
// exit status of a failed run.
int BenchFail(uint16_t code, const std::string& path = {});

// True when out is one of the inputs, whatever name, relative form or link
// leads to it; checked before any output is created.
bool OutputIsAnInput(const std::string& out, std::initializer_list<std::string> inputs);

// A file size limit (ulimit -f) makes writes fail instead of ending the run.
void BenchKeepRunningPastFileLimit();

// Removes path when it is a regular file; devices and folders are left alone.
void BenchRemovePartialOutput(const std::string& path);

// A file a library call writes: what the path held before the call is noted,
// so that a failed run removes the file only when the call made or wrote it
// (a refused output, an input among them, is left alone).
class LibraryOutput {
 public:
  explicit LibraryOutput(std::string path);
  void RemoveIfWritten() const;

 private:
  std::string m_path;
  bool m_existed = false;
  long long m_size = 0, m_modified = 0;
};

// A file the bench program writes itself. Every write is checked, to the
// close; a file not committed is removed when the object goes.
class BenchOutput {
 public:
  explicit BenchOutput(std::string path) : m_path(std::move(path)) {}
  ~BenchOutput();
  BenchOutput(const BenchOutput&) = delete;
  BenchOutput& operator=(const BenchOutput&) = delete;

  // Creates the file; false with kErrorFileOpen.
  bool Open();
  // false with kErrorFileWrite once any write failed.
  bool Write(const void* data, size_t n);
  // Closes the file for good; false with kErrorFileWrite (and the file removed).
  bool Commit();

  uint16_t Error() const { return m_error; }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
  FILE* m_file = nullptr;
  uint16_t m_error = 0;
  bool m_committed = false;
};
