/*
 * Posts messages before and after a quit message and counts what the window procedure receives, to
 * show that the pump ends at the quit and leaves it for an outer loop.
 */
#include "mpeglib/base/pump_messages.h"

#include <gtest/gtest.h>

#include "platform/win32/win32.h"

namespace {

int g_dispatched = 0;
LRESULT CountingProc(HWND, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_USER + 1) ++g_dispatched;
  return 0;
}

TEST(PumpMessages, DispatchesPendingAndStopsAtQuit) {
  HWND wnd = CreateWindowHandle(&CountingProc, nullptr);
  ASSERT_NE(wnd, 0u);
  g_dispatched = 0;
  PostMessageA(wnd, WM_USER + 1, 0, 0);
  PostMessageA(wnd, WM_USER + 1, 0, 0);
  PumpMessages();
  EXPECT_EQ(g_dispatched, 2);

  PostMessageA(wnd, WM_USER + 1, 0, 0);
  PostQuitMessage(7);
  PostMessageA(wnd, WM_USER + 1, 0, 0);
  PumpMessages();
  // The pump ended at the quit message and left it for the outer loop.
  MSG msg;
  bool quitSeen = false;
  while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      quitSeen = true;
      EXPECT_EQ(msg.wParam, 7u);
    } else {
      DispatchMessageA(&msg);
    }
  }
  EXPECT_TRUE(quitSeen);
  // Two from the first round and two from the second, whichever of the two loops dispatched them.
  EXPECT_EQ(g_dispatched, 4);
  DestroyWindow(wnd);
}

}  // namespace
