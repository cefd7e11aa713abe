// The files the process holds open as sources, known by identity, so that no
// output is ever created over one of them whatever name it is given. One list
// for the whole process: the MPEG library and the conversion libraries all
// register here.
#pragma once

#include "platform/win32/win32.h"

// Registers an open handle until ForgetOpenSource; call that before closing it.
TESBA_VISIBLE void RememberOpenSource(HANDLE file);
TESBA_VISIBLE void ForgetOpenSource(HANDLE file);
// True when path names a file some handle holds open as a source.
TESBA_VISIBLE bool NamesOpenSource(const char* path);
