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

#include "apps/tools/common/tool_resources.h"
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

  // An output that is the file to convert, `src` in root/in, whose
  // conversion is named `name`: written into src's own folder, through a
  // linked folder and as a hard link in root/out. Each is refused before any
  // question, the summary counts nothing (`countLine` gives its first line)
  // and says why with the stop icon, and no file changes. `batch` runs the
  // program on src into the folder the host gives.
  void ExpectOutputOverInputRefused(const std::string& src, const std::string& name,
                                    const std::string& countLine,
                                    const std::function<void()>& batch) {
    namespace fs = std::filesystem;
    const std::string before = ReadAll(src);
    fs::create_directory_symlink(root / "in", root / "link");
    fs::create_hard_link(src, root / "out" / name);
    const struct {
      const char* name;
      fs::path folder;
    } cases[] = {
        {"own_folder", root / "in"}, {"linked", root / "link"}, {"hard_link", root / "out"}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      host.log.clear();
      host.ExpectFolder(c.folder.string());
      host.ExpectMessage(IDS_SUMMARY);
      batch();
      ASSERT_EQ(host.log.size(), 3u);  // no question before the summary
      const auto& box = host.log.back();
      EXPECT_EQ(box.caption, "Process failed.");
      EXPECT_EQ(box.text.rfind(countLine, 0), 0u) << box.text;
      EXPECT_NE(box.text.find("\n\n" + src + ":\nThe output " + (c.folder / name).string() +
                              "\nis one of the files to convert: it is not written over."),
                std::string::npos)
          << box.text;
      EXPECT_EQ(box.type, (UINT)MB_ICONSTOP);
      EXPECT_TRUE(UiDriver::SaveMessagePng(box, std::string(TESBA_BIN_DIR) + "/" + m_program +
                                                    "_output_is_input_" + c.name + ".png"));
      EXPECT_EQ(ReadAll(src), before);
      EXPECT_EQ(FilesIn(root / "in"), std::set<std::string>{name});
      EXPECT_EQ(FilesIn(root / "out"), std::set<std::string>{name});
    }
  }

  // A file to convert (a copy of `fixture` named `srcName`) in a folder of
  // non-ASCII name, whose output `outName` is there already: the list shows
  // the path as text, the overwrite question names the output, and No keeps
  // it. `run` runs the program with its main dialog.
  void ExpectNonAsciiFolderShownAsText(
      const std::string& fixture, const std::string& srcName, const std::string& outName,
      const std::function<void(std::function<void(CDialog*)>)>& run) {
    namespace fs = std::filesystem;
    const fs::path folder = root / "My Vid\xC3\xA9os \xC3\xA9t\xC3\xA9";
    fs::create_directories(folder);
    const std::string src = (folder / srcName).string();
    fs::copy_file(Fixture(fixture), src);
    const std::string output = (folder / outName).string();
    std::ofstream(output) << "keep me";
    host.ExpectFolder(folder.string());
    host.ExpectMessage(IDS_OVERWRITE, IDNO);
    host.ExpectMessage(IDS_SUMMARY);
    run([&](CDialog* d) {
      host.ExpectOpenFirst({src});
      UiDriver::Click(d, IDC_INSERT);
      EXPECT_EQ(UiDriver::ListItems(d, IDC_FILE_LIST), std::vector<std::string>{src});
      EXPECT_TRUE(
          UiDriver::SavePng(d, std::string(TESBA_BIN_DIR) + "/" + m_program + "_non_ascii.png"));
      UiDriver::Click(d, IDOK);
    });
    ASSERT_GE(host.log.size(), 3u);
    EXPECT_EQ(host.log[2].text,
              "The File " + output + " already exists.\nDo you want to overwrite it?");
    EXPECT_TRUE(UiDriver::SaveMessagePng(
        host.log[2], std::string(TESBA_BIN_DIR) + "/" + m_program + "_non_ascii_question.png"));
    EXPECT_EQ(ReadAll(output), "keep me");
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
