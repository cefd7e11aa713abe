#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/outside/wendal/wendal.h"
#include "platform/win32/tests/temp_folder.h"
#include "platform/win32/win32.h"

TEST(Modules, FreeSpaceLibraryByBareNameAndFromTheBinFolder) {
  TempFolder folder;
  for (const std::string& name :
       {std::string(WENDAL_LIBRARY_NAME), std::string(TESBA_BIN_DIR) + "/" + WENDAL_LIBRARY_NAME}) {
    SCOPED_TRACE(name);
    const HMODULE module = LoadLibraryA(name.c_str());
    ASSERT_NE(module, 0u);
    const auto query =
        reinterpret_cast<GetFreeDiskSpaceExProc>(GetProcAddress(module, "GetFreeDiskSpaceEx"));
    ASSERT_NE(query, nullptr);
    ULONGLONG freeBytes = 0;
    EXPECT_TRUE(query(folder.path().c_str(), &freeBytes));
    ULONGLONG expected = 0;
    ASSERT_TRUE(GetDiskFreeSpaceExA(folder.path().c_str(), &expected, nullptr, nullptr));
    // Other processes write too: allow some drift.
    EXPECT_NEAR(static_cast<double>(freeBytes), static_cast<double>(expected), 64.0 * 1024 * 1024);
    EXPECT_GT(freeBytes, 0u);

    char path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(module, path, sizeof path), 0u);
    EXPECT_NE(std::string(path).find(WENDAL_LIBRARY_NAME), std::string::npos);
    EXPECT_EQ(GetProcAddress(module, "NoSuchFunction"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_EQ(GetProcAddress(module, "GetFreeDiskSpaceEx"), nullptr);  // stale
    EXPECT_FALSE(FreeLibrary(module));
  }
  EXPECT_EQ(LoadLibraryA("libno_such_library.so"), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST(Modules, SameLibraryTwiceGivesOneHandleCountedTwice) {
  const HMODULE first = LoadLibraryA(WENDAL_LIBRARY_NAME);
  const HMODULE second = LoadLibraryA(WENDAL_LIBRARY_NAME);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(first, second);
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_NE(GetProcAddress(second, "GetFreeDiskSpaceEx"), nullptr);
  EXPECT_TRUE(FreeLibrary(second));
  EXPECT_EQ(GetProcAddress(second, "GetFreeDiskSpaceEx"), nullptr);
}

TEST(Modules, FreeSpaceFailsForNoPath) {
  const HMODULE module = LoadLibraryA(WENDAL_LIBRARY_NAME);
  const auto query =
      reinterpret_cast<GetFreeDiskSpaceExProc>(GetProcAddress(module, "GetFreeDiskSpaceEx"));
  ASSERT_NE(query, nullptr);
  EXPECT_FALSE(query("/tmp", nullptr));
  FreeLibrary(module);
}

namespace {

bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 200; ++i) {
    if (access(path.c_str(), F_OK) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace

TEST(Processes, StartByNameInAFolderIgnoringCase) {
  TempFolder folder;
  const std::string tool = folder / "MyTool";
  {
    std::ofstream script(tool);
    script << "#!/bin/sh\npwd > started.txt.part && mv started.txt.part started.txt\n";
  }
  chmod(tool.c_str(), 0755);
  EXPECT_TRUE(StartProgramInFolder(folder.path().c_str(), "mytool"));
  ASSERT_TRUE(WaitForFile(folder / "started.txt"));
  std::ifstream in(folder / "started.txt");
  std::string cwd;
  std::getline(in, cwd);
  EXPECT_EQ(cwd, folder.path());  // started in its folder

  EXPECT_FALSE(StartProgramInFolder(folder.path().c_str(), "other"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(StartProgramInFolder((folder / "missing").c_str(), "mytool"));
}

TEST(Processes, WinExecResults) {
  TempFolder folder;
  const std::string tool = folder / "writer";
  {
    std::ofstream script(tool);
    script << "#!/bin/sh\necho \"$1\" > \"$2.part\" && mv \"$2.part\" \"$2\"\n";
  }
  chmod(tool.c_str(), 0755);
  const std::string out = folder / "out.txt";
  const std::string line = tool + " \"two words\" " + out;
  EXPECT_GT(WinExec(line.c_str(), SW_SHOWNORMAL), 31u);
  ASSERT_TRUE(WaitForFile(out));
  std::ifstream in(out);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "two words");
  EXPECT_LT(WinExec((folder / "missing").c_str(), SW_SHOWNORMAL), 32u);
  EXPECT_LT(WinExec("no_such_program_anywhere_xyz", SW_SHOWNORMAL), 32u);
}
