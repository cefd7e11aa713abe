#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/win32/tests/temp_folder.h"
#include "platform/win32/win32.h"

namespace {

std::string Get(const char* section, const char* key, const char* def, const char* file) {
  char buffer[256];
  const DWORD n = GetPrivateProfileStringA(section, key, def, buffer, sizeof buffer, file);
  return std::string(buffer, n);
}

}  // namespace

TEST(Profile, CaseInsensitiveAndOtherContentKept) {
  TempFolder folder;
  const std::string original =
      "; written by hand\r\n"
      "[Program]\r\n"
      "Directory = /opt/tools \r\n"
      "Other=1\r\n"
      "\r\n"
      "[Options]\r\n"
      "Time=5\r\n";
  WriteText(folder / "DORRIK.INI", original);

  EXPECT_EQ(Get("program", "DIRECTORY", "Invalid", "dorrik.ini"), "/opt/tools");
  EXPECT_EQ(Get("PROGRAM", "missing", "Invalid", "Dorrik.ini"), "Invalid");
  EXPECT_EQ(Get("Nowhere", "Directory", "Invalid", "DORRIK.INI"), "Invalid");

  ASSERT_TRUE(WritePrivateProfileStringA("PROGRAM", "directory", "/usr/bin", "Dorrik.ini"));
  ASSERT_TRUE(WritePrivateProfileStringA("program", "New", "x y", "dorrik.INI"));
  ASSERT_TRUE(WritePrivateProfileStringA("Extra", "Key", "v", "DORRIK.INI"));
  // One file, changed only where it had to be, with its own line ends.
  EXPECT_FALSE(std::filesystem::exists(folder / "Dorrik.ini"));
  EXPECT_FALSE(std::filesystem::exists(folder / "dorrik.ini"));
  EXPECT_EQ(ReadText(folder / "DORRIK.INI"),
            "; written by hand\r\n"
            "[Program]\r\n"
            "Directory=/usr/bin\r\n"
            "Other=1\r\n"
            "New=x y\r\n"
            "\r\n"
            "[Options]\r\n"
            "Time=5\r\n"
            "\r\n"
            "[Extra]\r\n"
            "Key=v\r\n");
  EXPECT_EQ(Get("options", "time", "", "DORRIK.INI"), "5");
}

TEST(Profile, MissingFileListsAndDeletes) {
  TempFolder folder;
  EXPECT_EQ(Get("Directories", "Vid2ProjectDir", "dflt  ", "Kavlo.ini"), "dflt");
  EXPECT_EQ(Get("Directories", "Vid2ProjectDir", nullptr, "Kavlo.ini"), "");
  EXPECT_FALSE(std::filesystem::exists(folder / "Kavlo.ini"));  // reading makes no file

  ASSERT_TRUE(WritePrivateProfileStringA("Default Extensions", "Vid2", "m2v", "Kavlo.ini"));
  ASSERT_TRUE(WritePrivateProfileStringA("Default Extensions", "Aud1", "mpa", "Kavlo.ini"));
  ASSERT_TRUE(WritePrivateProfileStringA("Options", "Quoted", "\"a b\"", "Kavlo.ini"));
  EXPECT_EQ(Get("options", "quoted", "", "Kavlo.ini"), "a b");

  char list[64];
  DWORD n =
      GetPrivateProfileStringA("default extensions", nullptr, "", list, sizeof list, "Kavlo.ini");
  EXPECT_EQ(std::string(list, n + 1), std::string("Vid2\0Aud1\0\0", 11));
  n = GetPrivateProfileStringA(nullptr, nullptr, "", list, sizeof list, "Kavlo.ini");
  EXPECT_EQ(std::string(list, n + 1), std::string("Default Extensions\0Options\0\0", 28));
  // A list cut short ends with two NULs and gives size - 2.
  n = GetPrivateProfileStringA(nullptr, nullptr, "", list, 8, "Kavlo.ini");
  EXPECT_EQ(n, 6u);
  EXPECT_EQ(list[6], '\0');
  EXPECT_EQ(list[7], '\0');
  // A value cut short keeps size - 1 characters.
  char small[3];
  EXPECT_EQ(GetPrivateProfileStringA("Default Extensions", "Vid2", "", small, 3, "Kavlo.ini"), 2u);
  EXPECT_STREQ(small, "m2");

  ASSERT_TRUE(WritePrivateProfileStringA("default EXTENSIONS", "VID2", nullptr, "Kavlo.ini"));
  EXPECT_EQ(Get("Default Extensions", "Vid2", "gone", "Kavlo.ini"), "gone");
  EXPECT_EQ(Get("Default Extensions", "Aud1", "", "Kavlo.ini"), "mpa");
  ASSERT_TRUE(WritePrivateProfileStringA("Default Extensions", nullptr, nullptr, "Kavlo.ini"));
  EXPECT_EQ(Get("Default Extensions", "Aud1", "gone", "Kavlo.ini"), "gone");
  EXPECT_EQ(Get("Options", "Quoted", "", "Kavlo.ini"), "a b");

  // A line break in a value would forge other entries.
  EXPECT_FALSE(WritePrivateProfileStringA("Options", "Bad", "x\n[Program]", "Kavlo.ini"));
}

TEST(Profile, IntegersTable) {
  TempFolder folder;
  WriteText(folder / "win.ini",
            "[COMPRESS]\nModel=-1\nHex=0x1F\nWords=7 apples\nText=abc\nEmpty=\nBig=4294967295\n");
  struct Case {
    const char* key;
    UINT expected;
  } cases[] = {
      {"model", 0xFFFFFFFFu}, {"Hex", 31},    {"Words", 7},         {"Text", 0},
      {"Empty", 0},           {"Missing", 2}, {"Big", 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetProfileIntA("Compress", c.key, 2), c.expected) << c.key;
  }
  EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntA("COMPRESS", "Model", 2, "WIN.INI")), -1);
  ASSERT_TRUE(WriteProfileStringA("COMPRESS", "Model", "0"));
  EXPECT_EQ(GetProfileIntA("compress", "model", 2), 0u);
}

TEST(Profile, WindowsFolderIsMadeOnFirstUse) {
  TempFolder folder;
  const std::string windir = folder / "deep/windows";
  setenv("TESBA_WINDIR", windir.c_str(), 1);
  char buffer[MAX_PATH];
  EXPECT_EQ(GetWindowsDirectoryA(buffer, sizeof buffer), windir.size());
  EXPECT_EQ(std::string(buffer), windir);
  EXPECT_TRUE(std::filesystem::is_directory(windir));
  ASSERT_TRUE(WritePrivateProfileStringA("Program", "Directory", "/x", "PALLICK.INI"));
  EXPECT_TRUE(std::filesystem::exists(windir + "/PALLICK.INI"));
}
