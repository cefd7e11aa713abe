// An INI file kept line by line, so that a write changes only the lines it
// must. Sections and keys compare case-insensitively; the first of several
// equal sections or keys is the one used.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tesba_win32 {

class IniFile {
 public:
  // A missing file loads as empty; false only when it exists but cannot be read.
  bool Load(const std::string& path);
  // Writes a new file beside the old one and renames it into place.
  bool Save(const std::string& path) const;

  std::vector<std::string> Sections() const;
  bool HasSection(const std::string& section) const;
  std::vector<std::string> Keys(const std::string& section) const;
  std::optional<std::string> Get(const std::string& section, const std::string& key) const;

  void Set(const std::string& section, const std::string& key, const std::string& value);
  void AddSection(const std::string& section);
  // True when something was removed.
  bool Remove(const std::string& section, const std::string& key);
  bool RemoveSection(const std::string& section);

 private:
  struct Line {
    std::string text;     // without its line end
    std::string section;  // header name, for header lines
    std::string key;      // key, for key lines
    bool header = false;
    bool keyLine = false;
  };
  // Index of the first header of section, or npos.
  size_t FindSection(const std::string& section) const;
  // One past the last line of the section starting at header.
  size_t SectionEnd(size_t header) const;
  size_t FindKey(size_t header, const std::string& key) const;
  static Line Parse(const std::string& text);

  std::vector<Line> m_lines;
  std::string m_eol = "\n";
  bool m_finalEol = true;
};

bool EqualNoCase(const std::string& a, const std::string& b);
std::string Trim(const std::string& s);

}  // namespace tesba_win32
