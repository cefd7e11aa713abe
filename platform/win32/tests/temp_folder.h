// A fresh folder under $TMPDIR for one test, removed afterwards, and set as
// the Windows folder; small whole-file helpers for the tests' own files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/fixtures.h"

class TempFolder : public ScratchFolder {
 public:
  TempFolder() : ScratchFolder("tesba_win32") { setenv("TESBA_WINDIR", path().c_str(), 1); }
};

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
