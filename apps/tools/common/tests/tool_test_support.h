// Shared set-up of the batch tools' program tests: a private folder per run,
// a scripted host, and small file helpers.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/framework/ui_test_driver.h"
#include "tests/support/fixtures.h"

namespace ToolTest {

inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::set<std::string> FilesIn(const std::filesystem::path& dir) {
  std::set<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    out.insert(e.path().filename().string());
  return out;
}

// Each test gets root/ with "windir" (the settings folder) and the named
// subfolders, a host that reports plenty of free space, and its current
// folder back afterwards.
class ToolFixture : public ::testing::Test {
 protected:
  ToolFixture(const char* program, std::initializer_list<const char*> folders)
      : m_program(program), m_folders(folders) {}

  void SetUp() override {
    namespace fs = std::filesystem;
    m_scratch.emplace("tesba_" + m_program);
    root = m_scratch->path();
    fs::create_directories(root / "windir");
    fs::create_directories(root / "tmp");
    for (const char* d : m_folders) fs::create_directories(root / d);
    setenv("TESBA_WINDIR", (root / "windir").c_str(), 1);
    // The system's temporary folder, private to the test.
    const char* tmpdir = std::getenv("TMPDIR");
    savedTmpdir = tmpdir != nullptr ? tmpdir : "";
    setenv("TMPDIR", (root / "tmp").c_str(), 1);
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof cwd, cwd);
    savedDir = cwd;
    host.freeSpace = [](const char*, ULONGLONG* bytes) {
      *bytes = 1ull << 40;
      return TRUE;
    };
  }
  void TearDown() override {
    SetCurrentDirectoryA(savedDir.c_str());
    if (savedTmpdir.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", savedTmpdir.c_str(), 1);
    m_scratch.reset();
  }

  // Runs the program `App` with `body` acting on its main dialog, which the
  // body may leave open (it is cancelled then).
  template <class App>
  void RunProgram(UINT dialogId, std::function<void(CDialog*)> body) {
    App app;
    host.OnDialog(dialogId, [&](CDialog* d) {
      body(d);
      if (!d->IsModalEnded()) UiDriver::Click(d, IDCANCEL);
    });
    EXPECT_FALSE(app.InitInstance());
  }

  // The files left in the test's temporary folder (but the toolkit's own
  // runtime folder).
  std::set<std::string> Temporaries() const {
    std::set<std::string> files = FilesIn(root / "tmp");
    std::erase_if(files, [](const std::string& f) { return f.rfind("runtime-", 0) == 0; });
    return files;
  }

  std::filesystem::path root;
  std::string savedDir;
  std::string savedTmpdir;
  ScriptedHost host;

 private:
  std::string m_program;
  std::vector<const char*> m_folders;
  std::optional<ScratchFolder> m_scratch;
};

}  // namespace ToolTest
