/*
 * Checks the extension settings, the filter rewriting and the free-space question against a
 * scratch settings folder and a scripted user interface. The fixture gives each test a fresh
 * folder and puts the process-wide default table back afterwards. Space is tested twice over: with
 * numbers fed in by a scripted host, and with real file systems, one of them mounted read-only.
 */
#include "apps/common/app_utilities.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/framework/ui_test_driver.h"
#include "tests/support/fixtures.h"
#include "tests/support/read_only_mount.h"

namespace fs = std::filesystem;

namespace {

const StringRes kStrings[] = {
    {10021,
     "Warning : Kavlo has detected there is probably not enough free space to create the file "
     "%1.\n The "
     "required free size must be minimum %2 koctets.\n Do you want to continue ?"}};
// Only the string table is filled, with the one text that the space question formats.
const ResourceTable kResources = {kStrings, 1, nullptr, 0, nullptr, 0, nullptr, 0};

class AppUtilities : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = m_scratch.path();
    // Set before a test touches its settings, so that Sample.ini, named without a path, lies in
    // the scratch folder.
    setenv("TESBA_WINDIR", dir.c_str(), 1);
    AfxSetResourceTable(&kResources);
  }
  // The chosen table is a global and would otherwise carry over into the next test.
  void TearDown() override { SetExtensionDefaults(ExtensionDefaults::Editor); }
  std::string Ini(const char* key) {
    char buf[64] = {};
    GetPrivateProfileStringA("Default Extensions", key, "<none>", buf, sizeof buf, "Sample.ini");
    return buf;
  }
  ScratchFolder m_scratch{"tesba_apputil"};
  fs::path dir;
};

TEST_F(AppUtilities, DefaultExtensionRestoresMissingAndEmptyValues) {
  // The lookup needs a current application; its name matches the Sample.ini that Ini() reads.
  CWinApp app("Sample");
  EXPECT_EQ(GetDefaultExtension(kKindVid2).str(), "m2v");
  EXPECT_EQ(Ini("Vid2"), "m2v");
  WritePrivateProfileStringA("Default Extensions", "Aud1", "", "Sample.ini");
  EXPECT_EQ(GetDefaultExtension(kKindAud1).str(), "mpa");
  // "vob" differs from the built-in "m2p", so the result shows that a stored value wins.
  WritePrivateProfileStringA("Default Extensions", "Prg2", "vob", "Sample.ini");
  EXPECT_EQ(GetDefaultExtension(kKindPrg2).str(), "vob");
  // Kind 7 has no row, so the answer is empty and no key is written.
  EXPECT_EQ(GetDefaultExtension(7).str(), "");
  EXPECT_EQ(Ini("7"), "<none>");
  // Vid1 and Sys1 have not been looked up yet. Vid2 would still give "m2v", stored by the first
  // call.
  SetExtensionDefaults(ExtensionDefaults::Tools);
  EXPECT_EQ(GetDefaultExtension(kKindVid1).str(), "M1V");
  EXPECT_EQ(GetDefaultExtension(kKindSys1).str(), "M1S");
}

