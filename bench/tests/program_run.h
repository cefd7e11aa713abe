// Runs a command line of the bench tests through the shell and keeps what it
// printed (standard error joined to standard output) and its exit status.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

struct ProgramRun {
  int status = -1;  // exit status, or -1 when the program did not exit normally
  std::string output;
};

inline ProgramRun RunCommand(const std::string& command) {
  ProgramRun run;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
  const int raw = pclose(pipe);
  if (WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
  return run;
}

// A bench program of the build with its arguments.
inline ProgramRun RunBench(const std::string& arguments) {
  return RunCommand(std::string(TESBA_BIN_DIR) + "/" + arguments);
}
