// Identification of a file's stream kind through the MPEG library's opener.
#pragma once

#include <cstdint>

// True with the library stream kind of the file; false when it cannot be
// opened or its descriptor read.
bool IdentifyStreamKind(const char* path, uint32_t* kind);
