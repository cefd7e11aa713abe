// Message boxes through the installed handler.
#include <atomic>
#include <cstdio>

#include "platform/win32/win32.h"

namespace {
std::atomic<MessageBoxHandler> installedHandler{nullptr};
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  if (MessageBoxHandler handler = installedHandler.load())
    return handler(owner, text, caption, type);
  std::fprintf(stderr, "%s: %s\n", caption != nullptr ? caption : "Error",
               text != nullptr ? text : "");
  switch (type & MB_TYPEMASK) {
    case MB_OK:
      return IDOK;
    case MB_YESNO:
      return IDNO;
    default:
      return IDCANCEL;
  }
}

void SetMessageBoxHandler(MessageBoxHandler handler) { installedHandler.store(handler); }
