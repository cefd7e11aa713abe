// Output stream files: a StreamSourceDescriptor made for writing from a
// template descriptor (normally the source's), and its close.
#pragma once

#include "platform/win32/win32.h"

// The new file is created only after the template was checked, and never
// over a file the library holds open as a source (kErrorFileOpen).
HGLOBAL CreateOutputFile(const char* path, HGLOBAL templateDescriptor);
int CloseOutputFile(HGLOBAL descriptor);