TEST_F(AppUtilities, AddExtensionToFilterRewritesOneEntry) {
  struct Case {
    const char* filter;
    const char* ext;
    int n;
    const char* expected;
  };
  const Case cases[] = {
      // the pattern goes first and the name shows the list
      {"A\n*.a\nVideo\n*.mpv;*.m1v\nC\n*.c\n", "MPV", 2,
       "A\n*.a\nVideo (*.mpv;*.m1v)\n*.mpv;*.m1v\nC\n*.c\n"},
      {"A\n*.a\nVideo\n*.m1v;*.mpv\n", "MPV", 2,
       "A\n*.a\nVideo (*.mpv;*.m1v;*.mpv)\n*.mpv;*.m1v;*.mpv\n"},
      {"Sys\n*.m1s;*.mpg\n", "M1S", 1, "Sys (*.m1s;*.mpg)\n*.m1s;*.mpg\n"},
      {"Sys\n*.mpg\n", "m1s", 1, "Sys (*.m1s;*.mpg)\n*.m1s;*.mpg\n"},
      // a list starting the entry, an entry without a list, a missing entry, no extension
      {"*.a\n*.b\n", "x", 1, "*.x;*.a\n*.b\n"},
      {"Name\nnone\n", "x", 1, "Name\nnone\n"},
      {"A\n*.a\n", "x", 2, "A\n*.a\n"},
      {"A\n*.a\n", "", 1, "A\n*.a\n"},
      {"A\n*.a\n", "x", 0, "A\n*.a\n"},
  };
  for (const Case& c : cases) {
    CString f(c.filter);
    AddExtensionToFilter(f, c.ext, c.n);
    EXPECT_EQ(f.str(), c.expected) << c.filter;
  }
  // The pattern is already second in the list and stays there, unlike in AddExtensionToFilter;
  // only the name gains its brackets.
  CString source("Audio\n*.mpa;*.m1a\n");
  AddExtensionToSourceFilter(source, "M1A");
  EXPECT_EQ(source.str(), "Audio (*.mpa;*.m1a)\n*.mpa;*.m1a\n");
  AddExtensionToSourceFilter(source = CString("Audio\n*.mpa\n"), "abs");
  EXPECT_EQ(source.str(), "Audio (*.abs;*.mpa)\n*.abs;*.mpa\n");

  char text[] = "A\n*.a\n";
  // The length leaves out the terminator: 6 characters are scanned, and 7 bytes are compared so
  // that the terminator is checked too.
  FilterLinesToNul(text, sizeof text - 1);
  EXPECT_EQ(std::string(text, sizeof text), std::string("A\0*.a\0\0", 7));
}

TEST_F(AppUtilities, FreeSpaceCheckAsksOnlyWhenShort) {
  CWinApp app("Sample");
  ScriptedHost host;
  ULONGLONG freeBytes = 0;
  // Captures freeBytes by reference, so each later assignment changes what the host reports; 0
  // stands for a failed query.
  host.freeSpace = [&](const char*, ULONGLONG* bytes) {
    *bytes = freeBytes;
    return freeBytes != 0;
  };
  freeBytes = 5000;
  // 5000 is above 4999, so no question is expected.
  EXPECT_EQ(CheckFreeDiskSpace("/out/a.mpg", 4999), 1);
  host.ExpectMessage(10021, IDNO);
  EXPECT_EQ(CheckFreeDiskSpace("/out/a.mpg", 5000), 0);  // equal counts as too little
  EXPECT_EQ(
      host.log.back().text,
      "Warning : Kavlo has detected there is probably not enough free space to create the file "
      "/out/a.mpg.\n The required free size must be minimum 5 koctets.\n Do you want to continue "
      "?");
  EXPECT_EQ(host.log.back().type, MB_ICONEXCLAMATION | MB_YESNO);
  host.ExpectMessage(10021, IDYES);
  // A size beyond 32 bits must reach the comparison whole; cut short it could seem to fit.
  EXPECT_EQ(CheckFreeDiskSpace("/out/a.mpg", 8000000000LL), 1);
  freeBytes = 0;  // unknown space goes on without a question
  EXPECT_EQ(CheckFreeDiskSpace("/out/a.mpg", 1), 1);
  // The same variable feeds the host and receives the result; both are 0 here.
  EXPECT_EQ(GetFreeDiskSpace64("/out", &freeBytes), 0);
  EXPECT_EQ(freeBytes, 0u);
}

TEST_F(AppUtilities, RealFreeSpaceComesFromTheLibraryForAFileNotYetWritten) {
  ULONGLONG bytes = 0;
  // Neither folder exists, so the query has to climb to the scratch folder.
  std::string path = (dir / "not" / "yet" / "out.mpg").string();
  ASSERT_EQ(GetFreeDiskSpace64(path.c_str(), &bytes), 1);
  EXPECT_GT(bytes, 0u);
}

TEST_F(AppUtilities, FreeSpaceOfAReadOnlyMountIsUnknown) {
  const int result = test_support::RunOnReadOnlyMount([](const std::string& folder) {
    // Starts at 1 so that a count left unwritten shows up.
    ULONGLONG bytes = 1;
    const int known = GetFreeDiskSpace64((folder + "/out.mpg").c_str(), &bytes);
    // Packs both results into one int: 0 is unknown and cleared, 1 unknown but not cleared, 2 or 3
    // reported as known.
    return known * 2 + (bytes != 0 ? 1 : 0);
  });
  if (result == test_support::kNoReadOnlyMount) GTEST_SKIP() << "no mount namespace here";
  EXPECT_EQ(result, 0) << "2, 3: the space was reported; 1: the bytes were not cleared";
}

}  // namespace
