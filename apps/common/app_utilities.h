// Helpers shared by the programs: default output extensions, filter-text
// rewriting and the free-disk-space query.
#pragma once

#include "apps/common/source_kinds.h"
#include "platform/framework/afx_string.h"

// Which built-in defaults GetDefaultExtension restores: the editor's
// lower-case table, or the tools' upper-case one.
enum class ExtensionDefaults { Editor, Tools };
void SetExtensionDefaults(ExtensionDefaults table);

// Section `Default Extensions` of the program's settings file: the kind's
// value, or (missing or empty) the built-in default, which is written back.
// Empty for kinds outside 1-4 and 11-16.
CString GetDefaultExtension(BYTE kind);

// Every line feed becomes a NUL (the buffer keeps its length).
void FilterLinesToNul(char* text, int length);
// Puts "*.<ext>" first in entry n (one-based) of a "\n" filter text and shows
// the pattern list in brackets behind the entry's name.
void AddExtensionToFilter(CString& filter, const char* ext, int n);
// The source dialogs' form on a one-entry filter: the pattern goes first only
// when the list lacks it.
void AddExtensionToSourceFilter(CString& filter, const char* ext);

// Free bytes of the file system holding path (the nearest existing folder of
// it): 1 and the count, or 0 and 0 when unknown.
int GetFreeDiskSpace64(CString path, ULONGLONG* freeBytes);
// 1 to go on, 0 to stop: asks string 10021 when the space is known to be
// short (free bytes not above required). Unknown space goes on.
int CheckFreeDiskSpace(const char* outputPath, LONGLONG required);
