// CString: a byte string with the framework's operations, and the string
// table formatting helpers (%1, %2 inserts).
#pragma once

#include <string>

#include "platform/framework/core.h"

class TESBA_VISIBLE CString {
 public:
  CString() = default;
  CString(const char* s) : m_s(s != nullptr ? s : "") {}
  CString(const char* s, int n) : m_s(s != nullptr ? std::string(s, (size_t)n) : "") {}
  CString(const std::string& s) : m_s(s) {}
  CString(char c, int repeat = 1) : m_s((size_t)(repeat > 0 ? repeat : 0), c) {}

  operator const char*() const { return m_s.c_str(); }
  const char* GetString() const { return m_s.c_str(); }
  const std::string& str() const { return m_s; }

  int GetLength() const { return (int)m_s.size(); }
  BOOL IsEmpty() const { return m_s.empty(); }
  void Empty() { m_s.clear(); }
  char GetAt(int i) const { return m_s[(size_t)i]; }
  char operator[](int i) const { return m_s[(size_t)i]; }
  void SetAt(int i, char c) { m_s[(size_t)i] = c; }

  CString& operator=(const char* s) {
    m_s = s != nullptr ? s : "";
    return *this;
  }
  CString& operator+=(const CString& s) {
    m_s += s.m_s;
    return *this;
  }
  CString& operator+=(const char* s) {
    if (s != nullptr) m_s += s;
    return *this;
  }
  CString& operator+=(char c) {
    m_s += c;
    return *this;
  }
  friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
  friend CString operator+(const CString& a, const char* b) {
    return CString(a.m_s + (b ? b : ""));
  }
  friend CString operator+(const char* a, const CString& b) {
    return CString((a ? a : "") + b.m_s);
  }
  friend CString operator+(const CString& a, char c) { return CString(a.m_s + c); }
  friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
  friend bool operator==(const CString& a, const char* b) { return a.m_s == (b ? b : ""); }
  friend bool operator!=(const CString& a, const CString& b) { return a.m_s != b.m_s; }
  friend bool operator!=(const CString& a, const char* b) { return !(a == b); }

  int Compare(const char* s) const;
  int CompareNoCase(const char* s) const;
  CString Left(int n) const;
  CString Right(int n) const;
  CString Mid(int first) const;
  CString Mid(int first, int n) const;
  int Find(char c, int start = 0) const;
  int Find(const char* s, int start = 0) const;
  int ReverseFind(char c) const;
  void MakeLower();
  void MakeUpper();
  int Replace(char from, char to);
  int Replace(const char* from, const char* to);

  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Loads string `id` of the program's string table; FALSE (and empty) when missing.
  BOOL LoadString(UINT id);

  // A writable buffer of at least minLength characters; ReleaseBuffer takes
  // the text up to its terminator (or newLength characters).
  char* GetBuffer(int minLength);
  void ReleaseBuffer(int newLength = -1);

 private:
  std::string m_s;
};

// Text of string table entry `id` with %1 (and %2) replaced.
TESBA_VISIBLE void AfxFormatString1(CString& out, UINT id, const char* s1);
TESBA_VISIBLE void AfxFormatString2(CString& out, UINT id, const char* s1, const char* s2);
// The same on a given text.
TESBA_VISIBLE CString AfxFormatStrings(const char* text, const char* const* inserts, int count);
