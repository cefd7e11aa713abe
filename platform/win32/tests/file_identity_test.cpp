#include "platform/win32/file_identity.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/win32/open_sources.h"
#include "platform/win32/tests/temp_folder.h"

namespace {

HANDLE OpenForReading(const std::string& path) {
  return CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, 0);
}

TEST(FileIdentity, NamesOfOneFileAndOfOthers) {
  TempFolder folder;
  const std::string file = folder / "a.mpg", copy = folder / "copy.mpg";
  WriteText(file, "stream");
  WriteText(copy, "stream");
  ASSERT_EQ(link(file.c_str(), (folder / "hard.mpg").c_str()), 0);
  ASSERT_EQ(symlink(file.c_str(), (folder / "soft.mpg").c_str()), 0);
  ASSERT_EQ(mkdir((folder / "sub").c_str(), 0700), 0);
  struct Case {
    std::string path;
    bool same;
  } cases[] = {
      {file, true},
      {folder / "hard.mpg", true},
      {folder / "soft.mpg", true},
      {folder / "sub/../a.mpg", true},
      {folder.path() + "//./a.mpg", true},
      {copy, false},                // same bytes, another file
      {folder / "A.MPG", false},    // names differing in case are other files
      {folder / "missing", false},  // nothing there
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameFile(file.c_str(), c.path.c_str()), c.same) << c.path;
    EXPECT_EQ(SameFile(c.path.c_str(), file.c_str()), c.same) << c.path;
  }
  EXPECT_FALSE(IdentityOf(folder / "missing"));
  EXPECT_FALSE(IdentityOf(static_cast<const char*>(nullptr)));
  EXPECT_FALSE(SameFile(nullptr, static_cast<const char*>(nullptr)));

  // A relative name from the current folder.
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(folder.path().c_str()), 0);
  EXPECT_EQ(IdentityOf("a.mpg"), IdentityOf(file));
  ASSERT_EQ(chdir(cwd), 0);
}

TEST(FileIdentity, HandlesFollowTheFileNotTheName) {
  TempFolder folder;
  const std::string file = folder / "a.mpg", moved = folder / "b.mpg";
  WriteText(file, "stream");
  const HANDLE h = OpenForReading(file);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(IdentityOf(h), IdentityOf(file));
  EXPECT_TRUE(SameFile(file.c_str(), h));
  // Renamed while open: the new name is that file, the old one (made anew) is not.
  ASSERT_EQ(rename(file.c_str(), moved.c_str()), 0);
  WriteText(file, "another");
  EXPECT_TRUE(SameFile(moved.c_str(), h));
  EXPECT_FALSE(SameFile(file.c_str(), h));
  CloseHandle(h);
  EXPECT_FALSE(IdentityOf(h));
  EXPECT_FALSE(SameFile(moved.c_str(), h));
  EXPECT_FALSE(IdentityOf(INVALID_HANDLE_VALUE));
}

TEST(OpenSources, KnownByAnyNameWhileSomeHandleHoldsThem) {
  TempFolder folder;
  const std::string file = folder / "a.mpg", other = folder / "b.mpg";
  WriteText(file, "stream");
  WriteText(other, "other");
  ASSERT_EQ(symlink(file.c_str(), (folder / "soft.mpg").c_str()), 0);
  const HANDLE first = OpenForReading(file), second = OpenForReading(file);
  ASSERT_NE(first, INVALID_HANDLE_VALUE);
  ASSERT_NE(second, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(NamesOpenSource(file.c_str()));

  RememberOpenSource(first);
  RememberOpenSource(second);
  EXPECT_TRUE(NamesOpenSource(file.c_str()));
  EXPECT_TRUE(NamesOpenSource((folder / "soft.mpg").c_str()));
  EXPECT_FALSE(NamesOpenSource(other.c_str()));
  EXPECT_FALSE(NamesOpenSource((folder / "missing").c_str()));
  EXPECT_FALSE(NamesOpenSource(nullptr));

  // One of two readers going leaves the file protected.
  ForgetOpenSource(first);
  CloseHandle(first);
  EXPECT_TRUE(NamesOpenSource(file.c_str()));
  ForgetOpenSource(second);
  CloseHandle(second);
  EXPECT_FALSE(NamesOpenSource(file.c_str()));
}

}  // namespace
