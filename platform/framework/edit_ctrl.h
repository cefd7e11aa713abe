// Edit controls, one line or several, read and changed through EM_ messages
// as the system's edit control is: positions count characters, and in a
// multi-line edit each line break counts two ("\r\n"), as its text reads.
// The edit tells its parent EN_CHANGE after every change of its text (the
// program's own changes too), EN_SETFOCUS and EN_KILLFOCUS.
#pragma once

#include "platform/framework/window.h"

#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_SCROLLCARET 0x00B7
#define EM_GETLINECOUNT 0x00BA
#define EM_LINEINDEX 0x00BB
#define EM_LINELENGTH 0x00C1
#define EM_REPLACESEL 0x00C2
#define EM_GETLINE 0x00C4
#define EM_LIMITTEXT 0x00C5
#define EM_LINEFROMCHAR 0x00C9
#define EM_SETREADONLY 0x00CF

#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_MAXTEXT 0x0501

#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_MAXTEXT(id, fn) ON_CONTROL(EN_MAXTEXT, id, fn)

class TESBA_VISIBLE CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)
 public:
  int GetLineCount() const;
  // Position of the first character of line (-1: the caret's line); -1 past the last line.
  int LineIndex(int line = -1) const;
  // Length of the line holding the character at charIndex (-1: the caret's line).
  int LineLength(int charIndex = -1) const;
  int LineFromChar(int charIndex = -1) const;  // -1: the line of the selection's start
  // Copies line `line` (no terminator added) into buffer; the count copied.
  int GetLine(int line, char* buffer, int maxLength) const;
  DWORD GetSel() const;  // start in the low word, end in the high word
  void GetSel(int& start, int& end) const;
  // start -1 removes the selection; end -1 selects to the end.
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  void ReplaceSel(const char* text, BOOL canUndo = FALSE);
  // Most characters the user may type (0: no limit of its own); typing
  // beyond it is refused with EN_MAXTEXT.
  void LimitText(int maxChars = 0);
  BOOL SetReadOnly(BOOL readOnly = TRUE);
};
