// The application's settings in the registry file, once SetRegistryKey chose
// a key. Private to the framework: programs call the CWinApp profile members.
#pragma once

#include <vector>

#include "platform/framework/afx_string.h"

class CWinApp;

// Each read is false when the value is missing or of another type.
bool AfxRegistryGetInt(const CWinApp* app, const char* section, const char* name, UINT& value);
bool AfxRegistryGetString(const CWinApp* app, const char* section, const char* name,
                          CString& value);
bool AfxRegistryGetBinary(const CWinApp* app, const char* section, const char* name,
                          std::vector<BYTE>& value);
BOOL AfxRegistryWriteInt(const CWinApp* app, const char* section, const char* name, int value);
// A null value removes the entry.
BOOL AfxRegistryWriteString(const CWinApp* app, const char* section, const char* name,
                            const char* value);
BOOL AfxRegistryWriteBinary(const CWinApp* app, const char* section, const char* name,
                            const BYTE* data, UINT bytes);
