#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/win32/tests/temp_folder.h"
#include "platform/win32/win32.h"

namespace {

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

}  // namespace

TEST(Files, PositionsAboveFourGigabytesInASparseFile) {
  TempFolder folder;
  const std::string path = folder / "big.bin";
  const ULONGLONG size = (1ull << 32) + 4096;
  {
    const HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, 0);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    if (ftruncate(FileHandleDescriptor(h), static_cast<off_t>(size)) != 0) {
      CloseHandle(h);
      unlink(path.c_str());
      GTEST_SKIP() << "no files above 4 GB in " << folder.path();
    }
    LONG high = 1;
    ASSERT_EQ(SetFilePointer(h, 100, &high, FILE_BEGIN), 100u);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(h, "MARK", 4, &written, nullptr));
    // 0xFFFFFFFF is a valid low half when the last error is 0.
    high = 0;
    SetLastError(77);
    ASSERT_EQ(SetFilePointer(h, static_cast<LONG>(0xFFFFFFFFu), &high, FILE_BEGIN),
              INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_EQ(high, 0);
    ASSERT_TRUE(WriteFile(h, "Z", 1, &written, nullptr));
    ASSERT_TRUE(CloseHandle(h));
  }
  const HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_FLAG_RANDOM_ACCESS, 0);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD high = 0;
  EXPECT_EQ(GetFileSize(h, &high), 4096u);
  EXPECT_EQ(high, 1u);

  LONG seekHigh = 1;
  ASSERT_EQ(SetFilePointer(h, 100, &seekHigh, FILE_BEGIN), 100u);
  char buffer[8] = {};
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(h, buffer, 4, &read, nullptr));
  EXPECT_EQ(read, 4u);
  EXPECT_EQ(std::string(buffer, 4), "MARK");

  // The position after the read, from FILE_CURRENT with a zero move.
  seekHigh = 0;
  EXPECT_EQ(SetFilePointer(h, 0, &seekHigh, FILE_CURRENT), 104u);
  EXPECT_EQ(seekHigh, 1);

  seekHigh = 0;
  SetFilePointer(h, static_cast<LONG>(0xFFFFFFFFu), &seekHigh, FILE_BEGIN);
  ASSERT_TRUE(ReadFile(h, buffer, 1, &read, nullptr));
  EXPECT_EQ(buffer[0], 'Z');

  // Without a high word a position that does not fit 32 bits is refused
  // and the position stays.
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  LARGE_INTEGER zero{}, now{};
  ASSERT_TRUE(SetFilePointerEx(h, zero, &now, FILE_CURRENT));
  EXPECT_EQ(now.QuadPart, 0x100000000LL);

  // A positioned read above 4 GB leaves the file pointer behind its bytes.
  OVERLAPPED at{};
  at.OffsetHigh = 1;
  at.Offset = 100;
  ASSERT_TRUE(ReadFile(h, buffer, 5, &read, &at));
  EXPECT_EQ(read, 5u);
  EXPECT_EQ(std::string(buffer, 4), "MARK");
  ASSERT_TRUE(SetFilePointerEx(h, zero, &now, FILE_CURRENT));
  EXPECT_EQ(now.QuadPart, 0x100000000LL + 105);
  // At the end of the file it is short, not a failure.
  at.Offset = 4094;
  ASSERT_TRUE(ReadFile(h, buffer, 8, &read, &at));
  EXPECT_EQ(read, 2u);
  EXPECT_TRUE(CloseHandle(h));
  unlink(path.c_str());
}

