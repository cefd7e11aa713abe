#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32/win32.h"

TEST(Strings, CopyWithLimitTable) {
  struct Case {
    const char* from;
    int max;
    const char* expected;
  } cases[] = {{"hello", 10, "hello"},
               {"hello", 6, "hello"},
               {"hello", 5, "hell"},
               {"hello", 1, ""},
               {"", 4, ""}};
  for (const Case& c : cases) {
    char buffer[16] = "xxxxxxxxxxxxxxx";
    EXPECT_EQ(lstrcpynA(buffer, c.from, c.max), buffer);
    EXPECT_STREQ(buffer, c.expected) << c.from << " " << c.max;
  }
  char buffer[32];
  lstrcpyA(buffer, "abc");
  lstrcatA(buffer, "DEF");
  EXPECT_STREQ(buffer, "abcDEF");
  EXPECT_EQ(lstrlenA(buffer), 6);
  EXPECT_EQ(lstrlenA(nullptr), 0);
  EXPECT_EQ(lstrcmpiA("ABC", "abc"), 0);
  EXPECT_LT(lstrcmpiA("abc", "ABD"), 0);
  EXPECT_EQ(wsprintfA(buffer, "%s-%d-%04X", "n", -3, 0xAB), 9);
  EXPECT_STREQ(buffer, "n--3-00AB");
  std::vector<char> big(2000);
  EXPECT_EQ(wsprintfA(big.data(), "%1500s", "x"), 1023);  // the output is capped
}

// Characters are whole UTF-8 sequences; a stray or cut sequence steps one byte.
TEST(Strings, CharNextAndPrevStepOverUtf8Sequences) {
  struct Case {
    const char* text;
    std::vector<int> starts;  // byte offsets of the characters
  } cases[] = {
      {"abc", {0, 1, 2}},
      {"\xC3\xA9t\xC3\xA9", {0, 2, 3}},  // é t é
      {"\xE2\x82\xAC!", {0, 3}},         // € !
      {"\xF0\x9F\x8E\xAC.", {0, 4}},     // a four-byte character
      {"\xA9x", {0, 1}},                 // a continuation byte alone
      {"\xC3x", {0, 1}},                 // a cut sequence
      {"\xE2\x82", {0, 1}},              // cut at the end of the text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const char* end = c.text + std::string(c.text).size();
    std::vector<int> forward;
    for (const char* p = c.text; *p != 0; p = CharNextA(p)) forward.push_back(int(p - c.text));
    EXPECT_EQ(forward, c.starts);
    EXPECT_EQ(CharNextA(end), end);
    std::vector<int> backward;
    for (const char* p = end; p != c.text;) {
      p = CharPrevA(c.text, p);
      backward.insert(backward.begin(), int(p - c.text));
    }
    EXPECT_EQ(backward, std::vector<int>(c.starts));
  }
  const char* one = "a";
  EXPECT_EQ(CharPrevA(one, one), one);
}

TEST(Rectangles, IntersectTable) {
  struct Case {
    RECT a, b;
    BOOL overlaps;
    RECT expected;
  } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 20, 20}, TRUE, {5, 5, 10, 10}},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, {0, 0, 0, 0}},  // touching edges
      {{-4, -4, 4, 4}, {-2, -8, 2, 8}, TRUE, {-2, -4, 2, 4}},
      {{0, 0, 0, 0}, {0, 0, 5, 5}, FALSE, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    RECT out;
    SetRect(&out, 9, 9, 9, 9);
    EXPECT_EQ(IntersectRect(&out, &c.a, &c.b), c.overlaps);
    EXPECT_EQ(out.left, c.expected.left);
    EXPECT_EQ(out.top, c.expected.top);
    EXPECT_EQ(out.right, c.expected.right);
    EXPECT_EQ(out.bottom, c.expected.bottom);
  }
}

TEST(Cpu, PackedKernelsCanBeSwitchedOff) {
  setenv("TESBA_NO_MMX", "1", 1);
  EXPECT_FALSE(CpuHasMmx());
  unsetenv("TESBA_NO_MMX");
#if defined(__x86_64__)
  EXPECT_TRUE(CpuHasMmx());
#endif
}

TEST(Counters, MoveForwardInMilliseconds) {
  LARGE_INTEGER freq, a, b;
  ASSERT_TRUE(QueryPerformanceFrequency(&freq));
  ASSERT_TRUE(QueryPerformanceCounter(&a));
  const DWORD t0 = GetTickCount();
  while (GetTickCount() - t0 < 20) {
  }
  ASSERT_TRUE(QueryPerformanceCounter(&b));
  const double ms = 1000.0 * static_cast<double>(b.QuadPart - a.QuadPart) / freq.QuadPart;
  EXPECT_GE(ms, 19.0);
  EXPECT_LT(ms, 5000.0);
}

namespace {
std::string sunk;
void Sink(const char* text) { sunk += text; }
std::string boxes;
int Box(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  boxes += std::string(caption) + "|" + text;
  return IDYES;
}
}  // namespace

TEST(DebugAndMessageBox, GoToTheInstalledReceivers) {
  SetDebugSink(Sink);
  OutputDebugStringA("\nCan't open file in OpenRead!\n");
  OutputDebugStringA(nullptr);
  SetDebugSink(nullptr);
  OutputDebugStringA("after");
  EXPECT_EQ(sunk, "\nCan't open file in OpenRead!\n");

  SetMessageBoxHandler(Box);
  EXPECT_EQ(MessageBoxA(0, "text", "GetLastError", MB_OK | MB_ICONINFORMATION), IDYES);
  SetMessageBoxHandler(nullptr);
  EXPECT_EQ(boxes, "GetLastError|text");
  EXPECT_EQ(MessageBoxA(0, "question", "caption", MB_YESNO), IDNO);  // no handler: refuse
}

TEST(FormatMessage, TextOfTheLastError) {
  char text[256];
  const DWORD n = FormatMessageA(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_DISK_FULL,
      MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, sizeof text, nullptr);
  EXPECT_GT(n, 0u);
  EXPECT_NE(std::string(text).find("disk"), std::string::npos);
  EXPECT_GT(
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 99999, 0, text, sizeof text, nullptr),
      0u);
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr,
                           ERROR_DISK_FULL, 0, text, sizeof text, nullptr),
            0u);
}

TEST(SystemInfo, DriveKindsAndVersion) {
  EXPECT_EQ(GetDriveTypeA("/proc/no/such/file"), static_cast<UINT>(DRIVE_FIXED));  // procfs
  const UINT tmp = GetDriveTypeA("/tmp/not/yet/made.mpg");
  EXPECT_TRUE(tmp == DRIVE_FIXED || tmp == DRIVE_RAMDISK || tmp == DRIVE_REMOTE) << tmp;
  OSVERSIONINFOA info{};
  EXPECT_FALSE(GetVersionExA(&info));  // the size field must be set
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(GetVersionExA(&info));
  EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
}
