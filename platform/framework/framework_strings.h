// The framework's own prompts: their string ids, so that scripts match them,
// and their texts, which a program's string table may replace.
#pragma once

#include "platform/framework/afx_string.h"

#define AFX_IDP_INVALID_FILENAME 0xF100
#define AFX_IDP_FAILED_TO_OPEN_DOC 0xF101
#define AFX_IDP_FAILED_TO_SAVE_DOC 0xF102
#define AFX_IDP_ASK_TO_SAVE 0xF103
#define AFX_IDP_FAILED_TO_CREATE_DOC 0xF104
#define AFX_IDP_FAILED_INVALID_FORMAT 0xF120
#define AFX_IDP_FAILED_INVALID_PATH 0xF121
#define AFX_IDP_FAILED_DISK_FULL 0xF122
#define AFX_IDP_FAILED_ACCESS_READ 0xF123
#define AFX_IDP_FAILED_ACCESS_WRITE 0xF124
#define AFX_IDP_FAILED_MEMORY_ALLOC 0xF125
#define AFX_IDP_PARSE_INT_RANGE 0xF130
#define AFX_IDP_PARSE_INT 0xF131
#define AFX_IDP_PARSE_UINT 0xF132
#define AFX_IDP_PARSE_BYTE 0xF133
#define AFX_IDP_PARSE_STRING_SIZE 0xF134
#define AFX_IDP_NO_HELP 0xF140
#define AFX_IDP_COMMAND_FAILURE 0xF141
#define AFX_IDP_NO_SUCH_FONT 0xF142
#define AFX_IDS_FILE_NEW_TITLE 0xF150

// The text of a framework string: the program's own entry, else the built-in one.
TESBA_VISIBLE CString AfxFrameworkString(UINT id);
