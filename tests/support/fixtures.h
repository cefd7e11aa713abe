// Where tests find the committed fixture files, and a scratch folder for the
// files a test writes itself.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// The folder of the committed fixtures (tests/fixtures), without a final slash.
inline std::string FixtureFolder() { return TESBA_FIXTURES; }

// A committed fixture by its name inside that folder ("mux/vcd_1150k.m1v").
inline std::string Fixture(const std::string& name) { return FixtureFolder() + "/" + name; }

// A fresh, empty folder of its own under $TMPDIR (else /tmp), named after
// `prefix`; removed with everything in it when the object goes.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix = "tesba") {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/" + prefix + "_XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr)
      m_path = pattern;
    else
      ADD_FAILURE() << "cannot make a scratch folder " << pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool ok() const { return !m_path.empty(); }
  const std::string& path() const { return m_path; }
  // A path inside the folder.
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

// A path inside a scratch folder of this test process (made at the first call,
// removed at exit), for tests that write a file or two: test programs that run
// at the same time never share it.
inline std::string ScratchPath(const std::string& name) {
  static const ScratchFolder folder("tesba_test");
  return folder / name;
}
