// Files the library holds open as sources, known by device and inode, so that
// no output is ever created over one of them, whatever name it is given.
#pragma once

#include "platform/win32/win32.h"

void RememberOpenSource(HANDLE file);
void ForgetOpenSource(HANDLE file);
// True when path names a file that is open as a source.
bool NamesOpenSource(const char* path);
