/*
 * Supplies output extensions, rewrites dialog filter text and decides whether a write may start on
 * the space left. The extension lookup goes from the kind table to the running application's
 * settings, and a process-wide choice of table decides what fills a gap there. Both filter edits
 * cut an entry into name and list, put a pattern in front and join the parts again. They find
 * their way by line feeds, so FilterLinesToNul belongs after them.
 */
#include "apps/common/app_utilities.h"

#include <cstdio>
#include <string>

#include "platform/framework/app.h"
#include "platform/framework/ui_host.h"

namespace {

ExtensionDefaults g_defaults = ExtensionDefaults::Editor;

// Changes ASCII letters only, whatever the locale; other bytes pass through.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return s;
}

// Splits an entry into its name (without the separating line feed) and its
// pattern list (without the final line feed); false when it has no list.
bool SplitEntry(const std::string& entry, std::string& name, std::string& list) {
  size_t star = entry.find("*.");
  if (star == std::string::npos) return false;
  // For "Video\n*.mpv\n" star is 6, so the name is the first 5 characters and the line feed is
  // dropped. A list at position 0 has no line feed before it, and star - 1 would wrap around.
  name = star == 0 ? "" : entry.substr(0, star - 1);
  list = entry.substr(star);
  if (!list.empty() && list.back() == '\n') list.pop_back();
  return true;
}

std::string JoinEntry(const std::string& name, const std::string& list) {
  return name.empty() ? list + "\n" : name + " (" + list + ")\n" + list + "\n";
}

bool ListStartsWith(const std::string& list, const std::string& pattern) {
  // The pattern must end where the list ends or at a semicolon, so "*.mp" does not match a list
  // starting with "*.mpg".
  return list.compare(0, pattern.size(), pattern) == 0 &&
         (list.size() == pattern.size() || list[pattern.size()] == ';');
}

bool ListHolds(const std::string& list, const std::string& pattern) {
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    if (list.compare(start, end - start, pattern) == 0) return true;
    // After the last pattern start becomes size + 1, which ends the loop.
    start = end + 1;
  }
  return false;
}

}  // namespace

void SetExtensionDefaults(ExtensionDefaults table) { g_defaults = table; }

CString GetDefaultExtension(BYTE kind) {
  const SourceKind* row = SourceKindOfEditor(kind);
  CWinApp* app = AfxGetApp();
  if (row == nullptr || app == nullptr) return CString();
  CString value = app->GetProfileString("Default Extensions", row->tag, "");
  if (!value.IsEmpty()) return value;
  CString def = g_defaults == ExtensionDefaults::Tools ? row->toolsExtension : row->editorExtension;
  // Writing the default back makes it a stored value, so a later change of table no longer affects
  // this kind.
  app->WriteProfileString("Default Extensions", row->tag, def);
  return def;
}

void FilterLinesToNul(char* text, int length) {
  for (int i = 0; text != nullptr && i < length; ++i)
    if (text[i] == '\n') text[i] = '\0';
}

void AddExtensionToFilter(CString& filter, const char* ext, int n) {
  if (ext == nullptr || *ext == 0 || filter.IsEmpty() || n < 1) return;
  const std::string pattern = "*." + Lower(ext);
  const std::string& text = filter.str();
  // Entry n runs from behind line feed 2n-2 to line feed 2n, inclusive.
  size_t start = 0, end = std::string::npos;
  int feeds = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    ++feeds;
    // For n = 1 this would need a count of 0, which is never seen here, so start keeps its 0. For
    // n = 2 the entry starts behind feed 2 and ends at feed 4.
    if (feeds == 2 * n - 2) start = i + 1;
    if (feeds == 2 * n) {
      end = i;
      break;
    }
  }
  if (end == std::string::npos) return;
  std::string name, list;
  if (!SplitEntry(text.substr(start, end + 1 - start), name, list)) return;
  if (!ListStartsWith(list, pattern)) list = pattern + ";" + list;
  filter = CString(text.substr(0, start) + JoinEntry(name, list) + text.substr(end + 1));
}

void AddExtensionToSourceFilter(CString& filter, const char* ext) {
  if (ext == nullptr || *ext == 0 || filter.IsEmpty()) return;
  const std::string pattern = "*." + Lower(ext);
  std::string name, list;
  // The whole filter is taken as one entry; one without a name or a list stays as it is.
  if (!SplitEntry(filter.str(), name, list) || name.empty()) return;
  if (!ListHolds(list, pattern)) list = pattern + ";" + list;
  filter = CString(JoinEntry(name, list));
}

int GetFreeDiskSpace64(CString path, ULONGLONG* freeBytes) {
  ULONGLONG bytes = 0;
  BOOL ok = AfxGetUiHost()->FreeDiskSpace(path, &bytes);
  if (freeBytes != nullptr) *freeBytes = ok ? bytes : 0;
  return ok ? 1 : 0;
}

int CheckFreeDiskSpace(const char* outputPath, LONGLONG required) {
  ULONGLONG freeBytes = 0;
  if (!GetFreeDiskSpace64(outputPath, &freeBytes)) return 1;  // unknown: writes report failures
  // The negative test comes first because the cast would turn such a value into a huge
  // requirement.
  if (required < 0 || freeBytes > (ULONGLONG)required) return 1;
  char kb[32];
  // The message counts in thousands, rounded down: 5000 shows as 5.
  std::snprintf(kb, sizeof kb, "%lld", (long long)(required / 1000));
  CString text;
  AfxFormatString2(text, 10021, outputPath, kb);
  return AfxMessageBox(text, MB_ICONEXCLAMATION | MB_YESNO, 10021) == IDYES ? 1 : 0;
}
