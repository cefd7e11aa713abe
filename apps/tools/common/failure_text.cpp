#include "apps/tools/common/failure_text.h"

#include <cstdio>
#include <cstring>

#include "mpeglib/access/mpeg_error_texts.h"
#include "mpeglib/access/stream_descriptor.h"

CString ErrorCodeText(uint16_t code) {
  char number[16];
  std::snprintf(number, sizeof number, "%u", unsigned(code));
  return CString(MpegErrorTextOf(code)) + " (error " + number + ").";
}

bool PathFitsStream(const char* path) { return std::strlen(path) < kDescriptorPathSize; }

CString PathTooLongText(const char* path) {
  char limit[16];
  std::snprintf(limit, sizeof limit, "%u", unsigned(kDescriptorPathSize - 1));
  return CString("The path ") + path + "\nis longer than the " + limit +
         " characters a stream's path may have.";
}

CString OutputIsSourceText(const char* output) {
  return CString("The output ") + output +
         "\nis one of the files to convert: it is not written over.";
}
