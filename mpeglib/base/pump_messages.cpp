/*
 * Drains the calling thread's message queue without waiting for new messages, stopping early at a
 * quit message.
 */
#include "mpeglib/base/pump_messages.h"

#include "platform/win32/win32.h"

void PumpMessages() {
  MSG msg;
  while (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}
