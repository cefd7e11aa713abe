// The settings of an application that chose a registry key: each section is
// the key HKEY_CURRENT_USER\Software\<key>\<application>\<section>, strings
// are REG_SZ, integers REG_DWORD and binary values REG_BINARY. Key and value
// names compare without regard to case, as the registry's do.
#include <cstring>
#include <string>
#include <vector>

#include "platform/framework/app.h"
#include "platform/framework/app_registry.h"

namespace {

// With the key "Tools", the application "Galvorn" and the section "Window" this gives
// "Software\Tools\Galvorn\Window". The application name is read at each call, so changing
// m_pszAppName later moves the settings to another key.
std::string SectionPath(const CWinApp* app, const char* section) {
  return "Software\\" + std::string(app->m_pszRegistryKey.GetString()) + "\\" +
         app->m_pszAppName.GetString() + "\\" + (section != nullptr ? section : "");
}

// The key of section, created when asked; 0 when it is missing or cannot be made.
HKEY OpenSection(const CWinApp* app, const char* section, bool create) {
  HKEY key = 0;
  const std::string path = SectionPath(app, section);
  // Creating also opens a key that already exists. Reads pass create as false, so asking for a
  // missing section leaves no empty key behind. The caller closes the returned key.
  LSTATUS e = create ? RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0,
                                       KEY_ALL_ACCESS, nullptr, &key, nullptr)
                     : RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key);
  return e == ERROR_SUCCESS ? key : 0;
}

// The value's type and bytes; false when it is missing.
bool QueryValue(const CWinApp* app, const char* section, const char* name, DWORD& type,
                std::vector<BYTE>& bytes) {
  HKEY key = OpenSection(app, section, false);
  if (key == 0) return false;
  DWORD size = 0;
  // The first query passes no buffer and only learns the size; the second fetches the data into a
  // buffer of that size.
  bool found = RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
  bytes.assign(size, 0);
  found =
      found && RegQueryValueExA(key, name, nullptr, &type, bytes.data(), &size) == ERROR_SUCCESS;
  // The second query sets size to the number of bytes it delivered, so the vector is cut to match.
  bytes.resize(size);
  RegCloseKey(key);
  return found;
}

BOOL SetValue(const CWinApp* app, const char* section, const char* name, DWORD type,
              const BYTE* data, DWORD size) {
  // The first value written to a section also creates the section's key.
  HKEY key = OpenSection(app, section, true);
  if (key == 0) return FALSE;
  BOOL ok = RegSetValueExA(key, name, 0, type, data, size) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

}  // namespace

// Assigns value only after type and size have matched, so a default the caller put there survives
// a failed read.
bool AfxRegistryGetInt(const CWinApp* app, const char* section, const char* name, UINT& value) {
  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;
  if (!QueryValue(app, section, name, type, bytes) || type != REG_DWORD || bytes.size() != 4)
    return false;
  std::memcpy(&value, bytes.data(), 4);
  return true;
}

bool AfxRegistryGetString(const CWinApp* app, const char* section, const char* name,
                          CString& value) {
  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;
  if (!QueryValue(app, section, name, type, bytes) || type != REG_SZ) return false;
  // The length is limited to the stored bytes because a REG_SZ value may lack its terminator;
  // "abc" stored with one takes four bytes and gives three characters.
  value = CString(std::string(reinterpret_cast<const char*>(bytes.data()),
                              strnlen(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
  return true;
}

bool AfxRegistryGetBinary(const CWinApp* app, const char* section, const char* name,
                          std::vector<BYTE>& value) {
  DWORD type = REG_NONE;
  // The bytes go straight into value before the type is tested, so its contents count only when
  // the result is true.
  return QueryValue(app, section, name, type, value) && type == REG_BINARY;
}

BOOL AfxRegistryWriteInt(const CWinApp* app, const char* section, const char* name, int value) {
  // The bit pattern is kept: -1 is stored as FFFFFFFF hexadecimal and comes back from
  // AfxRegistryGetInt as that unsigned number.
  DWORD v = (DWORD)value;
  return SetValue(app, section, name, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
}

BOOL AfxRegistryWriteString(const CWinApp* app, const char* section, const char* name,
                            const char* value) {
  if (value == nullptr) {
    // No value: the entry goes.
    HKEY key = OpenSection(app, section, false);
    // A section that cannot be opened counts as having nothing to remove.
    if (key == 0) return TRUE;
    LSTATUS e = RegDeleteValueA(key, name);
    RegCloseKey(key);
    // An entry already absent is a success too, as SaveRecentFileList clears its unused slots on
    // each save.
    return e == ERROR_SUCCESS || e == ERROR_FILE_NOT_FOUND;
  }
  return SetValue(app, section, name, REG_SZ, reinterpret_cast<const BYTE*>(value),
                  (DWORD)std::strlen(value) + 1);
}

BOOL AfxRegistryWriteBinary(const CWinApp* app, const char* section, const char* name,
                            const BYTE* data, UINT bytes) {
  // The registry keeps the length itself, so no hexadecimal text or checksum is needed as in the
  // settings file.
  return SetValue(app, section, name, REG_BINARY, data, bytes);
}
