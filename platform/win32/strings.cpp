// The lstr* string calls, wsprintfA, and stepping through UTF-8 texts.
#include <strings.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/win32/win32.h"

LPSTR lstrcpyA(LPSTR to, LPCSTR from) {
  if (to == nullptr || from == nullptr) return nullptr;
  return std::strcpy(to, from);
}

LPSTR lstrcpynA(LPSTR to, LPCSTR from, int max) {
  if (to == nullptr || from == nullptr || max <= 0) return nullptr;
  int i = 0;
  for (; i < max - 1 && from[i] != '\0'; ++i) to[i] = from[i];
  to[i] = '\0';
  return to;
}

LPSTR lstrcatA(LPSTR to, LPCSTR from) {
  if (to == nullptr || from == nullptr) return nullptr;
  return std::strcat(to, from);
}

int lstrlenA(LPCSTR s) { return s == nullptr ? 0 : static_cast<int>(std::strlen(s)); }

int lstrcmpiA(LPCSTR a, LPCSTR b) {
  if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
  const int result = strcasecmp(a, b);
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// The output holds at most 1024 bytes, as with the system call.
int wsprintfA(LPSTR out, LPCSTR format, ...) {
  if (out == nullptr || format == nullptr) return 0;
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(out, 1024, format, args);
  va_end(args);
  if (n < 0) {
    out[0] = '\0';
    return 0;
  }
  return n < 1024 ? n : 1023;
}

namespace {
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Bytes of the UTF-8 sequence that a lead byte announces (1 for a stray byte).
int SequenceLength(char lead) {
  const unsigned char c = static_cast<unsigned char>(lead);
  if (c >= 0xF0 && c < 0xF8) return 4;
  if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
  if (c >= 0xC0) return 2;
  return 1;
}
}  // namespace

LPSTR CharNextA(LPCSTR at) {
  if (at == nullptr) return nullptr;
  if (*at == '\0') return const_cast<LPSTR>(at);
  const int n = SequenceLength(*at);
  int i = 1;
  while (i < n && IsContinuationByte(at[i])) ++i;
  return const_cast<LPSTR>(at + (i == n ? n : 1));
}

LPSTR CharPrevA(LPCSTR start, LPCSTR at) {
  if (start == nullptr || at == nullptr || at <= start) return const_cast<LPSTR>(start);
  // Back over at most three continuation bytes to the sequence's lead byte.
  LPCSTR p = at - 1;
  for (int back = 0; back < 3 && p > start && IsContinuationByte(*p); ++back) --p;
  return CharNextA(p) == at ? const_cast<LPSTR>(p) : const_cast<LPSTR>(at - 1);
}
