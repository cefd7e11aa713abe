// The registry, kept in one INI-style file in the Windows folder: a section
// per key path ("HKEY_CURRENT_USER\Software\..."), a line per value with its
// type ("sz:", "dword:", "hex:" or "hex(n):") and escaped content.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "platform/win32/ini_file.h"
#include "platform/win32/win32_internal.h"

namespace tesba_win32 {
namespace {

constexpr const char* kRegistryFile = "registry.ini";

struct Key {
  std::string path;
};

std::mutex& RegistryLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

std::string RegistryPath() { return WindowsFolder() + "/" + kRegistryFile; }

// The path of an open or predefined key, or empty for an invalid one.
std::string KeyPath(HKEY key) {
  switch (key) {
    case HKEY_CLASSES_ROOT:
      return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER:
      return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE:
      return "HKEY_LOCAL_MACHINE";
    default:
      break;
  }
  const Key* k = static_cast<const Key*>(FindHandle(key, kKindRegistryKey));
  return k == nullptr ? std::string() : k->path;
}

std::string Escape(const std::string& text);

// Joins a sub-key path: empty parts and leading or trailing separators go.
std::string JoinKey(const std::string& parent, const char* sub) {
  std::string path = parent;
  if (sub == nullptr) return path;
  std::string part;
  for (const char* p = sub;; ++p) {
    if (*p == '\\' || *p == '\0') {
      if (!part.empty()) path += "\\" + Escape(part);
      part.clear();
      if (*p == '\0') break;
    } else {
      part += *p;
    }
  }
  return path;
}

bool KeyExists(const IniFile& ini, const std::string& path) {
  if (ini.HasSection(path)) return true;
  const std::string prefix = path + "\\";
  for (const std::string& section : ini.Sections()) {
    if (section.size() > prefix.size() && EqualNoCase(section.substr(0, prefix.size()), prefix)) {
      return true;
    }
  }
  return false;
}

// Bytes that would break the line or be trimmed become %XX.
std::string Escape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const bool edge = (i == 0 || i + 1 == text.size()) && (c == ' ' || c == '"' || c == '\'');
    if (c < 0x20 || c == 0x7F || c == '%' || c == '=' || c == ';' || c == '[' || c == ']' ||
        c == '@' || edge) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() &&
        std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string ValueName(LPCSTR name) {
  return (name == nullptr || name[0] == '\0') ? std::string("@") : Escape(name);
}

std::string Encode(DWORD type, const BYTE* data, DWORD size) {
  if (type == REG_SZ) {
    std::string text(reinterpret_cast<const char*>(data), size);
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return "sz:" + Escape(text);
  }
  if (type == REG_DWORD && size == 4) {
    DWORD value;
    std::memcpy(&value, data, 4);
    char hex[16];
    std::snprintf(hex, sizeof hex, "dword:%08X", value);
    return hex;
  }
  std::string out = type == REG_BINARY ? "hex:" : "hex(" + std::to_string(type) + "):";
  for (DWORD i = 0; i < size; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, i == 0 ? "%02X" : ",%02X", data[i]);
    out += hex;
  }
  return out;
}

bool Decode(const std::string& stored, DWORD* type, std::string* bytes) {
  if (stored.rfind("sz:", 0) == 0) {
    *type = REG_SZ;
    *bytes = Unescape(stored.substr(3));
    bytes->push_back('\0');
    return true;
  }
  if (stored.rfind("dword:", 0) == 0) {
    *type = REG_DWORD;
    const DWORD value = static_cast<DWORD>(std::strtoul(stored.c_str() + 6, nullptr, 16));
    bytes->assign(reinterpret_cast<const char*>(&value), 4);
    return true;
  }
  size_t colon = stored.find(':');
  if (colon == std::string::npos) return false;
  if (stored.rfind("hex:", 0) == 0) {
    *type = REG_BINARY;
  } else if (stored.rfind("hex(", 0) == 0) {
    *type = static_cast<DWORD>(std::strtoul(stored.c_str() + 4, nullptr, 10));
  } else {
    return false;
  }
  bytes->clear();
  for (size_t i = colon + 1; i + 2 <= stored.size(); i += 3) {
    bytes->push_back(static_cast<char>(std::strtoul(stored.substr(i, 2).c_str(), nullptr, 16)));
  }
  return true;
}

// Checks the arguments of a create or open and gives the full path of
// `subKey` below `key`; *result is cleared first.
LSTATUS SubKeyPath(HKEY key, LPCSTR subKey, HKEY* result, std::string* path) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = 0;
  const std::string parent = KeyPath(key);
  if (parent.empty()) return ERROR_INVALID_HANDLE;
  *path = JoinKey(parent, subKey);
  return ERROR_SUCCESS;
}

