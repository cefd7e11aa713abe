// How the tools name the reason of a failure in their boxes.
#pragma once

#include <cstdint>

#include "platform/framework/afx_string.h"

// The text of an error code with its number: "what went wrong (error N)."
CString ErrorCodeText(uint16_t code);

// A stream is opened under a path of at most 127 characters (its
// descriptor's field); a longer one is refused with that reason.
bool PathFitsStream(const char* path);
CString PathTooLongText(const char* path);

// An output that would be written over one of the job's own inputs.
CString OutputIsSourceText(const char* output);
