/*
 * Keeps the index folder's name in one static buffer that callers reach by pointer.
 */
#include "mpeglib/access/stream_handles.h"

namespace {
char g_indexDirectory[kIndexDirectorySize];
}

char* IndexDirectory() { return g_indexDirectory; }