// A new handle for the key at `path`.
LSTATUS IssueKey(const std::string& path, HKEY* result) {
  const HKEY opened = IssueHandle(new Key{path}, kKindRegistryKey);
  if (opened == 0) return ERROR_NOT_ENOUGH_MEMORY;
  *result = opened;
  return ERROR_SUCCESS;
}

}  // namespace
}  // namespace tesba_win32

using namespace tesba_win32;

LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR cls, DWORD options,
                        DWORD sam, LPVOID security, HKEY* result, LPDWORD disposition) {
  std::string path;
  if (const LSTATUS e = SubKeyPath(key, subKey, result, &path)) return e;
  std::lock_guard<std::mutex> guard(RegistryLock());
  IniFile ini;
  const std::string file = RegistryPath();
  if (!ini.Load(file)) return ERROR_ACCESS_DENIED;
  const bool existed = KeyExists(ini, path);
  if (!existed) {
    ini.AddSection(path);
    if (!ini.Save(file)) return static_cast<LSTATUS>(GetLastError());
  }
  if (const LSTATUS e = IssueKey(path, result)) return e;
  if (disposition != nullptr)
    *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  return ERROR_SUCCESS;
}

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, DWORD sam, HKEY* result) {
  std::string path;
  if (const LSTATUS e = SubKeyPath(key, subKey, result, &path)) return e;
  {
    std::lock_guard<std::mutex> guard(RegistryLock());
    IniFile ini;
    if (!ini.Load(RegistryPath())) return ERROR_ACCESS_DENIED;
    // A root always exists.
    if (path.find('\\') != std::string::npos && !KeyExists(ini, path)) {
      return ERROR_FILE_NOT_FOUND;
    }
  }
  return IssueKey(path, result);
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, BYTE* data,
                         LPDWORD size) {
  const std::string path = KeyPath(key);
  if (path.empty()) return ERROR_INVALID_HANDLE;
  if (data != nullptr && size == nullptr) return ERROR_INVALID_PARAMETER;
  std::optional<std::string> stored;
  {
    std::lock_guard<std::mutex> guard(RegistryLock());
    IniFile ini;
    if (!ini.Load(RegistryPath())) return ERROR_ACCESS_DENIED;
    stored = ini.Get(path, ValueName(name));
  }
  DWORD storedType = REG_NONE;
  std::string bytes;
  if (!stored.has_value() || !Decode(*stored, &storedType, &bytes)) return ERROR_FILE_NOT_FOUND;
  if (type != nullptr) *type = storedType;
  if (size == nullptr) return ERROR_SUCCESS;
  const DWORD needed = static_cast<DWORD>(bytes.size());
  if (data != nullptr && *size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  if (data != nullptr) std::memcpy(data, bytes.data(), needed);
  *size = needed;
  return ERROR_SUCCESS;
}

LSTATUS RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data,
                       DWORD size) {
  const std::string path = KeyPath(key);
  if (path.empty()) return ERROR_INVALID_HANDLE;
  if (data == nullptr && size > 0) return ERROR_INVALID_PARAMETER;
  if (type == REG_DWORD && size != 4) return ERROR_INVALID_PARAMETER;
  const BYTE none = 0;
  const std::string encoded =
      Encode(type, data != nullptr ? data : &none, data != nullptr ? size : 0);
  std::lock_guard<std::mutex> guard(RegistryLock());
  IniFile ini;
  const std::string file = RegistryPath();
  if (!ini.Load(file)) return ERROR_ACCESS_DENIED;
  ini.Set(path, ValueName(name), encoded);
  if (!ini.Save(file)) return static_cast<LSTATUS>(GetLastError());
  return ERROR_SUCCESS;
}

LSTATUS RegDeleteValueA(HKEY key, LPCSTR name) {
  const std::string path = KeyPath(key);
  if (path.empty()) return ERROR_INVALID_HANDLE;
  std::lock_guard<std::mutex> guard(RegistryLock());
  IniFile ini;
  const std::string file = RegistryPath();
  if (!ini.Load(file)) return ERROR_ACCESS_DENIED;
  if (!ini.Remove(path, ValueName(name))) return ERROR_FILE_NOT_FOUND;
  if (!ini.Save(file)) return static_cast<LSTATUS>(GetLastError());
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key) {
  if (key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) {
    return ERROR_SUCCESS;
  }
  Key* k = static_cast<Key*>(RetireHandle(key, kKindRegistryKey));
  if (k == nullptr) return ERROR_INVALID_HANDLE;
  delete k;
  return ERROR_SUCCESS;
}
