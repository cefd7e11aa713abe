// Line-preserving INI reader and writer.
#include "platform/win32/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <strings.h>

#include "platform/win32/win32_internal.h"

namespace tesba_win32 {

bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

std::string Trim(const std::string& s) {
  const char* blanks = " \t\r\n\f\v";
  const size_t first = s.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  const size_t last = s.find_last_not_of(blanks);
  return s.substr(first, last - first + 1);
}

IniFile::Line IniFile::Parse(const std::string& text) {
  Line line;
  line.text = text;
  const std::string t = Trim(text);
  if (t.empty() || t[0] == ';') return line;
  if (t[0] == '[') {
    const size_t close = t.find(']');
    line.header = true;
    line.section = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return line;
  }
  const size_t equals = t.find('=');
  if (equals == std::string::npos) return line;
  line.keyLine = true;
  line.key = Trim(t.substr(0, equals));
  return line;
}

bool IniFile::Load(const std::string& path) {
  m_lines.clear();
  m_eol = "\n";
  m_finalEol = true;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return errno == ENOENT || errno == ENOTDIR;
  std::string content;
  char chunk[8192];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) content.append(chunk, n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) return false;
  if (content.empty()) return true;
  const size_t firstEnd = content.find('\n');
  if (firstEnd != std::string::npos && firstEnd > 0 && content[firstEnd - 1] == '\r')
    m_eol = "\r\n";
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) {
      m_finalEol = false;
      end = content.size();
    }
    std::string text = content.substr(start, end - start);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    m_lines.push_back(Parse(text));
    start = end + 1;
  }
  return true;
}

bool IniFile::Save(const std::string& path) const {
  std::string content;
  for (size_t i = 0; i < m_lines.size(); ++i) {
    content += m_lines[i].text;
    if (i + 1 < m_lines.size() || m_finalEol) content += m_eol;
  }
  const std::string temp = path + ".new" + std::to_string(getpid());
  struct stat st;
  const mode_t mode = stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0666;
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) return FailFromErrno();
  size_t done = 0;
  while (done < content.size()) {
    const ssize_t w = write(fd, content.data() + done, content.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      SetLastError(w == 0 ? ERROR_DISK_FULL : ErrorFromErrno(errno));
      close(fd);
      unlink(temp.c_str());
      return false;
    }
    done += static_cast<size_t>(w);
  }
  if (close(fd) != 0 || rename(temp.c_str(), path.c_str()) != 0) {
    FailFromErrno();
    unlink(temp.c_str());
    return false;
  }
  return true;
}

size_t IniFile::FindSection(const std::string& section) const {
  for (size_t i = 0; i < m_lines.size(); ++i) {
    if (m_lines[i].header && EqualNoCase(m_lines[i].section, section)) return i;
  }
  return std::string::npos;
}

size_t IniFile::SectionEnd(size_t header) const {
  size_t i = header + 1;
  while (i < m_lines.size() && !m_lines[i].header) ++i;
  return i;
}

size_t IniFile::FindKey(size_t header, const std::string& key) const {
  const size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i) {
    if (m_lines[i].keyLine && EqualNoCase(m_lines[i].key, key)) return i;
  }
  return std::string::npos;
}

std::vector<std::string> IniFile::Sections() const {
  std::vector<std::string> names;
  for (const Line& line : m_lines) {
    if (!line.header) continue;
    bool seen = false;
    for (const std::string& name : names) seen = seen || EqualNoCase(name, line.section);
    if (!seen) names.push_back(line.section);
  }
  return names;
}

bool IniFile::HasSection(const std::string& section) const {
  return FindSection(section) != std::string::npos;
}

std::vector<std::string> IniFile::Keys(const std::string& section) const {
  std::vector<std::string> keys;
  const size_t header = FindSection(section);
  if (header == std::string::npos) return keys;
  const size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i) {
    if (!m_lines[i].keyLine) continue;
    bool seen = false;
    for (const std::string& key : keys) seen = seen || EqualNoCase(key, m_lines[i].key);
    if (!seen) keys.push_back(m_lines[i].key);
  }
  return keys;
}

std::optional<std::string> IniFile::Get(const std::string& section, const std::string& key) const {
  const size_t header = FindSection(section);
  if (header == std::string::npos) return std::nullopt;
  const size_t at = FindKey(header, key);
  if (at == std::string::npos) return std::nullopt;
  const std::string& text = m_lines[at].text;
  return Trim(text.substr(text.find('=') + 1));
}

void IniFile::AddSection(const std::string& section) {
  if (FindSection(section) != std::string::npos) return;
  if (!m_lines.empty() && !Trim(m_lines.back().text).empty()) m_lines.push_back(Parse(""));
  m_lines.push_back(Parse("[" + section + "]"));
  m_finalEol = true;
}

void IniFile::Set(const std::string& section, const std::string& key, const std::string& value) {
  AddSection(section);
  const size_t header = FindSection(section);
  const size_t at = FindKey(header, key);
  if (at != std::string::npos) {
    // The stored spelling of the key is kept.
    m_lines[at] = Parse(m_lines[at].key + "=" + value);
    return;
  }
  // After the last non-blank line of the section.
  size_t insert = SectionEnd(header);
  while (insert > header + 1 && Trim(m_lines[insert - 1].text).empty()) --insert;
  m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insert), Parse(key + "=" + value));
  if (insert + 1 == m_lines.size()) m_finalEol = true;
}

bool IniFile::Remove(const std::string& section, const std::string& key) {
  const size_t header = FindSection(section);
  if (header == std::string::npos) return false;
  const size_t at = FindKey(header, key);
  if (at == std::string::npos) return false;
  m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(at));
  return true;
}

bool IniFile::RemoveSection(const std::string& section) {
  const size_t header = FindSection(section);
  if (header == std::string::npos) return false;
  m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(header),
                m_lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
  return true;
}

}  // namespace tesba_win32