TEST(Files, SeeksTable) {
  TempFolder folder;
  const std::string path = folder / "ten.bin";
  WriteText(path, "0123456789");
  const HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, 0);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  struct Case {
    LONG distance;
    DWORD method;
    DWORD result;
    DWORD error;
  } cases[] = {
      {4, FILE_BEGIN, 4, 0},
      {3, FILE_CURRENT, 7, 0},
      {-2, FILE_END, 8, 0},
      {20, FILE_END, 30, 0},  // past the end is allowed
      {-31, FILE_CURRENT, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK},
      {-1, FILE_BEGIN, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK},
      {0, 7, INVALID_SET_FILE_POINTER, ERROR_INVALID_PARAMETER},
      {0, FILE_CURRENT, 30, 0},  // failed seeks left the position alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << " from " << c.method);
    EXPECT_EQ(SetFilePointer(h, c.distance, nullptr, c.method), c.result);
    EXPECT_EQ(GetLastError(), c.error);
  }
  // A negative result with the high word.
  LONG high = -1;
  EXPECT_EQ(SetFilePointer(h, -5, &high, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  EXPECT_EQ(high, -1);
  CloseHandle(h);
}

TEST(Files, ShortReadAtEndSucceeds) {
  TempFolder folder;
  const std::string path = folder / "short.bin";
  WriteText(path, "abcdef");
  const HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, 0);
  char buffer[16];
  DWORD read = 99;
  SetFilePointer(h, 4, nullptr, FILE_BEGIN);
  EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(read, 2u);
  EXPECT_EQ(std::string(buffer, 2), "ef");
  EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &read, nullptr));
  EXPECT_EQ(read, 0u);
  // Writing through a handle opened for reading fails and says why.
  DWORD written = 0;
  EXPECT_FALSE(WriteFile(h, "x", 1, &written, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(h);
}

TEST(Files, CreationDispositionsTable) {
  struct Case {
    DWORD creation;
    bool exists;
    bool opens;
    DWORD error;     // last error after the call
    long sizeAfter;  // -1: no file
  } cases[] = {
      {CREATE_NEW, false, true, 0, 0},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, 5},
      {CREATE_ALWAYS, false, true, 0, 0},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, 0},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, -1},
      {OPEN_EXISTING, true, true, 0, 5},
      {OPEN_ALWAYS, false, true, 0, 0},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, 5},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, -1},
      {TRUNCATE_EXISTING, true, true, 0, 0},
  };
  TempFolder folder;
  const std::string path = folder / "f.bin";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "creation " << c.creation << " exists " << c.exists);
    unlink(path.c_str());
    if (c.exists) WriteText(path, "hello");
    const HANDLE h =
        CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, c.creation, FILE_ATTRIBUTE_NORMAL, 0);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
    EXPECT_EQ(GetLastError(), c.error);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    struct stat st;
    EXPECT_EQ(stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1L, c.sizeAfter);
  }
  // Folders and missing folders.
  EXPECT_EQ(CreateFileA(folder.path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, 0),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(
      CreateFileA((folder / "no/such.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, 0),
      INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(Files, ClosedHandleIsRefused) {
  TempFolder folder;
  const std::string path = folder / "c.bin";
  const HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, 0);
  ASSERT_TRUE(CloseHandle(h));
  DWORD written = 5;
  EXPECT_FALSE(WriteFile(h, "x", 1, &written, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(written, 0u);
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(FileHandleDescriptor(h), -1);
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // A memory handle is no file.
  const HGLOBAL mem = GlobalAlloc(GHND, 4);
  EXPECT_FALSE(CloseHandle(mem));
  EXPECT_NE(GlobalLock(mem), nullptr);
  GlobalUnlock(mem);
  GlobalFree(mem);
}

TEST(Files, WriteBeyondTheFileSizeLimitIsReportedAsFailure) {
  TempFolder folder;
  const std::string path = folder / "limited.bin";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    struct rlimit limit = {4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(10);
    const HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, 0);
    if (h == INVALID_HANDLE_VALUE) _exit(11);
    static char data[10000];
    DWORD written = 0;
    if (WriteFile(h, data, sizeof data, &written, nullptr)) _exit(12);
    if (GetLastError() != ERROR_DISK_FULL) _exit(13);
    if (written != 4096) _exit(14);
    // A later write at the limit fails too.
    if (WriteFile(h, data, 1, &written, nullptr) || written != 0) _exit(15);
    CloseHandle(h);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "child killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Files, CopyMoveDeleteAndAttributes) {
  TempFolder folder;
  const std::string a = folder / "a.txt", b = folder / "b.txt", c = folder / "c.txt";
  WriteText(a, "first");
  EXPECT_TRUE(CopyFileA(a.c_str(), b.c_str(), TRUE));
  EXPECT_EQ(ReadText(b), "first");
  WriteText(a, "second");
  EXPECT_FALSE(CopyFileA(a.c_str(), b.c_str(), TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_TRUE(CopyFileA(a.c_str(), b.c_str(), FALSE));
  EXPECT_EQ(ReadText(b), "second");
  // Onto itself: refused, and the file keeps its bytes.
  EXPECT_FALSE(CopyFileA(a.c_str(), (folder.path() + "/./a.txt").c_str(), FALSE));
  EXPECT_EQ(ReadText(a), "second");

  EXPECT_FALSE(MoveFileA(a.c_str(), b.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(MoveFileA(a.c_str(), c.c_str()));
  EXPECT_FALSE(Exists(a));
  EXPECT_EQ(ReadText(c), "second");

  EXPECT_EQ(GetFileAttributesA(folder.path().c_str()) & FILE_ATTRIBUTE_DIRECTORY,
            static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(GetFileAttributesA(c.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_TRUE(DeleteFileA(c.c_str()));
  EXPECT_FALSE(DeleteFileA(c.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesA(c.c_str()), INVALID_FILE_ATTRIBUTES);

  const std::string sub = folder / "sub";
  EXPECT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryA(sub.c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  WriteText(sub + "/x", "x");
  EXPECT_FALSE(RemoveDirectoryA(sub.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  unlink((sub + "/x").c_str());
  EXPECT_TRUE(RemoveDirectoryA(sub.c_str()));
}

TEST(Files, DeleteOnClose) {
  TempFolder folder;
  const std::string path = folder / "gone.tmp";
  const HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_FLAG_DELETE_ON_CLOSE, 0);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(Exists(path));
  CloseHandle(h);
  EXPECT_FALSE(Exists(path));
}

TEST(Files, FullPathNamesAndCurrentFolder) {
  TempFolder folder;
  char saved[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryA(sizeof saved, saved), 0u);
  ASSERT_TRUE(SetCurrentDirectoryA(folder.path().c_str()));
  char buffer[MAX_PATH];
  LPSTR file = nullptr;
  const std::string real = std::filesystem::canonical(folder.path()).string();
  DWORD n = GetFullPathNameA("x/../y/./name.mpg", sizeof buffer, buffer, &file);
  EXPECT_EQ(std::string(buffer), real + "/y/name.mpg");
  EXPECT_EQ(n, std::strlen(buffer));
  ASSERT_NE(file, nullptr);
  EXPECT_STREQ(file, "name.mpg");
  EXPECT_EQ(GetFullPathNameA("x/..", sizeof buffer, buffer, nullptr), real.size());
  EXPECT_EQ(std::string(buffer), real);
  GetFullPathNameA("/a//b/", sizeof buffer, buffer, &file);
  EXPECT_STREQ(buffer, "/a/b/");
  EXPECT_EQ(file, nullptr);  // a folder has no file part
  // Too small: the size needed, with the NUL.
  char tiny[4];
  EXPECT_EQ(GetFullPathNameA("/a/b/c", sizeof tiny, tiny, nullptr), 7u);
  EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), real.size() + 1);
  EXPECT_FALSE(SetCurrentDirectoryA((folder / "missing").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  ASSERT_TRUE(SetCurrentDirectoryA(saved));
}

TEST(Files, FreeDiskSpaceOfAPathStillToBeMade) {
  TempFolder folder;
  ULONGLONG available = 0, total = 0, free = 0;
  ASSERT_TRUE(GetDiskFreeSpaceExA((folder / "not/yet/out.mpg").c_str(), &available, &total, &free));
  EXPECT_GT(total, 0u);
  EXPECT_LE(available, total);
  EXPECT_LE(free, total);
}
