// Help requests, dropped files, path splitting and the main window.
#pragma once

#include <string>
#include <vector>

#include "platform/framework/window.h"

#define HELP_CONTEXT 0x0001u
#define HELP_QUIT 0x0002u
#define HELP_INDEX 0x0003u
#define HELP_CONTENTS 0x0003u
#define HELP_HELPONHELP 0x0004u
#define HELP_FINDER 0x000Bu
#define HID_BASE_COMMAND 0x00010000u
#define HID_BASE_RESOURCE 0x00020000u

// Asks the host to show help; FALSE (after saying so) when there is none.
TESBA_VISIBLE BOOL WinHelp(HWND owner, const char* file, UINT command, uintptr_t data);

typedef uint32_t HDROP;
// The n-th dropped file into buffer (size with the terminator); n 0xFFFFFFFF: the count.
TESBA_VISIBLE UINT DragQueryFile(HDROP drop, UINT n, char* buffer, UINT size);
TESBA_VISIBLE void DragFinish(HDROP drop);
TESBA_VISIBLE HDROP AfxMakeDrop(const std::vector<std::string>& paths);

#define _MAX_DRIVE 3
#define _MAX_DIR MAX_PATH
#define _MAX_FNAME MAX_PATH
#define _MAX_EXT MAX_PATH
// Splits a path into drive (always empty here), folder (with its final '/'),
// name and extension (with its '.'); each out may be nullptr.
TESBA_VISIBLE void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);

TESBA_VISIBLE CWnd* AfxGetMainWnd();
