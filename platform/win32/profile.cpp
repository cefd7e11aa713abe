// Private profile (INI) files with the Win32 rules.
#include <cctype>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/win32/ini_file.h"
#include "platform/win32/win32_internal.h"

namespace tesba_win32 {
namespace {

std::mutex& ProfileLock() {
  static std::mutex* lock = new std::mutex;
  return *lock;
}

// Copies a list of NUL-terminated names ending with a second NUL; when it
// does not fit, the list is cut and the result is size - 2.
DWORD CopyList(const std::vector<std::string>& names, char* out, DWORD size) {
  if (size == 0) return 0;
  if (size == 1) {
    out[0] = '\0';
    return 0;
  }
  DWORD used = 0;
  for (const std::string& name : names) {
    if (used + name.size() + 2 > size) {
      // Cut: as much of this name as fits, then the two NULs.
      const DWORD room = size - 2 - used;
      std::memcpy(out + used, name.data(), room);
      out[size - 2] = '\0';
      out[size - 1] = '\0';
      return size - 2;
    }
    std::memcpy(out + used, name.c_str(), name.size() + 1);
    used += static_cast<DWORD>(name.size() + 1);
  }
  out[used] = '\0';
  return used;
}

// A value written between matching quotes is read without them.
std::string Unquote(const std::string& value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

}  // namespace

DWORD CopyOut(const std::string& text, char* out, DWORD size) {
  if (out == nullptr || size == 0) return 0;
  const DWORD count = text.size() < size ? static_cast<DWORD>(text.size()) : size - 1;
  std::memcpy(out, text.data(), count);
  out[count] = '\0';
  return count;
}

}  // namespace tesba_win32

using namespace tesba_win32;

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR out, DWORD size,
                               LPCSTR file) {
  if (out == nullptr || size == 0) return 0;
  out[0] = '\0';
  if (file == nullptr || file[0] == '\0') {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  IniFile ini;
  {
    std::lock_guard<std::mutex> guard(ProfileLock());
    ini.Load(ResolveInWindowsFolder(file));
  }
  if (section == nullptr) return CopyList(ini.Sections(), out, size);
  if (key == nullptr) return CopyList(ini.Keys(section), out, size);
  const std::optional<std::string> value = ini.Get(section, key);
  if (value.has_value()) {
    SetLastError(ERROR_SUCCESS);
    return CopyOut(Unquote(*value), out, size);
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  // The default loses its trailing blanks, as the system does.
  std::string fallback = def != nullptr ? def : "";
  while (!fallback.empty() && (fallback.back() == ' ' || fallback.back() == '\t')) {
    fallback.pop_back();
  }
  return CopyOut(fallback, out, size);
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT def, LPCSTR file) {
  if (section == nullptr || key == nullptr || file == nullptr) return static_cast<UINT>(def);
  IniFile ini;
  {
    std::lock_guard<std::mutex> guard(ProfileLock());
    ini.Load(ResolveInWindowsFolder(file));
  }
  const std::optional<std::string> found = ini.Get(section, key);
  if (!found.has_value()) return static_cast<UINT>(def);
  // Leading digits only ("12abc" is 12, "abc" is 0); a sign and 0x are taken.
  const std::string text = Unquote(*found);
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  uint32_t value = 0;
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    for (i += 2; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
      const char c = text[i];
      value = value * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
  } else {
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      value = value * 10 + static_cast<uint32_t>(text[i] - '0');
    }
  }
  return negative ? 0u - value : value;
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  if (section == nullptr || file == nullptr || file[0] == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A line break would split the entry into other lines of the file.
  auto breaksLine = [](const char* s) {
    return s != nullptr && std::strpbrk(s, "\r\n") != nullptr;
  };
  if (breaksLine(section) || breaksLine(key) || breaksLine(value) ||
      std::strchr(section, ']') != nullptr ||
      (key != nullptr && std::strchr(key, '=') != nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(ProfileLock());
  const std::string path = ResolveInWindowsFolder(file);
  IniFile ini;
  if (!ini.Load(path)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  const std::string trimmedSection = Trim(section);
  if (key == nullptr) {
    if (!ini.RemoveSection(trimmedSection)) return TRUE;
  } else if (value == nullptr) {
    if (!ini.Remove(trimmedSection, Trim(key))) return TRUE;
  } else {
    ini.Set(trimmedSection, Trim(key), value);
  }
  return ini.Save(path) ? TRUE : FALSE;
}

DWORD GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR def, LPSTR out, DWORD size) {
  return GetPrivateProfileStringA(section, key, def, out, size, "win.ini");
}

UINT GetProfileIntA(LPCSTR section, LPCSTR key, INT def) {
  return GetPrivateProfileIntA(section, key, def, "win.ini");
}

BOOL WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value) {
  return WritePrivateProfileStringA(section, key, value, "win.ini");
}
