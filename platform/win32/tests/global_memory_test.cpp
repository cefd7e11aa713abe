#include <cstring>

#include <gtest/gtest.h>

#include "platform/win32/win32.h"

TEST(GlobalMemory, ZeroInitAndReAllocKeepsBytes) {
  const HGLOBAL mem = GlobalAlloc(GHND, 100);
  ASSERT_NE(mem, 0u);
  EXPECT_EQ(GlobalSize(mem), 100u);
  unsigned char* p = static_cast<unsigned char*>(GlobalLock(mem));
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(p[i], 0) << i;
  for (int i = 0; i < 100; ++i) p[i] = static_cast<unsigned char>(i + 1);
  GlobalUnlock(mem);

  ASSERT_EQ(GlobalReAlloc(mem, 1 << 20, GMEM_MOVEABLE | GMEM_ZEROINIT), mem);
  EXPECT_EQ(GlobalSize(mem), size_t(1) << 20);
  p = static_cast<unsigned char*>(GlobalLock(mem));
  for (int i = 0; i < 100; ++i) ASSERT_EQ(p[i], i + 1) << i;
  for (int i = 100; i < (1 << 20); i += 4099) ASSERT_EQ(p[i], 0) << i;
  GlobalUnlock(mem);

  // Changing the flags leaves the size alone.
  ASSERT_EQ(GlobalReAlloc(mem, 0, GMEM_MODIFY | GMEM_MOVEABLE), mem);
  EXPECT_EQ(GlobalSize(mem), size_t(1) << 20);

  ASSERT_EQ(GlobalReAlloc(mem, 10, GMEM_MOVEABLE), mem);
  EXPECT_EQ(GlobalSize(mem), 10u);
  p = static_cast<unsigned char*>(GlobalLock(mem));
  EXPECT_EQ(p[9], 10);
  GlobalUnlock(mem);
  EXPECT_EQ(GlobalFree(mem), 0u);
}

TEST(GlobalMemory, LockCountsAndUnlockResult) {
  const HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 8);
  void* first = GlobalLock(mem);
  void* second = GlobalLock(mem);
  EXPECT_EQ(first, second);
  EXPECT_EQ(GlobalFlags(mem) & GMEM_LOCKCOUNT, 2u);

  SetLastError(1234);
  EXPECT_TRUE(GlobalUnlock(mem));   // still locked once
  EXPECT_FALSE(GlobalUnlock(mem));  // count reached zero: FALSE with no error
  EXPECT_EQ(GetLastError(), 0u);
  EXPECT_FALSE(GlobalUnlock(mem));  // not locked at all
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));

  // A locked block is not moved unless the caller allows it.
  GlobalLock(mem);
  EXPECT_EQ(GlobalReAlloc(mem, 1 << 20, 0), 0u);
  EXPECT_EQ(GlobalSize(mem), 8u);
  GlobalUnlock(mem);
  EXPECT_EQ(GlobalFree(mem), 0u);
}

TEST(GlobalMemory, FreedHandleIsRefused) {
  const HGLOBAL mem = GlobalAlloc(GPTR, 32);
  ASSERT_EQ(GlobalFree(mem), 0u);
  EXPECT_EQ(GlobalLock(mem), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GlobalFree(mem), mem);  // failure gives the handle back
  EXPECT_EQ(GlobalSize(mem), 0u);
  EXPECT_EQ(GlobalFlags(mem), static_cast<UINT>(GMEM_INVALID_HANDLE));

  // Local memory is the same kind of block.
  const HLOCAL local = LocalAlloc(LPTR, 768);
  unsigned char* p = static_cast<unsigned char*>(LocalLock(local));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[767], 0);
  EXPECT_FALSE(LocalUnlock(local));
  EXPECT_EQ(LocalFree(local), 0u);
  EXPECT_EQ(LocalLock(local), nullptr);
}
